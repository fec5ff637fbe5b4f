// Règles de l'enrôlement : libellé de plate-forme, serveur annoncé par le QR, adresses
// qu'un téléphone ne joint pas, PIN en deux groupes, texte et ton du compte à rebours.

#include "admin/enrolement_calculs.h"

#include <QTest>

// QTest stores table cells as QVariant, so both types are made known to the meta-type system here,
// at global scope and before addColumn or QFETCH uses them.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(Ton)

class TestEnrolementCalculs : public QObject {
    Q_OBJECT

private slots:
    // QTest pairs the slots by name: it calls plateforme_data once to fill the table, then
    // plateforme once per row. Renaming one of a pair without the other breaks the link.
    void plateforme_data();
    void plateforme();
    void adresse_data();
    void adresse();
    void pin_data();
    void pin();
    void decompte_data();
    void decompte();
};

void TestEnrolementCalculs::plateforme_data()
{
    // The column is an optional so that a missing platform and an unknown one stay two distinct
    // inputs.
    QTest::addColumn<std::optional<QString>>("plateforme");
    QTest::addColumn<QString>("attendu");
    QTest::addRow("android") << std::optional<QString>(QStringLiteral("android")) << QStringLiteral("Android");
    QTest::addRow("ios") << std::optional<QString>(QStringLiteral("ios")) << QStringLiteral("iPhone ou iPad");
    QTest::addRow("windows") << std::optional<QString>(QStringLiteral("windows")) << QStringLiteral("Windows");
    QTest::addRow("macos") << std::optional<QString>(QStringLiteral("macos")) << QStringLiteral("Mac");
    QTest::addRow("linux") << std::optional<QString>(QStringLiteral("linux")) << QStringLiteral("Linux");
    // Matching is case-sensitive: "Android" with a capital gets the same generic label as the
    // unknown "palm" and the absent value.
    QTest::addRow("capitale") << std::optional<QString>(QStringLiteral("Android")) << QStringLiteral("Appareil");
    QTest::addRow("autre") << std::optional<QString>(QStringLiteral("palm")) << QStringLiteral("Appareil");
    QTest::addRow("aucune") << std::optional<QString>() << QStringLiteral("Appareil");
}

void TestEnrolementCalculs::plateforme()
{
    QFETCH(std::optional<QString>, plateforme);
    QFETCH(QString, attendu);
    AppareilTerrain appareil;
    // The other fields keep their defaults, so the label has to come from this one alone.
    appareil.plateforme = plateforme;
    QCOMPARE(libellePlateforme(appareil), attendu);
}

void TestEnrolementCalculs::adresse_data()
{
    QTest::addColumn<QString>("qr");
    QTest::addColumn<std::optional<QString>>("annonce");
    QTest::addColumn<bool>("injoignable");
    // Appends the server to the query unencoded, which also shows that a raw "://" or a port
    // inside the value is read back intact.
    const auto qr = [](const char *serveur) {
        return QStringLiteral("tavelin://enroler?code=AB12&serveur=") + QString::fromLatin1(serveur);
    };
    // Wraps the text in a filled optional; rows where no server can be read expect an empty
    // optional instead.
    const auto une = [](const char *texte) { return std::optional<QString>(QString::fromLatin1(texte)); };
    QTest::addRow("réseau local") << qr("http://192.168.1.20:8080") << une("http://192.168.1.20:8080") << false;
    QTest::addRow("nom d'hôte") << qr("https://tavelin.exemple.ci") << une("https://tavelin.exemple.ci") << false;
    QTest::addRow("localhost") << qr("http://localhost:8000") << une("http://localhost:8000") << true;
    // The host is compared without regard to case, yet the announced text keeps its capitals: the
    // two functions must not share a lowercased copy.
    QTest::addRow("localhost en capitales") << qr("http://LocalHost:8000") << une("http://LocalHost:8000") << true;
    QTest::addRow("127.0.0.1") << qr("http://127.0.0.1:8000") << une("http://127.0.0.1:8000") << true;
    QTest::addRow("boucle 127.1.2.3") << qr("http://127.1.2.3") << une("http://127.1.2.3") << true;
    QTest::addRow("::1 entre crochets") << qr("http://[::1]:8000") << une("http://[::1]:8000") << true;
    // This is the same address as ::1 written in full, so comparing the host with the short text
    // is not enough. The announced text is still returned as written.
    QTest::addRow("::1 développé") << qr("http://[0:0:0:0:0:0:0:1]:8000") << une("http://[0:0:0:0:0:0:0:1]:8000")
                                   << true;
    QTest::addRow("0.0.0.0") << qr("http://0.0.0.0:8000") << une("http://0.0.0.0:8000") << true;
    QTest::addRow("adresse encodée") << QStringLiteral("tavelin://enroler?serveur=http%3A%2F%2F10.0.0.5%3A8080")
                                     << une("http://10.0.0.5:8080") << false;
    // A server that is present but has no host is still returned as text, then judged unreachable.
    // When the parameter is missing, as in the next row, the result is an empty optional, which
    // counts as unreachable too.
    QTest::addRow("sans hôte") << qr("http://") << une("http://") << true;
    QTest::addRow("sans serveur") << QStringLiteral("tavelin://enroler?code=AB12") << std::optional<QString>() << true;
    // The unclosed bracket makes the URL invalid; the expected outcome is an empty optional.
    QTest::addRow("texte qui n'est pas une adresse")
        << QStringLiteral("http://[zz") << std::optional<QString>() << true;
}

void TestEnrolementCalculs::adresse()
{
    QFETCH(QString, qr);
    QFETCH(std::optional<QString>, annonce);
    QFETCH(bool, injoignable);
    Enrolement enrolement;
    enrolement.qr = qr;
    const std::optional<QString> lu = serveurAnnonce(enrolement);
    QCOMPARE(lu, annonce);
    // The value just read is passed on, so the pair is tested as a chain. QCOMPARE leaves the
    // function on a mismatch, so this line runs only when the announced server was right.
    QCOMPARE(estAdresseInjoignable(lu), injoignable);
}

void TestEnrolementCalculs::pin_data()
{
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("attendu");
    // Only the six-digit PIN is split, three and three. Five digits, seven digits and the empty
    // text come back unchanged.
    QTest::addRow("six") << "482913"
                         << "482 913";
    QTest::addRow("cinq") << "48291"
                          << "48291";
    QTest::addRow("sept") << "4829133"
                          << "4829133";
    QTest::addRow("vide") << ""
                          << "";
}

void TestEnrolementCalculs::pin()
{
    QFETCH(QString, pin);
    QFETCH(QString, attendu);
    Enrolement enrolement;
    enrolement.pin = pin;
    QCOMPARE(formaterPin(enrolement), attendu);
}

void TestEnrolementCalculs::decompte_data()
{
    QTest::addColumn<qint64>("microsecondes");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<Ton>("ton");
    QTest::addRow("dix minutes") << qint64(600'000'000) << "Valable encore 10 min 00 s" << Ton::info;
    // The tone changes just below two minutes: exactly 120 s is still info, and one microsecond
    // less is warn.
    QTest::addRow("2:00") << qint64(120'000'000) << "Valable encore 2 min 00 s" << Ton::info;
    // Seconds are truncated, not rounded: 119,999,999 µs gives 119 whole seconds, hence 1 min 59
    // s. Rounding would show 2 min 00 s in the warning tone.
    QTest::addRow("1:59,999") << qint64(119'999'999) << "Valable encore 1 min 59 s" << Ton::warn;
    QTest::addRow("0:59") << qint64(59'000'000) << "Valable encore 0 min 59 s" << Ton::warn;
    // 5.4 s is cut to 5 and padded to two digits, while minutes are not padded.
    QTest::addRow("0:05") << qint64(5'400'000) << "Valable encore 0 min 05 s" << Ton::warn;
}

void TestEnrolementCalculs::decompte()
{
    QFETCH(qint64, microsecondes);
    QFETCH(QString, texte);
    QFETCH(Ton, ton);
    const std::chrono::microseconds restant(microsecondes);
    QCOMPARE(texteDecompte(restant), texte);
    QCOMPARE(tonDecompte(restant), ton);
}

// The guiless variant creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestEnrolementCalculs)
#include "tst_enrolement_calculs.moc"
