/*
 * Builds the screen of one exercice from two provider reads, the notes and the totals. Once both
 * have values, remplir rebuilds the figure cards and the anomaly notice, then hands over to
 * afficherOnglets for the chip row and the tab body. A chip click only writes the choice to
 * ongletEtatProvider; the subscription to that provider does the redrawing, so the selected tab
 * has a single source. Bodies made from the figures are rebuilt when these change, while the other
 * tabs keep their widget as long as they stay chosen.
 */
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

// The client is taken by value so that the coroutine holds its own share of it across the
// co_await; a reference could dangle once the caller has returned.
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

GrilleChiffres::GrilleChiffres(QList<CarteChiffre *> cartes, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("etats-chiffres"));
    // Height depends on width here because the number of columns does; the policy says the same as
    // the hasHeightForWidth override.
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    for (CarteChiffre *c : cartes)
        ajouter(c);
}

void GrilleChiffres::ajouter(CarteChiffre *carte)
{
    // A card built elsewhere becomes a child of the grid, so that its geometry is relative to the
    // grid and the grid deletes it.
    if (carte->parentWidget() != this)
        carte->setParent(this);
    cartes_ << carte;
    updateGeometry();
}

// Returns the height needed at this width and moves the cards only when placer is true.
// heightForWidth and resizeEvent share this one calculation, so the height announced to the parent
// layout is the one the placed cards take.
int GrilleChiffres::disposer(int largeur, bool placer) const
{
    const int colonnes = colonnesPour(largeur);
    // There is one gap fewer than there are columns. At 900 wide: 4 columns, (900 - 42) / 4 = 214
    // per card, the 2 leftover pixels staying at the right. At 600 wide: 2 columns, (600 - 14) / 2
    // = 293.
    const int largeurCarte = (largeur - (colonnes * ecartCartes - ecartCartes)) / colonnes;
    int y = 0;
    for (int debut = 0; debut < cartes_.size(); debut += colonnes) {
        int hauteur = 0;
        for (int i = debut; i < qMin<int>(debut + colonnes, cartes_.size()); ++i) {
            CarteChiffre *c = cartes_[i];
            // The tallest card sets the height of its row, and a card whose text wraps is measured
            // at the width it will really get. Placement needs a second loop because this height
            // is known only after the whole row has been measured.
            hauteur = qMax(hauteur, c->hasHeightForWidth() ? c->heightForWidth(largeurCarte) : c->sizeHint().height());
        }
        if (placer)
            for (int i = debut; i < qMin<int>(debut + colonnes, cartes_.size()); ++i)
                cartes_[i]->setGeometry((i - debut) * (largeurCarte + ecartCartes), y, largeurCarte, hauteur);
        y += hauteur + ecartCartes;
    }
    // Takes back the gap added after the last row; without any card this would give -14, hence the
    // floor at 0.
    return qMax(0, y - ecartCartes);
}

void GrilleChiffres::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    disposer(width(), true);
    // Crossing 900 changes the number of rows, so the parent layout is asked to measure the grid
    // again.
    updateGeometry();
}

// --- VueEtatsExercice

VueEtatsExercice::VueEtatsExercice(Conteneur &conteneur, const Exercice &exercice, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), exercice_(exercice), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("vue-etats-exercice"));
    // Les notes et les totaux sont demandés avant que la vue ne se bâtisse : elle se bâtit pendant
    // l'aller-retour. Les abonnements de la vue les tiennent ensuite.
    Abonnement avance(conteneur_);
    // The callbacks are empty because listening is enough to request the reads. This temporary
    // subscription ends with the constructor, after abonnement_ has taken up the same providers.
    avance.ecouter(notesAnnexesProvider(exercice_.id), [](const auto &) {});
    avance.ecouter(totauxExerciceProvider(exercice_.id), [](const auto &) {});
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    // Chaque bloc bâti dans son parent : rattaché après coup, il repasserait par la feuille de style.
    lecture_ = new VueLecture(new QWidget, {.cle = QStringLiteral("etats-lecture"), .hauteurAttente = 200}, this);
    disposition->addWidget(lecture_);
    contenu_ = lecture_->contenu();
    // The four slots are created empty and placed once; later refreshes swap the widget inside a
    // slot and never touch this column.
    chiffres_ = new Emplacement(contenu_);
    anomalies_ = new Emplacement(contenu_);
    bandeOnglets_ = new Emplacement(contenu_);
    corps_ = new Emplacement(contenu_);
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
    // False means that the tab changed but not the figures.
    abonnement_.ecouter(ongletEtatProvider, [this](OngletEtat) { afficherOnglets(false); });
}

QWidget *VueEtatsExercice::corpsOnglet() const
{
    return corps_->vue();
}

void VueEtatsExercice::mettreAJour(const Exercice &exercice)
{
    // Redraws nothing; tab bodies built from now on receive the new value. The id must stay the
    // same, since the subscriptions were made with the id given to the constructor while
    // afficherOnglets reads the providers through exercice_.id.
    exercice_ = exercice;
}

void VueEtatsExercice::remplir(const TotauxDotations &totaux, const NotesAnnexes &notes)
{
    auto *grille = new GrilleChiffres({}, chiffres_);
    for (const CarteChiffreEtat &c : cartesChiffresExercice(totaux, notes))
        grille->ajouter(new CarteChiffre(c.titre, c.valeur, c.sousTitre, std::nullopt, grille));
    chiffres_->remplacer(grille);

    const QList<Anomalie> &anomalies = notes.anomalies;
    if (anomalies.isEmpty()) {
        anomalies_->remplacer(nullptr);
    } else {
        const QStringList textes = textesAnomalies(anomalies);
        auto *bloc = new QWidget(anomalies_);
        auto *colonne = new QVBoxLayout(bloc);
        colonne->setContentsMargins(0, 14, 0, 0);
        // The first string serves as title and the rest as lines, so textesAnomalies has to return
        // at least one string for a non-empty list.
        auto *avis = avisAvecTitre(Ton::warn, textes.first(), textes.mid(1), {}, {}, bloc);
        avis->setObjectName(QStringLiteral("etats-anomalies"));
        colonne->addWidget(avis);
        anomalies_->remplacer(bloc);
    }
    // The figures are new, so a body made from them must be rebuilt even if the tab is the same.
    afficherOnglets(true);
}

void VueEtatsExercice::afficherOnglets(bool chiffresRelus)
{
    const auto totaux = conteneur_.lire(totauxExerciceProvider(exercice_.id));
    const auto notes = conteneur_.lire(notesAnnexesProvider(exercice_.id));
    // A tab can be chosen before both reads have a value. Nothing is drawn then, and remplir calls
    // this method again when they arrive.
    if (!totaux.aValeur() || !notes.aValeur())
        return;
    const OngletEtat onglet = conteneur_.lire(ongletEtatProvider);

    auto *bande = new QWidget(bandeOnglets_);
    auto *puces = new QWidget(bande);
    auto *flux = new DispositionFlux(8, 8, puces);
    // The list holds bare pointers to the chips of the row about to be replaced, so it is refilled
    // together with the row.
    puces_.clear();
    for (OngletEtat o : tousOngletsEtat) {
        // The label carries the number of items in note 3D, one reason to rebuild the chips when
        // the figures are read again.
        auto *puce = new PuceChoix(libelleOngletEtat(o, notes.valeur().note3d.biens.size()), o == onglet, {}, puces);
        puce->setObjectName(cleOngletEtat(o));
        connect(puce, &QAbstractButton::clicked, this,
                [this, o] { conteneur_.notificateur(ongletEtatProvider).choisirOngletEtat(o); });
        flux->addWidget(puce);
        puces_ << puce;
    }
    auto *droite = new QWidget(bande);
    if (estOngletNote(onglet)) {
        auto *ligne = new QVBoxLayout(droite);
        ligne->setContentsMargins(0, 0, 0, 0);
        auto *excel = new BoutonTeinte(QStringLiteral("Notes 3A, 3C, 3D en Excel"), QStringLiteral("texte"),
                                       QStringLiteral("file-spreadsheet"), nullptr, droite);
        excel->setObjectName(QStringLiteral("notes-excel"));
        connect(excel, &QPushButton::clicked, this, &VueEtatsExercice::exporterNotesExcel);
        ligne->addWidget(excel);
    } else {
        // The two-ended layout takes two widgets, so outside the note tabs the right one stays,
        // empty and hidden.
        droite->hide();
    }
    new DispositionExtremites(puces, droite, 12, 10, bande);
    bandeOnglets_->remplacer(bande);

    // With new figures, note3A on screen is rebuilt but ecritures is kept. On the first call
    // ongletMontre_ is empty and equals no tab, so the body is built.
    const bool garder = ongletMontre_ == onglet && !(chiffresRelus && dependDesChiffres(onglet));
    if (garder)
        return;
    ongletMontre_ = onglet;
    QWidget *corps = nullptr;
    // A value added to OngletEtat needs its case here, because corps is dereferenced right after
    // the switch.
    switch (onglet) {
    case OngletEtat::dotations:
        corps = vueContenuRapport(construireTableDotationsParCompte(totaux.valeur()), corps_);
        break;
    case OngletEtat::note3A:
        corps = vueContenuRapport(construireNote3A(notes.valeur().note3a), corps_);
        break;
    case OngletEtat::note3C:
        corps = vueContenuRapport(construireNote3C(notes.valeur().note3c), corps_);
        break;
    case OngletEtat::note3D:
        corps = vueContenuRapport(construireNote3D(notes.valeur().note3d), corps_);
        break;
    case OngletEtat::amortissements:
        corps = new OngletTableauAmortissement(conteneur_, exercice_, corps_);
        break;
    case OngletEtat::rapprochement:
        corps = new PanneauRapprochement(conteneur_, exercice_, corps_);
        break;
    case OngletEtat::ecritures:
        corps = new OngletEcritures(conteneur_, exercice_, corps_);
        break;
    }
    // A body that named itself keeps its name; otherwise the name comes from the tab key,
    // "onglet-x" becoming "corps-x".
    if (corps->objectName().isEmpty())
        corps->setObjectName(cleOngletEtat(onglet).replace(QStringLiteral("onglet-"), QStringLiteral("corps-")));
    corps_->remplacer(corps);
}

void VueEtatsExercice::exporterNotesExcel()
{
    // Everything the request needs is read at the click and captured by value, so a later change
    // of dossier does not alter an export already started. A current dossier is a precondition.
    const std::shared_ptr<ApiCloture> client = apiCloture(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    lancer(exporterFichier(this, conteneur_, [client, dossier, exercice = exercice_.id] {
        return chargerNotes(client, dossier, exercice);
    }));
}
