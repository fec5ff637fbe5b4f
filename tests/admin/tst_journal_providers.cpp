// Le filtre, la page et la lecture du journal d'audit : page 1 à chaque nouveau filtre,
// rien pour un filtre égal, remise à zéro pour un autre dossier, l'id seul du dossier suivi.

#include "admin/journal_providers.h"
#include "support/dossier_ouvert.h"

#include <QTest>

namespace {

using ParamsRecus = QList<QPair<QString, QString>>;

// Builds one expected parameter in the same pair form as the recorded ones, so whole lists can be
// compared directly.
QPair<QString, QString> p(const char *cle, const QString &valeur)
{
    return {QString::fromLatin1(cle), valeur};
}

// Keeps order and duplicates, so comparing the result also checks the order in which parameters
// were sent.
QStringList cles(const ParamsRecus &parametres)
{
    QStringList resultat;
    for (const auto &[cle, valeur] : parametres)
        resultat << cle;
    return resultat;
}

} // namespace

Q_DECLARE_METATYPE(FiltreJournal)

class TestJournalProviders : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void appliquerFiltre_data();
    void appliquerFiltre();
    void autreDossierRemetFiltreEtPage();
    void droitsRelusSansRelecture();
    void pageBornee();
    void sansDossierRienNEstDemande();

private:
    // These accessors go through d_ on each call, so they are usable only between init and
    // cleanup.
    NotificateurFiltreJournal &filtre() { return d_->conteneur->notificateur(filtreJournalProvider); }
    NumeroPage &numero() { return d_->conteneur->notificateur(numeroPageJournalProvider); }
    qint64 page() { return d_->conteneur->lire(numeroPageJournalProvider); }
    // Narrows the recorded requests to one dossier's journal; effacerJournal on the server
    // restarts that record.
    QList<RequeteRecue> journal(qint64 dossier = 3)
    {
        return d_->lectures(QStringLiteral("/api/dossiers/%1/journal").arg(dossier));
    }
    void afficherPageTrois();

    std::unique_ptr<DossierOuvert> d_;
};

// QTest runs this before each test function and each data row, so no filter, page or recorded
// request carries over from one row to the next.
void TestJournalProviders::init()
{
    d_ = std::make_unique<DossierOuvert>();
    QVERIFY(d_->ok);
    // The stub echoes the requested page as current_page, or 1 when none is given, which lets a
    // test tell which page was loaded. The 170 entries at 50 per page make the 4 pages announced.
    d_->serveur.repondreAvec("GET", "/api/dossiers/{d}/journal", [](const RequeteRecue &r) {
        const qint64 page = r.parametre(QStringLiteral("page")).value_or(QStringLiteral("1")).toLongLong();
        return Reponse::json(
            Json{{"data", Json::array()}, {"meta", {{"current_page", page}, {"last_page", 4}, {"total", 170}}}});
    });
}

void TestJournalProviders::cleanup()
{
    d_.reset();
}

// Le dossier quitté (« Tous mes dossiers ») : la lecture surveillée échoue sans rien demander,
// et reprend au dossier suivant.
void TestJournalProviders::sansDossierRienNEstDemande()
{
    // The watch stays in place for the whole test, so the journal reacts to dossier changes
    // without an explicit read.
    d_->surveiller(pageJournalProvider);
    QVERIFY(d_->attendreValeur(pageJournalProvider));
    // Cleared only after the first load has finished, so the zero expected below covers just the
    // time without a dossier.
    d_->serveur.effacerJournal();
    QVERIFY(d_->executer(d_->gestionnaire().choisirDossier(std::nullopt)));
    QTRY_VERIFY(d_->conteneur->lire(pageJournalProvider).erreur());
    // Lets already queued events run before counting, so that a late request would be seen.
    QCoreApplication::processEvents();
    QCOMPARE(d_->serveur.nombreRequetes(), 0);
    QVERIFY(d_->choisirDossier(3));
    QVERIFY(d_->attendreValeur(pageJournalProvider));
    QCOMPARE(journal().size(), 1);
}

// Brings a test to its starting point: page 3 loaded and the request record empty. Starting away
// from page 1 is what makes a return to it visible.
void TestJournalProviders::afficherPageTrois()
{
    d_->surveiller(pageJournalProvider);
    QVERIFY(d_->attendreValeur(pageJournalProvider));
    numero().allerALaPage(3);
    // The page change is asynchronous and there may be no value yet, so presence is tested before
    // valeur() is read.
    QTRY_VERIFY(d_->conteneur->lire(pageJournalProvider).valeurOuNul() &&
                d_->conteneur->lire(pageJournalProvider).valeur().currentPage == 3);
    d_->serveur.effacerJournal();
}

void TestJournalProviders::appliquerFiltre_data()
{
    QTest::addColumn<FiltreJournal>("nouveau");
    QTest::addColumn<QStringList>("clesAttendues"); // vide : aucune relecture

    // A default filter equals the initial one, so applying it must change nothing.
    QTest::addRow("filtre égal") << FiltreJournal{} << QStringList{};
    // One period becomes two bounds, du and au. Only the keys are compared, so the row does not
    // depend on the dates sent.
    QTest::addRow("période") << FiltreJournal{.periode = QStringLiteral("30j")}
                             << QStringList{"page", "par_page", "du", "au"};
    QTest::addRow("famille") << FiltreJournal{.action = QStringLiteral("pv.")}
                             << QStringList{"page", "par_page", "action"};
    QTest::addRow("recherche") << FiltreJournal{.recherche = QStringLiteral("Kouassi")}
                               << QStringList{"page", "par_page", "q"};
}

void TestJournalProviders::appliquerFiltre()
{
    QFETCH(FiltreJournal, nouveau);
    QFETCH(QStringList, clesAttendues);

    afficherPageTrois();
    filtre().appliquerFiltreJournal(nouveau);
    if (clesAttendues.isEmpty()) {
        QCOMPARE(page(), qint64(3));
        // Runs pending container work first; otherwise a deferred re-read could start after the
        // checks and go unnoticed.
        d_->conteneur->traiterEnAttente();
        QVERIFY(!d_->conteneur->lire(pageJournalProvider).enChargement());
        QVERIFY(d_->serveur.requetes().isEmpty());
        return;
    }
    QCOMPARE(page(), qint64(1));
    QTRY_VERIFY(!journal().isEmpty());
    // Checking all the requests, not just the last, catches a read sent with the new filter but
    // the old page 3.
    for (const RequeteRecue &r : journal()) {
        QCOMPARE(cles(r.parametres), clesAttendues);
        QCOMPARE(r.parametre(QStringLiteral("page")), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(r.parametre(QStringLiteral("par_page")), std::optional<QString>(QStringLiteral("50")));
    }
    QVERIFY(d_->attendreValeur(pageJournalProvider));
    QCOMPARE(d_->conteneur->lire(pageJournalProvider).valeur().currentPage, qint64(1));
}

void TestJournalProviders::autreDossierRemetFiltreEtPage()
{
    afficherPageTrois();
    filtre().appliquerFiltreJournal(FiltreJournal{.action = QStringLiteral("bien."), .recherche = QStringLiteral("x")});
    // The order matters: applying a filter returns to page 1, so page 2 is set afterwards.
    // Otherwise the later check for page 1 would pass without any reset.
    numero().allerALaPage(2);
    QVERIFY(d_->choisirDossier(4));
    QCOMPARE(d_->conteneur->lire(filtreJournalProvider), FiltreJournal{});
    QCOMPARE(page(), qint64(1));
    QTRY_VERIFY(!journal(4).isEmpty());
    // Names, values and order are compared in full, so a leftover action or q from the previous
    // dossier would fail here.
    for (const RequeteRecue &r : journal(4))
        QCOMPARE(r.parametres, (ParamsRecus{p("page", QStringLiteral("1")), p("par_page", QStringLiteral("50"))}));
}

void TestJournalProviders::droitsRelusSansRelecture()
{
    afficherPageTrois();
    filtre().appliquerFiltreJournal(FiltreJournal{.periode = QStringLiteral("mois")});
    // The new filter triggers its own read; it must finish before the record is cleared, or it
    // would be mistaken for one caused by the profile.
    QVERIFY(d_->attendreValeur(pageJournalProvider));
    d_->serveur.effacerJournal();

    // Même dossier, nouvel accès : ni remise à zéro ni nouvelle lecture.
    auto profil = std::make_shared<const Profil>(
        Profil{.utilisateur = {.id = 7}, .dossiers = {DossierOuvert::acces(3), DossierOuvert::acces(4)}});
    // The profile is a new object but still contains dossier 3, so filter and page must depend on
    // the dossier's id, not on the profile object.
    QVERIFY(d_->executer(d_->gestionnaire().remplacerProfil(profil)));
    d_->conteneur->traiterEnAttente();
    QCOMPARE(d_->conteneur->lire(filtreJournalProvider), FiltreJournal{.periode = QStringLiteral("mois")});
    QVERIFY(!d_->conteneur->lire(pageJournalProvider).enChargement());
    QVERIFY(d_->serveur.requetes().isEmpty());
}

// allerALaPage returns the page actually kept: 0 and -4 are raised to 1, while 7 is kept. No
// journal has been loaded here, so no last page comes into play.
void TestJournalProviders::pageBornee()
{
    QCOMPARE(numero().allerALaPage(0), qint64(1));
    QCOMPARE(page(), qint64(1));
    QCOMPARE(numero().allerALaPage(-4), qint64(1));
    QCOMPARE(numero().allerALaPage(7), qint64(7));
    QCOMPARE(page(), qint64(7));
}

QTEST_MAIN(TestJournalProviders)
#include "tst_journal_providers.moc"
