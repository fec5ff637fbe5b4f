// L'attente de la fin d'une réponse réseau : reprise pendant l'émission de finished, sans tour
// de boucle (les délais en dépendent), aucune suspension sur une réponse finie, une seule
// reprise.

#include "api/attente_reponse.h"

#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QTest>

namespace {

// Réponse terminée à la main par l'essai.
class ReponseManuelle : public QNetworkReply {
public:
    ReponseManuelle() { open(QIODevice::ReadOnly); }
    void abort() override { finir(); }
    void finir()
    {
        setFinished(true);
        emit finished();
    }
    void emettreDeNouveau() { emit finished(); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

QCoro::Task<> attendre(QNetworkReply *reponse, int &reprises)
{
    co_await attendreFin(reponse);
    ++reprises;
}

} // namespace

class TestAttenteReponse : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void repriseDansLEmissionDeFinished_data()
    {
        QTest::addColumn<bool>("parAbort");
        QTest::addRow("réponse venue") << false;
        // Ce que font les délais : abort, puis la tâche doit être finie aussitôt.
        QTest::addRow("échange interrompu") << true;
    }

    void repriseDansLEmissionDeFinished()
    {
        QFETCH(bool, parAbort);
        ReponseManuelle reponse;
        int reprises = 0;
        QCoro::Task<> tache = attendre(&reponse, reprises);
        QVERIFY(!tache.isReady());
        QCOMPARE(reprises, 0);

        if (parAbort)
            reponse.abort();
        else
            reponse.finir();
        // Aucun tour de boucle entre finished et la reprise.
        QCOMPARE(reprises, 1);
        QVERIFY(tache.isReady());
    }

    void reponseDejaFinieNeSuspendPas()
    {
        ReponseManuelle reponse;
        reponse.finir();
        int reprises = 0;
        QCoro::Task<> tache = attendre(&reponse, reprises);
        QCOMPARE(reprises, 1);
        QVERIFY(tache.isReady());
    }

    void uneSeuleReprise()
    {
        ReponseManuelle reponse;
        int reprises = 0;
        QCoro::Task<> tache = attendre(&reponse, reprises);
        reponse.finir();
        reponse.emettreDeNouveau();
        QCOMPARE(reprises, 1);
        QVERIFY(tache.isReady());
    }
};

QTEST_GUILESS_MAIN(TestAttenteReponse)
#include "tst_attente_reponse.moc"
