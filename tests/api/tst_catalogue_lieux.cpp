// Lieux, types de lieu, familles, bons et mouvements : ce qui part et ce qui est lu.

#include "support/outils_api.h"

#include "model/periodes.h"
#include "support/catalogue.h"
#include "support/serveur_factice.h"

#include <QDateTime>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Appel = std::function<QCoro::Task<>(ClientEssai &)>;

// One row of the request table: a client call, the request it must produce and the reply the
// server gives back. Requetes() runs the rows one at a time, so a new endpoint is covered by
// adding a row, without a new slot.
struct Cas {
    const char *nom;
    Appel appel;
    const char *methode;
    const char *chemin;
    // Kept percent-encoded, so the encoding itself is under test: "Salle A+B" must leave as
    // Salle%20A%2BB.
    const char *requete; // telle qu'envoyée
    const char *corps;   // corps brut
    // Must have a shape the call can decode, because the call reads it before the request is
    // checked. The creation of a lieu, for instance, needs an object under "data".
    Json reponse;
};

// Shared by the table and by lectures(), which compares the decoded label with this one: change
// both together.
const Json lieu{{"id", 3}, {"libelle", "Bureau de la direction"}};
const Json bon{{"id", 9}, {"numero", "BT-0009"}, {"nature", "affectation"}};

// Wraps a value in the envelope the client reads. The inner braces form a pair whose first item is
// a string, so the result is an object with one key. Lists are passed through Json::array, which
// keeps a single element such as lieu inside an array.
Json data(Json valeur)
{
    return Json{{"data", std::move(valeur)}};
}

// Hors des coroutines : GCC 12 refuse les listes d'initialisation de littéraux dans leur corps.
Json objet(const char *texte)
{
    // Runs when the case's call is made, not when the table is built, so a malformed literal shows
    // up in its own row.
    return Json::parse(texte);
}

// Gives the data function and the test the same table, so an index stored by one designates the
// same case in the other.
const std::vector<Cas> &cas()
{
    // Built once, on the first call, then constant, which keeps the returned references valid. The
    // lambdas capture nothing, and the temporaries they pass live until the co_await ends.
    static const std::vector<Cas> table{
        {"lieux sans drapeau", [](ClientEssai &c) -> QCoro::Task<> { co_await c.listerLieux(1); }, "GET",
         "/api/dossiers/1/lieux", "", "", data(Json::array({lieu}))},
        {"lieux avec les deux drapeaux", [](ClientEssai &c) -> QCoro::Task<> { co_await c.listerLieux(1, true, true); },
         "GET", "/api/dossiers/1/lieux", "inactifs=1&avec_biens=1", "", data(Json::array())},
        {"créer un lieu",
         [](ClientEssai &c) -> QCoro::Task<> { co_await c.creerLieu(1, objet(R"({"libelle":"Hall","parent_id":2})")); },
         "POST", "/api/dossiers/1/lieux", "", R"({"libelle":"Hall","parent_id":2})", data(lieu)},
        {"lieu remonté à la racine",
         [](ClientEssai &c) -> QCoro::Task<> { co_await c.modifierLieu(1, 3, objet(R"({"parent_id":null})")); },
         "PATCH", "/api/dossiers/1/lieux/3", "", R"({"parent_id":null})", data(lieu)},
        {"supprimer un lieu", [](ClientEssai &c) -> QCoro::Task<> { co_await c.supprimerLieu(1, 3); }, "DELETE",
         "/api/dossiers/1/lieux/3", "", "", Json::object()},
        {"proposition sans rien",
         [](ClientEssai &c) -> QCoro::Task<> {
             // The label holds only blanks and counts as no label once trimmed.
             co_await c.lirePropositionLieu(1, QStringLiteral("  "), {}, false, {});
         },
         "GET", "/api/dossiers/1/lieux/proposition", "", "", Json::object()},
        {"proposition sans type choisi",
         [](ClientEssai &c) -> QCoro::Task<> {
             // The flag is raised but no type is given: type_lieu_id is still sent, with nothing
             // after the equals sign. With type 3, the next case sends type_lieu_id=3. The label
             // loses its outer blanks, and its "+" becomes %2B because a bare one may be read as a
             // space.
             co_await c.lirePropositionLieu(1, QStringLiteral(" Salle A+B "), 2, true, {});
         },
         "GET", "/api/dossiers/1/lieux/proposition", "parent_id=2&type_lieu_id=&libelle=Salle%20A%2BB", "",
         Json::object()},
        {"proposition avec type",
         [](ClientEssai &c) -> QCoro::Task<> { co_await c.lirePropositionLieu(1, QString(), {}, true, 3); }, "GET",
         "/api/dossiers/1/lieux/proposition", "type_lieu_id=3", "", Json::object()},
        {"types de lieu", [](ClientEssai &c) -> QCoro::Task<> { co_await c.listerTypesLieu(1); }, "GET",
         "/api/dossiers/1/types-lieu", "", "", data(Json::array({Json{{"id", 1}}}))},
        {"créer un type",
         [](ClientEssai &c) -> QCoro::Task<> {
             // One method serves both operations. Without an identifier it sends a POST to the
             // collection; with 4, in the next case, it sends a PATCH to types-lieu/4.
             co_await c.creerOuModifierTypeLieu(1, {}, objet(R"({"libelle":"Site"})"));
         },
         "POST", "/api/dossiers/1/types-lieu", "", R"({"libelle":"Site"})", data(Json{{"id", 4}})},
        {"modifier un type",
         [](ClientEssai &c) -> QCoro::Task<> { co_await c.creerOuModifierTypeLieu(1, 4, objet(R"({"chiffres":3})")); },
         "PATCH", "/api/dossiers/1/types-lieu/4", "", R"({"chiffres":3})", data(Json{{"id", 4}})},
        {"supprimer un type", [](ClientEssai &c) -> QCoro::Task<> { co_await c.supprimerTypeLieu(1, 4); }, "DELETE",
         "/api/dossiers/1/types-lieu/4", "", "", Json::object()},
        {"types proposés", [](ClientEssai &c) -> QCoro::Task<> { co_await c.ajouterTypesLieuProposes(1); }, "POST",
         "/api/dossiers/1/types-lieu/proposes", "", "", Json{{"ajoutes", 3}}},
        {"familles", [](ClientEssai &c) -> QCoro::Task<> { co_await c.listerFamilles(1); }, "GET",
         "/api/dossiers/1/familles", "", "", data(Json::array())},
        {"créer une famille",
         [](ClientEssai &c) -> QCoro::Task<> { co_await c.creerFamille(1, objet(R"({"code":"INFO"})")); }, "POST",
         "/api/dossiers/1/familles", "", R"({"code":"INFO"})", data(Json{{"id", 1}})},
        {"modifier une famille",
         [](ClientEssai &c) -> QCoro::Task<> { co_await c.modifierFamille(1, 2, objet(R"({"compte":"2444"})")); },
         "PATCH", "/api/dossiers/1/familles/2", "", R"({"compte":"2444"})", data(Json{{"id", 2}})},
        {"bons en cours", [](ClientEssai &c) -> QCoro::Task<> { co_await c.listerTransferts(1, false); }, "GET",
         "/api/dossiers/1/transferts", "", "", data(Json::array({bon}))},
        {"bons terminés", [](ClientEssai &c) -> QCoro::Task<> { co_await c.listerTransferts(1, true); }, "GET",
         "/api/dossiers/1/transferts", "statut=termines", "", data(Json::array())},
        {"transfert minimal",
         [](ClientEssai &c) -> QCoro::Task<> {
             // The list is filled with << because of the compiler limit on initializer lists
             // described above objet(). False gives the nature "transfert", and the date, holder
             // and reason left out here do not appear in the body at all, not even as null.
             co_await c.creerTransfert(1, false, QList<qint64>() << 1 << 2, {}, {}, 3, {});
         },
         "POST", "/api/dossiers/1/transferts", "", R"({"biens":[1,2],"nature":"transfert","lieu_id":3})", data(bon)},
        {"affectation complète",
         [](ClientEssai &c) -> QCoro::Task<> {
             // True gives the nature "affectation". The optional arguments now each have their
             // key, and the date leaves as 2026-03-05.
             co_await c.creerTransfert(1, true, QList<qint64>() << 4, QDate(2026, 3, 5), QStringLiteral("Kouassi Yao"),
                                       1, QStringLiteral("Mission"));
         },
         "POST", "/api/dossiers/1/transferts", "",
         R"({"biens":[4],"nature":"affectation","lieu_id":1,"detenteur":"Kouassi Yao","motif":"Mission",)"
         R"("date_prevue":"2026-03-05"})",
         data(bon)},
        {"approbation", [](ClientEssai &c) -> QCoro::Task<> { co_await c.approuverTransfert(1, 9); }, "POST",
         "/api/dossiers/1/transferts/9/approbation", "", "", data(bon)},
        {"refus",
         [](ClientEssai &c) -> QCoro::Task<> { co_await c.refuserTransfert(1, 9, QStringLiteral("Bien en panne")); },
         "POST", "/api/dossiers/1/transferts/9/refus", "", R"({"motif_refus":"Bien en panne"})", data(bon)},
        {"exécution", [](ClientEssai &c) -> QCoro::Task<> { co_await c.executerTransfert(1, 9); }, "POST",
         "/api/dossiers/1/transferts/9/execution", "", "", data(bon)},
        {"annulation", [](ClientEssai &c) -> QCoro::Task<> { co_await c.annulerTransfert(1, 9); }, "POST",
         "/api/dossiers/1/transferts/9/annulation", "", "", data(bon)},
        {"pièces d'un bon", [](ClientEssai &c) -> QCoro::Task<> { co_await c.listerPiecesTransfert(1, 9); }, "GET",
         "/api/dossiers/1/transferts/9/pieces", "", "", data(Json::array({Json{{"id", 5}}}))},
        {"mouvements, tout et sans recherche",
         [](ClientEssai &c) -> QCoro::Task<> {
             // The period "tout" sets no bounds: neither "du" nor "au" is sent, only the page and
             // the type.
             co_await c.listerMouvements(1, FiltreMouvements{TypeMouvement::sortie, QStringLiteral("tout"), {}}, 2);
         },
         "GET", "/api/dossiers/1/mouvements", "page=2&type=sortie", "", data(Json::array())},
        {"mouvements sans filtre, recherche entourée de blancs",
         [](ClientEssai &c) -> QCoro::Task<> {
             // Without a type, that parameter is left out. The search is trimmed before it is
             // sent, so "  EXE-1 " becomes q=EXE-1.
             co_await c.listerMouvements(1, FiltreMouvements{{}, {}, QStringLiteral("  EXE-1 ")}, 1);
         },
         "GET", "/api/dossiers/1/mouvements", "page=1&q=EXE-1", "", data(Json::array())},
    };
    return table;
}

// Client dont le transport garde la requête au lieu de l'envoyer.
class ClientCapture : public ClientApi {
public:
    // Empty until a call goes through executer(), so a test must check it before reading it. A
    // later call replaces the earlier request.
    std::optional<RequeteApi> recue;
    // Body handed back for the calls that follow. A test may change it between two calls to try
    // another shape.
    QByteArray reponse = R"({"data": {"id": 5, "nom": "bon.pdf"}})";

protected:
    // Replaces only the transport step: the client still builds the request and decodes the reply
    // around it. This gives access to settings such as timeouts, which cannot be read from what a
    // server receives.
    QCoro::Task<ReponseApi> executer(RequeteApi requete) override
    {
        recue = std::move(requete);
        // The status stays at 200, so a failure seen by the test comes from the content of the
        // body.
        co_return ReponseApi{.statut = 200, .corps = reponse, .dispositionContenu = {}};
    }
};

} // namespace

// QObject comes first among the bases, as moc requires. Qt Test finds the private slots by name: a
// slot with a matching _data function runs once per row, with init() before and cleanup() after
// each run.
class TestCatalogueLieux : public QObject, private PiloteCatalogue {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requetes_data();
    void requetes();
    void lectures();
    void proposition();
    void bonSansObjetData_data();
    void bonSansObjetData();
    void typesProposesSansNombre();
    void mouvementsParPeriode_data();
    void mouvementsParPeriode();
    void pageMouvements_data();
    void pageMouvements();
    void pieceDeBon();
};

void TestCatalogueLieux::init()
{
    // A failed setup stops here, before the test body can use serveur_ or client_. Setting up
    // again for each row keeps the replies prepared by one from reaching another.
    QVERIFY(monter());
}

// Also runs after a failed test, since QVERIFY and QCOMPARE merely return from the slot.
void TestCatalogueLieux::cleanup()
{
    demonter();
}

void TestCatalogueLieux::requetes_data()
{
    // The row carries an index and not the Cas itself, which would have to be known to Qt's
    // metatype system. The column type must match the one given to QFETCH exactly, hence the int
    // counter.
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(cas().size()); ++i)
        QTest::addRow("%s", cas()[size_t(i)].nom) << i;
}

void TestCatalogueLieux::requetes()
{
    QFETCH(int, index);
    const Cas &c = cas()[size_t(index)];
    // The reply must be in place before the call starts. As the default one, it is served whatever
    // the path, so a wrong path is reported by the check below.
    serveur_->definirReponseParDefaut(Reponse::json(c.reponse));
    // The decoded result is dropped: this test is about what is sent, and lectures() covers what
    // is read.
    attendre(c.appel(*client_));
    verifierEnvoiUnique(*serveur_, {c.methode, QString::fromUtf8(c.chemin), c.requete, c.corps, {}});
}

void TestCatalogueLieux::lectures()
{
    serveur_->repondre("GET", QStringLiteral("/api/dossiers/1/lieux"),
                       Reponse::json(data(Json::array({Json{{"id", 2}}, 7, lieu}))));
    // Of the three elements received, the number 7 is skipped, so the complete lieu moves from
    // position 2 to position 1. The one holding only an "id" is kept: absent fields do not discard
    // an element.
    const QList<Lieu> lieux = attendre(client_->listerLieux(1));
    QCOMPARE(lieux.size(), 2); // l'élément qui n'est pas un objet est écarté
    QCOMPARE(lieux[1].libelle, QStringLiteral("Bureau de la direction"));

    serveur_->repondre("GET", QStringLiteral("/api/dossiers/1/transferts"), Reponse::json(data(Json::array({bon}))));
    const QList<BonTransfert> bons = attendre(client_->listerTransferts(1, false));
    QCOMPARE(bons.size(), 1);
    QCOMPARE(bons[0].numero, QStringLiteral("BT-0009"));
    // Derived from the text "affectation" in the "nature" field.
    QVERIFY(bons[0].affectation);

    serveur_->repondre("POST", QStringLiteral("/api/dossiers/1/types-lieu/proposes"),
                       Reponse::json(Json{{"ajoutes", 4.0}}));
    // The server's 4.0 is accepted as the whole number 4.
    QCOMPARE(attendre(client_->ajouterTypesLieuProposes(1)), qint64(4));

    // "data" absente d'une liste : liste vide ; un lieu créé sans objet "data" échoue.
    serveur_->repondre("GET", QStringLiteral("/api/dossiers/1/familles"), Reponse::json(Json::object()));
    QVERIFY(attendre(client_->listerFamilles(1)).isEmpty());
    // Same path as the first reply of this test, but for POST. Here "data" is a list, and a
    // creation needs an object.
    serveur_->repondre("POST", QStringLiteral("/api/dossiers/1/lieux"), Reponse::json(data(Json::array())));
    QVERIFY(echoueParFormat(client_->creerLieu(1, Json::object())));
}

void TestCatalogueLieux::proposition()
{
    // The identifier comes as 3.0 and must be read as 3.
    serveur_->repondre(
        "GET", QStringLiteral("/api/dossiers/1/lieux/proposition"),
        Reponse::json(
            Json{{"code", "P103"}, {"code_complet", "S01-B01-P103"}, {"d_apres_le_nom", true}, {"type_lieu_id", 3.0}}));
    const PropositionLieu p = attendre(client_->lirePropositionLieu(1, QStringLiteral("Salle"), 2, false, {}));
    QCOMPARE(p.code, QStringLiteral("P103"));
    QCOMPARE(p.codeComplet, QStringLiteral("S01-B01-P103"));
    QVERIFY(p.dApresLeNom);
    QCOMPARE(p.typeLieuId, std::optional<qint64>(3));

    // Unusable values fall back without an error: the text "true" is not a boolean and gives
    // false, null gives no type, and the absent codes give empty strings.
    serveur_->repondre("GET", QStringLiteral("/api/dossiers/1/lieux/proposition"),
                       Reponse::json(Json{{"d_apres_le_nom", "true"}, {"type_lieu_id", nullptr}}));
    const PropositionLieu vide = attendre(client_->lirePropositionLieu(1, {}, {}, false, {}));
    QCOMPARE(vide.code, QString());
    QCOMPARE(vide.codeComplet, QString());
    QVERIFY(!vide.dApresLeNom);
    QCOMPARE(vide.typeLieuId, std::optional<qint64>());
}

void TestCatalogueLieux::bonSansObjetData_data()
{
    QTest::addColumn<Json>("reponse");
    QTest::addRow("sans data") << Json::object();
    // The bon inside is valid, but it has to be directly under "data": the client does not look
    // for it in a list.
    QTest::addRow("data liste") << data(Json::array({bon}));
    QTest::addRow("data null") << data(nullptr);
}

void TestCatalogueLieux::bonSansObjetData()
{
    QFETCH(Json, reponse);
    serveur_->definirReponseParDefaut(Reponse::json(reponse));
    QVERIFY(echoueParFormat(client_->approuverTransfert(1, 9)));
    QVERIFY(echoueParFormat(client_->refuserTransfert(1, 9, QStringLiteral("non"))));
    // The braces are allowed here because the slot is not a coroutine.
    QVERIFY(echoueParFormat(client_->creerTransfert(1, false, {1}, {}, {}, {}, {})));
}

// The count is required and must be a JSON number: the text "3" is not converted, and a missing
// key is not read as zero. Compare with lectures(), where 4.0 passes.
void TestCatalogueLieux::typesProposesSansNombre()
{
    serveur_->definirReponseParDefaut(Reponse::json(Json{{"ajoutes", "3"}}));
    QVERIFY(echoueParFormat(client_->ajouterTypesLieuProposes(1)));
    serveur_->definirReponseParDefaut(Reponse::json(Json::object()));
    QVERIFY(echoueParFormat(client_->ajouterTypesLieuProposes(1)));
}

void TestCatalogueLieux::mouvementsParPeriode_data()
{
    QTest::addColumn<QString>("periode");
    QTest::addRow("mois") << QStringLiteral("mois");
    QTest::addRow("30 jours") << QStringLiteral("30j");
    QTest::addRow("année") << QStringLiteral("annee");
    QTest::addRow("année précédente") << QStringLiteral("annee_prec");
}

void TestCatalogueLieux::mouvementsParPeriode()
{
    QFETCH(QString, periode);
    const FiltreMouvements filtre{TypeMouvement::transfert, periode, QStringLiteral("Dell")};
    // The bounds depend on the current date, so the expected values are computed and not written
    // down.
    const BornesPeriode bornes = bornesPeriode(filtre, QDateTime::currentDateTime());
    // Both bounds are dereferenced below, so they must exist first.
    QVERIFY(bornes.du && bornes.au);
    serveur_->definirReponseParDefaut(Reponse::json(data(Json::array())));
    attendre(client_->listerMouvements(1, filtre, 1));
    const RequeteRecue r = serveur_->derniere();
    // List equality takes order into account: page, type, du, au, then q.
    const QList<QPair<QString, QString>> attendu{
        {QStringLiteral("page"), QStringLiteral("1")},
        {QStringLiteral("type"), QStringLiteral("transfert")},
        {QStringLiteral("du"), bornes.du->toString(Qt::ISODate)},
        {QStringLiteral("au"), bornes.au->toString(Qt::ISODate)},
        {QStringLiteral("q"), QStringLiteral("Dell")},
    };
    QCOMPARE(r.parametres, attendu);
}

void TestCatalogueLieux::pageMouvements_data()
{
    QTest::addColumn<Json>("reponse");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("derniere");
    QTest::addColumn<qint64>("total");
    // The numero sits inside the nested "bien" object, from which bienNumero is read.
    const Json mouvement{{"id", 1}, {"type", "sortie"}, {"bien", {{"id", 2}, {"numero", "EXE-000002"}}}};
    // When "meta" is an object it wins: page 2 is expected, and the 9 at the top level is ignored.
    // The explicit qint64 matters, because Qt Test rejects a value whose type differs from the
    // column's.
    QTest::addRow("meta") << Json{{"data", Json::array({mouvement})},
                                  {"meta", {{"current_page", 2}, {"last_page", 3}, {"total", 41}}},
                                  {"current_page", 9}}
                          << qint64(2) << qint64(3) << qint64(41);
    // Without "meta", the same three counters are read from the top level.
    QTest::addRow("haut de la réponse") << Json{{"data", Json::array({mouvement})},
                                                {"current_page", 3},
                                                {"last_page", 4},
                                                {"total", 61}}
                                        << qint64(3) << qint64(4) << qint64(61);
    // A "meta" that is not an object is treated as absent, so page 2 comes from the top level. The
    // missing counters take their defaults: last page 1 and total 0.
    QTest::addRow("meta non objet") << Json{{"data", Json::array({mouvement})}, {"meta", 5}, {"current_page", 2}}
                                    << qint64(2) << qint64(1) << qint64(0);
}

void TestCatalogueLieux::pageMouvements()
{
    QFETCH(Json, reponse);
    QFETCH(qint64, page);
    QFETCH(qint64, derniere);
    QFETCH(qint64, total);
    serveur_->definirReponseParDefaut(Reponse::json(reponse));
    // Page 1 is requested while the replies announce 2 or 3: currentPage must come from the reply,
    // not from the argument.
    const PageMouvements p = attendre(client_->listerMouvements(1, {}, 1));
    QCOMPARE(p.data.size(), 1);
    QCOMPARE(p.data[0].type, TypeMouvement::sortie);
    QCOMPARE(p.data[0].bienNumero, std::optional<QString>(QStringLiteral("EXE-000002")));
    QCOMPARE(p.currentPage, page);
    QCOMPARE(p.lastPage, derniere);
    QCOMPARE(p.total, total);
}

void TestCatalogueLieux::pieceDeBon()
{
    // Sur le fil : la seule partie "fichier", typée d'après l'extension.
    serveur_->definirReponseParDefaut(Reponse::json(data(Json{{"id", 5}})));
    // The space and the accent in the name check that it survives the multipart header unchanged.
    attendre(client_->ajouterPieceTransfert(1, 9, FichierNomme{QStringLiteral("bon signé.pdf"), "%PDF-1.4"}));
    const RequeteRecue r = serveur_->derniere();
    QCOMPARE(r.methode, QByteArray("POST"));
    QCOMPARE(r.chemin, QStringLiteral("/api/dossiers/1/transferts/9/pieces"));
    // Stops the test before parties[0] is read if there is no part.
    QCOMPARE(r.parties.size(), 1);
    QCOMPARE(r.parties[0].nom, QStringLiteral("fichier"));
    QCOMPARE(r.parties[0].nomFichier, std::optional<QString>(QStringLiteral("bon signé.pdf")));
    QCOMPARE(r.parties[0].typeContenu, QByteArray("application/pdf"));
    QCOMPARE(r.parties[0].octets, QByteArray("%PDF-1.4"));

    // Délais des téléversements ; une réponse sans "data" objet est lue indulgemment.
    ClientCapture capture;
    // The identifier 5 expected next comes from the default body of ClientCapture.
    const PieceJointe piece = attendre(capture.ajouterPieceTransfert(1, 9, FichierNomme{QStringLiteral("a.jpg"), "x"}));
    QCOMPARE(piece.id, qint64(5));
    QVERIFY(capture.recue);
    QCOMPARE(capture.recue->delais.connexion, std::chrono::milliseconds(8000));
    // Sending and receiving each get three minutes, against eight seconds to connect. The sending
    // delay is optional in the request, so this also checks that it is set.
    QCOMPARE(capture.recue->delais.envoi, std::optional<std::chrono::milliseconds>(180000));
    QCOMPARE(capture.recue->delais.reception, std::chrono::milliseconds(180000));
    // With a list under "data", the upload fails on format, as the operations on bons do.
    capture.reponse = R"({"data": []})";
    QVERIFY(echoueParFormat(capture.ajouterPieceTransfert(1, 9, FichierNomme{QStringLiteral("a.jpg"), "x"})));
}

// Provides an event loop without a graphical session. The include after it brings in the moc code,
// needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestCatalogueLieux)
#include "tst_catalogue_lieux.moc"
