/*
 * Checks the coroutine helpers: errors leaving a launched task reach a handler, delays follow the
 * manual clock, and a task can destroy what it awaited after one more turn of the event loop. The
 * tests start tasks with lancer() and poll with the QTRY macros, which keep the event loop
 * running. Results come back through references or pointers to the test's locals, so a task must
 * finish before its test returns.
 */
#include "socle/taches.h"
#include "socle/temps.h"
#include "support/horloge_manuelle.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <stdexcept>

namespace {

QCoro::Task<> echouer()
{
    // Suspends first, so that the exception is thrown on resumption and not during the initial
    // call.
    co_await tourSuivant();
    throw std::runtime_error("panne simulée");
}

QCoro::Task<> attendrePuisNoter(std::shared_ptr<FabriqueMinuteries> fabrique, bool *fini)
{
    co_await attendreDelai(fabrique, std::chrono::milliseconds(300));
    *fini = true;
}

// Le gestionnaire et la réponse sont détruits juste après la reprise : sans la reprise
// au tour suivant, ce serait une utilisation après libération (visible sous ASan).
QCoro::Task<> requeteEtDestruction(QByteArray *corps)
{
    auto *gestionnaire = new QNetworkAccessManager;
    QNetworkReply *reponse = gestionnaire->get(QNetworkRequest(QUrl(QStringLiteral("data:text/plain,bonjour"))));
    co_await qCoro(reponse).waitForFinished();
    co_await tourSuivant();
    *corps = reponse->readAll();
    delete reponse;
    delete gestionnaire;
}

} // namespace

class TestTaches : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lancerAttrapeEtRapporte()
    {
        QString recu;
        lancer(echouer(), [&recu](std::exception_ptr e) { recu = texteErreur(e); });
        QTRY_COMPARE(recu, QStringLiteral("panne simulée"));

        QString global;
        definirRapporteurErreurs([&global](std::exception_ptr e) { global = texteErreur(e); });
        lancer(echouer());
        QTRY_COMPARE(global, QStringLiteral("panne simulée"));
        // The handler captures a local string by reference, so it has to be removed before that
        // string goes out of scope.
        definirRapporteurErreurs({});
    }

    void delaiAvecHorlogeManuelle()
    {
        auto horloge = std::make_shared<HorlogeManuelle>();
        bool fini = false;
        lancer(attendrePuisNoter(horloge, &fini));
        horloge->avancer(std::chrono::milliseconds(299));
        // Gives a task resumed too early the chance to set the flag; without it, the check at 299
        // of 300 ms would prove little.
        QCoreApplication::processEvents();
        QVERIFY(!fini);
        horloge->avancer(std::chrono::milliseconds(1));
        QTRY_VERIFY(fini);
        QCOMPARE(horloge->maintenant(), QDateTime(QDate(2026, 12, 21), QTime(10, 0)).addMSecs(300));
    }

    void minuterieRepeteeManuelle()
    {
        HorlogeManuelle horloge;
        auto m = horloge.creer();
        int echeances = 0;
        m->surEcheance = [&echeances] { ++echeances; };
        m->demarrer(std::chrono::seconds(1), true);
        horloge.avancer(std::chrono::milliseconds(3500));
        // With a period of 1000 ms, 3500 ms contain the deadlines 1000, 2000 and 3000; the last
        // 500 ms fire nothing.
        QCOMPARE(echeances, 3);
        m->arreter();
        horloge.avancer(std::chrono::seconds(5));
        QCOMPARE(echeances, 3);
    }

    void repriseAuTourSuivantApresUneReponse()
    {
        QByteArray corps;
        lancer(requeteEtDestruction(&corps));
        QTRY_COMPARE(corps, QByteArray("bonjour"));
    }
};

QTEST_MAIN(TestTaches)
#include "tst_taches.moc"
