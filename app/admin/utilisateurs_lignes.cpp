/*
 * Builds the two kinds of rows of the users screen, a person's access and an enrolled device, on
 * the same column weights so that they line up. A click on an access row runs its modifier action,
 * while its button opens a menu whose chosen key goes through choisirEntree to the matching
 * callback. A device row has a single button, active only when a callback is given and no wipe is
 * pending. Neither row changes any data: they show what they received at construction and leave
 * the work to the callbacks.
 */
#include "admin/utilisateurs_lignes.h"

#include "admin/avatar_personne.h"
#include "admin/enrolement_calculs.h"
#include "admin/utilisateurs_calculs.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/formatage.h"
#include "ui/icone_peinte.h"
#include "ui/icones.h"
#include "ui/menu_barre.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/tuile_icone.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// LigneAppareil takes the 64 as its right margin; LigneAcces reaches it with a margin of 12 and a
// zone of 64 - 12 = 52. The columns of both thus share the same width.
constexpr int margeDroite = 64; // comme l'en-tête : la place du bouton d'actions

StyleTexte styleDiscret()
{
    return styleSecondaireDiscret();
}

// One line at most, so a long name or address cannot make its row taller than the others.
TextePeint *uneLigne(const QString &texte, StyleTexte style, QWidget *parent, const char *nom = nullptr)
{
    auto *vue = new TextePeint(texte, std::move(style), parent);
    vue->definirLignesMax(1);
    if (nom)
        vue->setObjectName(QString::fromLatin1(nom));
    return vue;
}

// Une colonne de la rangée : sa largeur vient de son poids, pas de son contenu.
QWidget *colonne(QWidget *contenu)
{
    // With the size hint ignored, the stretch factors alone share the width. They are 5, 3, 2, 3,
    // 2 in both rows, 15 in all: a row 984 wide leaves 984 - 20 - 64 = 900, so 60 per unit, and
    // the first column gets 300.
    contenu->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return contenu;
}

} // namespace

// --- LigneAcces

LigneAcces::LigneAcces(const AccesDossier &acces, bool estMoi, std::optional<qint64> nombreAppareils,
                       const IndexLieux *lieux, ActionsAcces actions, QWidget *parent)
    : QAbstractButton(parent), acces_(acces), actions_(std::move(actions)), perimetre_(libellePerimetre(acces, lieux)),
      appareils_(texteNombreAppareils(nombreAppareils))
{
    setObjectName(QStringLiteral("ligne-acces"));
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the row when the mouse enters or leaves, which the background drawn in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    // The row can be reached with Tab as well as by a click, and the space bar then triggers it
    // like any button.
    setFocusPolicy(Qt::StrongFocus);
    // The button has no text of its own, its content being child widgets, so a screen reader needs
    // this name.
    setAccessibleName(acces.utilisateurNom);

    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(20, 12, 12, 12);
    rangee->setSpacing(0);

    auto *personne = new QWidget(this);
    auto *lignePersonne = new QHBoxLayout(personne);
    lignePersonne->setContentsMargins(0, 0, 8, 0);
    lignePersonne->setSpacing(12);
    lignePersonne->addWidget(new AvatarPersonne(initialesPersonne(acces), personne), 0, Qt::AlignVCenter);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(0);
    // The name and the mention that follows sit side by side with no spacing, hence the blank at
    // the start of " (vous)"; the stretch at the end keeps them to the left.
    auto *nom = new QHBoxLayout;
    nom->setSpacing(0);
    nom->addWidget(uneLigne(acces.utilisateurNom, styleTitreLigne(), personne, "acces-nom"), 0);
    if (estMoi)
        nom->addWidget(uneLigne(QStringLiteral(" (vous)"),
                                styleCorpsLigne().avecPoids(QFont::Medium).avecCouleur(&Palette::texteDiscret),
                                personne, "acces-vous"));
    nom->addStretch(1);
    textes->addLayout(nom);
    textes->addWidget(uneLigne(acces.utilisateurEmail, styleDiscret(), personne, "acces-email"));
    lignePersonne->addLayout(textes, 1);
    rangee->addWidget(colonne(personne), 5);

    auto *role = new QWidget(this);
    auto *ligneRole = new QHBoxLayout(role);
    ligneRole->setContentsMargins(0, 0, 8, 0);
    // The label comes from the role's written form but the tone from its code, so rewording a
    // label does not change the colour.
    auto *pastille = new Pastille(acces.roleLibelle, tonRole(acces.role), QString(), role);
    pastille->setObjectName(QStringLiteral("acces-role"));
    ligneRole->addWidget(pastille, 0, Qt::AlignLeft | Qt::AlignVCenter);
    ligneRole->addStretch(1);
    rangee->addWidget(colonne(role), 3);

    auto *montants = new QWidget(this);
    auto *ligneMontants = new QHBoxLayout(montants);
    ligneMontants->setContentsMargins(0, 0, 8, 0);
    ligneMontants->setSpacing(6);
    // The colour is passed as a function, not a value, so that it can be read again after a theme
    // change.
    ligneMontants->addWidget(new IconePeinte(
                                 acces.voirMontants ? QStringLiteral("eye") : QStringLiteral("eye-off"),
                                 [] { return paletteCourante().texteDiscret; }, 15, montants),
                             0, Qt::AlignVCenter);
    ligneMontants->addWidget(uneLigne(texteMontants(), styleDiscret(), montants, "acces-montants"), 1,
                             Qt::AlignVCenter);
    rangee->addWidget(colonne(montants), 2);

    auto *perimetre = new TextePeint(perimetre_, styleDiscret(), this);
    perimetre->setObjectName(QStringLiteral("acces-perimetre"));
    // A perimeter can name several places, so it gets two lines where the other texts have one.
    perimetre->definirLignesMax(2);
    perimetre->setContentsMargins(0, 0, 8, 0);
    rangee->addWidget(colonne(perimetre), 3, Qt::AlignVCenter);
    rangee->addWidget(colonne(uneLigne(appareils_, styleDiscret(), this, "acces-appareils")), 2, Qt::AlignVCenter);

    auto *actionsZone = new QWidget(this);
    actionsZone->setFixedWidth(margeDroite - 12);
    auto *ligneActions = new QHBoxLayout(actionsZone);
    ligneActions->setContentsMargins(0, 0, 0, 0);
    // A child button keeps its own clicks: opening the menu does not also trigger the click of the
    // row beneath it.
    boutonActions_ =
        new BoutonIcone(QStringLiteral("ellipsis-vertical"), &Palette::texteSecondaire, 32, 18, actionsZone);
    boutonActions_->setObjectName(QStringLiteral("acces-actions"));
    boutonActions_->setToolTip(QStringLiteral("Actions"));
    boutonActions_->setAccessibleName(QStringLiteral("Actions"));
    ligneActions->addWidget(boutonActions_, 0, Qt::AlignRight | Qt::AlignVCenter);
    rangee->addWidget(actionsZone);

    connect(boutonActions_, &QAbstractButton::clicked, this, [this] { ouvrirMenu(); });
    // The callback may be empty, and calling an empty std::function would throw.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (actions_.modifier)
            actions_.modifier();
    });
}

QString LigneAcces::texteMontants() const
{
    return acces_.voirMontants ? QStringLiteral("Visibles") : QStringLiteral("Masqués");
}

QList<std::pair<QString, QString>> LigneAcces::entreesMenu() const
{
    // The first value of each pair is the key that choisirEntree compares, so a key changed here
    // has to change there too; an empty key marks a separator.
    QList<std::pair<QString, QString>> entrees{{QStringLiteral("modifier"), QStringLiteral("Modifier l’accès")},
                                               {QStringLiteral("enroler"), QStringLiteral("Enrôler un appareil")}};
    // This is the one entry that depends on its callback. The others are listed in any case, and
    // choosing one without a callback does nothing.
    if (actions_.motDePasse)
        entrees.append({QStringLiteral("mot-de-passe"), QStringLiteral("Donner un nouveau mot de passe")});
    entrees.append({QString(), QString()}); // le trait
    entrees.append({QStringLiteral("retirer"), QStringLiteral("Retirer l’accès")});
    return entrees;
}

void LigneAcces::choisirEntree(const QString &valeur)
{
    // Une copie : l'action peut reconstruire la liste, et cette ligne avec.
    const ActionsAcces actions = actions_;
    // The callback is tested along with the key, so an unknown key or a missing action falls
    // through without effect.
    if (valeur == u"modifier" && actions.modifier)
        actions.modifier();
    else if (valeur == u"enroler" && actions.enroler)
        actions.enroler();
    else if (valeur == u"mot-de-passe" && actions.motDePasse)
        actions.motDePasse();
    else if (valeur == u"retirer" && actions.retirer)
        actions.retirer();
}

void LigneAcces::ouvrirMenu()
{
    QList<EntreeMenu> entrees;
    // Translates the pairs into menu entries, which keeps entreesMenu free of any menu type.
    for (const auto &[valeur, libelle] : entreesMenu())
        entrees.append(valeur.isEmpty() ? EntreeMenu{.sorte = EntreeMenu::Sorte::separateur}
                                        : EntreeMenu{.valeur = valeur, .libelle = libelle});
    // Le choix arrive au tour suivant, seulement si le bouton (et donc la ligne) existe encore.
    auto *menu = new MenuBarre(boutonActions_, entrees, [this](const QString &valeur) { choisirEntree(valeur); });
    menu->setObjectName(QStringLiteral("menu-acces"));
    menu->ouvrir(MenuBarre::Alignement::gauche);
}

void LigneAcces::paintEvent(QPaintEvent *)
{
    // At rest nothing is drawn and the parent's background shows through. Keyboard focus gets the
    // same background as the mouse, so the current row can be seen without one.
    if (!(underMouse() || hasFocus()))
        return;
    QPainter peintre(this);
    peintre.fillRect(rect(), paletteCourante().surfaceDouce);
}

// --- LigneAppareil

LigneAppareil::LigneAppareil(const AppareilTerrain &appareil, std::function<void()> surDeconnexion, QWidget *parent)
    : QWidget(parent), appareil_(appareil)
{
    setObjectName(QStringLiteral("ligne-appareil"));
    // This state decides three things below: the red text, the button's label and whether the
    // button can be used.
    const bool effacement = appareil.etat == u"effacer";
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(20, 12, margeDroite, 12);
    rangee->setSpacing(0);

    auto *nomZone = new QWidget(this);
    auto *ligneNom = new QHBoxLayout(nomZone);
    ligneNom->setContentsMargins(0, 0, 8, 0);
    ligneNom->setSpacing(12);
    // Only the exact value "ios" gets the first icon; another platform, or an empty one, gets the
    // second.
    ligneNom->addWidget(new TuileIcone(appareil.plateforme == u"ios" ? QStringLiteral("smartphone")
                                                                     : QStringLiteral("tablet-smartphone"),
                                       {.cote = 36, .icone = 18, .ton = Ton::neutre}, nomZone),
                        0, Qt::AlignVCenter);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(0);
    textes->addWidget(uneLigne(appareil.nom, styleTitreLigne(), nomZone, "appareil-nom"));
    // texteEtat reads appareil_, already filled by the initialiser list, and tests the same state,
    // so the wording and the colour agree.
    if (effacement)
        textes->addWidget(
            uneLigne(texteEtat(), styleSecondaire().avecCouleur(&Palette::danger), nomZone, "appareil-etat"));
    else
        textes->addWidget(uneLigne(texteEtat(), styleDiscret(), nomZone, "appareil-etat"));
    ligneNom->addLayout(textes, 1);
    rangee->addWidget(colonne(nomZone), 5);

    // The 8 on the right keeps a cell's text apart from the next column, the spacing of the row
    // being 0.
    const auto cellule = [this](const QString &texte, const char *nom) {
        auto *vue = uneLigne(texte, stylePrecision().avecCouleur(&Palette::texte), this, nom);
        vue->setContentsMargins(0, 0, 8, 0);
        return colonne(vue);
    };
    // A device without an agent shows a dash, so the column is not left blank.
    rangee->addWidget(cellule(appareil.agent.value_or(QStringLiteral("—")), "appareil-agent"), 3, Qt::AlignVCenter);
    rangee->addWidget(cellule(formaterDate(appareil.enroleLe), "appareil-enrole"), 2, Qt::AlignVCenter);
    rangee->addWidget(cellule(formaterDateHeure(appareil.derniereActivite), "appareil-activite"), 3, Qt::AlignVCenter);

    auto *actionZone = new QWidget(this);
    auto *ligneAction = new QHBoxLayout(actionZone);
    ligneAction->setContentsMargins(0, 0, 0, 0);
    // The label also tells the state: once the wipe has been asked for, it reads as done and the
    // button is greyed out.
    deconnecter_ = new BoutonTeinte(effacement ? QStringLiteral("Déconnecté") : QStringLiteral("Déconnecter"),
                                    QStringLiteral("texte-danger"), {}, nullptr, actionZone);
    deconnecter_->setObjectName(QStringLiteral("appareil-deconnecter"));
    // Without a callback the button stays visible but inactive, still labelled "Déconnecter".
    deconnecter_->setEnabled(!effacement && bool(surDeconnexion));
    ligneAction->addWidget(deconnecter_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    ligneAction->addStretch(1);
    rangee->addWidget(colonne(actionZone), 2);
    // The lambda holds its own copy of the callback, as the constructor's parameter is gone by the
    // time of the click.
    if (!effacement && surDeconnexion)
        connect(deconnecter_, &QAbstractButton::clicked, this, [surDeconnexion] { surDeconnexion(); });
}

QString LigneAppareil::texteEtat() const
{
    // A pending wipe replaces the platform's name, so the line shows one or the other, not both.
    if (appareil_.etat == u"effacer")
        return QStringLiteral("Effacement demandé · attend sa reconnexion");
    return libellePlateforme(appareil_);
}
