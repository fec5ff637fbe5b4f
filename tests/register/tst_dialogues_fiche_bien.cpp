// Les dialogues ouverts sur un bien existant : qualification d'une fiche à compléter ou
// correction d'un bien en service, modification de la fiche, composant, dépense et mise en
// service ; ce qu'ils chargent, ce qu'ils envoient, l'avis des exercices clôturés, les captures.

#include "banc_formulaires.h"

#include "api/issue_inconnue.h"
#include "closing/reglages_provider.h"
#include "locations/editeur_plan.h"
#include "locations/familles_provider.h"
#include "model/biens.h"
#include "model/lectures_bien.h"
#include "register/avis_enregistrement_bien.h"
#include "register/dialogue_composant.h"
#include "register/dialogue_depense.h"
#include "register/dialogue_mise_en_service.h"
#include "register/dialogue_modification_fiche.h"
#include "register/dialogue_qualification.h"
#include "register/entrees_formulaires_bien.h"
#include "register/section_identite.h"
#include "register/section_valorisation.h"
#include "socle/abonnement.h"
#include "ui/champ_controleur.h"
#include "ui/champ_montant.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/interrupteur_titre.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace banc_formulaires;

namespace {

// Turns a JSON literal into a Bien through lireBienJson, the same call that tests use directly
// when they first patch the JSON. The text must be well-formed, since it goes straight to
// Json::parse.
Bien lireBien(const char *json)
{
    return lireBienJson(Json::parse(json));
}

// Draft used wherever an asset still has to be completed. Its id sets the paths the tests register
// (biens/12/qualification, biens/12), and its account 2183 differs on purpose from the 2444
// expected once family 4 has filled the form. It carries no plans key, so a test that wants a
// recorded plan adds one.
const char *brouillonJson = R"({"id": 12, "designation": "Climatiseur", "statut": "brouillon", "famille_id": 4,
    "compte": "2183", "lieu_id": 2, "detenteur": "Comptabilité", "etiquette": {"posee": null}})";
// Asset in service, with no parent and three components. Its values come back word for word in the
// expected request bodies and in the fields prefilled for a new component, so changing one here
// means changing those expectations too.
const char *actifJson = R"({"id": 20, "numero": "PDP-20", "designation": "Immeuble", "statut": "actif",
    "famille_id": 4, "compte": "2131", "composants": 3, "lieu_id": 2, "detenteur": "DG",
    "date_mise_en_service": "2020-01-01", "fournisseur": "BTP CI", "piece": "F-77"})";

} // namespace

// Every test builds its own BancFormulaires, registers the server's answers, opens a dialogue
// through its ouvrir function, fills fields by their controllers and clicks the main button. It
// then checks the request the server received and the shared result, which stays empty while the
// dialogue is open. Answers have to be registered before the click that triggers the request.
// Functions ending in _data supply the rows that the test of the same name reads with QFETCH, so
// column names and types must match on both sides.
class TestDialoguesFicheBien : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The two durations differ so that a row shows which source won: 5 years come from the family,
    // 2 years from the asset's own 24 months.
    void qualificationDuneFicheACompleter_data()
    {
        QTest::addColumn<QString>("plans"); // "" : aucun plan enregistré
        QTest::addColumn<QString>("duree");
        QTest::addRow("sans plan : celui de la famille") << ""
                                                         << "5";
        QTest::addRow("avec plan : le sien, pas celui de la famille")
            << R"([{"nature": "comptable", "methode": "lineaire", "duree_mois": 24}])"
            << "2";
    }

    // Qualifies the draft from opening to request: first what the form holds on arrival, then what
    // is sent after a date, a value and a number have been typed.
    void qualificationDuneFicheACompleter()
    {
        QFETCH(QString, plans);
        QFETCH(QString, duree);
        BancFormulaires b;
        // The form takes its account and plan from family 4, so the families must have arrived
        // before it opens; otherwise the values checked below could still be missing.
        QTRY_VERIFY(b.conteneur().lire(famillesProvider).aValeur());
        Json json = Json::parse(brouillonJson);
        // In the row without a plan the key stays absent altogether, and the empty string is not
        // handed to the parser.
        if (!plans.isEmpty())
            json["plans"] = Json::parse(plans.toStdString());
        b.banc.serveur.repondre("POST", d + QStringLiteral("biens/12/qualification"), Reponse::json(resultatJson(12)));
        // The result is an optional inside an optional: the outer one is filled when the dialogue
        // ends, the inner one holds the value it returned. Hence has_value() to wait for the end,
        // and the double dereference to read the answer.
        auto resultat = b.ouvrir(ouvrirQualification(b.ancre, b.conteneur(), lireBienJson(json)));
        auto *dialogue = b.dessus<DialogueQualification>();
        QVERIFY(dialogue);
        QCOMPARE(dialogue->findChild<TextePeint *>()->texte(), QStringLiteral("Compléter et inscrire au registre"));
        SaisieValorisation &v = dialogue->valorisation();
        // Le compte d'une fiche à compléter n'est pas tenu pour tapé : la famille le remplace.
        QCOMPARE(v.compte->texte(), QStringLiteral("2444"));
        // Non-recoverable VAT here goes with the absence of tva_deductible from the body, checked
        // further down.
        QVERIFY(!v.tvaRecuperable);
        QCOMPARE(v.planComptable.methode, QStringLiteral("lineaire"));
        QCOMPARE(v.planComptable.duree->texte(), duree);
        QVERIFY(!v.planFiscalDifferent);
        QVERIFY(dialogue->champNumero());
        QVERIFY(dialogue->section()->interrupteurEnCours());
        // Captured for one row only, as both rows would otherwise write under the same name.
        if (plans.isEmpty())
            b.banc.capturerDeuxPalettes(QStringLiteral("qualification-fiche"));
        v.dateMiseEnService->saisir(QStringLiteral("01/02/2024"));
        v.valeurOrigine->saisir(QStringLiteral("600000"));
        // The leading space and the small letters are deliberate: the body must carry PDP-000777,
        // trimmed and in capitals.
        dialogue->numero()->saisir(QStringLiteral(" pdp-000777"));
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(resultat->has_value());
        QCOMPARE(**resultat, std::optional<bool>(true));
        const Json corps = *b.envois("POST", QStringLiteral("biens/12/qualification")).first().json;
        // Comparing dumps checks the JSON type as well as the value: the text "2444" dumps with
        // its quotes, the number 2444 without.
        QCOMPARE(QString::fromStdString(corps["numero"].dump()), QString::fromStdString(Json("PDP-000777").dump()));
        QCOMPARE(QString::fromStdString(corps["compte"].dump()), QString::fromStdString(Json("2444").dump()));
        QVERIFY(!corps.contains("tva_deductible"));
        // The field is in years and the body in months: 5 gives 60, and 2 gives back the 24 months
        // of the recorded plan.
        QCOMPARE(QString::fromStdString(corps["plans"]["comptable"]["duree_mois"].dump()),
                 QString::fromStdString(Json(duree.toInt() * 12).dump()));
        // The key with the underscore must stay out of the request; the plans travel under
        // "plans".
        QVERIFY(!corps.contains("_plans"));
    }

    // Un numéro automatique dont un élément serait vide (« S01--2026-0001 ») ne part pas.
    void numeroAutomatiqueIncomplet_data()
    {
        // Each row pairs a numbering model with changes to the draft and a typed number, and says
        // whether the dialogue must hold the request back.
        QTest::addColumn<QString>("segments");
        QTest::addColumn<QString>("bien"); // les clés changées sur la fiche à compléter
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("refuse");
        // Model whose number needs a place, a family code, a year and a counter, separated by
        // hyphens. An empty family would leave two hyphens side by side.
        const QString parFamille = QStringLiteral(
            R"([{"type": "site"}, {"type": "texte", "valeur": "-"}, {"type": "famille"}, {"type": "texte", "valeur": "-"},)"
            R"( {"type": "annee"}, {"type": "texte", "valeur": "-"}, {"type": "compteur", "chiffres": 4}])");
        QTest::addRow("sans famille") << parFamille << R"({"famille_id": null})"
                                      << "" << true;
        QTest::addRow("famille sans code") << parFamille << R"({"famille_id": 4})"
                                           << "" << true;
        QTest::addRow("famille à code") << parFamille << R"({"famille_id": 1})"
                                        << "" << false;
        // Family 1 is accepted in the row above, so the missing place is the only thing that can
        // cause this refusal.
        QTest::addRow("sans lieu") << parFamille << R"({"famille_id": 1, "lieu_id": null})"
                                   << "" << true;
        // Same missing family as in the first row, but the number is typed: the check concerns
        // numbers built from the model, not those the user gives.
        QTest::addRow("numéro tapé") << parFamille << R"({"famille_id": null})"
                                     << "S01-MOB-2026-0001" << false;
        // The missing family does no harm here, because no segment of this model uses it.
        QTest::addRow("modèle sans famille")
            << R"([{"type": "dossier"}, {"type": "texte", "valeur": "-"}, {"type": "compteur", "chiffres": 6}])"
            << R"({"famille_id": null})"
            << "" << false;
    }

    // Plays one row of the table: with a model that cannot be completed the dialogue must stay
    // open with an error under the number and send nothing, otherwise it must send exactly one
    // request and close.
    void numeroAutomatiqueIncomplet()
    {
        QFETCH(QString, segments);
        QFETCH(QString, bien);
        QFETCH(QString, numero);
        QFETCH(bool, refuse);
        BancFormulaires b;
        Json familles = famillesJson;
        // Gives the first family a real code and the second a lone hyphen, the very character the
        // model uses as a separator.
        familles["data"][0]["code"] = "INFO";
        familles["data"][1]["code"] = "-";
        // Registered before the wait on famillesProvider below, so that the families read there
        // carry the codes set above.
        b.banc.serveur.repondre("GET", d + QStringLiteral("familles"), Reponse::json(familles));
        // Replaces the dossier's settings with the row's model; "defaut" is false because the
        // segments are given explicitly.
        b.banc.serveur.repondre("GET", d + QStringLiteral("reglages"),
                                Reponse::json(Json{{"data",
                                                    {{"raison_sociale", "Essai"},
                                                     {"numerotation",
                                                      {{"defaut", false},
                                                       {"segments", Json::parse(segments.toStdString())},
                                                       {"compteur", "prefixe"},
                                                       {"dossier", "PDP"}}}}}}));
        b.banc.serveur.repondre("POST", d + QStringLiteral("biens/12/qualification"), Reponse::json(resultatJson(12)));
        QTRY_VERIFY(b.conteneur().lire(famillesProvider).aValeur());
        Json json = Json::parse(brouillonJson);
        // Without a family nothing would fill in the depreciation period. An explicit plan leaves
        // the number as the only reason for the dialogue to hold back.
        json["plans"] = Json::parse(R"([{"nature": "comptable", "methode": "lineaire", "duree_mois": 24}])");
        // update replaces the top-level keys named in the row and keeps the others: {"famille_id":
        // null} removes family 4 but leaves place 2 and the plan just added.
        json.update(Json::parse(bien.toStdString()));
        auto resultat = b.ouvrir(ouvrirQualification(b.ancre, b.conteneur(), lireBienJson(json)));
        auto *dialogue = b.dessus<DialogueQualification>();
        QVERIFY(dialogue);
        SaisieValorisation &v = dialogue->valorisation();
        v.dateMiseEnService->saisir(QStringLiteral("01/02/2024"));
        v.valeurOrigine->saisir(QStringLiteral("600000"));
        // An empty text leaves the number automatic; only the "numéro tapé" row gives one.
        dialogue->numero()->saisir(numero);
        // The model comes with the settings, so they must be there before the click: the refusal
        // depends on knowing which segments the number needs.
        QTRY_VERIFY(b.conteneur().lire(reglagesDossierProvider).aValeur());
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        if (refuse) {
            // If the dialogue closed by mistake, the raw pointer would dangle. The QPointer turns
            // null instead, which ends the wait below and lets the next check fail with a clear
            // message.
            const QPointer<DialogueQualification> garde(dialogue);
            QTRY_VERIFY(!garde || erreurSous(garde->champNumero()).startsWith(QStringLiteral("Le numéro automatique")));
            QVERIFY2(garde, "le dialogue s'est fermé : le numéro incomplet est parti");
            // The error under the field is not enough: the server must have received nothing, and
            // the result must still be empty.
            QVERIFY(b.envois("POST", QStringLiteral("biens/12/qualification")).isEmpty());
            QVERIFY(!resultat->has_value());
            // One of the refused rows is enough for the capture. The window is resized first, and
            // the short wait lets the layout settle before the picture is taken.
            if (QTest::currentDataTag() == QLatin1String("sans famille")) {
                b.banc.fenetre.resize(1280, 800);
                QTest::qWait(50);
                b.banc.capturerDeuxPalettes(QStringLiteral("qualification-numero-incomplet"));
            }
        } else {
            QTRY_VERIFY(resultat->has_value());
            QCOMPARE(b.envois("POST", QStringLiteral("biens/12/qualification")).size(), 1);
        }
    }

    // Opens an asset in service through the same ouvrirQualification as a draft and sends it back
    // without touching a field. The body must therefore repeat what the asset already holds.
    void correctionDunBienEnService()
    {
        BancFormulaires b;
        QTRY_VERIFY(b.conteneur().lire(famillesProvider).aValeur());
        b.banc.serveur.repondre("POST", d + QStringLiteral("biens/20/qualification"), Reponse::json(resultatJson(20)));
        auto resultat = b.ouvrir(ouvrirQualification(b.ancre, b.conteneur(), lireBien(actifJson)));
        auto *dialogue = b.dessus<DialogueQualification>();
        QVERIFY(dialogue);
        QCOMPARE(dialogue->boutonAction()->text(), QStringLiteral("Enregistrer"));
        // Ni numéro, ni « en cours », ni « composants » (il en a déjà), compte gardé.
        QVERIFY(!dialogue->champNumero());
        QVERIFY(!dialogue->section()->interrupteurEnCours());
        QVERIFY(!dialogue->section()->interrupteurCompose());
        QCOMPARE(dialogue->valorisation().compte->texte(), QStringLiteral("2131"));
        QVERIFY(dialogue->valorisation().compose);
        // These two widgets exist but are hidden, whereas the number field and the switches tested
        // above are not created at all: hence isVisible() here and a null pointer there.
        QVERIFY(!dialogue->section()->champValeurOrigine()->isVisible());
        QVERIFY(!dialogue->section()->editeurComptable()->isVisible());
        b.banc.capturerDeuxPalettes(QStringLiteral("correction-valeur"));
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(resultat->has_value());
        // The whole body is compared as text, so the order of the keys counts too. It also shows
        // what is left out: neither an original value nor plans are sent for this asset with
        // components.
        QCOMPARE(corpsTexte(b.envois("POST", QStringLiteral("biens/20/qualification")).first()),
                 QStringLiteral(R"({"compte":"2131","date_estimee":false,"date_mise_en_service":"2020-01-01",)"
                                R"("date_acquisition":null,"fournisseur":"BTP CI","piece":"F-77","compose":true})"));
    }

    // Pendant l'envoi, le bouton principal est occupé mais les champs restent modifiables.
    void champsModifiablesPendantEnvoi_data()
    {
        // One boolean picks both the dialogue to open and the request to expect: POST on the
        // qualification, PATCH on the asset.
        QTest::addColumn<bool>("qualification");
        QTest::addRow("correction de la valeur") << true;
        QTest::addRow("modification de la fiche") << false;
    }

    // Freezes a dialogue in the middle of its request by having the server hold its answer,
    // inspects the fields, then releases the answer and waits for the normal end.
    void champsModifiablesPendantEnvoi()
    {
        QFETCH(bool, qualification);
        BancFormulaires b;
        QTRY_VERIFY(b.conteneur().lire(famillesProvider).aValeur());
        // Both answers are prepared as held, but the row uses only one of them. Without the hold
        // the dialogue could close before its fields had been inspected.
        b.banc.serveur.repondre("POST", d + QStringLiteral("biens/20/qualification"),
                                Reponse::json(resultatJson(20)).retenir());
        b.banc.serveur.repondre("PATCH", d + QStringLiteral("biens/20"), Reponse::json(resultatJson(20)).retenir());
        const Bien bien = lireBien(actifJson);
        auto resultat = qualification ? b.ouvrir(ouvrirQualification(b.ancre, b.conteneur(), bien))
                                      : b.ouvrir(ouvrirModificationFiche(b.ancre, b.conteneur(), bien));
        // The base class is enough here: the main button and the sending state are common to both
        // dialogues.
        auto *dialogue = b.dessus<CadreDialogue>();
        QVERIFY(dialogue);
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(dialogue->enCours());
        int saisies = 0;
        // Fields that the dialogue itself hides are skipped, such as the original value of an
        // asset with components.
        for (QLineEdit *saisie : dialogue->findChildren<QLineEdit *>())
            if (saisie->isVisibleTo(dialogue)) {
                ++saisies;
                QVERIFY2(saisie->isEnabled(), qPrintable(saisie->objectName()));
            }
        // Without this count the test would pass even if the loop had found no visible field.
        QVERIFY(saisies > 0);
        // The request must have reached the server before the release, or there would be no held
        // answer to let go and the count below would be 0.
        QTRY_VERIFY(!b.envois(qualification ? "POST" : "PATCH",
                              qualification ? QStringLiteral("biens/20/qualification") : QStringLiteral("biens/20"))
                         .isEmpty());
        QCOMPARE(b.banc.serveur.relacher(), 1);
        QTRY_VERIFY(resultat->has_value());
    }

    // The expected bodies show the rule on what is sent: lieu_id and detenteur appear only when
    // their field is shown. Keys absent from the source JSON come out with their defaults,
    // quantity 1 and state "bon", or as null.
    void modificationDeLaFiche_data()
    {
        QTest::addColumn<QString>("bien");
        QTest::addColumn<bool>("lieuMontre");
        QTest::addColumn<bool>("detenteurMontre");
        QTest::addColumn<QString>("corps");
        QTest::addRow("bien en service : ni lieu ni détenteur")
            << QString::fromUtf8(actifJson) << false << false
            << R"({"designation":"Immeuble","famille_id":4,"quantite":1,"marque":null,"modele":null,"numero_serie":null,"etat":"bon","note":null})";
        // A component is told apart by its parent_id. Though it has place 2, lieu_id is missing
        // from the expected body, while the holder "DG" is there.
        QTest::addRow("composant à compléter : le détenteur, pas le lieu")
            << R"({"id": 31, "designation": "Toiture", "statut": "brouillon", "parent_id": 20, "lieu_id": 2, "detenteur": "DG"})"
            << false << true
            << R"({"designation":"Toiture","famille_id":null,"quantite":1,"marque":null,"modele":null,"numero_serie":null,"etat":"bon","detenteur":"DG","note":null})";
        QTest::addRow("fiche à compléter : tout")
            << QString::fromUtf8(brouillonJson) << true << true
            << R"({"designation":"Climatiseur","famille_id":4,"lieu_id":2,"quantite":1,"marque":null,"modele":null,"numero_serie":null,"etat":"bon","detenteur":"Comptabilité","note":null})";
    }

    // Opens the record dialogue on the row's asset, checks which fields it offers, then saves
    // without typing and compares the entire PATCH body.
    void modificationDeLaFiche()
    {
        QFETCH(QString, bien);
        QFETCH(bool, lieuMontre);
        QFETCH(bool, detenteurMontre);
        QFETCH(QString, corps);
        BancFormulaires b;
        const Bien lu = lireBienJson(Json::parse(bien.toStdString()));
        b.banc.serveur.repondre("PATCH", d + QStringLiteral("biens/%1").arg(lu.id), Reponse::json(resultatJson(lu.id)));
        auto resultat = b.ouvrir(ouvrirModificationFiche(b.ancre, b.conteneur(), lu));
        auto *dialogue = b.dessus<DialogueModificationFiche>();
        QVERIFY(dialogue);
        // A field that the section does not offer is a null pointer, so the conversion to bool
        // tells whether it was built.
        QCOMPARE(bool(dialogue->section()->champLieu()), lieuMontre);
        QCOMPARE(bool(dialogue->section()->champDetenteur()), detenteurMontre);
        // The note about placement is expected only for an asset that has no parent and is no
        // longer a draft. Of the three rows, that is asset 20 alone: 31 has a parent and 12 is a
        // draft.
        QCOMPARE(bool(dialogue->findChild<TextePeint *>(QStringLiteral("note-placement"))),
                 !lu.parentId && lu.statut != StatutBien::brouillon);
        // Ce que la section tient ne part pas quand le bien ne le permet pas.
        dialogue->identite().lieuId = 1;
        dialogue->identite().lieuId = lu.lieuId;
        if (lu.id == 20)
            b.banc.capturerDeuxPalettes(QStringLiteral("modification-fiche"));
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(resultat->has_value());
        QCOMPARE(corpsTexte(b.envois("PATCH", QStringLiteral("biens/%1").arg(lu.id)).first()), corps);
    }

    // Adds a component to asset 20: values prefilled from the parent, a first click stopped by the
    // missing designation, then a valid request followed by the notice on closed years.
    void composant()
    {
        BancFormulaires b;
        // The answer creates asset 33 and carries a depreciation gap for 2023. That gap is what
        // makes the notice appear after the save.
        b.banc.serveur.repondre(
            "POST", d + QStringLiteral("biens/20/composants"),
            Reponse::json(
                resultatJson(33, Json::parse(R"([{"exercice": "2023", "nature": "Dotation", "calcule": 10}])")), 201));
        auto resultat = b.ouvrir(ouvrirComposant(b.ancre, b.conteneur(), lireBien(actifJson)));
        auto *dialogue = b.dessus<DialogueComposant>();
        QVERIFY(dialogue);
        SaisieValorisation &v = dialogue->valorisation();
        // Date, account and supplier come from the parent asset; 2020-01-01 is shown in the
        // day/month/year form.
        QCOMPARE(v.dateMiseEnService->texte(), QStringLiteral("01/01/2020"));
        QCOMPARE(v.compte->texte(), QStringLiteral("2131"));
        QCOMPARE(v.fournisseur->texte(), QStringLiteral("BTP CI"));
        QVERIFY(!dialogue->section()->interrupteurEnCours() && !dialogue->section()->interrupteurCompose());
        // Clicked with the designation still empty, to obtain the error, which is then visible in
        // the capture.
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QCOMPARE(erreurSous(dialogue->champDesignation()),
                 QStringLiteral("Indiquez le composant (structure, toiture…)."));
        b.banc.capturerDeuxPalettes(QStringLiteral("composant"));
        // The spaces around the word must be gone from the body, where "Toiture" is expected.
        dialogue->designation()->saisir(QStringLiteral(" Toiture "));
        v.valeurOrigine->saisir(QStringLiteral("9000000"));
        v.planComptable.duree->saisir(QStringLiteral("20"));
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        // The notice opens once the answer has arrived, hence the wait. The null test comes first
        // because there may be no dialogue on top at that moment.
        QTRY_VERIFY(HoteDialogues::dessus(&b.banc.fenetre) &&
                    HoteDialogues::dessus(&b.banc.fenetre)->objectName() == QStringLiteral("avis-exercices-clotures"));
        // The component is already saved at this point, but the caller gets its result only after
        // the notice has been closed by the next line.
        QVERIFY(!resultat->has_value());
        dynamic_cast<DialogueAvisBien *>(HoteDialogues::dessus(&b.banc.fenetre))->terminer(true);
        QTRY_VERIFY(resultat->has_value());
        // This dialogue returns the id of the component created, 33 as in the answer, not a
        // boolean like the others.
        QCOMPARE(**resultat, std::optional<qint64>(33));
        const Json corps = *b.envois("POST", QStringLiteral("biens/20/composants")).first().json;
        // The designation must be the first key of the body, so the order in which the body is
        // built matters.
        QCOMPARE(corps.begin().key(), std::string("designation"));
        QCOMPARE(QString::fromStdString(corps["designation"].dump()), QString::fromStdString(Json("Toiture").dump()));
        QCOMPARE(QString::fromStdString(corps["compte"].dump()), QString::fromStdString(Json("2131").dump()));
        // 20 years typed in the form become 240 months.
        QCOMPARE(QString::fromStdString(corps["plans"]["comptable"]["duree_mois"].dump()),
                 QString::fromStdString(Json(240).dump()));
    }

    // Un refus du serveur garde le dialogue ouvert et ce qui est saisi : les erreurs de champs
    // sous leurs champs (la ligne d'erreur se tait), sinon le message sur la ligne d'erreur.
    void refusDuServeur_data()
    {
        // Three dialogues times two kinds of refusal make six rows. The name in the first column
        // selects the branch of the test.
        QTest::addColumn<QString>("dialogue");
        QTest::addColumn<bool>("champ");
        for (const char *nom : {"qualification", "modification", "composant"}) {
            QTest::addRow("%s, erreur de champ", nom) << QString::fromLatin1(nom) << true;
            QTest::addRow("%s, message seul", nom) << QString::fromLatin1(nom) << false;
        }
    }
    // Each branch opens one dialogue, makes it valid and fills the shared variables (frame, typed
    // controller, target field, path). The checks after the branches are then the same for the
    // three dialogues.
    void refusDuServeur()
    {
        QFETCH(QString, dialogue);
        QFETCH(bool, champ);
        BancFormulaires b;
        QTRY_VERIFY(b.conteneur().lire(famillesProvider).aValeur());
        const QString message = QStringLiteral("Le dossier est en lecture seule.");
        const QString texteChamp = QStringLiteral("Cette valeur dépasse celle de la facture.");
        // The key the server blames must match a field the dialogue shows: the designation for the
        // record, the original value for the other two.
        const char *cle = dialogue == QStringLiteral("modification") ? "designation" : "valeur_origine";
        // The general message is present in both kinds of refusal. When field errors come with it,
        // the test can thus prove that the message is kept off the error line.
        Json corps{{"message", message.toStdString()}};
        if (champ)
            corps["errors"] = Json{{cle, Json::array({texteChamp.toStdString()})}};
        // 422 goes with errors attached to fields, 409 with a message alone.
        const Reponse refus = Reponse::json(corps, champ ? 422 : 409);
        const Bien brouillon = lireBien(brouillonJson);
        const Bien actif = lireBien(actifJson);
        CadreDialogue *cadre = nullptr;
        QWidget *champVise = nullptr;
        ControleurTexte *saisi = nullptr;
        QString envoi;
        // The results do not share one type (a boolean or an id), so each branch wraps its own in
        // a function. The lambda copies the shared pointer, which keeps the result alive after the
        // branch has ended.
        std::function<bool()> sansResultat;
        if (dialogue == QStringLiteral("qualification")) {
            b.banc.serveur.repondre("POST", d + QStringLiteral("biens/12/qualification"), refus);
            envoi = QStringLiteral("biens/12/qualification");
            auto r = b.ouvrir(ouvrirQualification(b.ancre, b.conteneur(), brouillon));
            sansResultat = [r] { return !r->has_value(); };
            auto *q = b.dessus<DialogueQualification>();
            QVERIFY(q);
            // Date and value are filled in so that the form's own checks let the request go; the
            // refusal must come from the server.
            q->valorisation().dateMiseEnService->saisir(QStringLiteral("01/02/2024"));
            q->valorisation().valeurOrigine->saisir(QStringLiteral("600000"));
            saisi = q->valorisation().valeurOrigine;
            champVise = q->section()->champValeurOrigine();
            cadre = q;
        } else if (dialogue == QStringLiteral("modification")) {
            b.banc.serveur.repondre("PATCH", d + QStringLiteral("biens/20"), refus);
            envoi = QStringLiteral("biens/20");
            auto r = b.ouvrir(ouvrirModificationFiche(b.ancre, b.conteneur(), actif));
            sansResultat = [r] { return !r->has_value(); };
            auto *m = b.dessus<DialogueModificationFiche>();
            QVERIFY(m);
            m->identite().designation->saisir(QStringLiteral("Immeuble du siège"));
            saisi = m->identite().designation;
            champVise = m->section()->champDesignation();
            cadre = m;
        } else {
            b.banc.serveur.repondre("POST", d + QStringLiteral("biens/20/composants"), refus);
            envoi = QStringLiteral("biens/20/composants");
            auto r = b.ouvrir(ouvrirComposant(b.ancre, b.conteneur(), actif));
            sansResultat = [r] { return !r->has_value(); };
            auto *c = b.dessus<DialogueComposant>();
            QVERIFY(c);
            c->designation()->saisir(QStringLiteral("Toiture"));
            c->valorisation().valeurOrigine->saisir(QStringLiteral("9000000"));
            // The component also needs a period: unlike the date and the account, the test has to
            // type it before the form can be sent.
            c->valorisation().planComptable.duree->saisir(QStringLiteral("20"));
            saisi = c->valorisation().valeurOrigine;
            champVise = c->section()->champValeurOrigine();
            cadre = c;
        }
        // Read back from the controller instead of repeating the literal, so the later comparison
        // holds even if the field reformats what it receives.
        const QString tape = saisi->texte();
        QTest::mouseClick(cadre->boutonAction(), Qt::LeftButton);
        // The request is awaited before the button: an enabled button is also the state before the
        // click, so on its own it would not prove that the refusal had been handled.
        QTRY_COMPARE(b.envois(dialogue == QStringLiteral("modification") ? "PATCH" : "POST", envoi).size(), 1);
        QTRY_VERIFY(cadre->boutonAction()->isEnabled());
        QCOMPARE(HoteDialogues::dessus(&b.banc.fenetre), cadre);
        QVERIFY(sansResultat());
        QCOMPARE(saisi->texte(), tape);
        if (champ) {
            // The target is stored as a plain QWidget, so it is cast back to its real kind before
            // its error is read: an amount field for the original value, a text field for the
            // designation.
            if (auto *montant = qobject_cast<ChampMontant *>(champVise))
                QCOMPARE(erreurSous(montant), texteChamp);
            else
                QCOMPARE(erreurSous(qobject_cast<ChampTexte *>(champVise)), texteChamp);
            QCOMPARE(cadre->erreur(), std::nullopt);
        } else {
            QCOMPARE(cadre->erreur(), std::optional<QString>(message));
        }
    }

    // Follows an expense from the empty form to the request: three errors at once, then valid
    // values, the state of the controls while sending, and the exact body.
    void depense()
    {
        BancFormulaires b;
        // The clock is fixed before the dialogue opens because the date field starts at the
        // current day, expected as 14/05/2024.
        b.banc.horloge->fixer(QDateTime(QDate(2024, 5, 14), QTime(10, 0)));
        // The answer is delayed so that the checks made just after the click find the request
        // still under way.
        b.banc.serveur.repondre("POST", d + QStringLiteral("biens/50/depenses"),
                                Reponse::json(Json{{"data", bienJson(50)}}, 201).apres(50));
        auto resultat = b.ouvrir(ouvrirDepense(b.ancre, b.conteneur(),
                                               lireBien(R"({"id": 50, "designation": "Entrepôt", "en_cours": true})")));
        auto *dialogue = b.dessus<DialogueDepense>();
        QVERIFY(dialogue);
        QCOMPARE(dialogue->champDate()->ligne()->text(), QStringLiteral("14/05/2024"));
        // The date is prefilled, so it has to be emptied for its error to appear along with the
        // other two.
        dialogue->champDate()->controleur()->saisir(QString());
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QCOMPARE(erreurSous(dialogue->champDate()), QStringLiteral("Indiquez la date (jj/mm/aaaa)."));
        QCOMPARE(erreurSous(dialogue->champLibelle()),
                 QStringLiteral("Décrivez la dépense (situation n° 2, lot électricité…)."));
        QCOMPARE(erreurSous(dialogue->champMontantHt()), QStringLiteral("Indiquez le montant hors taxes."));
        b.banc.capturerDeuxPalettes(QStringLiteral("depense"));
        dialogue->champDate()->controleur()->saisir(QStringLiteral("14/05/2024"));
        dialogue->champLibelle()->controleur()->saisir(QStringLiteral(" Situation n° 2 "));
        // Thousands separated by spaces must be accepted: the body carries the number 2500000.
        dialogue->champMontantHt()->controleur()->saisir(QStringLiteral("2 500 000"));
        // A single click is expected to give "tva_deductible":false, so the box starts ticked.
        dialogue->caseTva()->click();
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        // La case reste utilisable pendant l'envoi ; le bouton principal non.
        QVERIFY(dialogue->caseTva()->isEnabled());
        QVERIFY(!dialogue->boutonAction()->isEnabled());
        QTRY_VERIFY(resultat->has_value());
        QCOMPARE(**resultat, std::optional<bool>(true));
        // Supplier and document were left empty and go out as null, and the untouched VAT as 0;
        // the label has lost its outer spaces.
        QCOMPARE(corpsTexte(b.envois("POST", QStringLiteral("biens/50/depenses")).first()),
                 QStringLiteral(R"({"date":"2024-05-14","libelle":"Situation n° 2","montant_ht":2500000,"tva":0,)"
                                R"("tva_deductible":false,"fournisseur":null,"piece":null})"));
    }

    // La réponse perdue après l'envoi : l'écriture est peut-être faite, le bien se relit avant
    // qu'on renvoie, le dialogue reste ouvert avec ses saisies.
    void reponsePerdueRelitLeBien_data()
    {
        QTest::addColumn<QString>("dialogue");
        QTest::addRow("modification de la fiche") << "modification";
        QTest::addRow("dépense") << "depense";
    }

    // Cuts the connection on the write, then checks three things: the message about the unknown
    // outcome, the dialogue still open without a result, and a new read of the asset.
    void reponsePerdueRelitLeBien()
    {
        QFETCH(QString, dialogue);
        BancFormulaires b;
        const bool modification = dialogue == u"modification";
        const Bien bien =
            modification ? lireBien(actifJson) : lireBien(R"({"id": 50, "designation": "Entrepôt", "en_cours": true})");
        const QString cheminBien = d + QStringLiteral("biens/%1").arg(bien.id);
        // In the modification row the same path serves GET and PATCH: only the write is cut, so
        // the asset can still be read again.
        b.banc.serveur.repondre("GET", cheminBien, Reponse::json(Json{{"data", bienJson(bien.id)}}));
        if (modification)
            b.banc.serveur.repondre("PATCH", cheminBien, Reponse::coupure());
        else
            b.banc.serveur.repondre("POST", cheminBien + QStringLiteral("/depenses"), Reponse::coupure());
        // Watches the asset for the whole test with an empty callback; what counts is the reads
        // the server receives, not the values delivered.
        Abonnement suivi(b.conteneur());
        suivi.surveiller(bienProvider(bien.id), [](const EtatAsync<Bien> &) {});
        QTRY_VERIFY(b.conteneur().lire(bienProvider(bien.id)).aValeur());
        // Counted after the first load has finished and before the dialogue opens, so that a
        // higher figure at the end reveals a later read.
        const qsizetype lectures = b.banc.lectures(cheminBien).size();
        std::shared_ptr<std::optional<std::optional<bool>>> resultat;
        CadreDialogue *cadre = nullptr;
        if (modification) {
            resultat = b.ouvrir(ouvrirModificationFiche(b.ancre, b.conteneur(), bien));
            cadre = b.dessus<DialogueModificationFiche>();
        } else {
            resultat = b.ouvrir(ouvrirDepense(b.ancre, b.conteneur(), bien));
            auto *depense = b.dessus<DialogueDepense>();
            QVERIFY(depense);
            depense->champLibelle()->controleur()->saisir(QStringLiteral("Situation n° 2"));
            depense->champMontantHt()->controleur()->saisir(QStringLiteral("2 500 000"));
            cadre = depense;
        }
        QVERIFY(cadre);
        QTest::mouseClick(cadre->boutonAction(), Qt::LeftButton);
        // While there is no error yet, value_or gives an empty text, which differs from the
        // expected message and keeps the wait going.
        QTRY_COMPARE(cadre->erreur().value_or(QString()), ErreurIssueInconnue().message());
        QVERIFY(!resultat->has_value());
        QCOMPARE(HoteDialogues::dessus(&b.banc.fenetre), cadre);
        QTRY_VERIFY(b.banc.lectures(cheminBien).size() > lectures);
    }

    // A refusal with status 403 must show the server's own wording, keep the label typed and make
    // the button usable again, so that the user can correct or give up.
    void depenseRefuseeAvecSonMessage()
    {
        BancFormulaires b;
        b.banc.serveur.repondre("POST", d + QStringLiteral("biens/50/depenses"),
                                Reponse::erreur(403, QStringLiteral("Votre rôle ne permet pas cette saisie.")));
        auto resultat = b.ouvrir(ouvrirDepense(b.ancre, b.conteneur(), lireBien(R"({"id": 50, "designation": "E"})")));
        auto *dialogue = b.dessus<DialogueDepense>();
        QVERIFY(dialogue);
        dialogue->champLibelle()->controleur()->saisir(QStringLiteral("Lot 1"));
        dialogue->champMontantHt()->controleur()->saisir(QStringLiteral("10"));
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(dialogue->erreur(),
                     std::optional<QString>(QStringLiteral("Votre rôle ne permet pas cette saisie.")));
        QCOMPARE(dialogue->champLibelle()->controleur()->texte(), QStringLiteral("Lot 1"));
        QVERIFY(!resultat->has_value());
        QVERIFY(dialogue->boutonAction()->isEnabled());
    }

    // The second row expects the family's account, period and method in full; the first shows what
    // remains when no family can supply them.
    void miseEnService_data()
    {
        QTest::addColumn<qint64>("famille"); // 0 : aucune
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("duree");
        QTest::addColumn<QString>("plan");
        QTest::addRow("sans famille : champs vides, linéaire") << qint64(0) << ""
                                                               << ""
                                                               << "";
        QTest::addRow("famille dégressive") << qint64(6) << "2411"
                                            << "5"
                                            << R"({"methode":"degressif","duree_mois":60,"coefficient":2})";
    }

    // Puts an asset under construction into service. The row with a family also receives gaps on
    // closed years and goes through the notice; the other closes at once.
    void miseEnService()
    {
        QFETCH(qint64, famille);
        QFETCH(QString, compte);
        QFETCH(QString, duree);
        QFETCH(QString, plan);
        BancFormulaires b;
        QTRY_VERIFY(b.conteneur().lire(famillesProvider).aValeur());
        // The test does not touch the date: 2024-07-01 in the body comes from this clock.
        b.banc.horloge->fixer(QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
        Json json = Json::parse(R"({"id": 60, "designation": "Atelier", "en_cours": true, "compte": "2313",
                                    "valeur_origine": 45000000})");
        // 0 stands for no family, and the key then stays absent from the asset.
        if (famille)
            json["famille_id"] = famille;
        const Json ecarts =
            Json::parse(R"([{"exercice": "2023", "nature": "Dotation", "enregistre": 5, "calcule": 6}])");
        // The remark is sent in both rows, the gaps only with a family. The final count of open
        // dialogues can thus show that the remark alone opens nothing.
        b.banc.serveur.repondre("POST", d + QStringLiteral("biens/60/mise-en-service"),
                                Reponse::json(resultatJson(60, famille ? ecarts : Json::array(),
                                                           Json::array({"Remarque non montrée ici."}))));
        auto resultat = b.ouvrir(ouvrirMiseEnService(b.ancre, b.conteneur(), lireBienJson(json)));
        auto *dialogue = b.dessus<DialogueMiseEnService>();
        QVERIFY(dialogue);
        // The asset has account 2313, yet the field must show the family's account or nothing: the
        // account held during construction is not offered again.
        QCOMPARE(dialogue->champCompte()->ligne()->text(), compte);
        QCOMPARE(dialogue->champDuree()->ligne()->text(), duree);
        if (famille)
            b.banc.capturerDeuxPalettes(QStringLiteral("mise-en-service"));
        // Fills the two empty fields of the row without a family. For family 6 the same values are
        // already there, so typing them again must not lose its declining method or its
        // coefficient.
        dialogue->champCompte()->controleur()->saisir(QStringLiteral("2411"));
        dialogue->champDuree()->controleur()->saisir(QStringLiteral("5"));
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        if (famille) {
            // The notice takes the dialogue's place on top of the stack; the result stays empty
            // until the notice is closed.
            QTRY_VERIFY(HoteDialogues::dessus(&b.banc.fenetre) != dialogue);
            QCOMPARE(HoteDialogues::dessus(&b.banc.fenetre)->objectName(), QStringLiteral("avis-exercices-clotures"));
            // Derrière l'avis, le dialogue est de nouveau utilisable.
            QVERIFY(dialogue->boutonAction()->isEnabled());
            QVERIFY(!resultat->has_value());
            dynamic_cast<DialogueAvisBien *>(HoteDialogues::dessus(&b.banc.fenetre))->terminer(true);
        }
        QTRY_VERIFY(resultat->has_value());
        QCOMPARE(**resultat, std::optional<bool>(true));
        // Pas de remarques du pack après une mise en service.
        QCOMPARE(HoteDialogues::nombreOuverts(&b.banc.fenetre), 0);
        const Json corps = *b.envois("POST", QStringLiteral("biens/60/mise-en-service")).first().json;
        QCOMPARE(QString::fromStdString(corps["date_mise_en_service"].dump()),
                 QString::fromStdString(Json("2024-07-01").dump()));
        // With no family the plan falls back to straight-line, and 5 years become 60 months. With
        // family 6 the coefficient 2 follows the method into the body.
        QCOMPARE(QString::fromStdString(corps["plans"]["comptable"].dump()),
                 plan.isEmpty() ? QStringLiteral(R"({"methode":"lineaire","duree_mois":60})") : plan);
    }
};

// Supplies main() and runs the private slots. The .moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TestDialoguesFicheBien)
#include "tst_dialogues_fiche_bien.moc"
