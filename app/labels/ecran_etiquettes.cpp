/*
 * Assembles the labels screen and keeps it in step with the container. The mode chips only write
 * the chosen mode to its provider; the screen's subscription then swaps the list of items and the
 * panel of lots, so a change of mode from elsewhere follows the same path. Layout depends on width
 * and is recomputed on each resize. Printing and selecting everything start coroutines that hold
 * the screen through a guarded pointer, and a separate question asks whether printed labels should
 * be recorded as such.
 */
#include "labels/ecran_etiquettes.h"

#include "api/session_providers.h"
#include "labels/etiquettes_providers.h"
#include "labels/liste_etiquettes.h"
#include "labels/panneau_lots.h"
#include "labels/textes_etiquettes.h"
#include "locations/lieux_provider.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/carte_chiffre.h"
#include "ui/champ_controleur.h"
#include "ui/dialogue_confirmation.h"
#include "ui/disposition_flux.h"
#include "ui/entete_page.h"
#include "ui/grille_cartes.h"
#include "ui/page_ecran.h"
#include "ui/puce_choix.h"
#include "ui/texte_peint.h"
#include "ui/vue_lecture.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace {

// From this width on, the source and the print panel stand side by side; below it they are
// stacked.
constexpr int largeurCoteACote = 1000;
constexpr int largeurPanneau = 400;

} // namespace

// --- StatistiquesEtiquettes

StatistiquesEtiquettes::StatistiquesEtiquettes(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("statistiques-etiquettes"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    auto *contenu = new QWidget;
    cartes_ = new QVBoxLayout(contenu);
    cartes_->setContentsMargins(0, 0, 0, 0);
    vue_ = new VueLecture(contenu, {.cle = QStringLiteral("statistiques-etiquettes-lecture"), .hauteurAttente = 96});
    colonne->addWidget(vue_);
    // Each new set of counters rebuilds the whole grid instead of updating its cards, so nobody
    // should keep a pointer to a card or to the grid across readings.
    suivreLecture(abonnement_, compteursEtiquettesProvider, vue_, [this](const CompteursEtiquettes &compteurs) {
        if (grille_) {
            // The old grid leaves the layout at once because deleteLater destroys it only later,
            // from the event loop; without this it would still take up room beside the new one.
            cartes_->removeWidget(grille_);
            grille_->deleteLater();
        }
        // La grille naît à sa place et les cartes dans la grille : rattacher après coup
        // repasserait chaque bloc par la feuille de style.
        grille_ = grilleCartesAdaptative({}, cartes_->parentWidget());
        grille_->setObjectName(QStringLiteral("cartes-etiquettes"));
        for (const ChiffreEtiquettes &c : chiffresEtiquettes(compteurs))
            grille_->ajouter(new CarteChiffre(c.titre, c.valeur, c.sousTitre, c.ratio, grille_));
        cartes_->addWidget(grille_);
    });
}

// --- EcranEtiquettes

EcranEtiquettes::EcranEtiquettes(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("ecran-etiquettes"));
    // Les lectures de l'écran sont demandées avant qu'il ne se bâtisse : il se bâtit pendant
    // l'aller-retour, ses abonnements les tiennent ensuite. La liste des biens se lit dans les deux
    // modes ; les lots seulement quand ils se montrent.
    Abonnement avance(conteneur_);
    // The empty callbacks are there for the subscription alone. This local subscription ends with
    // the constructor, so whatever must stay read needs a lasting listener by then.
    avance.ecouter(compteursEtiquettesProvider, [](const auto &) {});
    avance.ecouter(pageEtiquettesProvider, [](const auto &) {});
    avance.ecouter(lieuxProvider, [](const auto &) {});
    if (conteneur_.lire(modeViergesProvider))
        avance.ecouter(lotsEtiquettesProvider, [](const auto &) {});
    // Starts from the search text already in the filter, so the field agrees with the filtered
    // list when the screen is built again. It must exist before the list, which receives it below.
    etat_.recherche = new ControleurTexte(conteneur_.lire(filtreEtiquettesProvider).recherche, this);
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    page_ = new PageEcran(QStringLiteral("etiquettes"));
    exterieur->addWidget(page_);

    auto *entete = new EntetePage(QStringLiteral("Étiquettes"), QStringLiteral("etiquettes"));
    entete->definirSousTitre(QStringLiteral("Un QR code ou un code-barres du numéro d’inventaire sur chaque bien : le "
                                            "téléphone de terrain le lit pendant l’inventaire."));
    page_->ajouter(entete);
    statistiques_ = new StatistiquesEtiquettes(conteneur_);
    page_->ajouter(statistiques_);

    auto *choix = new QWidget;
    auto *flux = new DispositionFlux(8, 8, choix);
    // The chosen states given to the two chips are provisional; actualiserSource sets them from
    // the container at the end of the constructor.
    registre_ = new PuceChoix(QStringLiteral("Biens du registre"), true);
    registre_->setObjectName(QStringLiteral("mode-registre"));
    vierges_ = new PuceChoix(QStringLiteral("Étiquettes vierges"), false);
    vierges_->setObjectName(QStringLiteral("mode-vierges"));
    flux->addWidget(registre_);
    flux->addWidget(vierges_);
    page_->ajouter(choix);

    zone_ = new QWidget;
    zone_->setObjectName(QStringLiteral("etiquettes-zone"));
    disposition_ = new QBoxLayout(QBoxLayout::LeftToRight, zone_);
    disposition_->setContentsMargins(0, 0, 0, 0);
    disposition_->setSpacing(20);
    liste_ = new ListeEtiquettes(conteneur_, etat_.recherche);
    // The card around the list is what gets hidden in blank-label mode; the list itself is kept,
    // unlike the panel of lots.
    source_ = new Carte(liste_, 0, true);
    // Stretch 1 here against 0 for the print panel gives the spare width to the source.
    disposition_->addWidget(source_, 1, Qt::AlignTop);
    panneau_ = new PanneauImpression(conteneur_, [this](SortieEtiquettes sortie) { imprimerEtiquettes(sortie); });
    auto *cartePanneau = new Carte(panneau_, 0);
    cartePanneau->setObjectName(QStringLiteral("carte-impression"));
    disposition_->addWidget(cartePanneau, 0, Qt::AlignTop);
    page_->ajouter(zone_, 1);

    connect(registre_, &QAbstractButton::clicked, this,
            [this] { conteneur_.notificateur(modeViergesProvider).choisir(false); });
    connect(vierges_, &QAbstractButton::clicked, this,
            [this] { conteneur_.notificateur(modeViergesProvider).choisir(true); });
    connect(liste_, &ListeEtiquettes::tousDemandes, this, [this](qint64 total) { choisirTousLesBiens(total); });
    abonnement_.surveiller(modeViergesProvider, [this](bool) { actualiserSource(); });
    abonnement_.surveiller(compteursEtiquettesProvider, [this](const EtatAsync<CompteursEtiquettes> &etat) {
        // An error counts as having no figures, so the label is then built without a count, just
        // as before the first reading.
        const CompteursEtiquettes *c = etat.aErreur() ? nullptr : etat.valeurOuNul();
        vierges_->setText(libelleModeVierges(c ? std::optional(*c) : std::nullopt));
        // Tells the flow layout that the chip's size hint may have changed with its text.
        vierges_->updateGeometry();
    });
    // Both calls set the first state, after every widget they touch has been created.
    actualiserSource();
    disposer();
}

void EcranEtiquettes::actualiserSource()
{
    // The mode is compared with the presence of lots_, so a repeated call in the same mode neither
    // creates a second panel nor destroys the current one.
    const bool vierges = conteneur_.lire(modeViergesProvider);
    registre_->definirChoisie(!vierges);
    vierges_->definirChoisie(vierges);
    // Le panneau des lots repart de zéro chaque fois qu'il se montre.
    if (vierges && !lots_) {
        lots_ = new PanneauLots(conteneur_);
        // Index 0 puts the lots before the hidden source card, and so before the print panel in
        // either direction.
        disposition_->insertWidget(0, lots_, 1, Qt::AlignTop);
    } else if (!vierges && lots_) {
        disposition_->removeWidget(lots_);
        lots_->deleteLater();
        // Clearing the pointer is what makes the next switch build a new panel; it also keeps
        // lots() from returning a widget awaiting deletion.
        lots_ = nullptr;
    }
    source_->setVisible(!vierges);
}

void EcranEtiquettes::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    disposer();
}

void EcranEtiquettes::disposer()
{
    // Either width is enough. Counting the screen less its two page margins lets a wide screen go
    // side by side even while the zone still has a smaller width.
    const bool cote = zone_->width() >= largeurCoteACote || width() - 2 * PageEcran::margePage >= largeurCoteACote;
    disposition_->setDirection(cote ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    QWidget *cartePanneau = panneau_->parentWidget();
    // The panel may sit several widgets deep inside its card. The climb stops at the direct child
    // of the zone, the one the layout sizes, or at null if there is none.
    while (cartePanneau && cartePanneau->parentWidget() != zone_)
        cartePanneau = cartePanneau->parentWidget();
    if (cartePanneau) {
        if (cote)
            cartePanneau->setFixedWidth(largeurPanneau);
        else {
            // setFixedWidth sets both the minimum and the maximum, so both must be released;
            // otherwise the stacked card would stay 400 wide.
            cartePanneau->setMinimumWidth(0);
            cartePanneau->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
}

void EcranEtiquettes::marquerOccupe(bool occupe)
{
    // The screen's state and the panel's display change together here, so callers should not set
    // one without the other.
    etat_.imprimant = occupe;
    panneau_->definirOccupe(occupe);
}

void EcranEtiquettes::imprimerEtiquettes(SortieEtiquettes sortie)
{
    // The coroutine may outlive the screen: the QPointer then becomes null, while the container is
    // passed separately and needs no screen to be reached.
    lancer(imprimer(QPointer<EcranEtiquettes>(this), &conteneur_, sortie));
}

void EcranEtiquettes::choisirTousLesBiens(qint64 total)
{
    lancer(choisirTous(QPointer<EcranEtiquettes>(this), &conteneur_, total));
}

QCoro::Task<bool> confirmerMarquage(QWidget *contexte, SortieEtiquettes sortie, qint64 etiquettes)
{
    // Both file outputs, PDF and ZPL, share one title; any other output gets the second one.
    const bool fichier = sortie == SortieEtiquettes::pdf || sortie == SortieEtiquettes::zplFichier;
    auto *dialogue =
        new DialogueConfirmation(QStringLiteral("Oui, les noter imprimées"), texteConfirmationMarquage(etiquettes),
                                 titreConfirmationMarquage(fichier));
    dialogue->setObjectName(QStringLiteral("confirmation-marquage"));
    dialogue->boutonAnnuler()->setText(QStringLiteral("Pas encore"));
    dialogue->message()->setMaximumWidth(440);
    const std::optional<bool> reponse = co_await HoteDialogues::ouvrirPour<bool>(contexte, dialogue);
    // Leaving the dialog without an answer gives no value and counts as a no, so labels are
    // recorded as printed only after an explicit yes.
    co_return reponse.value_or(false);
}
