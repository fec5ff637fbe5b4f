/*
 * Drives a scriptable HTTP server through real loopback sockets, with client and server sharing
 * one event loop. A test scripts its routes first, sends requests, then lets the loop turn until
 * the replies end. Checks are made at both ends: the status, headers and bytes the client
 * received, and the journal in which the server recorded what reached it. Because both sides
 * advance only while events are processed, a wait that blocked the thread would stall the exchange
 * it waits for.
 */
#include "support/serveur_factice.h"

#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotask.h>

namespace {

// Attend la fin d'une réponse ; la réponse reste à libérer par l'appelant.
bool attendreFin(QNetworkReply *reponse, int delaiMs = 5000)
{
    // Polls in 5 ms slices because qWait processes events, which is what lets the server answer at
    // all. On expiry it returns false instead of failing the test, so callers wrap it in QVERIFY.
    QElapsedTimer chrono;
    chrono.start();
    while (!reponse->isFinished() && chrono.elapsed() < delaiMs)
        QTest::qWait(5);
    return reponse->isFinished();
}

int statutDe(QNetworkReply *reponse)
{
    // Without a status line the attribute is an invalid QVariant and toInt() gives 0.
    // connexionCoupee relies on that 0 to show that no response came.
    return reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Une coroutine cliente : le serveur tourne dans la même boucle d'événements qu'elle.
QCoro::Task<QByteArray> lireCorps(QNetworkAccessManager *reseau, QUrl url)
{
    // The URL parameter is taken by value, so it lives in the coroutine frame across the
    // suspension. The manager is only a pointer and must outlive the task.
    QNetworkReply *reponse = reseau->get(QNetworkRequest(url));
    co_await reponse;
    const QByteArray corps = reponse->readAll();
    reponse->deleteLater(); // reprise pendant l'émission de finished : pas de delete ici
    co_return corps;
}

} // namespace

// QTest runs init() before and cleanup() after each test function and each data row, so neither
// routes nor journal entries pass from one case to the next. A slot ending in _data supplies the
// rows of the slot it is named after.
class TestServeurFactice : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void boucleLocaleSeulement();
    void reponsesScriptees_data();
    void reponsesScriptees();
    void suiteDeReponses();
    void nouvelleReponseRemplaceAncienne();
    void variablesDuChemin();
    void gestionnaireEnEchecOuQuiScripte();
    void journalDeLaRequete();
    void requeteDecodeeCommeUnServeur_data();
    void requeteDecodeeCommeUnServeur();
    void corpsJsonOrdreGarde();
    void corpsJsonInvalide();
    void partiesMultipartDansLOrdre();
    void multipartMalForme();
    void reponseDifferee();
    void reponseQuiNeVientJamais();
    void connexionCoupee();
    void reinitialiserOublieToutEtLesReponsesEnAttente();
    void reponsesRetenuesPartentALOrdreDuTest();
    void couperConnexionsFinitToutEnErreur();
    void attendreRequetes();
    void clientEnCoroutine();

private:
    QNetworkReply *envoyer(const QByteArray &methode, const QString &chemin, const QByteArray &corps = {},
                           const QByteArray &typeContenu = {});

    // Both pointers are valid only between init() and cleanup(). Handlers that capture this reach
    // the server through this member.
    ServeurFactice *serveur_ = nullptr;
    QNetworkAccessManager *reseau_ = nullptr;
};

void TestServeurFactice::init()
{
    serveur_ = new ServeurFactice;
    QVERIFY(serveur_->demarrer());
    reseau_ = new QNetworkAccessManager;
    // With the manual policy a 3xx response would come back to the test as it is, instead of
    // triggering a second request that would distort the journal counts.
    reseau_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void TestServeurFactice::cleanup()
{
    // The client goes before the server, so any reply left behind by an assertion that returned
    // early, being a child of the manager, is destroyed while its server still exists.
    delete reseau_;
    delete serveur_;
}

// Uses sendCustomRequest so that one helper covers every verb, DELETE and PATCH included. The path
// is appended to the address as it stands and must begin with a slash. An empty content type
// leaves the header unset here. The caller deletes the reply.
QNetworkReply *TestServeurFactice::envoyer(const QByteArray &methode, const QString &chemin, const QByteArray &corps,
                                           const QByteArray &typeContenu)
{
    QNetworkRequest requete(QUrl(serveur_->adresse() + chemin));
    if (!typeContenu.isEmpty())
        requete.setHeader(QNetworkRequest::ContentTypeHeader, typeContenu);
    return reseau_->sendCustomRequest(requete, methode, corps);
}

void TestServeurFactice::boucleLocaleSeulement()
{
    ServeurFactice serveur;
    // Refused addresses must leave the object unused: both calls return false, the address stays
    // empty, and the default start below still succeeds on the same object.
    QVERIFY(!serveur.demarrer(0, QHostAddress(QHostAddress::Any)));
    QVERIFY(!serveur.demarrer(0, QHostAddress(QStringLiteral("192.168.1.20"))));
    QCOMPARE(serveur.adresse(), QString());
    QVERIFY(serveur.demarrer());
    // The default start leaves the port open to choice, so the expected address is built from the
    // port the server reports.
    QCOMPARE(serveur.adresse(), QStringLiteral("http://127.0.0.1:%1").arg(serveur.port()));
    QVERIFY(!serveur.demarrer()); // une seule écoute par serveur
    // Confirms that the refused second start did not add another listening socket.
    QCOMPARE(serveur.servers().size(), 1);
}

void TestServeurFactice::reponsesScriptees_data()
{
    // The first three columns script a route, the next two describe the request actually sent, and
    // the rest give the expected response. An empty header column means the header is absent,
    // since rawHeader() returns empty bytes in that case.
    QTest::addColumn<QByteArray>("methodeScriptee");
    QTest::addColumn<QString>("cheminScripte");
    QTest::addColumn<Reponse>("reponse");
    QTest::addColumn<QByteArray>("methode");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<QByteArray>("typeContenu");
    QTest::addColumn<QByteArray>("disposition");

    // Guards two properties of the encoder: z stays before a, so keys keep insertion order, and
    // 2.0 is not shortened to 2.
    QTest::addRow("json, clés dans l'ordre")
        << QByteArray("GET") << "/api/x" << Reponse::json(Json{{"z", 1}, {"a", 2.0}}) << QByteArray("GET") << "/api/x"
        << 200 << QByteArray(R"({"z":1,"a":2.0})") << QByteArray("application/json") << QByteArray();
    QTest::addRow("erreur 422") << QByteArray("POST") << "/api/x"
                                << Reponse::erreur(422, QStringLiteral("Données invalides.")) << QByteArray("POST")
                                << "/api/x" << 422 << QByteArray(R"({"message":"Données invalides."})")
                                << QByteArray("application/json") << QByteArray();
    // The explicit length of 6 is needed because the literal holds a zero byte: measured as a C
    // string it would stop after four bytes and the binary body would not be tested.
    QTest::addRow("téléchargement nommé")
        << QByteArray("GET") << "/api/export"
        << Reponse::octets(QByteArray("PK\x03\x04\x00\xff", 6), "application/zip")
               .avecNomFichier(QStringLiteral("Registre 2025.xlsx"))
        << QByteArray("GET") << "/api/export" << 200 << QByteArray("PK\x03\x04\x00\xff", 6)
        << QByteArray("application/zip") << QByteArray("attachment; filename=\"Registre 2025.xlsx\"");
    QTest::addRow("204 sans corps") << QByteArray("DELETE") << "/api/x" << Reponse::vide() << QByteArray("DELETE")
                                    << "/api/x" << 204 << QByteArray() << QByteArray() << QByteArray();
    QTest::addRow("page HTML") << QByteArray("GET") << "/api/x"
                               << Reponse::texte(QStringLiteral("<html></html>"), "text/html") << QByteArray("GET")
                               << "/api/x" << 200 << QByteArray("<html></html>") << QByteArray("text/html")
                               << QByteArray();
    // A status outside the registered codes must pass through as a plain number.
    QTest::addRow("statut hors liste") << QByteArray("GET") << "/api/x" << Reponse::vide(299) << QByteArray("GET")
                                       << "/api/x" << 299 << QByteArray() << QByteArray() << QByteArray();
    // {d} stands for one path segment, here 12, while the text around it must match literally.
    QTest::addRow("motif {variable}") << QByteArray("GET") << "/api/dossiers/{d}/biens"
                                      << Reponse::json(Json{{"data", Json::array()}}) << QByteArray("GET")
                                      << "/api/dossiers/12/biens" << 200 << QByteArray(R"({"data":[]})")
                                      << QByteArray("application/json") << QByteArray();
    // A final ** takes several segments at once, here a/b/c.
    QTest::addRow("motif ** final") << QByteArray("GET") << "/api/**" << Reponse::vide(200) << QByteArray("GET")
                                    << "/api/a/b/c" << 200 << QByteArray() << QByteArray() << QByteArray();
    // A known path with another method counts as no route: the answer is 404 with a message naming
    // the method and path received, not 405.
    QTest::addRow("autre méthode : 404") << QByteArray("GET") << "/api/x" << Reponse::vide(200) << QByteArray("POST")
                                         << "/api/x" << 404
                                         << QByteArray(R"({"message":"Aucune réponse prévue pour POST /api/x."})")
                                         << QByteArray("application/json") << QByteArray();
    // An exact path is not a prefix: /api/x does not cover /api/x/y.
    QTest::addRow("autre chemin : 404") << QByteArray("GET") << "/api/x" << Reponse::vide(200) << QByteArray("GET")
                                        << "/api/x/y" << 404
                                        << QByteArray(R"({"message":"Aucune réponse prévue pour GET /api/x/y."})")
                                        << QByteArray("application/json") << QByteArray();
    // A variable needs at least one character. /api/biens/ ends in an empty segment, so {b} does
    // not match and the request falls through to the 404.
    QTest::addRow("motif : segment vide refusé")
        << QByteArray("GET") << "/api/biens/{b}" << Reponse::vide(200) << QByteArray("GET") << "/api/biens/" << 404
        << QByteArray(R"({"message":"Aucune réponse prévue pour GET /api/biens/."})") << QByteArray("application/json")
        << QByteArray();
}

void TestServeurFactice::reponsesScriptees()
{
    QFETCH(QByteArray, methodeScriptee);
    QFETCH(QString, cheminScripte);
    QFETCH(Reponse, reponse);
    QFETCH(QByteArray, methode);
    QFETCH(QString, chemin);
    QFETCH(int, statut);
    QFETCH(QByteArray, corps);
    QFETCH(QByteArray, typeContenu);
    QFETCH(QByteArray, disposition);

    serveur_->repondre(methodeScriptee, cheminScripte, reponse);
    QNetworkReply *r = envoyer(methode, chemin);
    QVERIFY(attendreFin(r));
    QCOMPARE(statutDe(r), statut);
    QCOMPARE(r->readAll(), corps);
    QCOMPARE(r->rawHeader("Content-Type"), typeContenu);
    QCOMPARE(r->rawHeader("Content-Disposition"), disposition);
    // Holds for the 404 rows too: a request that matches no route is still journaled, along with
    // the status it was given.
    QCOMPARE(serveur_->nombreRequetes(), 1);
    QCOMPARE(serveur_->derniere().statutRepondu, statut);
    delete r;
}

void TestServeurFactice::suiteDeReponses()
{
    serveur_->repondreSuite("POST", QStringLiteral("/api/connexion"),
                            {Reponse::erreur(500, QStringLiteral("Panne.")), Reponse::json(Json{{"jeton", "t1"}}),
                             Reponse::json(Json{{"jeton", "t2"}})});
    QList<int> statuts;
    QList<QByteArray> corps;
    // Makes four calls for three scripted answers, one more than the sequence holds, to show what
    // follows once it is used up: 500, t1, t2, then t2 again.
    for (int i = 0; i < 4; ++i) {
        QNetworkReply *r = envoyer("POST", QStringLiteral("/api/connexion"));
        QVERIFY(attendreFin(r));
        statuts << statutDe(r);
        corps << r->readAll();
        delete r;
    }
    QCOMPARE(statuts, (QList<int>{500, 200, 200, 200}));
    QCOMPARE(corps[1], QByteArray(R"({"jeton":"t1"})"));
    // La dernière réponse de la suite sert ensuite à chaque appel.
    QCOMPARE(corps[2], QByteArray(R"({"jeton":"t2"})"));
    QCOMPARE(corps[3], QByteArray(R"({"jeton":"t2"})"));
}

void TestServeurFactice::nouvelleReponseRemplaceAncienne()
{
    // Scripting the same method and path twice replaces the answer and does not build a sequence,
    // which is what repondreSuite is for.
    serveur_->repondre("GET", QStringLiteral("/api/moi"), Reponse::vide(401));
    serveur_->repondre("GET", QStringLiteral("/api/moi"), Reponse::vide(200));
    // Un chemin exact passe avant un motif posé plus tôt.
    serveur_->repondre("GET", QStringLiteral("/api/{x}"), Reponse::vide(418));
    QNetworkReply *r = envoyer("GET", QStringLiteral("/api/moi"));
    QVERIFY(attendreFin(r));
    // 200 rules out both rivals: 401 would mean the first script survived, 418 that the {x}
    // pattern won over the exact path.
    QCOMPARE(statutDe(r), 200);
    delete r;
}

void TestServeurFactice::variablesDuChemin()
{
    // The handler builds its response when the request arrives, from the names written in braces.
    // For /api/dossiers/3/biens/41 it finds d = "3" and b = "41", both as text, hence the quotes
    // in the expected JSON.
    serveur_->repondreAvec("GET", QStringLiteral("/api/dossiers/{d}/biens/{b}"), [](const RequeteRecue &requete) {
        return Reponse::json(Json{{"data",
                                   {{"dossier", versStdString(requete.variablesChemin.value(QStringLiteral("d")))},
                                    {"bien", versStdString(requete.variablesChemin.value(QStringLiteral("b")))}}}});
    });
    QNetworkReply *r = envoyer("GET", QStringLiteral("/api/dossiers/3/biens/41"));
    QVERIFY(attendreFin(r));
    QCOMPARE(r->readAll(), QByteArray(R"({"data":{"dossier":"3","bien":"41"}})"));
    // The journal entry carries the path variables too, so a test can check them without writing a
    // handler.
    QCOMPARE(serveur_->derniere().variablesChemin.value(QStringLiteral("b")), QStringLiteral("41"));
    delete r;
}

void TestServeurFactice::gestionnaireEnEchecOuQuiScripte()
{
    // The request is sent without a JSON content type, so json is an empty optional and value()
    // throws. The server has to turn that into a 500, as an exception must not travel through the
    // Qt event loop.
    serveur_->repondreAvec("POST", QStringLiteral("/api/echec"), [](const RequeteRecue &requete) {
        return Reponse::json(requete.json.value().at("absente")); // lève : pas de corps JSON
    });
    // Un gestionnaire peut poser d'autres routes, la sienne comprise.
    serveur_->repondreAvec("POST", QStringLiteral("/api/connexion"), [this](const RequeteRecue &) {
        serveur_->repondre("GET", QStringLiteral("/api/moi"), Reponse::vide(200));
        serveur_->repondre("POST", QStringLiteral("/api/connexion"), Reponse::vide(409));
        return Reponse::vide(201);
    });

    QNetworkReply *r = envoyer("POST", QStringLiteral("/api/echec"));
    QVERIFY(attendreFin(r));
    QCOMPARE(statutDe(r), 500);
    // Only the fixed beginning of the message is compared; the text after the colon is left free.
    QVERIFY(r->readAll().startsWith(R"({"message":"Gestionnaire en échec : )"));
    delete r;

    QList<int> statuts;
    for (const auto &[methode, chemin] :
         {std::pair{"POST", "/api/connexion"}, std::pair{"POST", "/api/connexion"}, std::pair{"GET", "/api/moi"}}) {
        r = envoyer(methode, QString::fromLatin1(chemin));
        QVERIFY(attendreFin(r));
        statuts << statutDe(r);
        delete r;
    }
    // The first POST still gets the 201 returned by the running handler, the second meets the 409
    // it installed, and the GET finds a route that exists only because of that first call.
    QCOMPARE(statuts, (QList<int>{201, 409, 200}));
}

void TestServeurFactice::journalDeLaRequete()
{
    // Built by hand because envoyer() has no way to set arbitrary headers.
    QNetworkRequest requete(QUrl(serveur_->adresse() + QStringLiteral("/api/dossiers/1/biens")));
    requete.setRawHeader("Accept", "application/json");
    requete.setRawHeader("Authorization", "Bearer jeton-42");
    requete.setRawHeader("X-Essai", "valeur avec espaces");
    QNetworkReply *r = reseau_->sendCustomRequest(requete, "PATCH", QByteArray("{\"a\":1}"));
    QVERIFY(attendreFin(r));
    delete r;

    QCOMPARE(serveur_->nombreRequetes(), 1);
    const RequeteRecue recue = serveur_->derniere();
    QCOMPARE(recue.methode, QByteArray("PATCH"));
    QCOMPARE(recue.chemin, QStringLiteral("/api/dossiers/1/biens"));
    // The URL has no question mark, so both the raw query and the decoded list are empty.
    QCOMPARE(recue.requeteBrute, QByteArray());
    QVERIFY(recue.parametres.isEmpty());
    // Header lookup ignores case: Accept is read back as accept, and Authorization as
    // AUTHORIZATION.
    QCOMPARE(recue.entete("accept"), QByteArray("application/json"));
    QCOMPARE(recue.entete("AUTHORIZATION"), QByteArray("Bearer jeton-42"));
    QCOMPARE(recue.entete("x-essai"), QByteArray("valeur avec espaces"));
    QVERIFY(!recue.aEntete("cookie"));
    QCOMPARE(recue.corps, QByteArray("{\"a\":1}"));
    // Sans content-type JSON le corps n'est pas décodé.
    QVERIFY(!recue.json);
    QCOMPARE(serveur_->requetes("PATCH", QStringLiteral("/api/dossiers/1/biens")).size(), 1);
    // The filter needs method and path together: the same path asked for with GET finds nothing.
    QCOMPARE(serveur_->requetes("GET", QStringLiteral("/api/dossiers/1/biens")).size(), 0);
}

void TestServeurFactice::requeteDecodeeCommeUnServeur_data()
{
    QTest::addColumn<QByteArray>("requete");
    QTest::addColumn<QStringList>("paires"); // clé, valeur, clé, valeur...

    // With the next row, this fixes the order of decoding: a bare + becomes a space before percent
    // sequences are decoded. The other way round, a%2Bb would first become a+b and then wrongly "a
    // b".
    QTest::addRow("plus encodé") << QByteArray("q=a%2Bb") << QStringList{"q", "a+b"};
    QTest::addRow("plus brut lu comme une espace") << QByteArray("q=a+b") << QStringList{"q", "a b"};
    // Parameters form a list, not a map, so page appears twice and keeps its place around statut.
    QTest::addRow("ordre et doublons") << QByteArray("page=2&statut=actif&page=3")
                                       << QStringList{"page", "2", "statut", "actif", "page", "3"};
    // %26 and %3D must be decoded only after the query has been split on & and =, otherwise this
    // single value would break into several parameters. %C3%A9 is the two-byte UTF-8 form of é.
    QTest::addRow("UTF-8 et réservés") << QByteArray("q=%C3%A9t%C3%A9%20%26%3D%3F")
                                       << QStringList{"q", QStringLiteral("été &=?")};
    // A key without an equals sign is kept with an empty value, just like a key followed by one.
    QTest::addRow("valeur vide et clé seule")
        << QByteArray("type_lieu_id=&racines") << QStringList{"type_lieu_id", "", "racines", ""};
}

void TestServeurFactice::requeteDecodeeCommeUnServeur()
{
    QFETCH(QByteArray, requete);
    QFETCH(QStringList, paires);

    QUrl url(serveur_->adresse() + QStringLiteral("/api/biens"));
    // Strict mode makes the URL invalid if the query is malformed instead of quietly repairing it,
    // so a badly written row is caught by the check below.
    url.setQuery(QString::fromLatin1(requete), QUrl::StrictMode);
    QVERIFY(url.isValid());
    // No route is scripted, so the answer is a 404, which does not matter here: the request is
    // journaled and decoded all the same.
    QNetworkReply *r = reseau_->get(QNetworkRequest(url));
    QVERIFY(attendreFin(r));
    delete r;

    const RequeteRecue recue = serveur_->derniere();
    QCOMPARE(recue.chemin, QStringLiteral("/api/biens"));
    QCOMPARE(recue.requeteBrute, requete);
    QStringList obtenues;
    for (const auto &[cle, valeur] : recue.parametres)
        obtenues << cle << valeur;
    QCOMPARE(obtenues, paires);
    // With repeated keys the first value wins: for page=2&statut=actif&page=3 the lookup gives 2.
    // A missing key gives an empty optional, which stays distinct from a key whose value is empty.
    QCOMPARE(recue.parametre(paires[0]), std::optional<QString>(paires[1]));
    QCOMPARE(recue.parametre(QStringLiteral("absent")), std::optional<QString>());
}

void TestServeurFactice::corpsJsonOrdreGarde()
{
    // Written in compact form, without spaces, so that re-encoding the decoded value can be
    // compared byte for byte at the end.
    const QByteArray corps = R"({"z":1,"a":{"y":2.0,"b":[true,null]},"m":"é"})";
    // The charset suffix must not stop the body from being recognised as JSON.
    QNetworkReply *r = envoyer("POST", QStringLiteral("/api/biens"), corps, "application/json; charset=utf-8");
    QVERIFY(attendreFin(r));
    delete r;

    const RequeteRecue recue = serveur_->derniere();
    QVERIFY(recue.json);
    QVERIFY(!recue.jsonInvalide);
    QStringList cles;
    for (const auto &[cle, valeur] : recue.json->items())
        cles << versQString(cle);
    QCOMPARE(cles, (QStringList{"z", "a", "m"}));
    // The kind of each number has to survive decoding: if 2.0 were read as an integer, the final
    // comparison would produce 2.
    QVERIFY(recue.json->at("a").at("y").is_number_float());
    QVERIFY(recue.json->at("z").is_number_integer());
    QCOMPARE(encoderJson(*recue.json), corps);
}

void TestServeurFactice::corpsJsonInvalide()
{
    QNetworkReply *r = envoyer("POST", QStringLiteral("/api/biens"), "{\"a\":", "application/json");
    QVERIFY(attendreFin(r));
    delete r;
    // A failed decode leaves json empty and sets jsonInvalide, while corps keeps the bytes
    // received, so the journal still shows what the client sent.
    QVERIFY(!serveur_->derniere().json);
    QVERIFY(serveur_->derniere().jsonInvalide);
    QCOMPARE(serveur_->derniere().corps, QByteArray("{\"a\":"));
}

void TestServeurFactice::partiesMultipartDansLOrdre()
{
    // Des octets qui ressemblent à une limite ne coupent pas la partie.
    const QByteArray image = QByteArray("\xff\xd8\r\n--\r\n\x00\x01--boundary", 21);
    auto *formulaire = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart nature;
    nature.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"nature\"");
    nature.setBody("photo");
    QHttpPart fichier;
    // The quotes inside the file name are escaped with backslashes on the wire, and the parser
    // must remove them: the expected name is Photo "1".JPG.
    fichier.setHeader(QNetworkRequest::ContentDispositionHeader,
                      "form-data; name=\"fichier\"; filename=\"Photo \\\"1\\\".JPG\"");
    fichier.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
    fichier.setBody(image);
    QHttpPart accentue;
    // Sent as a raw header so that both spellings of the name leave exactly as written. The
    // extended filename* form must win over the plain one, giving relevé.txt rather than
    // releve.txt.
    accentue.setRawHeader("Content-Disposition",
                          "form-data; name=\"piece\"; filename=\"releve.txt\"; filename*=UTF-8''relev%C3%A9.txt");
    // This final line break belongs to the content. Only the one the format adds before the next
    // boundary may be removed, so all five bytes must come back.
    accentue.setBody("a;b\r\n");
    QHttpPart vide;
    // Has no body at all, and must still be reported as a part, with its brackets left in the
    // name.
    vide.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"colonnes[A]\"");
    formulaire->append(nature);
    formulaire->append(fichier);
    formulaire->append(accentue);
    formulaire->append(vide);

    QNetworkReply *r =
        reseau_->post(QNetworkRequest(QUrl(serveur_->adresse() + QStringLiteral("/api/biens/1/pieces"))), formulaire);
    // The multipart object has to live as long as the upload reads from it. Parenting it to the
    // reply ties the two together, so deleting the reply frees both.
    formulaire->setParent(r);
    QVERIFY(attendreFin(r));
    delete r;

    const RequeteRecue recue = serveur_->derniere();
    QVERIFY(!recue.multipartInvalide);
    QCOMPARE(recue.parties.size(), 4);
    QCOMPARE(recue.parties[0].nom, QStringLiteral("nature"));
    // An empty optional tells a plain field apart from a file part.
    QCOMPARE(recue.parties[0].nomFichier, std::optional<QString>());
    QCOMPARE(recue.parties[0].texte(), QStringLiteral("photo"));
    QCOMPARE(recue.parties[1].nom, QStringLiteral("fichier"));
    QCOMPARE(recue.parties[1].nomFichier, std::optional<QString>(QStringLiteral("Photo \"1\".JPG")));
    QCOMPARE(recue.parties[1].typeContenu, QByteArray("image/jpeg"));
    QCOMPARE(recue.parties[1].octets, image);
    QCOMPARE(recue.parties[2].nomFichier, std::optional<QString>(QStringLiteral("relevé.txt")));
    // A part without a content type reports an empty one; no default is filled in.
    QCOMPARE(recue.parties[2].typeContenu, QByteArray());
    QCOMPARE(recue.parties[2].octets, QByteArray("a;b\r\n"));
    QCOMPARE(recue.parties[3].nom, QStringLiteral("colonnes[A]"));
    QCOMPARE(recue.parties[3].octets, QByteArray());
    // partie() hands back a pointer into the parties list of this same entry, as the address
    // comparison shows, so it must not be used after recue is gone.
    QVERIFY(recue.partie(QStringLiteral("fichier")) == &recue.parties[1]);
    QVERIFY(recue.partie(QStringLiteral("pdf")) == nullptr);
}

void TestServeurFactice::multipartMalForme()
{
    // Calls the parser directly, since QHttpMultiPart gives no easy way to produce these broken
    // bodies. The same list is passed to each call.
    QList<PartieMultipart> parties;
    QVERIFY(!analyserMultipart("multipart/form-data", "--x\r\n\r\n--x--", parties)); // pas de limite
    QVERIFY(!analyserMultipart("multipart/form-data; boundary=x",
                               "--x\r\nContent-Disposition: form-data\r\n\r\na\r\n--x--",
                               parties)); // pas de nom
    QVERIFY(!analyserMultipart("multipart/form-data; boundary=x",
                               "--x\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\na", parties)); // pas de fin
    // Shows what is tolerated: text before the first boundary, a lower-case header name, an
    // unquoted field name and a line break after the closing boundary.
    QVERIFY(analyserMultipart("multipart/form-data; boundary=x",
                              "préambule\r\n--x\r\ncontent-disposition: form-data; name=a\r\n\r\n1\r\n--x--\r\n",
                              parties));
    // One part only: the three refused calls above left nothing extra in the shared list.
    QCOMPARE(parties.size(), 1);
    QCOMPARE(parties[0].nom, QStringLiteral("a"));
    QCOMPARE(parties[0].octets, QByteArray("1"));

    QNetworkReply *r = envoyer("POST", QStringLiteral("/api/x"), "n'importe quoi", "multipart/form-data; boundary=zz");
    QVERIFY(attendreFin(r));
    delete r;
    // Through the server, an unreadable form does not prevent an answer; it is only flagged in the
    // journal.
    QVERIFY(serveur_->derniere().multipartInvalide);
}

void TestServeurFactice::reponseDifferee()
{
    serveur_->repondre("GET", QStringLiteral("/api/lent"), Reponse::json(Json{{"ok", true}}).apres(400));
    // Started before the request is sent, so the measured time covers the whole delay and the
    // lower bound of 400 ms below holds.
    QElapsedTimer chrono;
    chrono.start();
    QNetworkReply *r = envoyer("GET", QStringLiteral("/api/lent"));
    // La requête est au journal dès qu'elle arrive, la réponse vient après le délai.
    QVERIFY(serveur_->attendreRequetes(1));
    // Stops halfway through the 400 ms delay, where the reply must still be pending.
    QTest::qWait(200);
    QVERIFY(!r->isFinished());
    QVERIFY(attendreFin(r));
    QVERIFY(chrono.elapsed() >= 400);
    QCOMPARE(statutDe(r), 200);
    QCOMPARE(r->readAll(), QByteArray(R"({"ok":true})"));
    delete r;
}

void TestServeurFactice::reponseQuiNeVientJamais()
{
    serveur_->repondre("GET", QStringLiteral("/api/bloque"), Reponse::jamais());
    serveur_->repondre("GET", QStringLiteral("/api/autre"), Reponse::vide(200));
    QNetworkReply *bloquee = envoyer("GET", QStringLiteral("/api/bloque"));
    QVERIFY(serveur_->attendreRequetes(1));
    // Le serveur reste disponible pour les autres connexions.
    QNetworkReply *autre = envoyer("GET", QStringLiteral("/api/autre"));
    QVERIFY(attendreFin(autre));
    QCOMPARE(statutDe(autre), 200);
    // Gives an unwanted answer 300 ms to show itself before checking that the reply is still open.
    QTest::qWait(300);
    QVERIFY(!bloquee->isFinished());
    // A status of 0 in the journal marks a request that has been received but not answered.
    QCOMPARE(serveur_->requetes("GET", QStringLiteral("/api/bloque")).value(0).statutRepondu, 0);
    // Aborting finishes the reply at once on the client side, so its error can be read without
    // another wait.
    bloquee->abort();
    QCOMPARE(bloquee->error(), QNetworkReply::OperationCanceledError);
    delete bloquee;
    delete autre;
}

void TestServeurFactice::connexionCoupee()
{
    serveur_->repondre("GET", QStringLiteral("/api/coupe"), Reponse::coupure());
    // The cut also accepts a delay, so the client sees the connection close both at once and after
    // 200 ms of silence.
    serveur_->repondre("GET", QStringLiteral("/api/coupe-tard"), Reponse::coupure().apres(200));
    for (const QString &chemin : {QStringLiteral("/api/coupe"), QStringLiteral("/api/coupe-tard")}) {
        QNetworkReply *r = envoyer("GET", chemin);
        QVERIFY(attendreFin(r));
        QCOMPARE(r->error(), QNetworkReply::RemoteHostClosedError);
        QCOMPARE(statutDe(r), 0);
        delete r;
    }
    // QNetworkAccessManager renvoie une fois une requête GET coupée avant toute réponse.
    QVERIFY(serveur_->requetes("GET", QStringLiteral("/api/coupe")).size() >= 1);
}

void TestServeurFactice::reinitialiserOublieToutEtLesReponsesEnAttente()
{
    serveur_->repondre("GET", QStringLiteral("/api/lent"), Reponse::vide(200).apres(200));
    QNetworkReply *r = envoyer("GET", QStringLiteral("/api/lent"));
    QVERIFY(serveur_->attendreRequetes(1));
    // Called while the 200 ms timer of the first answer is still pending, which is the case under
    // test.
    serveur_->reinitialiser();
    QCOMPARE(serveur_->nombreRequetes(), 0);
    // Waits twice the scripted delay, so a timer that had survived the reset would have fired by
    // now.
    QTest::qWait(400);
    QVERIFY(!r->isFinished()); // la réponse différée n'est jamais partie
    r->abort();
    delete r;

    r = envoyer("GET", QStringLiteral("/api/lent"));
    QVERIFY(attendreFin(r));
    QCOMPARE(statutDe(r), 404); // la route a été oubliée
    delete r;
}

void TestServeurFactice::reponsesRetenuesPartentALOrdreDuTest()
{
    serveur_->repondre("GET", QStringLiteral("/api/premiere"), Reponse::json(Json{{"n", 1}}).retenir());
    serveur_->repondre("GET", QStringLiteral("/api/seconde"), Reponse::json(Json{{"n", 2}}));
    QNetworkReply *premiere = envoyer("GET", QStringLiteral("/api/premiere"));
    QNetworkReply *seconde = envoyer("GET", QStringLiteral("/api/seconde"));
    // La seconde part tout de suite ; la première attend le test, aussi longtemps qu'il le faut.
    QVERIFY(attendreFin(seconde));
    QCOMPARE(statutDe(seconde), 200);
    // Polled rather than checked once: the two requests do not depend on each other, so the end of
    // the second does not prove that the first has already reached the server.
    QTRY_COMPARE(serveur_->nombreRetenues(), 1);
    QVERIFY(!premiere->isFinished());
    // relacher() returns how many held responses it sent: 1 here, and 0 further down, when nothing
    // is held any more.
    QCOMPARE(serveur_->relacher(), 1);
    QCOMPARE(serveur_->nombreRetenues(), 0);
    QVERIFY(attendreFin(premiere));
    QCOMPARE(statutDe(premiere), 200);
    QCOMPARE(premiere->readAll(), QByteArray(R"({"n":1})"));
    QCOMPARE(serveur_->relacher(), 0);
    delete premiere;
    delete seconde;
}

void TestServeurFactice::couperConnexionsFinitToutEnErreur()
{
    serveur_->repondre("GET", QStringLiteral("/api/retenue"), Reponse::vide(200).retenir());
    serveur_->repondre("GET", QStringLiteral("/api/jamais"), Reponse::jamais());
    QNetworkReply *retenue = envoyer("GET", QStringLiteral("/api/retenue"));
    QNetworkReply *jamais = envoyer("GET", QStringLiteral("/api/jamais"));
    // Both requests must have arrived before the cut; otherwise the test would not exercise
    // connections the server is already keeping open.
    QVERIFY(serveur_->attendreRequetes(2));
    serveur_->couperConnexions();
    // Le client renvoie une fois un GET coupé : la requête renvoyée est coupée elle aussi.
    QVERIFY(attendreFin(retenue));
    QVERIFY(attendreFin(jamais));
    QCOMPARE(retenue->error(), QNetworkReply::RemoteHostClosedError);
    QCOMPARE(jamais->error(), QNetworkReply::RemoteHostClosedError);
    QCOMPARE(serveur_->nombreRetenues(), 0);
    delete retenue;
    delete jamais;

    // The route is scripted after the reset because a reset forgets routes. The same server object
    // must then answer normally on the path that was just cut.
    serveur_->reinitialiser();
    serveur_->repondre("GET", QStringLiteral("/api/retenue"), Reponse::vide(200));
    QNetworkReply *apres = envoyer("GET", QStringLiteral("/api/retenue"));
    QVERIFY(attendreFin(apres));
    QCOMPARE(statutDe(apres), 200);
    delete apres;
}

void TestServeurFactice::attendreRequetes()
{
    // With no request sent, the wait gives up after 100 ms and returns false, leaving the verdict
    // to the caller.
    QVERIFY(!serveur_->attendreRequetes(1, 100));
    QNetworkReply *a = envoyer("GET", QStringLiteral("/api/a"));
    QNetworkReply *b = envoyer("GET", QStringLiteral("/api/b"));
    QVERIFY(serveur_->attendreRequetes(2));
    QCOMPARE(serveur_->nombreRequetes(), 2);
    QVERIFY(attendreFin(a));
    QVERIFY(attendreFin(b));
    // Once the journal is empty, derniere() yields an entry with an empty method, so reading it
    // needs no prior check.
    serveur_->effacerJournal();
    QCOMPARE(serveur_->derniere().methode, QByteArray());
    delete a;
    delete b;
}

void TestServeurFactice::clientEnCoroutine()
{
    // The 100 ms delay makes sure the coroutine really suspends. waitFor then runs an event loop
    // until the task ends, which lets the server's timer fire on this same thread.
    serveur_->repondre("GET", QStringLiteral("/api/lent"), Reponse::json(Json{{"data", 1}}).apres(100));
    const QByteArray corps =
        QCoro::waitFor(lireCorps(reseau_, QUrl(serveur_->adresse() + QStringLiteral("/api/lent"))));
    QCOMPARE(corps, QByteArray(R"({"data":1})"));
    QCOMPARE(serveur_->nombreRequetes(), 1);
}

// The guiless main provides the event loop that sockets and timers need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestServeurFactice)
#include "tst_serveur_factice.moc"
