// Le tableau d'amortissement et les écritures d'un exercice, une lecture par clé.

#include "closing/choix_etats.h"
#include "closing/etats_exercice_providers.h"
#include "model/page_registre.h"
#include "support/dossier_ouvert.h"

#include <QTest>

namespace {

using ParamsRecus = QList<QPair<QString, QString>>;

// The key goes through fromLatin1, so it must be plain Latin-1 text; the value is a QString and
// can hold anything. p("au", "2025-06-30") stands for the query parameter au=2025-06-30.
QPair<QString, QString> p(const char *cle, const QString &valeur)
{
    return {QString::fromLatin1(cle), valeur};
}

} // namespace

// The tests judge the providers by the requests they cause: each one watches some providers, then
// counts or inspects the reads logged by the test server for dossier 3.
class TestEtatsExerciceProviders : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tableauParDateEtParExercice();
    void ecrituresParDetail();
    void uneCleInvalideeLaisseLesAutres();
    void rafraichirRelitChaqueExercice();
    void reessayerNeRelitQueCetExercice();
    void exerciceChoisiOublieAuChangementDeDossier();

private:
    std::unique_ptr<DossierOuvert> d_;
};

void TestEtatsExerciceProviders::init()
{
    // Qt Test runs init before every test function, so each test starts with its own dossier,
    // container and server, and the exact read counts below are not disturbed by an earlier test.
    d_ = std::make_unique<DossierOuvert>();
    QVERIFY(d_->ok);
    // An empty "data" list is enough as a default answer, since the tests look at which reads are
    // sent and not at the figures they bring back.
    d_->serveur.definirReponseParDefaut(Reponse::json(Json{{"data", Json::array()}}));
}

void TestEtatsExerciceProviders::cleanup()
{
    d_.reset();
}

void TestEtatsExerciceProviders::tableauParDateEtParExercice()
{
    // The two keys share exercise 21 and differ only by the date, so both reads go to the same
    // path and only their parameters tell them apart.
    d_->surveiller(tableauAmortissementsProvider({std::nullopt, 21}));
    d_->surveiller(tableauAmortissementsProvider({QStringLiteral("2025-06-30"), 21}));
    QTRY_VERIFY(d_->lectures(QStringLiteral("/api/dossiers/3/exercices/21/amortissements")).size() >= 2);
    QList<ParamsRecus> envoyes;
    for (const RequeteRecue &r : d_->lectures(QStringLiteral("/api/dossiers/3/exercices/21/amortissements")))
        envoyes << r.parametres;
    // Without a date the parameter list is empty: "au" is left out, not sent blank. The order of
    // the two reads does not matter, hence contains().
    QVERIFY(envoyes.contains(ParamsRecus{}));
    QVERIFY(envoyes.contains(ParamsRecus{p("au", QStringLiteral("2025-06-30"))}));
}

void TestEtatsExerciceProviders::ecrituresParDetail()
{
    d_->surveiller(ecrituresProvider({QStringLiteral("bien"), 21}));
    d_->surveiller(ecrituresProvider({QStringLiteral("compte"), 22}));
    // Wait for a read in each list before calling last(), which must not be used on an empty list.
    QTRY_VERIFY(!d_->lectures(QStringLiteral("/api/dossiers/3/exercices/21/ecritures")).isEmpty());
    QTRY_VERIFY(!d_->lectures(QStringLiteral("/api/dossiers/3/exercices/22/ecritures")).isEmpty());
    QCOMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/exercices/21/ecritures")).last().parametres,
             ParamsRecus{p("detail", QStringLiteral("bien"))});
    QCOMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/exercices/22/ecritures")).last().parametres,
             ParamsRecus{p("detail", QStringLiteral("compte"))});
}

void TestEtatsExerciceProviders::uneCleInvalideeLaisseLesAutres()
{
    const QString vingtEtUn = QStringLiteral("/api/dossiers/3/exercices/21/ecritures");
    const QString vingtDeux = QStringLiteral("/api/dossiers/3/exercices/22/ecritures");
    d_->surveiller(ecrituresProvider({QStringLiteral("compte"), 21}));
    d_->surveiller(ecrituresProvider({QStringLiteral("compte"), 22}));
    QVERIFY(d_->attendreValeur(ecrituresProvider({QStringLiteral("compte"), 21})));
    QVERIFY(d_->attendreValeur(ecrituresProvider({QStringLiteral("compte"), 22})));
    // Both first values must have arrived before the log is cleared. A late first read would
    // otherwise pass for a re-read of 21, or wrongly show up for 22.
    d_->serveur.effacerJournal();

    d_->conteneur->invalider(ecrituresProvider({QStringLiteral("compte"), 21}));
    QTRY_VERIFY(!d_->lectures(vingtEtUn).isEmpty());
    // Waiting for the new value of 21 leaves time for an unwanted read of 22 to appear before its
    // absence is checked.
    QVERIFY(d_->attendreValeur(ecrituresProvider({QStringLiteral("compte"), 21})));
    QVERIFY(d_->lectures(vingtDeux).isEmpty());
}

namespace {

// One path for each of the seven providers watched in the next test; a provider added there needs
// its path here too.
const QStringList cheminsEtats{QStringLiteral("/api/dossiers/3/exercices/21/totaux"),
                               QStringLiteral("/api/dossiers/3/exercices/22/totaux"),
                               QStringLiteral("/api/dossiers/3/exercices/21/notes"),
                               QStringLiteral("/api/dossiers/3/exercices/22/notes"),
                               QStringLiteral("/api/dossiers/3/exercices/21/amortissements"),
                               QStringLiteral("/api/dossiers/3/exercices/22/ecritures"),
                               QStringLiteral("/api/dossiers/3/biens/statistiques")};

} // namespace

void TestEtatsExerciceProviders::rafraichirRelitChaqueExercice()
{
    // Deux exercices ouverts : le recalcul change les dotations des deux, pas seulement
    // celles de l'exercice montré ; le tableau d'amortissement aussi.
    d_->surveiller(totauxExerciceProvider(21));
    d_->surveiller(totauxExerciceProvider(22));
    d_->surveiller(notesAnnexesProvider(21));
    d_->surveiller(notesAnnexesProvider(22));
    d_->surveiller(tableauAmortissementsProvider({QStringLiteral("2025-06-30"), 21}));
    d_->surveiller(ecrituresProvider({QStringLiteral("bien"), 22}));
    d_->surveiller(statistiquesBiensProvider);
    // Exactly one read per path first, so that the count of 2 further down can only come from the
    // refresh.
    for (const QString &chemin : cheminsEtats)
        QTRY_COMPARE(d_->lectures(chemin).size(), 1);

    rafraichirEtatsExercice(*d_->conteneur);
    for (const QString &chemin : cheminsEtats)
        QTRY_COMPARE(d_->lectures(chemin).size(), 2);
}

void TestEtatsExerciceProviders::reessayerNeRelitQueCetExercice()
{
    d_->surveiller(totauxExerciceProvider(21));
    d_->surveiller(totauxExerciceProvider(22));
    d_->surveiller(notesAnnexesProvider(21));
    d_->surveiller(ecrituresProvider({QStringLiteral("compte"), 21}));
    QTRY_COMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/exercices/21/notes")).size(), 1);
    QTRY_COMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/exercices/22/totaux")).size(), 1);
    QTRY_COMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/exercices/21/ecritures")).size(), 1);

    // Only the totals and notes of exercise 21 are read again. Its entries and the totals of
    // exercise 22 stay at one read.
    reessayerEtatsExercice(*d_->conteneur, 21);
    QTRY_COMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/exercices/21/notes")).size(), 2);
    QTRY_COMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/exercices/21/totaux")).size(), 2);
    // Let the container deal with its pending work before checking that two counts have not moved;
    // checked too early, they would prove nothing.
    d_->conteneur->traiterEnAttente();
    QCOMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/exercices/22/totaux")).size(), 1);
    QCOMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/exercices/21/ecritures")).size(), 1);
}

void TestEtatsExerciceProviders::exerciceChoisiOublieAuChangementDeDossier()
{
    d_->surveiller(exerciceChoisiProvider);
    d_->surveiller(ongletEtatProvider);
    QCOMPARE(d_->conteneur->lire(exerciceChoisiProvider), std::nullopt);
    d_->conteneur->notificateur(exerciceChoisiProvider).choisirExercice(22);
    d_->conteneur->notificateur(ongletEtatProvider).choisirOngletEtat(OngletEtat::ecritures);
    d_->conteneur->traiterEnAttente();
    QCOMPARE(d_->conteneur->lire(exerciceChoisiProvider), std::optional<qint64>(22));

    // Exercise 22 was chosen inside dossier 3 and must not carry over to dossier 4, so the choice
    // goes back to nullopt.
    QVERIFY(d_->choisirDossier(4));
    QTRY_COMPARE(d_->conteneur->lire(exerciceChoisiProvider), std::nullopt);
    // L'onglet reste celui choisi, d'un dossier à l'autre.
    QCOMPARE(d_->conteneur->lire(ongletEtatProvider), OngletEtat::ecritures);
}

// The test class is declared in a .cpp file, so the moc output has to be included after it;
// without that include its meta-object would be undefined at link time.
QTEST_MAIN(TestEtatsExerciceProviders)
#include "tst_etats_exercice_providers.moc"
