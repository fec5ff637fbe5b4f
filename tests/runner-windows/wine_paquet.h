#pragma once

// Le paquet Windows sous wine64 et Xvfb : un préfixe wine neuf et un écran X à chaque essai,
// le programme lancé avec son journal (routeur et écran), le clavier par xdotool, les captures
// par xwd. Rien ne sort de la machine : le serveur d'essai écoute sur 127.0.0.1.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace paquet {

inline QString dossierPaquet()
{
    return qEnvironmentVariable("TAVELIN_SOURCES") + QStringLiteral("/build/windows/Tavelin");
}

// Absent, le paquet fait sauter l'essai, sauf quand la commande de test l'a construit.
inline QString raisonDAbsence()
{
    if (!QFile::exists(dossierPaquet() + QStringLiteral("/tavelin.exe")))
        return QStringLiteral("paquet Windows absent : scripts/construire-windows");
    for (const char *outil : {"wine64", "Xvfb", "xdotool", "xwd"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(outil)).isEmpty() &&
            !(qstrcmp(outil, "wine64") == 0 && QFile::exists(QStringLiteral("/usr/lib/wine/wine64"))))
            return QStringLiteral("%1 introuvable").arg(QString::fromLatin1(outil));
    return {};
}

inline bool paquetExige()
{
    return qEnvironmentVariableIntValue("TAVELIN_EXIGER_PAQUET_WINDOWS") == 1;
}

inline QString wine()
{
    const QString trouve = QStandardPaths::findExecutable(QStringLiteral("wine64"));
    return trouve.isEmpty() ? QStringLiteral("/usr/lib/wine/wine64") : trouve;
}

inline QString wineserver()
{
    return QFile::exists(QStringLiteral("/usr/lib/wine/wineserver64")) ? QStringLiteral("/usr/lib/wine/wineserver64")
                                                                       : QStringLiteral("wineserver");
}

// Un processus dans son propre groupe, arrêté avec tout ce qu'il a lancé.
inline void separer(QProcess &p)
{
    p.setChildProcessModifier([] { ::setsid(); });
}

inline void arreterGroupe(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    const pid_t groupe = pid_t(p.processId());
    ::kill(-groupe, SIGTERM);
    if (!p.waitForFinished(5000)) {
        ::kill(-groupe, SIGKILL);
        p.waitForFinished(5000);
    }
}

class Wine {
public:
    ~Wine()
    {
        if (!prefixe_.isValid())
            return;
        QProcess arret;
        arret.setProcessEnvironment(environnement());
        arret.start(wineserver(), {QStringLiteral("-k")});
        arret.waitForFinished(10000);
        arreterGroupe(xvfb_);
    }

    // Écran X libre, préfixe neuf initialisé ; faux avec la raison dans erreur().
    bool preparer()
    {
        if (!prefixe_.isValid())
            return echouer(QStringLiteral("dossier temporaire"));
        for (int n = 150; n < 250 && affichage_.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            separer(xvfb_);
            xvfb_.start(QStringLiteral("Xvfb"),
                        {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("3000x2000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            xvfb_.waitForStarted(5000);
            QElapsedTimer chrono;
            chrono.start();
            while (chrono.elapsed() < 5000 && xvfb_.state() == QProcess::Running &&
                   !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                QTest::qWait(50);
            if (xvfb_.state() == QProcess::Running && QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                affichage_ = QStringLiteral(":%1").arg(n);
            else
                arreterGroupe(xvfb_);
        }
        if (affichage_.isEmpty())
            return echouer(QStringLiteral("aucun écran Xvfb libre"));
        if (executer({QStringLiteral("wineboot"), QStringLiteral("--init")}, 180000) != 0)
            return echouer(QStringLiteral("wineboot : ") + dernierJournal_);
        // Sans gestionnaire de fenêtres, une fenêtre « gérée » attend à chaque masquage.
        return registre(QStringLiteral("HKCU\\Software\\Wine\\X11 Driver"), QStringLiteral("Managed"),
                        QStringLiteral("REG_SZ"), QStringLiteral("N"));
    }

    bool registre(const QString &cle, const QString &valeur, const QString &type, const QString &donnee)
    {
        return executer({QStringLiteral("reg"), QStringLiteral("add"), cle, QStringLiteral("/v"), valeur,
                         QStringLiteral("/t"), type, QStringLiteral("/d"), donnee, QStringLiteral("/f")}) == 0 ||
               echouer(QStringLiteral("reg add ") + cle);
    }

    int executer(const QStringList &arguments, int delai = 60000)
    {
        QProcess p;
        p.setProcessEnvironment(environnement());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(wine(), arguments);
        if (!p.waitForFinished(delai)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        dernierJournal_ = QString::fromUtf8(p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QProcessEnvironment environnement() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"));
        env.insert(QStringLiteral("WINEPREFIX"), prefixe_.path());
        env.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
        env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        // Ni Mono ni Gecko : leur installation ouvrirait un dialogue qui bloque.
        env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
        env.insert(QStringLiteral("DISPLAY"), affichage_);
        return env;
    }

    const QString &affichage() const { return affichage_; }
    const QString &erreur() const { return erreur_; }

    // Outil X (xdotool, xwd) sur l'écran de l'essai ; sa sortie standard.
    QByteArray x11(const QString &outil, const QStringList &arguments, bool *ok = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(environnement());
        p.start(outil, arguments);
        const bool fini = p.waitForFinished(20000);
        if (ok)
            *ok = fini && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        return p.readAllStandardOutput();
    }

    // L'image de tout l'écran X, lue depuis le format XWD (32 bits par pixel).
    QImage capturer() const
    {
        const QByteArray xwd = x11(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent")});
        if (xwd.size() < 100)
            return {};
        const auto mot = [&xwd](int i) { return qFromBigEndian<quint32>(xwd.constData() + 4 * i); };
        const quint32 entete = mot(0), largeur = mot(4), hauteur = mot(5), ordre = mot(7), bits = mot(11),
                      ligne = mot(12), couleurs = mot(19);
        const qsizetype debut = qsizetype(entete) + qsizetype(couleurs) * 12;
        if (bits != 32 || ordre != 0 || xwd.size() < debut + qsizetype(ligne) * hauteur)
            return {};
        return QImage(reinterpret_cast<const uchar *>(xwd.constData() + debut), int(largeur), int(hauteur), int(ligne),
                      QImage::Format_RGB32)
            .copy();
    }

private:
    bool echouer(const QString &raison)
    {
        erreur_ = raison;
        return false;
    }

    QTemporaryDir prefixe_{QDir::tempPath() + QStringLiteral("/tavelin-wine-XXXXXX")};
    QProcess xvfb_;
    QString affichage_;
    QString erreur_;
    QString dernierJournal_;
};

// Le journal de Qt sort dans la page de code ANSI du préfixe (Windows-1252 sous wine) : Latin-1,
// sauf 0x80 à 0x9F, où sont notamment l'apostrophe typographique et les guillemets.
inline QString depuisWindows1252(const QByteArray &octets)
{
    static constexpr char16_t plage80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                             0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString texte;
    texte.reserve(octets.size());
    for (const char c : octets) {
        const auto octet = static_cast<unsigned char>(c);
        texte.append(QChar(octet >= 0x80 && octet < 0xA0 ? plage80[octet - 0x80] : char16_t(octet)));
    }
    return texte;
}

// Le programme du paquet, lancé sous wine, avec son journal.
class Programme {
public:
    explicit Programme(Wine &wine) : wine_(wine) {}
    ~Programme() { arreter(); }

    // Le programme d'un dossier (le paquet par défaut), avec des variables en plus.
    void demarrer(const QString &dossier = dossierPaquet(), const QList<QPair<QString, QString>> &variables = {})
    {
        QProcessEnvironment env = wine_.environnement();
        for (const auto &[nom, valeur] : variables)
            env.insert(nom, valeur);
        // Wine ne transmet pas les variables QT_* telles quelles : préfixées de WINE, si.
        env.insert(QStringLiteral("WINEQT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        env.insert(QStringLiteral("WINEQT_LOGGING_RULES"),
                   QStringLiteral("tavelin.routeur.debug=true;tavelin.ecran.debug=true"));
        processus_.setProcessEnvironment(env);
        processus_.setProcessChannelMode(QProcess::MergedChannels);
        separer(processus_);
        processus_.start(wine(), {dossier + QStringLiteral("/tavelin.exe")});
    }

    // Attend une ligne du journal qui contient chacun des morceaux ; la ligne, ou vide.
    QString attendreLigne(const QStringList &morceaux, int delai = 60000)
    {
        QElapsedTimer chrono;
        chrono.start();
        for (;;) {
            const QStringList lignes = journal().split(QLatin1Char('\n'));
            for (qsizetype i = lu_; i < lignes.size(); ++i) {
                bool tout = true;
                for (const QString &m : morceaux)
                    tout = tout && lignes[i].contains(m);
                if (tout) {
                    lu_ = i + 1;
                    return lignes[i];
                }
            }
            if (chrono.elapsed() > delai || processus_.state() == QProcess::NotRunning)
                return {};
            processus_.waitForReadyRead(200);
        }
    }

    QString journal()
    {
        journal_ += depuisWindows1252(processus_.readAll()).remove(QLatin1Char('\r'));
        return journal_;
    }

    bool enCours() const { return processus_.state() == QProcess::Running; }
    int code() const { return processus_.exitCode(); }
    bool attendreFin(int delai) { return processus_.waitForFinished(delai); }

    void arreter()
    {
        // Tout le préfixe s'arrête avec son serveur : aucun processus wine ne reste.
        QProcess arret;
        arret.setProcessEnvironment(wine_.environnement());
        arret.start(wineserver(), {QStringLiteral("-k")});
        arret.waitForFinished(10000);
        arreterGroupe(processus_);
        journal();
    }

private:
    Wine &wine_;
    QProcess processus_;
    QString journal_;
    qsizetype lu_ = 0;
};

// Le serveur d'essai Linux sur 127.0.0.1, port choisi par le système.
class ServeurEssai {
public:
    ~ServeurEssai() { arreterGroupe(processus_); }

    bool demarrer(const QString &donnees = {})
    {
        QStringList arguments{QStringLiteral("--adresse"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                              QStringLiteral("0")};
        if (!donnees.isEmpty())
            arguments << QStringLiteral("--donnees") << donnees;
        separer(processus_);
        processus_.start(qEnvironmentVariable("TAVELIN_BINAIRES") +
                             QStringLiteral("/tests/serveur-essai/tavelin-serveur-essai"),
                         arguments);
        if (!processus_.waitForStarted(5000))
            return false;
        static const QRegularExpression ecoute(QStringLiteral("(http://127\\.0\\.0\\.1:\\d+)/api"));
        QByteArray journal;
        QElapsedTimer chrono;
        chrono.start();
        while (adresse_.isEmpty() && chrono.elapsed() < 10000) {
            processus_.waitForReadyRead(100);
            journal += processus_.readAllStandardError();
            const auto trouve = ecoute.match(QString::fromUtf8(journal));
            if (trouve.hasMatch())
                adresse_ = trouve.captured(1);
        }
        return !adresse_.isEmpty();
    }

    const QString &adresse() const { return adresse_; }

private:
    QProcess processus_;
    QString adresse_;
};

// Le paquet vu d'un autre dossier (liens symboliques), où l'essai peut poser une DLL à lui.
inline bool refleterPaquet(const QString &cible)
{
    const QDir source(dossierPaquet());
    for (const QString &nom : source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (!QFile::link(source.filePath(nom), QDir(cible).filePath(nom)))
            return false;
    return true;
}

inline void enregistrerCapture(const QImage &image, const QString &nom)
{
    const QString dossier = qEnvironmentVariable("TAVELIN_DOSSIER_CAPTURES");
    if (dossier.isEmpty() || image.isNull())
        return;
    QDir().mkpath(dossier);
    image.save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
}

} // namespace paquet
