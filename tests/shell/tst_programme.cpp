/*
 * Starts the built tavelin program offscreen with a temporary data directory, checks that it is
 * still running after a second and a half, then ends it and checks that it saved no display
 * settings and logged no error.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Le vrai programme tavelin, démarré hors écran.
class TestProgramme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void demarreEtResteSurLEcranDeDemarrageSansRienEcrire()
    {
        const QString programme = qEnvironmentVariable("TAVELIN_BINAIRES") + QStringLiteral("/runner/tavelin");
        // Without the built program the test is skipped, not failed.
        if (!QFile::exists(programme))
            QSKIP("programme tavelin introuvable");
        QTemporaryDir donnees;
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), donnees.path());
        p.setProcessEnvironment(env);
        p.start(programme, {QStringLiteral("un-argument")});
        QVERIFY(p.waitForStarted());
        // The wait has to time out: true would mean that the program had already quit.
        QVERIFY(!p.waitForFinished(1500));
        QCOMPARE(p.state(), QProcess::Running);
        p.terminate();
        QVERIFY(p.waitForFinished(5000));
        QVERIFY(!QFile::exists(donnees.filePath(QStringLiteral("Quorvane/Tavelin/affichage.json"))));
        QVERIFY2(!p.readAllStandardError().contains("ERROR"), "le programme a signalé une erreur");
    }
};

QTEST_GUILESS_MAIN(TestProgramme)
#include "tst_programme.moc"
