/*
 * Turns the audit history of one asset into a column of rows, from the wording given by the
 * journal functions. The history drives the loading view, and three further readings (places,
 * families, current file) only change how the values are worded. Each of them leads to afficher,
 * which reads everything again from the container and replaces the whole column.
 */
#include "register/fiche/onglet_mouvements_fiche.h"

#include "api/session_providers.h"
#include "locations/familles_provider.h"
#include "locations/lieux_provider.h"
#include "model/lectures_bien.h"
#include "register/fiche/journal_bien.h"
#include "ui/carte.h"
#include "ui/champ_elements.h"
#include "ui/formatage.h"
#include "ui/styles_texte_vues.h"
#include "ui/vue_lecture.h"
#include "ui/vues_etats.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Three columns: the date in a fixed 140 px, the event with its details in the spare width, then
// who and from which device. The fixed date width keeps the events aligned from one row to the
// next, as each row is a separate widget.
QWidget *vueLigne(const LigneJournal &ligne, const ContexteJournalBien &contexte)
{
    auto *vue = new QWidget;
    auto *rangee = new QHBoxLayout(vue);
    rangee->setContentsMargins(18, 12, 18, 12);
    rangee->setSpacing(16);
    auto *quand = new TextePeint(formaterDateHeure(ligne.quand), styleSecondaire());
    quand->setFixedWidth(140);
    rangee->addWidget(quand, 0, Qt::AlignTop);
    auto *milieu = new QVBoxLayout;
    milieu->setSpacing(3);
    auto *evenement = new TextePeint(libelleEvenementBien(ligne.action), styleCorps().avecPoids(QFont::DemiBold));
    evenement->setObjectName(QStringLiteral("evenement"));
    milieu->addWidget(evenement);
    // An event without details simply gives a row with its title.
    for (const QString &detail : lignesDetailJournalBien(ligne, contexte)) {
        auto *texte = new TextePeint(detail, styleSecondaire());
        texte->setObjectName(QStringLiteral("detail"));
        milieu->addWidget(texte);
    }
    rangee->addLayout(milieu, 1);
    auto *droite = new QVBoxLayout;
    droite->setSpacing(2);
    // An entry without a user name is shown as made by the system.
    auto *qui =
        new TextePeint(ligne.utilisateurNom.value_or(QStringLiteral("Système")), styleCorps().avecPoids(QFont::Medium));
    qui->setObjectName(QStringLiteral("utilisateur"));
    qui->definirAlignement(Qt::AlignRight);
    droite->addWidget(qui);
    // The device line is added only when the entry carries one.
    if (ligne.appareil) {
        auto *appareil = new TextePeint(*ligne.appareil, styleLegende());
        appareil->definirAlignement(Qt::AlignRight);
        droite->addWidget(appareil);
    }
    // Pushes the name and the device to the top, level with the event, when the details make the
    // row taller.
    droite->addStretch(1);
    rangee->addLayout(droite);
    return vue;
}

} // namespace

OngletMouvementsFiche::OngletMouvementsFiche(Conteneur &conteneur, const Bien &bien, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), bien_(bien), lignes_(new Emplacement)
{
    setObjectName(QStringLiteral("onglet-mouvements-fiche"));
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    lecture_ = new VueLecture(lignes_, {.cle = QStringLiteral("historique-lecture"), .hauteurAttente = 160});
    exterieur->addWidget(new Carte(lecture_, 0, true));
    exterieur->addStretch(1);
    // The id is copied because the callbacks run after the constructor's reference may have gone.
    const qint64 id = bien.id;
    abonnement_.surveiller(historiqueBienProvider(id), [this, id](const EtatAsync<QList<LigneJournal>> &etat) {
        // The rows are built only when the loading view accepts the state. The second argument is
        // the action it can use to start again: it invalidates the reading so that the history is
        // fetched anew.
        if (lecture_->appliquer(etat, [this, id] { conteneur_.invalider(historiqueBienProvider(id)); }))
            afficher();
    });
    // These three do not touch the loading view; they redo the rows, whose texts name places and
    // families and may mask amounts.
    abonnement_.ecouter(lieuxProvider, [this](const auto &) { afficher(); });
    abonnement_.ecouter(famillesProvider, [this](const auto &) { afficher(); });
    abonnement_.ecouter(dossierCourantProvider, [this](const auto &) { afficher(); });
}

void OngletMouvementsFiche::afficher()
{
    // The listeners may fire before the history has arrived; without a value there is nothing to
    // word yet.
    const EtatAsync<QList<LigneJournal>> etat = conteneur_.lire(historiqueBienProvider(bien_.id));
    if (!etat.aValeur())
        return;
    const EtatAsync<IndexLieux> lieux = conteneur_.lire(lieuxProvider);
    const EtatAsync<QList<Famille>> familles = conteneur_.lire(famillesProvider);
    // The context holds addresses inside the two local states above, so it must not be kept beyond
    // this method. The rows use it only while they are being built. A reading absent or in error
    // gives a null pointer.
    const ContexteJournalBien contexte{
        .lieux = lieux.aValeur() && !lieux.aErreur() ? &lieux.valeur() : nullptr,
        .familles = familles.aValeur() && !familles.aErreur() ? &familles.valeur() : nullptr,
        .voirMontants = conteneur_.lire(dossierCourantProvider)->voirMontants,
    };
    auto *vue = new QWidget;
    auto *colonne = new QVBoxLayout(vue);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    // The empty case restores margins of 18 px, which the ordinary rows carry themselves.
    if (etat.valeur().isEmpty()) {
        auto *texte =
            new TextePeint(QStringLiteral("Aucun mouvement enregistré pour ce bien."), styleCorpsSecondaire());
        texte->setObjectName(QStringLiteral("historique-vide"));
        colonne->setContentsMargins(18, 18, 18, 18);
        colonne->addWidget(texte);
    }
    // Separators go between rows and not after the last one: three events give two lines.
    bool premier = true;
    for (const LigneJournal &ligne : etat.valeur()) {
        if (!premier)
            colonne->addWidget(new TraitSeparation);
        premier = false;
        colonne->addWidget(vueLigne(ligne, contexte));
    }
    lignes_->remplacer(vue);
}
