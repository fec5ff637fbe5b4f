// La session et les empreintes dans le stockage sécurisé (stockage en mémoire qui note tout).

#include "support/outils_api.h"

#include "api/stockage_session.h"
#include "support/services_factices.h"

#include <QTest>

#include <memory>

namespace {

// Checks what StockageSession leaves in a key/value store and what it reads back: the session as
// JSON, one trust entry per server address, and the remembered address and email. Each test calls
// stockage_ and runs the returned task to its end with attendre, then inspects coffre_, the
// in-memory store behind it. There, valeurs shows the stored text and journal the calls in order,
// so a test can tell a missing entry from one that was deleted. The tests share no data, since
// both objects are rebuilt before each of them.
Session sessionExemple()
{
    auto dossier = std::make_shared<const DossierAutorise>(
        DossierAutorise{.id = 3,
                        .code = QStringLiteral("SOC"),
                        .nom = QStringLiteral("Société"),
                        .permissions = {QStringLiteral("biens.voir"), QStringLiteral("etats.voir")}});
    auto profil = std::make_shared<const Profil>(
        Profil{.utilisateur = {.id = 7, .nom = QStringLiteral("Awa"), .email = QStringLiteral("awa@exemple.ci")},
               .dossiers = {dossier}});
    // The current folder, 3, is the id of the one folder in the profile, so the session is
    // consistent. The fingerprint is "AB" repeated 32 times, 64 characters.
    return {.adresse = QStringLiteral("https://srv.exemple.ci"),
            .jeton = QStringLiteral("tok"),
            .profil = profil,
            .dossier = 3,
            .empreinte = QStringLiteral("AB").repeated(32)};
}

} // namespace

// Qt Test runs the private slots as tests, except init, which it calls before each test and each
// data row, and the slot ending in _data, which feeds the test of the same name.
class TestStockageSession : public QObject {
    Q_OBJECT

private slots:
    void init();

    void allerRetour();
    void absenteDonneRien();
    void illisibleSupprimee_data();
    void illisibleSupprimee();
    void effacerNeTouchePasLeReste();
    void empreintes();
    void autoriteRetenue();
    void identifiantsMemorises();
    void echecDuStockageRemonte();

private:
    // Shared with stockage_, so that a test can plant values, read the journal or switch on
    // failures behind its back.
    std::shared_ptr<StockageFactice> coffre_;
    std::unique_ptr<StockageSession> stockage_;
};

// The new store must exist before the new StockageSession receives it. Starting from an empty
// journal is what lets the tests compare it whole.
void TestStockageSession::init()
{
    coffre_ = std::make_shared<StockageFactice>();
    stockage_ = std::make_unique<StockageSession>(coffre_);
}

void TestStockageSession::allerRetour()
{
    const Session s = sessionExemple();
    attendre(stockage_->enregistrerSession(s));
    QCOMPARE(coffre_->journal, QStringList{"ecrire tavelin.session"});
    const QByteArray texte = coffre_->valeurs.value(QStringLiteral("tavelin.session")).toUtf8();
    // The expected text fixes the key order too: adresse, jeton, then profil with nothing in
    // between. A QJsonObject, which sorts its keys, would put dossier and empreinte before jeton
    // and fail here. The two adjacent literals join into one string.
    const QByteArray debut = "{\"adresse\":\"https:/"
                             "/srv.exemple.ci\",\"jeton\":\"tok\",\"profil\":{";
    QVERIFY(texte.startsWith(debut));

    const std::optional<Session> lue = attendre(stockage_->lireSession());
    QVERIFY(lue);
    QCOMPARE(lue->adresse, s.adresse);
    QCOMPARE(lue->jeton, s.jeton);
    QCOMPARE(lue->dossier, s.dossier);
    QCOMPARE(lue->empreinte, s.empreinte);
    // The profile read back is a new object built from the text, so its contents are compared, not
    // the pointers.
    QCOMPARE(lue->profil->utilisateur.nom, QStringLiteral("Awa"));
    QCOMPARE(lue->profil->dossiers.first()->permissions, s.profil->dossiers.first()->permissions);
}

void TestStockageSession::absenteDonneRien()
{
    QVERIFY(!attendre(stockage_->lireSession()));
    // One read and no deletion: an absent entry is not handled like an unreadable one.
    QCOMPARE(coffre_->journal, QStringList{"lire tavelin.session"});
}

// Each row breaks one thing only, from the syntax down to the type of a single field. The last
// row, for instance, has a valid token and user, but its folder is the text "3" instead of the
// number 3.
void TestStockageSession::illisibleSupprimee_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addRow("pas du JSON") << "{adresse";
    QTest::addRow("pas un objet") << "[1]";
    QTest::addRow("sans jeton") << R"({"adresse": "srv", "profil": {"utilisateur": {"id": 1}}})";
    QTest::addRow("jeton nombre") << R"({"adresse": "srv", "jeton": 3, "profil": {"utilisateur": {"id": 1}}})";
    QTest::addRow("utilisateur sans id") << R"({"adresse": "srv", "jeton": "t", "profil": {"utilisateur": {}}})";
    QTest::addRow("dossier texte") << R"({"adresse": "srv", "jeton": "t", "dossier": "3",
                                          "profil": {"utilisateur": {"id": 1}}})";
}

void TestStockageSession::illisibleSupprimee()
{
    QFETCH(QString, texte);
    coffre_->valeurs.insert(QStringLiteral("tavelin.session"), texte);
    coffre_->valeurs.insert(QStringLiteral("tavelin.email"), QStringLiteral("a@b.c"));
    QVERIFY(!attendre(stockage_->lireSession()));
    // The outer parentheses are needed because braces don't stop the macro from splitting its
    // arguments at the comma.
    QCOMPARE(coffre_->journal, (QStringList{"lire tavelin.session", "supprimer tavelin.session"}));
    // The cleanup must stay limited to the session key; the remembered email survives it.
    QVERIFY(coffre_->valeurs.contains(QStringLiteral("tavelin.email")));
}

void TestStockageSession::effacerNeTouchePasLeReste()
{
    attendre(stockage_->enregistrerSession(sessionExemple()));
    attendre(stockage_->enregistrerEmpreinte(QStringLiteral("srv.exemple.ci"), QStringLiteral("CD").repeated(32)));
    attendre(stockage_->memoriserIdentifiants(QStringLiteral("srv.exemple.ci"), QStringLiteral("awa@exemple.ci")));
    attendre(stockage_->effacerSession());
    // Four entries were written: session, fingerprint, address and email. Erasing the session
    // leaves three.
    QCOMPARE(coffre_->valeurs.keys().size(), 3);
    QVERIFY(!coffre_->valeurs.contains(QStringLiteral("tavelin.session")));
    QVERIFY(coffre_->valeurs.contains(QStringLiteral("tavelin.empreinte.https://srv.exemple.ci")));
}

void TestStockageSession::empreintes()
{
    const QString empreinte = QStringLiteral("EF").repeated(32);
    attendre(stockage_->enregistrerEmpreinte(QStringLiteral(" 192.168.1.20:8080/ "), empreinte));
    QCOMPARE(coffre_->valeurs.value(QStringLiteral("tavelin.empreinte.http://192.168.1.20:8080")), empreinte);
    QCOMPARE(attendre(stockage_->lireEmpreinteRetenue(QStringLiteral("http://192.168.1.20:8080"))),
             std::optional<QString>(empreinte));
    // A neighbouring address, .21 instead of .20, must not inherit the fingerprint.
    QVERIFY(!attendre(stockage_->lireEmpreinteRetenue(QStringLiteral("http://192.168.1.21:8080"))));

    // Passing no fingerprint deletes the entry. The address is typed differently from the first
    // time but leads to the same key.
    attendre(stockage_->enregistrerEmpreinte(QStringLiteral("192.168.1.20:8080"), std::nullopt));
    QVERIFY(coffre_->valeurs.isEmpty());
    QCOMPARE(coffre_->journal.last(), QStringLiteral("supprimer tavelin.empreinte.http://192.168.1.20:8080"));
}

void TestStockageSession::autoriteRetenue()
{
    const QString adresse = QStringLiteral("https://srv.exemple.ci");
    const QString cle = QStringLiteral("tavelin.empreinte.https://srv.exemple.ci");
    attendre(stockage_->retenirAutorite(adresse));
    // The authority marker takes the same key as a fingerprint, so a server has one or the other,
    // not both.
    QCOMPARE(coffre_->valeurs.value(cle), StockageSession::valeurAutorite);
    // La mention de l'autorité n'est pas une empreinte à épingler.
    QVERIFY(!attendre(stockage_->lireEmpreinteRetenue(adresse)));
    ConfianceRetenue retenue = attendre(stockage_->lireConfianceRetenue(adresse));
    QVERIFY(retenue.autorite);
    QVERIFY(!retenue.empreinte);

    // Une empreinte déjà rangée, sous sa forme de toujours, se relit telle quelle.
    coffre_->valeurs.insert(cle, QStringLiteral("0A").repeated(32));
    retenue = attendre(stockage_->lireConfianceRetenue(adresse));
    QVERIFY(!retenue.autorite);
    QCOMPARE(retenue.empreinte, std::optional<QString>(QStringLiteral("0A").repeated(32)));
    QVERIFY(!attendre(stockage_->lireConfianceRetenue(QStringLiteral("https://autre.exemple.ci"))).autorite);
}

void TestStockageSession::identifiantsMemorises()
{
    // Unlike the fingerprint keys, the remembered address is only trimmed: its capital letter and
    // final slash stay. The email is trimmed and lowercased.
    attendre(stockage_->memoriserIdentifiants(QStringLiteral("  Serveur.local:8080/ "),
                                              QStringLiteral("  Awa@Exemple.CI ")));
    QCOMPARE(coffre_->journal, (QStringList{"ecrire tavelin.adresse", "ecrire tavelin.email"}));
    const IdentifiantsMemorises lus = attendre(stockage_->lireIdentifiantsMemorises());
    QCOMPARE(lus.adresse, std::optional<QString>(QStringLiteral("Serveur.local:8080/")));
    QCOMPARE(lus.email, std::optional<QString>(QStringLiteral("awa@exemple.ci")));

    coffre_->valeurs.clear();
    const IdentifiantsMemorises aucun = attendre(stockage_->lireIdentifiantsMemorises());
    QVERIFY(!aucun.adresse && !aucun.email);
}

void TestStockageSession::echecDuStockageRemonte()
{
    // The text is deliberately unreadable: if the store's failure were taken for a damaged
    // session, the entry could be deleted. The exception must reach the caller and the entry must
    // remain.
    coffre_->valeurs.insert(QStringLiteral("tavelin.session"), QStringLiteral("{abîmée"));
    coffre_->echouer = true;
    bool echoue = false;
    try {
        attendre(stockage_->lireSession());
    } catch (const std::runtime_error &) {
        echoue = true;
    }
    QVERIFY(echoue);
    QVERIFY(coffre_->valeurs.contains(QStringLiteral("tavelin.session")));
}

QTEST_GUILESS_MAIN(TestStockageSession)
#include "tst_stockage_session.moc"
