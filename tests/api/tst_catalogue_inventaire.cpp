// Campagnes d'inventaire et procès-verbal : ce qui part et ce qui est lu.

#include "support/outils_api.h"

#include "support/catalogue.h"
#include "support/serveur_factice.h"

#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Appel = std::function<QCoro::Task<>(ClientEssai &)>;

// One row of the request table. appel drives the client, reponse is what the fake server answers,
// and methode, chemin and corps are what it must have received. An empty corps means that no body
// is expected.
struct Cas {
    const char *nom;
    // A coroutine whose result is dropped: requetes() looks at what was sent, and the reading of
    // the answers is checked by the other tests.
    Appel appel;
    const char *methode;
    const char *chemin;
    const char *corps; // corps brut
    Json reponse;
};

// Puts a value under the "data" key, the envelope from which campaigns and the procès-verbal are
// read. data(pv) gives {"data":{"id":1,...}}, while rows that answer Json::object() have no
// envelope.
Json data(Json valeur)
{
    return Json{{"data", std::move(valeur)}};
}
// Hors des coroutines : GCC 12 refuse les listes d'initialisation de littéraux dans leur corps.
Json objet(const char *texte)
{
    return Json::parse(texte);
}

// Shared by the table and by lectures(). The table copies these constants when cas() is first
// called from a running test, so they are already initialised by then.
const Json campagne{{"id", 4}, {"libelle", "Inventaire 2025"}, {"statut", "ouverte"}};
const Json pv{{"id", 1}, {"numero", "PV-2025-001"}, {"empreinte", "ab12"}};

// Two signatories with stray spaces. The first has an account, 7, and comes out as
// {"user_id":7,"nom":"Awa Koné","qualite":"Directrice"}. The second has no account and a blank
// name, so user_id and nom are left out of the body and only its trimmed quality remains.
QList<BrouillonSignataire> signataires()
{
    return {{7, QStringLiteral(" Awa Koné "), QStringLiteral(" Directrice ")},
            {std::nullopt, QStringLiteral("   "), QStringLiteral("Commissaire aux comptes ")}};
}

// Gives the table that requetes_data() names row by row and requetes() reads back by index. Both
// must see the same order, otherwise a row's name would no longer match the call it runs.
const std::vector<Cas> &cas()
{
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // and the references taken into it stay valid.
    static const std::vector<Cas> table{
        {"campagnes", [](ClientEssai &c) -> QCoro::Task<> { co_await c.listerCampagnes(1); }, "GET",
         "/api/dossiers/1/campagnes", "", data(Json::array({campagne}))},
        {"une campagne", [](ClientEssai &c) -> QCoro::Task<> { co_await c.lireCampagne(1, 4); }, "GET",
         "/api/dossiers/1/campagnes/4", "", data(campagne)},
        {"créer",
         [](ClientEssai &c) -> QCoro::Task<> {
             co_await c.creerCampagne(1, objet(R"({"libelle":"Inventaire 2025","type":"annuelle"})"));
         },
         "POST", "/api/dossiers/1/campagnes", R"({"libelle":"Inventaire 2025","type":"annuelle"})", data(campagne)},
        {"zones (PUT)",
         [](ClientEssai &c) -> QCoro::Task<> { co_await c.modifierZonesCampagne(1, 4, QList<qint64>() << 3 << 4); },
         "PUT", "/api/dossiers/1/campagnes/4/zones", R"({"lieux":[3,4]})", data(campagne)},
        {"agents", [](ClientEssai &c) -> QCoro::Task<> { co_await c.listerAgents(1); }, "GET",
         "/api/dossiers/1/campagnes/agents", "", data(Json::array())},
        {"affectation", [](ClientEssai &c) -> QCoro::Task<> { co_await c.creerAffectation(1, 4, 7, 12); }, "POST",
         "/api/dossiers/1/campagnes/4/affectations", R"({"zone_id":12,"user_id":7})", Json::object()},
        {"retrait d'affectation", [](ClientEssai &c) -> QCoro::Task<> { co_await c.supprimerAffectation(1, 4, 31); },
         "DELETE", "/api/dossiers/1/campagnes/4/affectations/31", "", Json::object()},
        {"ouverture", [](ClientEssai &c) -> QCoro::Task<> { co_await c.lancerCampagne(1, 4); }, "POST",
         "/api/dossiers/1/campagnes/4/ouverture", "", data(campagne)},
        {"réouverture de zone", [](ClientEssai &c) -> QCoro::Task<> { co_await c.rouvrirZone(1, 4, 12); }, "POST",
         "/api/dossiers/1/campagnes/4/zones/12/reouverture", "", Json::object()},
        {"recomptage", [](ClientEssai &c) -> QCoro::Task<> { co_await c.demanderRecomptage(1, 4, 12, 8); }, "POST",
         "/api/dossiers/1/campagnes/4/zones/12/recomptage", R"({"user_id":8})", Json::object()},
        {"clôture du terrain", [](ClientEssai &c) -> QCoro::Task<> { co_await c.cloturerTerrain(1, 4); }, "POST",
         "/api/dossiers/1/campagnes/4/cloture-terrain", "", Json::object()},
        {"réouverture du terrain", [](ClientEssai &c) -> QCoro::Task<> { co_await c.rouvrirTerrain(1, 4); }, "POST",
         "/api/dossiers/1/campagnes/4/reouverture-terrain", "", Json::object()},
        {"écarts", [](ClientEssai &c) -> QCoro::Task<> { co_await c.listerEcarts(1, 4); }, "GET",
         "/api/dossiers/1/campagnes/4/ecarts", "", data(Json::array({Json{{"id", 2}}}))},
        {"décision seule",
         [](ClientEssai &c) -> QCoro::Task<> {
             // The two empty arguments stand for no reason and no parameters. Their keys must be
             // missing from the body, not present with an empty value: {"decision":"sortie"}.
             co_await c.enregistrerDecisionEcart(1, 4, 2, QStringLiteral("sortie"), {}, {});
         },
         "POST", "/api/dossiers/1/campagnes/4/ecarts/2/decision", R"({"decision":"sortie"})", Json::object()},
        {"décision complète",
         [](ClientEssai &c) -> QCoro::Task<> {
             // The reason comes before the parameters in the call, but the expected body has
             // "parametres" before "motif". Swapping the arguments to follow the body would break
             // the call.
             co_await c.enregistrerDecisionEcart(1, 4, 2, QStringLiteral("deplacer"), QStringLiteral("Vu sur place"),
                                                 objet(R"({"zone_id":12})"));
         },
         "POST", "/api/dossiers/1/campagnes/4/ecarts/2/decision",
         R"({"decision":"deplacer","parametres":{"zone_id":12},"motif":"Vu sur place"})", Json::object()},
        {"validation", [](ClientEssai &c) -> QCoro::Task<> { co_await c.validerCampagne(1, 4); }, "POST",
         "/api/dossiers/1/campagnes/4/validation", "", Json::object()},
        {"procès-verbal", [](ClientEssai &c) -> QCoro::Task<> { co_await c.lirePv(1, 4); }, "GET",
         "/api/dossiers/1/campagnes/4/pv", "", data(pv)},
        {"établissement",
         [](ClientEssai &c) -> QCoro::Task<> { co_await c.etablirPv(1, 4, QStringLiteral("  RAS  "), signataires()); },
         "POST", "/api/dossiers/1/campagnes/4/pv",
         R"({"signataires":[{"user_id":7,"nom":"Awa Koné","qualite":"Directrice"},)"
         R"({"qualite":"Commissaire aux comptes"}],"observations":"RAS"})",
         data(pv)},
        {"établissement sans observations",
         [](ClientEssai &c) -> QCoro::Task<> { co_await c.etablirPv(1, 4, QStringLiteral(" \n "), {}); }, "POST",
         "/api/dossiers/1/campagnes/4/pv", R"({"signataires":[]})", data(pv)},
        {"signature électronique",
         [](ClientEssai &c) -> QCoro::Task<> {
             // An electronic signature sends the fingerprint alone: false leaves out "papier", the
             // blank reservation is dropped after trimming, and the null date gives no "signe_le".
             co_await c.signerPv(1, 4, 3, QStringLiteral("ab12"), false, QStringLiteral("  "), {});
         },
         "POST", "/api/dossiers/1/campagnes/4/pv/signatures/3", R"({"empreinte":"ab12"})", data(pv)},
        {"signature sur papier",
         [](ClientEssai &c) -> QCoro::Task<> {
             // On paper, three keys are added: "papier", the date in ISO form (9 January 2026
             // becomes "2026-01-09") and the reservation without its outer spaces.
             co_await c.signerPv(1, 4, 3, QStringLiteral("ab12"), true, QStringLiteral(" Sous réserve "),
                                 QDate(2026, 1, 9));
         },
         "POST", "/api/dossiers/1/campagnes/4/pv/signatures/3",
         R"({"empreinte":"ab12","papier":true,"signe_le":"2026-01-09","reserve":"Sous réserve"})", data(pv)},
        {"aperçu", [](ClientEssai &c) -> QCoro::Task<> { co_await c.lireApercuPv(1, 4); }, "GET",
         "/api/dossiers/1/campagnes/4/pv/apercu", "", Json::object()},
    };
    return table;
}

// Client dont le transport garde la requête au lieu de l'envoyer.
class ClientCapture : public ClientApi {
public:
    // Empty until a request is made, then holds the latest one, since executer() overwrites it at
    // each call. archive() relies on this when it makes two calls in a row.
    std::optional<RequeteApi> recue;

protected:
    // Replaces the sending step, so a request can be examined with the delays the client chose for
    // it, which the fake server has no way to observe. The fixed 200 answer has an id and a
    // numero, enough for both the procès-verbal and the campaign that archive() reads from it.
    QCoro::Task<ReponseApi> executer(RequeteApi requete) override
    {
        recue = std::move(requete);
        co_return ReponseApi{
            .statut = 200, .corps = R"({"data": {"id": 1, "numero": "PV-1"}})", .dispositionContenu = {}};
    }
};

} // namespace

// QObject has to stay the first base, as moc requires. The second base supplies serveur_ and
// client_, along with monter() and demonter().
class TestCatalogueInventaire : public QObject, private PiloteCatalogue {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function, and around each row for those
    // with data, so answers set for one row do not reach the next.
    void init();
    void cleanup();

    // Qt Test pairs a function with its table by the _data suffix. Renaming one without the other
    // would leave the test without its rows.
    void requetes_data();
    void requetes();
    void lectures();
    void lirePvAbsent();
    void lirePvRefuse();
    void bilan_data();
    void bilan();
    void bilanRefuse();
    void apercu();
    void archive();
};

void TestCatalogueInventaire::init()
{
    // If this check fails, Qt Test skips the test function, which would otherwise use a server or
    // client that is not ready.
    QVERIFY(monter());
}

void TestCatalogueInventaire::cleanup()
{
    // Also runs after a test that stopped at a failed check, so teardown does not depend on the
    // test reaching its end.
    demonter();
}

void TestCatalogueInventaire::requetes_data()
{
    // The row carries a position in the table rather than the Cas itself: int needs no metatype
    // declaration, and requetes() finds the rest through cas().
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(cas().size()); ++i)
        QTest::addRow("%s", cas()[size_t(i)].nom) << i;
}

void TestCatalogueInventaire::requetes()
{
    QFETCH(int, index);
    const Cas &c = cas()[size_t(index)];
    // Must come before the call, because attendre() runs the operation to its end and the answer
    // has to be in place by then.
    serveur_->definirReponseParDefaut(Reponse::json(c.reponse));
    attendre(c.appel(*client_));
    // Aucune opération de campagne n'a de requête.
    verifierEnvoiUnique(*serveur_, {c.methode, QString::fromUtf8(c.chemin), {}, c.corps, {}});
}

void TestCatalogueInventaire::lectures()
{
    serveur_->definirReponseParDefaut(Reponse::json(data(campagne)));
    // With no zones, the body must still have its key with an empty list, {"lieux":[]}, which is
    // checked below. The answer is read back as a campaign, its status text "ouverte" becoming the
    // enum value.
    const Campagne lue = attendre(client_->modifierZonesCampagne(1, 4, {}));
    QCOMPARE(lue.id, qint64(4));
    QCOMPARE(lue.statut, StatutCampagne::ouverte);
    QCOMPARE(serveur_->derniere().corps, QByteArray(R"({"lieux":[]})"));

    // Lecture stricte d'une campagne, indulgente d'un procès-verbal.
    serveur_->definirReponseParDefaut(Reponse::json(Json::object()));
    // The same empty object gets two outcomes: a campaign without its fields is a format error,
    // while a list of discrepancies without "data" is read as an empty list.
    QVERIFY(echoueParFormat(client_->lireCampagne(1, 4)));
    QVERIFY(attendre(client_->listerEcarts(1, 4)).isEmpty());
    serveur_->definirReponseParDefaut(Reponse::json(data(pv)));
    const std::optional<ProcesVerbal> lu = attendre(client_->lirePv(1, 4));
    // Stops the test here if nothing was read, since the next line dereferences the optional.
    QVERIFY(lu);
    QCOMPARE(lu->numero, QStringLiteral("PV-2025-001"));
    // Signing gives back the procès-verbal directly, not an optional as lirePv() does.
    QCOMPARE(attendre(client_->signerPv(1, 4, 3, QStringLiteral("ab12"), false, {}, {})).empreinte,
             QStringLiteral("ab12"));
}

void TestCatalogueInventaire::lirePvAbsent()
{
    serveur_->definirReponseParDefaut(Reponse::erreur(404, QStringLiteral("Aucun procès-verbal.")));
    // A 404 means that no procès-verbal has been drawn up yet, so it becomes an empty optional and
    // not an error. lirePvRefuse() shows that a 403 does not get this treatment.
    QVERIFY(!attendre(client_->lirePv(1, 4)).has_value());
}

void TestCatalogueInventaire::lirePvRefuse()
{
    serveur_->definirReponseParDefaut(Reponse::erreur(403, QStringLiteral("Accès refusé.")));
    // The refusal must come out as an ErreurApi that keeps its HTTP status. Turning it into an
    // empty optional would make a forbidden report look like one that does not exist.
    const std::optional<ErreurApi> e = erreurApiDe(client_->lirePv(1, 4));
    QVERIFY(e);
    QCOMPARE(e->statut(), std::optional<int>(403));
}

void TestCatalogueInventaire::bilan_data()
{
    QTest::addColumn<Json>("reponse");
    QTest::addColumn<QStringList>("cles");
    QTest::addColumn<QList<qint64>>("valeurs");
    QTest::addRow("ordre du serveur, 12.0 et null")
        << objet(R"({"bilan": {"sorties": 12.0, "deplaces": 3, "ajoutes": null, "regularises": 2.9}})")
        << QStringList{"sorties", "deplaces", "ajoutes", "regularises"} << QList<qint64>{12, 3, 0, 2};
    // A missing balance, or one that is a list as in the next row, gives an empty map and no
    // error.
    QTest::addRow("sans bilan") << Json::object() << QStringList() << QList<qint64>();
    QTest::addRow("bilan liste") << objet(R"({"bilan": [1, 2]})") << QStringList() << QList<qint64>();
}

void TestCatalogueInventaire::bilan()
{
    QFETCH(Json, reponse);
    QFETCH(QStringList, cles);
    QFETCH(QList<qint64>, valeurs);
    serveur_->definirReponseParDefaut(Reponse::json(reponse));
    const CarteOrdonnee<qint64> lu = attendre(client_->validerCampagne(1, 4));
    QStringList clesLues;
    QList<qint64> valeursLues;
    // Walks the map in its own order, which must be the one in which the server wrote the keys.
    for (const auto &[cle, valeur] : lu) {
        clesLues << cle;
        valeursLues << valeur;
    }
    QCOMPARE(clesLues, cles);
    QCOMPARE(valeursLues, valeurs);
}

// The tolerance stops at text: null counts as 0 in bilan(), but "12" in quotes is a format error,
// even though it could be converted.
void TestCatalogueInventaire::bilanRefuse()
{
    serveur_->definirReponseParDefaut(Reponse::json(objet(R"({"bilan": {"sorties": "12"}})")));
    QVERIFY(echoueParFormat(client_->validerCampagne(1, 4)));
}

// "comptes" sits beside "data" in the answer, not inside it. Its second element, the number 3, is
// not an object and is dropped, which leaves one account.
void TestCatalogueInventaire::apercu()
{
    serveur_->definirReponseParDefaut(Reponse::json(objet(
        R"({"comptes": [{"id": 7, "nom": "Awa Koné", "role": "Directrice"}, 3], "data": {"constat": {"attendus": 4}}})")));
    const ApercuProcesVerbal a = attendre(client_->lireApercuPv(1, 4));
    QCOMPARE(a.comptes.size(), 1);
    QCOMPARE(a.comptes[0].nom, texteUtf8("Awa Koné"));
    // The content of "data" stays available as JSON, so a nested object can be compared whole.
    COMPARER_JSON(a.data["constat"], objet(R"({"attendus": 4})"));

    // Here "comptes" is missing and "data" is a number. Both fall back to empty values, and the
    // call does not fail.
    serveur_->definirReponseParDefaut(Reponse::json(objet(R"({"data": 5})")));
    const ApercuProcesVerbal vide = attendre(client_->lireApercuPv(1, 4));
    QVERIFY(vide.comptes.isEmpty());
    COMPARER_JSON(vide.data.objet, Json::object());
}

void TestCatalogueInventaire::archive()
{
    // The length is given because the content has a zero byte, at which a plain literal would be
    // cut: 9 characters up to the line feed, then 0x00 and 0xFF, make 11. The comparison of octets
    // below then proves that binary data crosses the form unchanged.
    const QByteArray pdf("%PDF-1.7\n\x00\xff", 11);
    serveur_->definirReponseParDefaut(Reponse::json(data(pv)));
    const ProcesVerbal lu = attendre(client_->envoyerArchivePv(1, 4, pdf, QStringLiteral("PV-2025-001.pdf")));
    QCOMPARE(lu.numero, QStringLiteral("PV-2025-001"));
    const RequeteRecue r = serveur_->derniere();
    QCOMPARE(r.methode, QByteArray("POST"));
    QCOMPARE(r.chemin, QStringLiteral("/api/dossiers/1/campagnes/4/pv/archivage"));
    // Only the start is compared, because the boundary that follows in the header is not fixed.
    QVERIFY(r.entete("Content-Type").startsWith("multipart/form-data"));
    QCOMPARE(r.parties.size(), 1);
    QCOMPARE(r.parties[0].nom, QStringLiteral("pdf"));
    QCOMPARE(r.parties[0].nomFichier, std::optional<QString>(QStringLiteral("PV-2025-001.pdf")));
    QCOMPARE(r.parties[0].typeContenu, QByteArray("application/pdf"));
    QCOMPARE(r.parties[0].octets, pdf);

    // Ses propres délais : 180 s d'envoi et de réception.
    ClientCapture capture;
    // This second client makes no network call: its executer() keeps the request, and with it the
    // delays checked below.
    attendre(capture.envoyerArchivePv(1, 4, pdf, QStringLiteral("PV-1.pdf")));
    QVERIFY(capture.recue && capture.recue->formulaire);
    // The connection delay is 8 s, while sending and receiving get 180 s, written here as 180000
    // ms.
    QCOMPARE(capture.recue->delais.connexion, std::chrono::milliseconds(8000));
    QCOMPARE(capture.recue->delais.envoi, std::optional<std::chrono::milliseconds>(180000));
    QCOMPARE(capture.recue->delais.reception, std::chrono::milliseconds(180000));

    // Les autres opérations gardent les délais standard, le PUT des zones compris.
    attendre(capture.modifierZonesCampagne(1, 4, QList<qint64>() << 3));
    // Confirms that recue now holds the second request, so the delays read next are not those of
    // the archive.
    QCOMPARE(capture.recue->methode, QByteArray("PUT"));
    // An empty optional here means that the request sets no sending delay of its own. Reception is
    // back to 60 s.
    QCOMPARE(capture.recue->delais.envoi, std::optional<std::chrono::milliseconds>());
    QCOMPARE(capture.recue->delais.reception, std::chrono::milliseconds(60000));
}

// Provides a main() with a QCoreApplication and no display. The .moc include after it is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestCatalogueInventaire)
#include "tst_catalogue_inventaire.moc"
