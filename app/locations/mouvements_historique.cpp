#include "locations/mouvements_historique.h"

#include "api/session_providers.h"
#include "locations/historique_mouvements.h"
#include "locations/mouvements_ligne.h"
#include "locations/mouvements_textes.h"
#include "socle/temps.h"
#include "socle/ui/navigation.h"
#include "ui/carte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_elements.h"
#include "ui/champ_texte.h"
#include "ui/disposition_flux.h"
#include "ui/filtre_choix.h"
#include "ui/saisie_iconee.h"
#include "ui/styles_texte_vues.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using namespace std::chrono_literals;

template <class T> std::vector<std::pair<T, QString>> options(const QList<QPair<T, QString>> &table)
{
    std::vector<std::pair<T, QString>> resultat;
    for (const auto &[valeur, texte] : table)
        resultat.emplace_back(valeur, texte);
    return resultat;
}

void viderColonne(QVBoxLayout *colonne)
{
    // Les anciennes vues peuvent porter le clic en cours : détachées tout de suite, détruites plus tard.
    while (QLayoutItem *element = colonne->takeAt(0)) {
        if (QWidget *vue = element->widget()) {
            vue->hide();
            vue->deleteLater();
        }
        delete element;
    }
}

} // namespace

HistoriqueMouvements::HistoriqueMouvements(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("historique-mouvements"));
    etat_.recherche = new ControleurTexte(conteneur.lire(filtreMouvementsProvider).recherche, this);
    etat_.minuterie = conteneur.lire(fabriqueMinuteriesProvider)->creer();
    etat_.minuterie->surEcheance = [this] { appliquerRecherche(); };

    auto *contenu = new QWidget;
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    barre_ = new QWidget(contenu);
    colonne->addWidget(barre_);
    colonne->addWidget(new TraitSeparation(contenu));
    corps_ = new QWidget;
    colonneCorps_ = new QVBoxLayout(corps_);
    colonneCorps_->setContentsMargins(0, 0, 0, 0);
    colonneCorps_->setSpacing(0);
    lecture_ = new VueLecture(
        corps_, {.cle = QStringLiteral("historique-mouvements"), .hauteurAttente = 90, .opaciteRechargement = 0.6},
        contenu);
    colonne->addWidget(lecture_);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(new Carte(contenu, 0, true, this));

    construireFiltres();
    abonnement_.ecouter(filtreMouvementsProvider, [this](const FiltreMouvements &) { construireFiltres(); });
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
    saisie_->setFixedSize(340, 40);
    lierControleur(saisie_, etat_.recherche);
    effacer_ = new BoutonFinChamp(QStringLiteral("x"), saisie_);
    effacer_->setObjectName(QStringLiteral("mouvements-effacer-recherche"));
    effacer_->setToolTip(QStringLiteral("Effacer la recherche"));
    effacer_->setAccessibleName(QStringLiteral("Effacer la recherche"));
    saisie_->definirBouton(effacer_);
    effacer_->setVisible(!etat_.recherche->texte().isEmpty());
    connect(effacer_, &QAbstractButton::clicked, this, [this] { effacerRecherche(); });
    connect(etat_.recherche, &ControleurTexte::texteModifie, this, [this] { surSaisie(); });
    rangee->addWidget(saisie_);

    auto *type = new FiltreChoix<TypeMouvement>(
        QStringLiteral("Type"), filtre.type, options(choixTypesMouvement()),
        [this](std::optional<TypeMouvement> valeur) {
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
    etat_.minuterie->arreter();
    etat_.minuterie->demarrer(300ms);
    effacer_->setVisible(!etat_.recherche->texte().isEmpty());
}

void HistoriqueMouvements::appliquerRecherche()
{
    NotificateurFiltreMouvements &n = conteneur_.notificateur(filtreMouvementsProvider);
    FiltreMouvements f = n.etat();
    f.recherche = etat_.recherche->texte().trimmed();
    n.changerFiltreMouvements(f);
}

void HistoriqueMouvements::effacerRecherche()
{
    etat_.minuterie->arreter();
    etat_.recherche->definirTexte(QString());
    effacer_->setVisible(false);
    NotificateurFiltreMouvements &n = conteneur_.notificateur(filtreMouvementsProvider);
    FiltreMouvements f = n.etat();
    f.recherche.clear();
    n.changerFiltreMouvements(f);
    saisie_->setFocus();
}

void HistoriqueMouvements::remplir(const PageMouvements &page)
{
    viderColonne(colonneCorps_);
    if (page.data.isEmpty()) {
        auto *boite = new QWidget(corps_);
        auto *marge = new QVBoxLayout(boite);
        marge->setContentsMargins(28, 28, 28, 28);
        const bool actif = estFiltreMouvementsActif(conteneur_.lire(filtreMouvementsProvider));
        auto *texte = new TextePeint(actif ? QStringLiteral("Aucun mouvement ne correspond à ces filtres.")
                                           : QStringLiteral("Aucun mouvement pour l’instant."),
                                     styleCorpsLigne().avecCouleur(&Palette::texteDiscret), boite);
        texte->setObjectName(QStringLiteral("mouvements-vide"));
        texte->definirAlignement(Qt::AlignHCenter);
        marge->addWidget(texte);
        colonneCorps_->addWidget(boite);
        return;
    }
    const bool voirMontants = conteneur_.lire(dossierCourantProvider)->voirMontants;
    for (const Mouvement &mouvement : page.data) {
        auto *ligne = new LigneMouvement(mouvement, voirMontants, corps_);
        if (const std::optional<qint64> bien = mouvement.bienId)
            connect(ligne, &QAbstractButton::clicked, this, [this, id = *bien] { allerFicheBien(conteneur_, id); });
        colonneCorps_->addWidget(ligne);
        colonneCorps_->addWidget(new TraitSeparation(corps_));
    }

    auto *pied = new QWidget(corps_);
    pied->setObjectName(QStringLiteral("mouvements-pied"));
    auto *rangee = new QHBoxLayout(pied);
    rangee->setContentsMargins(20, 6, 8, 6);
    rangee->setSpacing(4);
    auto *compte = new TextePeint(textePiedMouvements(page), stylePrecision(), pied);
    compte->setObjectName(QStringLiteral("mouvements-compte"));
    rangee->addWidget(compte, 1, Qt::AlignVCenter);
    if (page.lastPage > 1) {
        const qint64 courante = page.currentPage;
        auto *precedente = new BoutonIcone(QStringLiteral("chevron-left"), &Palette::texteSecondaire, 32, 18, pied);
        precedente->setObjectName(QStringLiteral("mouvements-page-precedente"));
        precedente->setToolTip(QStringLiteral("Page précédente"));
        precedente->setAccessibleName(QStringLiteral("Page précédente"));
        precedente->setEnabled(courante >= 2);
        auto *suivante = new BoutonIcone(QStringLiteral("chevron-right"), &Palette::texteSecondaire, 32, 18, pied);
        suivante->setObjectName(QStringLiteral("mouvements-page-suivante"));
        suivante->setToolTip(QStringLiteral("Page suivante"));
        suivante->setAccessibleName(QStringLiteral("Page suivante"));
        suivante->setEnabled(courante < page.lastPage);
        rangee->addWidget(precedente);
        rangee->addWidget(suivante);
        connect(precedente, &QAbstractButton::clicked, this,
                [this, courante] { conteneur_.notificateur(numeroPageMouvementsProvider).allerALaPage(courante - 1); });
        connect(suivante, &QAbstractButton::clicked, this,
                [this, courante] { conteneur_.notificateur(numeroPageMouvementsProvider).allerALaPage(courante + 1); });
    }
    colonneCorps_->addWidget(pied);
}
