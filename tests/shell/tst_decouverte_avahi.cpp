// Découverte face à un vrai répondeur : avahi-daemon dans un espace de noms réseau créé par
// l'essai, relié par une paire veth à un second espace où tourne la découverte (ce même
// exécutable, lancé avec --decouvrir). Le multicast ne sort jamais de ces deux espaces.
#include "shell/decouverte.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <iostream>
#include <sys/prctl.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The namespace names are this prefix, the process id, then -s or -c. nettoyerRestes() reads the
// id back from right behind the prefix, so the two formats have to change together.
const QString prefixe = QStringLiteral("tvl-dcv-");

// Le fils meurt avec l'essai, même si l'essai s'arrête net.
void mourirAvecLeParent()
{
    // Runs in the child just before exec. The setting survives exec, so it stays with the process
    // while ip, unshare, sh and avahi-daemon replace one another in it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
}

// Runs ip and gives true only on a normal exit with code 0 within ten seconds. On a timeout or a
// failed start, sortie keeps its old value.
bool executer(const QStringList &arguments, QString *sortie = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ip"), arguments);
    // Also false when ip cannot be started at all. The kill and the second wait make sure the
    // QProcess is not destroyed with its child still running.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    // Filled before the exit code is looked at, and with both channels merged, so that monter()
    // can show the error text ip printed when a step fails.
    if (sortie)
        *sortie = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Les espaces laissés par un essai interrompu (son processus n'existe plus).
void nettoyerRestes()
{
    QString liste;
    if (!executer({QStringLiteral("netns"), QStringLiteral("list")}, &liste))
        return;
    for (const QString &ligne : liste.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A line may carry an id after the name, as in "name (id: 0)"; the first word is the name.
        const QString nom = ligne.section(QLatin1Char(' '), 0, 0);
        if (!nom.startsWith(prefixe))
            continue;
        // For example "tvl-dcv-4321-s" loses its 8 prefix characters, giving "4321-s", and the
        // part before the dash is "4321".
        const QString pid = nom.mid(prefixe.size()).section(QLatin1Char('-'), 0, 0);
        // A run still going on has its /proc entry, so its namespaces are left alone. If the id
        // has since been reused by another process, the leftover simply stays until a later run.
        if (!QDir(QStringLiteral("/proc/") + pid).exists())
            executer({QStringLiteral("netns"), QStringLiteral("delete"), nom});
    }
}

// The placeholder takes the server end of the veth pair, which keeps the responder off other
// interfaces; multicastConfine() checks this in the journal. With IPv6 off, the addresses found
// are the 10.77.0.x ones that monter() assigns.
const char *configuration = R"([server]
host-name=tavelin-essai
domain-name=local
use-ipv4=yes
use-ipv6=no
allow-interfaces=%1
enable-dbus=no
ratelimit-interval-usec=1000000
ratelimit-burst=1000
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
publish-aaaa-on-ipv4=no
[reflector]
enable-reflector=no
[rlimits]
)";

// One static service to announce. fichier is the file name under services/, and an empty hote
// means the service sits on the responder's own host name.
struct Service {
    const char *fichier;
    QString nom;
    quint16 port;
    QStringList txt;
    QString hote;
};

// Builds the service file read by avahi-daemon. Names and TXT values are escaped, so a & or < in
// them does not break the XML, and the host-name element is left out when hote is empty.
QString xml(const Service &s)
{
    QString lignes;
    for (const QString &t : s.txt)
        lignes += QStringLiteral("<txt-record>%1</txt-record>").arg(t.toHtmlEscaped());
    const QString hote = s.hote.isEmpty() ? QString() : QStringLiteral("<host-name>%1</host-name>").arg(s.hote);
    return QStringLiteral("<?xml version=\"1.0\" standalone='no'?>\n<service-group><name>%1</name><service>"
                          "<type>_tavelin._tcp</type>%2<port>%3</port>%4</service></service-group>\n")
        .arg(s.nom.toHtmlEscaped(), hote)
        .arg(s.port)
        .arg(lignes);
}

// Les deux espaces, la paire veth et le répondeur ; tout est défait à la destruction.
class Banc {
public:
    QString serveur = prefixe + QString::number(getpid()) + QStringLiteral("-s");
    QString client = prefixe + QString::number(getpid()) + QStringLiteral("-c");
    // Linux limits interface names to 15 characters, hence the short prefix: with a seven-digit
    // process id this makes 3 + 7 + 1 = 11, where the namespace pattern would make 17.
    QString vethServeur = QStringLiteral("tdv%1s").arg(getpid());
    QString vethClient = QStringLiteral("tdv%1c").arg(getpid());
    QTemporaryDir dossier;
    QProcess avahi;
    QString journal;

    // The daemon has to stop here, before the members go: the readyRead handler writes to journal,
    // which is destroyed before avahi, and the daemon's files live in dossier.
    ~Banc() { defaire(); }

    // Vide quand tout est en place, sinon la raison.
    QString monter()
    {
        nettoyerRestes();
        if (!executer({QStringLiteral("netns"), QStringLiteral("add"), serveur}))
            return QStringLiteral("création d'un espace de noms réseau refusée");
        // Recorded as soon as it exists, so defaire() also removes a half-built bench when a later
        // step fails.
        espaces_ << serveur;
        if (!executer({QStringLiteral("netns"), QStringLiteral("add"), client}))
            return QStringLiteral("création d'un espace de noms réseau refusée");
        espaces_ << client;
        // The order matters: the pair must exist before it gets addresses, and the interfaces must
        // be up before routes can use them. Both ends are created directly inside their
        // namespaces. These have no default route, so the multicast range gets its own route
        // through the pair.
        const QList<QStringList> etapes{
            {QStringLiteral("link"), QStringLiteral("add"), vethServeur, QStringLiteral("netns"), serveur,
             QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), vethClient,
             QStringLiteral("netns"), client},
            {QStringLiteral("-n"), serveur, QStringLiteral("addr"), QStringLiteral("add"),
             QStringLiteral("10.77.0.1/24"), QStringLiteral("dev"), vethServeur},
            {QStringLiteral("-n"), client, QStringLiteral("addr"), QStringLiteral("add"),
             QStringLiteral("10.77.0.2/24"), QStringLiteral("dev"), vethClient},
            {QStringLiteral("-n"), serveur, QStringLiteral("link"), QStringLiteral("set"), vethServeur,
             QStringLiteral("up")},
            {QStringLiteral("-n"), client, QStringLiteral("link"), QStringLiteral("set"), vethClient,
             QStringLiteral("up")},
            {QStringLiteral("-n"), serveur, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
             QStringLiteral("up")},
            {QStringLiteral("-n"), client, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
             QStringLiteral("up")},
            {QStringLiteral("-n"), serveur, QStringLiteral("route"), QStringLiteral("add"),
             QStringLiteral("224.0.0.0/4"), QStringLiteral("dev"), vethServeur},
            {QStringLiteral("-n"), client, QStringLiteral("route"), QStringLiteral("add"),
             QStringLiteral("224.0.0.0/4"), QStringLiteral("dev"), vethClient},
        };
        // Stops at the first failing step and returns the command with ip's output, which becomes
        // the skip message of initTestCase().
        for (const QStringList &etape : etapes) {
            QString sortie;
            if (!executer(etape, &sortie))
                return QStringLiteral("ip %1 : %2").arg(etape.join(QLatin1Char(' ')), sortie.trimmed());
        }
        return {};
    }

    // Replaces the whole file. Zero bytes written counts as success, so empty content is accepted;
    // a failed open or write gives false.
    bool ecrire(const QString &chemin, const QString &contenu)
    {
        QFile f(chemin);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contenu.toUtf8()) >= 0;
    }

    // Configuration, services statiques et hôtes propres à l'essai, montés dans un espace de
    // montage privé : rien ne touche /etc ni /run du poste.
    bool lancerRepondeur(const std::vector<Service> &services, const QString &hotes)
    {
        const QString racine = dossier.path();
        QDir().mkpath(racine + QStringLiteral("/services"));
        if (!ecrire(racine + QStringLiteral("/avahi-daemon.conf"), QString::fromUtf8(configuration).arg(vethServeur)) ||
            !ecrire(racine + QStringLiteral("/hosts"), hotes))
            return false;
        for (const Service &s : services)
            if (!ecrire(racine + QStringLiteral("/services/") + QString::fromUtf8(s.fichier), xml(s)))
                return false;
        // set -e ends the script if a mount fails, so the daemon never starts on the machine's own
        // configuration. The directory is made after the tmpfs is mounted, since that mount hides
        // what /run held before. exec gives the daemon the shell's process, so terminate() reaches
        // it directly.
        const QString script =
            QStringLiteral("set -e; mount --bind '%1/services' /etc/avahi/services; mount --bind '%1/hosts' "
                           "/etc/avahi/hosts; mount -t tmpfs tavelin-essai /run; mkdir -p /run/avahi-daemon; "
                           "exec avahi-daemon -f '%1/avahi-daemon.conf' --no-chroot --no-drop-root --no-rlimits "
                           "--no-proc-title")
                .arg(racine);
        avahi.setProcessChannelMode(QProcess::MergedChannels);
        avahi.setChildProcessModifier(mourirAvecLeParent);
        // Connected before the start so that the first lines are kept. The journal grows only
        // while events are processed, as the QTRY wait in initTestCase() does.
        QObject::connect(&avahi, &QProcess::readyRead, [this] { journal += QString::fromLocal8Bit(avahi.readAll()); });
        avahi.start(QStringLiteral("ip"),
                    {QStringLiteral("netns"), QStringLiteral("exec"), serveur, QStringLiteral("unshare"),
                     QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                     QStringLiteral("sh"), QStringLiteral("-c"), script});
        // True means that ip was launched, not that the daemon answers; readiness is judged later
        // from the journal.
        return avahi.waitForStarted(5000);
    }

    // Can be called again without effect: a stopped daemon is skipped and the list of namespaces
    // ends up empty. The daemon goes first, politely, then by force after five seconds.
    void defaire()
    {
        if (avahi.state() != QProcess::NotRunning) {
            avahi.terminate();
            if (!avahi.waitForFinished(5000)) {
                avahi.kill();
                avahi.waitForFinished(2000);
            }
        }
        // The veth pair needs no step of its own, because it disappears with the namespaces that
        // hold it. Each name leaves the list even if its deletion fails, so the loop always ends.
        while (!espaces_.isEmpty())
            executer({QStringLiteral("netns"), QStringLiteral("delete"), espaces_.takeLast()});
    }

private:
    QStringList espaces_;
};

// Le mode d'aide : découvre pendant `ms` millisecondes et écrit la liste en JSON.
QCoro::Task<> decouvrirEtEcrire(int ms, int *code)
{
    try {
        const std::vector<ServeurDecouvert> serveurs = co_await decouvrirServeurs(std::chrono::milliseconds(ms));
        QJsonArray liste;
        for (const ServeurDecouvert &s : serveurs)
            liste.append(QJsonObject{{QStringLiteral("nom"), s.nom}, {QStringLiteral("url"), s.url}});
        // Standard output carries nothing but the JSON, since errors go to the other channel; the
        // calling test parses this output whole.
        std::cout << QJsonDocument(liste).toJson(QJsonDocument::Compact).toStdString() << std::endl;
        *code = 0;
    } catch (const std::exception &e) {
        std::cerr << "échec : " << e.what() << std::endl;
        *code = 2;
    }
    // Has no effect unless the event loop is already running, which is why main() looks at the
    // code before calling exec().
    QCoreApplication::exit(*code);
}

} // namespace

// The bench is built once in initTestCase() and shared by the tests through banc_. A skip there
// skips the tests too, so they can use banc_ without checking it.
class TestDecouverteAvahi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (geteuid() != 0)
            QSKIP("Essai avec avahi sauté : il faut être root pour créer des espaces de noms réseau.");
        // Given a list of directories, findExecutable() searches that list alone, so PATH is tried
        // first and the two sbin directories after it.
        for (const char *outil : {"ip", "unshare", "avahi-daemon", "mount"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(outil)).isEmpty() &&
                QStandardPaths::findExecutable(QString::fromLatin1(outil),
                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                    .isEmpty())
                QSKIP(qPrintable(QStringLiteral("Essai avec avahi sauté : « %1 » introuvable (paquets avahi-daemon, "
                                                "iproute2, util-linux).")
                                     .arg(QString::fromLatin1(outil))));
        banc_ = std::make_unique<Banc>();
        QVERIFY(banc_->dossier.isValid());
        const QString raison = banc_->monter();
        if (!raison.isEmpty()) {
            // Removes whatever monter() had already created. The reason was returned by value, so
            // it can still be shown afterwards. A machine that refuses namespaces leads to a skip,
            // not a failure.
            banc_.reset();
            QSKIP(qPrintable(QStringLiteral("Essai avec avahi sauté : ") + raison));
        }
        // Covers tls=0, tls=1 and no TXT record at all; in the last case the expected address is
        // https, as for port 9444. The doubled backslash is C++ notation for a single one, and the
        // name is expected back as "Agence Sud" without it.
        const std::vector<Service> services{
            {"http.service",
             QStringLiteral("Tavelin HTTP"),
             8080,
             {QStringLiteral("version=1"), QStringLiteral("tls=0")},
             {}},
            {"espaces.service", QStringLiteral("Compta Siège Nord"), 8443, {QStringLiteral("tls=1")}, {}},
            // Même nom affiché, deux noms DNS : l'un n'est joignable que par la boucle locale.
            {"boucle.service", QStringLiteral("Agence Sud"), 9443, {}, QStringLiteral("boucle-essai.local")},
            {"echappe.service", QStringLiteral("Agence\\ Sud"), 9444, {}, {}},
        };
        QVERIFY(banc_->lancerRepondeur(services, QStringLiteral("127.0.0.9 boucle-essai.local\n")));
        // Prêt quand chaque service et l'hôte statique ont passé leur sondage.
        QTRY_VERIFY2_WITH_TIMEOUT(banc_->journal.count(QStringLiteral("successfully established")) >= 5 ||
                                      banc_->avahi.state() == QProcess::NotRunning,
                                  qPrintable(banc_->journal), 20000);
        // The wait above also ends when the daemon dies, so this check tells the two outcomes
        // apart and prints the journal.
        QVERIFY2(banc_->avahi.state() == QProcess::Running, qPrintable(banc_->journal));
    }

    void trouveLesServeursAnnonces()
    {
        // A process of its own is needed because the search has to run inside the client
        // namespace, which ip enters before launching this executable again.
        QProcess aide;
        aide.setChildProcessModifier(mourirAvecLeParent);
        aide.start(QStringLiteral("ip"),
                   {QStringLiteral("netns"), QStringLiteral("exec"), banc_->client,
                    QCoreApplication::applicationFilePath(), QStringLiteral("--decouvrir"), QStringLiteral("3000")});
        QVERIFY(aide.waitForFinished(30000));
        const QByteArray sortie = aide.readAllStandardOutput();
        QVERIFY2(aide.exitCode() == 0, aide.readAllStandardError().constData());
        // Output that is not valid JSON gives an empty array, so the comparison below fails on it.
        const QJsonArray liste = QJsonDocument::fromJson(sortie.trimmed()).array();
        QStringList trouves;
        for (const auto &v : liste)
            trouves << v[QStringLiteral("nom")].toString() + QStringLiteral(" = ") +
                           v[QStringLiteral("url")].toString();
        QCOMPARE(trouves, (QStringList{QStringLiteral("Agence Sud = https://10.77.0.1:9444"),
                                       QStringLiteral("Compta Siège Nord = https://10.77.0.1:8443"),
                                       QStringLiteral("Tavelin HTTP = http://10.77.0.1:8080")}));
    }

    // Le répondeur n'a écouté que sur la paire veth de l'essai.
    void multicastConfine()
    {
        // The dot added after the interface name closes it, so "tdv4321s" cannot match a longer
        // name that begins the same way.
        const QStringList jointures = banc_->journal.split(QLatin1Char('\n')).filter(QStringLiteral("Joining mDNS"));
        // Without this check an empty list would let the loop below pass having tested nothing.
        QVERIFY2(!jointures.isEmpty(), qPrintable(banc_->journal));
        for (const QString &ligne : jointures)
            QVERIFY2(ligne.contains(QStringLiteral("interface ") + banc_->vethServeur + QLatin1Char('.')),
                     qPrintable(ligne));
    }

    void cleanupTestCase() { banc_.reset(); }

private:
    std::unique_ptr<Banc> banc_;
};

int main(int argc, char **argv)
{
    // Handled before QtTest sees the arguments, as it would reject an option it does not know.
    if (argc >= 2 && qstrcmp(argv[1], "--decouvrir") == 0) {
        QCoreApplication application(argc, argv);
        const int ms = argc >= 3 ? QByteArray(argv[2]).toInt() : 3000;
        // 1 means "not finished yet"; the coroutine replaces it with 0 or 2.
        int code = 1;
        // The coroutine starts at once and may finish before returning here. Its exit() call is
        // then lost, and exec() would wait for ever, hence the test on code.
        auto tache = decouvrirEtEcrire(ms, &code);
        if (code == 1)
            application.exec();
        return code;
    }
    QCoreApplication application(argc, argv);
    TestDecouverteAvahi essai;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&essai, argc, argv);
}

#include "tst_decouverte_avahi.moc"
