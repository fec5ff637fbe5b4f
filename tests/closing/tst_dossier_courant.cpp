// Le dossier courant après un changement de profil, et le code proposé d'un nouveau dossier.

#include "api/verification_dossier.h"
#include "closing/proposer_code_dossier.h"

#include <QTest>

namespace {

// Checks the two functions that settle which dossier is current and what code a new one is
// offered, with no window and no server. The helpers below build dossiers and a whole session in
// memory. Each row of verifier_data goes through verifierDossierCourant, and the result is
// compared with the expected dossier while the rest of the session must come back unchanged. The
// rows of code_data go through proposerCodeDossier in the same way.
DossierAutorisePtr dossier(qint64 id, bool exemple = false)
{
    return std::make_shared<const DossierAutorise>(DossierAutorise{.id = id, .exemple = exemple});
}

// Address, token and fingerprint are given non-empty values so that verifier notices if one of
// them is lost on the way.
Session session(QList<DossierAutorisePtr> dossiers, std::optional<qint64> courant)
{
    auto profil = std::make_shared<const Profil>(Profil{.utilisateur = {.id = 1}, .dossiers = std::move(dossiers)});
    return {.adresse = QStringLiteral("https://srv.exemple.ci"),
            .jeton = QStringLiteral("jeton"),
            .profil = profil,
            .dossier = courant,
            .empreinte = QStringLiteral("AB")};
}

} // namespace

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so both column types are
// declared, at global scope and before their first use.
Q_DECLARE_METATYPE(QList<DossierAutorisePtr>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestDossierCourant : public QObject {
    Q_OBJECT

private slots:
    void verifier_data();
    void verifier();
    void sessionGardeeTelleQuelle();
    void code_data();
    void code();
};

void TestDossierCourant::verifier_data()
{
    QTest::addColumn<QList<DossierAutorisePtr>>("dossiers");
    QTest::addColumn<std::optional<qint64>>("courant");
    QTest::addColumn<std::optional<qint64>>("attendu");

    // An empty optional stands for no current dossier, both as a starting point and as an expected
    // result.
    const std::optional<qint64> aucun;
    QTest::addRow("toujours listé") << QList{dossier(3), dossier(4)} << std::optional<qint64>(4)
                                    << std::optional<qint64>(4);
    QTest::addRow("disparu, un seul restant")
        << QList{dossier(9)} << std::optional<qint64>(4) << std::optional<qint64>(9);
    // Contrairement au choix fait à la connexion, un dossier d'exemple compte ici.
    QTest::addRow("seul dossier, un exemple") << QList{dossier(7, true)} << aucun << std::optional<qint64>(7);
    // Dossier 4 is gone and 3 and 5 remain: with two candidates nothing is picked, not even the
    // first.
    QTest::addRow("disparu, deux restants") << QList{dossier(3), dossier(5)} << std::optional<qint64>(4) << aucun;
    QTest::addRow("un réel et un exemple, sans courant") << QList{dossier(3), dossier(5, true)} << aucun << aucun;
    QTest::addRow("aucun dossier") << QList<DossierAutorisePtr>{} << std::optional<qint64>(4) << aucun;
}

void TestDossierCourant::verifier()
{
    QFETCH(QList<DossierAutorisePtr>, dossiers);
    QFETCH(std::optional<qint64>, courant);
    QFETCH(std::optional<qint64>, attendu);

    const Session avant = session(dossiers, courant);
    const Session apres = verifierDossierCourant(avant);
    QCOMPARE(apres.dossier, attendu);
    QCOMPARE(apres.adresse, avant.adresse);
    QCOMPARE(apres.jeton, avant.jeton);
    QCOMPARE(apres.empreinte, avant.empreinte);
    // Comparing shared pointers compares addresses: the same profile object must come back, not an
    // equal copy.
    QCOMPARE(apres.profil, avant.profil);
}

void TestDossierCourant::sessionGardeeTelleQuelle()
{
    const Session avant = session({dossier(3), dossier(4)}, 3);
    QCOMPARE(verifierDossierCourant(avant).profil.get(), avant.profil.get());
    QCOMPARE(verifierDossierCourant(avant).dossier, std::optional<qint64>(3));
}

void TestDossierCourant::code_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("code");

    QTest::addRow("trois mots") << QStringLiteral("Pharmacie du Plateau") << QStringLiteral("PDP");
    // Le É coupe SOCIÉTÉ en SOCI et T.
    QTest::addRow("capitale accentuée") << QStringLiteral("Société Ivoirienne de Transport") << QStringLiteral("STIDT");
    // Only the first five words give a letter; six and sept add nothing.
    QTest::addRow("plus de cinq mots") << QStringLiteral("un deux trois quatre cinq six sept")
                                       << QStringLiteral("UDTQC");
    QTest::addRow("un seul mot") << QStringLiteral("Sotra") << QStringLiteral("S");
    // 3M gives 3, the ô cuts côte into C and T, the apostrophe separates D from I, and 2024 comes
    // sixth, so it is dropped.
    QTest::addRow("chiffres et ponctuation")
        << QStringLiteral("  3M -- côte d’ivoire, 2024 ") << QStringLiteral("3CTDI");
    QTest::addRow("sans lettre ni chiffre") << QStringLiteral(" — … !") << QString();
    QTest::addRow("vide") << QString() << QString();
}

void TestDossierCourant::code()
{
    QFETCH(QString, nom);
    QFETCH(QString, code);
    QCOMPARE(proposerCodeDossier(nom), code);
}

QTEST_GUILESS_MAIN(TestDossierCourant)
#include "tst_dossier_courant.moc"
