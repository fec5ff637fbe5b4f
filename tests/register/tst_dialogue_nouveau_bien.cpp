// « Nouveau bien » : qui voit l'inscription, le corps exact envoyé (fiche à compléter, bien
// inscrit, découpé, en cours, numéro tapé), les erreurs du serveur sous leurs champs, l'avis des
// exercices clôturés puis les remarques du pack avant la fermeture, et les captures.

#include "banc_formulaires.h"

#include "api/issue_inconnue.h"
#include "closing/reglages_provider.h"
#include "model/page_registre.h"
#include "socle/abonnement.h"

#include "locations/editeur_plan.h"
#include "register/avis_enregistrement_bien.h"
#include "register/dialogue_nouveau_bien.h"
#include "register/entrees_formulaires_bien.h"
#include "register/section_identite.h"
#include "register/section_valorisation.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/controleur_formulaire.h"
#include "ui/encadre_avis.h"
#include "ui/interrupteur_titre.h"

#include <QLineEdit>
#include <QScrollArea>

using namespace banc_formulaires;

namespace {

// Étapes : « designation=… », « origine=… », « service=… », « duree=… », « numero=… », « acquis=… »,
// « ht=… » (frappe de l'utilisateur), « inscrire », « compose », « encours », « facture »
// (bascule d'un interrupteur), « famille=<id> ».
void jouer(DialogueNouveauBien *dialogue, const QStringList &etapes)
{
    // References into the dialogue's own input state, not copies: each step types through the same
    // controllers the form reads on submit, and v.enCours is re-read at every step, so a later
    // step sees what an earlier one switched.
    SaisieIdentite &id = dialogue->identite();
    SaisieValorisation &v = dialogue->valorisation();
    SectionValorisation *section = dialogue->sectionValorisation();
    // Steps run strictly in list order and the order can change the outcome: « facture » clicks a
    // different switch depending on whether « encours » came before it.
    for (const QString &etape : etapes) {
        const QString cle = etape.section(u'=', 0, 0);
        // Keeps everything after the first '=', blanks included, so « numero=   » really types
        // three blanks. A step without '=' such as « inscrire » gets an empty value, which its
        // branch ignores.
        const QString valeur = etape.section(u'=', 1);
        if (cle == QStringLiteral("designation"))
            id.designation->saisir(valeur);
        else if (cle == QStringLiteral("origine"))
            v.valeurOrigine->saisir(valeur);
        else if (cle == QStringLiteral("service"))
            v.dateMiseEnService->saisir(valeur);
        else if (cle == QStringLiteral("acquis"))
            v.dateAcquisition->saisir(valeur);
        else if (cle == QStringLiteral("duree"))
            v.planComptable.duree->saisir(valeur);
        else if (cle == QStringLiteral("ht"))
            v.montantHt->saisir(valeur);
        else if (cle == QStringLiteral("numero"))
            dialogue->numero()->saisir(valeur);
        else if (cle == QStringLiteral("inscrire"))
            dialogue->interrupteurInscrire()->interrupteur()->click();
        else if (cle == QStringLiteral("compose"))
            section->interrupteurCompose()->interrupteur()->click();
        else if (cle == QStringLiteral("encours"))
            section->interrupteurEnCours()->interrupteur()->click();
        else if (cle == QStringLiteral("facture"))
            (v.enCours ? section->interrupteurFactureEnCours() : section->interrupteurFacture())
                ->interrupteur()
                ->click();
        else if (cle == QStringLiteral("famille"))
            dialogue->sectionIdentite()->champFamille()->choisirEntree(valeur.toInt());
        else
            qFatal("étape inconnue");
    }
}

// The identity keys without their enclosing braces, so each row can close the object at once or
// append further keys. Adjacent raw literals are joined without any separator, and key order and
// explicit nulls matter because bodies are compared as text.
const QString identite = QStringLiteral(R"("designation":"Table","famille_id":null,"lieu_id":null,"quantite":1,)"
                                        R"("marque":null,"modele":null,"numero_serie":null,"etat":"bon",)"
                                        R"("detenteur":null,"note":null)");

// The flag is written through a pointer after the coroutine resumes, so the caller's bool must
// still exist at that point; the test keeps it alive by waiting for it.
QCoro::Task<> avisPuisMarque(QWidget *page, bool *fini)
{
    QList<EcartExerciceClos> ecarts;
    // One real discrepancy (1 recorded against 2 recalculated), so that the list is not empty and
    // the absence of a notice cannot be explained by having nothing to report.
    ecarts.append(EcartExerciceClos{
        .exercice = QStringLiteral("2023"), .nature = QStringLiteral("x"), .enregistre = 1, .calcule = 2});
    co_await afficherExercicesClotures(page, ecarts);
    *fini = true;
}

} // namespace

// Each test builds its own bench with its fake server, so prepared replies and counted requests do
// not leak from one test to the next. Slots ending in _data feed the rows of the slot that bears
// the same name, which then runs once per row.
class TestDialogueNouveauBien : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void droitsEtTextes_data()
    {
        QTest::addColumn<QStringList>("droits");
        QTest::addColumn<bool>("montants");
        QTest::addColumn<bool>("peutInscrire");
        // Entering in the register needs both the qualifying rights and sight of the amounts: only
        // this row has the two. The next row removes the amounts, the last one keeps them but only
        // has the right to propose.
        QTest::addRow("qualifie et voit les montants") << droitsComptable() << true << true;
        QTest::addRow("qualifie sans les montants") << droitsComptable() << false << false;
        QTest::addRow("propose seulement") << QStringList{"biens.voir", "biens.proposer"} << true << false;
    }

    void droitsEtTextes()
    {
        QFETCH(QStringList, droits);
        QFETCH(bool, montants);
        QFETCH(bool, peutInscrire);
        BancFormulaires b({.permissions = droits, .voirMontants = montants});
        b.ouvrir(ouvrirNouveauBien(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueNouveauBien>();
        QVERIFY(dialogue);
        QCOMPARE(dialogue->peutInscrire(), peutInscrire);
        // The switch is tested as a pointer: it does not exist at all for a user who cannot enter
        // the item, rather than being shown disabled. That is why the clicks below stay behind the
        // peutInscrire guard.
        QCOMPARE(bool(dialogue->interrupteurInscrire()), peutInscrire);
        QCOMPARE(dialogue->boutonAction()->text(),
                 peutInscrire ? QStringLiteral("Inscrire au registre") : QStringLiteral("Créer la fiche"));
        QVERIFY(!dialogue->fermableParClicExterieur());
        if (peutInscrire) {
            QVERIFY(dialogue->champNumero()->isVisible());
            // The switch starts on, so this single click turns it off: the button text changes and
            // the number field and the valuation section disappear together.
            dialogue->interrupteurInscrire()->interrupteur()->click();
            QCOMPARE(dialogue->boutonAction()->text(), QStringLiteral("Créer la fiche"));
            QVERIFY(!dialogue->champNumero()->isVisible());
            QVERIFY(!dialogue->sectionValorisation()->isVisible());
        }
    }

    void corpsEnvoye_data()
    {
        QTest::addColumn<QStringList>("etapes");
        QTest::addColumn<QString>("corps");
        // The duration is typed in years and sent in months: « duree=5 » gives 5 × 12 = 60. With
        // no separate fiscal plan, the key is still sent, as null.
        const QString plans = R"("plans":{"comptable":{"methode":"lineaire","duree_mois":60},"fiscal":null})";
        // The date typed day first, 15/03/2024, leaves as 2024-03-15, and fields left untouched
        // leave as null, false or 0 rather than being omitted. The fragment has no closing brace,
        // so that a row can add the number inside « comptabilite ».
        const QString valeur = R"("valeur_origine":450000,"methode_valorisation":null,"date_estimee":false,)"
                               R"("valeur_residuelle":0,"date_mise_en_service":"2024-03-15","date_acquisition":null,)"
                               R"("fournisseur":null,"piece":null)";
        // Smallest set of steps used here for a complete entry; the rows below add their own step
        // after it, so each differs from this base by one thing.
        const QStringList inscrit{"designation=Table", "origine=450000", "service=15/03/2024", "duree=5"};
        // The value, date and duration are typed first and the switch is turned off last: the body
        // must then drop « comptabilite » and « plans » entirely, whatever those fields still
        // hold.
        QTest::addRow("interrupteur coupé après la saisie de la valeur : l'identité seule")
            << (inscrit + QStringList{"inscrire"}) << "{" + identite + "}";
        QTest::addRow("inscrit d'emblée")
            << inscrit << "{" + identite + R"(,"comptabilite":{)" + valeur + "}," + plans + "}";
        // « inf-0007 » surrounded by blanks becomes « INF-0007 », and the key sits at the end of «
        // comptabilite », before « plans ».
        QTest::addRow("numéro tapé entre des blancs, mis en capitales")
            << (inscrit + QStringList{"numero=  inf-0007 "})
            << "{" + identite + R"(,"comptabilite":{)" + valeur + R"(,"numero":"INF-0007"},)" + plans + "}";
        // Once trimmed, blanks leave nothing, so the body is identical to the one with no number
        // typed: the key is absent, not null or an empty string.
        QTest::addRow("numéro de blancs : aucun numéro")
            << (inscrit + QStringList{"numero=   "})
            << "{" + identite + R"(,"comptabilite":{)" + valeur + "}," + plans + "}";
        // No original value is typed here, and the body carries neither « valeur_origine » nor the
        // valuation and residual value keys.
        QTest::addRow("découpé en composants : « compose » dedans et dehors, sans plans")
            << QStringList{"designation=Table", "service=15/03/2024", "compose"}
            << "{" + identite +
                   R"(,"comptabilite":{"date_estimee":false,"date_mise_en_service":"2024-03-15",)"
                   R"("date_acquisition":null,"fournisseur":null,"piece":null,"compose":true},"compose":true})";
        // « encours » must come before « facture », otherwise the steps would click the invoice
        // switch of the ordinary case. The untouched VAT goes out as 0 and deductible as true, and
        // 02/01/2024 is read day first, giving 2024-01-02.
        QTest::addRow("en cours : sans plans")
            << QStringList{"designation=Table", "encours", "acquis=02/01/2024", "facture", "ht=800000"}
            << "{" + identite +
                   R"(,"comptabilite":{"en_cours":true,"date_acquisition":"2024-01-02","montant_ht":800000,"tva":0,)"
                   R"("tva_deductible":true,"fournisseur":null,"piece":null}})";
    }

    void corpsEnvoye()
    {
        QFETCH(QStringList, etapes);
        QFETCH(QString, corps);
        BancFormulaires b;
        // The reply is set before the dialogue opens, so the submit finds it ready; its
        // identifier, 41, is the one the dialogue must hand back.
        b.banc.serveur.repondre("POST", d + QStringLiteral("biens"), Reponse::json(resultatJson(41), 201));
        auto resultat = b.ouvrir(ouvrirNouveauBien(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueNouveauBien>();
        QVERIFY(dialogue);
        jouer(dialogue, etapes);
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(resultat->has_value());
        // Two levels of optional: the outer one is filled when the dialogue has finished, the
        // inner one holds the identifier of the created item. Waiting on the outer one first makes
        // this double dereference valid.
        QCOMPARE(**resultat, std::optional<qint64>(41));
        const QList<RequeteRecue> envois = b.envois("POST", QStringLiteral("biens"));
        QCOMPARE(envois.size(), 1);
        // Textual comparison: a key moved, added or sent as null instead of omitted makes the row
        // fail, even if the JSON would mean the same.
        QCOMPARE(corpsTexte(envois.first()), corps);
    }

    // Inscrit d'emblée sans famille sous un modèle « par famille » : le numéro automatique
    // aurait un élément vide, rien ne part tant que la famille n'est pas choisie.
    void numeroAutomatiqueIncomplet()
    {
        BancFormulaires b;
        // Works on a copy of the shared families, so giving a code to the first one does not alter
        // the data of the other tests.
        Json familles = famillesJson;
        familles["data"][0]["code"] = "INFO";
        b.banc.serveur.repondre("GET", d + QStringLiteral("familles"), Reponse::json(familles));
        // Numbering model whose first segment is the family code, followed by a dash and a
        // counter: without a family, that first segment has nothing to put in the number.
        b.banc.serveur.repondre(
            "GET", d + QStringLiteral("reglages"),
            Reponse::json(Json{{"data",
                                {{"raison_sociale", "Essai"},
                                 {"numerotation",
                                  {{"defaut", false},
                                   {"segments", Json::parse(R"([{"type": "famille"}, {"type": "texte", "valeur": "-"},
                                                 {"type": "compteur", "chiffres": 5}])")},
                                   {"compteur", "prefixe"},
                                   {"dossier", "PDP"}}}}}}));
        b.banc.serveur.repondre("POST", d + QStringLiteral("biens"), Reponse::json(resultatJson(41), 201));
        auto resultat = b.ouvrir(ouvrirNouveauBien(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueNouveauBien>();
        QVERIFY(dialogue);
        QVERIFY(dialogue->inscrire());
        // The numbering model comes from the settings, so the click must wait until they are
        // loaded; before that, the dialogue could not be judged on a model it has not received.
        QTRY_VERIFY(b.conteneur().lire(reglagesDossierProvider).aValeur());
        QTRY_COMPARE(dialogue->sectionIdentite()->champFamille()->libellesMenu().size(), 4);
        // Everything else is filled in validly, so the missing family is the only thing left that
        // can hold the submit back.
        jouer(dialogue, {"designation=Table", "origine=600000", "service=01/02/2024", "duree=5"});
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        // If the number went out anyway, the dialogue would close on the 201 and could be
        // destroyed. The guarded pointer then becomes null, the wait ends on either outcome, and
        // the next check fails with a message instead of reading a dead object.
        const QPointer<DialogueNouveauBien> garde(dialogue);
        QTRY_VERIFY(!garde || !erreurSous(garde->champNumero()).isEmpty());
        QVERIFY2(garde, "le dialogue s'est fermé : le numéro incomplet est parti");
        QCOMPARE(erreurSous(dialogue->champNumero()),
                 QStringLiteral("Le numéro automatique du dossier prend le code de la famille, et ce bien n’en a "
                                "pas : choisissez sa famille ou tapez son numéro."));
        // Lets pending events run once, so that a request queued by the click would have a chance
        // to show up before the list is declared empty.
        QTest::qWait(0);
        QVERIFY(b.envois("POST", QStringLiteral("biens")).isEmpty());
        jouer(dialogue, {"famille=1"});
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(resultat->has_value());
        // Exactly one request over the whole test: the blocked click sent nothing and the second,
        // with the family chosen, went through with the number field still empty.
        QCOMPARE(b.envois("POST", QStringLiteral("biens")).size(), 1);
    }

    void familleChoisieSansInscrire()
    {
        BancFormulaires b;
        b.ouvrir(ouvrirNouveauBien(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueNouveauBien>();
        QVERIFY(dialogue);
        // The menu fills when the families arrive from the server; choosing an entry before that
        // would have nothing to select.
        QTRY_COMPARE(dialogue->sectionIdentite()->champFamille()->libellesMenu().size(), 4);
        QCOMPARE(dialogue->sectionIdentite()->champFamille()->libellesMenu().at(1),
                 QStringLiteral("2441 · Matériel informatique"));
        // The order is the point of the test: the switch goes off first, then the family is chosen
        // while the valuation section is hidden.
        jouer(dialogue, {"inscrire", "famille=1"});
        QCOMPARE(dialogue->identite().familleId, std::optional<qint64>(1));
        jouer(dialogue, {"inscrire"});
        // La famille a préparé la valorisation pendant que l'interrupteur était coupé.
        SectionValorisation *section = dialogue->sectionValorisation();
        QCOMPARE(section->champCompte()->ligne()->text(), QStringLiteral("2441"));
        QVERIFY(dialogue->valorisation().planFiscalDifferent);
        QVERIFY(section->editeurFiscal()->isVisible());
        // The family brings its own fiscal plan, hence the flag, the visible editor and a duration
        // already filled in although no step typed one.
        QCOMPARE(dialogue->valorisation().planFiscal.duree->texte(), QStringLiteral("2"));
    }

    void erreursLocalesEnsemble()
    {
        BancFormulaires b;
        b.ouvrir(ouvrirNouveauBien(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueNouveauBien>();
        QVERIFY(dialogue);
        // Submitting the untouched form must show all the missing fields at once, not stop at the
        // first one: the three messages are read after this single click.
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QCOMPARE(erreurSous(dialogue->sectionIdentite()->champDesignation()),
                 QStringLiteral("Indiquez la désignation du bien."));
        QCOMPARE(erreurSous(dialogue->sectionValorisation()->champValeurOrigine()),
                 QStringLiteral("Indiquez la valeur d’origine (prix d’achat HT et frais)."));
        QCOMPARE(erreurSous(dialogue->sectionValorisation()->editeurComptable()->champDuree()),
                 QStringLiteral("Indiquez la durée en années (par exemple 5)."));
        QTest::qWait(0);
        QVERIFY(b.envois("POST", QStringLiteral("biens")).isEmpty());
        b.banc.capturerDeuxPalettes(QStringLiteral("nouveau-bien-erreurs"));
    }

    void erreursDuServeurSousLeursChamps()
    {
        BancFormulaires b;
        // The error keys follow the nesting of the sent body, with dots between levels: «
        // plans.comptable.duree_mois » must reach the duration field of the accounting plan, even
        // though that field is typed in years.
        const Json refus{{"message", "Le bien n’est pas enregistré."},
                         {"errors",
                          {{"designation", {"Désignation déjà prise."}},
                           {"comptabilite.numero", {"Ce numéro est déjà pris."}},
                           {"comptabilite.valeur_origine", {"Valeur trop forte."}},
                           {"plans.comptable.duree_mois", {"Durée trop longue."}}}}};
        b.banc.serveur.repondre("POST", d + QStringLiteral("biens"), Reponse::json(refus, 422));
        auto resultat = b.ouvrir(ouvrirNouveauBien(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueNouveauBien>();
        QVERIFY(dialogue);
        // The input passes the local checks, so the request does leave and the messages read
        // afterwards can only come from the 422.
        jouer(dialogue, {"designation=Table", "origine=450000", "service=15/03/2024", "duree=5", "numero=PDP-9"});
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(!dialogue->formulaire().enCours());
        QCOMPARE(erreurSous(dialogue->sectionIdentite()->champDesignation()),
                 QStringLiteral("Désignation déjà prise."));
        QCOMPARE(erreurSous(dialogue->champNumero()), QStringLiteral("Ce numéro est déjà pris."));
        QCOMPARE(erreurSous(dialogue->sectionValorisation()->champValeurOrigine()),
                 QStringLiteral("Valeur trop forte."));
        QCOMPARE(erreurSous(dialogue->sectionValorisation()->editeurComptable()->champDuree()),
                 QStringLiteral("Durée trop longue."));
        // Every refused key found its field, so no general error is left over and the reply's
        // overall message is not shown as one.
        QCOMPARE(dialogue->erreur(), std::nullopt);
        QVERIFY(!resultat->has_value());
        QCOMPARE(HoteDialogues::dessus(&b.banc.fenetre), dialogue);
    }

    // La réponse de la création perdue : le bien existe peut-être, le registre se relit pour le
    // montrer avant qu'on renvoie ; le dialogue reste ouvert avec ce qui a été tapé.
    void reponsePerdueRelitLeRegistre()
    {
        BancFormulaires b;
        // An empty first page is enough: the test counts how often the register is read, not what
        // it contains.
        b.banc.serveur.repondre("GET", d + QStringLiteral("biens"),
                                Reponse::json(pageDonneesJson(Json::array(), 1, 1, 0)));
        b.banc.serveur.repondre("POST", d + QStringLiteral("biens"), Reponse::coupure());
        Abonnement registre(b.conteneur());
        // The callback does nothing; the subscription is there so that the register is being
        // watched, like a page on screen, when the creation fails.
        registre.surveiller(pageRegistreProvider, [](const EtatAsync<PageBiens> &) {});
        QTRY_VERIFY(b.conteneur().lire(pageRegistreProvider).aValeur());
        // Reference count, taken only after the first read has completed, so that this initial
        // read cannot be mistaken for the refresh expected at the end.
        const qsizetype lectures = b.banc.lectures(d + QStringLiteral("biens")).size();
        auto resultat = b.ouvrir(ouvrirNouveauBien(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueNouveauBien>();
        QVERIFY(dialogue);
        jouer(dialogue, {"designation=Table", "origine=450000", "service=15/03/2024", "duree=5", "numero=PDP-9"});
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        // A cut connection does not tell whether the item was created, so the text expected is
        // that of the unknown outcome, shown as a general error rather than under a field.
        QTRY_COMPARE(dialogue->erreur().value_or(QString()), ErreurIssueInconnue().message());
        QVERIFY(!resultat->has_value());
        QCOMPARE(HoteDialogues::dessus(&b.banc.fenetre), dialogue);
        QCOMPARE(dialogue->sectionIdentite()->champDesignation()->ligne()->text(), QStringLiteral("Table"));
        QTRY_VERIFY(b.banc.lectures(d + QStringLiteral("biens")).size() > lectures);
    }

    void avisPuisRemarquesPuisFermeture()
    {
        BancFormulaires b;
        // Two discrepancies and two remarks, so that both notices must appear and each must list
        // more than its first entry.
        const Json ecarts = Json::parse(R"([
            {"exercice": "2023", "nature": "Dotation comptable", "enregistre": 0, "calcule": 150000},
            {"exercice": "2023", "nature": "Dotation fiscale", "enregistre": 1200000, "calcule": 1350000}])");
        const Json remarques = Json::array({"Véhicule de tourisme : TVA non récupérable.", "Durée courte."});
        b.banc.serveur.repondre("POST", d + QStringLiteral("biens"),
                                Reponse::json(resultatJson(42, ecarts, remarques), 201));
        auto resultat = b.ouvrir(ouvrirNouveauBien(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueNouveauBien>();
        QVERIFY(dialogue);
        jouer(dialogue, {"designation=Table", "origine=450000", "service=15/03/2024", "duree=5"});
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        // The top dialogue may be null while one closes and the next opens, so it is tested before
        // its name is read. Both notices share one class, and only the object name tells them
        // apart.
        QTRY_VERIFY(HoteDialogues::dessus(&b.banc.fenetre) &&
                    HoteDialogues::dessus(&b.banc.fenetre)->objectName() == QStringLiteral("avis-exercices-clotures"));
        auto *avis = qobject_cast<DialogueAvisBien *>(HoteDialogues::dessus(&b.banc.fenetre));
        // Amounts are grouped by thousands with the narrow no-break space U+202F: 150000 reads 150
        // 000. An ordinary space here would make the comparison fail.
        QCOMPARE(avis->findChild<TextePeint *>(QStringLiteral("ecart-exercice-0"))->texte(),
                 QStringLiteral("2023 · Dotation comptable : enregistré 0 F, recalculé 150\u202F000 F"));
        QCOMPARE(avis->findChild<TextePeint *>(QStringLiteral("ecart-exercice-1"))->texte(),
                 QStringLiteral(
                     "2023 · Dotation fiscale : enregistré 1\u202F200\u202F000 F, recalculé 1\u202F350\u202F000 F"));
        // Le dialogue attend derrière l'avis, ses boutons de nouveau utilisables.
        QVERIFY(!resultat->has_value());
        QVERIFY(!dialogue->enCours());
        b.banc.capturerDeuxPalettes(QStringLiteral("avis-exercices-clotures"));
        QTest::mouseClick(avis->boutonCompris(), Qt::LeftButton);
        QTRY_VERIFY(HoteDialogues::dessus(&b.banc.fenetre) &&
                    HoteDialogues::dessus(&b.banc.fenetre)->objectName() == QStringLiteral("avis-pack-fiscal"));
        auto *pack = qobject_cast<DialogueAvisBien *>(HoteDialogues::dessus(&b.banc.fenetre));
        // One box per remark, numbered from 0: « avertissement-pack-1 » is therefore the second
        // one.
        QCOMPARE(pack->findChildren<EncadreAvis *>().size(), 2);
        QCOMPARE(pack->findChild<EncadreAvis *>(QStringLiteral("avertissement-pack-1"))->ton(), Ton::warn);
        b.banc.capturerDeuxPalettes(QStringLiteral("avis-pack-fiscal"));
        // Closing the first notice does not yet finish the creation dialogue; its result is
        // delivered only once the second one has been acknowledged.
        QVERIFY(!resultat->has_value());
        QTest::mouseClick(pack->boutonCompris(), Qt::LeftButton);
        QTRY_VERIFY(resultat->has_value());
        QCOMPARE(**resultat, std::optional<qint64>(42));
    }

    void avisSansPageMontree()
    {
        BancFormulaires b;
        auto *page = new QWidget(b.ancre);
        // The page exists but is hidden: the call must finish by itself without opening anything.
        // A notice opened here would wait for a click that never comes, and the flag would stay
        // false.
        page->hide();
        bool fini = false;
        lancer(avisPuisMarque(page, &fini));
        QTRY_VERIFY(fini);
        QCOMPARE(HoteDialogues::nombreOuverts(&b.banc.fenetre), 0);
    }

    void captures()
    {
        BancFormulaires b;
        b.ouvrir(ouvrirNouveauBien(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueNouveauBien>();
        QVERIFY(dialogue);
        QTRY_COMPARE(dialogue->sectionIdentite()->champFamille()->libellesMenu().size(), 4);
        // The family is chosen before the invoice is filled in, so that what it prepares in the
        // valuation is already there. The amount is typed with its spaces, as a user would.
        jouer(dialogue, {"designation=Toyota Hilux", "famille=1", "facture", "ht=15 000 000"});
        // No step covers the VAT, so it is typed directly on its controller; 2 700 000 is 18 % of
        // the 15 000 000 entered before tax.
        dialogue->valorisation().tva->saisir(QStringLiteral("2 700 000"));
        b.banc.capturerDeuxPalettes(QStringLiteral("nouveau-bien-inscrire"));
        auto *zone = dialogue->findChild<QScrollArea *>();
        // The fiscal editor may lie below the visible part of the form; scrolling to it makes the
        // second capture show the valuation rather than repeat the first.
        zone->ensureWidgetVisible(dialogue->sectionValorisation()->editeurFiscal(), 0, 0);
        b.banc.capturerDeuxPalettes(QStringLiteral("nouveau-bien-inscrire-valeur"));
        // Turning the switch off last gives the short form, with the same designation and family
        // still entered.
        jouer(dialogue, {"inscrire"});
        b.banc.capturerDeuxPalettes(QStringLiteral("nouveau-bien-fiche"));
    }
};

// Supplies the main function with its Qt application. The class is declared in this .cpp, so its
// generated .moc has to be included after it for the slots to be found.
QTEST_MAIN(TestDialogueNouveauBien)
#include "tst_dialogue_nouveau_bien.moc"
