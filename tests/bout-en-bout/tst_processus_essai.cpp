// Le serveur d'essai ne survit pas à l'essai qui l'a lancé, même tué sans pouvoir rien ranger.

#include "processus_essai.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *const modeParent = "--parent-du-serveur";

// Le rôle de l'essai qui plante : lance le serveur, dit son pid, puis attend d'être tué.
int jouerLeParent(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ProcessusEssai serveur;
    if (!serveur.demarrer())
        return 1;
    std::printf("%lld\n", static_cast<long long>(serveur.pid()));
    std::fflush(stdout);
    return application.exec();
}

// Vrai quand le processus a fini ; en sous-moissonneur, l'orphelin nous revient et se ramasse ici.
bool fini(pid_t pid)
{
    int etat = 0;
    const pid_t r = ::waitpid(pid, &etat, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD && !QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
}

} // namespace

class TestProcessusEssai : public QObject {
    Q_OBJECT

private slots:
    void serveurFinitAvecSonParent()
    {
        // Les orphelins de nos descendants nous reviennent au lieu de remonter à init.
        QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
        QProcess parent;
        parent.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        parent.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(modeParent)});
        QVERIFY(parent.waitForStarted());
        QByteArray ligne;
        QTRY_VERIFY_WITH_TIMEOUT((ligne += parent.readAllStandardOutput()).contains('\n'), 30000);
        bool lu = false;
        const pid_t serveur = pid_t(ligne.trimmed().toLongLong(&lu));
        QVERIFY(lu && serveur > 0);
        // Un échec ne laisse pas non plus le serveur derrière lui.
        const auto ranger = qScopeGuard([serveur] {
            if (!fini(serveur)) {
                ::kill(serveur, SIGKILL);
                ::waitpid(serveur, nullptr, 0);
            }
        });
        QVERIFY(!fini(serveur));

        ::kill(pid_t(parent.processId()), SIGKILL);
        QVERIFY(parent.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(fini(serveur), 10000);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], modeParent) == 0)
        return jouerLeParent(argc, argv);
    QCoreApplication application(argc, argv);
    TestProcessusEssai test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_processus_essai.moc"
