/*
 * Stores and reloads the display settings (theme and text size) against real files in temporary
 * folders, first through StockageReglagesAffichage alone, then through the container's notifier.
 * Data tables pair raw bytes with the expected reading, and settings with the exact bytes expected
 * on disk. The storage calls are coroutines, so a test runs them to their end with QCoro::waitFor
 * before it looks at a result or at the file. The notifier tests find the same affichage.json
 * under the data folder given by the substituted services.
 */
#include "shell/application.h"
#include "shell/reglages_affichage.h"
#include "support/services_factices.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// An unreadable or missing file gives the same empty array as an empty one, so the test that needs
// absence asks QFile::exists instead.
QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parent folders are created first because QFile::open does not create them. The file is flushed
// and closed when f goes out of scope, so a caller can read it back straight away.
void ecrire(const QString &chemin, const QByteArray &octets)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

} // namespace

class TestReglagesAffichage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lectureDuFichier_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("theme");
        QTest::addColumn<double>("taille");
        // The theme crosses the table as an int, and the test casts lus->theme the same way to
        // compare.
        const int systeme = int(ModeTheme::systeme), clair = int(ModeTheme::clair), sombre = int(ModeTheme::sombre);
        QTest::addRow("sombre grande") << QByteArray(R"({"theme":"sombre","taille":1.15})") << true << sombre << 1.15;
        QTest::addRow("entier 1") << QByteArray(R"({"theme":"clair","taille":1})") << true << clair << 1.0;
        // Theme names are case-sensitive: "Sombre" falls back to systeme, while the valid 1.3
        // beside it is kept. The two fields fall back independently.
        QTest::addRow("casse du thème") << QByteArray(R"({"theme":"Sombre","taille":1.3})") << true << systeme << 1.3;
        // 1.2 is a number but not an offered factor, so it becomes 1.0 rather than the nearest
        // size, 1.15.
        QTest::addRow("facteur inconnu") << QByteArray(R"({"theme":"clair","taille":1.2})") << true << clair << 1.0;
        QTest::addRow("sans thème") << QByteArray(R"({"taille":0.9})") << true << systeme << 0.9;
        QTest::addRow("taille nulle") << QByteArray(R"({"theme":"sombre","taille":null})") << true << sombre << 1.0;
        QTest::addRow("thème non texte") << QByteArray(R"({"theme":2,"taille":1.3})") << true << systeme << 1.3;
        // A size given as text rejects the whole file, theme included, whereas a null size merely
        // falls back to 1.0. The last two columns are fillers when present is false.
        QTest::addRow("taille en texte") << QByteArray(R"({"theme":"clair","taille":"1.15"})") << false << 0 << 0.0;
        QTest::addRow("liste") << QByteArray(R"([{"theme":"clair"}])") << false << 0 << 0.0;
        QTest::addRow("vide") << QByteArray() << false << 0 << 0.0;
        QTest::addRow("pas du JSON") << QByteArray("theme=sombre") << false << 0 << 0.0;
        // Escapes are used here because a raw string could not hold the bytes ff fe. Bad encoding
        // makes the reading empty instead of yielding a repaired theme name.
        QTest::addRow("UTF-8 invalide") << QByteArray("{\"theme\":\"\xff\xfe\",\"taille\":1.3}") << false << 0 << 0.0;
    }

    void lectureDuFichier()
    {
        QFETCH(QByteArray, octets);
        QFETCH(bool, present);
        QFETCH(int, theme);
        QFETCH(double, taille);
        QTemporaryDir dossier;
        ecrire(dossier.filePath(QStringLiteral("affichage.json")), octets);
        StockageReglagesAffichage stockage(dossier.path());
        const auto lus = QCoro::waitFor(stockage.chargerReglagesAffichage());
        QCOMPARE(lus.has_value(), present);
        // The fields are read only when a value is expected, since dereferencing an empty optional
        // is undefined.
        if (present) {
            QCOMPARE(int(lus->theme), theme);
            QCOMPARE(lus->taille, taille);
        }
    }

    // Le fichier suit l'utilisateur d'un poste à l'autre : sous Windows, le dossier itinérant
    // (%APPDATA%, AppData\Roaming) et non AppData\Local.
    void dossierItinerant_data()
    {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("appdata");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("Windows, APPDATA") << true << "C:/Users/awa/AppData/Roaming"
                                          << "C:/Users/awa/AppData/Roaming/Quorvane/Tavelin";
        // Without APPDATA the roaming path is rebuilt from the home folder: C:/Users/awa plus
        // AppData/Roaming.
        QTest::addRow("Windows sans APPDATA") << true << ""
                                              << "C:/Users/awa/AppData/Roaming/Quorvane/Tavelin";
        // A filled APPDATA must have no effect outside Windows, where the generic folder is the
        // base.
        QTest::addRow("Linux") << false << "C:/ignoré"
                               << "/home/awa/.local/share/Quorvane/Tavelin";
    }

    void dossierItinerant()
    {
        QFETCH(bool, windows);
        QFETCH(QString, appdata);
        QFETCH(QString, attendu);
        // On Windows the generic folder is the Local one, so using it by mistake would show up in
        // the result.
        const QString generique =
            windows ? QStringLiteral("C:/Users/awa/AppData/Local") : QStringLiteral("/home/awa/.local/share");
        const QString maison = windows ? QStringLiteral("C:/Users/awa") : QStringLiteral("/home/awa");
        // Platform, variable and folders all come in as arguments, which lets the Windows rows run
        // on any system.
        QCOMPARE(dossierDonneesItinerant(windows, appdata, maison, generique), attendu);
    }

    void fichierAbsent()
    {
        QTemporaryDir dossier;
        // The folder itself is missing, not just the file; the reading is an empty optional rather
        // than an exception.
        StockageReglagesAffichage stockage(dossier.filePath(QStringLiteral("absent")));
        QVERIFY(!QCoro::waitFor(stockage.chargerReglagesAffichage()));
    }

    void octetsEcrits_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<double>("taille");
        QTest::addColumn<QByteArray>("attendu");
        QTest::addRow("sombre") << int(ModeTheme::sombre) << 1.15 << QByteArray(R"({"theme":"sombre","taille":1.15})");
        // A whole factor keeps its decimal, 1.0 and not 1. The comparison is byte for byte, so key
        // order and the lack of spaces are fixed too.
        QTest::addRow("systeme") << int(ModeTheme::systeme) << 1.0 << QByteArray(R"({"theme":"systeme","taille":1.0})");
        QTest::addRow("petite") << int(ModeTheme::clair) << 0.9 << QByteArray(R"({"theme":"clair","taille":0.9})");
        QTest::addRow("très grande") << int(ModeTheme::clair) << 1.3 << QByteArray(R"({"theme":"clair","taille":1.3})");
    }

    void octetsEcrits()
    {
        QFETCH(int, theme);
        QFETCH(double, taille);
        QFETCH(QByteArray, attendu);
        QTemporaryDir dossier;
        // Le dossier parent manque : il est créé avec ses ancêtres.
        const QString sous = dossier.filePath(QStringLiteral("Quorvane/Tavelin"));
        StockageReglagesAffichage stockage(sous);
        QCoro::waitFor(stockage.ecrireReglagesAffichage({ModeTheme(theme), taille}));
        QCOMPARE(contenu(sous + QStringLiteral("/affichage.json")), attendu);
    }

    void demarrerNEcritRienEtUnChangementEgalNonPlus()
    {
        ServicesFactices services;
        const QString fichier = QDir(services.infos->donnees).filePath(QStringLiteral("affichage.json"));
        Conteneur conteneur(services.surcharges());
        Application racine(conteneur);
        // Work queued during start-up gets its turn here, so a write posted for later would be
        // caught by the next check.
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(fichier));
        auto &notificateur = conteneur.notificateur(reglagesAffichageProvider);
        // The state already equals the defaults, so this change must leave the disk untouched.
        QCoro::waitFor(notificateur.modifierReglagesAffichage(reglagesAffichageParDefaut));
        QVERIFY(!QFile::exists(fichier));
        // Changing the theme alone still writes both fields, with the size at its default of 1.0.
        QCoro::waitFor(notificateur.modifierReglagesAffichage(reglagesAffichageParDefaut.avecTheme(ModeTheme::sombre)));
        QCOMPARE(contenu(fichier), QByteArray(R"({"theme":"sombre","taille":1.0})"));
    }

    void leDernierDUneRafaleGagne()
    {
        ServicesFactices services;
        const QString fichier = QDir(services.infos->donnees).filePath(QStringLiteral("affichage.json"));
        Conteneur conteneur(services.surcharges());
        auto &notificateur = conteneur.notificateur(reglagesAffichageProvider);
        ReglagesAffichage r = notificateur.etat();
        std::vector<QCoro::Task<>> taches;
        // The five calls are all started before the first wait. The final 1.15 repeats an earlier
        // value but differs from the 1.0 just before it, so it is a real change and must end up in
        // the file.
        for (double t : {0.9, 1.15, 1.3, 1.0, 1.15}) {
            r = r.avecTaille(t);
            taches.push_back(notificateur.modifierReglagesAffichage(r));
        }
        // Waiting for every task ensures no write is still pending when state and file are
        // compared. A task cannot be copied, hence the move.
        for (auto &t : taches)
            QCoro::waitFor(std::move(t));
        QCOMPARE(conteneur.lire(reglagesAffichageProvider).taille, 1.15);
        QCOMPARE(contenu(fichier), QByteArray(R"({"theme":"systeme","taille":1.15})"));
    }

    void echecDEcritureSilencieux()
    {
        QTemporaryDir dossier;
        // Un fichier ordinaire à la place du dossier : impossible d'y créer affichage.json.
        const QString bloque = dossier.filePath(QStringLiteral("bloque"));
        ecrire(bloque, "x");
        StockageReglagesAffichage stockage(bloque);
        // waitFor would rethrow an exception from the task, so reaching the next line shows that
        // the failure stayed inside the storage.
        QCoro::waitFor(stockage.ecrireReglagesAffichage({ModeTheme::sombre, 1.3}));
        QCOMPARE(contenu(bloque), QByteArray("x"));
    }
};

QTEST_MAIN(TestReglagesAffichage)
#include "tst_reglages_affichage.moc"
