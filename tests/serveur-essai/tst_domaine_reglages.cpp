// Le domaine des réglages du serveur d'essai vu par le vrai client : le modèle enregistré
// numérote les biens qui entrent ensuite au registre, les familles écrites se relisent, l'archive
// de remise est un zip nommé, la Box se relie et se délie, les droits décident.

#include "support/outils_api.h"

#include "domaines/etat_reglages.h"
#include "essai_domaine.h"
#include "support/serveur_factice.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// Client for Koffi's account, on which each call tried in these tests must end in 403.
std::shared_ptr<ClientEssai> koffi(const Essai &essai)
{
    return client(essai, QStringLiteral("koffi@exemple.ci"), QStringLiteral("Koffi-Essai-2026"));
}

// Un bien inscrit d'emblée au registre, famille 1 (INFO), au siège (S01).
Json bienInscrit(const char *designation)
{
    // The "comptabilite" block is what enters the bien in the register: numeroAPieceVideRefuse
    // erases it to obtain a draft without a number. There is no "numero" key, so the number has to
    // come from the model in force.
    return Json{{"designation", designation},
                {"famille_id", 1},
                {"lieu_id", 3},
                {"comptabilite",
                 {{"compte", "2442"},
                  {"valeur_origine", 900000},
                  {"methode_valorisation", nullptr},
                  {"date_estimee", false},
                  {"valeur_residuelle", 0},
                  {"date_mise_en_service", "2024-07-01"},
                  {"date_acquisition", "2024-06-20"},
                  {"plans", {{"comptable", {{"methode", "lineaire"}, {"duree_mois", 36}}}, {"fiscal", nullptr}}}}}};
}

// Naming the element type makes each inner brace group one segment and the result the list of
// them, even when there is just one, as in modeleRefuse.
Json segments(std::initializer_list<Json> elements)
{
    return Json(elements);
}

} // namespace

// numeroCompose calls the composing function directly, without a server. The other tests go
// through clients on the server that demarrer() gives, and most send a change, then read the state
// again to see what was kept.
class TestDomaineReglages : public QObject {
    Q_OBJECT

private slots:
    void numeroCompose_data();
    void numeroCompose();
    void modeleNumeroteLesNouveauxBiens_data();
    void modeleNumeroteLesNouveauxBiens();
    void modeleRefuse();
    void numeroAPieceVideRefuse_data();
    void numeroAPieceVideRefuse();
    void verrousEtReglages();
    void famillesEcrites();
    void archiveDeRemise();
    void lienBox();
    void installationEtNouveauDossier();
};

void TestDomaineReglages::numeroCompose_data()
{
    // The last figure depends on the counter: 1 ends in 8 and 2 ends in 6. The third row has 7
    // digits for a width of 6 and keeps them all, so the width pads with zeros but never cuts.
    QTest::addColumn<int>("compteur");
    QTest::addColumn<QString>("attendu");
    QTest::addRow("1") << 1 << "ABC-000001-8";
    QTest::addRow("2") << 2 << "ABC-000002-6";
    QTest::addRow("plus long que le compteur") << 1234567 << "ABC-1234567-4";
}

void TestDomaineReglages::numeroCompose()
{
    QFETCH(int, compteur);
    QFETCH(QString, attendu);
    // Five segments, five pieces: for counter 1 they give "ABC", "-", "000001", "-" and "8". The
    // dossier code is passed in lower case and must come out in capitals.
    const Json defaut = segments({{{"type", "dossier"}},
                                  {{"type", "texte"}, {"valeur", "-"}},
                                  {{"type", "compteur"}, {"chiffres", 6}},
                                  {{"type", "texte"}, {"valeur", "-"}},
                                  {{"type", "cle"}}});
    QCOMPARE(composerNumeroEssai(defaut, QStringLiteral("abc"), {}, {}, compteur), attendu);
}

void TestDomaineReglages::modeleNumeroteLesNouveauxBiens_data()
{
    QTest::addColumn<QString>("modele"); // JSON de "numerotation"
    QTest::addColumn<QString>("motif");  // expression du numéro attendu
    // Only the shape is checked here, because the counter's value depends on the biens already in
    // the example dossier.
    QTest::addRow("par défaut") << R"({"defaut":true})"
                                << R"(^EXE-\d{6}-\d$)";
    // With "compteur" set to "prefixe", the count is kept per prefix. S01/INFO- is new, so it
    // starts at 1 and the two biens created by the test get 0001 and 0002, the only endings the
    // pattern admits.
    QTest::addRow("par famille et site")
        << R"({"segments":[{"type":"site"},{"type":"texte","valeur":"/"},{"type":"famille"},{"type":"texte","valeur":"-"},{"type":"compteur","chiffres":4}],"compteur":"prefixe"})"
        << R"(^S01/INFO-000[12]$)";
}

void TestDomaineReglages::modeleNumeroteLesNouveauxBiens()
{
    QFETCH(QString, modele);
    QFETCH(QString, motif);
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    // The answer to the change already carries an example number composed with the new model, and
    // the first bien is compared with it below.
    const ReglagesDossier regles =
        attendre(c->modifierReglages(1, Json{{"numerotation", Json::parse(modele.toStdString())}}));
    QVERIFY(regles.numerotation);
    const QRegularExpression attendu(motif);
    QVERIFY2(attendu.match(regles.numerotation->exemple).hasMatch(), qPrintable(regles.numerotation->exemple));
    // A missing number becomes an empty string, so the comparison fails with a readable message
    // instead of reading an empty optional.
    const QString premier = attendre(c->creerBien(1, bienInscrit("Portable A"))).data.numero.value_or(QString());
    // Le numéro annoncé est celui que reçoit le bien suivant.
    QCOMPARE(premier, regles.numerotation->exemple);
    const QString second = attendre(c->creerBien(1, bienInscrit("Portable B"))).data.numero.value_or(QString());
    QVERIFY2(attendu.match(second).hasMatch(), qPrintable(second));
    // The second number must differ from the first: inscribing a bien moves the counter on, while
    // announcing the example did not.
    QVERIFY(second != premier);
    QCOMPARE(attendre(c->lireReglages(1)).numerotation->exemple.isEmpty(), false);
}

void TestDomaineReglages::modeleRefuse()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    // Without a counter segment, every bien of the dossier would receive the same number, so the
    // model is refused under its segments.
    const std::optional<ErreurApi> sansCompteur = erreurApiDe(c->modifierReglages(
        1, Json{{"numerotation", {{"segments", segments({{{"type", "dossier"}}})}, {"compteur", "dossier"}}}}));
    QVERIFY(sansCompteur);
    QVERIFY(sansCompteur->erreursChamps().contains(QStringLiteral("numerotation.segments")));
    // 4000000000 does not fit a signed 32-bit integer, whose maximum is 2147483647, so the width
    // must be turned down and not wrapped into some other value. Only the refusal is required
    // here, not its field.
    const std::optional<ErreurApi> tropLarge = erreurApiDe(c->modifierReglages(
        1,
        Json{{"numerotation",
              {{"segments", segments({{{"type", "compteur"}, {"chiffres", 4000000000}}})}, {"compteur", "dossier"}}}}));
    QVERIFY(tropLarge);
    // Rien n'a changé : le modèle semé vaut toujours.
    QCOMPARE(attendre(c->lireReglages(1)).numerotation->exemple.left(4), QStringLiteral("EXE-"));
    // Awa-level rights are not needed to form this request: verrousEtReglages makes the same kind
    // of change with the default account and succeeds, so the 403 comes from Koffi's account.
    QVERIFY(erreurApiDe(koffi(*essai)->modifierReglages(1, Json{{"raison_sociale", "X"}}))->statut() == 403);
}

// Un modèle qui prend le code de la famille et du site ne numérote pas un bien qui n'en donne pas
// (jamais « S01--2026-0001 ») : un refus sous le champ du numéro, où l'on peut en taper un, et le
// compteur n'avance pas.
void TestDomaineReglages::numeroAPieceVideRefuse_data()
{
    // The value is the JSON key to empty. It also serves as the end of the field name expected
    // from the grouped purchase.
    QTest::addColumn<QString>("retire");
    QTest::addRow("sans famille") << QStringLiteral("famille_id");
    QTest::addRow("sans lieu") << QStringLiteral("lieu_id");
}

void TestDomaineReglages::numeroAPieceVideRefuse()
{
    QFETCH(QString, retire);
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    // The two raw strings are joined into one JSON text. The model takes the site, the family, the
    // year and a four-digit counter, so a complete bien gets a number shaped like
    // S01-INFO-2026-0001.
    const Json modele = Json::parse(
        R"({"segments":[{"type":"site"},{"type":"texte","valeur":"-"},{"type":"famille"},{"type":"texte","valeur":"-"},)"
        R"({"type":"annee"},{"type":"texte","valeur":"-"},{"type":"compteur","chiffres":4}],"compteur":"prefixe"})");
    const ReglagesDossier regles = attendre(c->modifierReglages(1, Json{{"numerotation", modele}}));
    QVERIFY(regles.numerotation);
    // Kept until the last line of the test, where a complete bien must receive exactly this
    // number.
    const QString annonce = regles.numerotation->exemple;
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^S01-INFO-\d{4}-\d{4}$)")).match(annonce).hasMatch(),
             qPrintable(annonce));

    Json inscrit = bienInscrit("Portable incomplet");
    // The key stays in the body with a null value, so the request says openly that the bien has no
    // family or no place.
    inscrit[retire.toStdString()] = nullptr;
    const std::optional<ErreurApi> creation = erreurApiDe(c->creerBien(1, inscrit));
    QVERIFY(creation);
    QCOMPARE(creation->statut(), 422);
    // The field is prefixed here because the accounting part is nested in the body. qualifierBien
    // sends that part on its own, and the same refusal comes back under plain "numero".
    QVERIFY2(creation->erreursChamps().contains(QStringLiteral("comptabilite.numero")),
             qPrintable(creation->message()));

    // Un brouillon qui n'en dit pas plus ne s'inscrit pas sans numéro tapé.
    Json brouillon = inscrit;
    // Without the accounting part the bien is accepted as a draft despite the missing family or
    // place, since no number has to be composed yet.
    brouillon.erase("comptabilite");
    const Bien fiche = attendre(c->creerBien(1, brouillon)).data;
    QVERIFY(!fiche.numero || fiche.numero->isEmpty());
    Json valorisation = inscrit.at("comptabilite");
    const std::optional<ErreurApi> qualification = erreurApiDe(c->qualifierBien(1, fiche.id, valorisation));
    QVERIFY(qualification);
    QCOMPARE(qualification->statut(), 422);
    QVERIFY(qualification->erreursChamps().contains(QStringLiteral("numero")));
    QVERIFY(!qualification->erreursChamps().value(QStringLiteral("numero")).isEmpty());
    // A typed number replaces the composed one, so the missing piece no longer blocks the
    // inscription. It is put in capitals: "s01-tape-1" is stored as "S01-TAPE-1".
    valorisation["numero"] = "s01-tape-1";
    QCOMPARE(attendre(c->qualifierBien(1, fiche.id, valorisation)).data.numero,
             std::optional<QString>(QStringLiteral("S01-TAPE-1")));

    // Un achat groupé : la ligne en cause est refusée sous sa famille ou son lieu, rien n'est inscrit.
    Json achat = Json::parse(R"({"piece": "FA-2026-7", "fournisseur": "Bureau Plus",
        "date_acquisition": "2026-06-03", "date_mise_en_service": "2026-06-03", "montant_ht": 1000, "tva": 0,
        "lignes": [{"designation": "Bureau", "famille_id": 1, "lieu_id": 3, "valeur_estimee": 1},
                   {"designation": "Fauteuil", "famille_id": 1, "lieu_id": 3, "valeur_estimee": 1}]})");
    // Only the second line is spoiled. Lines are counted from 0 in field names, so the error is
    // expected under "lignes.1.famille_id" or "lignes.1.lieu_id".
    achat["lignes"][1][retire.toStdString()] = nullptr;
    const qint64 inscrits = attendre(c->listerBiens(1, FiltreRegistre{})).total;
    const std::optional<ErreurApi> groupe = erreurApiDe(c->creerAchatGroupe(1, achat));
    QVERIFY(groupe);
    // Comparing the full list of keys also shows that the valid first line raises no error of its
    // own.
    QCOMPARE(groupe->erreursChamps().keys(), QStringList{QStringLiteral("lignes.1.") + retire});
    // The unchanged total shows that the purchase is all or nothing: the valid first line was not
    // inscribed either.
    QCOMPARE(attendre(c->listerBiens(1, FiltreRegistre{})).total, inscrits);

    // Les refus n'ont pris aucun numéro : le bien complet suivant reçoit celui qui était annoncé.
    QCOMPARE(attendre(c->creerBien(1, bienInscrit("Portable complet"))).data.numero, std::optional<QString>(annonce));
}

void TestDomaineReglages::verrousEtReglages()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    // Only the keys sent are meant to change, so a partial body is enough. The values are checked
    // in the answer, then the name once more through a separate read.
    const ReglagesDossier apres =
        attendre(c->modifierReglages(1, Json{{"raison_sociale", "Exemple SA"}, {"seuil_immobilisation", 1500000}}));
    QCOMPARE(apres.raisonSociale, QStringLiteral("Exemple SA"));
    QCOMPARE(apres.seuilImmobilisation, 1500000);
    QCOMPARE(attendre(c->lireReglages(1)).raisonSociale, QStringLiteral("Exemple SA"));
    // Un exercice est ouvert et clos : le prorata et le mois ne changent plus.
    const std::optional<ErreurApi> verrou = erreurApiDe(c->modifierReglages(1, Json{{"prorata", "jours"}}));
    QVERIFY(verrou);
    QVERIFY(verrou->erreursChamps().contains(QStringLiteral("prorata")));
}

void TestDomaineReglages::famillesEcrites()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    // The size is taken before writing, so the test does not depend on how many families the
    // example dossier has.
    const qsizetype avant = attendre(c->listerFamilles(1)).size();
    const Json corps{{"code", "CLIM"},
                     {"libelle", "Climatiseurs"},
                     {"compte", "2441"},
                     {"methode", "degressif"},
                     {"duree_mois_comptable", 60},
                     {"coefficient", 2},
                     {"duree_mois_fiscale", nullptr},
                     {"tva_deductible", true}};
    const Famille creee = attendre(c->creerFamille(1, corps));
    QCOMPARE(creee.code, QStringLiteral("CLIM"));
    // The body sends null for the tax duration, and the answer gives 60, the accounting duration:
    // null means the same duration for both.
    QCOMPARE(creee.dureeMoisFiscale, 60);
    QList<Famille> familles = attendre(c->listerFamilles(1));
    QCOMPARE(familles.size(), avant + 1);
    QCOMPARE(familles.last().id, creee.id);
    // Le même code une seconde fois est refusé sous "code".
    QVERIFY(erreurApiDe(c->creerFamille(1, corps))->erreursChamps().contains(QStringLiteral("code")));
    // The changed body keeps the code CLIM, so the check for duplicates must leave out the family
    // being modified, or it would refuse its own code.
    Json change = corps;
    change["libelle"] = "Climatisation";
    QCOMPARE(attendre(c->modifierFamille(1, creee.id, change)).libelle, QStringLiteral("Climatisation"));
    QCOMPARE(attendre(c->listerFamilles(1)).last().libelle, QStringLiteral("Climatisation"));
    // CLIM is already taken, so this body would be refused for its code too. Getting 403 shows
    // that rights are checked before the content.
    QCOMPARE(erreurApiDe(koffi(*essai)->creerFamille(1, corps))->statut(), 403);
}

void TestDomaineReglages::archiveDeRemise()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const Telechargement archive = attendre(client(*essai)->telechargerRemise(1));
    QCOMPARE(archive.nomFichier, QStringLiteral("Tavelin remise EXE.zip"));
    // These four bytes open the first entry of a zip. An archive without entries would start with
    // a different signature.
    QVERIFY(archive.octets.startsWith("PK\x03\x04"));
    // A zip stores entry names uncompressed, so the name can be found in the raw bytes without
    // unpacking.
    QVERIFY(archive.octets.contains("LISEZMOI.txt"));
    QCOMPARE(erreurApiDe(koffi(*essai)->telechargerRemise(1))->statut(), 403);
}

void TestDomaineReglages::lienBox()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    QVERIFY(!attendre(c->lireLienGed(1)));
    // Probing comes before linking: it returns the address and, for https, the fingerprint that
    // relierGed must be given back.
    const SondeBoite https = attendre(c->sonderGed(1, QStringLiteral("https://box.exemple.ci")));
    QVERIFY(https.empreinte);
    QVERIFY(https.empreinteLisible);
    // An address typed without a scheme comes back completed as http. There is no certificate on
    // plain http, hence no fingerprint.
    const SondeBoite locale = attendre(c->sonderGed(1, QStringLiteral("127.0.0.1:8790")));
    QVERIFY(!locale.empreinte);
    QCOMPARE(locale.adresse, QStringLiteral("http://127.0.0.1:8790"));
    // Here the address and fingerprint are right and only the code is wrong. The next call does
    // the reverse, so each refusal has a single cause.
    QVERIFY(erreurApiDe(c->relierGed(1, https.adresse, QStringLiteral("000000"), https.empreinte)));
    // Une empreinte qui n'est pas celle de la sonde : refusée.
    QVERIFY(erreurApiDe(c->relierGed(1, https.adresse, QStringLiteral("123456"), QStringLiteral("ab"))));
    // Neither refusal above prevents a later link: the same address is accepted once the code and
    // the fingerprint both match.
    const LiaisonBoite liaison = attendre(c->relierGed(1, https.adresse, QStringLiteral("123456"), https.empreinte));
    QCOMPARE(liaison.etat, QStringLiteral("relie"));
    QCOMPARE(liaison.empreinteLisible, https.empreinteLisible);
    const std::optional<LiaisonBoite> relue = attendre(c->lireLienGed(1));
    QVERIFY(relue);
    QCOMPARE(relue->adresse, https.adresse);
    // Unlinking answers true when it is done, and the read that follows must find no link at all.
    QVERIFY(attendre(c->delierGed(1)));
    QVERIFY(!attendre(c->lireLienGed(1)));
    QCOMPARE(erreurApiDe(koffi(*essai)->sonderGed(1, https.adresse))->statut(), 403);
}

void TestDomaineReglages::installationEtNouveauDossier()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    // Un serveur déjà installé refuse l'installation, en français, sans rien créer.
    auto anonyme = std::make_shared<ClientEssai>(essai->adresse);
    const std::optional<ErreurApi> installation = erreurApiDe(anonyme->creerInstallation(
        QStringLiteral("essai"), QStringLiteral("123456"), Json::object(), QStringLiteral("nouveau@exemple.ci"),
        QStringLiteral("Mot-de-passe-2026"), QStringLiteral("Nouveau")));
    QVERIFY(installation);
    QCOMPARE(installation->statut(), 409);
    QCOMPARE(installation->message(), "Ce serveur est déjà installé : connectez-vous avec un compte existant.");

    // Un nouveau dossier : les champs vérifiés comme sur un vrai serveur, puis le refus de créer.
    auto c = client(*essai);
    // Two faults in one request, a code already taken and month 13. Both must come back together,
    // each under its own field, so checking does not stop at the first.
    const std::optional<ErreurApi> doublon = erreurApiDe(
        c->creerDossier(QStringLiteral("EXE"), std::nullopt, 13, QStringLiteral("Autre"), QStringLiteral("mois"), {}));
    QVERIFY(doublon);
    QCOMPARE(doublon->statut(), 422);
    QCOMPARE(doublon->erreursChamps().value(QStringLiteral("code")), "Ce code est déjà celui d’un autre dossier.");
    QCOMPARE(doublon->erreursChamps().value(QStringLiteral("mois_ouverture_exercice")),
             "Choisissez un mois de 1 à 12.");
    // Every field is valid this time, so the request gets past the 422 checks and meets the
    // refusal to create.
    const std::optional<ErreurApi> refus =
        erreurApiDe(c->creerDossier(QStringLiteral("PDP"), std::nullopt, 1, QStringLiteral("Pharmacie du Plateau"),
                                    QStringLiteral("mois"), QStringLiteral("Pharmacie du Plateau SARL")));
    QVERIFY(refus);
    QCOMPARE(refus->statut(), 403);
    QCOMPARE(refus->message(), "Le serveur d’essai ne sert que le dossier d’exemple : il ne crée pas de dossier.");
    // The profile still lists one dossier, so neither refusal left anything behind.
    QCOMPARE(attendre(c->lireProfil())->dossiers.size(), 1);
    // Sans jeton : la connexion d'abord.
    QCOMPARE(erreurApiDe(anonyme->creerDossier(QStringLiteral("PDP"), std::nullopt, 1, QStringLiteral("P"),
                                               QStringLiteral("mois"), {}))
                 ->statut(),
             401);
}

// The guiless variant runs the tests under a QCoreApplication, so no display platform is needed.
QTEST_GUILESS_MAIN(TestDomaineReglages)
#include "tst_domaine_reglages.moc"
