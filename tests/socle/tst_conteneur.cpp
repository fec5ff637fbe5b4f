/*
 * Puts a container of providers through its rules: values computed on demand and cached,
 * dependants recomputed in batches, asynchronous states, overrides, and release when nothing
 * watches. Most of the small providers below lean on compteurProvider, and many count their
 * calculations in globals. A test typically changes the counter with fixer(), lets the pending
 * work run through traiterEnAttente() or the event loop, then compares values and counts. A Vanne
 * keeps an asynchronous calculation suspended until the test opens it, which makes the order of
 * events certain.
 */
#include "socle/abonnement.h"
#include "socle/conteneur.h"
#include "socle/relecture.h"

#include <QCoro/QCoroSignal>
#include <QObject>
#include <QTest>

#include <stdexcept>

// Une vanne que le test ouvre pour laisser finir un calcul asynchrone.
class Vanne : public QObject {
    Q_OBJECT
public:
    void ouvrir(int valeur)
    {
        // The value is stored before the signal, because the coroutine woken by the signal reads
        // it. A signal that nobody awaits is lost, so a test must let the calculation start before
        // it opens the gate.
        valeur_ = valeur;
        Q_EMIT ouverte();
    }
    int valeur_ = 0;
Q_SIGNALS:
    void ouverte();
};

namespace {

// The providers are constants shared by all containers, so these counts add up across containers
// and need resetting between tests.
int calculsDouble = 0;
int calculsSelection = 0;
int calculsAsync = 0;
int liberations = 0;
// Read once at the start of each calculation: pointing it at another gate affects later
// calculations, not those already suspended.
Vanne *vanneCourante = nullptr;

class Compteur : public Notificateur<int> {
public:
    int construire() override { return 0; }
    // Lets a test set the state from outside the notifier.
    void fixer(int v) { definirEtat(v); }
};

const ProviderNotifier<Compteur> compteurProvider;

const Provider<int> doubleProvider{[](Ref &ref) {
    ++calculsDouble;
    return ref.surveiller(compteurProvider) * 2;
}};

const Provider<int> pariteProvider{[](Ref &ref) { return ref.surveiller(compteurProvider) % 2; }};

const Provider<int> selectionProvider{[](Ref &ref) {
    ++calculsSelection;
    // The dependency is on the answer to v >= 10, not on the counter itself: going from 1 to 9
    // changes nothing, while reaching 12 does.
    return ref.selectionner(compteurProvider, [](int v) { return v >= 10; }) ? 1 : 0;
}};

// Diamant : somme dépend de double et de parité, tous deux du compteur.
const Provider<int> sommeProvider{
    [](Ref &ref) { return ref.surveiller(doubleProvider) + ref.surveiller(pariteProvider); }};

const Provider<QString> nomProvider{[](Ref &) { return QStringLiteral("défaut"); }};

// One provider per key: carreProvider(3) and carreProvider(4) are separate entries with values 9
// and 16.
const ProviderFamille<int, Provider<int>> carreProvider{[](Ref &, int cle) { return cle * cle; }};

QCoro::Task<int> attendreVanne(int base)
{
    ++calculsAsync;
    // The local copy ties this calculation to its gate, so after waking it reads the value of the
    // gate it waited on even if vanneCourante has moved.
    auto *vanne = vanneCourante;
    co_await qCoro(vanne, &Vanne::ouverte);
    // A negative value is the tests' way to make the calculation fail; the exception becomes the
    // provider's error state.
    if (vanne->valeur_ < 0)
        throw std::runtime_error("échec");
    co_return base + vanne->valeur_;
}

const ProviderAsync<int> asyncProvider{[](Ref &ref) -> QCoro::Task<int> {
    // La dépendance est relevée avant la première suspension.
    const int base = ref.surveiller(compteurProvider);
    // The lambda is not a coroutine itself. Only base goes on, by value, so nothing needs ref once
    // the calculation is suspended.
    return attendreVanne(base);
}};

// With garderEnVie at false the entry is dropped once nothing watches it, and the callback counts
// that release.
const Provider<int> ephemereProvider{[](Ref &ref) {
                                         ref.quandLibere([] { ++liberations; });
                                         return ref.surveiller(compteurProvider);
                                     },
                                     OptionsProvider{.garderEnVie = false}};

// The same callback under default options: if this provider were released too, the count in the
// test would exceed 1.
const Provider<int> durableProvider{[](Ref &ref) {
    ref.quandLibere([] { ++liberations; });
    return 7;
}};

int appelsEcoute = 0;
const Provider<int> ecouteurProvider{[](Ref &ref) {
    // ecouter runs the callback on a change without making this provider depend on the counter, so
    // its own value is not recomputed.
    ref.ecouter(compteurProvider, [](int) { ++appelsEcoute; });
    return 1;
}};

// Un notificateur dont le premier état ne se construit pas ; les suivants, si.
int constructionsFragiles = 0;
class Fragile : public Notificateur<int> {
public:
    int construire() override
    {
        // The count is raised before the throw, so the failed attempt is included and the next one
        // succeeds.
        if (++constructionsFragiles == 1)
            throw std::runtime_error("lecture impossible");
        return 7;
    }
};
const ProviderNotifier<Fragile> fragileProvider;

const Provider<int> surFragileProvider{[](Ref &ref) { return ref.surveiller(fragileProvider) + 1; }};

// Pour le garde d'égalité : chaque dépendant compte ses calculs.
int calculsSurParite = 0;
const Provider<int> surPariteProvider{[](Ref &ref) {
    ++calculsSurParite;
    return ref.surveiller(pariteProvider) + 10;
}};

class PariteNotifiee : public Notificateur<int> {
public:
    // Watching through ref() makes construire() run again when the counter changes, which gives a
    // notifier that is rebuilt to an equal state.
    int construire() override { return ref().surveiller(compteurProvider) % 2; }
};
const ProviderNotifier<PariteNotifiee> pariteNotifieeProvider;
int calculsSurPariteNotifiee = 0;
const Provider<int> surPariteNotifieeProvider{[](Ref &ref) {
    ++calculsSurPariteNotifiee;
    return ref.surveiller(pariteNotifieeProvider) + 10;
}};

int calculsSurAsync = 0;
const Provider<int> surAsyncProvider{[](Ref &ref) {
    ++calculsSurAsync;
    // La valeur gardée pendant un rechargement ne change pas : rien à refaire.
    return ref.selectionner(asyncProvider, [](const EtatAsync<int> &e) { return e.aValeur() ? e.valeur() : -1; });
}};

} // namespace

class TestConteneur : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The other counters are reset by the tests that use them.
    void init() { calculsDouble = calculsSelection = calculsAsync = liberations = appelsEcoute = 0; }

    void surveillerRecalculeAuTourSuivantEnUneFois()
    {
        Conteneur c;
        QCOMPARE(c.lire(doubleProvider), 0);
        Abonnement ab(c);
        QList<int> vus;
        ab.ecouter(doubleProvider, [&](int v) { vus << v; });
        // Listening reuses the value cached by lire(), so there is still a single calculation.
        QCOMPARE(calculsDouble, 1);
        c.notificateur(compteurProvider).fixer(1);
        c.notificateur(compteurProvider).fixer(2);
        // Rien avant le tour suivant de la boucle d'événements.
        QCOMPARE(calculsDouble, 1);
        // Both changes are handled in one turn: the listener sees 2 × 2 = 4 and never the 2 that
        // the counter value 1 would give.
        QTRY_COMPARE(vus, QList<int>{4});
        QCOMPARE(calculsDouble, 2);
    }

    void lireUnEtatSaleLeRecalculeTout()
    {
        Conteneur c;
        QCOMPARE(c.lire(doubleProvider), 0);
        Abonnement ab(c);
        ab.ecouter(doubleProvider, [](int) {});
        c.notificateur(compteurProvider).fixer(3);
        // No turn of the event loop has passed; reading is enough to bring a stale value up to
        // date.
        QCOMPARE(c.lire(doubleProvider), 6);
    }

    void egaliteNePrevientPersonne()
    {
        Conteneur c;
        Abonnement ab(c);
        int notifications = 0;
        ab.ecouter(compteurProvider, [&](int) { ++notifications; });
        ab.ecouter(doubleProvider, [](int) {});
        // The counter is already 0, so this is an equal state and doubleProvider is not recomputed
        // either.
        c.notificateur(compteurProvider).fixer(0);
        c.traiterEnAttente();
        QCOMPARE(notifications, 0);
        QCOMPARE(calculsDouble, 1);
    }

    // Un provider recalculé à une valeur égale ne prévient aucun écouteur et ne fait recalculer
    // aucun dépendant, qu'il soit simple, notificateur ou lu à travers un chargement.
    void gardeEgaliteAuRecalcul_data()
    {
        QTest::addColumn<int>("cas");
        QTest::addRow("provider simple") << 0;
        QTest::addRow("notificateur reconstruit") << 1;
        QTest::addRow("async rechargé à la même valeur") << 2;
    }

    void gardeEgaliteAuRecalcul()
    {
        QFETCH(int, cas);
        calculsSurParite = calculsSurPariteNotifiee = calculsSurAsync = 0;
        Vanne vanne;
        vanneCourante = &vanne;
        Conteneur c;
        Abonnement ab(c);
        int notifications = 0;
        // Points at the counter of the dependant under test, so the checks after the switch serve
        // all three cases.
        int *calculs = nullptr;
        switch (cas) {
        case 0:
            ab.ecouter(pariteProvider, [&](int) { ++notifications; });
            ab.ecouter(surPariteProvider, [](int) {});
            calculs = &calculsSurParite;
            break;
        case 1:
            ab.ecouter(pariteNotifieeProvider, [&](int) { ++notifications; });
            ab.ecouter(surPariteNotifieeProvider, [](int) {});
            calculs = &calculsSurPariteNotifiee;
            break;
        default:
            ab.ecouter(surAsyncProvider, [&](int) { ++notifications; });
            // Listening has already started the calculation with base 0, so the gate gives 0 + 2 =
            // 2.
            vanne.ouvrir(2);
            QTRY_COMPARE(c.lire(surAsyncProvider), 2);
            // La valeur se lit dès que le calcul a fini ; son annonce aux écouteurs vient au tour
            // suivant : on la laisse passer avant de compter.
            c.traiterEnAttente();
            // The first load was a real change from -1 to 2. Both counts go back to a baseline of
            // no notification and one calculation.
            notifications = 0;
            calculsSurAsync = 1;
            calculs = &calculsSurAsync;
            break;
        }
        QCOMPARE(*calculs, 1);
        // 0 → 2 : même parité ; pour l'async, une valeur de base qui redonne la même somme.
        if (cas == 2) {
            c.notificateur(compteurProvider).fixer(2);
            c.traiterEnAttente();
            // The second calculation must be waiting at the gate before it opens, otherwise the
            // signal would be lost and the load would never finish.
            QTRY_COMPARE(calculsAsync, 2);
            // The base is now 2, and 2 + 0 gives the same 2 as the first load's 0 + 2.
            vanne.ouvrir(0);
            QTRY_VERIFY(!c.lire(asyncProvider).enChargement());
        } else {
            c.notificateur(compteurProvider).fixer(2);
        }
        c.traiterEnAttente();
        QCOMPARE(notifications, 0);
        QCOMPARE(*calculs, 1);

        // Le témoin : une vraie différence passe la garde.
        c.notificateur(compteurProvider).fixer(3);
        c.traiterEnAttente();
        if (cas == 2) {
            QTRY_COMPARE(calculsAsync, 3);
            vanne.ouvrir(0);
            QTRY_VERIFY(!c.lire(asyncProvider).enChargement());
            c.traiterEnAttente();
        }
        QCOMPARE(*calculs, 2);
        QCOMPARE(notifications, 1);
    }

    // Un notificateur dont le premier construire() lève : l'erreur va au lecteur, et la
    // lecture suivante refait le calcul au lieu de lire un état qui n'existe pas.
    void notificateurEnEchecAuPremierCalcul()
    {
        constructionsFragiles = 0;
        Conteneur c;
        // The failed construction leaves no state behind: the next read constructs again and gets
        // 7, and the one after that comes from the cache.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, c.lire(fragileProvider));
        QCOMPARE(constructionsFragiles, 1);
        QCOMPARE(c.lire(fragileProvider), 7);
        QCOMPARE(constructionsFragiles, 2);
        QCOMPARE(c.lire(fragileProvider), 7);
        QCOMPARE(constructionsFragiles, 2);

        // Lu par un dépendant : l'échec devient son état, qui le rend à qui le lit.
        constructionsFragiles = 0;
        Conteneur autre;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, autre.lire(surFragileProvider));
        QCOMPARE(autre.lire(fragileProvider), 7);
        // surFragileProvider keeps its error even though fragileProvider now works. Invalidating
        // it forces a new calculation, 7 + 1 = 8, which reuses the cached 7 and leaves the
        // construction count at 2.
        autre.invalider(surFragileProvider);
        QCOMPARE(autre.lire(surFragileProvider), 8);
        QCOMPARE(constructionsFragiles, 2);
    }

    void selectionnerNeRecalculeQueSurChangementDeLaValeurDerivee()
    {
        Conteneur c;
        Abonnement ab(c);
        ab.ecouter(selectionProvider, [](int) {});
        QCOMPARE(calculsSelection, 1);
        // All four values stay below 10. Pending work runs after each one, so they are checked
        // separately and not merged into a single change.
        for (int v : {1, 2, 5, 9}) {
            c.notificateur(compteurProvider).fixer(v);
            c.traiterEnAttente();
        }
        QCOMPARE(calculsSelection, 1);
        c.notificateur(compteurProvider).fixer(12);
        c.traiterEnAttente();
        QCOMPARE(calculsSelection, 2);
        QCOMPARE(c.lire(selectionProvider), 1);
    }

    void diamantCalculeUneFoisEtNotifieUnEtatComplet()
    {
        Conteneur c;
        Abonnement ab(c);
        QList<int> vus;
        // Exactly one notification is expected. Updating one branch before the other would show 6
        // + 0 = 6 or 0 + 1 = 1 on the way to 7.
        ab.ecouter(sommeProvider, [&](int v) { vus << v; });
        c.notificateur(compteurProvider).fixer(3);
        c.traiterEnAttente();
        // 3*2 + 1 : jamais un mélange de l'ancienne parité et du nouveau double.
        QCOMPARE(vus, QList<int>{7});
    }

    void surchargesALaRacine()
    {
        // Two kinds of override: a fixed value, and a replacement calculation that no longer looks
        // at the counter.
        Conteneur c({surcharger(nomProvider, QStringLiteral("essai")),
                     surchargerAvec(doubleProvider, [](Ref &) { return 42; })});
        QCOMPARE(c.lire(nomProvider), QStringLiteral("essai"));
        QCOMPARE(c.lire(doubleProvider), 42);
        // Overrides belong to the container that received them; a second one still sees the
        // default.
        Conteneur autre;
        QCOMPARE(autre.lire(nomProvider), QStringLiteral("défaut"));
    }

    void familleUneInstanceParCleEtInvalidation()
    {
        Conteneur c;
        // Addresses are compared: asking twice for the same key must return the same provider, not
        // an equal copy.
        QVERIFY(&carreProvider(3) == &carreProvider(3));
        QVERIFY(&carreProvider(3) != &carreProvider(4));
        QCOMPARE(c.lire(carreProvider(3)), 9);
        QCOMPARE(c.lire(carreProvider(4)), 16);
        QList<const DefinitionProvider *> invalides;
        c.espionInvalidation = [&](const DefinitionProvider &p) { invalides << &p; };
        // Invalidating the family reaches the two keys read so far, and the spy must be in place
        // before the call to see them.
        c.invalider(carreProvider);
        QCOMPARE(invalides.size(), 2);
        QVERIFY(invalides.contains(&carreProvider(3)));
        QVERIFY(invalides.contains(&carreProvider(4)));
    }

    void asyncChargementValeurEtPrecedenteGardee()
    {
        Vanne vanne;
        vanneCourante = &vanne;
        Conteneur c;
        Abonnement ab(c);
        QList<EtatAsync<int>> etats;
        // Unlike ecouter, surveiller also delivers the current state at once, so etats already has
        // an entry on the next line.
        ab.surveiller(asyncProvider, [&](const EtatAsync<int> &e) { etats << e; });
        QVERIFY(etats.last().enChargement());
        QVERIFY(!etats.last().aValeur());
        vanne.ouvrir(5);
        QTRY_VERIFY(!etats.last().enChargement());
        QCOMPARE(etats.last().valeur(), 5);

        c.invalider(asyncProvider);
        // During a reload the state is loading and still holds the previous 5, so a view can keep
        // showing it.
        QTRY_VERIFY(etats.last().enChargement());
        QVERIFY(etats.last().aValeur());
        QCOMPARE(etats.last().valeur(), 5);
        vanne.ouvrir(8);
        QTRY_COMPARE(etats.last().valeur(), 8);
        QCOMPARE(calculsAsync, 2);
    }

    void asyncEchecSansNouvelEssai()
    {
        Vanne vanne;
        vanneCourante = &vanne;
        Conteneur c;
        Abonnement ab(c);
        EtatAsync<int> dernier;
        ab.surveiller(asyncProvider, [&](const EtatAsync<int> &e) { dernier = e; });
        vanne.ouvrir(-1);
        QTRY_VERIFY(dernier.aErreur());
        QVERIFY(!dernier.enChargement());
        // Leaves time for an automatic retry to show itself; the count must stay at 1 until an
        // explicit invalidation.
        QTest::qWait(50);
        QCOMPARE(calculsAsync, 1);
        c.invalider(asyncProvider);
        QTRY_COMPARE(calculsAsync, 2);
    }

    void echecReluAuProchainUsage()
    {
        Vanne vanne;
        vanneCourante = &vanne;
        Conteneur c;
        {
            Abonnement ab(c);
            EtatAsync<int> dernier;
            ab.surveiller(asyncProvider, [&](const EtatAsync<int> &e) { dernier = e; });
            vanne.ouvrir(-1);
            QTRY_VERIFY(dernier.aErreur());
            QVERIFY(estEnEchec(c, asyncProvider));
            // Encore montré, l'échec reste jusqu'au « Réessayer » de son écran.
            relireSiEchec(c, asyncProvider);
            QTest::qWait(20);
            QCOMPARE(calculsAsync, 1);
        }
        // Un usage plus tard (un dialogue qui attend la valeur) ne reçoit pas l'échec d'hier.
        relireSiEchec(c, asyncProvider);
        // This read starts the second calculation. While it loads, the provider no longer counts
        // as failed.
        QVERIFY(c.lire(asyncProvider).enChargement());
        QCOMPARE(calculsAsync, 2);
        QVERIFY(!estEnEchec(c, asyncProvider));
        vanne.ouvrir(4);
        QTRY_COMPARE(c.lire(asyncProvider).valeurOptionnelle(), std::optional<int>(4));
        // Une valeur, elle, reste en cache pour le suivant.
        relireSiEchec(c, asyncProvider);
        // Neither call restarts a provider that holds a value, so the count stays at 2.
        relireEnEchec(c, asyncProvider);
        QCOMPARE(c.lire(asyncProvider).enChargement(), false);
        QCOMPARE(calculsAsync, 2);
    }

    void reponseDepasseeIgnoree()
    {
        // Deux calculs en vol : le premier finit après l'invalidation et ne doit rien écrire.
        Vanne premiere;
        vanneCourante = &premiere;
        Conteneur c;
        Abonnement ab(c);
        EtatAsync<int> dernier;
        // Starts the first calculation, which holds on to premiere with base 0 even after
        // vanneCourante is switched below.
        ab.surveiller(asyncProvider, [&](const EtatAsync<int> &e) { dernier = e; });
        Vanne seconde;
        vanneCourante = &seconde;
        c.notificateur(compteurProvider).fixer(100);
        // Ensures the second calculation, with base 100, is suspended on seconde before that gate
        // opens; its result is 100 + 1 = 101.
        QTRY_COMPARE(calculsAsync, 2);
        seconde.ouvrir(1);
        QTRY_VERIFY(dernier.aValeur());
        QCOMPARE(dernier.valeur(), 101);
        // The outdated calculation now ends with 0 + 0 = 0, and the short wait gives that late
        // result a chance to do harm.
        premiere.ouvrir(0);
        QTest::qWait(20);
        QCOMPARE(dernier.valeur(), 101);
    }

    void liberationQuandPlusRienNeSurveille()
    {
        Conteneur c;
        {
            Abonnement ab(c);
            ab.surveiller(ephemereProvider, [](int) {});
            ab.surveiller(durableProvider, [](int) {});
            QVERIFY(c.existe(ephemereProvider));
        }
        // Release is polled because it need not happen at the very moment the subscription ends.
        QTRY_VERIFY(!c.existe(ephemereProvider));
        // One release only, that of the ephemeral provider; the durable one and the counter stay
        // in the container.
        QCOMPARE(liberations, 1);
        QVERIFY(c.existe(durableProvider));
        QVERIFY(c.existe(compteurProvider));
    }

    void ecouterSansRecalcul()
    {
        Conteneur c;
        Abonnement ab(c);
        int calculs = 0;
        ab.ecouter(ecouteurProvider, [&](int) { ++calculs; });
        QCOMPARE(c.lire(ecouteurProvider), 1);
        c.notificateur(compteurProvider).fixer(1);
        // Pending work runs between the two changes. Without this they would merge and the
        // callback would run once instead of twice.
        c.traiterEnAttente();
        c.notificateur(compteurProvider).fixer(2);
        c.traiterEnAttente();
        QCOMPARE(appelsEcoute, 2);
        QCOMPARE(calculs, 0);
    }

    void abonnementAnnuleEtConteneurDetruitAvant()
    {
        // Owning pointers let the test choose the order of destruction: subscription before
        // container first, then the reverse.
        auto c = std::make_unique<Conteneur>();
        int vus = 0;
        auto ab = std::make_unique<Abonnement>(*c);
        ab->ecouter(compteurProvider, [&](int) { ++vus; });
        // Destroying the subscription cancels its callback, so the change to 4 goes unseen.
        ab.reset();
        c->notificateur(compteurProvider).fixer(4);
        c->traiterEnAttente();
        QCOMPARE(vus, 0);
        Abonnement survivant(*c);
        survivant.ecouter(compteurProvider, [&](int) { ++vus; });
        c.reset(); // l'abonnement survit au conteneur sans dommage
    }

    void attendreUnProviderAsync()
    {
        Vanne vanne;
        vanneCourante = &vanne;
        Conteneur c;
        Abonnement ab(c);
        ab.ecouter(asyncProvider, [](const EtatAsync<int> &) {});
        std::optional<int> obtenu;
        // The lambda captures nothing: a coroutine that outlives its lambda would lose the
        // captures. It takes references instead, to locals declared before the task.
        auto attente = [](Conteneur &conteneur, std::optional<int> &lu) -> QCoro::Task<> {
            Ref ref(conteneur, nullptr, 0);
            lu = co_await ref.attendre(asyncProvider);
        };
        auto tache = attente(c, obtenu);
        // The task ran up to attendre and is suspended there, so nothing has been delivered yet.
        QVERIFY(!obtenu);
        // The base is 0, so the waiting task receives 0 + 3 = 3.
        vanne.ouvrir(3);
        QTRY_COMPARE(obtenu, std::optional<int>(3));
    }
};

// An event loop is enough here, so the tests run with no graphical session.
QTEST_GUILESS_MAIN(TestConteneur)
#include "tst_conteneur.moc"
