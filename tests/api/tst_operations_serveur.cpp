// Opérations à la racine du serveur : ce qui part et ce qui est lu de la réponse.

#include "support/catalogue.h"
#include "support/outils_api.h"

#include "support/serveur_factice.h"

#include <QTest>

#include <memory>

// Checks the root-level calls of the API client against a fake server, both for the request sent
// and for what is read from the reply. Each test registers a canned reply for a method and path,
// waits for the client call to finish, then compares the decoded result or the error, and often
// the last request the server recorded. The server and client come from PiloteCatalogue and are
// set up before each test and torn down after it. Tests with a data function receive their inputs
// row by row, and Reponse is declared as a metatype because one of those tables has a column of
// that type.
Q_DECLARE_METATYPE(Reponse)

namespace {

// The same body answers the login, the installation and the profile read. The first two need the
// token beside the profile; the profile read returns its folders from the same root object
// although the token is there too.
const char *profilJson = R"({"jeton": "tok-1", "utilisateur": {"id": 7, "nom": "Awa Koné", "email": "awa@exemple.ci"},
                             "dossiers": [{"id": 3, "code": "SOC", "permissions": ["biens.voir"]}],
                             "espace": {"id": 2, "nom": "Cabinet"}})";

} // namespace

// QObject has to stay the first base because moc requires it. Qt Test runs the private slots, and
// pairs a slot with the one of the same name ending in _data to get its rows.
class TestOperationsServeur : public QObject, private PiloteCatalogue {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connecter();
    void connecterSansJetonTexte_data();
    void connecterSansJetonTexte();
    void connecterProfilIllisible();
    void deconnecter();
    void lireInstallation_data();
    void lireInstallation();
    void lireInstallationErreurServeur();
    void creerInstallation();
    void lireProfilEtMotDePasse();
    void comptes();
    void supprimerAppareil_data();
    void supprimerAppareil();
    void creerDossier_data();
    void creerDossier();
    void creerDossierSansIdEntier();
};

void TestOperationsServeur::init()
{
    // A failed check here makes Qt Test skip the test function, so the tests can use serveur_ and
    // client_ without testing them again.
    QVERIFY(monter());
}

void TestOperationsServeur::cleanup()
{
    demonter();
}

void TestOperationsServeur::connecter()
{
    // The reply must be registered before the call is made, since the client contacts the server
    // while attendre waits.
    serveur_->repondre("POST", QStringLiteral("/api/connexion"), Reponse::json(Json::parse(profilJson)));
    // The arguments are the device label, the email, then the password. The password has a space
    // at each end and a plus sign, so trimming or form-style encoding would show in the body
    // compared below.
    const ResultatConnexion r = attendre(client_->connecter(texteUtf8("Tavelin bureau · PC Windows POSTE"),
                                                            QStringLiteral("awa@exemple.ci"), QStringLiteral(" m+p ")));
    QCOMPARE(r.jeton, QStringLiteral("tok-1"));
    QCOMPARE(r.profil->utilisateur.id, qint64(7));
    QCOMPARE(r.profil->utilisateur.nom, texteUtf8("Awa Koné"));
    QCOMPARE(r.profil->dossiers.size(), 1);
    QVERIFY(r.profil->espace);

    const RequeteRecue requete = serveur_->derniere();
    // The body is compared byte for byte, which fixes the key order as well as the values. The
    // middle dot must travel as its two UTF-8 bytes; they sit in an ordinary literal because a raw
    // string would keep the backslashes as text.
    QCOMPARE(requete.corps, QByteArray(R"({"email":"awa@exemple.ci","mot_de_passe":" m+p ","appareil":"Tavelin bureau )"
                                       "\xc2\xb7"
                                       R"( PC Windows POSTE"})"));
}

void TestOperationsServeur::connecterSansJetonTexte_data()
{
    QTest::addColumn<QByteArray>("corps");
    // The user is readable in the three rows, so the token alone can cause the error: missing,
    // null, or a number where text is required.
    QTest::addRow("absent") << QByteArray(R"({"utilisateur": {"id": 1}})");
    QTest::addRow("null") << QByteArray(R"({"jeton": null, "utilisateur": {"id": 1}})");
    QTest::addRow("nombre") << QByteArray(R"({"jeton": 12, "utilisateur": {"id": 1}})");
}

void TestOperationsServeur::connecterSansJetonTexte()
{
    QFETCH(QByteArray, corps);
    serveur_->repondre("POST", QStringLiteral("/api/connexion"), Reponse::json(Json::parse(corps.toStdString())));
    // Login and installation both return a token, so the same faulty body is given to both routes
    // and must lead to the same error.
    serveur_->repondre("POST", QStringLiteral("/api/installation"), Reponse::json(Json::parse(corps.toStdString())));
    const ErreurApi attendue = erreurServeurNonTavelin();
    // The wording is checked once on the expected error; the comparisons below then rely on
    // equality with it.
    QCOMPARE(attendue.message(), texteUtf8("Ce serveur ne ressemble pas à un serveur Tavelin."));

    std::optional<ErreurApi> e = erreurApiDe(client_->connecter(QStringLiteral("poste"), QStringLiteral("a@b.c"), {}));
    QVERIFY(e);
    QCOMPARE(*e, attendue);
    e = erreurApiDe(client_->creerInstallation(QStringLiteral("poste"), QStringLiteral("CODE"), Json::object(),
                                               QStringLiteral("a@b.c"), {}, QStringLiteral("Awa")));
    QVERIFY(e);
    QCOMPARE(*e, attendue);
}

void TestOperationsServeur::connecterProfilIllisible()
{
    // Un utilisateur sans identifiant fait échouer la lecture, pas une ErreurApi.
    serveur_->repondre("POST", QStringLiteral("/api/connexion"),
                       Reponse::json(Json::parse(R"({"jeton": "t", "utilisateur": {"nom": "x"}})")));
    // The token is valid text here, so the call gets past the check of the previous test and fails
    // on the user, as a format error.
    QVERIFY(echoueParFormat(client_->connecter(QStringLiteral("poste"), QStringLiteral("a@b.c"), {})));
}

void TestOperationsServeur::deconnecter()
{
    serveur_->repondre("POST", QStringLiteral("/api/deconnexion"), Reponse::json(Json::object()));
    attendre(client_->deconnecter());
    const RequeteRecue r = serveur_->derniere();
    QCOMPARE(r.chemin, QStringLiteral("/api/deconnexion"));
    // Logging out sends no body at all, not even an empty object; the bearer token in the header
    // tells the server which session to close.
    QVERIFY(r.corps.isEmpty());
    QCOMPARE(r.entete("Authorization"), QByteArray("Bearer jeton"));
}

void TestOperationsServeur::lireInstallation_data()
{
    QTest::addColumn<Reponse>("reponse");
    QTest::addColumn<bool>("neuf");
    // The answer is true for the JSON boolean true alone. The text "true" and a missing key both
    // give false instead of an error.
    QTest::addRow("neuf") << Reponse::json(Json{{"neuf", true}}) << true;
    QTest::addRow("installé") << Reponse::json(Json{{"neuf", false}}) << false;
    QTest::addRow("texte true") << Reponse::json(Json{{"neuf", "true"}}) << false;
    QTest::addRow("sans clé") << Reponse::json(Json::object()) << false;
    // A server that answers 404 or 405 on this route counts as already installed, so the call
    // returns false and raises nothing.
    QTest::addRow("404") << Reponse::erreur(404, QStringLiteral("Not found")) << false;
    QTest::addRow("405") << Reponse::vide(405) << false;
}

void TestOperationsServeur::lireInstallation()
{
    QFETCH(Reponse, reponse);
    QFETCH(bool, neuf);
    serveur_->repondre("GET", QStringLiteral("/api/installation"), reponse);
    QCOMPARE(attendre(client_->lireInstallation()), neuf);
}

void TestOperationsServeur::lireInstallationErreurServeur()
{
    // Unlike 404 and 405, a 500 says nothing about the installation: it must come out as an
    // ErreurApi carrying its status, not as false.
    serveur_->repondre("GET", QStringLiteral("/api/installation"), Reponse::vide(500));
    const std::optional<ErreurApi> e = erreurApiDe(client_->lireInstallation());
    QVERIFY(e);
    QCOMPARE(e->statut(), std::optional<int>(500));
}

void TestOperationsServeur::creerInstallation()
{
    serveur_->repondre("POST", QStringLiteral("/api/installation"), Reponse::json(Json::parse(profilJson)));
    // The folder is built once and reused in the expected request, which shows that it is passed
    // on whole under its own key.
    const Json dossier{{"nom", "Société"}, {"mois_ouverture_exercice", 1}};
    const ResultatConnexion r = attendre(client_->creerInstallation(QStringLiteral("poste"), QStringLiteral("K7-22"),
                                                                    dossier, QStringLiteral("awa@exemple.ci"),
                                                                    QStringLiteral("secret"), QStringLiteral("Awa")));
    QCOMPARE(r.jeton, QStringLiteral("tok-1"));
    const RequeteRecue requete = serveur_->derniere();
    // The parsed body is optional, so it is checked before being dereferenced.
    QVERIFY(requete.json);
    // The extra parentheses keep the preprocessor from splitting the braces at their commas into
    // several macro arguments.
    COMPARER_JSON(*requete.json, (Json{{"code", "K7-22"},
                                       {"nom", "Awa"},
                                       {"email", "awa@exemple.ci"},
                                       {"mot_de_passe", "secret"},
                                       {"appareil", "poste"},
                                       {"dossier", dossier}}));
}

void TestOperationsServeur::lireProfilEtMotDePasse()
{
    serveur_->repondre("GET", QStringLiteral("/api/moi"), Reponse::json(Json::parse(profilJson)));
    serveur_->repondre("POST", QStringLiteral("/api/mot-de-passe"),
                       Reponse::json(Json::parse(R"({"utilisateur": {"id": 7, "mot_de_passe_provisoire": false}})")));
    // Each route has its own registered reply, so both can be set up first; the recorded path is
    // read before the second call replaces the last request.
    QCOMPARE(attendre(client_->lireProfil())->dossiers.first()->code, QStringLiteral("SOC"));
    QCOMPARE(serveur_->derniere().chemin, QStringLiteral("/api/moi"));

    const ProfilPtr p = attendre(client_->changerMotDePasse(QStringLiteral("ancien"), QStringLiteral("nouveau")));
    QCOMPARE(p->utilisateur.id, qint64(7));
    // The reply to a password change has no folder list, and that must read as an empty list, not
    // as a failure.
    QVERIFY(p->dossiers.isEmpty());
    COMPARER_JSON(*serveur_->derniere().json, (Json{{"actuel", "ancien"}, {"nouveau", "nouveau"}}));
}

void TestOperationsServeur::comptes()
{
    // The reply is loosely typed on purpose: the id 12.0 must be read as the integer 12, and the
    // numeric password 48213 as the text "48213".
    serveur_->repondre(
        "POST", QStringLiteral("/api/comptes"),
        Reponse::json(Json::parse(R"({"id": 12.0, "email": "b@c.ci", "mot_de_passe_provisoire": 48213})")));
    const CompteProvisoire cree = attendre(client_->creerCompte(QStringLiteral("b@c.ci"), QStringLiteral("Binta")));
    QCOMPARE(cree.id, qint64(12));
    QCOMPARE(cree.email, QStringLiteral("b@c.ci"));
    QCOMPARE(cree.motDePasseProvisoire, QStringLiteral("48213"));
    COMPARER_JSON(*serveur_->derniere().json, (Json{{"nom", "Binta"}, {"email", "b@c.ci"}}));

    // The account id is part of the path, so calling with 12 reaches this reply, and the request
    // needs no body.
    serveur_->repondre(
        "POST", QStringLiteral("/api/comptes/12/mot-de-passe"),
        Reponse::json(Json::parse(R"({"id": 12, "email": "b@c.ci", "mot_de_passe_provisoire": "Xy-9"})")));
    const CompteProvisoire reinitialise = attendre(client_->reinitialiserMotDePasse(12));
    QCOMPARE(reinitialise.motDePasseProvisoire, QStringLiteral("Xy-9"));
    QVERIFY(serveur_->derniere().corps.isEmpty());

    // Registering the route again replaces its earlier reply. Without an id the account cannot be
    // read, and the call fails by format.
    serveur_->repondre("POST", QStringLiteral("/api/comptes"), Reponse::json(Json::parse(R"({"email": "b@c.ci"})")));
    QVERIFY(echoueParFormat(client_->creerCompte(QStringLiteral("b@c.ci"), QStringLiteral("Binta"))));
}

void TestOperationsServeur::supprimerAppareil_data()
{
    QTest::addColumn<bool>("effacer");
    QTest::addColumn<QByteArray>("corps");
    QTest::addRow("avec effacement") << true << QByteArray(R"({"effacer":true})");
    // When nothing is to be erased the key is left out, giving an empty object and not
    // "effacer":false.
    QTest::addRow("sans effacement") << false << QByteArray("{}");
}

void TestOperationsServeur::supprimerAppareil()
{
    QFETCH(bool, effacer);
    QFETCH(QByteArray, corps);
    serveur_->repondre("DELETE", QStringLiteral("/api/appareils/5"), Reponse::json(Json::object()));
    attendre(client_->supprimerAppareil(5, effacer));
    QCOMPARE(serveur_->derniere().methode, QByteArray("DELETE"));
    QCOMPARE(serveur_->derniere().corps, corps);
}

void TestOperationsServeur::creerDossier_data()
{
    QTest::addColumn<std::optional<qint64>>("modele");
    QTest::addColumn<std::optional<QString>>("raisonSociale");
    QTest::addColumn<QByteArray>("corps");
    // Optional values that are not set leave no key behind, not even a null. The bodies are
    // compared as bytes, so the position of each optional key counts too.
    QTest::addRow("sans raison sociale ni modèle")
        << std::optional<qint64>() << std::optional<QString>()
        << QByteArray(R"({"nom":"Société","code":"SOC","mois_ouverture_exercice":7,"prorata":"jour"})");
    QTest::addRow("complet") << std::optional<qint64>(2) << std::optional<QString>(QStringLiteral("SOC SA"))
                             << QByteArray(R"({"nom":"Société","code":"SOC","raison_sociale":"SOC SA",)"
                                           R"("mois_ouverture_exercice":7,"prorata":"jour","modele_dossier_id":2})");
}

void TestOperationsServeur::creerDossier()
{
    QFETCH(std::optional<qint64>, modele);
    QFETCH(std::optional<QString>, raisonSociale);
    QFETCH(QByteArray, corps);
    // The reply carries status 201, which must be accepted as a success just like the default one.
    serveur_->repondre("POST", QStringLiteral("/api/dossiers"), Reponse::json(Json{{"id", 41}}, 201));
    // The template id and the opening month are neighbouring numbers: modele ends up in
    // modele_dossier_id and 7 in mois_ouverture_exercice.
    const qint64 id = attendre(client_->creerDossier(QStringLiteral("SOC"), modele, 7, texteUtf8("Société"),
                                                     QStringLiteral("jour"), raisonSociale));
    QCOMPARE(id, qint64(41));
    QCOMPARE(serveur_->derniere().corps, corps);
}

void TestOperationsServeur::creerDossierSansIdEntier()
{
    // An id sent as the text "41" is refused, whereas the number 12.0 is accepted for an account:
    // an integral number is converted, text is not.
    serveur_->repondre("POST", QStringLiteral("/api/dossiers"), Reponse::json(Json{{"id", "41"}}));
    QVERIFY(echoueParFormat(
        client_->creerDossier(QStringLiteral("SOC"), {}, 1, QStringLiteral("S"), QStringLiteral("j"), {})));
}

// Runs the tests under a QCoreApplication, which gives the event loop the network calls need
// without a display.
QTEST_GUILESS_MAIN(TestOperationsServeur)
#include "tst_operations_serveur.moc"
