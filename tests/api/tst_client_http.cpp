// Primitives de requête du client HTTP contre un vrai serveur de la boucle locale.

#include "support/outils_api.h"

#include "support/serveur_factice.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

// Exercises the client's request primitives over real HTTP: addresses and headers, query encoding,
// JSON and multipart bodies, downloads, and the turning of answers into values or errors. Each
// test registers an answer on the fake server, makes a call through a client, waits for the task,
// then inspects the result and the request received. The answer has to be registered before the
// call is made. The server is rebuilt for each data row, and clients are shared pointers because a
// request in flight keeps its client alive. This declaration lets whole answers be stored in test
// data columns.
Q_DECLARE_METATYPE(Reponse)

using ErreursChamps = QMap<QString, QString>;

namespace {

// Compared character for character, including the typographic apostrophes.
const QString inattendu =
    QStringLiteral("Le serveur a répondu quelque chose d’inattendu. Est-ce bien l’adresse d’un serveur Tavelin ?");

} // namespace

class TestClientHttp : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void adresseEtEntetes();
    void sansJetonAucuneAutorisation();
    void baseAvecChemin();
    void parametresEncodesPourCent();
    void reponseQuiNestPasUnObjet_data();
    void reponseQuiNestPasUnObjet();
    void corpsJson_data();
    void corpsJson();
    void televersementMultipart();
    void formulaireImportRegistre();
    void typesMedia_data();
    void typesMedia();
    void telechargement_data();
    void telechargement();
    void telechargementEnEchecPorteLeMessage();
    void listeDataSansLesNonObjets();
    void reponseGardeeResteLisible();
    void statutsDErreur_data();
    void statutsDErreur();
    void statut401AppelleLExpirationUneFois();
    void redirectionNonSuivie();
    void clientRelacheEnCoursDeRequete();

private:
    // By default the client carries a token and has no expiry callback; pass nullopt to get a
    // client that is not logged in.
    std::shared_ptr<ClientEssai> client(std::optional<QString> jeton = QStringLiteral("jeton-abc"),
                                        std::function<void()> expiree = {});

    // Replaced before each data row, so recorded requests and registered answers never leak from
    // one to another.
    std::unique_ptr<ServeurFactice> serveur_;
};

void TestClientHttp::init()
{
    serveur_ = std::make_unique<ServeurFactice>();
    // If the server cannot start, the test function is not run at all.
    QVERIFY(serveur_->demarrer());
}

void TestClientHttp::cleanup()
{
    serveur_.reset();
}

std::shared_ptr<ClientEssai> TestClientHttp::client(std::optional<QString> jeton, std::function<void()> expiree)
{
    // The address is read at each call because it belongs to the server currently running.
    return std::make_shared<ClientEssai>(
        serveur_->adresse(), OptionsClientApi{.jeton = std::move(jeton), .sessionExpiree = std::move(expiree)});
}

void TestClientHttp::adresseEtEntetes()
{
    serveur_->repondre("GET", QStringLiteral("/api/dossiers/12/biens"), Reponse::json(Json{{"data", Json::array()}}));
    // Two trailing slashes are added to the address and must be stripped, or the path would begin
    // with "///api".
    auto c = std::make_shared<ClientEssai>(serveur_->adresse() + QStringLiteral("//"),
                                           OptionsClientApi{.jeton = QStringLiteral("jeton-abc")});
    QCOMPARE(c->adresse(), serveur_->adresse());

    // Paths are given without "/api"; the client puts that prefix in itself, as the received path
    // shows.
    const Json corps = attendre(c->envoyerGet(QStringLiteral("/dossiers/12/biens")));
    // The inner parentheses keep the commas of the braces from splitting the macro's arguments.
    COMPARER_JSON(corps, (Json{{"data", Json::array()}}));
    const RequeteRecue r = serveur_->derniere();
    QCOMPARE(r.methode, QByteArray("GET"));
    QCOMPARE(r.chemin, QStringLiteral("/api/dossiers/12/biens"));
    QCOMPARE(r.entete("Accept"), QByteArray("application/json"));
    QCOMPARE(r.entete("Authorization"), QByteArray("Bearer jeton-abc"));
    // With no parameters the query must be empty.
    QVERIFY(r.requeteBrute.isEmpty());
}

void TestClientHttp::sansJetonAucuneAutorisation()
{
    serveur_->repondre("GET", QStringLiteral("/api/installation"), Reponse::json(Json{{"neuf", false}}));
    attendre(client(std::nullopt)->envoyerGet(QStringLiteral("/installation")));
    // Checks that the header is absent altogether, not sent with an empty token.
    QVERIFY(!serveur_->derniere().aEntete("Authorization"));
}

void TestClientHttp::baseAvecChemin()
{
    // Un serveur publié sous un chemin garde ce chemin ; "/api" tapé n'est pas doublé.
    serveur_->repondre("GET", QStringLiteral("/tavelin/api/moi"), Reponse::json(Json::object()));
    // Both the final slash and "/api" are removed, leaving "/tavelin"; the prefix is then added
    // back once per request.
    auto c = std::make_shared<ClientEssai>(serveur_->adresse() + QStringLiteral("/tavelin/api/"));
    QCOMPARE(c->adresse(), serveur_->adresse() + QStringLiteral("/tavelin"));
    attendre(c->envoyerGet(QStringLiteral("/moi")));
    QCOMPARE(serveur_->derniere().chemin, QStringLiteral("/tavelin/api/moi"));
}

void TestClientHttp::parametresEncodesPourCent()
{
    serveur_->repondre("GET", QStringLiteral("/api/dossiers/1/biens"), Reponse::json(Json::object()));
    Parametres p;
    // The search text is trimmed at both ends, while its inner spaces are kept and encoded.
    p.avec(QStringLiteral("page"), 2).avecRecherche(QStringLiteral("q"), texteUtf8("  C++ & co=1 été  "));
    // A search made of spaces alone and an undefined optional both add nothing, not even an empty
    // parameter.
    p.avecRecherche(QStringLiteral("vide"), QStringLiteral("   "))
        .avecSiDefini(QStringLiteral("lieu"), std::optional<qint64>());
    attendre(client()->envoyerGet(QStringLiteral("/dossiers/1/biens"), p));

    const RequeteRecue r = serveur_->derniere();
    // Spaces become %20, the plus %2B, and é its two UTF-8 bytes, %C3%A9. The ampersand and equals
    // sign must be encoded too, or the value would split into extra parameters.
    QCOMPARE(r.requeteBrute, QByteArray("page=2&q=C%2B%2B%20%26%20co%3D1%20%C3%A9t%C3%A9"));
    // Le "+" arrive comme un "+", pas comme une espace.
    QCOMPARE(r.parametre(QStringLiteral("q")), std::optional<QString>(texteUtf8("C++ & co=1 été")));
    // Four parameters were offered and two remain: "vide" and "lieu" were dropped.
    QCOMPARE(r.parametres.size(), 2);
}

void TestClientHttp::reponseQuiNestPasUnObjet_data()
{
    QTest::addColumn<Reponse>("reponse");
    // A success status is not enough: these primitives promise a JSON object, so even a legitimate
    // 204 is reported as an unexpected answer.
    QTest::addRow("204 sans corps") << Reponse::vide(204);
    QTest::addRow("200 vide") << Reponse::octets({}, "application/json", 200);
    QTest::addRow("page HTML") << Reponse::texte(QStringLiteral("<html><body>Bienvenue</body></html>"),
                                                 "text/html; charset=utf-8");
    // This row and the next are valid JSON; they fail because the root is not an object.
    QTest::addRow("liste") << Reponse::json(Json::array({1, 2}));
    QTest::addRow("texte JSON") << Reponse::json(Json("ok"));
}

void TestClientHttp::reponseQuiNestPasUnObjet()
{
    QFETCH(Reponse, reponse);
    serveur_->repondre("POST", QStringLiteral("/api/deconnexion"), reponse);
    const std::optional<ErreurApi> e = erreurApiDe(client()->envoyerPost(QStringLiteral("/deconnexion")));
    QVERIFY(e);
    QCOMPARE(*e, erreurReponseInattendue());
    QCOMPARE(e->message(), inattendu);
    // The error carries no status, since the HTTP exchange itself succeeded and it is the content
    // that was wrong.
    QVERIFY(!e->statut());
}

void TestClientHttp::corpsJson_data()
{
    QTest::addColumn<QByteArray>("methode");
    // Read for POST and DELETE, which exist with and without a body; PATCH and PUT are tried with
    // one only.
    QTest::addColumn<bool>("avecCorps");
    QTest::addRow("POST") << QByteArray("POST") << true;
    QTest::addRow("POST sans corps") << QByteArray("POST") << false;
    QTest::addRow("PATCH") << QByteArray("PATCH") << true;
    QTest::addRow("PUT") << QByteArray("PUT") << true;
    QTest::addRow("DELETE avec corps") << QByteArray("DELETE") << true;
    QTest::addRow("DELETE sans corps") << QByteArray("DELETE") << false;
}

void TestClientHttp::corpsJson()
{
    QFETCH(QByteArray, methode);
    QFETCH(bool, avecCorps);
    const QString chemin = QStringLiteral("/dossiers/3/campagnes/4/zones");
    // The same answer is registered under the row's method, so a request sent with another verb
    // would not find it.
    serveur_->repondre(methode, QStringLiteral("/api") + chemin, Reponse::json(Json{{"data", {{"id", 4}}}}));

    // L'ordre des clés est celui de l'opération, pas l'ordre alphabétique.
    const Json corps{{"lieux", {3, 1}}, {"motif", "Écart constaté"}, {"actif", nullptr}};
    auto c = client();
    // Picks the primitive from the row; whatever is not POST, PATCH or PUT falls through to
    // DELETE, so a new method needs its own branch here.
    QCoro::Task<Json> tache = methode == "POST" ? (avecCorps ? c->envoyerPost(chemin, corps) : c->envoyerPost(chemin))
                              : methode == "PATCH" ? c->envoyerPatch(chemin, corps)
                              : methode == "PUT"   ? c->envoyerPut(chemin, corps)
                              : avecCorps          ? c->envoyerDelete(chemin, corps)
                                                   : c->envoyerDelete(chemin);
    // The task cannot be copied, so it is handed over to the waiting function.
    COMPARER_JSON(attendre(std::move(tache)), (Json{{"data", {{"id", 4}}}}));

    const RequeteRecue r = serveur_->derniere();
    QCOMPARE(r.methode, methode);
    if (avecCorps) {
        // Only the beginning is compared, which leaves room for a charset after the type.
        QVERIFY(r.entete("Content-Type").startsWith("application/json"));
        // The bytes are compared exactly: no added spaces, accents as plain UTF-8 rather than
        // escapes, and the null kept.
        QCOMPARE(r.corps, QByteArray(R"({"lieux":[3,1],"motif":"Écart constaté","actif":null})"));
    } else {
        // A call without a body must send zero bytes, not "null" or an empty object.
        QVERIFY(r.corps.isEmpty());
        QVERIFY(!r.json);
    }
}

void TestClientHttp::televersementMultipart()
{
    const QString chemin = QStringLiteral("/dossiers/1/biens/2/pieces");
    serveur_->repondre("POST", QStringLiteral("/api") + chemin, Reponse::json(Json{{"data", {{"id", 9}}}}));
    // The length is explicit because the content has a zero byte after its first 8 characters;
    // without it the array would stop there. 8 characters and 3 raw bytes make 11.
    const FichierNomme fichier{texteUtf8("Relevé d’été.PDF"), QByteArray("%PDF-1.4\x00\x01\xff", 11)};
    CarteOrdonnee<QString> champs;
    champs.inserer(QStringLiteral("nature"), QStringLiteral("photo"));
    // Deliberately uses the name reserved for the file part; the file must win, and this text must
    // not be sent.
    champs.inserer(QStringLiteral("fichier"), QStringLiteral("remplacé par la partie fichier"));

    attendre(client()->envoyerFichier(chemin, fichier, champs));

    const RequeteRecue r = serveur_->derniere();
    QVERIFY(!r.multipartInvalide);
    // Two parts, not three: the clashing field is gone, and the remaining field comes before the
    // file.
    QCOMPARE(r.parties.size(), 2);
    QCOMPARE(r.parties[0].nom, QStringLiteral("nature"));
    QCOMPARE(r.parties[0].texte(), QStringLiteral("photo"));
    // A plain field must have no file name, otherwise a server would treat it as an upload.
    QVERIFY(!r.parties[0].nomFichier);
    QCOMPARE(r.parties[1].nom, QStringLiteral("fichier"));
    // The accents and the typographic apostrophe of the name must survive the part's header.
    QCOMPARE(r.parties[1].nomFichier, std::optional<QString>(fichier.nom));
    QCOMPARE(r.parties[1].typeContenu, QByteArray("application/pdf"));
    // Compares all 11 bytes, so a body cut at the zero byte would be noticed.
    QCOMPARE(r.parties[1].octets, fichier.octets);
}

void TestClientHttp::formulaireImportRegistre()
{
    const QString chemin = QStringLiteral("/dossiers/1/registre/import/analyse");
    serveur_->repondre("POST", QStringLiteral("/api") + chemin, Reponse::json(Json::object()));
    ParametresImport parametres;
    // De la clé de rôle à l'indice de la colonne, sur le fil "colonnes[<rôle>]" = indice.
    parametres.colonnes.inserer(QStringLiteral("designation"), Json(0));
    // Two digits show that the index is sent as decimal text.
    parametres.colonnes.inserer(QStringLiteral("valeur_origine"), Json(12));
    parametres.ligneEntete = 3;
    parametres.tolerance = QStringLiteral("250");
    parametres.creerLieux = true;

    attendre(client()->envoyerImportRegistre(chemin, {QStringLiteral("registre.xlsx"), "PK"}, parametres));

    QStringList noms;
    QStringList valeurs;
    for (const PartieMultipart &p : serveur_->derniere().parties) {
        noms << p.nom;
        // Files are represented by their name and fields by their text, so that one list can
        // describe the whole form in order.
        valeurs << (p.nomFichier ? *p.nomFichier : p.texte());
    }
    // Sans date de cumul, aucun champ "date_cumul" ; les drapeaux sont toujours là.
    QCOMPARE(noms, (QStringList{"fichier", "colonnes[designation]", "colonnes[valeur_origine]", "ligne_entete",
                                "tolerance", "ignorer_erreurs", "creer_lieux", "numero_principal"}));
    // The last three values are the flags: 0 for the two left at their default and 1 for
    // creerLieux, set above.
    QCOMPARE(valeurs, (QStringList{"registre.xlsx", "0", "12", "3", "250", "0", "1", "0"}));
    QCOMPARE(serveur_->derniere().parties[0].typeContenu,
             QByteArray("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));

    // The same parameters are sent again with a date, so the new field can only come from this
    // assignment.
    parametres.dateCumul = QStringLiteral("2025-12-31");
    attendre(client()->envoyerImportRegistre(chemin, {QStringLiteral("r.csv"), "a;b"}, parametres));
    const PartieMultipart *date = serveur_->derniere().partie(QStringLiteral("date_cumul"));
    // The lookup gives a null pointer when no such part was received, so this check must come
    // before the text is read.
    QVERIFY(date);
    QCOMPARE(date->texte(), QStringLiteral("2025-12-31"));
}

void TestClientHttp::typesMedia_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QByteArray>("type");
    // The extension is compared without regard to case.
    QTest::addRow("JPG majuscule") << QStringLiteral("Photo.JPG") << QByteArray("image/jpeg");
    QTest::addRow("jpeg") << QStringLiteral("a.jpeg") << QByteArray("image/jpeg");
    QTest::addRow("png") << QStringLiteral("a.png") << QByteArray("image/png");
    QTest::addRow("webp") << QStringLiteral("a.webp") << QByteArray("image/webp");
    QTest::addRow("pdf") << QStringLiteral("pv.pdf") << QByteArray("application/pdf");
    // A .txt file is announced as CSV, not as plain text.
    QTest::addRow("TXT majuscule") << QStringLiteral("releve.TXT") << QByteArray("text/csv");
    QTest::addRow("csv") << QStringLiteral("balance.csv") << QByteArray("text/csv");
    QTest::addRow("xlsx") << QStringLiteral("b.xlsx")
                          << QByteArray("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    QTest::addRow("sans extension") << QStringLiteral("scan") << QByteArray("application/octet-stream");
    // Only what follows the last dot counts: "gz" is unknown, and the earlier "pdf" must not be
    // picked up.
    QTest::addRow("dernier point") << QStringLiteral("archive.pdf.gz") << QByteArray("application/octet-stream");
    // A final dot leaves an empty extension, handled like an unknown one.
    QTest::addRow("point final") << QStringLiteral("note.") << QByteArray("application/octet-stream");
}

void TestClientHttp::typesMedia()
{
    QFETCH(QString, nom);
    QFETCH(QByteArray, type);
    serveur_->repondre("POST", QStringLiteral("/api/x"), Reponse::json(Json::object()));
    attendre(client()->envoyerFichier(QStringLiteral("/x"), {nom, "octets"}));
    const PartieMultipart *partie = serveur_->derniere().partie(QStringLiteral("fichier"));
    QVERIFY(partie);
    QCOMPARE(partie->typeContenu, type);
    // The name is sent as given; the case is ignored just to choose the type, so "Photo.JPG" stays
    // as it is.
    QCOMPARE(partie->nomFichier, std::optional<QString>(nom));
}

void TestClientHttp::telechargement_data()
{
    QTest::addColumn<QByteArray>("disposition");
    QTest::addColumn<QString>("nom");
    // The quotes are removed, but the space inside them is part of the name.
    QTest::addRow("entre guillemets") << QByteArray(R"(attachment; filename="Registre 2025.xlsx")")
                                      << QStringLiteral("Registre 2025.xlsx");
    // Without quotes the name ends at the semicolon, so "size=4" must not be taken into it.
    QTest::addRow("sans guillemets, jusqu'au point-virgule")
        << QByteArray("attachment; filename=Registre.xlsx; size=4") << QStringLiteral("Registre.xlsx");
    // The name arrives as raw UTF-8 bytes in the header and must not be read as Latin-1.
    QTest::addRow("UTF-8") << QByteArray("attachment; filename=\"\xc3\x89tat \xc3\xa9t\xc3\xa9.xlsx\"")
                           << texteUtf8("État été.xlsx");
    // An empty value means that the header is not sent at all; the default name given by the
    // caller is then used.
    QTest::addRow("sans en-tête") << QByteArray() << QStringLiteral("Registre.xlsx");
    QTest::addRow("sans nom") << QByteArray("inline") << QStringLiteral("Registre.xlsx");
}

void TestClientHttp::telechargement()
{
    QFETCH(QByteArray, disposition);
    QFETCH(QString, nom);
    // Includes a zero byte and 0xff, so any passage through text would damage the content and fail
    // the comparison.
    const QByteArray octets("PK\x03\x04\x00\xff", 6);
    Reponse reponse = Reponse::octets(octets, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    if (!disposition.isEmpty())
        reponse = reponse.avecEntete("Content-Disposition", disposition);
    serveur_->repondre("GET", QStringLiteral("/api/dossiers/1/biens/export"), reponse);

    Parametres p;
    p.avec(QStringLiteral("statut"), QStringLiteral("actif"));
    // The third argument is the fallback name, which the last two rows expect to get back.
    const Telechargement t = attendre(
        client()->telechargerOctets(QStringLiteral("/dossiers/1/biens/export"), p, QStringLiteral("Registre.xlsx")));
    QCOMPARE(t.nomFichier, nom);
    QCOMPARE(t.octets, octets);
    QCOMPARE(serveur_->derniere().requeteBrute, QByteArray("statut=actif"));
}

void TestClientHttp::telechargementEnEchecPorteLeMessage()
{
    // A download normally yields raw bytes, but on an error status the body must be read as JSON
    // so that the server's explanation reaches the user.
    serveur_->repondre("GET", QStringLiteral("/api/dossiers/1/remise"),
                       Reponse::json(Json{{"message", "Aucune remise préparée pour ce dossier."},
                                          {"errors", {{"dossier", {"Dossier clos."}}}}},
                                     404));
    const std::optional<ErreurApi> e = erreurApiDe(
        client()->telechargerOctets(QStringLiteral("/dossiers/1/remise"), {}, QStringLiteral("remise.zip")));
    QVERIFY(e);
    QCOMPARE(e->message(), texteUtf8("Aucune remise préparée pour ce dossier."));
    QCOMPARE(e->statut(), std::optional<int>(404));
    // The server sends a list of messages for the field; its first text is kept.
    QCOMPARE(e->erreursChamps().value(QStringLiteral("dossier")), QStringLiteral("Dossier clos."));

    // Une réponse vide n'est pas une erreur : des octets vides sous le nom par défaut.
    serveur_->repondre("GET", QStringLiteral("/api/dossiers/1/journal/export"), Reponse::vide(200));
    const Telechargement t = attendre(
        client()->telechargerOctets(QStringLiteral("/dossiers/1/journal/export"), {}, QStringLiteral("journal.zip")));
    QCOMPARE(t.nomFichier, QStringLiteral("journal.zip"));
    QVERIFY(t.octets.isEmpty());
}

// Le client reprend son parseur d'une réponse à l'autre : une réponse encore gardée pendant
// qu'une autre arrive reste intacte (la suivante prend un autre document).
void TestClientHttp::reponseGardeeResteLisible()
{
    serveur_->repondre("GET", QStringLiteral("/api/a"), Reponse::json(Json{{"data", {{"nom", "premier"}}}}));
    serveur_->repondre("GET", QStringLiteral("/api/b"),
                       Reponse::json(Json{{"data", {{"nom", "second"}, {"liste", {1, 2, 3}}}}}));
    const auto c = client();
    // Kept alive across the next request: if the document behind it were reused, the first
    // comparison below would see "second" or broken content.
    const ValeurLue a = attendre(c->envoyerGetLu(QStringLiteral("/a")));
    const ValeurLue b = attendre(c->envoyerGetLu(QStringLiteral("/b")));
    // Both values are compared only after the second answer has arrived, which is what makes the
    // check meaningful.
    COMPARER_JSON(copierJson(a), (Json{{"data", {{"nom", "premier"}}}}));
    COMPARER_JSON(copierJson(b), (Json{{"data", {{"nom", "second"}, {"liste", {1, 2, 3}}}}}));
    // Relâchées, elles laissent le parseur resservir ; la lecture suivante reste juste.
    for (int i = 0; i < 3; ++i)
        COMPARER_JSON(copierJson(attendre(c->envoyerGetLu(QStringLiteral("/a")))),
                      (Json{{"data", {{"nom", "premier"}}}}));
}

void TestClientHttp::listeDataSansLesNonObjets()
{
    // Two objects are mixed with a number, a text and a null; the last three are to be skipped
    // without an error, and the order of the others kept.
    serveur_->repondre("GET", QStringLiteral("/api/l"),
                       Reponse::json(Json::parse(R"({"data": [{"id": 1}, 3, "x", null, {"id": 2}]})")));
    const Json corps = attendre(client()->envoyerGet(QStringLiteral("/l")));
    const ValeurLue lu(corps);
    // The elements are light views into the parsed document, not copies, so the value they were
    // read from must outlive the list.
    const std::vector<simdjson::dom::element> liste = lireListeData(lu);
    QCOMPARE(liste.size(), std::size_t(2));
    COMPARER_JSON(copierJson(liste[0]), (Json{{"id", 1}}));
    COMPARER_JSON(copierJson(liste[1]), (Json{{"id", 2}}));

    // An absent "data" and a null one both give an empty list.
    QVERIFY(lireListeData(ValeurLue(Json{{"autre", 1}})).empty());
    QVERIFY(lireListeData(ValeurLue(Json{{"data", nullptr}})).empty());
    bool refuse = false;
    try {
        // A "data" that is present but of the wrong kind is an error, unlike an absent one.
        // Another type of exception would not be caught here and would fail the test.
        lireListeData(ValeurLue(Json{{"data", "liste"}}));
    } catch (const ErreurFormat &) {
        refuse = true;
    }
    QVERIFY(refuse);
    // An empty list where an object is expected reads as an empty object.
    COMPARER_JSON(copierJson(lireMapData(ValeurLue(Json{{"data", Json::array()}}))), Json::object());
    COMPARER_JSON(copierJson(lireMapData(ValeurLue(Json{{"data", {{"a", 1}}}}))), (Json{{"a", 1}}));
}

void TestClientHttp::statutsDErreur_data()
{
    QTest::addColumn<Reponse>("reponse");
    QTest::addColumn<QString>("message");
    QTest::addColumn<ErreursChamps>("champs");
    // Le texte du serveur attendu au journal, quand il n'est pas montré.
    QTest::addColumn<QString>("journal");

    // Builds the fallback text, which quotes the status: for 422 the message contains "(422)".
    const auto generique = [](int statut) {
        return QStringLiteral("Le serveur a rencontré une erreur (%1). Réessayez ; si cela continue, prévenez votre "
                              "administrateur.")
            .arg(statut);
    };
    // Of the two messages for the field, only the first is kept.
    QTest::addRow("422 avec message et erreurs")
        << Reponse::json(Json::parse(R"({"message": "Données invalides.",
                                         "errors": {"nom": ["Le nom est requis.", "Trop court."]}})"),
                         422)
        << QStringLiteral("Données invalides.") << ErreursChamps{{"nom", "Le nom est requis."}} << QString();
    // With no "message", the generic text is shown even though field errors exist. Values that are
    // not text are written out: an empty list gives "[]", 3 gives "3", and [12] gives "12" from
    // its first element. The key "sous.cle" stays whole and is not split at the dot.
    QTest::addRow("422 liste vide et nombre")
        << Reponse::json(Json::parse(R"({"errors": {"code": [], "taux": 3, "date": [12], "sous.cle": "Mauvais."}})"),
                         422)
        << generique(422) << ErreursChamps{{"code", "[]"}, {"taux", "3"}, {"date", "12"}, {"sous.cle", "Mauvais."}}
        << QString();
    // A list has no field names, so it yields no field errors, and the answer is otherwise treated
    // as having no message.
    QTest::addRow("422 erreurs en liste") << Reponse::json(Json::parse(R"({"errors": ["a", "b"]})"), 422)
                                          << generique(422) << ErreursChamps{} << QString();
    // An empty message counts as none, and the text specific to 403 takes its place.
    QTest::addRow("403 message vide") << Reponse::json(Json{{"message", ""}}, 403)
                                      << QStringLiteral("Votre rôle ne permet pas cette action.") << ErreursChamps{}
                                      << QString();
    QTest::addRow("403 avec message") << Reponse::erreur(403, QStringLiteral("Réservé aux administrateurs."))
                                      << QStringLiteral("Réservé aux administrateurs.") << ErreursChamps{} << QString();
    QTest::addRow("404 sans corps")
        << Reponse::vide(404)
        << QStringLiteral("Introuvable : la fiche a peut-être été supprimée, ou ce n’est pas un serveur Tavelin.")
        << ErreursChamps{} << QString();
    QTest::addRow("429") << Reponse::json(Json::object(), 429)
                         << QStringLiteral("Trop d’essais : patientez une minute.") << ErreursChamps{} << QString();
    // A body that is not JSON must not replace the HTTP error with a format error: the status is
    // still reported.
    QTest::addRow("500 page HTML") << Reponse::texte(QStringLiteral("<h1>Erreur</h1>"), "text/html", 500)
                                   << generique(500) << ErreursChamps{} << QString();
    // On a 500 the server's text is kept from the user and goes to the log; the user sees the
    // generic message.
    QTest::addRow("500 avec le message du serveur")
        << Reponse::erreur(500, QStringLiteral("Gestionnaire en échec : [json.exception.type_error.302] type must be "
                                               "number, but is null"))
        << generique(500) << ErreursChamps{}
        << QStringLiteral("Gestionnaire en échec : [json.exception.type_error.302] type must be number, but is null");
    // The rule for 500 holds for 502 as well: generic text on screen, the server's own in the log.
    QTest::addRow("502 avec message") << Reponse::erreur(502, QStringLiteral("Bad gateway")) << generique(502)
                                      << ErreursChamps{} << QStringLiteral("Bad gateway");
    // A message that is not text is ignored, so no log line is expected either.
    QTest::addRow("503 message non texte")
        << Reponse::json(Json{{"message", 12}}, 503) << generique(503) << ErreursChamps{} << QString();
    // In contrast with the 5xx rows, the server's message is shown as it is.
    QTest::addRow("409 avec message") << Reponse::erreur(409, QStringLiteral("Exercice déjà clos."))
                                      << QStringLiteral("Exercice déjà clos.") << ErreursChamps{} << QString();
}

void TestClientHttp::statutsDErreur()
{
    QFETCH(Reponse, reponse);
    QFETCH(QString, message);
    QFETCH(ErreursChamps, champs);
    QFETCH(QString, journal);
    // Has to be set before the request. It also works as a check: the test fails if no matching
    // warning is emitted. The text is escaped because it contains brackets and dots, and may be
    // found anywhere in the line.
    if (!journal.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(journal)));
    serveur_->repondre("PATCH", QStringLiteral("/api/dossiers/1/lieux/5"), reponse);
    int expirations = 0;
    const std::optional<ErreurApi> e =
        erreurApiDe(client(QStringLiteral("j"), [&] {
                        ++expirations;
                    })->envoyerPatch(QStringLiteral("/dossiers/1/lieux/5"), Json::object()));
    QVERIFY(e);
    QCOMPARE(e->message(), message);
    QCOMPARE(e->statut(), std::optional<int>(reponse.statut));
    QCOMPARE(e->erreursChamps(), champs);
    QVERIFY(!e->empreinteVue());
    QVERIFY(!e->certificatChange());
    // The standard exception text must be the same message, encoded in UTF-8.
    QCOMPARE(QString::fromUtf8(e->what()), message);
    // None of these statuses is a 401, so the session must not be declared expired.
    QCOMPARE(expirations, 0);
}

void TestClientHttp::statut401AppelleLExpirationUneFois()
{
    // The server's message is set aside in favour of the client's own text, while the field errors
    // are still read, here from a plain string rather than a list.
    serveur_->repondre("GET", QStringLiteral("/api/moi"),
                       Reponse::json(Json{{"message", "Token revoked."}, {"errors", {{"jeton", "révoqué"}}}}, 401));
    int expirations = 0;
    const std::optional<ErreurApi> e =
        erreurApiDe(client(QStringLiteral("j"), [&] { ++expirations; })->envoyerGet(QStringLiteral("/moi")));
    QVERIFY(e);
    QCOMPARE(e->message(), QStringLiteral("Votre session a expiré : reconnectez-vous."));
    QCOMPARE(e->statut(), std::optional<int>(401));
    QCOMPARE(e->erreursChamps().value(QStringLiteral("jeton")), texteUtf8("révoqué"));
    // Exactly one call: a second one could make the application handle the same logout twice.
    QCOMPARE(expirations, 1);

    // Sans rappel, rien n'est appelé et l'erreur est la même.
    const std::optional<ErreurApi> sansRappel = erreurApiDe(client()->envoyerGet(QStringLiteral("/moi")));
    QVERIFY(sansRappel);
    // The answer registered above also serves this second request, so the callback is the only
    // difference between the two.
    QCOMPARE(*sansRappel, *e);
}

void TestClientHttp::redirectionNonSuivie()
{
    // A second server on its own port counts as another origin.
    ServeurFactice ailleurs;
    QVERIFY(ailleurs.demarrer());
    // Answers any path with success, so a redirect that was followed would succeed and be counted
    // rather than fail unnoticed.
    ailleurs.definirReponseParDefaut(Reponse::json(Json::object()));
    serveur_->repondre(
        "GET", QStringLiteral("/api/moi"),
        Reponse::vide(302).avecEntete("Location", (ailleurs.adresse() + QStringLiteral("/api/moi")).toUtf8()));

    const std::optional<ErreurApi> e = erreurApiDe(client()->envoyerGet(QStringLiteral("/moi")));
    QVERIFY(e);
    // The redirect is reported as an error with its own status.
    QCOMPARE(e->statut(), std::optional<int>(302));
    // Lets pending events run first; without this, a late request to the other server could arrive
    // after the count was taken.
    laisserTourner();
    // Le jeton n'est jamais parti vers l'autre origine.
    QCOMPARE(ailleurs.nombreRequetes(), 0);
    // The original request was sent once and not repeated after the redirect.
    QCOMPARE(serveur_->nombreRequetes(), 1);
}

void TestClientHttp::clientRelacheEnCoursDeRequete()
{
    // Le propriétaire lâche le client pendant que sa requête est en vol : le client et son
    // gestionnaire vivent jusqu'à la fin de l'échange, puis s'en vont.
    serveur_->repondre("GET", QStringLiteral("/api/moi"), Reponse::json(Json{{"ok", true}}).apres(50));
    auto c = client();
    // A weak pointer observes the client without keeping it alive, so it can show when the last
    // owner is gone.
    std::weak_ptr<ClientEssai> temoin = c;
    // The task starts running as soon as it is created, so the request is under way before the
    // next line.
    QCoro::Task<Json> tache = c->envoyerGet(QStringLiteral("/moi"));
    c.reset();
    // The test no longer owns the client, so only the running exchange can be holding it.
    QVERIFY(!temoin.expired());
    COMPARER_JSON(attendre(std::move(tache)), (Json{{"ok", true}}));
    // Once the result is delivered nothing may still hold the client; a leftover reference to
    // itself would keep it alive here.
    QVERIFY(temoin.expired());
    // Gives the event loop a turn so that queued clean-up happens while the server still exists.
    laisserTourner();
}

QTEST_GUILESS_MAIN(TestClientHttp)
#include "tst_client_http.moc"
