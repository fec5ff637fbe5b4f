/*
 * Shows the register of assets: header, key figures, search bar and a paged list. Data flows one
 * way: user actions write the filter or the page number to their providers, and the subscriptions
 * bring the results back to remplir and actualiserEntete, which redraw from what the providers
 * hold. The last page received is kept in pageMontree_, so rows can be rebuilt when places,
 * families or access change without reading the page again. Typed searches go through a timer that
 * the destructor must stop.
 */
#include "register/ecran_registre.h"

#include "api/session_providers.h"
#include "closing/exercices_provider.h"
#include "locations/familles_provider.h"
#include "locations/lieux_provider.h"
#include "model/filtre_registre.h"
#include "model/page_registre.h"
#include "register/bandeau_chiffres_registre.h"
#include "register/barre_recherche_registre.h"
#include "register/nouveau_bien.h"
#include "socle/temps.h"
#include "socle/ui/navigation.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/champ_controleur.h"
#include "ui/entete_page.h"
#include "ui/formatage.h"
#include "ui/liste_enregistrements.h"
#include "ui/menu_barre.h"
#include "ui/page_ecran.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"
#include "ui/vue_lecture.h"

#include <QHash>
#include <QVBoxLayout>

// Without the right to see amounts the date is ignored. With it, finExercice may still be empty,
// as long as the statistics have not arrived.
QString sousTitreRegistre(bool voirMontants, const std::optional<QDateTime> &finExercice)
{
    if (!voirMontants)
        return QStringLiteral("Votre rôle ne montre pas les montants de ce dossier.");
    return QStringLiteral("Valeurs nettes au ") + formaterDate(finExercice) +
           QStringLiteral(", plan comptable. Montants en francs CFA.");
}

// The page form appears as soon as the page holds fewer assets than the total: 34 rows on the last
// page out of 1234 still give "Page 25 sur 25". When one page holds them all, only the count is
// shown, with the plural from 2 up: "0 bien", "1 bien", "2 biens".
QString textePaginationRegistre(const PageBiens &page)
{
    const QString total = formaterNombre(page.total);
    if (page.data.size() < page.total)
        return QStringLiteral("Page %1 sur %2 · %3 biens").arg(page.currentPage).arg(page.lastPage).arg(total);
    return total + (page.total >= 2 ? QStringLiteral(" biens") : QStringLiteral(" bien"));
}

EcranRegistre::EcranRegistre(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("ecran-registre"));
    // La page, les chiffres et les libellés des lieux et des familles sont demandés avant que l'écran ne se bâtisse :
    // il se bâtit pendant l'aller-retour. Les abonnements de l'écran les tiennent ensuite.
    Abonnement avance(conteneur_);
    // These empty listeners only start the reads. avance lives until the end of the constructor,
    // and by then abonnement_ follows the same four providers, so none of them is left without a
    // listener in between.
    avance.ecouter(pageRegistreProvider, [](const auto &) {});
    avance.ecouter(statistiquesBiensProvider, [](const auto &) {});
    avance.ecouter(lieuxProvider, [](const auto &) {});
    avance.ecouter(famillesProvider, [](const auto &) {});
    // The field starts from the filter's current text, so that coming back to the screen shows the
    // search still in force.
    etat_.recherche = new ControleurTexte(conteneur_.lire(filtreRegistreProvider).q, this);
    etat_.minuterie = conteneur_.lire(fabriqueMinuteriesProvider)->creer();
    // The filter is read when the timer fires, not when the key is pressed: a family or place
    // chosen during the delay is kept, and only q is replaced by the last text typed.
    etat_.minuterie->surEcheance = [this] {
        const FiltreRegistre filtre = conteneur_.lire(filtreRegistreProvider);
        conteneur_.notificateur(filtreRegistreProvider)
            .changerFiltre(copierFiltreRegistre(filtre, {.q = etat_.texteDiffere}));
    };

    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    page_ = new PageEcran(QStringLiteral("registre"));
    exterieur->addWidget(page_);

    entete_ = new EntetePage(QStringLiteral("Registre des immobilisations"), QStringLiteral("registre"));
    actualiser_ = new BoutonTeinte(QStringLiteral("Actualiser"), QStringLiteral("contour"),
                                   QStringLiteral("refresh-cw"), &Palette::texte);
    actualiser_->setObjectName(QStringLiteral("registre-actualiser"));
    exporter_ = new BoutonTeinte(QStringLiteral("Exporter en Excel"), QStringLiteral("contour"),
                                 QStringLiteral("file-spreadsheet"), &Palette::texte);
    exporter_->setObjectName(QStringLiteral("registre-excel"));
    plus_ = new BoutonTeinte(QStringLiteral("Plus"), QStringLiteral("contour"), QStringLiteral("chevron-down"),
                             &Palette::texte);
    plus_->setObjectName(QStringLiteral("autres-saisies"));
    plus_->setToolTip(QStringLiteral("Acomptes, achat groupé, reprise d’un registre Excel"));
    plus_->setLayoutDirection(Qt::RightToLeft); // le chevron après le libellé
    nouveau_ =
        new BoutonTeinte(QStringLiteral("Nouveau bien"), QString(), QStringLiteral("plus"), &Palette::accentTexte);
    nouveau_->setObjectName(QStringLiteral("registre-nouveau-bien"));
    for (BoutonTeinte *bouton : {actualiser_, exporter_, plus_, nouveau_})
        entete_->ajouterBouton(bouton);
    page_->ajouter(entete_);

    chiffres_ = new BandeauChiffresRegistre;
    page_->ajouter(chiffres_);

    // Three ways into the same filter: typing waits for the timer, Enter searches at once, and
    // clearing empties q at once.
    barre_ = new BarreRechercheRegistre(
        conteneur_, {.recherche = etat_.recherche,
                     .surChangement = [this](const QString &texte) { differerRechercheRegistre(texte); },
                     .surEnvoi = [this](const QString &texte) { rechercherRegistre(texte); },
                     .surEffacement =
                         [this] {
                             // Must come before the filter change: a timer left running would fire
                             // afterwards and put the text just erased back into the filter.
                             annulerRechercheDifferee();
                             const FiltreRegistre filtre = conteneur_.lire(filtreRegistreProvider);
                             conteneur_.notificateur(filtreRegistreProvider)
                                 .changerFiltre(copierFiltreRegistre(filtre, {.q = QString()}));
                         }});

    // The list displays this model, and remplir replaces its rows.
    modele_ = creerModeleRegistre();
    liste_ = new ListeEnregistrements({.cle = QStringLiteral("registre-liste"),
                                       .colonnes = colonnesRegistre(),
                                       .largeurMin = largeurMinRegistre,
                                       .hauteurLigne = hauteurLigneRegistre},
                                      modele_, new DelegueRegistre);
    ListeEnregistrements *liste = liste_;
    // The view wraps the list and fades it during a reload through the callback, which captures
    // the list pointer alone and not the screen.
    lecture_ = new VueLecture(liste_, {.cle = QStringLiteral("registre-lecture"),
                                       .hauteurAttente = 260,
                                       .opaciteRechargement = 0.55,
                                       .attenuer = [liste](qreal opacite) { liste->definirOpacite(opacite); }});
    auto *carte = new QWidget;
    auto *colonne = new QVBoxLayout(carte);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    auto *zoneBarre = new QWidget;
    auto *marges = new QVBoxLayout(zoneBarre);
    marges->setContentsMargins(16, 16, 16, 16);
    marges->addWidget(barre_);
    colonne->addWidget(zoneBarre);
    colonne->addWidget(new TraitSeparation);
    colonne->addWidget(lecture_);
    page_->ajouter(new Carte(carte, 0, true));

    connect(actualiser_, &QPushButton::clicked, this, [this] { rafraichirRegistre(); });
    connect(exporter_, &QPushButton::clicked, this, [this] { lancerExportRegistre(); });
    connect(plus_, &QPushButton::clicked, this, [this] { ouvrirMenuPlus(); });
    connect(nouveau_, &QPushButton::clicked, this, [this] { creerBienDepuisRegistre(); });
    connect(liste_, &ListeEnregistrements::enregistrementActive, this,
            [this](qint64 id) { allerFicheBien(conteneur_, id); });
    // The list only asks for a page. The number goes to its provider, and the rows change when
    // pageRegistreProvider delivers.
    connect(liste_, &ListeEnregistrements::pageDemandee, this,
            [this](qint64 page) { conteneur_.notificateur(numeroPageRegistreProvider).allerALaPage(page); });

    abonnement_.surveiller(pageRegistreProvider, [this](const EtatAsync<PageBiens> &etat) {
        // A retry covers the four reads the screen depends on, not just the page, since a missing
        // place or family also leaves the rows incomplete.
        lecture_->appliquer(etat,
                            reessayerLectures(conteneur_, pageRegistreProvider, statistiquesBiensProvider,
                                              lieuxProvider, famillesProvider),
                            [this](const PageBiens &page) {
                                // Stored before remplir, which draws from this copy and does
                                // nothing while it is empty.
                                pageMontree_ = page;
                                remplir();
                            });
    });
    // Les libellés des lieux et des familles, et l'accès (montants), refont les lignes à portée.
    // Un autre filtre, une autre page : les lignes montrées n'y répondent pas ; un échec les remplace.
    abonnement_.ecouter(filtreRegistreProvider, [this](const FiltreRegistre &) { lecture_->oublierContenu(); });
    abonnement_.ecouter(numeroPageRegistreProvider, [this](const auto &) { lecture_->oublierContenu(); });
    abonnement_.surveiller(lieuxProvider, [this](const EtatAsync<IndexLieux> &) { remplir(); });
    abonnement_.surveiller(famillesProvider, [this](const EtatAsync<QList<Famille>> &) { remplir(); });
    // Access governs both halves of the screen: the buttons and figures in the header, and the
    // amounts in the rows.
    abonnement_.ecouter(dossierCourantProvider, [this](const DossierAutorisePtr &) {
        actualiserEntete();
        remplir();
    });
    abonnement_.surveiller(statistiquesBiensProvider,
                           [this](const EtatAsync<StatistiquesBiens> &) { actualiserEntete(); });
    // Comes last because it touches the header, its buttons and the figures band, which must all
    // exist.
    actualiserEntete();
}

EcranRegistre::~EcranRegistre()
{
    // La recherche en attente meurt avec l'écran.
    etat_.minuterie->arreter();
    // The callback captures this; emptying it removes the last way for the timer to reach a screen
    // being destroyed.
    etat_.minuterie->surEcheance = nullptr;
}

// Redraws what depends on access and statistics. It reads both afresh from the container, so
// either subscription can call it without passing a value.
void EcranRegistre::actualiserEntete()
{
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    const EtatAsync<StatistiquesBiens> statistiques = conteneur_.lire(statistiquesBiensProvider);
    // Null until statistics are known; the subtitle is then built with no date, and the next
    // delivery corrects it.
    const StatistiquesBiens *valeur = statistiques.valeurOuNul();
    entete_->definirSousTitre(sousTitreRegistre(acces->voirMontants, valeur ? valeur->finExercice : std::nullopt));
    const bool qualifier = possedeDroit(*acces, QStringLiteral("biens.qualifier"));
    const bool proposer = possedeDroit(*acces, QStringLiteral("biens.proposer"));
    // The other entries need the right to qualify and the view of amounts, while a new asset needs
    // only one of two rights. A role with biens.proposer alone sees "Nouveau bien" but not "Plus",
    // and the creation dialog then offers it the identity-only form.
    plus_->setVisible(qualifier && acces->voirMontants);
    nouveau_->setVisible(qualifier || proposer);
    entete_->updateGeometry();
    chiffres_->afficher(statistiques, acces->voirMontants,
                        reessayerLectures(conteneur_, statistiquesBiensProvider, pageRegistreProvider, lieuxProvider,
                                          famillesProvider));
}

// Rebuilds every row from the kept page and the current labels. It may run many times for one
// page: places and families arrive separately, and each arrival completes the labels.
void EcranRegistre::remplir()
{
    // Places, families or access can be delivered before the first page; there is nothing to draw
    // yet.
    if (!pageMontree_)
        return;
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    const EtatAsync<IndexLieux> lieux = conteneur_.lire(lieuxProvider);
    // On error the index is set aside even if it still carries a value, and each place then reads
    // "…", just as while it is loading.
    const IndexLieux *index = lieux.aErreur() ? nullptr : lieux.valeurOuNul();
    // Compte → libellé de la famille ; à compte égal, la dernière famille lue l'emporte.
    QHash<QString, QString> familles;
    const EtatAsync<QList<Famille>> etatFamilles = conteneur_.lire(famillesProvider);
    if (const QList<Famille> *liste = etatFamilles.valeurOuNul())
        for (const Famille &famille : *liste)
            if (famille.compte)
                familles.insert(*famille.compte, famille.libelle);

    QList<LigneRegistre> lignes;
    lignes.reserve(pageMontree_->data.size());
    for (const Bien &bien : pageMontree_->data) {
        const QString lieu = index ? index->libelleCheminLieu(bien.lieuId) : QStringLiteral("…");
        std::optional<QString> famille;
        // The family stays empty when the asset has no account or when no family read has that
        // account. With two families on account 2440, labelled A then B, the asset gets B.
        if (bien.compte)
            if (const auto it = familles.constFind(*bien.compte); it != familles.constEnd())
                famille = *it;
        lignes.append(construireLigneRegistre(bien, lieu, famille, acces->voirMontants));
    }
    // The whole set is replaced, so rows from the previous page cannot linger. The pagination
    // comes from the same kept page and therefore matches the rows, even if another page has been
    // asked for since.
    modele_->remplacer(std::move(lignes));
    liste_->definirPagination(textePaginationRegistre(*pageMontree_), pageMontree_->currentPage,
                              pageMontree_->lastPage);
    const FiltreRegistre filtre = conteneur_.lire(filtreRegistreProvider);
    // Tells an empty dossier from a search with no match. With the default filter there is nothing
    // to remove, so no action is offered; with any criterion set, such as a text in q, the empty
    // list offers to remove the filters.
    if (estEgalFiltreRegistre(filtre, FiltreRegistre{}))
        liste_->definirVide(QStringLiteral("Aucun bien en service dans ce dossier pour l’instant."));
    else
        liste_->definirVide(QStringLiteral("Aucun bien ne correspond à ces critères."),
                            QStringLiteral("Retirer les filtres"), [this] { retirerFiltres(); });
}
