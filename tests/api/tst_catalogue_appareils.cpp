// Appareils de terrain, enrôlements et sauvegardes du serveur : ce qui part et ce qui est lu.

#include "support/catalogue.h"
#include "support/outils_api.h"

#include "support/serveur_factice.h"

#include <QTest>
#include <QTimeZone>

#include <functional>
#include <memory>

namespace {

// Calls the client's methods for field devices, enrolments and backups against a fake server,
// checking both the request sent and the values read from the reply. Each test scripts a reply on
// serveur_, runs a client_ task to its end, then inspects the last request received. This backup
// state is shared by the three backup calls; its second destination has no label, so that the
// fallback to its code can be checked.
const char *etatSauvegardesJson = R"({"mot_de_passe": true, "alerte": "Aucune sauvegarde en ligne depuis 9 jours.",
    "destinations": [{"destination": "local", "libelle": "Disque du serveur", "reglee": true, "disponible": true},
                     {"destination": "en_ligne", "reglee": false, "en_retard": true}],
    "dossiers": [{"id": 1, "code": "EXE", "nom": "Société Exemple SARL", "local": "2026-12-21T02:00:00Z"}],
    "passages": [{"id": 31, "destination": "local", "statut": "ok", "debut": "2026-12-21T02:00:00Z", "octets_ajoutes": 4096}]})";

} // namespace

using LancerSauvegardes = std::function<QCoro::Task<EtatSauvegardes>(ClientEssai &)>;
// Qt Test keeps table cells as QVariant values, so the function type must be declared to the
// meta-type system. The macro has to stand outside a namespace.
Q_DECLARE_METATYPE(LancerSauvegardes)

class TestCatalogueAppareils : public QObject, private PiloteCatalogue {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listerAppareils();
    void creerEnrolement();
    void enrolementSansEcheance_data();
    void enrolementSansEcheance();
    void sauvegardes_data();
    void sauvegardes();
    void sauvegardesIllisibles();
};

void TestCatalogueAppareils::init()
{
    // serveur_ and client_ are ready once this succeeds; on failure Qt Test skips the test
    // function, so they are not used half built.
    QVERIFY(monter());
}

void TestCatalogueAppareils::cleanup()
{
    demonter();
}

void TestCatalogueAppareils::listerAppareils()
{
    // The second device has just an id and a name, to show that the other fields may be missing
    // without failing the list.
    serveur_->repondre("GET", QStringLiteral("/api/appareils"), Reponse::json(Json::parse(R"({"data": [
        {"id": 5, "nom": "Terminal A", "plateforme": "android", "user_id": 7, "etat": "actif", "signe": false},
        {"id": 6, "nom": "Terminal B"}]})")));
    const QList<AppareilTerrain> appareils = attendre(client_->listerAppareils());
    QCOMPARE(appareils.size(), 2);
    QCOMPARE(appareils[0].id, qint64(5));
    QCOMPARE(appareils[0].userId, std::optional<qint64>(7));
    QVERIFY(!appareils[0].signe);
    QCOMPARE(appareils[1].nom, QStringLiteral("Terminal B"));
    const RequeteRecue r = serveur_->derniere();
    QCOMPARE(r.methode, QByteArray("GET"));
    // The list is requested without filter or paging parameters.
    QVERIFY(r.requeteBrute.isEmpty());

    // Un appareil sans identifiant fait échouer toute la liste.
    serveur_->repondre("GET", QStringLiteral("/api/appareils"),
                       Reponse::json(Json::parse(R"({"data": [{"id": 5}, {"nom": "sans id"}]})")));
    QVERIFY(echoueParFormat(client_->listerAppareils()));
}

void TestCatalogueAppareils::creerEnrolement()
{
    // The reply comes with status 201, which the client must accept as a success like 200.
    serveur_->repondre("POST", QStringLiteral("/api/enrolements"),
                       Reponse::json(Json::parse(R"({"code": "K7Q2-99", "pin": "4821", "qr": "tavelin://enrolement/abc",
                                                     "expire_le": "2026-12-21T09:10:00Z"})"),
                                     201));
    const Enrolement e = attendre(client_->creerEnrolement(7));
    QCOMPARE(e.code, QStringLiteral("K7Q2-99"));
    QCOMPARE(e.pin, QStringLiteral("4821"));
    QCOMPARE(e.qr, QStringLiteral("tavelin://enrolement/abc"));
    // The final "Z" means UTC, so the expected value is built in UTC; read as local time it would
    // be another instant on most machines.
    QCOMPARE(e.expireLe, QDateTime(QDate(2026, 12, 21), QTime(9, 10), Qt::UTC));
    const RequeteRecue r = serveur_->derniere();
    QCOMPARE(r.chemin, QStringLiteral("/api/enrolements"));
    // Compared byte for byte: the user id goes out as a number, with no other field.
    QCOMPARE(r.corps, QByteArray(R"({"user_id":7})"));
}

void TestCatalogueAppareils::enrolementSansEcheance_data()
{
    QTest::addColumn<QByteArray>("corps");
    QTest::addRow("absente") << QByteArray(R"({"code": "C"})");
    // A date that cannot be read is treated like a missing one, instead of failing the enrolment
    // and losing its code.
    QTest::addRow("illisible") << QByteArray(R"({"code": "C", "expire_le": "bientôt"})");
}

void TestCatalogueAppareils::enrolementSansEcheance()
{
    // Sans échéance lisible : dix minutes après l'heure de l'horloge du client.
    QFETCH(QByteArray, corps);
    const QDateTime maintenant(QDate(2026, 12, 21), QTime(10, 0));
    // The client's clock is fixed, which makes the default exact: 10:00 plus 600 seconds gives
    // 10:10. The time is captured by copy, so the function does not depend on a local variable.
    client_->horloge = [maintenant] { return maintenant; };
    serveur_->repondre("POST", QStringLiteral("/api/enrolements"), Reponse::json(Json::parse(corps.toStdString())));
    QCOMPARE(attendre(client_->creerEnrolement(7)).expireLe, maintenant.addSecs(600));

    // Sans horloge : l'heure du système.
    client_->horloge = nullptr;
    // The real clock moves during the call, so the result is held between two readings: no earlier
    // than the first plus 600 seconds, no later than the second plus 600.
    const QDateTime avant = QDateTime::currentDateTime();
    const QDateTime expire = attendre(client_->creerEnrolement(7)).expireLe;
    QVERIFY(expire >= avant.addSecs(600));
    QVERIFY(expire <= QDateTime::currentDateTime().addSecs(600));
}

void TestCatalogueAppareils::sauvegardes_data()
{
    // The call itself is a column, so one test body can cover three methods that return the same
    // state.
    QTest::addColumn<LancerSauvegardes>("appel");
    QTest::addColumn<QByteArray>("methode");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QByteArray>("corps");

    QTest::addRow("lireSauvegardes") << LancerSauvegardes([](ClientEssai &c) { return c.lireSauvegardes(); })
                                     << QByteArray("GET") << QStringLiteral("/api/sauvegardes") << QByteArray();
    // Starting a backup is a POST without a body; the empty value here also checks that no empty
    // JSON object is sent.
    QTest::addRow("lancerSauvegarde") << LancerSauvegardes([](ClientEssai &c) { return c.lancerSauvegarde(); })
                                      << QByteArray("POST") << QStringLiteral("/api/sauvegardes/lancement")
                                      << QByteArray();
    // The arguments are the destination, then the file's id, but the expected body has
    // "dossier_id" first. The comparison is on bytes, so the order of the fields matters.
    QTest::addRow("essayerSauvegarde") << LancerSauvegardes([](ClientEssai &c) {
        return c.essayerSauvegarde(QStringLiteral("en_ligne"), 1);
    }) << QByteArray("POST") << QStringLiteral("/api/sauvegardes/essai")
                                       << QByteArray(R"({"dossier_id":1,"destination":"en_ligne"})");
}

void TestCatalogueAppareils::sauvegardes()
{
    QFETCH(LancerSauvegardes, appel);
    QFETCH(QByteArray, methode);
    QFETCH(QString, chemin);
    QFETCH(QByteArray, corps);

    // The reply is tied to the row's method and path, so a call to another route would not receive
    // this state.
    serveur_->repondre(methode, chemin, Reponse::json(Json::parse(etatSauvegardesJson)));
    const EtatSauvegardes etat = attendre(appel(*client_));
    QVERIFY(etat.motDePasse);
    QCOMPARE(etat.alerte, std::optional<QString>(QStringLiteral("Aucune sauvegarde en ligne depuis 9 jours.")));
    QCOMPARE(etat.destinations.size(), 2);
    // The reply gives this destination no "libelle", so its code "en_ligne" takes the place of the
    // label.
    QCOMPARE(etat.destinations[1].libelle, QStringLiteral("en_ligne"));
    QVERIFY(etat.destinations[1].enRetard);
    QCOMPARE(etat.dossiers.first().code, QStringLiteral("EXE"));
    QCOMPARE(etat.passages.first().octetsAjoutes, std::optional<qint64>(4096));

    // Starting or testing a backup must use the state in its own reply, without a second request
    // to read it again.
    QCOMPARE(serveur_->nombreRequetes(), 1);
    const RequeteRecue r = serveur_->derniere();
    QCOMPARE(r.methode, methode);
    QCOMPARE(r.corps, corps);
    QVERIFY(r.requeteBrute.isEmpty());
}

void TestCatalogueAppareils::sauvegardesIllisibles()
{
    // Un dossier sans identifiant fait échouer la lecture ; une erreur du serveur reste une ErreurApi.
    serveur_->repondre("GET", QStringLiteral("/api/sauvegardes"),
                       Reponse::json(Json::parse(R"({"dossiers": [{"code": "EXE"}]})")));
    // One unreadable entry rejects the whole state, as with the devices, so a partial list is not
    // mistaken for a complete one.
    QVERIFY(echoueParFormat(client_->lireSauvegardes()));
    serveur_->repondre("POST", QStringLiteral("/api/sauvegardes/lancement"),
                       Reponse::erreur(403, QStringLiteral("Réservé aux administrateurs du serveur.")));
    // A refusal by the server is told apart from an unreadable reply: it arrives as an ErreurApi
    // that keeps its status, 403.
    const std::optional<ErreurApi> e = erreurApiDe(client_->lancerSauvegarde());
    QVERIFY(e);
    QCOMPARE(e->statut(), std::optional<int>(403));
}

QTEST_GUILESS_MAIN(TestCatalogueAppareils)
#include "tst_catalogue_appareils.moc"
