#include "register/ecran_registre.h"

#include "api/session_providers.h"
#include "closing/exercices_provider.h"
#include "locations/familles_provider.h"
#include "locations/lieux_provider.h"
#include "register/filtre_registre.h"
#include "register/page_registre.h"
#include "shell/palette.h"
#include "shell/routes.h"
#include "ui/carte.h"
#include "ui/champ_elements.h"
#include "ui/entete_page.h"
#include "ui/formatage.h"
#include "ui/liste_enregistrements.h"
#include "ui/page_ecran.h"
#include "ui/vue_lecture.h"

#include <QHash>
#include <QVBoxLayout>

QString sousTitreRegistre(bool voirMontants, const std::optional<QDateTime> &finExercice)
{
    if (!voirMontants)
        return QStringLiteral("Votre rôle ne montre pas les montants de ce dossier.");
    return QStringLiteral("Valeurs nettes au ") + formaterDate(finExercice) +
           QStringLiteral(", plan comptable. Montants en francs CFA.");
}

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
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    page_ = new PageEcran(QStringLiteral("registre"));
    exterieur->addWidget(page_);

    entete_ = new EntetePage(QStringLiteral("Registre des immobilisations"), QStringLiteral("registre"));
    actualiser_ = new BoutonTeinte(QStringLiteral("Actualiser"), QStringLiteral("contour"),
                                   QStringLiteral("refresh-cw"), &Palette::texte);
    actualiser_->setObjectName(QStringLiteral("registre-actualiser"));
    entete_->ajouterBouton(actualiser_);
    page_->ajouter(entete_);

    modele_ = creerModeleRegistre();
    liste_ = new ListeEnregistrements({.cle = QStringLiteral("registre-liste"),
                                       .colonnes = colonnesRegistre(),
                                       .largeurMin = largeurMinRegistre,
                                       .hauteurLigne = hauteurLigneRegistre},
                                      modele_, new DelegueRegistre);
    ListeEnregistrements *liste = liste_;
    lecture_ = new VueLecture(liste_, {.cle = QStringLiteral("registre-lecture"),
                                       .hauteurAttente = 260,
                                       .opaciteRechargement = 0.55,
                                       .attenuer = [liste](qreal opacite) { liste->definirOpacite(opacite); }});
    page_->ajouter(new Carte(lecture_, 0, true));

    connect(actualiser_, &QPushButton::clicked, this, [this] { rafraichirRegistre(); });
    connect(liste_, &ListeEnregistrements::enregistrementActive, this, [this](qint64 id) {
        conteneur_.lire(routeurProvider)->aller(QStringLiteral("/biens/") + QString::number(id));
    });
    connect(liste_, &ListeEnregistrements::pageDemandee, this,
            [this](qint64 page) { conteneur_.notificateur(numeroPageRegistreProvider).allerALaPage(page); });

    abonnement_.surveiller(pageRegistreProvider, [this](const EtatAsync<PageBiens> &etat) {
        if (lecture_->appliquer(etat, [this] { conteneur_.invalider(pageRegistreProvider); })) {
            pageMontree_ = etat.valeur();
            remplir();
        }
    });
    // Les libellés des lieux et des familles, et l'accès (montants), refont les lignes à portée.
    abonnement_.surveiller(lieuxProvider, [this](const EtatAsync<IndexLieux> &) { remplir(); });
    abonnement_.surveiller(famillesProvider, [this](const EtatAsync<QList<Famille>> &) { remplir(); });
    abonnement_.ecouter(dossierCourantProvider, [this](const DossierAutorisePtr &) {
        actualiserSousTitre();
        remplir();
    });
    abonnement_.surveiller(statistiquesBiensProvider,
                           [this](const EtatAsync<StatistiquesBiens> &) { actualiserSousTitre(); });
}

void EcranRegistre::rafraichirRegistre()
{
    conteneur_.invalider(statistiquesBiensProvider);
    conteneur_.invalider(pageRegistreProvider);
    conteneur_.invalider(lieuxProvider);
    conteneur_.invalider(famillesProvider);
    conteneur_.invalider(exercicesProvider);
}

void EcranRegistre::actualiserSousTitre()
{
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    const EtatAsync<StatistiquesBiens> statistiques = conteneur_.lire(statistiquesBiensProvider);
    const StatistiquesBiens *valeur = statistiques.valeurOuNul();
    entete_->definirSousTitre(sousTitreRegistre(acces->voirMontants, valeur ? valeur->finExercice : std::nullopt));
}

void EcranRegistre::remplir()
{
    if (!pageMontree_)
        return;
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    const EtatAsync<IndexLieux> lieux = conteneur_.lire(lieuxProvider);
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
        if (bien.compte)
            if (const auto it = familles.constFind(*bien.compte); it != familles.constEnd())
                famille = *it;
        lignes.append(construireLigneRegistre(bien, lieu, famille, acces->voirMontants));
    }
    modele_->remplacer(std::move(lignes));
    liste_->definirPagination(textePaginationRegistre(*pageMontree_), pageMontree_->currentPage,
                              pageMontree_->lastPage);
    const FiltreRegistre filtre = conteneur_.lire(filtreRegistreProvider);
    if (estEgalFiltreRegistre(filtre, FiltreRegistre{}))
        liste_->definirVide(QStringLiteral("Aucun bien en service dans ce dossier pour l’instant."));
    else
        liste_->definirVide(
            QStringLiteral("Aucun bien ne correspond à ces critères."), QStringLiteral("Retirer les filtres"),
            [this] { conteneur_.notificateur(filtreRegistreProvider).changerFiltre(FiltreRegistre{}); });
}
