// L'écran « Paramètres » : les cartes montrées selon les droits, la carte du dossier et ses
// lignes, le formulaire des réglages (corps envoyé selon les verrous, seuil lu en entier,
// erreurs du serveur sous leurs champs), et les captures dans les deux palettes.

#include "banc_parametres.h"

#include "admin/carte_remise_dossier.h"
#include "api/issue_inconnue.h"
#include "closing/carte_dossier.h"
#include "closing/ecran_parametres.h"
#include "closing/formulaire_reglages_dossier.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_montant.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/dialogue_confirmation.h"
#include "ui/formatage.h"
#include "ui/panneau_erreur.h"
#include "ui/texte_peint.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// These three rights are not enough to show every card: with them but without amounts or the
// administrator flag, the backups and handover cards stay hidden. Tests that need those cards also
// call rendreAdministrateur.
const QStringList tousDroits{QStringLiteral("biens.voir"), QStringLiteral("biens.qualifier"),
                             QStringLiteral("dossier.regler")};

// The cast gives null when the topmost dialog is of another type, so callers read null as "the
// form is not on top". A dialog stacked over the form would give null too.
FormulaireReglagesDossier *formulaireOuvert(BancEcran &banc)
{
    return qobject_cast<FormulaireReglagesDossier *>(HoteDialogues::dessus(&banc.fenetre));
}

// Follows the user's path: waits up to 5 s for the edit button, clicks it, then waits up to 5 s
// for the form. Either timeout returns null, so each caller checks the pointer before using it.
// The screen must already be shown, and the settings read must succeed, since the button stays
// hidden after a failed read.
FormulaireReglagesDossier *ouvrirFormulaire(BancEcran &banc)
{
    QPushButton *modifier = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                // The button is looked up again on each poll because the cards can be rebuilt, and
                // a pointer kept from an earlier poll could outlive its widget. The last one found
                // is the one clicked.
                modifier = banc.trouver<QPushButton>(QStringLiteral("modifier-reglages"));
                return modifier && modifier->isVisible();
            },
            5000))
        return nullptr;
    QTest::mouseClick(modifier, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return formulaireOuvert(banc) != nullptr; }, 5000))
        return nullptr;
    return formulaireOuvert(banc);
}

// Returns the keys in the object's own order. The list expected for the unlocked form, with
// prorata after seuil_immobilisation, is not alphabetical, so the comparison depends on Json
// keeping insertion order and also checks the order of the body.
QStringList clesDe(const Json &objet)
{
    QStringList cles;
    for (const auto &[cle, valeur] : objet.items())
        cles << QString::fromStdString(cle);
    return cles;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The class holds no state: every test that shows a screen builds its own
// bench, so replies and rights set in one test cannot leak into another.
class TestEcranParametres : public QObject {
    Q_OBJECT

private slots:
    void cartesSelonLesDroits_data();
    void cartesSelonLesDroits();
    void lignesDuDossier_data();
    void lignesDuDossier();
    void corpsSelonLesVerrous_data();
    void corpsSelonLesVerrous();
    void enregistrerRelitEtLeDit();
    void reponsePerdueRelitLesReglages();
    void actionConfirmeePendantQueLesCartesSeRefont_data();
    void actionConfirmeePendantQueLesCartesSeRefont();
    void erreursDuServeur();
    void echecDeLecture();
    void captures();
};

void TestEcranParametres::cartesSelonLesDroits_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<bool>("montants");
    QTest::addColumn<bool>("administrateur");
    QTest::addColumn<QStringList>("montrees");
    // Kept in the same order as the keys the test looks through, because the two lists are
    // compared element by element.
    const QStringList toutes{"carte-dossier",       "carte-numerotation", "tableau-familles",
                             "carte-archivage-box", "carte-sauvegardes",  "carte-remise-dossier"};
    QTest::addRow("tous les droits, administrateur") << tousDroits << true << true << toutes;
    // Two flags drop together here, and two cards go with them: backups and handover.
    QTest::addRow("réglage sans montants")
        << tousDroits << false << false
        << QStringList{"carte-dossier", "carte-numerotation", "tableau-familles", "carte-archivage-box"};
    QTest::addRow("sans réglage") << QStringList{"biens.voir"} << true << false << QStringList{"tableau-familles"};
    // Separates the two administrator cards: backups needs no settings right, while handover stays
    // hidden even with amounts and the administrator flag, because dossier.regler is absent.
    QTest::addRow("sans réglage, administrateur")
        << QStringList{"biens.voir"} << true << true << QStringList{"tableau-familles", "carte-sauvegardes"};
}

void TestEcranParametres::cartesSelonLesDroits()
{
    QFETCH(QStringList, permissions);
    QFETCH(bool, montants);
    QFETCH(bool, administrateur);
    QFETCH(QStringList, montrees);
    std::unique_ptr<BancEcran> banc = bancParametres(permissions, montants);
    QVERIFY(banc->pret());
    // Done before the screen is built, since the cards are read only once further down, with no
    // polling for a late change of profile.
    if (administrateur)
        rendreAdministrateur(*banc);
    banc->montrer(new EcranParametres(*banc->conteneur));
    // The families table is expected in every row, so its appearance serves as the signal that the
    // cards are in place. A new row without it would time out here.
    QTRY_VERIFY(banc->visible(QStringLiteral("tableau-familles")));
    QStringList vues;
    for (const QString cle : {"carte-dossier", "carte-numerotation", "tableau-familles", "carte-archivage-box",
                              "carte-sauvegardes", "carte-remise-dossier"})
        if (banc->visible(cle))
            vues << cle;
    // Comparing whole lists catches a card shown by mistake as well as a missing one.
    QCOMPARE(vues, montrees);
    QCOMPARE(banc->trouver<TextePeint>(QStringLiteral("parametres-sous-titre"))->texte(),
             QStringLiteral("Réglages du dossier Pharmacie du Plateau."));
    // Les cartes suivent un changement de droits sans quitter l'écran.
    banc->changerDroits({QStringLiteral("biens.voir")}, true);
    // Polled, because the cards are rebuilt after the change. The two rows that start with
    // biens.voir alone never had this card, so the transition is exercised by the first two.
    QTRY_VERIFY(!banc->visible(QStringLiteral("carte-dossier")));
}

void TestEcranParametres::lignesDuDossier_data()
{
    QTest::addColumn<qint64>("seuil");
    QTest::addColumn<QString>("devise");
    QTest::addColumn<QString>("prorata");
    QTest::addColumn<int>("mois");
    QTest::addColumn<QStringList>("lignes");
    // XOF is shown as "F CFA", while a code such as EUR in the next row is shown as it stands. The
    // expected amount goes through formaterMontant, so this row does not fix the grouping
    // separator itself.
    QTest::addRow("seuil, F CFA, au mois, janvier")
        << qint64(300000) << "XOF"
        << "mois" << 1
        << QStringList{"Pharmacie du Plateau SARL", "Côte d’Ivoire · F CFA",
                       formaterMontant(300000) + " par unité (en dessous : avertissement à la saisie)",
                       "au mois (mois de mise en service compté entier)", "1er janvier"};
    // A threshold of 0 means there is none and reads "aucun", not a zero amount. Month 4 gives
    // "1er avril", so months count from 1.
    QTest::addRow("sans seuil, autre devise, au jour, avril")
        << qint64(0) << "EUR"
        << "jours" << 4
        << QStringList{"Pharmacie du Plateau SARL", "Côte d’Ivoire · EUR", "aucun", "au jour près (base 360 jours)",
                       "1er avril"};
}

// Needs no window or server: JSON goes through lireReglagesDossierJson, then lignesDossier turns
// the settings into the displayed text.
void TestEcranParametres::lignesDuDossier()
{
    QFETCH(qint64, seuil);
    QFETCH(QString, devise);
    QFETCH(QString, prorata);
    QFETCH(int, mois);
    QFETCH(QStringList, lignes);
    // The reader takes the content of "data", not the envelope the server wraps around it.
    const ReglagesDossier r = lireReglagesDossierJson(
        reglagesJson({.seuil = seuil, .devise = devise, .prorata = prorata, .mois = mois}).at("data"));
    const LignesDossier l = lignesDossier(r);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    QCOMPARE((QStringList{l.raisonSociale, l.packFiscal, l.seuil, l.prorata, l.debutExercice}), lignes);
}

void TestEcranParametres::corpsSelonLesVerrous_data()
{
    QTest::addColumn<bool>("modifiables");
    // Stays at 0 in all four rows, because the test expects the threshold field to open empty.
    QTest::addColumn<qint64>("seuilLu");
    QTest::addColumn<QString>("seuilTape");
    QTest::addColumn<qint64>("seuilEnvoye");
    QTest::addColumn<QStringList>("cles");
    const QStringList deux{"raison_sociale", "seuil_immobilisation"};
    // The grouped text must be read to its end: "1 500 000" gives 1500000, where a reader stopping
    // at the first space would give 1.
    QTest::addRow("verrouillé, seuil tapé groupé") << false << qint64(0) << "1 500 000" << qint64(1500000) << deux;
    // Dots count as grouping here, not as a decimal point, so the result is again 1500000.
    QTest::addRow("verrouillé, autres séparateurs") << false << qint64(0) << "1.500.000" << qint64(1500000) << deux;
    // An emptied field is sent as 0, the value for "no threshold", and its key stays in the body.
    QTest::addRow("verrouillé, seuil vide") << false << qint64(0) << "" << qint64(0) << deux;
    QTest::addRow("modifiable") << true << qint64(0) << "20000" << qint64(20000)
                                << QStringList{"raison_sociale", "seuil_immobilisation", "prorata",
                                               "mois_ouverture_exercice"};
}

// Opens the form on settings that are locked or not, types a threshold, then inspects the single
// PATCH body. Locked fields must be absent from the body, not merely sent unchanged.
void TestEcranParametres::corpsSelonLesVerrous()
{
    QFETCH(bool, modifiables);
    QFETCH(qint64, seuilLu);
    QFETCH(QString, seuilTape);
    QFETCH(qint64, seuilEnvoye);
    QFETCH(QStringList, cles);
    std::unique_ptr<BancEcran> banc = bancParametres(
        tousDroits, true, {.seuil = seuilLu, .moisModifiable = modifiables, .prorataModifiable = modifiables});
    QVERIFY(banc->pret());
    // Set up before the screen is shown, so the reply is ready whenever the form sends.
    banc->serveur.repondre("PATCH", "/api/dossiers/3/reglages", Reponse::json(reglagesJson()));
    banc->montrer(new EcranParametres(*banc->conteneur));
    FormulaireReglagesDossier *f = ouvrirFormulaire(*banc);
    QVERIFY(f);
    // Un seuil de 0 ouvre un champ vide.
    QCOMPARE(f->champSeuil()->ligne()->text(), QString());
    QCOMPARE(f->champProrata()->liste()->isEnabled(), modifiables);
    QCOMPARE(f->champMois()->liste()->isEnabled(), modifiables);
    // Entries can only be chosen when the lists are enabled. The indexes start at 0: entry 1 of
    // the prorata is "jours", and entry 3 of the months is April, sent as 4.
    if (modifiables) {
        f->champProrata()->choisirEntree(1);
        f->champMois()->choisirEntree(3);
    }
    // Taking the focus to the name and back gives the threshold field a fresh focus-in before
    // typing, whichever field had the focus when the form opened.
    f->champRaisonSociale()->ligne()->setFocus();
    f->champSeuil()->ligne()->setFocus();
    taper(f->champSeuil()->ligne(), seuilTape);
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    QTRY_COMPARE(banc->serveur.requetes("PATCH", QStringLiteral("/api/dossiers/3/reglages")).size(), 1);
    // The count checked just above guarantees that first() has an element to return.
    const Json corps = *banc->serveur.requetes("PATCH", QStringLiteral("/api/dossiers/3/reglages")).first().json;
    QCOMPARE(clesDe(corps), cles);
    QCOMPARE(corps.at("seuil_immobilisation").get<qint64>(), seuilEnvoye);
    // The name was never touched, yet it is sent with the value that was read.
    QCOMPARE(corps.at("raison_sociale").get<std::string>(), std::string("Pharmacie du Plateau SARL"));
    if (modifiables) {
        QCOMPARE(corps.at("prorata").get<std::string>(), std::string("jours"));
        QCOMPARE(corps.at("mois_ouverture_exercice").get<int>(), 4);
    }
}

// Covers the whole successful save: the form closes, the name goes out trimmed, the bar confirms,
// and the settings are read again.
void TestEcranParametres::enregistrerRelitEtLeDit()
{
    std::unique_ptr<BancEcran> banc = bancParametres(tousDroits);
    QVERIFY(banc->pret());
    banc->serveur.repondre("PATCH", "/api/dossiers/3/reglages", Reponse::json(reglagesJson()).apres(100));
    banc->montrer(new EcranParametres(*banc->conteneur));
    FormulaireReglagesDossier *f = ouvrirFormulaire(*banc);
    QVERIFY(f);
    QCOMPARE(f->champSeuil()->ligne()->text(), texteMontantOuVide(300000));
    // Un clic à côté ne ferme pas le formulaire.
    QVERIFY(!f->fermableParClicExterieur());
    // Counted once the form is open, so the reads that filled the screen are not mistaken for the
    // one the save must cause.
    const qsizetype lectures = banc->lectures(QStringLiteral("/api/dossiers/3/reglages")).size();
    // The selection makes the typed text replace the loaded name instead of being inserted into
    // it.
    f->champRaisonSociale()->ligne()->selectAll();
    // The spaces at both ends are deliberate: "  Pharmacie Nouvelle  " must reach the server as
    // "Pharmacie Nouvelle", with the inner space kept.
    taper(f->champRaisonSociale()->ligne(), QStringLiteral("  Pharmacie Nouvelle  "));
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    // From here on f is no longer used, since a closed form may already be destroyed.
    QTRY_VERIFY(!formulaireOuvert(*banc));
    QCOMPARE(banc->serveur.requetes("PATCH", QStringLiteral("/api/dossiers/3/reglages"))
                 .first()
                 .json->at("raison_sociale")
                 .get<std::string>(),
             std::string("Pharmacie Nouvelle"));
    QTRY_COMPARE(banc->barre()->texteCourant(), QStringLiteral("Réglages du dossier enregistrés."));
    // Only an increase is required, not exactly one more read, as more than one card depends on
    // these settings.
    QTRY_VERIFY(banc->lectures(QStringLiteral("/api/dossiers/3/reglages")).size() > lectures);
}

// Les réglages ont peut-être changé : ils se relisent derrière le formulaire resté ouvert.
void TestEcranParametres::reponsePerdueRelitLesReglages()
{
    std::unique_ptr<BancEcran> banc = bancParametres(tousDroits);
    QVERIFY(banc->pret());
    // The connection drops instead of answering, so the client cannot know whether the change was
    // applied.
    banc->serveur.repondre("PATCH", "/api/dossiers/3/reglages", Reponse::coupure());
    banc->montrer(new EcranParametres(*banc->conteneur));
    FormulaireReglagesDossier *f = ouvrirFormulaire(*banc);
    QVERIFY(f);
    const qsizetype lectures = banc->lectures(QStringLiteral("/api/dossiers/3/reglages")).size();
    f->champRaisonSociale()->ligne()->selectAll();
    taper(f->champRaisonSociale()->ligne(), QStringLiteral("Pharmacie Nouvelle"));
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    // value_or turns "no error yet" into an empty string, which lets the comparison poll until the
    // message appears. The expected text comes from the error class, so rewording it does not
    // break the test.
    QTRY_COMPARE(f->erreur().value_or(QString()), ErreurIssueInconnue().message());
    // Comparing pointers shows that the same form is still there, not a second one opened over the
    // reread settings.
    QCOMPARE(formulaireOuvert(*banc), f);
    QCOMPARE(f->champRaisonSociale()->ligne()->text(), QStringLiteral("Pharmacie Nouvelle"));
    QTRY_VERIFY(banc->lectures(QStringLiteral("/api/dossiers/3/reglages")).size() > lectures);
}

void TestEcranParametres::actionConfirmeePendantQueLesCartesSeRefont_data()
{
    // Picks one of two actions that share the same course: question asked, cards rebuilt, answer
    // given.
    QTest::addColumn<bool>("remise");
    QTest::addRow("délier la Box") << false;
    QTest::addRow("remettre le dossier") << true;
}

// Le profil relu pendant la question fait paraître la carte des sauvegardes, et toutes les cartes
// sont refaites : l'action confirmée part quand même, une fois, et finit sans sa carte.
void TestEcranParametres::actionConfirmeePendantQueLesCartesSeRefont()
{
    QFETCH(bool, remise);
    // Starts without the administrator flag, so the backups card is absent and its later arrival
    // forces the rebuild.
    std::unique_ptr<BancEcran> banc = bancParametres(tousDroits);
    QVERIFY(banc->pret());
    banc->serveur.repondre("GET", "/api/dossiers/3/ged",
                           Reponse::json(Json{{"data",
                                               {{"adresse", "https://box.exemple.ci"},
                                                {"source", "Tavelin · PDP"},
                                                {"relie_le", "2026-03-12T09:05:00Z"},
                                                {"box", "Box du siège"},
                                                {"version", "3.4"},
                                                {"empreinte_lisible", "AB:CD:EF:01"},
                                                {"relie_par", "Awa Koné"},
                                                {"etat", "relie"}}}}));
    banc->serveur.repondre("DELETE", "/api/dossiers/3/ged", Reponse::json(Json{{"data", {{"box_prevenue", true}}}}));
    // The explicit length of 4 fixes how many signature bytes are taken. With the 512 filler bytes
    // the archive is 516 bytes long, compared in full at the end.
    const QByteArray archive = QByteArray("PK\x03\x04", 4) + QByteArray(512, 'a');
    banc->serveur.repondre("GET", "/api/dossiers/3/remise", Reponse::octets(archive, "application/zip"));
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("remise.zip"));
    // Queued in advance as the answer to the request for a destination. The path lies in a
    // temporary directory, removed with its content when the row ends.
    banc->services.fichiers->reponses.push_back(chemin);
    banc->montrer(new EcranParametres(*banc->conteneur));
    // The unlink button appears only once the link has been read, so neither action starts on a
    // half-filled card.
    QTRY_VERIFY(banc->visible(QStringLiteral("delier-box")));
    const QString cleCarte = remise ? QStringLiteral("carte-remise-dossier") : QStringLiteral("carte-archivage-box");
    // QPointer becomes null when the widget is destroyed, which is how the test later sees that
    // the old card is gone. A raw pointer would dangle.
    const QPointer<QWidget> carte = banc->trouver(cleCarte);
    QVERIFY(carte);
    // The static cast holds only because the key above names the handover card when remise is
    // true. Keep the two choices in step.
    QAbstractButton *bouton = remise ? static_cast<CarteRemiseDossier *>(carte.data())->bouton()
                                     : banc->trouver<QAbstractButton>(QStringLiteral("delier-box"));
    QTest::mouseClick(bouton, Qt::LeftButton);
    QTRY_VERIFY(banc->dialogue<DialogueConfirmation>());
    auto *confirmation = banc->dialogue<DialogueConfirmation>();
    // Changes the profile while the question is open. The confirmation must outlive the card that
    // opened it, since its button is clicked further down.
    rendreAdministrateur(*banc);
    // Both waits come before the click: the old card must be gone and the new set shown, otherwise
    // the action could finish while its card still exists.
    QTRY_VERIFY(!carte);
    QTRY_VERIFY(banc->visible(QStringLiteral("carte-sauvegardes")));
    // Replaces the linked reply before confirming, so that the read following the removal finds no
    // link.
    banc->serveur.repondre("GET", "/api/dossiers/3/ged", Reponse::json(Json{{"data", nullptr}}));
    QTest::mouseClick(confirmation->boutonConfirmer(), Qt::LeftButton);
    if (remise) {
        // One download is expected: rebuilding the cards must neither drop the confirmed action
        // nor start it twice.
        QTRY_COMPARE(banc->lectures(QStringLiteral("/api/dossiers/3/remise")).size(), 1);
        // L'archive préparée n'est pas perdue : elle est écrite là où on l'a demandé.
        QTRY_VERIFY(QFile::exists(chemin));
        QFile ecrit(chemin);
        QVERIFY(ecrit.open(QIODevice::ReadOnly));
        QCOMPARE(ecrit.readAll(), archive);
        QTRY_COMPARE(banc->barre()->texteCourant(), QStringLiteral("Archive enregistrée : ") + chemin);
        // Ends this row; the checks below belong to the unlinking row.
        return;
    }
    QTRY_COMPARE(banc->serveur.requetes("DELETE", QStringLiteral("/api/dossiers/3/ged")).size(), 1);
    QTRY_COMPARE(banc->barre()->texteCourant(), QStringLiteral("Lien retiré : la Box a été prévenue."));
    // La nouvelle carte relit le lien retiré.
    QTRY_VERIFY(banc->visible(QStringLiteral("relier-dossivo")));
}

void TestEcranParametres::erreursDuServeur()
{
    std::unique_ptr<BancEcran> banc = bancParametres(tousDroits);
    QVERIFY(banc->pret());
    // The reply carries a general message and an error under a field key. That key is the one used
    // in the PATCH body, and the form finds the field by it.
    banc->serveur.repondre(
        "PATCH", "/api/dossiers/3/reglages",
        Reponse::json(Json{{"message", "Données invalides."},
                           {"errors", {{"seuil_immobilisation", Json::array({"Le seuil dépasse le plafond."})}}}},
                      422));
    banc->montrer(new EcranParametres(*banc->conteneur));
    FormulaireReglagesDossier *f = ouvrirFormulaire(*banc);
    QVERIFY(f);
    // Nothing was edited: the form sends its loaded values as they are, which is enough to get the
    // refusal.
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    QTRY_COMPARE(f->formulaire().erreurDe(QStringLiteral("seuil_immobilisation")),
                 std::optional<QString>(QStringLiteral("Le seuil dépasse le plafond.")));
    // L'erreur de champ remplace le message général ; le formulaire reste ouvert et utilisable.
    QCOMPARE(f->erreur(), std::nullopt);
    QVERIFY(formulaireOuvert(*banc));
    QVERIFY(f->boutonAction()->isEnabled());
    banc->capturerDeuxPalettes(QStringLiteral("parametres-formulaire-erreur"));
}

void TestEcranParametres::echecDeLecture()
{
    std::unique_ptr<BancEcran> banc = bancParametres(tousDroits);
    QVERIFY(banc->pret());
    // Replaces the reply before the screen is shown, so the very first read from the cards fails.
    banc->serveur.repondre("GET", "/api/dossiers/3/reglages", Reponse::erreur(500, QStringLiteral("Panne.")));
    banc->montrer(new EcranParametres(*banc->conteneur));
    // Chaque carte dit l'erreur avec « Réessayer », sans « Modifier ».
    QWidget *carte = banc->trouver(QStringLiteral("carte-dossier"));
    QVERIFY(carte);
    QTRY_VERIFY(carte->findChild<PanneauErreur *>());
    // The panel shows its own wording with the status code; the server's "Panne." does not appear
    // in it.
    QCOMPARE(
        carte->findChild<PanneauErreur *>()->texte(),
        QStringLiteral(
            "Le serveur a rencontré une erreur (500). Réessayez ; si cela continue, prévenez votre administrateur."));
    QVERIFY(!banc->visible(QStringLiteral("modifier-reglages")));
    QWidget *numerotation = banc->trouver(QStringLiteral("carte-numerotation"));
    QVERIFY(numerotation);
    QTRY_VERIFY(numerotation->findChild<PanneauErreur *>());
    QVERIFY(!banc->visible(QStringLiteral("carte-numerotation-chargement")));
    QVERIFY(!banc->visible(QStringLiteral("modifier-numerotation")));

    // « Réessayer » de la numérotation relit les réglages : les deux cartes se remplissent.
    banc->serveur.repondre("GET", "/api/dossiers/3/reglages", Reponse::json(reglagesJson()));
    // Searched inside the numbering card, because the other card has an error panel of its own and
    // a search of the whole window could return that one.
    auto *reessayer = numerotation->findChild<QPushButton *>(QStringLiteral("panneau-erreur-reessayer"));
    QVERIFY(reessayer);
    reessayer->click();
    QTRY_VERIFY(banc->visible(QStringLiteral("modifier-numerotation")));
    QTRY_VERIFY(banc->visible(QStringLiteral("modifier-reglages")));
    // Both card pointers date from before the retry, so these checks rely on a reread filling the
    // cards in place, without rebuilding them.
    QVERIFY(!numerotation->findChild<PanneauErreur *>());
    QVERIFY(!carte->findChild<PanneauErreur *>());
}

void TestEcranParametres::captures()
{
    std::unique_ptr<BancEcran> banc = bancParametres(tousDroits);
    QVERIFY(banc->pret());
    rendreAdministrateur(*banc);
    banc->montrer(new EcranParametres(*banc->conteneur));
    // The three waits cover the settings, the families and the link state, so the picture is not
    // taken while a card is still loading.
    QTRY_VERIFY(banc->visible(QStringLiteral("modifier-reglages")));
    QTRY_VERIFY(banc->visible(QStringLiteral("famille-INF")));
    QTRY_VERIFY(banc->visible(QStringLiteral("avis-pas-relie")));
    banc->capturerDeuxPalettes(QStringLiteral("parametres-ecran"));
    FormulaireReglagesDossier *f = ouvrirFormulaire(*banc);
    QVERIFY(f);
    banc->capturerDeuxPalettes(QStringLiteral("parametres-formulaire"));
}

// Generates main with the Qt application. The .moc include after it is required because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestEcranParametres)
#include "tst_ecran_parametres.moc"
