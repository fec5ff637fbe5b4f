/*
 * Shows one page of movements under a bar of three filters. The filter and page number are held by
 * providers: the widgets write to them through their notifiers, and the subscription brings
 * changes back here. Typed text goes through a timer before it reaches the filter, while the type
 * and period choices are written at once. Each page read ends in remplir, which turns it into rows
 * or into a message when it is empty. The constructor creates the bar, list and empty box before
 * it subscribes, because the listeners use them.
 */
#include "locations/mouvements_historique.h"

#include "api/session_providers.h"
#include "locations/historique_mouvements.h"
#include "locations/mouvements_ligne.h"
#include "locations/mouvements_textes.h"
#include "socle/temps.h"
#include "socle/ui/navigation.h"
#include "ui/carte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/disposition_flux.h"
#include "ui/filtre_choix.h"
#include "ui/liste_enregistrements.h"
#include "ui/palette.h"
#include "ui/saisie_iconee.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"
#include "ui/vue_lecture.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace {

using namespace std::chrono_literals;

// Copies a table of choices into the vector of pairs that FiltreChoix is given below. The order is
// kept, so the choices appear in the order of the table.
template <class T> std::vector<std::pair<T, QString>> options(const QList<QPair<T, QString>> &table)
{
    std::vector<std::pair<T, QString>> resultat;
    for (const auto &[valeur, texte] : table)
        resultat.emplace_back(valeur, texte);
    return resultat;
}

} // namespace

HistoriqueMouvements::HistoriqueMouvements(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("historique-mouvements"));
    // The field starts from the search held by the provider, so a search applied in an earlier
    // view is shown again instead of filtering without being seen.
    etat_.recherche = new ControleurTexte(conteneur.lire(filtreMouvementsProvider).recherche, this);
    etat_.minuterie = conteneur.lire(fabriqueMinuteriesProvider)->creer();
    // The callback captures this, so it must not outlive the view; the destructor stops the timer
    // and clears it.
    etat_.minuterie->surEcheance = [this] { appliquerRecherche(); };

    auto *contenu = new QWidget;
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    barre_ = new QWidget(contenu);
    colonne->addWidget(barre_);
    colonne->addWidget(new TraitSeparation(contenu));
    corps_ = new QWidget;
    auto *colonneCorps = new QVBoxLayout(corps_);
    colonneCorps->setContentsMargins(0, 0, 0, 0);
    colonneCorps->setSpacing(0);
    // Une seule colonne, sans en-tête : la ligne du mouvement se peint d'un bloc.
    modele_ = creerModeleMouvements();
    liste_ = new ListeEnregistrements({.cle = QStringLiteral("mouvements"),
                                       .colonnes = {ColonneListe{.titre = QString(), .poids = 1}},
                                       .largeurMin = largeurMinMouvements,
                                       .hauteurLigne = hauteurLigneMouvement()},
                                      modele_, new DelegueMouvements, corps_);
    liste_->tableau()->horizontalHeader()->hide();
    liste_->tableau()->setAccessibleName(QStringLiteral("Historique des mouvements"));
    colonneCorps->addWidget(liste_);
    // The list and this box share corps_, and remplir shows one and hides the other. The box
    // starts hidden because no page has been read yet.
    boiteVide_ = new QWidget(corps_);
    auto *marge = new QVBoxLayout(boiteVide_);
    marge->setContentsMargins(28, 28, 28, 28);
    vide_ = new TextePeint(QString(), styleCorpsLigne().avecCouleur(&Palette::texteDiscret), boiteVide_);
    vide_->setObjectName(QStringLiteral("mouvements-vide"));
    vide_->definirAlignement(Qt::AlignHCenter);
    marge->addWidget(vide_);
    boiteVide_->hide();
    colonneCorps->addWidget(boiteVide_);
    ListeEnregistrements *liste = liste_;
    lecture_ = new VueLecture(corps_,
                              {.cle = QStringLiteral("historique-mouvements"),
                               .hauteurAttente = 90,
                               .opaciteRechargement = 0.6,
                               .attenuer = [liste](qreal opacite) { liste->definirOpacite(opacite); }},
                              contenu);
    // The row is looked up again by its key, because the model may have been refilled. A key that
    // is no longer there, or a movement without bienId, opens nothing.
    connect(liste_, &ListeEnregistrements::enregistrementActive, this, [this](qint64 cle) {
        if (const LigneMouvement *ligne = modele_->parCle(cle); ligne && ligne->mouvement.bienId)
            allerFicheBien(conteneur_, *ligne->mouvement.bienId);
    });
    connect(liste_, &ListeEnregistrements::pageDemandee, this,
            [this](qint64 page) { conteneur_.notificateur(numeroPageMouvementsProvider).allerALaPage(page); });
    colonne->addWidget(lecture_);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(new Carte(contenu, 0, true, this));

    // This first call creates the filter widgets. It comes before the listeners, so the calls made
    // by the filter listener find them built and only update their values.
    construireFiltres();
    // Un autre filtre, une autre page : les lignes montrées n'y répondent plus, un échec les remplace.
    abonnement_.ecouter(filtreMouvementsProvider, [this](const FiltreMouvements &) {
        lecture_->oublierContenu();
        construireFiltres();
    });
    abonnement_.ecouter(numeroPageMouvementsProvider, [this](const auto &) { lecture_->oublierContenu(); });
    suivreLecture(abonnement_, historiqueMouvementsProvider, lecture_,
                  [this](const PageMouvements &page) { remplir(page); });
}

HistoriqueMouvements::~HistoriqueMouvements()
{
    // Une recherche tapée juste avant de partir n'est pas appliquée.
    etat_.minuterie->arreter();
    etat_.minuterie->surEcheance = nullptr;
}

void HistoriqueMouvements::construireFiltres()
{
    const FiltreMouvements filtre = conteneur_.lire(filtreMouvementsProvider);
    // saisie_ doubles as the mark that the bar is built. Later calls push only type and period, so
    // a filter change that arrives while the user is typing leaves the text in the field alone.
    // The casts must name the same template arguments as the two objects created further down.
    if (saisie_) {
        static_cast<FiltreChoix<TypeMouvement> *>(filtreType_)->definirValeur(filtre.type);
        static_cast<FiltreChoix<QString> *>(filtrePeriode_)->definirValeur(filtre.periode);
        return;
    }
    auto *marges = new QVBoxLayout(barre_);
    marges->setContentsMargins(14, 14, 14, 14);
    auto *flux = new QWidget(barre_);
    marges->addWidget(flux);
    auto *rangee = new DispositionFlux(10, 10, flux);
    saisie_ = new SaisieIconee(QStringLiteral("search"), flux);
    saisie_->setObjectName(QStringLiteral("mouvements-recherche"));
    saisie_->setPlaceholderText(QStringLiteral("N° d’étiquette, désignation, détenteur…"));
    saisie_->setAccessibleName(QStringLiteral("Chercher un mouvement"));
    // 340 de large, 40 de haut au moins : au-delà, la hauteur suit la taille du texte.
    saisie_->setFixedWidth(340);
    saisie_->setMinimumHeight(40);
    lierControleur(saisie_, etat_.recherche);
    effacer_ = new BoutonFinChamp(QStringLiteral("x"), saisie_);
    effacer_->setObjectName(QStringLiteral("mouvements-effacer-recherche"));
    effacer_->setToolTip(QStringLiteral("Effacer la recherche"));
    effacer_->setAccessibleName(QStringLiteral("Effacer la recherche"));
    saisie_->definirBouton(effacer_);
    // surSaisie runs only when the text changes, so the button's first state is set here for a
    // search restored from the provider.
    effacer_->setVisible(!etat_.recherche->texte().isEmpty());
    connect(effacer_, &QAbstractButton::clicked, this, [this] { effacerRecherche(); });
    connect(etat_.recherche, &ControleurTexte::texteModifie, this, [this] { surSaisie(); });
    rangee->addWidget(saisie_);

    auto *type = new FiltreChoix<TypeMouvement>(
        QStringLiteral("Type"), filtre.type, options(choixTypesMouvement()),
        [this](std::optional<TypeMouvement> valeur) {
            // The filter is read again at the moment of the choice, not taken from the copy made
            // when the bar was built, so the search and period set since then are kept. An empty
            // valeur removes the type from the filter.
            NotificateurFiltreMouvements &n = conteneur_.notificateur(filtreMouvementsProvider);
            FiltreMouvements f = n.etat();
            f.type = valeur;
            n.changerFiltreMouvements(f);
        },
        QStringLiteral("tous"), flux);
    type->setObjectName(QStringLiteral("mouvements-filtre-type"));
    filtreType_ = type;
    rangee->addWidget(type);
    auto *periode = new FiltreChoix<QString>(
        QStringLiteral("Période"), filtre.periode, options(choixPeriodesMouvement()),
        [this](std::optional<QString> valeur) {
            // Same path as for the type: take the current filter, change one field, hand the whole
            // back.
            NotificateurFiltreMouvements &n = conteneur_.notificateur(filtreMouvementsProvider);
            FiltreMouvements f = n.etat();
            f.periode = valeur;
            n.changerFiltreMouvements(f);
        },
        QStringLiteral("tout"), flux);
    periode->setObjectName(QStringLiteral("mouvements-filtre-periode"));
    filtrePeriode_ = periode;
    rangee->addWidget(periode);
}

void HistoriqueMouvements::surSaisie()
{
    // Each change of text restarts the wait. Letters typed at 0, 100 and 200 ms lead to one search
    // at about 500 ms, not three.
    etat_.minuterie->arreter();
    etat_.minuterie->demarrer(300ms);
    effacer_->setVisible(!etat_.recherche->texte().isEmpty());
}

void HistoriqueMouvements::appliquerRecherche()
{
    NotificateurFiltreMouvements &n = conteneur_.notificateur(filtreMouvementsProvider);
    FiltreMouvements f = n.etat();
    // Only the filter gets the trimmed text; the field keeps its spaces, so the user can go on
    // typing after one. A text made of spaces alone becomes an empty search, which does not count
    // as an active filter.
    f.recherche = etat_.recherche->texte().trimmed();
    n.changerFiltreMouvements(f);
}

void HistoriqueMouvements::effacerRecherche()
{
    // Clearing does not wait for the 300 ms: the empty search is written to the filter in this
    // call, with type and period left as they are.
    etat_.minuterie->arreter();
    etat_.recherche->definirTexte(QString());
    effacer_->setVisible(false);
    NotificateurFiltreMouvements &n = conteneur_.notificateur(filtreMouvementsProvider);
    FiltreMouvements f = n.etat();
    f.recherche.clear();
    n.changerFiltreMouvements(f);
    // The button just clicked is now hidden, so focus goes back to the field and typing can
    // continue.
    saisie_->setFocus();
}

void HistoriqueMouvements::remplir(const PageMouvements &page)
{
    // Amounts are written into the row texts when the rows are built, so the right to see them is
    // read at each fill and not at painting.
    const bool voirMontants = conteneur_.lire(dossierCourantProvider)->voirMontants;
    // The model is replaced before the test for an empty page, so the rows of the previous page do
    // not stay in it behind the message.
    modele_->remplacer(lignesMouvements(page.data, voirMontants));
    if (page.data.isEmpty()) {
        // The message depends on the applied filter, not on the field: text still waiting for the
        // timer does not count.
        const bool actif = estFiltreMouvementsActif(conteneur_.lire(filtreMouvementsProvider));
        vide_->definirTexte(actif ? QStringLiteral("Aucun mouvement ne correspond à ces filtres.")
                                  : QStringLiteral("Aucun mouvement pour l’instant."));
        liste_->hide();
        boiteVide_->show();
        return;
    }
    // The footer is set only for a page with rows; on an empty page it is hidden along with the
    // list.
    liste_->definirPagination(textePiedMouvements(page), page.currentPage, page.lastPage);
    boiteVide_->hide();
    liste_->show();
}
