// Le dossier courant après un changement de profil.

#include "api/verification_dossier.h"

#include <QTest>

namespace {

// Checks which folder verifierDossierCourant leaves current once the list of folders has changed.
// The two helpers build a minimal folder and a session around it, verifier runs the table of
// cases, and the last test looks at a session that needs no change. A folder still listed is kept,
// a single remaining folder is taken, and otherwise none is current.
DossierAutorisePtr dossier(qint64 id, bool exemple = false)
{
    return std::make_shared<const DossierAutorise>(DossierAutorise{.id = id, .exemple = exemple});
}

// The current folder is stored without checking that it is in the list, which is how the "disparu"
// cases are built.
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

// Lets addColumn and QFETCH carry these types in a QVariant. The macro specialises a Qt template,
// so it has to stay outside the anonymous namespace.
Q_DECLARE_METATYPE(QList<DossierAutorisePtr>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestVerificationDossier : public QObject {
    Q_OBJECT

private slots:
    void verifier_data();
    void verifier();
    void sessionGardeeTelleQuelle();
};

void TestVerificationDossier::verifier_data()
{
    QTest::addColumn<QList<DossierAutorisePtr>>("dossiers");
    QTest::addColumn<std::optional<qint64>>("courant");
    QTest::addColumn<std::optional<qint64>>("attendu");

    const std::optional<qint64> aucun;
    QTest::addRow("toujours listé") << QList{dossier(3), dossier(4)} << std::optional<qint64>(4)
                                    << std::optional<qint64>(4);
    QTest::addRow("disparu, un seul restant")
        << QList{dossier(9)} << std::optional<qint64>(4) << std::optional<qint64>(9);
    // Contrairement au choix fait à la connexion, un dossier d'exemple compte ici.
    QTest::addRow("seul dossier, un exemple") << QList{dossier(7, true)} << aucun << std::optional<qint64>(7);
    // Folder 4 is gone and both 3 and 5 could replace it, so none is chosen.
    QTest::addRow("disparu, deux restants") << QList{dossier(3), dossier(5)} << std::optional<qint64>(4) << aucun;
    // The example folder counts as a candidate as well, which makes two, and the real one is not
    // preferred.
    QTest::addRow("un réel et un exemple, sans courant") << QList{dossier(3), dossier(5, true)} << aucun << aucun;
    QTest::addRow("aucun dossier") << QList<DossierAutorisePtr>{} << std::optional<qint64>(4) << aucun;
}

void TestVerificationDossier::verifier()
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
    // Compares pointers: the same profile object must be passed on, not an equal copy.
    QCOMPARE(apres.profil, avant.profil);
}

void TestVerificationDossier::sessionGardeeTelleQuelle()
{
    const Session avant = session({dossier(3), dossier(4)}, 3);
    QCOMPARE(verifierDossierCourant(avant).profil.get(), avant.profil.get());
    QCOMPARE(verifierDossierCourant(avant).dossier, std::optional<qint64>(3));
}

QTEST_GUILESS_MAIN(TestVerificationDossier)
#include "tst_verification_dossier.moc"
