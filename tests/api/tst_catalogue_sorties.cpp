// Sorties, acomptes, achats groupés et import du registre : ce qui part et ce qui est lu.

#include "support/outils_api.h"

#include "support/catalogue.h"
#include "support/serveur_factice.h"

#include <QTest>

#include <memory>

namespace {

// Runs a table of client calls against a fake server: each entry pairs one call with the request
// it must produce, the answer to serve and a one-line summary of what was decoded. The JSON
// constants below serve as answers, and the resume functions flatten the decoded structures to
// text so that unlike results compare as strings. Two further tests feed misshapen answers that
// must fail as format errors. The last one swaps the transport for a subclass that keeps the
// request, to check its time limits without a network. The server and client come from the
// inherited driver, set up in init and released in cleanup around each data row.
const Json sortieJson = Json::parse(R"({"id": 4, "motif": "cession", "statut": "demandee", "prix_cession": 1500000,
                                        "a_une_piece": true})");

// The amounts agree with each other: 18500000 less the cumulative 9558333 leaves a vnc of 8941667,
// and a price of 9000000 gives a gain of 58333. The single entry balances at 9000000 on each side.
// Keep these relations when changing a figure, and update the summaries expected further down.
const Json apercuJson = Json::parse(R"({"exercice": "2025",
    "comptable": {"valeur_origine": 18500000, "dotation_complementaire": 925000, "cumul": 9558333, "vnc": 8941667},
    "fiscal": {"vnc": 8941667}, "derogatoire_repris": 0,
    "produit": {"nature": "cession", "montant": 9000000}, "plus_value_comptable": 58333, "plus_value_fiscale": 58333,
    "tva": {"reversee": 0, "raison": "Véhicule de tourisme"},
    "ecritures": [{"date": "2025-03-31", "libelle": "Cession Hilux",
                   "lignes": [{"compte": "4851", "debit": 9000000, "credit": 0}, {"compte": "822", "debit": 0, "credit": 9000000}]}],
    "avertissements": []})");

// Here "bien" is present but null, which must read as no asset; the list case further down covers
// the key being absent altogether.
const Json acompteJson =
    Json::parse(R"({"id": 2, "date": "2025-01-15", "fournisseur": "Clim Services", "compte": "2512",
                                         "montant": 200000, "bien": null})");

// Must keep at least one element in "lignes", and an error in it, because the summary reads the
// first line and its errors.
const Json analyseJson = Json::parse(R"({"date_cumul": "2024-12-31", "tolerance": 100,
    "resume": {"a_importer": 41, "en_erreur": 2, "sorties": 1, "ecarts_cumul": 0, "valeur_origine": 98000000},
    "bloquants": [], "lieux_crees": ["Magasin"], "comptes": [], "lignes": [{"rang": 3, "designation": "Groupe électrogène",
    "statut": "erreur", "erreurs": ["Date de mise en service illisible"]}]})");

// Keeps four fields, enough to show that the right object was decoded.
QString resumeSortie(const SortieBien &s)
{
    // The motif and statut go in through one two-argument call, so a percent sign in the first
    // cannot be taken for the place of the second. A missing price shows as -1, which cannot be
    // confused with a sale at 0.
    return QStringLiteral("%1 %2 %3 %4").arg(s.id).arg(s.motif, s.statut).arg(s.prixCession.value_or(-1));
}

QString resumeApercu(const ApercuSortie &a)
{
    // Entries are counted, not detailed, so the sample with one entry gives "écritures=1". The
    // reason is appended after the substitutions, so its text is never scanned for place markers.
    return QStringLiteral("%1 vnc=%2 produit=%3 écritures=%4 ")
               .arg(a.exercice)
               .arg(a.vnc)
               .arg(a.produitMontant)
               .arg(a.ecritures.size()) +
           a.raison;
}

QString resumeAcompte(const Acompte &a)
{
    // An advance not yet tied to an asset gives "bien=0", whether the key was null or absent in
    // the answer.
    return QStringLiteral("%1 %2 %3 bien=%4").arg(a.id).arg(a.fournisseur).arg(a.montant).arg(a.bienId.value_or(0));
}

// Precondition: the analysis holds at least one line, since first() must not be called on an empty
// list.
QString resumeAnalyse(const AnalyseImport &a)
{
    // For the sample analysis this gives "41 à importer, 2 en erreur, lieux Magasin, ligne 3 : "
    // followed by the errors, which would be separated by a bar if there were several.
    return QStringLiteral("%1 à importer, %2 en erreur, lieux %3, ligne %4 : ")
               .arg(a.aImporter)
               .arg(a.enErreur)
               .arg(a.lieuxCrees.join(u','))
               .arg(a.lignes.first().rang) +
           a.lignes.first().erreurs.join(u'|');
}

// The content is 8 bytes long, the number that ends the expected form parts for this file.
const FichierNomme pvCession{QStringLiteral("PV cession.pdf"), QByteArray("%PDF-1.7")};
// The capital extension checks that the media type is found whatever the case. The length is given
// explicitly and must stay equal to the 6 in the expected part.
const FichierNomme registreXlsx{QStringLiteral("Registre ancien.XLSX"), QByteArray("PK\x03\x04zz", 6)};

// Les colonnes vont de la clé de rôle à l'indice de colonne.
ParametresImport parametresComplets()
{
    // The header line, the tolerance and two of the flags differ from the values an untouched
    // structure sends in the importerRegistre case (1, 100, 0 and 0), so a setting that was
    // ignored would show up in the form.
    ParametresImport p;
    p.colonnes.inserer(QStringLiteral("designation"), Json(0));
    p.colonnes.inserer(QStringLiteral("valeur_origine"), Json(3));
    // A two-digit index shows that the number is written out in decimal, as "12".
    p.colonnes.inserer(QStringLiteral("date_mise_en_service"), Json(12));
    p.ligneEntete = 2;
    p.dateCumul = QStringLiteral("2024-12-31");
    p.tolerance = QStringLiteral("500");
    p.ignorerErreurs = true;
    p.creerLieux = false;
    p.numeroPrincipal = true;
    return p;
}

// Builds the list afresh on each call; it is called once to declare the rows and again to play
// them, so its content must not vary between calls.
QList<CasCatalogue> tousLesCas()
{
    // The 1 in this prefix is the first argument of each call below; the two must change together.
    const QString d = QStringLiteral("/api/dossiers/1/");
    // Notation for a file part: field name, arrow, file name, then media type and size in bytes.
    const QString fichierXlsx = QStringLiteral(
        "fichier<-Registre ancien.XLSX application/vnd.openxmlformats-officedocument.spreadsheetml.sheet 6");
    // Each entry is positional: title, call, method, path, query, JSON body, form parts, answer,
    // expected summary. Empty braces stand for nothing expected at that place, so none can be
    // dropped without shifting the ones after it.
    return {
        {"creerSortie sans pièce : JSON, nulls compris",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // The null note must reach the server as "note":null, and the keys must leave in the
             // order written here, as the expected body is one exact string.
             Json donnees{
                 {"motif", "cession"}, {"date_sortie", "2025-03-31"}, {"prix_cession", 1500000}, {"note", nullptr}};
             // The answer also carries a "data" object with id 3; a summary starting with 4 proves
             // that the result was read from "sortie".
             co_return resumeSortie(co_await c.creerSortie(1, 3, donnees));
         },
         "POST",
         d + "biens/3/sortie",
         {},
         R"({"motif":"cession","date_sortie":"2025-03-31","prix_cession":1500000,"note":null})",
         {},
         Reponse::json(Json{{"sortie", sortieJson}, {"data", {{"id", 3}}}}, 201),
         QStringLiteral("4 cession demandee 1500000")},
        {"creerSortie avec pièce : formulaire, pièce en dernier",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // The null sits between two real values on purpose of the check: a form has no null,
             // so "note" must vanish while its neighbours keep their order. The boolean goes out
             // as "true", unlike the import flags, which go out as 1 or 0.
             Json donnees{{"motif", "cession"},
                          {"note", nullptr},
                          {"prix_cession", 1500000},
                          {"cession_taxee", true},
                          {"date_sortie", "2025-03-31"}};
             // Passing a file as the last argument turns the same operation into a multipart form,
             // with the file in a part named "piece" after the fields.
             co_return resumeSortie(co_await c.creerSortie(1, 3, donnees, pvCession));
         },
         "POST",
         d + "biens/3/sortie",
         {},
         {},
         {QStringLiteral("motif=cession"), QStringLiteral("prix_cession=1500000"), QStringLiteral("cession_taxee=true"),
          QStringLiteral("date_sortie=2025-03-31"), QStringLiteral("piece<-PV cession.pdf application/pdf 8")},
         Reponse::json(Json{{"sortie", sortieJson}}, 201),
         QStringLiteral("4 cession demandee 1500000")},
        {"previsualiserSortie",
         [](ClientApi &c) -> QCoro::Task<QString> {
             Json donnees{{"motif", "cession"}, {"prix_cession", 9000000}};
             // The preview is decoded from "data", whereas creating, validating or refusing a
             // disposal reads "sortie".
             co_return resumeApercu(co_await c.previsualiserSortie(1, 3, donnees));
         },
         "POST",
         d + "biens/3/sortie/apercu",
         {},
         R"({"motif":"cession","prix_cession":9000000})",
         {},
         Reponse::json(Json{{"data", apercuJson}}),
         QString::fromUtf8("2025 vnc=8941667 produit=9000000 écritures=1 Véhicule de tourisme")},
        {"lireApercuSortie",
         [](ClientApi &c) -> QCoro::Task<QString> { co_return resumeApercu(co_await c.lireApercuSortie(1, 4)); },
         "GET",
         d + "sorties/4/apercu",
         {},
         {},
         {},
         Reponse::json(Json{{"data", apercuJson}}),
         QString::fromUtf8("2025 vnc=8941667 produit=9000000 écritures=1 Véhicule de tourisme")},
        {"validerSortie, sans corps",
         [](ClientApi &c) -> QCoro::Task<QString> { co_return resumeSortie(co_await c.validerSortie(1, 4)); },
         "POST",
         d + "sorties/4/validation",
         {},
         {},
         {},
         Reponse::json(Json{{"sortie", sortieJson}}),
         QStringLiteral("4 cession demandee 1500000")},
        {"refuserSortie",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // The text argument travels under "motif_refus", distinct from the "motif" of the
             // disposal itself.
             co_return resumeSortie(co_await c.refuserSortie(1, 4, QStringLiteral("Prix trop bas")));
         },
         "POST",
         d + "sorties/4/refus",
         {},
         R"({"motif_refus":"Prix trop bas"})",
         {},
         Reponse::json(Json{{"sortie", sortieJson}}),
         QStringLiteral("4 cession demandee 1500000")},
        {"ajouterPieceSortie, le fichier seul",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // The file part is named "fichier" here, not "piece" as when the file accompanies the
             // creation.
             const PieceJointe p = co_await c.ajouterPieceSortie(1, 4, pvCession);
             co_return QStringLiteral("%1 %2").arg(p.id).arg(p.origine);
         },
         "POST",
         d + "sorties/4/pieces",
         {},
         {},
         {QStringLiteral("fichier<-PV cession.pdf application/pdf 8")},
         Reponse::json(Json::parse(R"({"data": {"id": 31, "nom": "PV cession.pdf", "origine": "sortie"}})"), 201),
         QStringLiteral("31 sortie")},
        {"listerAcomptes, tous : aucune requête",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // Without the second argument no filter is sent, hence the empty query expected
             // below.
             QStringList lus;
             for (const Acompte &a : co_await c.listerAcomptes(1))
                 lus << resumeAcompte(a);
             // The order of the answer is kept, 2 before 1. The first advance has no "bien" key
             // and ends in 0; the second has an object, whose id 3 is the part retained.
             co_return lus.join(QStringLiteral(", "));
         },
         "GET",
         d + "acomptes",
         {},
         {},
         {},
         Reponse::json(Json::parse(
             R"({"data": [{"id": 2, "date": "2025-01-15", "fournisseur": "Clim Services", "montant": 200000},
             {"id": 1, "date": "2024-11-02", "fournisseur": "Auto CI", "montant": 5000000,
              "bien": {"id": 3, "numero": "EXE-000003", "designation": "Toyota Hilux"}, "impute_le": "2024-12-01"}]})")),
         QStringLiteral("2 Clim Services 200000 bien=0, 1 Auto CI 5000000 bien=3")},
        {"listerAcomptes, libres",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // The filter goes out as "libres=1". The answer's null "data" must read as an empty
             // list rather than fail, hence the size 0.
             co_return QString::number((co_await c.listerAcomptes(1, true)).size());
         },
         "GET",
         d + "acomptes",
         "libres=1",
         {},
         {},
         Reponse::json(Json{{"data", nullptr}}),
         QStringLiteral("0")},
        {"creerAcompte",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // As with a disposal sent as JSON, the null "piece" stays in the body instead of
             // being left out.
             Json donnees{
                 {"date", "2025-01-15"}, {"fournisseur", "Clim Services"}, {"montant", 200000}, {"piece", nullptr}};
             co_return resumeAcompte(co_await c.creerAcompte(1, donnees));
         },
         "POST",
         d + "acomptes",
         {},
         R"({"date":"2025-01-15","fournisseur":"Clim Services","montant":200000,"piece":null})",
         {},
         Reponse::json(Json{{"data", acompteJson}}, 201),
         QStringLiteral("2 Clim Services 200000 bien=0")},
        {"imputerAcompte",
         [](ClientApi &c) -> QCoro::Task<QString> { co_return resumeAcompte(co_await c.imputerAcompte(1, 2, 7)); },
         "POST",
         d + "acomptes/2/imputation",
         {},
         R"({"bien_id":7})",
         {},
         Reponse::json(Json::parse(R"({"data": {"id": 2, "date": "2025-01-15", "fournisseur": "Clim Services",
                                                "montant": 200000, "bien": {"id": 7}}})")),
         QStringLiteral("2 Clim Services 200000 bien=7")},
        {"supprimerAcompte, DELETE avec un corps",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // The call yields no value, and the answer's "data" is a bare number, so this also
             // checks that its content is not decoded as an object.
             co_await c.supprimerAcompte(1, 2, QStringLiteral("Saisie en double"));
             // Reached only if the deletion did not throw, so this fixed word is the proof of
             // success.
             co_return QStringLiteral("fait");
         },
         "DELETE",
         d + "acomptes/2",
         {},
         R"({"motif":"Saisie en double"})",
         {},
         Reponse::json(Json{{"data", 42}}),
         QStringLiteral("fait")},
        {"creerAchatGroupe",
         [](ClientApi &c) -> QCoro::Task<QString> {
             QStringList ids;
             Json donnees{{"piece", "FA-2025-031"}, {"methode", "valeur"}};
             // The answer holds two assets under "biens" and an empty list under "data"; reading
             // the wrong key would give an empty summary.
             for (const Bien &b : co_await c.creerAchatGroupe(1, donnees))
                 ids << QStringLiteral("%1 %2").arg(b.id).arg(b.designation);
             co_return ids.join(QStringLiteral(", "));
         },
         "POST",
         d + "achats-groupes",
         {},
         R"({"piece":"FA-2025-031","methode":"valeur"})",
         {},
         Reponse::json(Json::parse(R"({"biens": [{"id": 8, "designation": "Chaise"}, {"id": 9, "designation": "Table"}],
                                       "data": []})"),
                       201),
         QStringLiteral("8 Chaise, 9 Table")},
        {"lireFichierImport, le fichier seul",
         [](ClientApi &c) -> QCoro::Task<QString> {
             const LectureImport l = co_await c.lireFichierImport(1, registreXlsx);
             QStringList colonnes;
             // The columns come out in the order of the answer, as role and index: "designation→0"
             // then "valeur_origine→3".
             for (const auto &[role, indice] : l.colonnes)
                 colonnes << QStringLiteral("%1→%2").arg(role).arg(indice);
             co_return QStringLiteral("entête %1, %2 lignes, ").arg(l.ligneEntete).arg(l.lignes) + colonnes.join(u' ');
         },
         "POST",
         d + "registre/import/lecture",
         {},
         {},
         {fichierXlsx},
         Reponse::json(Json::parse(R"({"ligne_entete": 2, "entete": ["Désignation", "Compte", "Date", "Valeur"],
                                       "colonnes": {"designation": 0, "valeur_origine": 3}, "roles": [], "lignes": 43})")),
         QString::fromUtf8("entête 2, 43 lignes, designation→0 valeur_origine→3")},
        {"analyserImportRegistre : un champ par rôle, l'indice en décimal",
         [](ClientApi &c) -> QCoro::Task<QString> {
             // A named local lives in the coroutine frame, so the parameters remain valid for as
             // long as the call is awaited.
             const ParametresImport parametres = parametresComplets();
             // On the wire the file comes first, then the columns in insertion order, then the
             // settings. A true flag becomes 1 and a false one 0, so "creer_lieux=0" is sent, not
             // omitted.
             co_return resumeAnalyse(co_await c.analyserImportRegistre(1, registreXlsx, parametres));
         },
         "POST",
         d + "registre/import/analyse",
         {},
         {},
         {fichierXlsx, QStringLiteral("colonnes[designation]=0"), QStringLiteral("colonnes[valeur_origine]=3"),
          QStringLiteral("colonnes[date_mise_en_service]=12"), QStringLiteral("ligne_entete=2"),
          QStringLiteral("date_cumul=2024-12-31"), QStringLiteral("tolerance=500"), QStringLiteral("ignorer_erreurs=1"),
          QStringLiteral("creer_lieux=0"), QStringLiteral("numero_principal=1")},
         Reponse::json(analyseJson),
         QString::fromUtf8("41 à importer, 2 en erreur, lieux Magasin, ligne 3 : Date de mise en service illisible")},
        {"importerRegistre, sans date de cumul",
         [](ClientApi &c) -> QCoro::Task<QString> {
             ParametresImport p;
             p.colonnes.inserer(QStringLiteral("designation"), Json(1));
             p.creerLieux = true;
             // The import answers with the same structure as the analysis, so the same sample and
             // summary serve for both.
             co_return resumeAnalyse(co_await c.importerRegistre(1, registreXlsx, p));
         },
         "POST",
         d + "registre/import",
         {},
         {},
         {fichierXlsx, QStringLiteral("colonnes[designation]=1"), QStringLiteral("ligne_entete=1"),
          QStringLiteral("tolerance=100"), QStringLiteral("ignorer_erreurs=0"), QStringLiteral("creer_lieux=1"),
          QStringLiteral("numero_principal=0")},
         Reponse::json(analyseJson),
         QString::fromUtf8("41 à importer, 2 en erreur, lieux Magasin, ligne 3 : Date de mise en service illisible")},
    };
}

// Client sans réseau qui garde la dernière requête remise au transport : ses délais.
class ClientCapture : public ClientApi {
public:
    // Empty until a request reaches the transport, which lets the test tell a call that sent
    // nothing from one with wrong limits.
    std::optional<RequeteApi> derniere;

protected:
    // Replaces just the last step: the request still goes through the real building code of the
    // base class, and the answer through its real decoding.
    QCoro::Task<ReponseApi> executer(RequeteApi requete) override
    {
        derniere = std::move(requete);
        // One body must suit calls that decode different keys: creating a disposal reads "sortie",
        // adding a file to it reads "data". Removing either would make some rows throw before
        // their limits are compared.
        co_return ReponseApi{.statut = 200, .corps = R"({"data": {"id": 1}, "sortie": {"id": 1}})"};
    }
};

using Declencheur = QCoro::Task<> (*)(ClientCapture &);

// Turns tasks of different result types into one type, so that a single function pointer type can
// describe each row of the time limit table.
template <typename T> QCoro::Task<> sansResultat(QCoro::Task<T> tache)
{
    // A task can be moved but not copied. The result is dropped, while an exception still passes
    // through to whoever waits.
    co_await std::move(tache);
}

} // namespace

// Needed to store the function pointer in a test data column; the macro must stand at global
// scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(Declencheur)

class TestCatalogueSorties : public QObject, private PiloteCatalogue {
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row, not once per class, so no answer or request carries
    // over from one row to the next.
    void init();
    void cleanup();

    // Qt Test ties a data slot to its test by the "_data" suffix; renaming one without the other
    // leaves the test without rows.
    void operations_data();
    void operations();
    void sortieHorsDeSaCle_data();
    void sortieHorsDeSaCle();
    void achatGroupeIllisible_data();
    void achatGroupeIllisible();
    void delais_data();
    void delais();
};

void TestCatalogueSorties::init()
{
    // A failed check here keeps the test function from running, so the tests can use the server
    // and client without checking them again.
    QVERIFY(monter());
}

void TestCatalogueSorties::cleanup()
{
    // Runs after a failed row too, so it must cope with a test that stopped halfway.
    demonter();
}

void TestCatalogueSorties::operations_data()
{
    // Rows are declared from the same list that operations() plays; the two must stay in step for
    // a row to find its case.
    declarerCas(tousLesCas());
}

void TestCatalogueSorties::operations()
{
    jouerCas(tousLesCas());
}

void TestCatalogueSorties::sortieHorsDeSaCle_data()
{
    QTest::addColumn<QByteArray>("corps");
    // A well-formed disposal under the wrong key: there must be no falling back to "data".
    QTest::addRow("sous data seulement") << QByteArray(R"({"data": {"id": 4, "motif": "cession"}})");
    // Null is refused here, although a null list of advances reads as empty: a single expected
    // object has no empty form.
    QTest::addRow("sortie nulle") << QByteArray(R"({"sortie": null})");
    QTest::addRow("sortie en liste") << QByteArray(R"({"sortie": [{"id": 4}]})");
}

void TestCatalogueSorties::sortieHorsDeSaCle()
{
    QFETCH(QByteArray, corps);
    // The body is served as raw bytes, exactly as written in the row.
    serveur_->repondre("POST", QStringLiteral("/api/dossiers/1/sorties/4/validation"),
                       Reponse::octets(corps, "application/json"));
    QVERIFY(echoueParFormat(client_->validerSortie(1, 4)));
}

void TestCatalogueSorties::achatGroupeIllisible_data()
{
    QTest::addColumn<QByteArray>("corps");
    // The "data" list is valid in itself, but must not stand in for the missing "biens".
    QTest::addRow("biens absent") << QByteArray(R"({"data": [{"id": 8}]})");
    QTest::addRow("biens objet") << QByteArray(R"({"biens": {"id": 8}})");
    // One bad element fails the whole answer, even with a valid asset before it; nothing is
    // silently skipped.
    QTest::addRow("un élément nombre") << QByteArray(R"({"biens": [{"id": 8}, 9]})");
    // A designation alone is not enough: an asset without an id is refused.
    QTest::addRow("un bien sans id") << QByteArray(R"({"biens": [{"designation": "Chaise"}]})");
}

void TestCatalogueSorties::achatGroupeIllisible()
{
    QFETCH(QByteArray, corps);
    serveur_->repondre("POST", QStringLiteral("/api/dossiers/1/achats-groupes"),
                       Reponse::octets(corps, "application/json"));
    // An empty request body will do, since the answer alone decides the outcome.
    QVERIFY(echoueParFormat(client_->creerAchatGroupe(1, Json::object())));
}

void TestCatalogueSorties::delais_data()
{
    QTest::addColumn<Declencheur>("declencheur");
    QTest::addColumn<int>("envoiMs"); // -1 : pas de délai d'envoi
    QTest::addColumn<int>("receptionMs");

    // The explicit conversion matters: the value streamed into a column must have exactly the
    // declared type, and a lambda has its own. It works because the lambdas capture nothing. This
    // row has no sending limit and waits 60 seconds for the answer, even though a file is
    // attached.
    QTest::addRow("creerSortie avec pièce : délais ordinaires")
        << Declencheur([](ClientCapture &c) { return sansResultat(c.creerSortie(1, 3, Json::object(), pvCession)); })
        << -1 << 60000;
    // Calls dedicated to a file get 180000 ms, three minutes, in each direction.
    QTest::addRow("ajouterPieceSortie") << Declencheur([](ClientCapture &c) {
        return sansResultat(c.ajouterPieceSortie(1, 4, pvCession));
    }) << 180000 << 180000;
    QTest::addRow("ajouterPieceBien") << Declencheur([](ClientCapture &c) {
        return sansResultat(c.ajouterPieceBien(1, 7, pvCession, QStringLiteral("facture")));
    }) << 180000 << 180000;
    QTest::addRow("lireFichierImport") << Declencheur([](ClientCapture &c) {
        return sansResultat(c.lireFichierImport(1, registreXlsx));
    }) << 180000 << 180000;
    // Analysis and import keep three minutes for sending but allow 600000 ms, ten minutes, for the
    // answer; merely reading the file stays at three.
    QTest::addRow("analyserImportRegistre") << Declencheur([](ClientCapture &c) {
        return sansResultat(c.analyserImportRegistre(1, registreXlsx, ParametresImport{}));
    }) << 180000 << 600000;
    QTest::addRow("importerRegistre") << Declencheur([](ClientCapture &c) {
        return sansResultat(c.importerRegistre(1, registreXlsx, ParametresImport{}));
    }) << 180000 << 600000;
}

void TestCatalogueSorties::delais()
{
    QFETCH(Declencheur, declencheur);
    QFETCH(int, envoiMs);
    QFETCH(int, receptionMs);

    // A new client per row, so the captured request can come only from the call under test.
    ClientCapture client;
    // Waits for the task to finish, so the request has been captured and its answer decoded before
    // anything is inspected.
    attendre(declencheur(client));
    QVERIFY(client.derniere);
    const DelaisEchange &delais = client.derniere->delais;
    QCOMPARE(delais.connexion.count(), 8000);
    // An absent sending limit is mapped to the -1 of the table; a present one is compared in
    // milliseconds, for example 180000.
    QCOMPARE(delais.envoi ? int(delais.envoi->count()) : -1, envoiMs);
    QCOMPARE(int(delais.reception.count()), receptionMs);
}

// Supplies a main with an event loop but no graphical application; the generated file included
// next is needed because the test class is defined in this source file.
QTEST_GUILESS_MAIN(TestCatalogueSorties)
#include "tst_catalogue_sorties.moc"
