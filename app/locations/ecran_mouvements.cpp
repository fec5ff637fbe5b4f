/*
 * Builds a screen with the current slips on top and, under two chips, either the movement history
 * or the finished slips. The constructor creates every fixed view first, then subscribes to
 * bonsProvider(false): the list itself reaches remplirBons through the reading view, while a
 * second watch on the same provider keeps the count next to the title. The chips change only
 * etat_.bonsTermines, from which placerBas rebuilds the lower area. The current dossier's rights
 * decide whether the new-slip button is shown.
 */
#include "locations/ecran_mouvements.h"

#include "api/session_providers.h"
#include "locations/bon_carte.h"
#include "locations/bon_detail.h"
#include "locations/bon_etapes.h"
#include "locations/bon_formulaire.h"
#include "locations/bon_termines.h"
#include "locations/bon_textes.h"
#include "locations/bons_provider.h"
#include "locations/historique_mouvements.h"
#include "locations/mouvements_historique.h"
#include "socle/taches.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/entete_page.h"
#include "ui/page_ecran.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/puce_choix.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

EcranMouvements::EcranMouvements(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("ecran-mouvements"));
    // Les bons en cours et l'historique (la puce montrée à l'ouverture) sont demandés avant que
    // l'écran ne se bâtisse : il se bâtit pendant l'aller-retour, ses abonnements les tiennent ensuite.
    Abonnement avance(conteneur_);
    // The callbacks are empty because only the subscription matters here. avance is local and dies
    // when the constructor returns, so abonnement_ has to be subscribed to the same provider
    // before then for the request to be carried over.
    avance.ecouter(bonsProvider(false), [](const auto &) {});
    // Tests the same flag as placerBas, so the data requested ahead is the data of the view that
    // will be shown.
    if (!etat_.bonsTermines)
        avance.ecouter(historiqueMouvementsProvider, [](const auto &) {});
    auto *page = new PageEcran(QStringLiteral("mouvements"), this);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(page);

    entete_ = new EntetePage(QStringLiteral("Mouvements"), QStringLiteral("mouvements"), page->page());
    entete_->definirSousTitre(
        QStringLiteral("Transferts de lieu, affectations à une personne, entrées et sorties du registre."));
    nouveau_ = new BoutonTeinte(QStringLiteral("Nouveau bon"), QString(), QStringLiteral("plus"), &Palette::accentTexte,
                                entete_);
    nouveau_->setObjectName(QStringLiteral("nouveau-bon"));
    connect(nouveau_, &QPushButton::clicked, this, [this] { lancer(lancerNouveauBon()); });
    entete_->ajouterBouton(nouveau_);
    page->ajouter(entete_);

    // Les bons en cours : le titre et leur nombre, puis la liste ou l'explication des étapes.
    auto *section = new QWidget(page->page());
    auto *colonne = new QVBoxLayout(section);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(12);
    auto *titre = new QHBoxLayout;
    titre->setSpacing(10);
    auto *texteTitre = new TextePeint(QStringLiteral("Bons en cours"), styleTitreSection(), section);
    texteTitre->setObjectName(QStringLiteral("bons-en-cours-titre"));
    titre->addWidget(texteTitre);
    // The count has its own small container: the watch below can empty and refill it without
    // touching the title row.
    auto *zoneCompte = new QWidget(section);
    rangeeCompte_ = new QVBoxLayout(zoneCompte);
    rangeeCompte_->setContentsMargins(0, 0, 0, 0);
    titre->addWidget(zoneCompte, 0, Qt::AlignVCenter);
    titre->addStretch(1);
    colonne->addLayout(titre);
    // Starts empty; remplirBons adds the list or the help text to its column the first time each
    // one is needed.
    bons_ = new QWidget;
    colonneBons_ = new QVBoxLayout(bons_);
    colonneBons_->setContentsMargins(0, 0, 0, 0);
    lecture_ = new VueLecture(bons_, {.cle = QStringLiteral("bons-en-cours"), .hauteurAttente = 120}, section);
    colonne->addWidget(lecture_);

    auto *puces = new QHBoxLayout;
    puces->setSpacing(8);
    historique_ = new PuceChoix(QStringLiteral("Historique"), true, QStringLiteral("rotate-ccw-clock"), section);
    historique_->setObjectName(QStringLiteral("puce-historique"));
    termines_ = new PuceChoix(QStringLiteral("Bons terminés"), false, QStringLiteral("archive"), section);
    termines_->setObjectName(QStringLiteral("puce-bons-termines"));
    connect(historique_, &QAbstractButton::clicked, this, [this] { choisirBonsTermines(false); });
    connect(termines_, &QAbstractButton::clicked, this, [this] { choisirBonsTermines(true); });
    puces->addWidget(historique_);
    puces->addWidget(termines_);
    puces->addStretch(1);
    colonne->addSpacing(12);
    colonne->addLayout(puces);
    bas_ = new QWidget(section);
    colonneBas_ = new QVBoxLayout(bas_);
    colonneBas_->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(bas_);
    page->ajouter(section);

    // Must come after the chips and bas_ are created, since placerBas uses all of them without a
    // null test.
    placerBas();
    suivreLecture(abonnement_, bonsProvider(false), lecture_,
                  [this](const QList<BonTransfert> &bons) { remplirBons(bons); });
    // This watch receives the whole state and not just the list, because the count must also go
    // away when a reading fails. A state can hold a value and an error together: three slips read
    // give "3", but the same three slips with an error give no count.
    abonnement_.surveiller(bonsProvider(false), [this](const EtatAsync<QList<BonTransfert>> &etat) {
        // Le nombre ne se montre que pour une liste lue et non vide.
        viderDisposition(rangeeCompte_);
        // The pill was just removed with the rest of the row, so the pointer is cleared before the
        // test; otherwise it would still name the old pill when no new one is made.
        compte_ = nullptr;
        if (etat.aValeur() && !etat.aErreur() && !etat.valeur().isEmpty()) {
            auto *compte = new Pastille(QString::number(etat.valeur().size()), Ton::marque, QString(),
                                        rangeeCompte_->parentWidget());
            compte->setObjectName(QStringLiteral("bons-en-cours-nombre"));
            rangeeCompte_->addWidget(compte);
            compte_ = compte;
        }
    });
    // Handles later changes of dossier; the direct call that follows sets the first state of the
    // button.
    abonnement_.ecouter(dossierCourantProvider, [this](const DossierAutorisePtr &) { actualiserEntete(); });
    actualiserEntete();
}

// Reads the dossier again from the container instead of taking it as a parameter, so the
// constructor and the listener can share it.
void EcranMouvements::actualiserEntete()
{
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    // Either right is enough: a user who holds only biens.proposer still gets the button.
    nouveau_->setVisible(possedeDroit(acces, QStringLiteral("biens.modifier")) ||
                         possedeDroit(acces, QStringLiteral("biens.proposer")));
    // Showing or hiding the button changes the room the header needs, so its layout is told to
    // measure it again.
    entete_->updateGeometry();
}

// Switches between two views that are created on first use and then kept, hidden or shown, so at
// most one of them is visible. An empty list shows the help, any other shows the slips.
void EcranMouvements::remplirBons(const QList<BonTransfert> &bons)
{
    // La liste reste d'une lecture à l'autre : ses lignes se mettent à jour par bon.
    if (bons.isEmpty()) {
        if (liste_) {
            liste_->hide();
            // Emptied as well as hidden, so no row of an earlier reading remains in the list while
            // the help is shown.
            liste_->afficher({});
        }
        if (!aide_) {
            aide_ = new AideEtapesBon(bons_);
            colonneBons_->addWidget(aide_);
        }
        aide_->show();
        return;
    }
    if (aide_)
        aide_->hide();
    // The first non-empty reading creates the list with its rows and connects bonActive. Later
    // readings go through afficher, so the connection is made once and activating a slip opens a
    // single detail view.
    if (!liste_) {
        liste_ = new ListeBons(bons, bons_);
        liste_->setObjectName(QStringLiteral("liste-bons-en-cours"));
        connect(liste_, &ListeBons::bonActive, this,
                [this](const BonTransfert &bon) { lancer(ouvrirDetailBon(this, conteneur_, bon)); });
        colonneBons_->addWidget(liste_);
    } else {
        liste_->afficher(bons);
    }
    // Needed when an empty reading had hidden the list before this one.
    liste_->show();
}

void EcranMouvements::choisirBonsTermines(bool termines)
{
    // Choosing the chip that is already active must not rebuild the lower view, which would lose
    // its contents.
    if (etat_.bonsTermines == termines)
        return;
    etat_.bonsTermines = termines;
    placerBas();
}

// Sets both chips from etat_, never from the click, so exactly one is marked as chosen. The view
// below is created anew at each switch, so whatever state the previous one held goes with it.
void EcranMouvements::placerBas()
{
    historique_->definirChoisie(!etat_.bonsTermines);
    termines_->definirChoisie(etat_.bonsTermines);
    // The old view leaves before the new one is added; otherwise the two would be stacked in the
    // column.
    viderDisposition(colonneBas_);
    if (etat_.bonsTermines) {
        auto *liste = new ListeBonsTermines(conteneur_, bas_);
        connect(liste, &ListeBonsTermines::bonActive, this,
                [this](const BonTransfert &bon) { lancer(ouvrirDetailBon(this, conteneur_, bon)); });
        colonneBas_->addWidget(liste);
    } else {
        colonneBas_->addWidget(new HistoriqueMouvements(conteneur_, bas_));
    }
}

QCoro::Task<> EcranMouvements::lancerNouveauBon()
{
    // The screen may be destroyed while the form is open. This pointer lives in the coroutine and
    // becomes null in that case, which the member pointer "this" cannot tell.
    const QPointer<EcranMouvements> vivant(this);
    const std::optional<BonTransfert> bon = co_await ouvrirNouveauBon(this, conteneur_);
    // Both tests come before any use of "this": no slip means there is nothing to announce, and a
    // null pointer means there is no screen left to show the message.
    if (!bon || !vivant)
        co_return;
    afficherMessage(this, decrireEnvoiBon(*bon));
}
