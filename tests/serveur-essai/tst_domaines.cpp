// Les domaines en mémoire du serveur d'essai vus par le vrai client HTTP : une page demandée par
// listerBiens est celle du filtre, une écriture se voit à la lecture suivante, deux serveurs ne
// partagent rien, le jeton et les permissions décident.

#include "support/outils_api.h"

#include "api/issue_inconnue.h"

#include "serveur_essai.h"
#include "support/serveur_factice.h"

#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Path of the data set, fixed at build time by a macro. The tests share nothing but this path:
// they call demarrer for a server of their own, log in through client, then compare what they read
// back through the HTTP client with figures taken beforehand or with an oracle computed from the
// raw JSON. A write made by one test or data row therefore cannot disturb another.
const QString donnees = QStringLiteral(TAVELIN_DONNEES_ESSAI);

// Owns the running server, so it must outlive the clients built on its address. The unique_ptr
// makes it movable but not copyable, which is why demarrer hands it back by move inside the
// optional.
struct Essai {
    std::unique_ptr<ServeurEssai> serveur;
    QString adresse;
};

// Returns nullopt when preparation or startup fails, so callers check the optional with QVERIFY
// before they dereference it.
std::optional<Essai> demarrer()
{
    Essai essai{std::make_unique<ServeurEssai>(donnees), {}};
    QString erreur;
    // The order counts: the || prevents starting a server whose preparation failed, and the
    // address is read further down only once startup has succeeded.
    if (!essai.serveur->preparer(erreur) || !essai.serveur->serveur().demarrer())
        return std::nullopt;
    essai.adresse = essai.serveur->serveur().adresse();
    return essai;
}

// Un client connecté sous ce compte ; sans e-mail, un client sans jeton.
std::shared_ptr<ClientEssai> client(const Essai &essai, const QString &email = QStringLiteral("awa@exemple.ci"),
                                    const QString &motDePasse = QStringLiteral("Awa-Essai-2026"))
{
    // An empty e-mail skips the login altogether, which is how jetonEtPermissions gets its 401
    // answers.
    if (email.isEmpty())
        return std::make_shared<ClientEssai>(essai.adresse);
    // Two clients are needed: the first has no token and serves just to log in, the second is
    // built with the token that login returned. The local anonymous client goes away on return.
    auto anonyme = std::make_shared<ClientEssai>(essai.adresse);
    const ResultatConnexion connexion = attendre(anonyme->connecter(QStringLiteral("essai"), email, motDePasse));
    return std::make_shared<ClientEssai>(essai.adresse, OptionsClientApi{.jeton = connexion.jeton});
}

// Tout le registre, composants compris, par la route elle-même (le client demande toujours
// les racines, un parent ou un ensemble).
QList<Json> toutLeRegistre(ClientEssai &c)
{
    QList<Json> biens;
    // Pages are numbered from 1 and the loop has no condition of its own: the exit test comes
    // after the page has been read, so one page is read even if last_page were 0. at() throws if
    // data or meta is absent, so a malformed answer cannot pass for an empty register.
    for (qint64 page = 1;; ++page) {
        Parametres requete;
        requete.avec(QStringLiteral("page"), page);
        const Json lu = attendre(c.envoyerGet(QStringLiteral("/dossiers/1/biens"), std::move(requete)));
        for (const Json &bien : lu.at("data"))
            biens.append(bien);
        if (page >= lu.at("meta").at("last_page").get<qint64>())
            return biens;
    }
}

// Absent, null and non-string values all give an empty string, so a criterion can compare the
// result without testing the key first.
QString texte(const Json &bien, const char *cle)
{
    // value() returns a temporary here; binding it to a const reference keeps it alive until the
    // end of the function.
    const Json &valeur = bien.value(cle, Json());
    return valeur.is_string() ? versQString(valeur.get<std::string>()) : QString();
}

// Unlike a default of 0, nullopt keeps "no value" apart from a real zero. A null, a missing key or
// a number with a fractional type all end up there.
std::optional<qint64> entier(const Json &bien, const char *cle)
{
    const Json &valeur = bien.value(cle, Json());
    return valeur.is_number_integer() ? std::optional<qint64>(valeur.get<qint64>()) : std::nullopt;
}

using Critere = std::function<bool(const Json &)>;

// A root has no integer parent_id, whether the key is null or missing. The page criteria all start
// from this because listerBiens returns roots unless a parent is asked for.
bool racine(const Json &b)
{
    return !entier(b, "parent_id");
}

// Valid valuation body, built afresh at each call so that a test can spoil one field of its copy
// and know that this field causes the refusal. The 36 months starting on 2024-07-01 run to the end
// of June 2027 and so touch 2024, 2025, 2026 and 2027, hence the four plan lines expected in
// ecrituresVuesALaLecture.
Json corpsValorisation()
{
    return Json{{"compte", "2442"},
                {"valeur_origine", 1200000},
                {"methode_valorisation", nullptr},
                {"date_estimee", false},
                {"valeur_residuelle", 0},
                {"date_mise_en_service", "2024-07-01"},
                {"date_acquisition", "2024-06-20"},
                {"fournisseur", "Bureautique Services CI"},
                {"piece", "FA-2024-0999"},
                {"plans", {{"comptable", {{"methode", "lineaire"}, {"duree_mois", 36}}}, {"fiscal", nullptr}}}};
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, which supplies its rows. Renaming one of the pair without the other breaks the link.
class TestDomainesEssai : public QObject {
    Q_OBJECT

private slots:
    void pageDuCatalogue_data();
    void pageDuCatalogue();
    void ecrituresVuesALaLecture();
    void refusDesEcritures_data();
    void refusDesEcritures();
    void deuxServeursSansEtatCommun();
    void jetonEtPermissions();
    void ecritureHorsDossierRejouee();
};

// Pairs a filter sent to the server with a predicate that restates the same rule on raw JSON. The
// two must be changed together, since pageDuCatalogue expects exactly the same assets from both.
void TestDomainesEssai::pageDuCatalogue_data()
{
    QTest::addColumn<FiltreRegistre>("filtre");
    QTest::addColumn<Critere>("critere");

    // The returned predicate keeps the bare pointer and runs after this function has ended, so it
    // must be given string literals, which live as long as the program.
    const auto statut = [](const char *s) {
        return [s](const Json &b) { return texte(b, "statut") == QLatin1String(s); };
    };
    // En service : ni immobilisation en cours ni bien sans date de mise en service.
    QTest::addRow("par défaut : en service, racines") << FiltreRegistre{} << Critere([=](const Json &b) {
        // A missing en_cours counts as false, while a missing or null date_mise_en_service
        // excludes the asset.
        return racine(b) && statut("actif")(b) && b.value("en_cours", false) != true &&
               b.value("date_mise_en_service", Json()).is_string();
    });
    // An empty statut lifts the status filter, whereas a default FiltreRegistre keeps to assets in
    // service.
    QTest::addRow("tous les statuts") << FiltreRegistre{.statut = std::nullopt} << Critere(racine);
    QTest::addRow("à compléter") << FiltreRegistre{.statut = QStringLiteral("brouillon")}
                                 << Critere([=](const Json &b) { return racine(b) && statut("brouillon")(b); });
    // Le lieu 5 couvre 7 et 8 (chemins 1/5/7, 1/5/8), pas 50 ni 51 (1/50, 1/50/51).
    QTest::addRow("lieu et ses sous-lieux")
        << FiltreRegistre{.statut = std::nullopt, .lieu = 5} << Critere([](const Json &b) {
               // An asset without a place becomes 0, which matches none of the ids compared here.
               const qint64 l = entier(b, "lieu_id").value_or(0);
               return racine(b) && (l == 5 || l == 7 || l == 8);
           });
    QTest::addRow("présents d'un lieu") << FiltreRegistre{.statut = QStringLiteral("presents"), .lieu = 50}
                                        << Critere([](const Json &b) {
                                               const qint64 l = entier(b, "lieu_id").value_or(0);
                                               // "presents" means everything but "sorti", so drafts
                                               // count as well as active assets.
                                               return racine(b) && texte(b, "statut") != QStringLiteral("sorti") &&
                                                      (l == 50 || l == 51);
                                           });
    QTest::addRow("famille et état") << FiltreRegistre{.statut = std::nullopt,
                                                       .famille = 2,
                                                       .etat = QStringLiteral("moyen")}
                                     << Critere([](const Json &b) {
                                            // Comparing the optional directly with 2 is false when
                                            // the asset has no family, so no default is needed.
                                            return racine(b) && entier(b, "famille_id") == 2 &&
                                                   texte(b, "etat") == QStringLiteral("moyen");
                                        });
    // Recherche sans égard aux accents ni aux capitales, texte rogné.
    QTest::addRow("recherche") << FiltreRegistre{.q = QStringLiteral("  ECRAN "), .statut = std::nullopt}
                               << Critere([](const Json &b) {
                                      // The predicate looks at the start of the designation alone.
                                      // An asset the search found in any other way would make the
                                      // two lists differ, which matters when adding to the data
                                      // set.
                                      return racine(b) && texte(b, "designation").startsWith(QStringLiteral("Écran"));
                                  });
    QTest::addRow("recherche par numéro")
        << FiltreRegistre{.q = QStringLiteral("exe-00001")} << Critere([](const Json &b) {
               // With six-digit numbers, this prefix covers EXE-000010 to EXE-000019 but not
               // EXE-000001, whose fifth digit is still 0. The filter is typed in lower case to
               // show that case is ignored.
               return racine(b) && texte(b, "statut") == QStringLiteral("actif") &&
                      texte(b, "numero").startsWith(QStringLiteral("EXE-00001"));
           });
}

void TestDomainesEssai::pageDuCatalogue()
{
    QFETCH(FiltreRegistre, filtre);
    QFETCH(Critere, critere);
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);

    // The oracle: the whole register, read without filter, then sorted out here by the predicate.
    QList<qint64> attendus;
    for (const Json &bien : toutLeRegistre(*c))
        if (critere(bien))
            attendus.append(bien.at("id").get<qint64>());
    // Without this, a predicate that matched nothing would let an equally empty page pass and the
    // row would prove nothing.
    QVERIFY(!attendus.isEmpty());

    const PageBiens premiere = attendre(c->listerBiens(1, filtre));
    QCOMPARE(premiere.total, qint64(attendus.size()));
    QCOMPARE(premiere.currentPage, qint64(1));
    QList<qint64> lus;
    // Starts again at page 1, already read above, so that the same loop checks all the pages and
    // gathers their ids.
    for (qint64 page = 1; page <= premiere.lastPage; ++page) {
        const PageBiens lue = attendre(c->listerBiens(1, filtre, page));
        QCOMPARE(lue.currentPage, page);
        QVERIFY(lue.data.size() <= 25);
        for (const Bien &bien : lue.data)
            lus.append(bien.id);
    }
    // Compares the order too: filtered pages must follow the order of the unfiltered route, with
    // no asset repeated or lost between two pages.
    QCOMPARE(lus, attendus);
    // Au-delà de la dernière page : une page vide, le total reste.
    const PageBiens apres = attendre(c->listerBiens(1, filtre, premiere.lastPage + 1));
    QVERIFY(apres.data.isEmpty());
    QCOMPARE(apres.total, premiere.total);
}

// Follows one asset from draft to registered, modified, given a component and a document. The
// steps build on one another and on the figures taken at the start, so their order cannot be
// changed freely.
void TestDomainesEssai::ecrituresVuesALaLecture()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    const StatistiquesBiens avant = attendre(c->lireStatistiquesBiens(1));
    const PageBiens pageAvant = attendre(c->listerBiens(1, FiltreRegistre{}));
    // Makes sure the register is long enough for the totals to be compared across several pages
    // rather than within one.
    QVERIFY(pageAvant.lastPage >= 5);

    // Une fiche de terrain : à compléter, trouvée par sa désignation.
    const Json identite{{"designation", "  Vidéoprojecteur Epson  "},
                        {"famille_id", 1},
                        {"lieu_id", 6},
                        {"quantite", 1},
                        {"marque", "Epson"},
                        {"modele", "EB-W51"},
                        {"numero_serie", nullptr},
                        {"etat", "neuf"},
                        {"detenteur", nullptr},
                        {"note", nullptr}};
    const ResultatEnregistrementBien cree = attendre(c->creerBien(1, identite));
    // The body was sent with blanks on both sides; the server answers with the trimmed text.
    QCOMPARE(cree.data.designation, QStringLiteral("Vidéoprojecteur Epson"));
    QCOMPARE(cree.data.statut, StatutBien::brouillon);
    // Searched without its accent and in lower case, and limited to drafts, so the one result must
    // be the new record.
    const PageBiens brouillons = attendre(c->listerBiens(
        1, FiltreRegistre{.q = QStringLiteral("videoprojecteur"), .statut = QStringLiteral("brouillon")}));
    QCOMPARE(brouillons.total, qint64(1));
    QCOMPARE(brouillons.data.first().id, cree.data.id);
    QCOMPARE(attendre(c->lireStatistiquesBiens(1)).aQualifier, avant.aQualifier + 1);

    // Qualifiée : inscrite au registre, numérotée, comptée dans les valeurs.
    const ResultatEnregistrementBien qualifie = attendre(c->qualifierBien(1, cree.data.id, corpsValorisation()));
    QCOMPARE(qualifie.data.statut, StatutBien::actif);
    QVERIFY(qualifie.data.numero.has_value());
    const StatistiquesBiens apres = attendre(c->lireStatistiquesBiens(1));
    // Back to the starting figure: the draft added one and its qualification took it away, while
    // the count of registered assets gains one.
    QCOMPARE(apres.aQualifier, avant.aQualifier);
    QCOMPARE(apres.biens, avant.biens + 1);
    // The gain is the valeur_origine of corpsValorisation. Dereferencing these optionals relies on
    // an account allowed to see amounts; the agent in jetonEtPermissions gets them empty.
    QCOMPARE(*apres.valeurOrigine, *avant.valeurOrigine + 1200000);
    // Compares with the net value returned by the qualification rather than a fixed number, so the
    // total and the asset's own figure must agree.
    QCOMPARE(*apres.valeurNette - *avant.valeurNette, *qualifie.data.vnc);
    QCOMPARE(attendre(c->listerBiens(1, FiltreRegistre{})).total, pageAvant.total + 1);
    QCOMPARE(attendre(c->lirePlanAmortissement(1, cree.data.id)).lignes.size(), qsizetype(4));

    // Modifiée puis relue ; le compte des biens du lieu suit.
    attendre(c->modifierBien(1, cree.data.id, Json{{"designation", "Vidéoprojecteur de la salle"}, {"lieu_id", 4}}));
    const Bien relu = attendre(c->lireBien(1, cree.data.id));
    QCOMPARE(relu.designation, QStringLiteral("Vidéoprojecteur de la salle"));
    QCOMPARE(relu.lieuId, std::optional<qint64>(4));
    const QList<Lieu> lieux = attendre(c->listerLieux(1, false, true));
    const auto salle = std::find_if(lieux.cbegin(), lieux.cend(), [](const Lieu &l) { return l.id == 4; });
    // Must come before the dereference below, as the search gives cend() when the place is not
    // listed.
    QVERIFY(salle != lieux.cend());
    // At least 1 rather than an exact count, because the place may already hold assets from the
    // data set.
    QVERIFY(salle->biens.value_or(0) >= 1);

    // Un composant se liste sous son parent, qui en tient le compte.
    Json composant = corpsValorisation();
    // A component takes the same body as a valuation, plus its designation at the same level.
    composant["designation"] = "Lampe";
    const ResultatEnregistrementBien ajoute = attendre(c->creerComposant(1, cree.data.id, composant));
    QCOMPARE(ajoute.data.parentId, std::optional<qint64>(cree.data.id));
    const PageBiens composants =
        attendre(c->listerBiens(1, FiltreRegistre{.statut = std::nullopt, .parent = cree.data.id}));
    QCOMPARE(composants.total, qint64(1));
    QCOMPARE(attendre(c->lireBien(1, cree.data.id)).composants, qint64(1));

    // Une pièce jointe s'ajoute, se télécharge, se retire.
    const PieceJointe piece = attendre(
        c->ajouterPieceBien(1, cree.data.id, FichierNomme{QStringLiteral("Facture.pdf"), QByteArray("%PDF-1.4 essai")},
                            QStringLiteral("facture")));
    QCOMPARE(attendre(c->listerPiecesBien(1, cree.data.id)).size(), qsizetype(1));
    QCOMPARE(attendre(c->telechargerPiece(1, piece.id)), QByteArray("%PDF-1.4 essai"));
    // Removal hands back the document marked with its withdrawal date, not an empty answer.
    QVERIFY(attendre(c->retirerPiece(1, piece.id, QStringLiteral("Doublon"))).retireeLe.has_value());

    // Une autre fiche de terrain, supprimée : elle disparaît.
    const ResultatEnregistrementBien jetable = attendre(c->creerBien(1, Json{{"designation", "Chaise cassée"}}));
    // Deletion is accepted because this record is still a draft; refusDesEcritures shows the
    // refusal for a registered asset.
    attendre(c->supprimerBien(1, jetable.data.id));
    const std::optional<ErreurApi> disparu = erreurApiDe(c->lireBien(1, jetable.data.id));
    QVERIFY(disparu);
    QCOMPARE(disparu->statut(), std::optional<int>(404));
}

// The number selects the branch of the switch in refusDesEcritures, so a new row needs its own
// case there.
void TestDomainesEssai::refusDesEcritures_data()
{
    QTest::addColumn<int>("cas");
    QTest::addColumn<QString>("cle"); // vide : un message sans erreur de champ

    QTest::addRow("désignation vide") << 0 << QStringLiteral("designation");
    QTest::addRow("lieu fermé") << 1 << QStringLiteral("lieu_id");
    // The key follows the path in the body that was sent. Here the valuation sits under
    // "comptabilite" in a creation, hence the prefix; in the next row it is itself the body of the
    // qualification, so the path starts at "plans".
    QTest::addRow("inscription sans date") << 2 << QStringLiteral("comptabilite.date_mise_en_service");
    QTest::addRow("plan de zéro mois") << 3 << QStringLiteral("plans.comptable.duree_mois");
    QTest::addRow("numéro déjà pris") << 4 << QStringLiteral("numero");
    QTest::addRow("qualifier un bien sorti") << 5 << QString();
    QTest::addRow("supprimer un bien inscrit") << 6 << QString();
}

// Takes the statistics, attempts one invalid write, then checks three things: the 422 status, the
// key that carries the error, and figures that have not moved.
void TestDomainesEssai::refusDesEcritures()
{
    QFETCH(int, cas);
    QFETCH(QString, cle);
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    const StatistiquesBiens avant = attendre(c->lireStatistiquesBiens(1));

    Json valorisation = corpsValorisation();
    std::optional<ErreurApi> erreur;
    switch (cas) {
    case 0:
        erreur = erreurApiDe(c->creerBien(1, Json{{"designation", "   "}}));
        break;
    case 1:
        // Place 12 is the closed one in the data set.
        erreur = erreurApiDe(c->creerBien(1, Json{{"designation", "Étagère"}, {"lieu_id", 12}}));
        break;
    case 2:
        // The field is removed, not set to null, so the refusal concerns a missing key.
        valorisation.erase("date_mise_en_service");
        erreur = erreurApiDe(c->creerBien(1, Json{{"designation", "Étagère"}, {"comptabilite", valorisation}}));
        break;
    case 3:
        valorisation["plans"]["comptable"]["duree_mois"] = 0;
        erreur = erreurApiDe(c->qualifierBien(1, 4, valorisation));
        break;
    case 4:
        valorisation["numero"] = "EXE-000001";
        erreur = erreurApiDe(c->qualifierBien(1, 4, valorisation));
        break;
    // The braces are required: without them, the jump to the next case would cross the
    // initialisation of sortis and would not compile.
    case 5: {
        // Un bien en service se corrige ; un bien sorti ne se qualifie ni ne se corrige plus.
        const PageBiens sortis = attendre(c->listerBiens(1, FiltreRegistre{.statut = QStringLiteral("sorti")}));
        // Guards first() below, which must not be called on an empty list.
        QVERIFY(!sortis.data.isEmpty());
        erreur = erreurApiDe(c->qualifierBien(1, sortis.data.first().id, valorisation));
        break;
    }
    case 6:
        erreur = erreurApiDe(c->supprimerBien(1, 1));
        break;
    }
    // Empty if the write was accepted, and also if cas matched no branch, so a row without its
    // case fails here.
    QVERIFY(erreur);
    QCOMPARE(erreur->statut(), std::optional<int>(422));
    QVERIFY(!erreur->message().isEmpty());
    // A refusal about the state of the asset, such as cases 5 and 6, must come with a message and
    // no field error, otherwise a form would point at a field that is not at fault.
    if (cle.isEmpty())
        QVERIFY(erreur->erreursChamps().isEmpty());
    else
        QVERIFY2(erreur->erreursChamps().contains(cle), qPrintable(erreur->erreursChamps().keys().join(u' ')));
    // Rien n'a changé.
    const StatistiquesBiens apres = attendre(c->lireStatistiquesBiens(1));
    QCOMPARE(apres.biens, avant.biens);
    QCOMPARE(apres.aQualifier, avant.aQualifier);
    // Asset 1 is the one case 6 tries to delete; for the other cases this is a simple check that
    // it is untouched.
    QCOMPARE(attendre(c->lireBien(1, 1)).statut, StatutBien::actif);
}

// Both servers run at the same time on the same data path, and they must start equal for the later
// differences to mean anything.
void TestDomainesEssai::deuxServeursSansEtatCommun()
{
    const std::optional<Essai> premier = demarrer();
    const std::optional<Essai> second = demarrer();
    QVERIFY(premier && second);
    const auto a = client(*premier);
    const auto b = client(*second);
    const FiltreRegistre brouillons{.statut = QStringLiteral("brouillon")};
    const qint64 total = attendre(b->listerBiens(1, brouillons)).total;
    QCOMPARE(attendre(a->listerBiens(1, brouillons)).total, total);

    attendre(a->creerBien(1, Json{{"designation", "Tabouret"}}));
    // Changes an asset that exists on both sides: a new record alone would not show whether the
    // loaded data is shared.
    attendre(a->modifierBien(1, 2, Json{{"designation", "Bureau du premier serveur"}}));
    QCOMPARE(attendre(a->listerBiens(1, brouillons)).total, total + 1);
    // The second server must keep both its count and its own text for asset 2.
    QCOMPARE(attendre(b->listerBiens(1, brouillons)).total, total);
    QCOMPARE(attendre(b->lireBien(1, 2)).designation, QStringLiteral("Bureau de direction en bois"));
    // Le jeton d'un serveur n'ouvre pas l'autre.
    const auto croise = std::make_shared<ClientEssai>(second->adresse, OptionsClientApi{.jeton = QStringLiteral("x")});
    QCOMPARE(erreurApiDe(croise->listerBiens(1, brouillons))->statut(), std::optional<int>(401));
}

// Separates two refusals: 401 when there is no token, 403 when the account is known but lacks the
// right.
void TestDomainesEssai::jetonEtPermissions()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto anonyme = client(*essai, QString());
    QCOMPARE(erreurApiDe(anonyme->listerBiens(1, FiltreRegistre{}))->statut(), std::optional<int>(401));
    QCOMPARE(erreurApiDe(anonyme->lireStatistiquesBiens(1))->statut(), std::optional<int>(401));

    // L'agent d'inventaire lit le registre sans ses montants, et n'y écrit rien.
    const auto agent = client(*essai, QStringLiteral("koffi@exemple.ci"), QStringLiteral("Koffi-Essai-2026"));
    const PageBiens page = attendre(agent->listerBiens(1, FiltreRegistre{}));
    QVERIFY(!page.data.isEmpty());
    // The assets stay listed with their amounts left empty; the total in the statistics is
    // withheld in the same way.
    for (const Bien &bien : page.data)
        QVERIFY(!bien.valeurOrigine && !bien.vnc);
    QVERIFY(!attendre(agent->lireStatistiquesBiens(1)).valeurOrigine);
    // The four writes are all sent while the list is being built, before the first check runs.
    for (const auto &refus :
         {erreurApiDe(agent->creerBien(1, Json{{"designation", "Banc"}})),
          erreurApiDe(agent->modifierBien(1, 4, Json{{"designation", "Imprimante"}})),
          erreurApiDe(agent->qualifierBien(1, 4, corpsValorisation())), erreurApiDe(agent->supprimerBien(1, 4))}) {
        QVERIFY(refus);
        QCOMPARE(refus->statut(), std::optional<int>(403));
    }
    const auto awa = client(*essai);
    // Read again with the default account: the name shows that the modification was not applied,
    // and finding the asset at all shows that it was not deleted.
    QCOMPARE(attendre(awa->lireBien(1, 4)).designation, QStringLiteral("Imprimante multifonction Canon"));
}

// Hors des routes de dossier aussi, la déconnexion d'un appareil reprise avec sa clé rend sa
// première réponse ; une autre clé la refait, sur un appareil qui n'est plus là.
void TestDomainesEssai::ecritureHorsDossierRejouee()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    const auto deconnecter = [&](const QString &cle) {
        // The scope ends when the lambda returns, before attendre waits for the answer, so the key
        // has to be picked up during the call to envoyerDelete itself.
        PorteeIdempotence portee(cle);
        return c->envoyerDelete(QStringLiteral("/appareils/1"));
    };
    const QString cle = nouvelleCleIdempotence();
    const Json premiere = attendre(deconnecter(cle));
    // Declared outside the try because the comparison comes after it.
    std::optional<Json> reprise;
    try {
        reprise = attendre(deconnecter(cle));
    } catch (const ErreurApi &erreur) {
        // Shows the server's message in the test report. Without the replay, this second call
        // would meet a device already disconnected and end in the same 404 as the last call below.
        QFAIL(qPrintable(erreur.message()));
    }
    QVERIFY(*reprise == premiere);
    // A fresh key makes it a new action, so it is really carried out again and no longer finds the
    // device.
    const std::optional<ErreurApi> refaite = erreurApiDe(deconnecter(nouvelleCleIdempotence()));
    QVERIFY(refaite);
    QCOMPARE(refaite->statut(), std::optional<int>(404));
}

// Provides an event loop, which the network exchanges need, without a graphical session.
QTEST_GUILESS_MAIN(TestDomainesEssai)
#include "tst_domaines.moc"
