// Opérations sur les biens : ce qui part (méthode, chemin, requête, corps) et ce qui est lu.

#include "support/outils_api.h"

#include "support/catalogue.h"
#include "support/serveur_factice.h"

#include <QTest>

#include <memory>

namespace {

// This record holds exactly one expense, which is why resumeBien turns it into a line ending in
// "dépenses=1". It has to stay above resultatEnregistrement, which copies it: within one source
// file, namespace-level objects such as these are initialised in the order of their definitions.
const Json bienJson = Json::parse(R"({"id": 7, "numero": "EXE-000007", "designation": "Climatiseur split",
                                      "depenses": [{"id": 3, "date": "2025-01-10", "libelle": "Pose", "montant_ht": 45000}]})");

// Flattens a record into one line, so that a case can compare what was read with a plain string. A
// missing numero shows as "-", which keeps it apart from an empty one.
QString resumeBien(const Bien &b)
{
    // The two-string form of arg fills %2 and %3 in a single pass, so a percent sign inside numero
    // cannot be mistaken for the place of the designation.
    return QStringLiteral("%1 %2 %3 dépenses=%4")
        .arg(b.id)
        .arg(b.numero.value_or(QStringLiteral("-")), b.designation)
        .arg(b.depenses.size());
}

// Extends resumeBien with the number of discrepancies and the warnings joined by "|". The space
// after the count is written even when there are no warnings, so such a summary ends in "écarts=0
// ", and the expected strings below must keep that last space.
QString resumeResultat(const ResultatEnregistrementBien &r)
{
    return resumeBien(r.data) + QStringLiteral(" écarts=%1 ").arg(r.ecartsExercicesClotures.size()) +
           r.avertissements.join(u'|');
}

// Shows only the id, name and nature. The withdrawal reason is not part of it, so the retirerPiece
// case appends that itself.
QString resumePiece(const PieceJointe &p)
{
    return QStringLiteral("%1 %2 %3").arg(p.id).arg(p.nom, p.nature);
}

// "nom=valeur" pour un champ, "nom<-fichier type taille" pour un fichier.
const Json resultatEnregistrement{
    {"data", bienJson},
    {"ecarts_exercices_clotures",
     Json::array({{{"exercice", "2024"}, {"nature", "comptable"}, {"enregistre", 10}, {"calcule", 12}}})},
    {"avertissements", Json::array({"Durée hors barème"})}};

// Entries are filled by position: case name, call returning a summary, then the expected method,
// path, query, body and multipart parts, and last the scripted reply with the summary it must
// give. Empty braces mean that nothing is expected in that place. Query and body sit side by side,
// so a value put one place too early is checked against the wrong part of the request.
QList<CasCatalogue> tousLesCas()
{
    // The 1 in this prefix is the first argument passed to the client in the calls below, and the
    // two must change together.
    const QString d = QStringLiteral("/api/dossiers/1/");
    return {
        {"listerBiens, filtre par défaut",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // An untouched filter is not an empty query: it gives statut=actif and racines=1. The
             // filter is a local of the coroutine, so it stays alive in the coroutine frame while
             // the call is suspended.
             const FiltreRegistre f;
             // No page is passed, and page=1 is still expected in the query. The reply must hold
             // at least one record, because the summary reads data.first().
             const PageBiens p = co_await c.listerBiens(1, f);
             co_return QStringLiteral("%1/%2 total=%3 premier=%4")
                 .arg(p.currentPage)
                 .arg(p.lastPage)
                 .arg(p.total)
                 .arg(p.data.first().id);
         },
         "GET",
         d + "biens",
         "page=1&statut=actif&racines=1",
         {},
         {},
         Reponse::json(
             Json{{"data", Json::array({bienJson})}, {"meta", {{"current_page", 1}, {"last_page", 3}, {"total", 41}}}}),
         QStringLiteral("1/3 total=41 premier=7")},
        {"listerBiens, tout le filtre",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // The text is trimmed and its plus sign sent as %2B, since a bare "+" in a query is
             // commonly read as a space. An empty statut drops that parameter. With both parent
             // and ensemble set, only ensemble=9 is expected, without parent or racines.
             const FiltreRegistre f{.q = QStringLiteral("  Dell+HP  "),
                                    .statut = std::nullopt,
                                    .lieu = 3,
                                    .famille = 1,
                                    .etat = QStringLiteral("hors_service"),
                                    .parent = 5,
                                    .ensemble = 9};
             // The third argument is the page asked for, hence page=2 at the head of the query.
             const PageBiens p = co_await c.listerBiens(1, f, 2);
             co_return QString::number(p.data.size());
         },
         "GET",
         d + "biens",
         "page=2&q=Dell%2BHP&lieu=3&famille=1&etat=hors_service&ensemble=9",
         {},
         {},
         Reponse::json(Json{{"data", Json::array()}}),
         QStringLiteral("0")},
        {"listerBiens, composants d'un parent, recherche blanche",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // A search made of blanks counts as no search, so no q is sent. With parent set and
             // no ensemble, parent=5 takes the place that racines=1 has in the default query. The
             // reply has neither data nor page numbers, yet its total must still be read.
             const FiltreRegistre f{.q = QStringLiteral("   "), .parent = 5};
             const PageBiens p = co_await c.listerBiens(1, f);
             co_return QString::number(p.total);
         },
         "GET",
         d + "biens",
         "page=1&statut=actif&parent=5",
         {},
         {},
         Reponse::json(Json{{"meta", {{"total", 2}}}}),
         QStringLiteral("2")},
        {"lireStatistiquesBiens",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // Both values are optional. The null valeur_nette must come out absent rather than as
             // 0, and the summary shows this as -1, while valeur_origine gives 20550000.
             const StatistiquesBiens s = co_await c.lireStatistiquesBiens(1);
             co_return QStringLiteral("%1 %2 %3 %4 %5 %6")
                 .arg(s.biens)
                 .arg(s.composants)
                 .arg(s.aQualifier)
                 .arg(s.sortis)
                 .arg(s.valeurOrigine.value_or(-1))
                 .arg(s.valeurNette.value_or(-1));
         },
         "GET",
         d + "biens/statistiques",
         {},
         {},
         {},
         Reponse::json(Json::parse(R"({"biens": 3, "composants": 1, "a_qualifier": 1, "sortis": 2,
                                       "valeur_origine": 20550000, "valeur_nette": null})")),
         QStringLiteral("3 1 1 2 20550000 -1")},
        {"exporterRegistre, nom donné par le serveur",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // The export takes the same filter as the list, but its query has neither page nor
             // racines: from " Hilux " and the default status comes "q=Hilux&statut=actif".
             const FiltreRegistre f{.q = QStringLiteral(" Hilux ")};
             const Telechargement t = co_await c.exporterRegistre(1, f);
             // Showing the size checks that the four bytes of the reply arrive whole, next to the
             // name given by the server.
             co_return QStringLiteral("%1 %2").arg(t.nomFichier).arg(t.octets.size());
         },
         "GET",
         d + "biens/export",
         "q=Hilux&statut=actif",
         {},
         {},
         Reponse::octets("PK\x03\x04", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
             .avecNomFichier(QStringLiteral("Registre 2025.xlsx")),
         QStringLiteral("Registre 2025.xlsx 4")},
        {"exporterRegistre, nom par défaut, ensemble gardé",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // As in the list, ensemble wins over parent, and only ensemble=9 is sent. This reply
             // carries no file name, so the client has to fall back on "Registre.xlsx".
             const FiltreRegistre f{.parent = 5, .ensemble = 9};
             const Telechargement t = co_await c.exporterRegistre(1, f);
             co_return t.nomFichier;
         },
         "GET",
         d + "biens/export",
         "statut=actif&ensemble=9",
         {},
         {},
         Reponse::octets("PK"),
         QStringLiteral("Registre.xlsx")},
        {"lireBien",
         [](ClientApi &c) -> QCoro::Task<QString> { co_return resumeBien(co_await c.lireBien(1, 7)); },
         "GET",
         d + "biens/7",
         {},
         {},
         {},
         Reponse::json(Json{{"data", bienJson}}),
         QStringLiteral("7 EXE-000007 Climatiseur split dépenses=1")},
        {"creerBien",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // The null lieu_id must travel as an explicit null and not be dropped from the body.
             // The reply has status 201, one discrepancy and one warning, which the summary shows
             // as "écarts=1 Durée hors barème".
             Json donnees{{"designation", "Climatiseur split"}, {"famille_id", 1}, {"lieu_id", nullptr}};
             co_return resumeResultat(co_await c.creerBien(1, donnees));
         },
         "POST",
         d + "biens",
         {},
         R"({"designation":"Climatiseur split","famille_id":1,"lieu_id":null})",
         {},
         Reponse::json(resultatEnregistrement, 201),
         QStringLiteral("7 EXE-000007 Climatiseur split dépenses=1 écarts=1 Durée hors barème")},
        {"modifierBien, détacher d'un ensemble",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // Detaching is expressed by a null value, so leaving the key out would send a body
             // that asks for nothing. The reply has only "data": missing discrepancies and
             // warnings must read as empty lists.
             Json donnees{{"ensemble_id", nullptr}};
             co_return resumeResultat(co_await c.modifierBien(1, 7, donnees));
         },
         "PATCH",
         d + "biens/7",
         {},
         R"({"ensemble_id":null})",
         {},
         Reponse::json(Json{{"data", bienJson}}),
         QStringLiteral("7 EXE-000007 Climatiseur split dépenses=1 écarts=0 ")},
        {"supprimerBien",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // There is no value to summarise, so reaching the next line is the proof that the
             // call ended without an exception.
             co_await c.supprimerBien(1, 4);
             co_return QStringLiteral("fait");
         },
         "DELETE",
         d + "biens/4",
         {},
         {},
         {},
         Reponse::json(Json{{"message", "Brouillon supprimé."}}),
         QStringLiteral("fait")},
        {"qualifierBien",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // The id goes in the path and only the given fields go in the body.
             Json donnees{{"famille_id", 2}, {"valeur_origine", 350000}};
             co_return resumeResultat(co_await c.qualifierBien(1, 7, donnees));
         },
         "POST",
         d + "biens/7/qualification",
         {},
         R"({"famille_id":2,"valeur_origine":350000})",
         {},
         Reponse::json(resultatEnregistrement),
         QStringLiteral("7 EXE-000007 Climatiseur split dépenses=1 écarts=1 Durée hors barème")},
        {"creerComposant",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // Here 3 is the parent, placed in the path. The record read back has id 7, which
             // shows that the result comes from the reply and not from the arguments.
             Json donnees{{"designation", "Moteur"}};
             co_return resumeResultat(co_await c.creerComposant(1, 3, donnees));
         },
         "POST",
         d + "biens/3/composants",
         {},
         R"({"designation":"Moteur"})",
         {},
         Reponse::json(Json{{"data", bienJson}}),
         QStringLiteral("7 EXE-000007 Climatiseur split dépenses=1 écarts=0 ")},
        {"mettreEnService",
         [](ClientApi &c) -> QCoro::Task<QString> {
             Json donnees{{"date_mise_en_service", "2025-02-01"}};
             co_return resumeResultat(co_await c.mettreEnService(1, 7, donnees));
         },
         "POST",
         d + "biens/7/mise-en-service",
         {},
         R"({"date_mise_en_service":"2025-02-01"})",
         {},
         Reponse::json(resultatEnregistrement),
         QStringLiteral("7 EXE-000007 Climatiseur split dépenses=1 écarts=1 Durée hors barème")},
        {"creerDepense",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // Adding an expense gives back the whole goods record, without discrepancies or
             // warnings, hence resumeBien instead of resumeResultat.
             Json donnees{{"libelle", "Pose"}, {"montant_ht", 45000}};
             co_return resumeBien(co_await c.creerDepense(1, 7, donnees));
         },
         "POST",
         d + "biens/7/depenses",
         {},
         R"({"libelle":"Pose","montant_ht":45000})",
         {},
         Reponse::json(Json{{"data", bienJson}}),
         QStringLiteral("7 EXE-000007 Climatiseur split dépenses=1")},
        {"supprimerDepense, DELETE avec un corps",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // The reason travels in the body even though the method is DELETE. The scripted
             // record is fixed and still lists its expense, so "dépenses=1" says nothing about the
             // deletion itself.
             co_return resumeBien(co_await c.supprimerDepense(1, 7, 3, QStringLiteral("Saisie en double")));
         },
         "DELETE",
         d + "biens/7/depenses/3",
         {},
         R"({"motif":"Saisie en double"})",
         {},
         Reponse::json(Json{{"data", bienJson}}),
         QStringLiteral("7 EXE-000007 Climatiseur split dépenses=1")},
        {"lirePlanAmortissement",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // The plan is read from the root of the reply, with no "data" around it. The summary
             // takes the first line, so the reply needs at least one.
             const EcheancierAmortissement e = co_await c.lirePlanAmortissement(1, 7);
             co_return QStringLiteral("%1:%2:%3 ")
                     .arg(e.lignes.first().exercice)
                     .arg(e.lignes.first().comptable)
                     .arg(e.lignes.first().vnc) +
                 e.avertissements.join(u'|');
         },
         "GET",
         d + "biens/7/plan",
         {},
         {},
         {},
         Reponse::json(
             Json::parse(R"({"lignes": [{"exercice": "2025", "comptable": 70000, "fiscal": 70000, "vnc": 280000}],
                                       "avertissements": ["Plan estimé"]})")),
         QStringLiteral("2025:70000:280000 Plan estimé")},
        {"listerPiecesBien, un intrus écarté",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // The reply mixes two attachments with the bare number 5. An element that is not an
             // object is skipped and the order of the others kept, whereas an object without an id
             // makes the whole list fail in lectureStricteDeData.
             QStringList noms;
             for (const PieceJointe &p : co_await c.listerPiecesBien(1, 7))
                 noms << resumePiece(p);
             co_return noms.join(QStringLiteral(", "));
         },
         "GET",
         d + "biens/7/pieces",
         {},
         {},
         {},
         Reponse::json(Json::parse(R"({"data": [{"id": 1, "nom": "Facture.pdf", "nature": "facture"}, 5,
                                                {"id": 2, "nom": "Photo.jpg", "nature": "photo"}]})")),
         QStringLiteral("1 Facture.pdf facture, 2 Photo.jpg photo")},
        {"ajouterPieceBien",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // The call names no content type, yet the file part must go out as image/jpeg with
             // its name unchanged and a size of 3. The content is expected under the parts, so the
             // body column stays empty.
             FichierNomme photo{QStringLiteral("Photo.JPG"), QByteArray("\xff\xd8\xff", 3)};
             co_return resumePiece(co_await c.ajouterPieceBien(1, 7, std::move(photo), QStringLiteral("photo")));
         },
         "POST",
         d + "biens/7/pieces",
         {},
         {},
         {QStringLiteral("nature=photo"), QStringLiteral("fichier<-Photo.JPG image/jpeg 3")},
         Reponse::json(Json::parse(R"({"data": {"id": 9, "nom": "Photo.JPG", "nature": "photo"}})"), 201),
         QStringLiteral("9 Photo.JPG photo")},
        {"telechargerPiece, sans vignette : aucune requête",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // "Aucune requête" in the case name refers to the query string: the GET does go out,
             // but without any vignette parameter. The call gives the bytes directly, and Latin-1
             // maps each byte to one character, so nothing is lost in the comparison.
             co_return QString::fromLatin1(co_await c.telechargerPiece(1, 12));
         },
         "GET",
         d + "pieces/12/fichier",
         {},
         {},
         {},
         Reponse::octets("%PDF-1.4").avecNomFichier(QStringLiteral("Facture.pdf")),
         QStringLiteral("%PDF-1.4")},
        {"telechargerPiece, vignette",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // Passing true adds vignette=1 to the same path.
             co_return QString::fromLatin1(co_await c.telechargerPiece(1, 12, true));
         },
         "GET",
         d + "pieces/12/fichier",
         "vignette=1",
         {},
         {},
         Reponse::octets("PNG", "image/png"),
         QStringLiteral("PNG")},
        {"retirerPiece",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // Withdrawal is a POST that carries the reason, not a DELETE. The curly apostrophe
             // takes three bytes in UTF-8, so this case checks the encoding both in the body sent
             // and in the text read back.
             const PieceJointe p = co_await c.retirerPiece(1, 12, QStringLiteral("Pièce d’un autre bien"));
             co_return resumePiece(p) + u' ' + p.motifRetrait.value_or(QString());
         },
         "POST",
         d + "pieces/12/retrait",
         {},
         R"({"motif":"Pièce d’un autre bien"})",
         {},
         Reponse::json(Json::parse(R"({"data": {"id": 12, "nom": "Facture.pdf", "nature": "facture",
                                       "retiree_le": "2025-03-01T10:00:00Z", "motif_retrait": "Pièce d’un autre bien"}})")),
         QString::fromUtf8("12 Facture.pdf facture Pièce d’un autre bien")},
    };
}

} // namespace

// Qt Test calls the private slots one by one, with init before and cleanup after each run, and
// feeds operations from operations_data by their matching names. Most requests are checked through
// the table of cases; the last three slots script their own replies to check failures. QObject
// must stay the first base class, as moc requires.
class TestCatalogueBiens : public QObject, private PiloteCatalogue {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void operations_data();
    void operations();
    void lectureStricteDeData();
    void erreursDeChamps();
    void telechargementEchoue();
};

void TestCatalogueBiens::init()
{
    // QVERIFY marks the run as failed when the setup fails, so a test does not go on to use
    // serveur_ or client_.
    QVERIFY(monter());
}

void TestCatalogueBiens::cleanup()
{
    demonter();
}

void TestCatalogueBiens::operations_data()
{
    // The list is built again here and in operations. It depends on no changing state, so both see
    // the same cases in the same order.
    declarerCas(tousLesCas());
}

void TestCatalogueBiens::operations()
{
    // Qt Test runs this slot once for each declared row, so the list is rebuilt each time.
    jouerCas(tousLesCas());
}

void TestCatalogueBiens::lectureStricteDeData()
{
    // "data" doit être un objet pour une fiche ; une liste fait échouer la lecture.
    serveur_->repondre("GET", QStringLiteral("/api/dossiers/1/biens/7"), Reponse::json(Json{{"data", Json::array()}}));
    QVERIFY(echoueParFormat(client_->lireBien(1, 7)));
    serveur_->repondre("POST", QStringLiteral("/api/dossiers/1/biens/7/depenses"), Reponse::json(Json::object()));
    // Here the reply is an empty object, so "data" is missing altogether rather than of the wrong
    // type. Both must end in a format error and not in an empty record.
    QVERIFY(echoueParFormat(client_->creerDepense(1, 7, Json::object())));
    // Une pièce sans identifiant fait échouer toute la liste.
    serveur_->repondre("GET", QStringLiteral("/api/dossiers/1/biens/7/pieces"),
                       Reponse::json(Json::parse(R"({"data": [{"id": 1}, {"nom": "sans id"}]})")));
    QVERIFY(echoueParFormat(client_->listerPiecesBien(1, 7)));
}

void TestCatalogueBiens::erreursDeChamps()
{
    serveur_->repondre("POST", QStringLiteral("/api/dossiers/1/biens"),
                       Reponse::json(Json::parse(R"({"message": "Données invalides.",
                                                     "errors": {"designation": ["La désignation est requise."]}})"),
                                     422));
    // The empty object is enough, because the refusal comes from the scripted 422 and not from
    // what is sent.
    const std::optional<ErreurApi> e = erreurApiDe(client_->creerBien(1, Json::object()));
    // This check must come before the uses of e below: reading through an empty optional is
    // undefined, and QVERIFY leaves the function when it fails.
    QVERIFY(e);
    QCOMPARE(e->statut(), std::optional<int>(422));
    // The key is the field name found under "errors", which lets a caller tie the message to the
    // right field.
    QVERIFY(e->erreursChamps().contains(QStringLiteral("designation")));
}

void TestCatalogueBiens::telechargementEchoue()
{
    // Demandé en octets, l'échec garde le message du serveur.
    serveur_->repondre("GET", QStringLiteral("/api/dossiers/1/biens/export"),
                       Reponse::erreur(403, texteUtf8("Vous n’avez pas accès au registre.")));
    // This call normally yields bytes, so its JSON error has to be read separately from its usual
    // result.
    const std::optional<ErreurApi> e = erreurApiDe(client_->exporterRegistre(1, FiltreRegistre{}));
    QVERIFY(e);
    QCOMPARE(e->message(), texteUtf8("Vous n’avez pas accès au registre."));
}

// Starts the tests with a QCoreApplication, so no display is needed. The .moc file is included
// after it because a class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCatalogueBiens)
#include "tst_catalogue_biens.moc"
