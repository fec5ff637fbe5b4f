#include "register/fiche/ecran_fiche_bien.h"

#include "api/session_providers.h"
#include "locations/carte_demande_sortie.h"
#include "locations/familles_provider.h"
#include "model/lectures_bien.h"
#include "register/fiche/entete_fiche_bien.h"
#include "register/fiche/onglet_amortissements_fiche.h"
#include "register/fiche/onglet_composants_fiche.h"
#include "register/fiche/onglet_mouvements_fiche.h"
#include "register/fiche/onglet_pieces_fiche.h"
#include "register/menu_actions_bien.h"
#include "ui/bouton_teinte.h"
#include "ui/emplacement.h"
#include "ui/encadre_avis.h"
#include "ui/fil_ariane.h"
#include "ui/page_ecran.h"
#include "ui/texte_peint.h"
#include "ui/tons.h"
#include "ui/vider_disposition.h"
#include "ui/vue_lecture.h"

#include <QVBoxLayout>

#include <algorithm>

QList<QWidget *> avisFicheBien(const Bien &bien, bool voirMontants, QWidget *parent)
{
    QList<QWidget *> avis;
    if (bien.statut == StatutBien::sorti) {
        avis << new EncadreAvis(Ton::info, QStringList{texteAvisSortie(bien, voirMontants)}, {}, parent);
        avis.last()->setObjectName(QStringLiteral("avis-sortie"));
    } else if (bien.statut == StatutBien::brouillon) {
        avis << new EncadreAvis(
            Ton::warn,
            QList<QWidget *>{
                EncadreAvis::texte(Ton::warn, QStringLiteral("Fiche relevée sur le terrain, pas encore au registre."),
                                   QFont::DemiBold),
                EncadreAvis::texte(Ton::warn, QStringLiteral("Il manque la valeur d’origine, le compte et la "
                                                             "date de mise en service : le comptable la "
                                                             "complète au bureau."))},
            {}, parent);
        avis.last()->setObjectName(QStringLiteral("avis-brouillon"));
    }
    return avis;
}

EcranFicheBien::EcranFicheBien(Conteneur &conteneur, qint64 id, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), id_(id)
{
    setObjectName(QStringLiteral("ecran-fiche-bien"));
    // Les lectures partent avant que l'écran se bâtisse : le bâtir tient le fil un moment.
    lireDavance();
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    page_ = new PageEcran(QStringLiteral("fiche-bien"));
    exterieur->addWidget(page_);

    auto *contenu = new QWidget;
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    ariane_ = new Emplacement;
    entete_ = new Emplacement;
    avis_ = new Emplacement;
    demandeSortie_ = new QWidget;
    demandeSortie_->setObjectName(QStringLiteral("demande-sortie-bien"));
    auto *demande = new QVBoxLayout(demandeSortie_);
    demande->setContentsMargins(0, 0, 0, 0);
    barre_ = new Emplacement;
    corps_ = new Emplacement;
    colonne->addWidget(ariane_);
    colonne->addSpacing(14);
    colonne->addWidget(entete_);
    colonne->addSpacing(18);
    colonne->addWidget(avis_);
    colonne->addWidget(demandeSortie_);
    colonne->addWidget(barre_);
    colonne->addSpacing(18);
    colonne->addWidget(corps_);
    lecture_ = new VueLecture(contenu, {.cle = QStringLiteral("fiche-lecture"), .hauteurAttente = 260});
    page_->ajouter(lecture_, 1);
    suivre();
}

QWidget *EcranFicheBien::corps() const
{
    return corps_->vue();
}

void EcranFicheBien::lireDavance()
{
    // L'échéancier ne dépend que de l'identifiant : demandé avec le bien, pas après lui. Il part
    // le premier : sa réponse arrive alors avant celle du bien, et la fiche se bâtit une fois,
    // échéancier compris, au lieu de se refaire à son arrivée.
    auto avance = std::make_unique<Abonnement>(conteneur_);
    if (const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider); acces && acces->voirMontants)
        avance->ecouter(planBienProvider(id_), [](const auto &) {});
    avance->ecouter(bienProvider(id_), [](const auto &) {});
    planAvance_ = std::move(avance);
}

void EcranFicheBien::suivre()
{
    abonnement_.annuler();
    abonnementParent_.reset();
    parentSuivi_.reset();
    lecture_->oublierContenu();
    const qint64 id = id_;
    relireSiEchec(conteneur_, bienProvider(id));
    abonnement_.surveiller(bienProvider(id), [this, id](const EtatAsync<Bien> &etat) {
        lecture_->appliquer(etat,
                            reessayerLectures(conteneur_, bienProvider(id), planBienProvider(id), famillesProvider),
                            [this](const Bien &) { afficher(true); });
    });
    abonnement_.ecouter(famillesProvider, [this](const EtatAsync<QList<Famille>> &) { afficher(true); });
    abonnement_.ecouter(dossierCourantProvider, [this](const DossierAutorisePtr &) { afficher(true); });
}

void EcranFicheBien::suivreParent(std::optional<qint64> parent)
{
    if (parent == parentSuivi_)
        return;
    parentSuivi_ = parent;
    abonnementParent_.reset();
    if (!parent)
        return;
    abonnementParent_ = std::make_unique<Abonnement>(conteneur_);
    abonnementParent_->ecouter(bienProvider(*parent), [this](const EtatAsync<Bien> &) { afficher(false); });
}

void EcranFicheBien::definirBien(qint64 id)
{
    if (id == id_)
        return;
    id_ = id;
    etat_.onglet = OngletFiche::amortissements;
    // Les lectures du nouveau bien partent avant que les écoutes de l'ancien ne tombent.
    lireDavance();
    suivre();
}

void EcranFicheBien::choisirOngletFiche(OngletFiche onglet)
{
    etat_.onglet = onglet;
    afficher(true);
}

void EcranFicheBien::afficher(bool refaireCorps)
{
    const EtatAsync<Bien> etat = conteneur_.lire(bienProvider(id_));
    const Bien *bien = etat.valeurOuNul();
    if (!bien)
        return;
    suivreParent(bien->parentId);
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    const EtatAsync<QList<Famille>> familles = conteneur_.lire(famillesProvider);
    const std::optional<Famille> famille =
        familles.aErreur() || !familles.valeurOuNul() ? std::nullopt : familleDuBien(*bien, familles.valeur());
    const Bien *parent = nullptr;
    EtatAsync<Bien> etatParent;
    if (bien->parentId) {
        etatParent = conteneur_.lire(bienProvider(*bien->parentId));
        if (!etatParent.aErreur())
            parent = etatParent.valeurOuNul();
    }
    // Le fil ne se refait que s'il change : une relecture du parent ou des familles le laisse.
    std::vector<SegmentAriane> segments = arianeFicheBien(*bien, parent, famille);
    const auto *montre = qobject_cast<FilAriane *>(ariane_->vue());
    const auto memes = [](const std::vector<SegmentAriane> &a, const std::vector<SegmentAriane> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SegmentAriane &x, const SegmentAriane &y) {
            return x.libelle == y.libelle && x.route == y.route;
        });
    };
    if (!montre || !memes(montre->segments(), segments)) {
        // Bâti dans son emplacement, comme tout ce qui suit : un bloc rattaché après coup
        // repasserait par la feuille de style.
        auto *ariane = new FilAriane(conteneur_, std::move(segments), ariane_);
        ariane->setObjectName(QStringLiteral("fil-ariane-fiche"));
        ariane_->remplacer(ariane);
    }
    if (!refaireCorps)
        return;

    // L'en-tête et ses actions restent d'une valeur à l'autre : une suppression en attente de
    // confirmation ou une étiquette en cours de saisie survivent à une relecture du bien.
    if (enteteFiche_ && menuActions_) {
        enteteFiche_->definirBien(*bien);
        menuActions_->definirBien(*bien);
    } else {
        auto *entete = new EnteteFicheBien(*bien, entete_);
        auto *menu = new MenuActionsBien(conteneur_, *bien, entete->emplacementActions());
        entete->emplacementActions()->layout()->addWidget(menu);
        entete_->remplacer(entete);
        enteteFiche_ = entete;
        menuActions_ = menu;
    }
    auto *bloc = new QWidget(avis_);
    const QList<QWidget *> avis = avisFicheBien(*bien, acces->voirMontants, bloc);
    if (avis.isEmpty()) {
        delete bloc;
        avis_->remplacer(nullptr);
    } else {
        auto *colonne = new QVBoxLayout(bloc);
        colonne->setContentsMargins(0, 0, 0, 0);
        colonne->setSpacing(12);
        for (QWidget *a : avis)
            colonne->addWidget(a);
        colonne->addSpacing(6);
        avis_->remplacer(bloc);
    }

    viderDisposition(demandeSortie_->layout(), RetraitVues::immediat);
    if (bien->sortieEnAttente)
        demandeSortie_->layout()->addWidget(
            new CarteDemandeSortie(conteneur_, *bien, *bien->sortieEnAttente, demandeSortie_));

    const QList<OngletFiche> visibles = ongletsVisiblesFiche(*bien, *acces);
    if (!visibles.contains(etat_.onglet))
        etat_.onglet = OngletFiche::amortissements;
    barre_->remplacer(new BarreOngletsFiche(
        visibles, etat_.onglet, bien->composants, [this](OngletFiche onglet) { choisirOngletFiche(onglet); }, barre_));
    // Le même onglet du même bien se met à jour sur place : ce qu'il tient (pièces retirées
    // montrées, envoi en cours) survit à une relecture du bien.
    if (corps_->vue() && ongletMontre_ == etat_.onglet && bienMontre_ == bien->id) {
        QWidget *vue = corps_->vue();
        if (auto *amortissements = qobject_cast<OngletAmortissementsFiche *>(vue))
            amortissements->definirBien(*bien, famille, acces->voirMontants);
        else if (auto *pieces = qobject_cast<OngletPiecesFiche *>(vue))
            pieces->definirBien(*bien);
        else if (auto *composants = qobject_cast<OngletComposantsFiche *>(vue))
            composants->definirBien(*bien);
        else if (auto *mouvements = qobject_cast<OngletMouvementsFiche *>(vue))
            mouvements->definirBien(*bien);
    } else {
        // Bâti dans son emplacement : un onglet bâti à part puis déplacé repasserait tout entier
        // par la feuille de style.
        QWidget *vue = nullptr;
        switch (etat_.onglet) {
        case OngletFiche::amortissements:
            vue = new OngletAmortissementsFiche(conteneur_, *bien, famille, acces->voirMontants, corps_);
            break;
        case OngletFiche::pieces:
            vue = new OngletPiecesFiche(conteneur_, *bien, corps_);
            break;
        case OngletFiche::composants:
            vue = new OngletComposantsFiche(conteneur_, *bien, corps_);
            break;
        case OngletFiche::mouvements:
            vue = new OngletMouvementsFiche(conteneur_, *bien, corps_);
            break;
        }
        corps_->remplacer(vue);
        ongletMontre_ = etat_.onglet;
        bienMontre_ = bien->id;
    }
    // L'onglet suit l'échéancier s'il le montre ; sinon la lecture d'avance n'a plus lieu d'être.
    planAvance_.reset();
}
