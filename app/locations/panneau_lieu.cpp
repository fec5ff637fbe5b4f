/*
 * Builds and refreshes the panel for one chosen place, and carries out the actions of whoever
 * manages places. The constructor creates the widgets once, mostly empty; montrerLieu then writes
 * a_ and comptes_ into them, and actualiser repeats only that second step when the same place is
 * read again. The place's type follows its own path: a subscription fills types_ and montrerType
 * places the badge. A click starts a static coroutine holding a QPointer to the panel, so it can
 * notice that the panel was destroyed while a dialogue or a request was pending. Changes go
 * through menerAction, which is also handed the function that refreshes the places.
 */
#include "locations/panneau_lieu.h"

#include "api/api_lieux.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "locations/biens_du_lieu.h"
#include "locations/boite_code.h"
#include "locations/codes_lieu.h"
#include "locations/dialogue_deplacer_lieu.h"
#include "locations/formulaire_lieu.h"
#include "locations/lieux_provider.h"
#include "socle/taches.h"
#include "ui/action_ecran.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/formatage.h"
#include "ui/menu_barre.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Un compteur du panneau : le libellé au-dessus du nombre.
QWidget *tuileCompteurLieu(const QString &libelle, qint64 nombre, const QString &cle)
{
    auto *tuile = new QWidget;
    tuile->setObjectName(cle);
    auto *colonne = new QVBoxLayout(tuile);
    colonne->setContentsMargins(14, 10, 14, 10);
    colonne->setSpacing(2);
    colonne->addWidget(new TextePeint(libelle, styleLegende()));
    auto *valeur = new TextePeint(formaterNombre(nombre), StyleTexte{20, QFont::Bold, &Palette::texte});
    // The "-valeur" suffix is what montrerLieu searches for to update the number, so both
    // spellings must stay identical.
    valeur->setObjectName(cle + QStringLiteral("-valeur"));
    colonne->addWidget(valeur);
    return new Carte(tuile, 0);
}

QString texteLieuSupprime()
{
    return QStringLiteral("Lieu supprimé.");
}

QString nomEntreGuillemets(const QString &nom)
{
    return QStringLiteral("« ") + nom + QStringLiteral(" »");
}

} // namespace

// A missing item count on the place reads as zero. The sub-places are counted by testing each
// place of the index against this one, so descendants at any depth count and not just direct
// children; the id test keeps the place itself out. The cost grows with the size of the whole
// tree.
ComptesLieu compterLieu(const IndexLieux &index, const Lieu &lieu)
{
    ComptesLieu comptes;
    comptes.rangesIci = lieu.biens.value_or(0);
    comptes.avecSousLieux = index.compterBiensSousArbre(lieu);
    for (const Lieu &autre : index.lieux())
        if (autre.id != lieu.id && estDansSousArbre(lieu, autre))
            ++comptes.sousLieux;
    return comptes;
}

// The value of each pair is the word that appliquerActionLieu later receives. The list can be
// empty: a closed place under a closed parent that still holds items can be neither reopened nor
// deleted, and montrerLieu then hides the "Plus" button.
QList<std::pair<QString, QString>> entreesMenuLieu(const IndexLieux &index, const Lieu &lieu)
{
    QList<std::pair<QString, QString>> entrees;
    if (!lieu.actif) {
        // Rouvrir un lieu sous un parent fermé le laisserait pendre sous un lieu qu'on ne propose plus.
        const std::optional<Lieu> parent = index[lieu.parentId];
        // A place for which the index gives no parent, such as one at the root, can be reopened
        // freely.
        if (!parent || parent->actif)
            entrees.append({QStringLiteral("rouvrir"), QStringLiteral("Rouvrir le lieu")});
    } else {
        entrees.append({QStringLiteral("fermer"), QStringLiteral("Fermer le lieu")});
    }
    // The counts are taken afresh from the index given here. One item anywhere below, or one
    // sub-place even if empty, is enough to withhold deletion.
    if (compterLieu(index, lieu).supprimable())
        entrees.append({QStringLiteral("supprimer"), QStringLiteral("Supprimer le lieu")});
    return entrees;
}

QString messageFermetureLieu(const QString &nom, qint64 sousLieux)
{
    QString message = nomEntreGuillemets(nom);
    if (sousLieux >= 1)
        message += QStringLiteral(" et ses ") + QString::number(sousLieux) + QStringLiteral(" sous-lieux");
    return message + QStringLiteral(" ne seront plus proposés pour ranger un bien. Ils restent dans l’historique et "
                                    "se rouvrent à tout moment.");
}

// The arguments are moved into a_, so comptes_ has to be computed from a_ and no longer from the
// parameter. This relies on a_ being declared before comptes_ in the class, since members are
// initialised in declaration order.
PanneauLieu::PanneauLieu(Conteneur &conteneur, ArgumentsPanneauLieu arguments, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), a_(std::move(arguments)),
      comptes_(compterLieu(a_.index, a_.lieu))
{
    setObjectName(QStringLiteral("panneau-lieu"));
    auto *contenu = new QWidget;
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(10);

    chemin_ = new TextePeint(QString(), styleSecondaire());
    chemin_->setObjectName(QStringLiteral("chemin-lieu"));
    colonne->addWidget(chemin_);
    titre_ = new TextePeint(QString(), styleTitre());
    titre_->setObjectName(QStringLiteral("titre-lieu"));
    colonne->addWidget(titre_);

    badges_ = new QHBoxLayout;
    badges_->setSpacing(8);
    ajouterBadges(badges_);
    colonne->addLayout(badges_);

    // Les actions de qui gère les lieux : faites la première fois qu'elles servent, puis montrées
    // ou cachées à chaque relecture.
    actions_ = new QWidget;
    auto *actions = new QHBoxLayout(actions_);
    actions->setContentsMargins(0, 4, 0, 0);
    actions->setSpacing(8);
    colonne->addWidget(actions_);

    auto *tuiles = new QHBoxLayout;
    tuiles->setSpacing(12);
    // The three tiles start at 0 and get their real numbers from montrerLieu, which finds them by
    // these keys.
    tuiles->addWidget(tuileCompteurLieu(QStringLiteral("Rangés ici"), 0, QStringLiteral("compteur-ranges-ici")));
    tuiles->addWidget(
        tuileCompteurLieu(QStringLiteral("Avec les sous-lieux"), 0, QStringLiteral("compteur-avec-sous-lieux")));
    tuiles->addWidget(tuileCompteurLieu(QStringLiteral("Sous-lieux"), 0, QStringLiteral("compteur-sous-lieux")));
    colonne->addSpacing(6);
    colonne->addLayout(tuiles);
    colonne->addSpacing(10);
    biens_ = new BiensDuLieu(conteneur_, a_.lieu, a_.index);
    colonne->addWidget(biens_);

    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    exterieur->addWidget(new Carte(contenu, 18));
    // This comes last because montrerLieu writes to the labels, badges, action row and tiles
    // created above.
    montrerLieu();
}

// The panel is tied to one place for its whole life: the assertion, active in debug builds only,
// refuses another id. The counts are recomputed before montrerLieu, which displays them without
// calculating anything.
void PanneauLieu::actualiser(ArgumentsPanneauLieu arguments)
{
    Q_ASSERT(arguments.lieu.id == a_.lieu.id);
    a_ = std::move(arguments);
    comptes_ = compterLieu(a_.index, a_.lieu);
    biens_->definirLieu(a_.lieu, a_.index);
    montrerLieu();
}

// Can be called any number of times: it sets texts and visibility on existing widgets, and creates
// the action buttons at most once.
void PanneauLieu::montrerLieu()
{
    // The path shown is the parent's, since the place's own name is the title just below. A lone
    // dash from the index stands for an empty path and is replaced by a readable label.
    const QString chemin = a_.index.libelleCheminLieu(a_.lieu.parentId);
    chemin_->definirTexte(chemin == QStringLiteral("—") ? QStringLiteral("Racine du dossier") : chemin);
    titre_->definirTexte(a_.lieu.libelle);

    // The text falls back from the full code to the place's own code, then to nothing, while the
    // box is shown only if the place has a code of its own. A place with no own code therefore
    // shows no box, even when a full code is present.
    code_->definirTexte(a_.lieu.codeComplet.value_or(a_.lieu.code.value_or(QString())));
    boiteCode_->setVisible(a_.lieu.code.has_value());
    montrerType();
    zone_->setVisible(a_.lieu.zoneInventaire);
    ferme_->setVisible(!a_.lieu.actif);

    // plus_ doubles as the mark that the buttons exist. If the right to manage is withdrawn and
    // then given back, the row is hidden and shown again without building a second set. The cast
    // holds because the constructor gave actions_ a QHBoxLayout.
    if (a_.peutGerer && !plus_)
        ajouterActions(static_cast<QHBoxLayout *>(actions_->layout()));
    actions_->setVisible(a_.peutGerer);
    // The three buttons are created together, so testing plus_ covers them all. A closed place can
    // be neither moved nor given a sub-place: it keeps "Modifier", and "Plus" if its menu has an
    // entry.
    if (plus_) {
        deplacer_->setVisible(a_.lieu.actif);
        plus_->setVisible(!entreesMenuLieu(a_.index, a_.lieu).isEmpty());
        sousLieu_->setVisible(a_.lieu.actif);
    }

    const auto compteur = [this](const QString &cle, qint64 nombre) {
        if (auto *valeur = findChild<TextePeint *>(cle + QStringLiteral("-valeur")))
            valeur->definirTexte(formaterNombre(nombre));
    };
    compteur(QStringLiteral("compteur-ranges-ici"), comptes_.rangesIci);
    compteur(QStringLiteral("compteur-avec-sous-lieux"), comptes_.avecSousLieux);
    compteur(QStringLiteral("compteur-sous-lieux"), comptes_.sousLieux);
}

// Runs both when the place changes and when the list of types changes, as either can arrive first.
// Without a list, without a type on the place, or with an id absent from the list, the label stays
// empty and no badge is shown.
void PanneauLieu::montrerType()
{
    std::optional<QString> libelle;
    if (types_ && a_.lieu.typeLieuId)
        for (const TypeLieu &type : *types_)
            if (type.id == *a_.lieu.typeLieuId) {
                libelle = type.libelle;
                break;
            }
    // A badge whose label is still right is left alone. If "Bureau" becomes "Salle", this block
    // drops the old badge and the next one creates its replacement. It is hidden at once because
    // deleteLater acts only when control returns to the event loop, and the two would otherwise
    // sit side by side.
    if (badgeType_ && (!libelle || badgeType_->texte() != *libelle)) {
        badgeType_->hide();
        badgeType_->deleteLater();
        badgeType_ = nullptr;
    }
    if (libelle && !badgeType_) {
        badgeType_ = new Pastille(*libelle, Ton::neutre, QStringLiteral("tag"));
        badgeType_->setObjectName(QStringLiteral("type-du-lieu"));
        placeType_->layout()->addWidget(badgeType_);
    }
}

void PanneauLieu::ajouterBadges(QHBoxLayout *rangee)
{
    code_ = new TextePeint(QString(), styleChasseFixe(13));
    code_->setObjectName(QStringLiteral("code-complet-lieu"));
    code_->setToolTip(QStringLiteral("Code complet : les codes depuis la racine"));
    boiteCode_ = new BoiteCode(code_);
    boiteCode_->setObjectName(QStringLiteral("boite-code-lieu"));
    rangee->addWidget(boiteCode_);
    // Le type arrive avec sa lecture : sa place est gardée en tête des pastilles.
    placeType_ = new QWidget;
    auto *lignePlace = new QHBoxLayout(placeType_);
    lignePlace->setContentsMargins(0, 0, 0, 0);
    rangee->addWidget(placeType_);
    // The subscription is made after placeType_ exists, because its callback leads to montrerType,
    // which puts the badge there. A list being reloaded counts as absent even if it still carries
    // a value, so the badge goes away until the reading ends.
    abonnement_.surveiller(typesLieuProvider, [this](const EtatAsync<QList<TypeLieu>> &etat) {
        if (etat.enChargement() || !etat.aValeur())
            types_.reset();
        else
            types_ = etat.valeur();
        montrerType();
    });
    zone_ = new Pastille(QStringLiteral("Zone d’inventaire"), Ton::info, QStringLiteral("scan-line"));
    zone_->setObjectName(QStringLiteral("zone-du-lieu"));
    rangee->addWidget(zone_);
    ferme_ = new Pastille(QStringLiteral("Fermé"), Ton::neutre);
    ferme_->setObjectName(QStringLiteral("lieu-ferme"));
    rangee->addWidget(ferme_);
    rangee->addStretch(1);
}

// Called once, by montrerLieu, the first time the user may manage places. "Modifier" needs no
// field of its own: its visibility follows the whole row, whereas the other three buttons are
// shown or hidden one by one.
void PanneauLieu::ajouterActions(QHBoxLayout *rangee)
{
    auto *modifier = new BoutonTeinte(QStringLiteral("Modifier"), QStringLiteral("contour"), QStringLiteral("pencil"),
                                      &Palette::texte);
    modifier->setObjectName(QStringLiteral("modifier-lieu"));
    // The explicit this-> is needed: the local button has the same name as the method and would
    // hide it inside the lambda.
    connect(modifier, &QPushButton::clicked, this, [this] { this->modifier(); });
    rangee->addWidget(modifier);
    deplacer_ = new BoutonTeinte(QStringLiteral("Déplacer"), QStringLiteral("contour"),
                                 QStringLiteral("arrow-right-left"), &Palette::texte);
    deplacer_->setObjectName(QStringLiteral("deplacer-lieu"));
    connect(deplacer_, &QPushButton::clicked, this, [this] { this->deplacer(); });
    rangee->addWidget(deplacer_);
    plus_ = new BoutonTeinte(QStringLiteral("Plus"), QStringLiteral("contour"), QStringLiteral("ellipsis-vertical"),
                             &Palette::texte);
    plus_->setObjectName(QStringLiteral("plus-lieu"));
    plus_->setToolTip(QStringLiteral("Autres actions"));
    connect(plus_, &QPushButton::clicked, this, [this] { ouvrirMenuPlus(); });
    rangee->addWidget(plus_);
    sousLieu_ = new BoutonTeinte(QStringLiteral("Sous-lieu"), QString(), QStringLiteral("plus"), &Palette::accentTexte);
    sousLieu_->setObjectName(QStringLiteral("sous-lieu"));
    // The callback is read from a_ at the moment of the click, so the one supplied by the latest
    // actualiser is used.
    connect(sousLieu_, &QPushButton::clicked, this, [this] {
        if (a_.surSousLieu)
            a_.surSousLieu();
    });
    rangee->addWidget(sousLieu_);
    rangee->addStretch(1);
}

// The entries are recomputed at each opening and so match the place as last read. plus_ stays null
// until the action row has been built, so this must not be called before then.
MenuBarre *PanneauLieu::ouvrirMenuPlus()
{
    QList<EntreeMenu> entrees;
    for (const auto &[valeur, libelle] : entreesMenuLieu(a_.index, a_.lieu)) {
        EntreeMenu entree;
        entree.valeur = valeur;
        entree.libelle = libelle;
        entree.cle = QStringLiteral("menu-lieu-") + valeur;
        entree.icone = valeur == QStringLiteral("supprimer") ? QStringLiteral("trash")
                       : valeur == QStringLiteral("fermer")  ? QStringLiteral("archive")
                                                             : QStringLiteral("rotate-ccw-clock");
        entrees.append(entree);
    }
    auto *menu = new MenuBarre(plus_, entrees, [this](const QString &valeur) { appliquerActionLieu(valeur); });
    menu->definirLargeurMin(220);
    menu->ouvrir(MenuBarre::Alignement::gauche);
    return menu;
}

// The coroutine is static and gets a QPointer instead of this, because the panel may be destroyed
// while it waits.
void PanneauLieu::appliquerActionLieu(const QString &valeur)
{
    lancer(action(QPointer<PanneauLieu>(this), &conteneur_, valeur));
}

void PanneauLieu::modifier()
{
    lancer(edition(QPointer<PanneauLieu>(this), &conteneur_));
}

void PanneauLieu::deplacer()
{
    lancer(deplacement(QPointer<PanneauLieu>(this), &conteneur_));
}

QCoro::Task<> PanneauLieu::action(QPointer<PanneauLieu> panneau, Conteneur *conteneur, QString valeur)
{
    // QCoro runs a task's body immediately up to its first suspension, so the panel still exists
    // here and can be read without a test. The copy keeps the name and id steady afterwards.
    const Lieu lieu = panneau->a_.lieu;
    if (valeur == QStringLiteral("rouvrir")) {
        // La tâche d'abord : g++ 12 détruit deux fois les temporaires d'une expression co_await.
        QCoro::Task<> tache =
            appliquerModificationLieu(panneau, conteneur, corpsActifLieu(true), QStringLiteral("Lieu rouvert."));
        co_await std::move(tache);
        co_return;
    }
    // Closing asks for confirmation and states how many sub-places are affected, whereas reopening
    // is applied directly.
    if (valeur == QStringLiteral("fermer")) {
        QCoro::Task<> tache = appliquerModificationLieu(
            panneau, conteneur, corpsActifLieu(false), QStringLiteral("Lieu fermé."),
            ConfirmationAction{QStringLiteral("Fermer"),
                               messageFermetureLieu(lieu.libelle, panneau->comptes_.sousLieux),
                               QStringLiteral("Fermer ce lieu ?")});
        co_await std::move(tache);
        co_return;
    }
    if (valeur != QStringLiteral("supprimer"))
        co_return;
    // The callback, client and ids are copied out before the wait, so the request and what follows
    // it don't depend on the panel still being there.
    const std::function<void()> surSupprime = panneau->a_.surSupprime;
    const std::shared_ptr<ApiLieux> client = apiLieux(conteneur->lire(clientApiProvider));
    const qint64 dossier = conteneur->lire(dossierCourantProvider)->id;
    const qint64 id = lieu.id;
    // Ni l'un ni l'autre message ne chasse celui qui est montré.
    QCoro::Task<bool> tache = menerAction(
        panneau, *conteneur,
        {.confirmation = ConfirmationAction{QStringLiteral("Supprimer"),
                                            nomEntreGuillemets(lieu.libelle) +
                                                QStringLiteral(" est vide et n’a jamais servi : il est effacé. La "
                                                               "suppression est notée à l’historique du dossier."),
                                            QStringLiteral("Supprimer ce lieu ?"), true},
         // L'écran choisit le parent avant que l'arbre relu ne se montre.
         .relire =
             [panneau, surSupprime](Conteneur &c) {
                 // If the panel has gone, the selection is left alone, but the places are
                 // refreshed all the same.
                 if (panneau && surSupprime)
                     surSupprime();
                 rafraichirLieux(c);
             },
         .message = texteLieuSupprime(),
         .relireApresRefus = false,
         .erreurOrdinaire = true,
         .enFile = true},
        [client, dossier, id] { return client->supprimerLieu(dossier, id); });
    co_await std::move(tache);
}

// Nothing follows the wait, so the panel isn't read again once the form has closed.
QCoro::Task<> PanneauLieu::edition(QPointer<PanneauLieu> panneau, Conteneur *conteneur)
{
    // L'arbre est relu par le formulaire.
    co_await ouvrirFormulaireLieu(panneau, *conteneur, panneau->a_.index, std::nullopt, panneau->a_.lieu);
}

QCoro::Task<> PanneauLieu::deplacement(QPointer<PanneauLieu> panneau, Conteneur *conteneur)
{
    // Both are copied because actualiser may replace a_ while the dialogue is open; the choice and
    // the message then rest on the same tree.
    const Lieu lieu = panneau->a_.lieu;
    const IndexLieux index = panneau->a_.index;
    const std::optional<DestinationLieu> choix = co_await choisirDestinationLieu(panneau, lieu, index);
    // No choice means there is nothing to do. This differs from a choice whose parent is empty,
    // which means a move to the root.
    if (!choix || !panneau)
        co_return;
    const std::optional<Lieu> cible = index[choix->parent];
    const QString destination =
        choix->parent ? nomEntreGuillemets(cible ? cible->libelle : QString()) : QStringLiteral("la racine");
    // Moving "Étagère" under "Atelier" announces « Étagère » est maintenant dans « Atelier ». An
    // empty parent gives "la racine" instead, without quotation marks.
    QCoro::Task<> tache = appliquerModificationLieu(
        panneau, conteneur, corpsParentLieu(choix->parent),
        nomEntreGuillemets(lieu.libelle) + QStringLiteral(" est maintenant dans ") + destination + QStringLiteral("."));
    co_await std::move(tache);
}

// Common path for reopening, closing and moving: only the body, the message and the optional
// confirmation differ.
QCoro::Task<> PanneauLieu::appliquerModificationLieu(QPointer<PanneauLieu> panneau, Conteneur *conteneur, Json corps,
                                                     QString confirmation, std::optional<ConfirmationAction> demande)
{
    if (!panneau)
        co_return;
    // The id, folder and client are fixed before any question is shown, and the request captures
    // them by value.
    const qint64 id = panneau->a_.lieu.id;
    const qint64 dossier = conteneur->lire(dossierCourantProvider)->id;
    const std::shared_ptr<ApiLieux> client = apiLieux(conteneur->lire(clientApiProvider));
    // Un refus laisse le panneau tel qu'il était : rien n'est relu.
    QCoro::Task<std::optional<Lieu>> tache = menerAction<Lieu>(
        panneau, *conteneur,
        {.confirmation = std::move(demande),
         .relire = [](Conteneur &c) { rafraichirLieux(c); },
         .message = std::move(confirmation),
         .relireApresRefus = false,
         .erreurOrdinaire = true},
        [client, dossier, id, corps = std::move(corps)] { return client->modifierLieu(dossier, id, corps); });
    // The place returned by the server is dropped; the display relies on the refresh of the places
    // instead.
    co_await std::move(tache);
}

void PanneauLieu::voirDansLeRegistre()
{
    biens_->voirDansLeRegistre();
}
