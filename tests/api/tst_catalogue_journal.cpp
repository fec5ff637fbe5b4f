// Journal d'audit, étiquettes, réglages, accès, boîte documentaire et tableau de bord :
// ce qui part vers le serveur et ce qui est lu de sa réponse.

#include "support/outils_api.h"

#include "support/catalogue.h"
#include "support/serveur_factice.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using Appel = std::function<QString(ClientEssai &)>;

// Parses outside the coroutines and lambdas that use it. Invalid text throws, so a typing mistake
// in a row shows up as soon as its table is built.
Json json(const char *texte)
{
    return Json::parse(texte);
}

// An access as the server writes it, with its keys at the root. The creation and modification rows
// use it as it stands, listerAcces puts it in a "data" list, and nombresRequis() wraps it in
// "data" to show that it is then refused.
const char *accesJson = R"({"id": 9, "utilisateur": {"id": 7, "nom": "Awa Koné", "email": "awa@exemple.ci"},
                            "role": "comptable", "role_libelle": "Comptable", "voir_montants": true,
                            "perimetre": [3, 4]})";

// Le 21 décembre 2026 à 10 h, heure de Paris.
QDateTime instantEssai()
{
    // No time zone is passed, so Qt takes the local one of the process. The fixed day is what lets
    // the rows state exact dates for a relative period.
    return QDateTime(QDate(2026, 12, 21), QTime(10, 0));
}

} // namespace

// Needed for these types to travel through QVariant in the test columns. The macro has to stand
// outside the unnamed namespace, and before the functions that use the columns.
Q_DECLARE_METATYPE(Appel)
Q_DECLARE_METATYPE(Reponse)
Q_DECLARE_METATYPE(Json)

class TestCatalogueJournal : public QObject, private PiloteCatalogue {
    Q_OBJECT

private slots:
    // init() and cleanup() surround each data row, so the routes and the list of received requests
    // start afresh from one row to the next.
    void init();
    void cleanup();

    void requetes_data();
    void requetes();
    void etiquettesViergesParPage_data();
    void etiquettesViergesParPage();
    void etiquettesViergesPageEnEchec();
    void etiquettesViergesTropDePages();
    void pagesTropLonguesCoupees_data();
    void pagesTropLonguesCoupees();
    void nombresRequis_data();
    void nombresRequis();
    void lienGed_data();
    void lienGed();
    void delierGed_data();
    void delierGed();
    void telechargements();
};

void TestCatalogueJournal::init()
{
    // On failure QVERIFY leaves init() at once, before the next line dereferences client_.
    QVERIFY(monter());
    // Replaces the client's clock, so the "30j" filter is counted from 21 December 2026 whatever
    // the day of the run.
    client_->horloge = [] { return instantEssai(); };
}

void TestCatalogueJournal::cleanup()
{
    demonter();
}

void TestCatalogueJournal::requetes_data()
{
    // The columns must be filled with << in the order in which they are declared here, while
    // requetes() fetches them by name.
    QTest::addColumn<Appel>("appel");
    QTest::addColumn<QByteArray>("methode");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QByteArray>("requete");
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<Reponse>("reponse");
    // A short text that each call builds from what it read. One text column can thus serve
    // operations whose result types differ.
    QTest::addColumn<QString>("lu");

    // Common start of the paths: these rows work on dossier 7.
    const QString d = QStringLiteral("/api/dossiers/7/");
    // Four rows share this answer. It says page 3 of 4 whatever page was asked for, so the rows
    // that ask for page 1 or 2 and still read "3/4" show that the numbers come from the answer,
    // not from the arguments.
    const Reponse pageJournal = Reponse::json(json(R"({"data": [{"id": 51, "action": "bien.modifie",
        "quand": "2026-12-20T08:00:00Z", "objet_type": "Bien", "objet_id": 1}],
        "meta": {"current_page": 3, "last_page": 4, "total": 160}})"));
    // Sums up a page as "3/4 160 bien.modifie". first() needs at least one line, which pageJournal
    // provides. The rows capture this lambda by value because they run after requetes_data() has
    // returned.
    const auto lirePage = [](const PageJournal &p) {
        return QStringLiteral("%1/%2 %3 %4").arg(p.currentPage).arg(p.lastPage).arg(p.total).arg(p.data.first().action);
    };

    QTest::addRow("listerJournal sans filtre")
        << Appel([lirePage](ClientEssai &c) { return lirePage(attendre(c.listerJournal(7, FiltreJournal{}, 3))); })
        << QByteArray("GET") << d + QStringLiteral("journal") << QByteArray("page=3&par_page=50") << QByteArray()
        << pageJournal << QStringLiteral("3/4 160 bien.modifie");
    QTest::addRow("listerJournal filtré")
        << Appel([lirePage](ClientEssai &c) {
               // Thirty days counted with both ends included: from 22 November to 21 December
               // 2026, that is 29 days back. The search loses its outer spaces, and its "+" must
               // travel as %2B, since a bare "+" in a query can be read as a space.
               const FiltreJournal f{QStringLiteral("bien."), QStringLiteral("30j"), QStringLiteral("  Dell + HP ")};
               return lirePage(attendre(c.listerJournal(7, f, 1)));
           })
        << QByteArray("GET") << d + QStringLiteral("journal")
        << QByteArray("page=1&par_page=50&action=bien.&du=2026-11-22&au=2026-12-21&q=Dell%20%2B%20HP") << QByteArray()
        << pageJournal << QStringLiteral("3/4 160 bien.modifie");
    QTest::addRow("listerJournal tout") << Appel([lirePage](ClientEssai &c) {
        // "tout" sets no dates, so neither du nor au is sent and the query is the same as with no
        // filter, apart from the page number.
        return lirePage(attendre(c.listerJournal(7, FiltreJournal{{}, QStringLiteral("tout"), {}}, 2)));
    }) << QByteArray("GET") << d + QStringLiteral("journal")
                                        << QByteArray("page=2&par_page=50") << QByteArray() << pageJournal
                                        << QStringLiteral("3/4 160 bien.modifie");

    // The history of one item is asked for by object type and id, with no page or size, and comes
    // back as a plain list: the page numbers in the answer are ignored.
    QTest::addRow("listerJournalBien") << Appel([](ClientEssai &c) {
        const QList<LigneJournal> l = attendre(c.listerJournalBien(7, 1));
        return QStringLiteral("%1 %2").arg(l.size()).arg(*l.first().objetId);
    }) << QByteArray("GET") << d + QStringLiteral("journal")
                                       << QByteArray("objet_type=Bien&objet_id=1") << QByteArray() << pageJournal
                                       << QStringLiteral("1 1");

    QTest::addRow("verifierJournal") << Appel([](ClientEssai &c) {
        // The boolean is formatted as a number, so an intact journal with 160 lines gives "1 160".
        const VerificationJournal v = attendre(c.verifierJournal(7));
        return QStringLiteral("%1 %2").arg(v.integre).arg(v.lignes);
    }) << QByteArray("GET") << d + QStringLiteral("journal/verification")
                                     << QByteArray() << QByteArray()
                                     << Reponse::json(json(R"({"data": {"integre": true, "lignes": 160}})"))
                                     << QStringLiteral("1 160");
    // With "data" null the result is not an error but a journal reported as not intact. An answer
    // that proves nothing must not pass for a successful check.
    QTest::addRow("verifierJournal sans data")
        << Appel([](ClientEssai &c) { return QString::number(attendre(c.verifierJournal(7)).integre); })
        << QByteArray("GET") << d + QStringLiteral("journal/verification") << QByteArray() << QByteArray()
        << Reponse::json(json(R"({"data": null})")) << QStringLiteral("0");

    QTest::addRow("lireCompteursEtiquettes")
        << Appel([](ClientEssai &c) {
               // These counters are read at the root, without a "data" envelope. "lues" is missing
               // from the answer and counts as 0.
               const CompteursEtiquettes e = attendre(c.lireCompteursEtiquettes(7));
               return QStringLiteral("%1 %2 %3").arg(e.viergesLibres).arg(e.aImprimer).arg(e.lues);
           })
        << QByteArray("GET") << d + QStringLiteral("etiquettes") << QByteArray() << QByteArray()
        << Reponse::json(json(R"({"vierges_libres": 40, "a_imprimer": 3})")) << QStringLiteral("40 3 0");

    QTest::addRow("listerBiensEtiquettes complet")
        << Appel([](ClientEssai &c) {
               // The client itself adds par_page=100 and statut=presents. The arguments are the
               // label filter, the place, the page and the search, which is trimmed before it is
               // sent.
               const PageBiens p =
                   attendre(c.listerBiensEtiquettes(7, QStringLiteral("a_imprimer"), 3, 2, QStringLiteral(" Dell ")));
               return QStringLiteral("%1 %2").arg(p.total).arg(p.data.size());
           })
        << QByteArray("GET") << d + QStringLiteral("biens")
        << QByteArray("page=2&par_page=100&statut=presents&etiquette=a_imprimer&lieu=3&q=Dell") << QByteArray()
        << Reponse::json(json(R"({"data": [], "meta": {"current_page": 2, "last_page": 2, "total": 101}})"))
        << QStringLiteral("101 0");
    QTest::addRow("listerBiensEtiquettes sans lieu ni recherche")
        << Appel([](ClientEssai &c) {
               // Without a place, and with a search made only of spaces, the two parameters
               // disappear from the query instead of being sent empty.
               return QString::number(attendre(c.listerBiensEtiquettes(7, QStringLiteral("imprimees"), std::nullopt, 1,
                                                                       QStringLiteral("  ")))
                                          .total);
           })
        << QByteArray("GET") << d + QStringLiteral("biens")
        << QByteArray("page=1&par_page=100&statut=presents&etiquette=imprimees") << QByteArray()
        << Reponse::json(json(R"({"data": [], "meta": {"total": 0}})")) << QStringLiteral("0");

    QTest::addRow("listerLotsEtiquettes")
        << Appel([](ClientEssai &c) {
               // The number 7 in the list is not a batch and is skipped, hence a size of 1.
               // premier is optional and may be dereferenced here because the answer gives it.
               const QList<LotEtiquettes> l = attendre(c.listerLotsEtiquettes(7));
               return QStringLiteral("%1 %2 %3").arg(l.size()).arg(l.first().lot).arg(*l.first().premier);
           })
        << QByteArray("GET") << d + QStringLiteral("etiquettes/lots") << QByteArray() << QByteArray()
        << Reponse::json(json(R"({"lots": [{"lot": 2, "quantite": 50, "premier": "EXE-V-000051"}, 7]})"))
        << QStringLiteral("1 2 EXE-V-000051");
    // An answer without "lots" reads as no batches at all, not as a format error.
    QTest::addRow("listerLotsEtiquettes sans lots")
        << Appel([](ClientEssai &c) { return QString::number(attendre(c.listerLotsEtiquettes(7)).size()); })
        << QByteArray("GET") << d + QStringLiteral("etiquettes/lots") << QByteArray() << QByteArray()
        << Reponse::json(Json::object()) << QStringLiteral("0");

    // The answer mixes types: 3.0 is read as batch 3, and the bare number 102 becomes the text
    // "102". The status is 201, which must count as success just like 200.
    QTest::addRow("creerLotEtiquettes") << Appel([](ClientEssai &c) {
        const ClientApi::LotCree l = attendre(c.creerLotEtiquettes(7, 2));
        return QString::number(l.lot) + u' ' + l.numeros.join(u',');
    }) << QByteArray("POST") << d + QStringLiteral("etiquettes/lots")
                                        << QByteArray() << QByteArray(R"({"quantite":2})")
                                        << Reponse::json(json(R"({"lot": 3.0, "numeros": ["EXE-V-000101", 102]})"), 201)
                                        << QStringLiteral("3 EXE-V-000101,102");
    // The numbers may be missing and then give an empty list. The batch number may not, as
    // nombresRequis() checks.
    QTest::addRow("creerLotEtiquettes sans numéros")
        << Appel([](ClientEssai &c) { return QString::number(attendre(c.creerLotEtiquettes(7, 2)).numeros.size()); })
        << QByteArray("POST") << d + QStringLiteral("etiquettes/lots") << QByteArray()
        << QByteArray(R"({"quantite":2})") << Reponse::json(json(R"({"lot": 3})")) << QStringLiteral("0");

    // The accented letters of the expected body are written as UTF-8 bytes, \xc3\xae for î and
    // \xc3\xa9 for é. They need ordinary literals, as escapes have no effect in raw ones, and a
    // separate literal must follow: in "\xa9es" the "e" would be taken as one more hexadecimal
    // digit.
    QTest::addRow("annulerEtiquettesVierges") << Appel([](ClientEssai &c) {
        return QString::number(attendre(c.annulerEtiquettesVierges(
            7, {QStringLiteral("EXE-V-000101"), QStringLiteral("EXE-V-000102")}, texteUtf8("Abîmées"))));
    }) << QByteArray("POST") << d + QStringLiteral("etiquettes/vierges/annulation")
                                              << QByteArray()
                                              << QByteArray(R"({"numeros":["EXE-V-000101","EXE-V-000102"],"motif":"Ab)"
                                                            "\xc3\xae"
                                                            R"(m)"
                                                            "\xc3\xa9"
                                                            R"(es"})")
                                              << Reponse::json(json(R"({"annulees": 2.0})")) << QStringLiteral("2");

    // The operation returns nothing, so the row expects an empty text and the real check is the
    // body that was sent.
    QTest::addRow("poserEtiquette") << Appel([](ClientEssai &c) {
        attendre(c.poserEtiquette(7, QStringLiteral("EXE-V-000051"), 4));
        return QString();
    }) << QByteArray("POST") << d + QStringLiteral("etiquettes/vierges/pose")
                                    << QByteArray() << QByteArray(R"({"numero":"EXE-V-000051","bien_id":4})")
                                    << Reponse::json(Json::object()) << QString();

    QTest::addRow("noterEtiquettesImprimees") << Appel([](ClientEssai &c) {
        return QString::number(attendre(c.noterEtiquettesImprimees(7, {1, 4})));
    }) << QByteArray("POST") << d + QStringLiteral("etiquettes/impressions")
                                              << QByteArray() << QByteArray(R"({"biens":[1,4]})")
                                              << Reponse::json(json(R"({"imprimees": 2})")) << QStringLiteral("2");
    // An empty list is still sent, as {"biens":[]}. A missing "imprimees" is read as 0, unlike
    // "annulees", whose absence is an error in nombresRequis().
    QTest::addRow("noterEtiquettesImprimees sans nombre")
        << Appel([](ClientEssai &c) { return QString::number(attendre(c.noterEtiquettesImprimees(7, {}))); })
        << QByteArray("POST") << d + QStringLiteral("etiquettes/impressions") << QByteArray()
        << QByteArray(R"({"biens":[]})") << Reponse::json(Json::object()) << QStringLiteral("0");

    QTest::addRow("lireReglages") << Appel([](ClientEssai &c) { return attendre(c.lireReglages(7)).raisonSociale; })
                                  << QByteArray("GET") << d + QStringLiteral("reglages") << QByteArray() << QByteArray()
                                  << Reponse::json(json(R"({"data": {"raison_sociale": "Société Exemple SARL"}})"))
                                  << texteUtf8("Société Exemple SARL");
    // Sends the keys it is given and no others, with nested objects kept whole. The settings in
    // the answer are then read from "data", as for lireReglages.
    QTest::addRow("modifierReglages") << Appel([](ClientEssai &c) {
        const Json donnees{{"seuil_immobilisation", 300000}, {"numerotation", Json{{"defaut", true}}}};
        return QString::number(attendre(c.modifierReglages(7, donnees)).seuilImmobilisation);
    }) << QByteArray("PATCH") << d + QStringLiteral("reglages")
                                      << QByteArray()
                                      << QByteArray(R"({"seuil_immobilisation":300000,"numerotation":{"defaut":true}})")
                                      << Reponse::json(json(R"({"data": {"seuil_immobilisation": 300000}})"))
                                      << QStringLiteral("300000");

    // The list comes under "data", whereas a single access is read at the root. The user's id, 7,
    // is taken from the nested "utilisateur" object, while 9 is the id of the access itself.
    QTest::addRow("listerAcces") << Appel([](ClientEssai &c) {
        const QList<AccesDossier> l = attendre(c.listerAcces(7));
        return QStringLiteral("%1 %2 %3").arg(l.first().id).arg(l.first().utilisateurId).arg(l.first().role);
    }) << QByteArray("GET") << d + QStringLiteral("acces")
                                 << QByteArray() << QByteArray()
                                 << Reponse::json(Json{{"data", Json::array({json(accesJson)})}})
                                 << QStringLiteral("9 7 comptable");

    // Writes an access as "9 1 [3,4]": id, right to see amounts, perimeter. A perimeter that was
    // not read and an empty one both print as [], so this text cannot tell them apart.
    const auto lireAcces = [](const AccesDossier &a) {
        QStringList perimetre;
        for (const qint64 id : a.perimetre.value_or(QList<qint64>{}))
            perimetre << QString::number(id);
        return QStringLiteral("%1 %2 [%3]").arg(a.id).arg(a.voirMontants).arg(perimetre.join(u','));
    };
    // Without a perimeter the key is left out of a creation. The row sends voir_montants false but
    // reads 1 and [3,4], which shows that the result comes from the server's answer and not from
    // the arguments.
    QTest::addRow("creerAcces tout le dossier")
        << Appel([lireAcces](ClientEssai &c) {
               return lireAcces(attendre(c.creerAcces(7, QStringLiteral("awa@exemple.ci"), std::nullopt,
                                                      QStringLiteral("comptable"), false)));
           })
        << QByteArray("POST") << d + QStringLiteral("acces") << QByteArray()
        << QByteArray(R"({"email":"awa@exemple.ci","role":"comptable","voir_montants":false})")
        << Reponse::json(json(accesJson), 201) << QStringLiteral("9 1 [3,4]");
    QTest::addRow("creerAcces périmètre")
        << Appel([lireAcces](ClientEssai &c) {
               return lireAcces(attendre(c.creerAcces(7, QStringLiteral("awa@exemple.ci"), QList<qint64>{3, 4},
                                                      QStringLiteral("agent"), true)));
           })
        << QByteArray("POST") << d + QStringLiteral("acces") << QByteArray()
        << QByteArray(R"({"email":"awa@exemple.ci","role":"agent","voir_montants":true,"perimetre":[3,4]})")
        << Reponse::json(json(accesJson), 201) << QStringLiteral("9 1 [3,4]");
    // The fifth argument asks for the whole dossier and wins over the list {3}: the body has
    // "perimetre":null, not [3]. The sixth is the right to see amounts. Both are booleans, so the
    // compiler would not notice if they were swapped.
    QTest::addRow("modifierAcces tout le dossier")
        << Appel([lireAcces](ClientEssai &c) {
               return lireAcces(
                   attendre(c.modifierAcces(7, 9, QList<qint64>{3}, QStringLiteral("valideur"), true, true)));
           })
        << QByteArray("PATCH") << d + QStringLiteral("acces/9") << QByteArray()
        << QByteArray(R"({"role":"valideur","voir_montants":true,"perimetre":null})")
        << Reponse::json(json(R"({"id": 9, "perimetre": null, "voir_montants": true})")) << QStringLiteral("9 1 []");
    // Without the whole-dossier flag the list is sent as it is. The role is not given, so its key
    // is left out. The answer lacks voir_montants, which is read as 0.
    QTest::addRow("modifierAcces périmètre") << Appel([lireAcces](ClientEssai &c) {
        return lireAcces(attendre(c.modifierAcces(7, 9, QList<qint64>{4}, std::nullopt, false, false)));
    }) << QByteArray("PATCH") << d + QStringLiteral("acces/9")
                                             << QByteArray() << QByteArray(R"({"voir_montants":false,"perimetre":[4]})")
                                             << Reponse::json(json(R"({"id": 9, "perimetre": [4]})"))
                                             << QStringLiteral("9 0 [4]");
    // Third case for the perimeter: neither a list nor the whole dossier, so the key is left out.
    // Sending null here would ask for the whole dossier, as two rows above, instead of leaving the
    // perimeter alone.
    QTest::addRow("modifierAcces périmètre inchangé") << Appel([lireAcces](ClientEssai &c) {
        return lireAcces(attendre(c.modifierAcces(7, 9, std::nullopt, std::nullopt, false, true)));
    }) << QByteArray("PATCH") << d + QStringLiteral("acces/9")
                                                      << QByteArray() << QByteArray(R"({"voir_montants":true})")
                                                      << Reponse::json(json(accesJson)) << QStringLiteral("9 1 [3,4]");
    // The access is named by the path alone, and no body goes with the DELETE.
    QTest::addRow("supprimerAcces") << Appel([](ClientEssai &c) {
        attendre(c.supprimerAcces(7, 9));
        return QString();
    }) << QByteArray("DELETE") << d + QStringLiteral("acces/9")
                                    << QByteArray() << QByteArray() << Reponse::json(Json::object()) << QString();

    // The name is optional in what is read. The "?" would show up in the compared text if the
    // client failed to pick it up.
    QTest::addRow("sonderGed") << Appel([](ClientEssai &c) {
        const SondeBoite s = attendre(c.sonderGed(7, QStringLiteral("https://boite.exemple.ci")));
        return s.adresse + u' ' + s.nom.value_or(QStringLiteral("?"));
    }) << QByteArray("POST") << d + QStringLiteral("ged/sonde")
                               << QByteArray() << QByteArray(R"({"adresse":"https://boite.exemple.ci"})")
                               << Reponse::json(
                                      json(R"({"data": {"adresse": "https://boite.exemple.ci", "nom": "Dossivo"}})"))
                               << QStringLiteral("https://boite.exemple.ci Dossivo");
    QTest::addRow("relierGed avec empreinte")
        << Appel([](ClientEssai &c) {
               // The code comes before the fingerprint in the call, but after it in the expected
               // body.
               return attendre(c.relierGed(7, QStringLiteral("https://boite.exemple.ci"), QStringLiteral("K-19"),
                                           QStringLiteral("AB12")))
                   .adresse;
           })
        << QByteArray("POST") << d + QStringLiteral("ged") << QByteArray()
        << QByteArray(R"({"adresse":"https://boite.exemple.ci","empreinte":"AB12","code":"K-19"})")
        << Reponse::json(json(R"({"data": {"adresse": "https://boite.exemple.ci"}})"), 201)
        << QStringLiteral("https://boite.exemple.ci");
    // With no fingerprint its key is left out, and not sent as null. The answer is an empty
    // object, so the date of the link falls back to a default value, 1 January 2000.
    QTest::addRow("relierGed sans empreinte") << Appel([](ClientEssai &c) {
        return formaterDateIso(
            attendre(c.relierGed(7, QStringLiteral("http://boite.local"), QStringLiteral("K"), std::nullopt)).relieLe);
    }) << QByteArray("POST") << d + QStringLiteral("ged")
                                              << QByteArray()
                                              << QByteArray(R"({"adresse":"http://boite.local","code":"K"})")
                                              << Reponse::json(Json::object()) << QStringLiteral("2000-01-01");

    QTest::addRow("lireTableauDeBord")
        << Appel([](ClientEssai &c) {
               // The figures are dereferenced without a test, which holds here because the answer
               // has a "chiffres" object.
               const TableauDeBord t = attendre(c.lireTableauDeBord(7));
               return QStringLiteral("%1 %2").arg(t.exercice.libelle).arg(t.chiffres->biens);
           })
        << QByteArray("GET") << d + QStringLiteral("tableau-de-bord") << QByteArray() << QByteArray()
        << Reponse::json(json(R"({"exercice": {"libelle": "Exercice 2026"}, "chiffres": {"biens": 4}})"))
        << QStringLiteral("Exercice 2026 4");
}

void TestCatalogueJournal::requetes()
{
    QFETCH(Appel, appel);
    QFETCH(QByteArray, methode);
    QFETCH(QString, chemin);
    QFETCH(QByteArray, requete);
    QFETCH(QByteArray, corps);
    QFETCH(Reponse, reponse);
    QFETCH(QString, lu);

    // The answer is tied to the expected method and path, and has to be in place before the next
    // line makes the call.
    serveur_->repondre(methode, chemin, reponse);
    // The call runs inside the comparison. If the result differs, the test stops here and the
    // request itself is not checked.
    QCOMPARE(appel(*client_), lu);

    // Besides the method, path, query and body, this requires that the operation made a single
    // request.
    verifierEnvoiUnique(*serveur_, {methode, chemin, requete, corps, {}});
}

// A row gives the pages the server holds, the queries the client must send in order, and the
// numbers it must return. There can be more pages than queries, which shows that the client
// stopped in time.
void TestCatalogueJournal::etiquettesViergesParPage_data()
{
    QTest::addColumn<std::optional<QString>>("statut");
    QTest::addColumn<QList<Json>>("pages");
    QTest::addColumn<QStringList>("requetes");
    QTest::addColumn<QStringList>("numeros");

    // Builds page n with one valid label, "V1" for page 1, and a text "x" that the reading must
    // skip. The second argument is JSON: nullptr leaves the key out, while "null" writes it with a
    // null value.
    const auto page = [](int n, const char *derniere) {
        Json p{{"etiquettes", Json::array({Json{{"numero", "V" + std::to_string(n)}, {"statut", "libre"}}, "x"})}};
        if (derniere)
            p["derniere_page"] = Json::parse(derniere);
        return p;
    };
    // The last page gives its count as 3.0, which must be understood as 3. The labels come back
    // joined in page order.
    QTest::addRow("trois pages") << std::optional<QString>() << QList<Json>{page(1, "3"), page(2, "3"), page(3, "3.0")}
                                 << QStringList{"lot=2&page=1", "lot=2&page=2", "lot=2&page=3"}
                                 << QStringList{"V1", "V2", "V3"};
    // Without a page count the first page is taken as the last: page 2 exists on the server but
    // must not be asked for. The next row expects the same when the count is null.
    QTest::addRow("sans dernière page") << std::optional<QString>(QStringLiteral("libre"))
                                        << QList<Json>{page(1, nullptr), page(2, nullptr)}
                                        << QStringList{"lot=2&statut=libre&page=1"} << QStringList{"V1"};
    QTest::addRow("dernière page nulle") << std::optional<QString>() << QList<Json>{page(1, "null"), page(2, "null")}
                                         << QStringList{"lot=2&page=1"} << QStringList{"V1"};
    // Labels that are missing or null count as none, yet the count on page 1 still leads the
    // client to page 2.
    QTest::addRow("sans étiquettes") << std::optional<QString>()
                                     << QList<Json>{Json{{"derniere_page", 2}}, Json{{"etiquettes", nullptr}}}
                                     << QStringList{"lot=2&page=1", "lot=2&page=2"} << QStringList{};
}

void TestCatalogueJournal::etiquettesViergesParPage()
{
    QFETCH(std::optional<QString>, statut);
    QFETCH(QList<Json>, pages);
    QFETCH(QStringList, requetes);
    QFETCH(QStringList, numeros);

    // Answers according to the page asked for: page 1 is at index 0, and a page beyond the list
    // gives an empty object. The list is captured by copy, so the handler does not depend on the
    // variables of this function.
    serveur_->repondreAvec("GET", QStringLiteral("/api/dossiers/7/etiquettes/vierges"), [pages](const RequeteRecue &r) {
        const qsizetype page = r.parametre(QStringLiteral("page")).value_or(QStringLiteral("1")).toLongLong();
        return Reponse::json(pages.value(page - 1, Json::object()));
    });
    const QList<EtiquetteVierge> etiquettes = attendre(client_->listerEtiquettesVierges(7, 2, statut));
    QStringList lus;
    for (const EtiquetteVierge &e : etiquettes)
        lus << e.numero;
    QCOMPARE(lus, numeros);
    // Comparing the raw queries as a list checks their order and their number together, so one
    // request too many also fails.
    QStringList envoyees;
    for (const RequeteRecue &r : serveur_->requetes())
        envoyees << QString::fromLatin1(r.requeteBrute);
    QCOMPARE(envoyees, requetes);
}

void TestCatalogueJournal::etiquettesViergesPageEnEchec()
{
    // Une page en échec fait échouer toute la lecture.
    serveur_->repondreSuite("GET", QStringLiteral("/api/dossiers/7/etiquettes/vierges"),
                            {Reponse::json(json(R"({"etiquettes": [{"numero": "V1"}], "derniere_page": 3})")),
                             Reponse::erreur(500, QStringLiteral("Panne."))});
    // Page 1 announces three pages and page 2 fails. The label already read, V1, is not returned
    // as a partial list: the caller gets the error with its status.
    const std::optional<ErreurApi> e = erreurApiDe(client_->listerEtiquettesVierges(7, 2));
    QVERIFY(e);
    QCOMPARE(e->statut(), std::optional<int>(500));
    // Two requests, not three: the reading stops at the failed page.
    QCOMPARE(serveur_->nombreRequetes(), 2);
}

void TestCatalogueJournal::etiquettesViergesTropDePages()
{
    // Un lot qui annonce un nombre de pages démesuré est refusé dès la première.
    serveur_->repondre("GET", QStringLiteral("/api/dossiers/7/etiquettes/vierges"),
                       Reponse::json(json(R"({"etiquettes": [], "derniere_page": 1000000000})")));
    // The count is checked against a limit before going further, hence a single request. Without
    // that limit the client would go on to ask for a billion pages.
    QVERIFY(echoueParFormat(client_->listerEtiquettesVierges(7, 2)));
    QCOMPARE(serveur_->nombreRequetes(), 1);

    // The first half left one request in the journal. Without this reset the count at the end
    // would be one too high.
    serveur_->effacerJournal();
    serveur_->repondreAvec("GET", QStringLiteral("/api/dossiers/7/etiquettes/vierges"), [](const RequeteRecue &) {
        return Reponse::json(
            Json{{"etiquettes", Json::array()}, {"derniere_page", ClientApi::pagesEtiquettesViergesMax}});
    });
    // The limit itself is still accepted: a batch that announces exactly pagesEtiquettesViergesMax
    // pages is read to the end, with one request per page.
    QVERIFY(attendre(client_->listerEtiquettesVierges(7, 2)).isEmpty());
    QCOMPARE(serveur_->nombreRequetes(), int(ClientApi::pagesEtiquettesViergesMax));
}

void TestCatalogueJournal::pagesTropLonguesCoupees_data()
{
    // taille is the page size that the client asks for in that operation. The row also gives the
    // call that sums up what was kept.
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<int>("taille");
    QTest::addColumn<Appel>("appel");
    QTest::addRow("journal, 50 demandées")
        << QStringLiteral("/api/dossiers/7/journal") << 50 << Appel([](ClientEssai &c) {
               // Gives the number of lines and the rank of the last one. Since ranks start at 1
               // and follow the server's order, "50 50" means that the first 50 were kept.
               const PageJournal p = attendre(c.listerJournal(7, {}, 1));
               return QStringLiteral("%1 %2").arg(p.data.size()).arg(*p.data.last().rang);
           });
    QTest::addRow("biens à étiqueter, 100 demandés")
        << QStringLiteral("/api/dossiers/7/biens") << 100 << Appel([](ClientEssai &c) {
               // Same summary with the id of the last item, as the items have no rank to read.
               const PageBiens p = attendre(c.listerBiensEtiquettes(7, QStringLiteral("sans"), std::nullopt, 1, {}));
               return QStringLiteral("%1 %2").arg(p.data.size()).arg(p.data.last().id);
           });
}

// Une page plus longue que la taille demandée est coupée à celle-ci, dans l'ordre du serveur.
void TestCatalogueJournal::pagesTropLonguesCoupees()
{
    QFETCH(QString, chemin);
    QFETCH(int, taille);
    QFETCH(Appel, appel);
    Json data = Json::array();
    // Sends four times too many elements, 200 for the journal and 400 for the items. Each one has
    // the keys of both kinds, so the same data serves the two rows.
    for (int i = 1; i <= 4 * taille; ++i)
        data.push_back(Json{{"id", i}, {"rang", i}, {"action", "bien.modifie"}, {"designation", "Chaise"}});
    serveur_->repondre("GET", chemin,
                       Reponse::json(Json{{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}}}}));
    // Must come before the call. It expects the client's warning about the cut, and the test fails
    // if no such message arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("coupée")));
    // "%1 %1" puts the same number in both places, so for 50 the expected text is "50 50".
    QCOMPARE(appel(*client_), QStringLiteral("%1 %1").arg(taille));
}

// A row gives one body for several operations: "annulees" serves the cancellation, "lot" the batch
// creation and "id" the two access calls. An absent number, null and text are all to be refused,
// even a text such as "2" that could be converted.
void TestCatalogueJournal::nombresRequis_data()
{
    QTest::addColumn<Json>("corps");
    QTest::addRow("absent") << Json::object();
    QTest::addRow("null") << Json{{"annulees", nullptr}, {"lot", nullptr}, {"id", nullptr}};
    QTest::addRow("texte") << Json{{"annulees", "2"}, {"lot", "3"}, {"id", "x"}};
}

void TestCatalogueJournal::nombresRequis()
{
    QFETCH(Json, corps);
    const QString d = QStringLiteral("/api/dossiers/7/");
    // The four routes answer with the same body, so each operation finds its own number missing or
    // of the wrong type.
    serveur_->repondre("POST", d + QStringLiteral("etiquettes/vierges/annulation"), Reponse::json(corps));
    serveur_->repondre("POST", d + QStringLiteral("etiquettes/lots"), Reponse::json(corps));
    serveur_->repondre("POST", d + QStringLiteral("acces"), Reponse::json(corps));
    serveur_->repondre("PATCH", d + QStringLiteral("acces/9"), Reponse::json(corps));
    // A default of 0 would be misleading in these four calls: it would pass for a cancellation
    // without effect, or for a batch or an access whose id is 0.
    QVERIFY(echoueParFormat(client_->annulerEtiquettesVierges(7, {QStringLiteral("V1")}, QStringLiteral("m"))));
    QVERIFY(echoueParFormat(client_->creerLotEtiquettes(7, 1)));
    QVERIFY(echoueParFormat(client_->creerAcces(7, QStringLiteral("a@b.c"), {}, QStringLiteral("agent"), false)));
    QVERIFY(echoueParFormat(client_->modifierAcces(7, 9, {}, {}, true, false)));
    // Un accès sous "data" n'est pas lu : ses clés sont à la racine.
    serveur_->repondre("POST", d + QStringLiteral("acces"), Reponse::json(Json{{"data", json(accesJson)}}));
    // The same access is accepted at the root in the creerAcces rows, so the envelope alone
    // explains the refusal here.
    QVERIFY(echoueParFormat(client_->creerAcces(7, QStringLiteral("a@b.c"), {}, QStringLiteral("agent"), false)));
}

// Four ways for the server to say that no box is linked: "data" null, missing, an empty object or
// an empty list. None of them may end in an error or in a link without an address.
void TestCatalogueJournal::lienGed_data()
{
    QTest::addColumn<Json>("corps");
    QTest::addColumn<QString>("adresse"); // vide : aucune liaison
    QTest::addRow("data null") << Json{{"data", nullptr}} << QString();
    QTest::addRow("sans data") << Json::object() << QString();
    QTest::addRow("data vide") << json(R"({"data": {}})") << QString();
    QTest::addRow("data liste") << json(R"({"data": []})") << QString();
    QTest::addRow("reliée") << json(R"({"data": {"adresse": "https://boite.exemple.ci", "etat": "relie",
                                                 "relie_le": "2026-03-02T10:00:00Z"}})")
                            << QStringLiteral("https://boite.exemple.ci");
}

void TestCatalogueJournal::lienGed()
{
    QFETCH(Json, corps);
    QFETCH(QString, adresse);
    serveur_->repondre("GET", QStringLiteral("/api/dossiers/7/ged"), Reponse::json(corps));
    const std::optional<LiaisonBoite> lien = attendre(client_->lireLienGed(7));
    // The client always adds this parameter when it reads the link, and the test has no say in it.
    QCOMPARE(serveur_->derniere().requeteBrute, QByteArray("verifier=1"));
    // A link must exist exactly when the row gives an address. The address is compared after that,
    // since the optional can be dereferenced only when it is filled.
    QCOMPARE(bool(lien), !adresse.isEmpty());
    if (lien)
        QCOMPARE(lien->adresse, adresse);
}

// Only a JSON true placed under "data" counts as the box having been told. The text "true", or a
// true at the root, gives false and no error.
void TestCatalogueJournal::delierGed_data()
{
    QTest::addColumn<Json>("corps");
    QTest::addColumn<bool>("prevenue");
    QTest::addRow("prévenue") << json(R"({"data": {"box_prevenue": true}})") << true;
    QTest::addRow("data vide") << json(R"({"data": {}})") << false;
    QTest::addRow("texte true") << json(R"({"data": {"box_prevenue": "true"}})") << false;
    QTest::addRow("hors de data") << json(R"({"box_prevenue": true})") << false;
}

void TestCatalogueJournal::delierGed()
{
    QFETCH(Json, corps);
    QFETCH(bool, prevenue);
    serveur_->repondre("DELETE", QStringLiteral("/api/dossiers/7/ged"), Reponse::json(corps));
    QCOMPARE(attendre(client_->delierGed(7)), prevenue);
    // The dossier is named in the path, and the DELETE goes out with an empty body.
    QVERIFY(serveur_->derniere().corps.isEmpty());
}

void TestCatalogueJournal::telechargements()
{
    const QString d = QStringLiteral("/api/dossiers/7/");
    // These two answers come without a file name, so the client has to supply one of its own.
    serveur_->repondre("GET", d + QStringLiteral("journal/export"), Reponse::octets("PK"));
    serveur_->repondre("GET", d + QStringLiteral("remise"), Reponse::octets("PK"));
    // Comparing code points makes a difference visible even between characters that look alike on
    // screen, such as two kinds of space.
    QCOMPARE(attendre(client_->exporterJournal(7)).nomFichier.toUcs4(),
             QStringLiteral("Tavelin commissaire aux comptes.zip").toUcs4());
    QVERIFY(serveur_->derniere().requeteBrute.isEmpty());
    QCOMPARE(attendre(client_->telechargerRemise(7)).nomFichier.toUcs4(),
             QStringLiteral("Tavelin remise du dossier.zip").toUcs4());

    // The same route now gives a file name, which must win over the client's default.
    serveur_->repondre("GET", d + QStringLiteral("remise"),
                       Reponse::octets("PK").avecNomFichier(QStringLiteral("Remise EXE 2026.zip")));
    const Telechargement t = attendre(client_->telechargerRemise(7));
    QCOMPARE(t.nomFichier, QStringLiteral("Remise EXE 2026.zip"));
    QCOMPARE(t.octets, QByteArray("PK"));
}

// Generates a main() without a graphical application. The .moc file included after it holds the
// meta-object code of the class defined above.
QTEST_GUILESS_MAIN(TestCatalogueJournal)
#include "tst_catalogue_journal.moc"
