/*
 * Lists the campaigns in rows painted by a delegate and starts new ones. A reading of the list
 * goes to `afficher`, which turns the campaigns into rows for the model, or puts up a welcome card
 * explaining the four steps when there are none. The header button and the one on the welcome card
 * both lead to `creerEtOuvrirCampagne`, which reads the places, opens the creation dialogue and
 * then moves to the new campaign. Both buttons depend on the managing right, looked up again when
 * the current dossier changes.
 */
#include "inventory/ecran_inventaires.h"

#include "api/session_providers.h"
#include "inventory/campagnes_providers.h"
#include "inventory/dialogue_nouvelle_campagne.h"
#include "inventory/lieux_campagne.h"
#include "locations/lieux_provider.h"
#include "socle/attente_provider.h"
#include "socle/taches.h"
#include "socle/ui/navigation.h"
#include "socle/ui/routeur.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/disposition_flux.h"
#include "ui/entete_page.h"
#include "ui/icone_peinte.h"
#include "ui/icones.h"
#include "ui/liste_enregistrements.h"
#include "ui/page_ecran.h"
#include "ui/palette.h"
#include "ui/pastille_peinte.h"
#include "ui/texte_peint.h"
#include "ui/textes_surs.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QWidget *tuileEtape(int numero, const QString &icone, const QString &titre, const QString &explication)
{
    auto *tuile = new QWidget;
    tuile->setObjectName(QStringLiteral("etape-inventaire-%1").arg(numero));
    // The same fixed width for the tiles lets the flow layout wrap them in regular columns,
    // whatever the length of their texts.
    tuile->setFixedWidth(200);
    auto *colonne = new QVBoxLayout(tuile);
    colonne->setContentsMargins(8, 8, 8, 8);
    colonne->setSpacing(8);
    // The colour is given as a function that asks for the current palette when called, so it is
    // not frozen at the colour in force when the tile was built.
    auto *disque = new IconePeinte(
        icone, [] { return paletteCourante().accentTexte; }, 22);
    colonne->addWidget(disque, 0, Qt::AlignHCenter);
    auto *nom =
        new TextePeint(QString::number(numero) + QStringLiteral(". ") + titre, styleCorps().avecPoids(QFont::Bold));
    nom->definirAlignement(Qt::AlignHCenter);
    colonne->addWidget(nom);
    auto *texte = new TextePeint(explication, styleSecondaire().avecCouleur(&Palette::texteDiscret));
    texte->definirAlignement(Qt::AlignHCenter);
    colonne->addWidget(texte);
    // Takes up spare height at the bottom, so the icon and texts stay at the top when a tile is
    // taller than its content.
    colonne->addStretch(1);
    return tuile;
}

} // namespace

// --- DelegueCampagnes

DelegueCampagnes::DelegueCampagnes(QObject *parent) : DelegueEnregistrement(hauteurLigne, parent) {}

// Paints from the two edges towards the middle: the icon square on the left, then the chevron and
// badges from the right, then the texts in what is left. The order matters, because `droite` moves
// left with each item painted on the right and sets the width of the texts.
void DelegueCampagnes::peindre(QPainter &peintre, const QRect &zone, const LigneCampagne &ligne, int) const
{
    const Palette &palette = paletteCourante();
    peintre.setRenderHint(QPainter::Antialiasing);
    // Le pavé : teinté d'accent pour une campagne en cours, neutre sinon.
    const QRectF pave(zone.left(), zone.center().y() - 20 + 0.5, 40, 40);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(ligne.enCours ? palette.accentFond : palette.surfaceNeutre);
    peintre.drawRoundedRect(pave, 10, 10);
    // An inset of 10 on each side of the 40-pixel square leaves the icon 20 by 20.
    peindreIcone(peintre, pave.adjusted(10, 10, -10, -10), QStringLiteral("clipboard-list"),
                 ligne.enCours ? palette.accentTexte : palette.texteDiscret);

    // À droite : chevron, statut, procès-verbal.
    const QFont policePastille = police(12, QFont::DemiBold);
    int droite = zone.right();
    peindreIcone(peintre, QRectF(droite - 18, zone.center().y() - 9, 18, 18), QStringLiteral("chevron-right"),
                 palette.texteDiscret);
    droite -= 30;
    // Paints a badge against `droite` and then moves that edge by the value `peindrePastille`
    // returns plus a gap of 8. `droite` is captured by reference, so a second call lands to the
    // left of the first. In a very narrow row the width stops at 0 instead of going negative.
    const auto pastilleADroite = [&](const QString &texte, Ton ton) {
        const QRect place(zone.left(), zone.top(), qMax(0, droite - zone.left()), zone.height());
        droite -= peindrePastille(peintre, place, texte, ton, policePastille, Qt::AlignRight) + 8;
    };
    pastilleADroite(ligne.statut, ligne.tonStatut);
    // The report badge comes after the status, hence to its left; without it the texts get the
    // room.
    if (ligne.pv)
        pastilleADroite(ligne.pv->first, ligne.pv->second);

    // The texts start 56 pixels in: 40 for the square and 16 of gap. The 64 taken from the width
    // is that 56 plus 8 of margin on the right. With `zone.left()` at 0 and `droite` at 481, the
    // width is 417 and the texts end at 473. A row too narrow gives width 0.
    const QRect textes(zone.left() + 56, zone.top(), qMax(0, droite - zone.left() - 64), zone.height());
    const QFont titre = police(14, QFont::Bold);
    const QFont detail = police(12.5);
    const QFont etat = police(12);
    const int hTitre = QFontMetrics(titre).height();
    const int hDetail = QFontMetrics(detail).height();
    const int hEtat = QFontMetrics(etat).height();
    // Centres the three lines as one block; the 4 stands for the two gaps of 2 that `ligneTexte`
    // adds between them. With heights of 18, 16 and 15 the block is 53 high and starts 26 pixels
    // above the centre. Changing the gap in one place means changing it in the other.
    int haut = zone.center().y() - (hTitre + hDetail + hEtat + 4) / 2;
    // Draws one line at `haut` and moves `haut` down for the next, so the calls must follow the
    // order from top to bottom. The text is brought to a single line before being measured and
    // shortened, with the same font as the one used to draw it.
    const auto ligneTexte = [&](const QFont &f, const QColor &couleur, const QString &texte, int h) {
        peintre.setFont(f);
        peintre.setPen(couleur);
        peintre.drawText(QRect(textes.left(), haut, textes.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(f).elidedText(texteSurUneLigne(texte), Qt::ElideRight, textes.width()));
        haut += h + 2;
    };
    ligneTexte(titre, palette.texte, ligne.libelle, hTitre);
    ligneTexte(detail, palette.texteSecondaire, ligne.detail, hDetail);
    ligneTexte(etat, palette.texteDiscret, ligne.etat, hEtat);
}

// --- AccueilSansCampagne

AccueilSansCampagne::AccueilSansCampagne(std::function<void()> nouvelle, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("accueil-sans-campagne"));
    auto *interieur = new QWidget;
    auto *colonne = new QVBoxLayout(interieur);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(10);
    colonne->addWidget(new IconePeinte(
                           QStringLiteral("clipboard-list"), [] { return paletteCourante().texteDiscret; }, 32),
                       0, Qt::AlignHCenter);
    auto *titre = new TextePeint(QStringLiteral("Aucune campagne d’inventaire"), styleTitreSection());
    titre->definirAlignement(Qt::AlignHCenter);
    colonne->addWidget(titre);
    auto *intro = new TextePeint(QStringLiteral("Un inventaire se fait en quatre temps :"), styleCorpsSecondaire());
    intro->definirAlignement(Qt::AlignHCenter);
    colonne->addWidget(intro);
    auto *etapes = new QWidget;
    auto *flux = new DispositionFlux(12, 12, etapes);
    flux->addWidget(tuileEtape(1, QStringLiteral("map-pin"), QStringLiteral("Préparer"),
                               QStringLiteral("Choisir les zones à compter et les équipes.")));
    flux->addWidget(
        tuileEtape(2, QStringLiteral("scan-line"), QStringLiteral("Compter"),
                   QStringLiteral("Les agents scannent les étiquettes sur leur téléphone, même sans réseau.")));
    flux->addWidget(tuileEtape(3, QStringLiteral("list-checks"), QStringLiteral("Rapprocher"),
                               QStringLiteral("Trouvés, introuvables, déplacés, nouveaux : chaque écart est listé.")));
    flux->addWidget(tuileEtape(4, QStringLiteral("stamp"), QStringLiteral("Valider"),
                               QStringLiteral("Les décisions sont appliquées au registre, avec leur auteur.")));
    colonne->addWidget(etapes);
    // An empty function stands for a user who may not create a campaign: the card then explains
    // the steps without offering a button.
    if (nouvelle) {
        auto *bouton =
            new BoutonTeinte(QStringLiteral("Préparer la première campagne"), QString(), QStringLiteral("plus"));
        bouton->setObjectName(QStringLiteral("preparer-premiere-campagne"));
        // The function is copied into the handler, since the constructor's parameter is gone by
        // the time of the click.
        connect(bouton, &QPushButton::clicked, this, [nouvelle] { nouvelle(); });
        colonne->addSpacing(6);
        colonne->addWidget(bouton, 0, Qt::AlignHCenter);
    }
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    exterieur->addWidget(new Carte(interieur, 40));
}

// --- EcranInventaires

EcranInventaires::EcranInventaires(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("ecran-inventaires"));
    // Les campagnes sont demandées avant que l'écran ne se bâtisse : il se bâtit pendant
    // l'aller-retour. Les abonnements de l'écran les tiennent ensuite.
    Abonnement avance(conteneur_);
    // The callback has nothing to do, as listening is enough to ask for the list. `avance` is a
    // local variable and ends with the constructor, after `abonnement_` has subscribed below, so
    // the list is not left without a listener in between.
    avance.ecouter(campagnesProvider, [](const auto &) {});
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    page_ = new PageEcran(QStringLiteral("inventaires"));
    exterieur->addWidget(page_);

    entete_ = new EntetePage(QStringLiteral("Inventaires"), QStringLiteral("inventaires"));
    entete_->definirSousTitre(
        QStringLiteral("Comptez les biens sur le terrain, rapprochez le comptage du registre, décidez des écarts."));
    nouvelle_ = new BoutonTeinte(QStringLiteral("Nouvelle campagne"), QString(), QStringLiteral("plus"));
    nouvelle_->setObjectName(QStringLiteral("nouvelle-campagne"));
    entete_->ajouterBouton(nouvelle_);
    page_->ajouter(entete_);

    // The model has one column and finds a row by the campaign's identifier. The second function
    // gives the row as text, one part per line, with the same parts as the delegate paints; the
    // two have to be kept in step. The report is left out when the campaign has none.
    modele_ = new ModeleCampagnes(
        1, [](const LigneCampagne &l) { return l.id; },
        [](const LigneCampagne &l, int) {
            QStringList textes{l.libelle, l.detail, l.etat};
            if (l.pv)
                textes << l.pv->first;
            textes << l.statut;
            return textes.join(QLatin1Char('\n'));
        });
    liste_ = new ListeEnregistrements({.cle = QStringLiteral("campagnes-liste"),
                                       .colonnes = {{QStringLiteral("Campagne"), 1}},
                                       .hauteurLigne = DelegueCampagnes::hauteurLigne},
                                      modele_, new DelegueCampagnes);
    liste_->tableau()->horizontalHeader()->hide();
    carteListe_ = new Carte(liste_, 0, true);
    contenu_ = new QWidget;
    auto *colonne = new QVBoxLayout(contenu_);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(carteListe_);
    lecture_ = new VueLecture(contenu_, {.cle = QStringLiteral("campagnes-lecture"), .opaciteRechargement = 0.55});
    page_->ajouter(lecture_);

    connect(nouvelle_, &QPushButton::clicked, this, [this] { lancer(creerEtOuvrirCampagne()); });
    connect(liste_, &ListeEnregistrements::enregistrementActive, this, [this](qint64 id) { ouvrirCampagne(id); });
    suivreLecture(abonnement_, campagnesProvider, lecture_, [this](const QList<Campagne> &c) { afficher(c); });
    // Besides the header button, the welcome card may have to gain or lose its own button, so the
    // last list read is displayed again. Without a value yet, the first reading will take care of
    // it.
    abonnement_.ecouter(dossierCourantProvider, [this](const DossierAutorisePtr &) {
        actualiserDroits();
        if (const auto etat = conteneur_.lire(campagnesProvider); etat.aValeur())
            afficher(etat.valeur());
    });
    // Sets the button for the dossier that is already current when the page is built.
    actualiserDroits();
}

void EcranInventaires::actualiserDroits()
{
    nouvelle_->setVisible(possedeDroit(conteneur_.lire(dossierCourantProvider), QStringLiteral("inventaires.gerer")));
    // Showing or hiding the button changes the room the header needs; this tells the parent layout
    // to ask for its size again.
    entete_->updateGeometry();
}

// Replaces the rows and chooses between the list and the welcome card. The card is rebuilt even
// when the list was already empty, because its button depends on the right at the time of the
// call.
void EcranInventaires::afficher(const QList<Campagne> &campagnes)
{
    if (accueil_) {
        accueil_->deleteLater();
        // Cleared at once, although the widget itself goes later, so that a new card can take its
        // place within the same call and the outgoing one is not deleted twice.
        accueil_ = nullptr;
    }
    QList<LigneCampagne> lignes;
    for (const Campagne &c : campagnes)
        lignes.append(construireLigneCampagne(c));
    modele_->remplacer(std::move(lignes));
    // The list card is hidden, not removed: the model and the connections made in the constructor
    // serve again as soon as a campaign arrives.
    carteListe_->setVisible(!campagnes.isEmpty());
    if (campagnes.isEmpty()) {
        const bool gerer = possedeDroit(conteneur_.lire(dossierCourantProvider), QStringLiteral("inventaires.gerer"));
        std::function<void()> nouvelle;
        // Without the right, `nouvelle` stays an empty function, which the welcome card takes as
        // the order to show no button.
        if (gerer)
            nouvelle = [this] { lancer(creerEtOuvrirCampagne()); };
        accueil_ = new AccueilSansCampagne(std::move(nouvelle));
        // The cast relies on the constructor having given `contenu_` a QVBoxLayout; another kind
        // of layout there would make it invalid.
        static_cast<QVBoxLayout *>(contenu_->layout())->addWidget(accueil_);
    }
}

void EcranInventaires::ouvrirCampagne(qint64 id)
{
    allerCampagne(conteneur_, id);
}

// Goes from the click to the new campaign's page, with two waits: the reading of the places and
// the dialogue. The page may be destroyed during either, so `vivant` is checked after each one
// before `this` is used again.
QCoro::Task<> EcranInventaires::creerEtOuvrirCampagne()
{
    const QPointer<EcranInventaires> vivant(this);
    // Un double clic pendant que les lieux se lisent n'ouvre pas deux dialogues.
    if (!nouvelle_->isEnabled())
        co_return;
    // The enabled state of the header button acts as the lock for both ways in: a click on the
    // welcome card comes through the same test, even though its own button stays enabled. The lock
    // holds until the dialogue is closed.
    nouvelle_->setEnabled(false);
    // Enables the button again on all the ways out, whether the places are missing, the dialogue
    // gives nothing or an exception passes. The QPointer covers a button destroyed with its page
    // in the meantime.
    struct Fin {
        QPointer<QWidget> bouton;
        ~Fin()
        {
            if (bouton)
                bouton->setEnabled(true);
        }
    } fin{nouvelle_};
    Conteneur *c = &conteneur_;
    QCoro::Task<std::optional<IndexLieux>> lecture = lireLieuxPourCampagne(this, *c);
    std::optional<IndexLieux> lieux = co_await std::move(lecture);
    // Without places there is nothing to offer in the dialogue, and without the page the dialogue
    // would be given a dangling parent.
    if (!lieux || !vivant)
        co_return;
    QCoro::Task<std::optional<Campagne>> dialogue = ouvrirDialogueNouvelleCampagne(this, *c, std::move(*lieux));
    const std::optional<Campagne> creee = co_await std::move(dialogue);
    // La liste est relue par le dialogue, que l'écran soit encore là ou non.
    if (!creee || !vivant)
        co_return;
    // Moving to the campaign uses the page's container, hence the check on `vivant` just before.
    // If the user has left in the meantime, the campaign exists but the navigation is not forced
    // on them.
    ouvrirCampagne(creee->id);
}
