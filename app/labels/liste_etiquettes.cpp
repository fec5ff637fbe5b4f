/*
 * Shows one page of biens with its filters, search field, place selector and tick boxes, and keeps
 * it in step with the providers. User actions go to the filter and selection notifiers, and the
 * display changes when the subscriptions report back. The widget holds two local copies: page_,
 * the last page read successfully, and choisis_, the ids of that page that are selected. The
 * complete selection, which can span several pages, stays in its provider. Choosing all biens of a
 * filter is left to the screen, which is asked through tousDemandes.
 */
#include "labels/liste_etiquettes.h"

#include "labels/etiquettes_providers.h"
#include "locations/index_lieux.h"
#include "locations/lieux_provider.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/disposition_flux.h"
#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/puce_choix.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"
#include "ui/vue_lecture.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Caps the figure written on the button that chooses every bien, so that it does not promise more
// than the screen will add.
constexpr qint64 choixMax = 2000;

std::optional<QString> libelleLieu(const IndexLieux *index, const std::optional<qint64> &id)
{
    if (!index || !id)
        return std::nullopt;
    // The index may not know the id; the row then shows no place, just as when the bien has none.
    const std::optional<Lieu> lieu = (*index)[id];
    if (!lieu)
        return std::nullopt;
    return lieu->libelle;
}

const IndexLieux *indexCourant(const EtatAsync<IndexLieux> &etat)
{
    // After a failed reading, places obtained earlier remain usable. The result is null on an
    // error that left no value, or when nothing has been read yet, and callers must test for it.
    return etat.aErreur() && !etat.aValeur() ? nullptr : etat.valeurOuNul();
}

} // namespace

// Builds the widgets from top to bottom, then subscribes. The subscriptions come last because
// their callbacks use the chips, the selector, the model and the reading view created before them.
ListeEtiquettes::ListeEtiquettes(Conteneur &conteneur, ControleurTexte *recherche, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("liste-etiquettes"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto *haut = new QWidget;
    auto *hautColonne = new QVBoxLayout(haut);
    hautColonne->setContentsMargins(16, 16, 16, 12);
    hautColonne->setSpacing(12);
    auto *rangeePuces = new QWidget;
    auto *flux = new DispositionFlux(8, 8, rangeePuces);
    for (const FiltreEtiquettesAffiche &f : filtresEtiquettes()) {
        auto *puce = new PuceChoix(f.libelle, false);
        puce->setObjectName(QStringLiteral("filtre-etiquettes-") + f.cle);
        connect(puce, &QAbstractButton::clicked, this,
                [this, cle = f.cle] { conteneur_.notificateur(filtreEtiquettesProvider).choisirFiltre(cle); });
        flux->addWidget(puce);
        // Chips are kept in the order of filtresEtiquettes(), because actualiserPuces pairs the
        // two lists by index.
        puces_ << puce;
    }
    hautColonne->addWidget(rangeePuces);

    auto *rangeeRecherche = new QHBoxLayout;
    rangeeRecherche->setSpacing(12);
    recherche_ = new QLineEdit;
    recherche_->setObjectName(QStringLiteral("etiquettes-recherche"));
    recherche_->setPlaceholderText(QStringLiteral("Numéro, désignation, n° de série…"));
    loupe_ = recherche_->addAction(iconeTeinte(QStringLiteral("search"), paletteCourante().texteDiscret),
                                   QLineEdit::LeadingPosition);
    lierControleur(recherche_, recherche);
    // Seule l'entrée relit la liste ; la frappe ne change rien.
    connect(recherche_, &QLineEdit::returnPressed, this,
            [this] { conteneur_.notificateur(filtreEtiquettesProvider).chercher(recherche_->text()); });
    rangeeRecherche->addWidget(recherche_, 1);
    lieux_ = new ListeChoix;
    lieux_->setObjectName(QStringLiteral("etiquettes-lieu"));
    lieux_->setFixedWidth(240);
    // `activated` comes from a choice by the user, not from the setCurrentIndex call in
    // actualiserLieux, so refilling the selector does not change the filter. The first entry
    // carries no data, which is read here as no place filter.
    connect(lieux_, &QComboBox::activated, this, [this](int index) {
        const QVariant id = lieux_->itemData(index);
        conteneur_.notificateur(filtreEtiquettesProvider)
            .choisirLieu(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    });
    rangeeRecherche->addWidget(lieux_);
    hautColonne->addLayout(rangeeRecherche);

    auto *entete = new QHBoxLayout;
    entete->setSpacing(10);
    casePage_ = new QCheckBox;
    casePage_->setObjectName(QStringLiteral("etiquettes-page"));
    casePage_->setAccessibleName(QStringLiteral("Toute la page"));
    // `clicked` is not emitted by setChecked, so actualiserEntete can update the box without
    // touching the selection.
    connect(casePage_, &QCheckBox::clicked, this, [this](bool coche) {
        if (!page_)
            return;
        auto &selection = conteneur_.notificateur(selectionBiensEtiquettesProvider);
        if (coche) {
            // Ticking adds the numbered biens of the page, as the others cannot receive a label.
            // Unticking removes the whole page and leaves the choices made on other pages alone.
            QList<Bien> numerotes;
            for (const Bien &b : page_->data)
                if (b.numero)
                    numerotes << b;
            selection.ajouterBiens(numerotes);
        } else {
            selection.retirerBiens(page_->data);
        }
        // Qt has already flipped the box by the time of the click; its state is computed again
        // here from the real selection.
        actualiserEntete();
    });
    entete->addWidget(casePage_);
    total_ = new TextePeint(QString(), styleCorpsSecondaire());
    total_->setObjectName(QStringLiteral("etiquettes-total"));
    entete->addWidget(total_);
    choisirTous_ = new BoutonTeinte(QString(), QStringLiteral("texte"));
    choisirTous_->setObjectName(QStringLiteral("etiquettes-choisir-tous"));
    connect(choisirTous_, &QPushButton::clicked, this, [this] {
        if (page_)
            Q_EMIT tousDemandes(page_->total);
    });
    entete->addWidget(choisirTous_);
    entete->addStretch(1);
    hautColonne->addLayout(entete);
    colonne->addWidget(haut);
    colonne->addWidget(new TraitSeparation);

    // Model and delegate keep the address of choisis_, so the set is modified in place when the
    // selection or the page changes.
    modele_ = creerModeleEtiquettes(&choisis_);
    liste_ = new ListeEnregistrements({.cle = QStringLiteral("etiquettes-liste"),
                                       .colonnes = colonnesEtiquettes(),
                                       .largeurMin = 480,
                                       .hauteurLigne = hauteurLigneEtiquette},
                                      modele_, new DelegueEtiquette(&choisis_));
    ListeEnregistrements *liste = liste_;
    lecture_ = new VueLecture(liste_, {.cle = QStringLiteral("etiquettes-lecture"),
                                       .hauteurAttente = 200,
                                       .opaciteRechargement = 0.55,
                                       .attenuer = [liste](qreal opacite) { liste->definirOpacite(opacite); }});
    colonne->addWidget(lecture_);

    connect(liste_, &ListeEnregistrements::enregistrementActive, this, [this](qint64 id) {
        // A row without a number does not react, in line with its dimmed box. The lookup can also
        // find nothing if the row is no longer in the model.
        if (const LigneEtiquette *ligne = modele_->parCle(id); ligne && ligne->choisissable())
            conteneur_.notificateur(selectionBiensEtiquettesProvider).basculerBien(ligne->bien);
    });
    connect(liste_, &ListeEnregistrements::pageDemandee, this,
            [this](qint64 page) { conteneur_.notificateur(filtreEtiquettesProvider).changerPage(page); });

    // « Réessayer » relit la page, et les compteurs et les lieux s'ils ont échoué.
    reessayer_ = reessayerLectures(conteneur_, pageEtiquettesProvider, compteursEtiquettesProvider, lieuxProvider);
    // page_ is dropped on an error or when there is no value, so the header stops describing a
    // page that is no longer valid. It is filled again in the callback given to the reading view,
    // and the header is refreshed last, once page_ is settled.
    abonnement_.surveiller(pageEtiquettesProvider, [this](const EtatAsync<PageBiens> &etat) {
        if (!etat.aValeur() || etat.aErreur())
            page_.reset();
        lecture_->appliquer(etat, reessayer_, [this](const PageBiens &page) {
            page_ = page;
            remplir();
        });
        actualiserEntete();
    });
    abonnement_.surveiller(filtreEtiquettesProvider, [this](const FiltreEtiquettes &) { actualiserPuces(); });
    // Un autre filtre, une autre page : un échec ne laisse pas croire que l'ancienne liste y répond.
    abonnement_.ecouter(filtreEtiquettesProvider, [this](const FiltreEtiquettes &) { lecture_->oublierContenu(); });
    abonnement_.surveiller(compteursEtiquettesProvider,
                           [this](const EtatAsync<CompteursEtiquettes> &) { actualiserPuces(); });
    // Places may arrive after the page, so the rows are rebuilt to receive their labels; without a
    // page, remplir does nothing.
    abonnement_.surveiller(lieuxProvider, [this](const EtatAsync<IndexLieux> &) {
        actualiserLieux();
        remplir();
    });
    abonnement_.surveiller(selectionBiensEtiquettesProvider, [this](const SelectionBiens &) { actualiserSelection(); });
}

bool ListeEtiquettes::event(QEvent *evenement)
{
    // La loupe suit la palette : son icône est teinte à sa création.
    if (evenement->type() == evenementChangementPalette() && loupe_)
        loupe_->setIcon(iconeTeinte(QStringLiteral("search"), paletteCourante().texteDiscret));
    return QWidget::event(evenement);
}

// Called by the screen before and after it loads all pages; meanwhile the button is disabled and
// shows a waiting text.
void ListeEtiquettes::definirChargementTous(bool enCours)
{
    chargementTous_ = enCours;
    actualiserEntete();
}

void ListeEtiquettes::actualiserPuces()
{
    const FiltreEtiquettes filtre = conteneur_.lire(filtreEtiquettesProvider);
    const EtatAsync<CompteursEtiquettes> compteurs = conteneur_.lire(compteursEtiquettesProvider);
    // If the counters failed, even an older value is left aside and the chips show their plain
    // label.
    const CompteursEtiquettes *c = compteurs.aErreur() ? nullptr : compteurs.valeurOuNul();
    for (int i = 0; i < puces_.size(); ++i) {
        const FiltreEtiquettesAffiche &f = filtresEtiquettes()[i];
        QString texte = f.libelle;
        if (c)
            texte += QStringLiteral(" · ") + formaterNombre(compteFiltreEtiquettes(f.cle, *c));
        puces_[i]->setText(texte);
        puces_[i]->definirChoisie(f.cle == filtre.filtre);
        // The text has just changed length, so the layout is asked to measure the chip again.
        puces_[i]->updateGeometry();
    }
}

void ListeEtiquettes::actualiserLieux()
{
    const EtatAsync<IndexLieux> etat = conteneur_.lire(lieuxProvider);
    const IndexLieux *index = indexCourant(etat);
    const FiltreEtiquettes filtre = conteneur_.lire(filtreEtiquettesProvider);
    // The list is emptied and refilled from scratch; blocking the signals keeps these intermediate
    // states from reaching any listener.
    lieux_->blockSignals(true);
    lieux_->clear();
    lieux_->addItem(QStringLiteral("Tous les lieux"));
    if (index)
        for (const Lieu &lieu : index->lieux()) {
            const qsizetype profondeur = lireCheminIds(lieu).size();
            // One indent for each level below the first: a path of 3 ids gives 2. qMax covers an
            // empty path, which would otherwise ask for -1 repetitions.
            const QString retrait = QStringLiteral("   ").repeated(qMax<qsizetype>(0, profondeur - 1));
            lieux_->addItem(retrait + lieu.libelle, QVariant::fromValue<qint64>(lieu.id));
        }
    const int choisi = filtre.lieu ? lieux_->findData(QVariant::fromValue<qint64>(*filtre.lieu)) : 0;
    // findData answers -1 when the filtered place is not in the list, and qMax turns that into the
    // first entry.
    lieux_->setCurrentIndex(qMax(0, choisi));
    lieux_->blockSignals(false);
}

// Rebuilds all rows from page_, with the places and the selection as they stand now. It runs when
// a page arrives and when the places change; a mere change of selection takes the lighter route of
// actualiserSelection.
void ListeEtiquettes::remplir()
{
    if (!page_)
        return;
    const SelectionBiens selection = conteneur_.lire(selectionBiensEtiquettesProvider);
    const EtatAsync<IndexLieux> lieux = conteneur_.lire(lieuxProvider);
    const IndexLieux *index = indexCourant(lieux);
    QList<LigneEtiquette> lignes;
    lignes.reserve(page_->data.size());
    // Refilled before the model is replaced, so the new rows find their ticks in place as soon as
    // they are shown. Ids selected on other pages are left out.
    choisis_.clear();
    for (const Bien &bien : page_->data) {
        lignes << construireLigneEtiquette(bien, libelleLieu(index, bien.lieuId));
        if (selection.contient(bien.id))
            choisis_.insert(bien.id);
    }
    modele_->remplacer(std::move(lignes));
    liste_->definirVide(texteListeVide(conteneur_.lire(filtreEtiquettesProvider).filtre));
    liste_->definirPagination(
        page_->lastPage > 1 ? QStringLiteral("Page %1 / %2").arg(page_->currentPage).arg(page_->lastPage) : QString(),
        page_->currentPage, page_->lastPage);
}

// Compares the page with the new selection and signals just the rows that differ: ticking one bien
// out of 50 signals one key. The set is updated before the signal because the repaint reads it.
void ListeEtiquettes::actualiserSelection()
{
    if (page_) {
        const SelectionBiens selection = conteneur_.lire(selectionBiensEtiquettesProvider);
        for (const Bien &bien : page_->data) {
            const bool choisi = selection.contient(bien.id);
            if (choisi == choisis_.contains(bien.id))
                continue;
            if (choisi)
                choisis_.insert(bien.id);
            else
                choisis_.remove(bien.id);
            modele_->signalerCle(bien.id);
        }
    }
    actualiserEntete();
}

void ListeEtiquettes::actualiserEntete()
{
    const bool lue = page_.has_value();
    const SelectionBiens selection = conteneur_.lire(selectionBiensEtiquettesProvider);
    // Starts at false for an empty page, which would otherwise count as fully chosen since no bien
    // contradicts it.
    bool toute = lue && !page_->data.isEmpty();
    if (lue)
        for (const Bien &bien : page_->data)
            toute = toute && selection.contient(bien.id);
    casePage_->setEnabled(lue && !page_->data.isEmpty());
    casePage_->setChecked(toute);
    total_->setVisible(lue);
    if (lue)
        total_->definirTexte(texteTotalBiens(page_->total));
    // The button appears when the filter has more biens than the page: 50 rows out of 320 offer
    // 320, while a total of 4500 offers 2000.
    const bool plus = lue && page_->data.size() < page_->total;
    choisirTous_->setVisible(plus);
    if (plus) {
        choisirTous_->setText(chargementTous_
                                  ? QStringLiteral("Chargement…")
                                  : QStringLiteral("Choisir les ") + formaterNombre(qMin(page_->total, choixMax)));
        choisirTous_->setEnabled(!chargementTous_);
    }
}
