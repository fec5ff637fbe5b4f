#include "closing/vue_etats_exercice.h"

#include "api/api_cloture.h"
#include "api/session_providers.h"
#include "closing/etats_exercice_providers.h"
#include "closing/onglet_ecritures.h"
#include "closing/onglet_tableau_amortissement.h"
#include "closing/panneau_rapprochement.h"
#include "closing/tables_notes.h"
#include "closing/textes_exercice.h"
#include "socle/taches.h"
#include "ui/blocs_rapport.h"
#include "ui/bouton_teinte.h"
#include "ui/carte_chiffre.h"
#include "ui/disposition_flux.h"
#include "ui/emplacement.h"
#include "ui/encadre_avis.h"
#include "ui/panneau_erreur.h"
#include "ui/puce_choix.h"
#include "ui/services_fichiers.h"
#include "ui/texte_peint.h"
#include "ui/tons.h"
#include "ui/vue_lecture.h"

#include <QVBoxLayout>

namespace {

constexpr int ecartCartes = 14;

QCoro::Task<FichierNomme> chargerNotes(std::shared_ptr<ApiCloture> client, qint64 dossier, qint64 exercice)
{
    const Telechargement t = co_await client->exporterNotesAnnexes(dossier, exercice);
    co_return FichierNomme{t.nomFichier, t.octets};
}

bool estOngletNote(OngletEtat onglet)
{
    return onglet == OngletEtat::note3A || onglet == OngletEtat::note3C || onglet == OngletEtat::note3D;
}

// Les onglets bâtis sur les chiffres déjà lus par la vue ; les autres lisent eux-mêmes.
bool dependDesChiffres(OngletEtat onglet)
{
    return onglet == OngletEtat::dotations || estOngletNote(onglet);
}

} // namespace

// --- GrilleChiffres

GrilleChiffres::GrilleChiffres(QList<CarteChiffre *> cartes, QWidget *parent) : QWidget(parent), cartes_(cartes)
{
    setObjectName(QStringLiteral("etats-chiffres"));
    for (CarteChiffre *c : cartes_)
        c->setParent(this);
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
}

int GrilleChiffres::disposer(int largeur, bool placer) const
{
    const int colonnes = colonnesPour(largeur);
    const int largeurCarte = (largeur - (colonnes * ecartCartes - ecartCartes)) / colonnes;
    int y = 0;
    for (int debut = 0; debut < cartes_.size(); debut += colonnes) {
        int hauteur = 0;
        for (int i = debut; i < qMin<int>(debut + colonnes, cartes_.size()); ++i) {
            CarteChiffre *c = cartes_[i];
            hauteur = qMax(hauteur, c->hasHeightForWidth() ? c->heightForWidth(largeurCarte) : c->sizeHint().height());
        }
        if (placer)
            for (int i = debut; i < qMin<int>(debut + colonnes, cartes_.size()); ++i)
                cartes_[i]->setGeometry((i - debut) * (largeurCarte + ecartCartes), y, largeurCarte, hauteur);
        y += hauteur + ecartCartes;
    }
    return qMax(0, y - ecartCartes);
}

void GrilleChiffres::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    disposer(width(), true);
    updateGeometry();
}

// --- VueEtatsExercice

VueEtatsExercice::VueEtatsExercice(Conteneur &conteneur, const Exercice &exercice, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), exercice_(exercice), abonnement_(conteneur), contenu_(new QWidget),
      chiffres_(new Emplacement), anomalies_(new Emplacement), bandeOnglets_(new Emplacement), corps_(new Emplacement)
{
    setObjectName(QStringLiteral("vue-etats-exercice"));
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    lecture_ = new VueLecture(contenu_, {.cle = QStringLiteral("etats-lecture"), .hauteurAttente = 200});
    disposition->addWidget(lecture_);
    auto *colonne = new QVBoxLayout(contenu_);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    colonne->addWidget(chiffres_);
    colonne->addWidget(anomalies_);
    colonne->addSpacing(20);
    colonne->addWidget(bandeOnglets_);
    colonne->addSpacing(12);
    colonne->addWidget(corps_);

    // Les notes d'abord : leur erreur passe avant celle des totaux.
    suivreLectures(abonnement_, notesAnnexesProvider(exercice_.id), totauxExerciceProvider(exercice_.id), lecture_,
                   [this](const NotesAnnexes &notes, const TotauxDotations &totaux) { remplir(totaux, notes); });
    abonnement_.ecouter(ongletEtatProvider, [this](OngletEtat) { afficherOnglets(false); });
}

QWidget *VueEtatsExercice::corpsOnglet() const
{
    return corps_->vue();
}

void VueEtatsExercice::mettreAJour(const Exercice &exercice)
{
    exercice_ = exercice;
}

void VueEtatsExercice::remplir(const TotauxDotations &totaux, const NotesAnnexes &notes)
{
    QList<CarteChiffre *> cartes;
    for (const CarteChiffreEtat &c : cartesChiffresExercice(totaux, notes))
        cartes << new CarteChiffre(c.titre, c.valeur, c.sousTitre);
    chiffres_->remplacer(new GrilleChiffres(cartes));

    const QList<Anomalie> &anomalies = notes.anomalies;
    if (anomalies.isEmpty()) {
        anomalies_->remplacer(nullptr);
    } else {
        const QStringList textes = textesAnomalies(anomalies);
        auto *bloc = new QWidget;
        auto *colonne = new QVBoxLayout(bloc);
        colonne->setContentsMargins(0, 14, 0, 0);
        auto *avis = avisAvecTitre(Ton::warn, textes.first(), textes.mid(1));
        avis->setObjectName(QStringLiteral("etats-anomalies"));
        colonne->addWidget(avis);
        anomalies_->remplacer(bloc);
    }
    afficherOnglets(true);
}

void VueEtatsExercice::afficherOnglets(bool chiffresRelus)
{
    const auto totaux = conteneur_.lire(totauxExerciceProvider(exercice_.id));
    const auto notes = conteneur_.lire(notesAnnexesProvider(exercice_.id));
    if (!totaux.aValeur() || !notes.aValeur())
        return;
    const OngletEtat onglet = conteneur_.lire(ongletEtatProvider);

    auto *puces = new QWidget;
    auto *flux = new DispositionFlux(8, 8, puces);
    puces_.clear();
    for (OngletEtat o : tousOngletsEtat) {
        auto *puce = new PuceChoix(libelleOngletEtat(o, notes.valeur().note3d.biens.size()), o == onglet);
        puce->setObjectName(cleOngletEtat(o));
        connect(puce, &QAbstractButton::clicked, this,
                [this, o] { conteneur_.notificateur(ongletEtatProvider).choisirOngletEtat(o); });
        flux->addWidget(puce);
        puces_ << puce;
    }
    auto *droite = new QWidget;
    if (estOngletNote(onglet)) {
        auto *ligne = new QVBoxLayout(droite);
        ligne->setContentsMargins(0, 0, 0, 0);
        auto *excel = new BoutonTeinte(QStringLiteral("Notes 3A, 3C, 3D en Excel"), QStringLiteral("texte"),
                                       QStringLiteral("file-spreadsheet"));
        excel->setObjectName(QStringLiteral("notes-excel"));
        connect(excel, &QPushButton::clicked, this, &VueEtatsExercice::exporterNotesExcel);
        ligne->addWidget(excel);
    } else {
        droite->hide();
    }
    auto *bande = new QWidget;
    new DispositionExtremites(puces, droite, 12, 10, bande);
    bandeOnglets_->remplacer(bande);

    const bool garder = ongletMontre_ == onglet && !(chiffresRelus && dependDesChiffres(onglet));
    if (garder)
        return;
    ongletMontre_ = onglet;
    QWidget *corps = nullptr;
    switch (onglet) {
    case OngletEtat::dotations:
        corps = vueContenuRapport(construireTableDotationsParCompte(totaux.valeur()));
        break;
    case OngletEtat::note3A:
        corps = vueContenuRapport(construireNote3A(notes.valeur().note3a));
        break;
    case OngletEtat::note3C:
        corps = vueContenuRapport(construireNote3C(notes.valeur().note3c));
        break;
    case OngletEtat::note3D:
        corps = vueContenuRapport(construireNote3D(notes.valeur().note3d));
        break;
    case OngletEtat::amortissements:
        corps = new OngletTableauAmortissement(conteneur_, exercice_);
        break;
    case OngletEtat::rapprochement:
        corps = new PanneauRapprochement(conteneur_, exercice_);
        break;
    case OngletEtat::ecritures:
        corps = new OngletEcritures(conteneur_, exercice_);
        break;
    }
    if (corps->objectName().isEmpty())
        corps->setObjectName(cleOngletEtat(onglet).replace(QStringLiteral("onglet-"), QStringLiteral("corps-")));
    corps_->remplacer(corps);
}

void VueEtatsExercice::exporterNotesExcel()
{
    const std::shared_ptr<ApiCloture> client = apiCloture(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    lancer(exporterFichier(this, conteneur_, [client, dossier, exercice = exercice_.id] {
        return chargerNotes(client, dossier, exercice);
    }));
}
