// F5 / Ctrl+R : l'ordre exact des invalidations, chaque clé lue des familles, rien d'autre ;
// une lecture regardée repart tout de suite, une lecture laissée seule à sa prochaine lecture.

#include "admin/journal_providers.h"
#include "closing/etats_exercice_providers.h"
#include "closing/exercices_provider.h"
#include "inventory/campagnes_providers.h"
#include "locations/bons_provider.h"
#include "locations/familles_provider.h"
#include "locations/historique_mouvements.h"
#include "locations/lieux_provider.h"
#include "model/lectures_bien.h"
#include "model/page_registre.h"
#include "model/tableau_de_bord_provider.h"
#include "shell/actualiser_tout.h"
#include "shell/reglages_affichage.h"
#include "support/dossier_ouvert.h"

#include <QSet>
#include <QTest>

namespace {

// Un groupe par provider simple, un par famille.
const void *groupe(const DefinitionProvider &def)
{
    // The address serves only as an identity: bienProvider(12) and bienProvider(5) both give the
    // address of bienProvider, while a simple provider stands for itself.
    return def.famille() ? static_cast<const void *>(def.famille()) : static_cast<const void *>(&def);
}

} // namespace

class TestActualiserTout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ordreExactEtChaqueCleLue();
    void lectureRegardeeRelueTout();
    void deuxClesRelues();

private:
    std::unique_ptr<DossierOuvert> d_;
};

void TestActualiserTout::init()
{
    // Qt Test calls init before each test function, so every test starts with its own container
    // and its own request log.
    d_ = std::make_unique<DossierOuvert>();
    // A failed check in init makes Qt Test skip the test function, so no test runs on a folder
    // that did not open.
    QVERIFY(d_->ok);
    // Les réponses importent peu ici : une lecture en échec est invalidée comme une autre.
    d_->serveur.definirReponseParDefaut(Reponse::json(Json{{"data", Json::array()}}));
}

void TestActualiserTout::cleanup()
{
    d_.reset();
}

void TestActualiserTout::ordreExactEtChaqueCleLue()
{
    // The journal and the campaigns are watched here before any family, yet expected after most of
    // them: the order checked below is that of the refresh, not that of the readings.
    d_->surveiller(statistiquesBiensProvider);
    d_->surveiller(tableauDeBordProvider);
    d_->surveiller(pageRegistreProvider);
    d_->surveiller(lieuxProvider);
    d_->surveiller(famillesProvider);
    d_->surveiller(exercicesProvider);
    d_->surveiller(historiqueMouvementsProvider);
    d_->surveiller(pageJournalProvider);
    d_->surveiller(campagnesProvider);
    QSet<const DefinitionProvider *> clesLues;
    // The set keeps addresses, not copies. The final comparison therefore relies on a family
    // handing back the same definition object each time it is asked for the same key.
    auto lireCle = [&](const auto &membre) {
        d_->surveiller(membre);
        clesLues.insert(&membre);
    };
    // Two keys per family, read interleaved (all the families for 12, then all for 5).
    // Invalidating in reading order would make bienProvider appear twice in the groups, and
    // forgetting one key would leave the sets unequal.
    for (const qint64 id : {qint64(12), qint64(5)}) {
        lireCle(bienProvider(id));
        lireCle(planBienProvider(id));
        lireCle(campagneProvider(id));
        lireCle(ecartsCampagneProvider(id));
        lireCle(pvCampagneProvider(id));
    }
    lireCle(tableauAmortissementsProvider({std::nullopt, 1}));
    lireCle(tableauAmortissementsProvider({QStringLiteral("2025-06-30"), 1}));
    lireCle(ecrituresProvider({QStringLiteral("compte"), 1}));
    lireCle(ecrituresProvider({QStringLiteral("bien"), 1}));
    lireCle(bonsProvider(false));
    lireCle(bonsProvider(true));
    // Lectures d'un bien hors de la liste : elles ne doivent pas être touchées.
    d_->surveiller(composantsBienProvider(12));
    d_->surveiller(historiqueBienProvider(12));
    d_->surveiller(reglagesAffichageProvider);
    d_->conteneur->traiterEnAttente();
    // These values are noted before the refresh to be compared after it. Holding the shared
    // pointers also keeps the old objects alive, so a new object cannot reuse their address and
    // pass for them.
    const std::optional<Session> sessionAvant = d_->conteneur->lire(sessionProvider).valeur();
    const DossierAutorisePtr dossierAvant = d_->conteneur->lire(dossierCourantProvider);
    const std::shared_ptr<ClientApi> clientAvant = d_->conteneur->lire(clientApiProvider);
    const ReglagesAffichage reglagesAvant = d_->conteneur->lire(reglagesAffichageProvider);

    QList<const DefinitionProvider *> vus;
    d_->conteneur->espionInvalidation = [&vus](const DefinitionProvider &def) { vus << &def; };
    actualiserTout(*d_->conteneur);
    // The spy writes into a local list, so it must be removed before the function returns.
    // Removing it here also keeps the readings at the end of the test out of the list.
    d_->conteneur->espionInvalidation = nullptr;

    QList<const void *> groupes;
    QSet<const DefinitionProvider *> clesInvalidees;
    for (const DefinitionProvider *def : vus) {
        // Neighbours of the same group are merged: bien(12), bien(5), planBien(12) give
        // bienProvider, planBienProvider. A group that comes back later is added again and breaks
        // the comparison.
        if (groupes.isEmpty() || groupes.last() != groupe(*def))
            groupes << groupe(*def);
        // Simple providers stay out of this set because lireCle records only family members; their
        // presence is proved by the list of groups.
        if (def->famille())
            clesInvalidees.insert(def);
    }
    // A family is listed by its own address, as groupe() returns it. The comparison is on the
    // whole list, so a missing, extra or misplaced group fails.
    const QList<const void *> attendus{&statistiquesBiensProvider,
                                       &tableauDeBordProvider,
                                       &pageRegistreProvider,
                                       &lieuxProvider,
                                       &famillesProvider,
                                       &exercicesProvider,
                                       &historiqueMouvementsProvider,
                                       &bienProvider,
                                       &planBienProvider,
                                       &campagneProvider,
                                       &ecartsCampagneProvider,
                                       &pvCampagneProvider,
                                       &tableauAmortissementsProvider,
                                       &ecrituresProvider,
                                       &pageJournalProvider,
                                       &campagnesProvider,
                                       &bonsProvider};
    QCOMPARE(groupes, attendus);
    QCOMPARE(clesInvalidees, clesLues);

    // La session, le dossier courant et les réglages d'affichage restent tels quels.
    d_->conteneur->traiterEnAttente();
    QCOMPARE(d_->conteneur->lire(sessionProvider).valeur()->jeton, sessionAvant->jeton);
    QCOMPARE(d_->conteneur->lire(sessionProvider).valeur()->dossier, sessionAvant->dossier);
    // Compared by address: a folder or a client rebuilt with the same content would count as a
    // change.
    QCOMPARE(d_->conteneur->lire(dossierCourantProvider).get(), dossierAvant.get());
    QCOMPARE(d_->conteneur->lire(clientApiProvider).get(), clientAvant.get());
    QVERIFY(d_->conteneur->lire(reglagesAffichageProvider) == reglagesAvant);
}

void TestActualiserTout::lectureRegardeeRelueTout()
{
    const QString familles = QStringLiteral("/api/dossiers/3/familles");
    const QString lieux = QStringLiteral("/api/dossiers/3/lieux");
    d_->surveiller(famillesProvider);
    QVERIFY(d_->attendreValeur(famillesProvider));
    // Les lieux lus une fois puis laissés : gardés, mais personne ne les regarde.
    QVERIFY(d_->attendreValeur(lieuxProvider));
    // One request each is the starting point, so a count of 2 later means exactly one new reading.
    QCOMPARE(d_->lectures(familles).size(), 1);
    QCOMPARE(d_->lectures(lieux).size(), 1);

    actualiserTout(*d_->conteneur);
    QTRY_COMPARE(d_->lectures(familles).size(), 2);
    QVERIFY(d_->attendreValeur(famillesProvider));
    // Checked only after the families have been answered again, which leaves a wrongly started
    // reading of the places time to show up in the log.
    QCOMPARE(d_->lectures(lieux).size(), 1);
    // Relus à leur prochaine lecture.
    QVERIFY(d_->attendreValeur(lieuxProvider));
    QCOMPARE(d_->lectures(lieux).size(), 2);
}

void TestActualiserTout::deuxClesRelues()
{
    const QString transferts = QStringLiteral("/api/dossiers/3/transferts");
    d_->surveiller(bonsProvider(false));
    d_->surveiller(bonsProvider(true));
    QVERIFY(d_->attendreValeur(bonsProvider(false)));
    QVERIFY(d_->attendreValeur(bonsProvider(true)));
    // Without this, the two initial requests would already satisfy the count awaited below and the
    // test would prove nothing about the refresh.
    d_->serveur.effacerJournal();

    actualiserTout(*d_->conteneur);
    // The count only says when to look; the set of statuses then says whether both keys were read.
    // Two readings of the same key would give a single status and fail.
    QTRY_VERIFY(d_->lectures(transferts).size() >= 2);
    QSet<QString> statuts;
    // Both keys share one path and differ by this parameter, so its absence gets a label of its
    // own to be told apart.
    for (const RequeteRecue &r : d_->lectures(transferts))
        statuts.insert(r.parametre(QStringLiteral("statut")).value_or(QStringLiteral("(aucun)")));
    // The outer parentheses are required: the preprocessor would otherwise split the macro's
    // arguments at the comma between the braces.
    QCOMPARE(statuts, (QSet<QString>{QStringLiteral("(aucun)"), QStringLiteral("termines")}));
}

QTEST_MAIN(TestActualiserTout)
#include "tst_actualiser_tout.moc"
