// Exercices et états : ce qui part vers le serveur et ce qui est lu de sa réponse.

#include "support/outils_api.h"

#include "api/client_api_exercices.h"
#include "support/catalogue.h"
#include "support/serveur_factice.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Une opération lancée sur le client, résumée en un texte court de ce qu'elle a lu.
using Appel = std::function<QString(ClientEssai &)>;
using Telecharger = std::function<QCoro::Task<Telechargement>(ClientEssai &)>;
using Envoi = std::function<QCoro::Task<>(ClientEssai &, FichierNomme)>;

// Lets the rows below write replies as raw text. Malformed text throws while the row is being
// built, before any request is made.
Json json(const char *texte)
{
    return Json::parse(texte);
}

// One closed exercise with id 3, kept as text and parsed at each use. The list, opening and
// closing rows all rely on it, so a change of its id, label or status changes their expected
// summaries.
const char *exerciceJson = R"({"id": 3, "libelle": "Exercice 2025", "debut": "2025-01-01", "fin": "2025-12-31",
                               "statut": "cloture", "cloture_le": "2026-02-10T09:00:00Z"})";

} // namespace

// These declarations let data columns carry the types as Qt meta-types. They must stand at global
// scope, which is why they come after the unnamed namespace has been closed.
Q_DECLARE_METATYPE(Appel)
Q_DECLARE_METATYPE(Reponse)
Q_DECLARE_METATYPE(Telecharger)
Q_DECLARE_METATYPE(Envoi)
Q_DECLARE_METATYPE(ReglagesExportEcritures)
Q_DECLARE_METATYPE(Json)

class TestCatalogueExercices : public QObject, private PiloteCatalogue {
    Q_OBJECT

private slots:
    // init and cleanup surround each data row and not just each slot, so a row starts with its own
    // setup and sees no requests left by the row before.
    void init();
    void cleanup();

    // Qt Test pairs each slot with the one of the same name ending in _data. Renaming only one of
    // the two breaks the link.
    void requetes_data();
    void requetes();
    void importerBalance_data();
    void importerBalance();
    void fichierVideRefuse_data();
    void fichierVideRefuse();
    void exporterEcritures_data();
    void exporterEcritures();
    void telechargements_data();
    void telechargements();
    void dataAbsente_data();
    void dataAbsente();
    void champsDe422();
    void donneesEssai();
};

void TestCatalogueExercices::init()
{
    QVERIFY(monter());
}

void TestCatalogueExercices::cleanup()
{
    demonter();
}

// Each row joins a call, the request it must produce, the reply to script and the summary expected
// from that reply. Keeping the summary a plain string lets operations with quite different result
// types share the same columns.
void TestCatalogueExercices::requetes_data()
{
    // The values streamed into a row must follow these columns in number, order and type, and the
    // names must be those fetched in requetes.
    QTest::addColumn<Appel>("appel");
    QTest::addColumn<QByteArray>("methode");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QByteArray>("requete");
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<Reponse>("reponse");
    QTest::addColumn<QString>("lu");

    // The 7 here is the first argument of the calls below. The exercise id 3 is added row by row.
    const QString ex = QStringLiteral("/api/dossiers/7/exercices");

    QTest::addRow("listerExercices")
        << Appel([](ClientEssai &c) {
               // attendre turns the task into its value, so the lambda can stay an ordinary
               // function. The summary reads "2 3 Exercice 2025 1": two items, then the id, label
               // and closed flag of the first, where true prints as 1. The second item has no
               // label and must still be accepted.
               const QList<Exercice> l = attendre(c.listerExercices(7));
               return QStringLiteral("%1 %2 %3 %4")
                   .arg(l.size())
                   .arg(l.first().id)
                   .arg(l.first().libelle)
                   .arg(l.first().estCloture());
           })
        << QByteArray("GET") << ex << QByteArray() << QByteArray()
        << Reponse::json(Json{{"data", Json::array({json(exerciceJson), json(R"({"id": 4, "debut": "2026-01-01",
               "fin": "2026-12-31", "statut": "ouvert"})")})}})
        << QStringLiteral("2 3 Exercice 2025 1");

    QTest::addRow("listerExercicesOuvrables")
        << Appel([](ClientEssai &c) {
               // Exercises that can be opened do not exist yet, so the reply gives them no id.
               // Formatting the end date shows that it was read as a date.
               const QList<ExerciceOuvrable> l = attendre(c.listerExercicesOuvrables(7));
               return l.first().libelle + u' ' + formaterDateIso(l.first().fin);
           })
        << QByteArray("GET") << ex + QStringLiteral("/ouvrables") << QByteArray() << QByteArray()
        << Reponse::json(
               json(R"({"data": [{"libelle": "Exercice 2027", "debut": "2027-01-01", "fin": "2027-12-31"}]})"))
        << QStringLiteral("Exercice 2027 2027-12-31");

    // The date is sent in ISO form, as "2027-01-01". The reply is the shared 2025 exercise, and
    // only its id is looked at.
    QTest::addRow("ouvrirExercice") << Appel([](ClientEssai &c) {
        return QString::number(attendre(c.ouvrirExercice(7, QDate(2027, 1, 1))).id);
    }) << QByteArray("POST") << ex << QByteArray()
                                    << QByteArray(R"({"date":"2027-01-01"})")
                                    << Reponse::json(Json{{"data", json(exerciceJson)}}, 201) << QStringLiteral("3");

    QTest::addRow("recalculerDotations réel")
        << Appel([](ClientEssai &c) {
               // A real run sends no body at all, rather than "simulation": false. The counts are
               // read from the root of the reply, without "data".
               const RecalculDotations r = attendre(c.recalculerDotations(7));
               return QStringLiteral("%1 %2").arg(r.biens).arg(r.nbChangements);
           })
        << QByteArray("POST") << ex + QStringLiteral("/calcul") << QByteArray() << QByteArray()
        << Reponse::json(json(R"({"biens": 4, "nb_changements": 2})")) << QStringLiteral("4 2");

    // The same path serves for the trial run: only the body {"simulation":true} makes the
    // difference, so losing it would ask for a real calculation.
    QTest::addRow("recalculerDotations simulation")
        << Appel([](ClientEssai &c) { return QString::number(attendre(c.recalculerDotations(7, true)).totaux.size()); })
        << QByteArray("POST") << ex + QStringLiteral("/calcul") << QByteArray() << QByteArray(R"({"simulation":true})")
        << Reponse::json(json(R"({"simulation": true, "biens": 4, "totaux": [{"exercice": "2025"}]})"))
        << QStringLiteral("1");

    // Closing sends no body, and the status comes from the exercise returned under "data".
    QTest::addRow("cloturerExercice") << Appel([](ClientEssai &c) { return attendre(c.cloturerExercice(7, 3)).statut; })
                                      << QByteArray("POST") << ex + QStringLiteral("/3/cloture") << QByteArray()
                                      << QByteArray() << Reponse::json(Json{{"data", json(exerciceJson)}})
                                      << QStringLiteral("cloture");

    QTest::addRow("lireTotaux") << Appel([](ClientEssai &c) {
        // The reply gives the total an account, "x", which must be ignored: the summary shows it
        // as "[]". Its fiscal amount, 283334, is one more than that of the only line, which proves
        // that the total is read and not added up again.
        const TotauxDotations t = attendre(c.lireTotaux(7, 3));
        return QStringLiteral("%1 %2 [%3] %4")
            .arg(t.lignes.first().compte)
            .arg(t.lignes.first().comptable)
            .arg(t.total.compte)
            .arg(t.total.fiscal);
    }) << QByteArray("GET") << ex + QStringLiteral("/3/totaux")
                                << QByteArray() << QByteArray()
                                << Reponse::json(
                                       json(R"({"lignes": [{"compte": "2442", "comptable": 283333, "fiscal": 283333}],
                                  "total": {"compte": "x", "comptable": 283333, "fiscal": 283334}})"))
                                << QStringLiteral("2442 283333 [] 283334");

    QTest::addRow("lireNotesAnnexes")
        << Appel([](ClientEssai &c) {
               // Two nested places are checked here: the lines under "note_3a", and the net value
               // under "controles", which ends up directly in the result.
               const NotesAnnexes n = attendre(c.lireNotesAnnexes(7, 3));
               return QStringLiteral("%1 %2").arg(n.note3a.lignes.first().poste).arg(n.controleValeurNette);
           })
        << QByteArray("GET") << ex + QStringLiteral("/3/notes") << QByteArray() << QByteArray()
        << Reponse::json(json(R"({"note_3a": {"lignes": [{"poste": "AJ", "libelle": "Matériel", "ouverture": 850000}]},
                                  "controles": {"valeur_nette": 590278}})"))
        << QStringLiteral("AJ 590278");

    QTest::addRow("lireEcritures") << Appel([](ClientEssai &c) {
        // The third argument becomes detail=bien. The debit total is read from its own field at
        // the root and not from the lines.
        const EcrituresExercice e = attendre(c.lireEcritures(7, 3, QStringLiteral("bien")));
        return QStringLiteral("%1 %2").arg(e.ecritures.first().lignes.first().compte).arg(e.totalDebit);
    }) << QByteArray("GET") << ex + QStringLiteral("/3/ecritures")
                                   << QByteArray("detail=bien") << QByteArray()
                                   << Reponse::json(
                                          json(R"({"ecritures": [{"date": "2025-12-31", "libelle": "Dotations",
                                  "lignes": [{"compte": "6813", "debit": 283333, "credit": 0}]}],
                                  "total_debit": 283333, "total_credit": 283333})"))
                                   << QStringLiteral("6813 283333");

    // Without a date the query stays empty, with no au parameter. The reply gives the total no
    // label, so "Total" has to come from the reading code.
    QTest::addRow("lireTableauAmortissement sans date")
        << Appel([](ClientEssai &c) { return attendre(c.lireTableauAmortissement(7, 3, std::nullopt)).total.libelle; })
        << QByteArray("GET") << ex + QStringLiteral("/3/amortissements") << QByteArray() << QByteArray()
        << Reponse::json(json(R"({"biens": [], "familles": [], "total": {"brut": 1}})")) << QStringLiteral("Total");

    QTest::addRow("lireTableauAmortissement à une date")
        << Appel([](ClientEssai &c) {
               // The designation of a goods line is read as its libelle, and the amounts are
               // looked up by key. The total is an empty object here and must not make the reading
               // fail.
               const TableauAmortissement t = attendre(c.lireTableauAmortissement(7, 3, QStringLiteral("2025-06-30")));
               return QStringLiteral("%1 %2").arg(t.biens.first().libelle).arg(t.biens.first().montants.valeur("vnc"));
           })
        << QByteArray("GET") << ex + QStringLiteral("/3/amortissements") << QByteArray("au=2025-06-30") << QByteArray()
        << Reponse::json(json(R"({"biens": [{"id": 1, "designation": "Portable", "vnc": 590278}], "total": {}})"))
        << QStringLiteral("Portable 590278");

    QTest::addRow("lireRapprochement")
        << Appel([](ClientEssai &c) {
               // The level goes out as niveau=4. A gap of 0 and a true flag give "0 1".
               const Rapprochement r = attendre(c.lireRapprochement(7, 3, 4));
               return QStringLiteral("%1 %2").arg(r.lignes.first().ecart).arg(r.concordant);
           })
        << QByteArray("GET") << ex + QStringLiteral("/3/rapprochement") << QByteArray("niveau=4") << QByteArray()
        << Reponse::json(json(R"({"lignes": [{"compte": "2442", "registre": 850000, "balance": 850000, "ecart": 0}],
                                  "concordant": true})"))
        << QStringLiteral("0 1");
}

void TestCatalogueExercices::requetes()
{
    QFETCH(Appel, appel);
    QFETCH(QByteArray, methode);
    QFETCH(QString, chemin);
    QFETCH(QByteArray, requete);
    QFETCH(QByteArray, corps);
    QFETCH(Reponse, reponse);
    QFETCH(QString, lu);

    // The reply must be in place before the call, since appel sends the request and waits for its
    // result.
    serveur_->repondre(methode, chemin, reponse);
    QCOMPARE(appel(*client_), lu);

    // Checked after the reading: exactly one request must have reached the server, with this
    // method, path, query and body. The last empty braces mean that no multipart part is expected.
    verifierEnvoiUnique(*serveur_, {methode, chemin, requete, corps, {}});
}

void TestCatalogueExercices::importerBalance_data()
{
    // The optional keeps "no mapping given" apart from a mapping, even an empty one.
    QTest::addColumn<std::optional<CarteOrdonnee<Json>>>("colonnes");
    QTest::addColumn<QStringList>("champs");

    // The level is sent in both rows, so without a mapping it is the only field beside the file.
    QTest::addRow("sans correspondance") << std::optional<CarteOrdonnee<Json>>() << QStringList{"niveau=6"};
    CarteOrdonnee<Json> colonnes;
    // One value is a number and the other a string, and both must arrive as plain text:
    // "colonnes[compte]=0" and "colonnes[solde]=D", without JSON quotes around the D.
    colonnes.inserer(QStringLiteral("compte"), Json(0));
    colonnes.inserer(QStringLiteral("solde"), Json("D"));
    QTest::addRow("avec correspondance") << std::optional<CarteOrdonnee<Json>>(colonnes)
                                         << QStringList{"niveau=6", "colonnes[compte]=0", "colonnes[solde]=D"};
}

void TestCatalogueExercices::importerBalance()
{
    QFETCH(std::optional<CarteOrdonnee<Json>>, colonnes);
    QFETCH(QStringList, champs);
    serveur_->repondre("POST", QStringLiteral("/api/dossiers/7/exercices/3/balance"),
                       Reponse::json(json(R"({"lignes": [], "concordant": false,
                                             "balance": {"fichier": "balance.xlsx", "comptes": 42}})")));
    // A hexadecimal escape takes in as many hex digits as follow it, so the space after \x04 is
    // what ends it. Without it, a following letter from a to f would become part of the byte.
    const FichierNomme fichier{QStringLiteral("balance.xlsx"), QByteArray("PK\x03\x04 octets")};
    // The file is const, so its content is still whole for the comparison with the bytes received.
    const Rapprochement r = attendre(client_->importerBalance(7, 3, fichier, colonnes, 6));
    // The balance is optional in the result, so it has to be checked before it is read through the
    // arrow below.
    QVERIFY(r.balance);
    QCOMPARE(r.balance->comptes, qint64(42));

    // The request is kept in a local variable, so the reference to its first part stays valid
    // until the end of the test.
    const RequeteRecue requete = serveur_->derniere();
    QVERIFY(!requete.multipartInvalide);
    // One part for the file and one for each field: 2 without a mapping, 4 with one. This check
    // also guarantees that a first part exists before it is taken.
    QCOMPARE(requete.parties.size(), champs.size() + 1);
    const PartieMultipart &partieFichier = requete.parties.first();
    QCOMPARE(partieFichier.nom, QStringLiteral("fichier"));
    QCOMPARE(partieFichier.nomFichier, std::optional<QString>(QStringLiteral("balance.xlsx")));
    QCOMPARE(partieFichier.typeContenu,
             QByteArray("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
    QCOMPARE(partieFichier.octets, fichier.octets);
    QStringList lus;
    // Part 0 is the file, so the fields start at 1. None of them may have a file name, or it would
    // count as a file as well.
    for (qsizetype i = 1; i < requete.parties.size(); ++i) {
        QVERIFY(!requete.parties[i].nomFichier);
        lus << requete.parties[i].nom + u'=' + requete.parties[i].texte();
    }
    // Comparing the lists checks the order too: level first, then the columns as they were
    // inserted.
    QCOMPARE(lus, champs);
}

void TestCatalogueExercices::fichierVideRefuse_data()
{
    // The wrapped coroutines wait for their call and drop its result, so two operations that
    // return different types fit in one column.
    QTest::addColumn<Envoi>("envoi");
    QTest::addColumn<QString>("nom");

    // The file is a by-value parameter, so it lives in the coroutine frame and can be moved from
    // there into the call.
    QTest::addRow("balance") << Envoi([](ClientEssai &c, FichierNomme f) -> QCoro::Task<> {
        co_await c.importerBalance(7, 3, std::move(f), std::nullopt, 6);
    }) << QStringLiteral("balance.xlsx");
    QTest::addRow("registre") << Envoi([](ClientEssai &c, FichierNomme f) -> QCoro::Task<> {
        co_await c.lireFichierImport(7, std::move(f));
    }) << QStringLiteral("registre 2025.csv");
}

// Un fichier vide n'est pas envoyé : le serveur n'en dirait que « Aucun fichier reçu. ».
void TestCatalogueExercices::fichierVideRefuse()
{
    QFETCH(Envoi, envoi);
    QFETCH(QString, nom);
    // The file has a name but no bytes, and no reply is scripted, since the error must come from
    // the client itself.
    const std::optional<ErreurApi> erreur = erreurApiDe(envoi(*client_, FichierNomme{nom, {}}));
    QVERIFY(erreur);
    // The name is repeated in the message, for example "Le fichier « balance.xlsx » est vide."
    QCOMPARE(erreur->message(), QStringLiteral("Le fichier « ") + nom + QStringLiteral(" » est vide."));
    // The error alone would not show where it came from; the empty list proves that it was raised
    // before anything was sent.
    QVERIFY(serveur_->requetes().isEmpty());
}

void TestCatalogueExercices::exporterEcritures_data()
{
    QTest::addColumn<ReglagesExportEcritures>("reglages");
    QTest::addColumn<QByteArray>("requete");
    QTest::addColumn<QString>("nomParDefaut");

    // Only the fields set here differ from the defaults. The others still appear in the query:
    // format=csv, detail=compte, journal=OD, the date pattern with its slashes sent as %2F, and
    // presentation=debit_credit.
    ReglagesExportEcritures csv;
    csv.acquisitions = true;
    csv.du = QStringLiteral("2025-01-01");
    csv.au = QStringLiteral("2025-06-30");
    csv.separateur = QStringLiteral("tabulation");
    QTest::addRow("csv complet") << csv
                                 << QByteArray("format=csv&detail=compte&journal=OD&date=jj%2Fmm%2Faaaa"
                                               "&separateur=tabulation&presentation=debit_credit&acquisitions=1"
                                               "&du=2025-01-01&au=2025-06-30")
                                 << QStringLiteral("Ecritures immobilisations.csv");

    // This row sets no acquisitions and no bounds, and the query must then leave out acquisitions,
    // du and au instead of sending 0 or empty values.
    ReglagesExportEcritures xlsx;
    xlsx.format = QStringLiteral("xlsx");
    xlsx.detail = QStringLiteral("bien");
    xlsx.journal = QStringLiteral("AMO");
    xlsx.separateur = QStringLiteral("virgule"); // jamais envoyé hors du csv
    xlsx.date = QStringLiteral("aaaa-mm-jj");
    xlsx.presentation = QStringLiteral("sens");
    QTest::addRow("xlsx sans acquisitions ni bornes")
        << xlsx << QByteArray("format=xlsx&detail=bien&journal=AMO&date=aaaa-mm-jj&presentation=sens")
        << QStringLiteral("Ecritures immobilisations.xlsx");
}

void TestCatalogueExercices::exporterEcritures()
{
    QFETCH(ReglagesExportEcritures, reglages);
    QFETCH(QByteArray, requete);
    QFETCH(QString, nomParDefaut);

    // The query is first checked as built, then once more as received. A failure here points to
    // the building of the parameters, and one on the last line to the sending.
    QCOMPARE(encoderParametres(requeteExportEcritures(reglages)), requete);
    // This is the path that lireEcritures uses too, and the query tells an export from a reading.
    // No file name is given, so the extension of the default name has to follow the chosen format.
    serveur_->repondre("GET", QStringLiteral("/api/dossiers/7/exercices/3/ecritures"),
                       Reponse::octets("Compte;Débit", "text/csv"));
    const Telechargement t = attendre(client_->exporterEcritures(7, 3, reglages));
    QCOMPARE(t.nomFichier, nomParDefaut);
    QCOMPARE(t.octets, QByteArray("Compte;Débit"));
    QCOMPARE(serveur_->derniere().requeteBrute, requete);
}

void TestCatalogueExercices::telechargements_data()
{
    // The column holds a function that returns a task, not a result, because telechargements
    // starts the same download twice.
    QTest::addColumn<Telecharger>("appel");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QByteArray>("requete");
    QTest::addColumn<QString>("nomParDefaut");

    const QString ex = QStringLiteral("/api/dossiers/7/exercices/3/");
    // Without a date only format=xlsx is sent; the next row adds au after it, and the default name
    // stays the same.
    QTest::addRow("tableau sans date") << Telecharger([](ClientEssai &c) {
        return c.exporterTableauAmortissement(7, 3, std::nullopt);
    }) << ex + QStringLiteral("amortissements")
                                       << QByteArray("format=xlsx") << texteUtf8("Tableau d\u2019amortissement.xlsx");
    QTest::addRow("tableau à une date") << Telecharger([](ClientEssai &c) {
        return c.exporterTableauAmortissement(7, 3, QStringLiteral("2025-09-30"));
    }) << ex + QStringLiteral("amortissements")
                                        << QByteArray("format=xlsx&au=2025-09-30")
                                        << texteUtf8("Tableau d\u2019amortissement.xlsx");
    QTest::addRow("notes annexes") << Telecharger([](ClientEssai &c) { return c.exporterNotesAnnexes(7, 3); })
                                   << ex + QStringLiteral("notes") << QByteArray("format=xlsx")
                                   << QStringLiteral("Notes annexes.xlsx");
    // The level follows the format in the query, as niveau=2.
    QTest::addRow("rapprochement") << Telecharger([](ClientEssai &c) { return c.exporterRapprochement(7, 3, 2); })
                                   << ex + QStringLiteral("rapprochement") << QByteArray("format=xlsx&niveau=2")
                                   << QStringLiteral("Rapprochement balance.xlsx");
}

void TestCatalogueExercices::telechargements()
{
    QFETCH(Telecharger, appel);
    QFETCH(QString, chemin);
    QFETCH(QByteArray, requete);
    QFETCH(QString, nomParDefaut);

    // Sans content-disposition : le nom par défaut, au point de code près.
    serveur_->repondre("GET", chemin, Reponse::octets("PK", "application/octet-stream"));
    // Not const, because the result of the second download is put into the same variable.
    Telechargement t = attendre(appel(*client_));
    QCOMPARE(t.nomFichier.toUcs4(), nomParDefaut.toUcs4());
    QCOMPARE(t.octets, QByteArray("PK"));
    QCOMPARE(serveur_->derniere().requeteBrute, requete);

    // Le nom donné par le serveur l'emporte.
    serveur_->repondre("GET", chemin, Reponse::octets("PK").avecNomFichier(QStringLiteral("Etat 2025.xlsx")));
    // The same call runs again with only the reply changed, so a different name can come from
    // nothing but the server.
    t = attendre(appel(*client_));
    QCOMPARE(t.nomFichier, QStringLiteral("Etat 2025.xlsx"));
}

void TestCatalogueExercices::dataAbsente_data()
{
    QTest::addColumn<Json>("corps");
    // Three ways of lacking the object: no key, a null, and a list. An empty list is the subtle
    // one, since the key is present and not null.
    QTest::addRow("sans data") << Json::object();
    QTest::addRow("data null") << Json{{"data", nullptr}};
    QTest::addRow("data liste") << Json{{"data", Json::array()}};
}

void TestCatalogueExercices::dataAbsente()
{
    // Un exercice ouvert ou clos doit revenir sous "data".
    QFETCH(Json, corps);
    // The same faulty body is scripted for opening and for closing, as both read one exercise from
    // "data".
    serveur_->repondre("POST", QStringLiteral("/api/dossiers/7/exercices"), Reponse::json(corps));
    serveur_->repondre("POST", QStringLiteral("/api/dossiers/7/exercices/3/cloture"), Reponse::json(corps));
    // Both calls must fail on the format: an exercise filled with defaults would pass for a real
    // one.
    QVERIFY(echoueParFormat(client_->ouvrirExercice(7, QDate(2027, 1, 1))));
    QVERIFY(echoueParFormat(client_->cloturerExercice(7, 3)));
}

void TestCatalogueExercices::champsDe422()
{
    serveur_->repondre("POST", QStringLiteral("/api/dossiers/7/exercices"),
                       Reponse::json(json(R"({"message": "Date refusée.",
                                             "errors": {"date": ["Un exercice couvre déjà cette date."]}})"),
                                     422));
    // The date lies inside the exercise that the message calls already covered, but the refusal
    // itself is scripted.
    const std::optional<ErreurApi> e = erreurApiDe(client_->ouvrirExercice(7, QDate(2025, 3, 1)));
    QVERIFY(e);
    QCOMPARE(e->statut(), std::optional<int>(422));
    // Only the presence of field errors is checked here, not their keys.
    QVERIFY(!e->erreursChamps().isEmpty());
}

// Works on files alone, without serveur_ or client_. It first adds up the goods records, then
// compares each state with those sums or with a state already checked, so the first comparison to
// fail names the file that disagrees. A change to one data file may call for the same change in
// several others.
void TestCatalogueExercices::donneesEssai()
{
    // Les états du serveur d'essai se lisent et s'accordent avec son registre.
    if (qEnvironmentVariableIsEmpty("TAVELIN_SOURCES"))
        QSKIP("TAVELIN_SOURCES n’est pas défini (lancer par ctest)");
    // Ends with a slash, because the relative paths below are simply appended to it.
    const QString racine = qEnvironmentVariable("TAVELIN_SOURCES") + QStringLiteral("/tests/serveur-essai/donnees/");
    // A file that cannot be opened gives a null value and not an error, so callers have to notice
    // it by themselves. Malformed text throws instead.
    const auto lire = [&](const QString &relatif) {
        QFile fichier(racine + relatif);
        if (!fichier.open(QIODevice::ReadOnly))
            return Json();
        return Json::parse(fichier.readAll().toStdString());
    };
    // Les fiches du dossier d'exemple, graines du registre en mémoire du serveur (les biens
    // qu'il engendre en plus n'entrent pas dans ces états de fichier).
    QHash<qint64, qint64> vncRegistre;
    qint64 brut = 0;
    const QStringList fiches = QDir(racine + QStringLiteral("dossiers/1/biens")).entryList({QStringLiteral("*.json")});
    // A missing folder gives an empty list too. Stopping here keeps the sums from being built on
    // nothing.
    QVERIFY(!fiches.isEmpty());
    for (const QString &fiche : fiches) {
        // entryList returns bare file names, so the folder has to be put in front again.
        const Json corps = lire(QStringLiteral("dossiers/1/biens/") + fiche);
        // Catches the null that lire returns for an unreadable file, before "data" is looked up in
        // it.
        QVERIFY(corps.is_object());
        const Bien b = lireBienJson(corps.at("data"));
        // A record without a net value enters neither the map nor the gross sum, so both cover the
        // same goods as the table. An original value that is missing counts as 0.
        if (b.vnc) {
            vncRegistre.insert(b.id, *b.vnc);
            brut += b.valeurOrigine.value_or(0);
        }
    }

    const TableauAmortissement tableau =
        lireTableauAmortissementJson(lire(QStringLiteral("dossiers/1/exercices/1/amortissements.json")));
    // The equal count comes first: the loop below runs over the lines of the table, so by itself
    // it would not notice a record that has no line.
    QCOMPARE(tableau.biens.size(), vncRegistre.size());
    qint64 vnc = 0;
    for (const LigneTableauAmortissement &l : tableau.biens) {
        // An id unknown to the map reads as 0, so a line with another net value fails here.
        QCOMPARE(l.montants.valeur(QStringLiteral("vnc")), vncRegistre.value(*l.id));
        vnc += l.montants.valeur(QStringLiteral("vnc"));
    }
    // The totals are stored in the file and not worked out on reading, so they are compared with
    // the sum of the lines and with the gross value of the records.
    QCOMPARE(tableau.total.montants.valeur(QStringLiteral("vnc")), vnc);
    QCOMPARE(tableau.total.montants.valeur(QStringLiteral("brut")), brut);

    const NotesAnnexes notes = lireNotesAnnexesJson(lire(QStringLiteral("dossiers/1/exercices/1/notes.json")));
    QCOMPARE(notes.controleValeurNette, vnc);
    const TotauxDotations totaux = lireTotauxDotationsJson(lire(QStringLiteral("dossiers/1/exercices/1/totaux.json")));
    // From here the checks form a chain: the depreciation of the table equals the accounting
    // total, which equals the debit of the entries, which equals their credit.
    QCOMPARE(totaux.total.comptable, tableau.total.montants.valeur(QStringLiteral("dotation")));
    const EcrituresExercice ecritures =
        lireEcrituresExerciceJson(lire(QStringLiteral("dossiers/1/exercices/1/ecritures.json")));
    QCOMPARE(ecritures.totalDebit, totaux.total.comptable);
    QCOMPARE(ecritures.totalCredit, ecritures.totalDebit);
    const Rapprochement rapprochement =
        lireRapprochementJson(lire(QStringLiteral("dossiers/1/exercices/1/rapprochement.json")));
    // Only the register side is compared with the goods records.
    QCOMPARE(rapprochement.totaux.valeur(QStringLiteral("brut")).registre, brut);

    const TableauDeBord tableauDeBord = lireTableauDeBordJson(lire(QStringLiteral("dossiers/1/tableau-de-bord.json")));
    // The figures are optional, and the next three lines read through them.
    QVERIFY(tableauDeBord.chiffres);
    // Each figure is optional in its turn, so the expected amount is wrapped likewise: an absent
    // figure then fails instead of passing for 0.
    QCOMPARE(tableauDeBord.chiffres->valeurNette, std::optional<qint64>(vnc));
    QCOMPARE(tableauDeBord.chiffres->valeurOrigine, std::optional<qint64>(brut));
    QCOMPARE(tableauDeBord.chiffres->dotations, std::optional<qint64>(totaux.total.comptable));
    // The dashboard must name the first exercise of the list, so the order in exercices.json
    // matters.
    QCOMPARE(tableauDeBord.exercice.libelle,
             lireExerciceJson(lire(QStringLiteral("dossiers/1/exercices.json"))["data"][0]).libelle);

    // Les autres réponses du dossier d'essai se lisent sans erreur.
    (void)lirePageJournalJson(lire(QStringLiteral("dossiers/1/journal.json")));
    (void)lireVerificationJournalJson(lire(QStringLiteral("dossiers/1/journal-verification.json"))["data"]);
    // Chaque réponse gardée dans une variable : une boucle sur l'élément d'un temporaire le lirait détruit.
    const Json lots = lire(QStringLiteral("dossiers/1/etiquettes-lots.json"));
    // Nothing is compared in these last loops: the value read is dropped, and an element passes if
    // its reading does not throw. An empty list passes as well.
    for (const Json &lot : lots["lots"])
        (void)lireLotEtiquettesJson(lot);
    const Json vierges = lire(QStringLiteral("dossiers/1/etiquettes-vierges.json"));
    for (const Json &e : vierges["etiquettes"])
        (void)lireEtiquetteViergeJson(e);
    const Json acces = lire(QStringLiteral("dossiers/1/acces.json"));
    for (const Json &a : acces["data"])
        (void)lireAccesDossierJson(a);
    // This file and the one for the backups lie at the root of the data folder, not under a
    // dossier.
    const Json appareils = lire(QStringLiteral("appareils.json"));
    for (const Json &a : appareils["data"])
        (void)lireAppareilTerrainJson(a);
    (void)lireEtatSauvegardesJson(lire(QStringLiteral("sauvegardes.json")));
}

// Runs the slots without a graphical application, while still giving the asynchronous calls a
// QCoreApplication to work with.
QTEST_GUILESS_MAIN(TestCatalogueExercices)
#include "tst_catalogue_exercices.moc"
