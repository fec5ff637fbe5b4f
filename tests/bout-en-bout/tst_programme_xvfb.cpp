#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

// Le vrai programme du build d'essai, sous un serveur X virtuel, jusqu'à l'écran de connexion.
// Le routeur trace ses locations quand la catégorie "tavelin.routeur" est activée.
class TestProgrammeXvfb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void atteintLEcranDeConnexion()
    {
        const QString programme =
            qEnvironmentVariable("TAVELIN_SOURCES") + QStringLiteral("/build/essai/runner/tavelin");
        if (!QFile::exists(programme))
            QSKIP("build d'essai absent : cmake --preset essai && cmake --build --preset essai --target tavelin");
        const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfbRun.isEmpty())
            QSKIP("xvfb-run introuvable (paquet xvfb)");

        QTemporaryDir donnees;
        QVERIFY(donnees.isValid());
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), donnees.filePath(QStringLiteral("donnees")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), donnees.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), donnees.path());
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavelin.routeur.debug=true"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Un groupe de processus à lui : xvfb-run, Xvfb et le programme s'arrêtent ensemble.
        p.setChildProcessModifier([] { ::setsid(); });
        // -a : un numéro d'écran libre ; le programme est la seule application de cet écran.
        p.start(xvfbRun,
                {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1600x1000x24"), programme});
        QVERIFY(p.waitForStarted());

        QByteArray sortie;
        QElapsedTimer chrono;
        chrono.start();
        while (!sortie.contains("location /connexion") && chrono.elapsed() < 30000 && p.state() == QProcess::Running) {
            p.waitForReadyRead(200);
            sortie += p.readAll();
        }
        const bool atteint = sortie.contains("location /connexion");
        const pid_t groupe = pid_t(p.processId());
        ::kill(-groupe, SIGTERM);
        if (!p.waitForFinished(5000)) {
            ::kill(-groupe, SIGKILL);
            p.waitForFinished(5000);
        }
        sortie += p.readAll();
        QVERIFY2(atteint, sortie.constData());
        QVERIFY2(sortie.indexOf("location /demarrage") < sortie.indexOf("location /connexion"), sortie.constData());
    }
};

QTEST_GUILESS_MAIN(TestProgrammeXvfb)
#include "tst_programme_xvfb.moc"
