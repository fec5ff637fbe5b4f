// La vérification de la chaîne lancée depuis l'écran du journal : bandeau intègre ou rompu,
// lignes montrées selon ce que le serveur dit, erreur dans la barre de messages ; le détail
// d'une ligne : tableau des données, place dans la chaîne, ouverture de la fiche du bien.

#include "admin/bandeau_verification_journal.h"
#include "admin/dialogue_entree_journal.h"
#include "admin/ecran_journal.h"
#include "admin/ligne_journal_vue.h"
#include "dossier_admin.h"
#include "shell/routes.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_occupe.h"
#include "ui/liste_enregistrements.h"
#include "ui/texte_peint.h"

#include <QGridLayout>
#include <QPointer>

namespace {

// Runs the journal screen, its verification banner and the entry dialogue against a fake server
// whose replies are scripted by the tests. The bench in banc_ is rebuilt around every test and
// data row; a test scripts its replies before showing the widget that will request them. It then
// clicks real buttons and waits with QTRY macros, because replies arrive through the event loop.
// Widgets are found by object name, and the lookup helpers return "<absent>" for a missing one, so
// that a table row can tell a missing widget from one with empty text.
QString texteNomme(QWidget *vue, const char *nom)
{
    // The two text classes have different accessors, texte() and text(), so they are tried in turn
    // and callers need not know which one a view uses.
    if (auto *t = vue->findChild<TextePeint *>(QString::fromLatin1(nom)))
        return t->texte();
    if (auto *t = vue->findChild<TexteSelectionnable *>(QString::fromLatin1(nom)))
        return t->text();
    return QStringLiteral("<absent>");
}

// Valeur d'une ligne de détail par son libellé.
QString valeurDetail(QWidget *dialogue, const QString &libelle)
{
    // Detail rows share one object name and differ by their "libelle" property; the first match
    // wins. A matching row must hold a TexteSelectionnable, because the result of the lookup is
    // dereferenced at once.
    for (QWidget *ligne : dialogue->findChildren<QWidget *>(QStringLiteral("detail-journal")))
        if (ligne->property("libelle").toString() == libelle)
            return ligne->findChild<TexteSelectionnable *>()->text();
    return QStringLiteral("<absent>");
}

// Gives the opening of a dialogue the type Task<>, which detailLigne passes to lancer so that it
// can go on checking the dialogue while it is open.
QCoro::Task<> ouvrirDialogue(QWidget *fenetre, DialogueSuperpose *dialogue)
{
    co_await HoteDialogues::ouvrir(fenetre, dialogue);
}

} // namespace

// Qt Test runs init and cleanup around each data row as well as each plain test, so no scripted
// reply or open dialogue is carried from one row to the next.
class TestVerificationJournal : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bandeau_data();
    void bandeau();
    void echecDansLaBarre();
    void copierLeSceau();
    void detailLigne_data();
    void detailLigne();
    void ouvrirLaFiche();

private:
    // The default empty object stands for a journal without entries; a filled one becomes the
    // single entry of the list.
    void ouvrirEcran(const Json &ligne = Json::object());
    LigneJournal ligneDe(const Json &json) const { return lireLigneJournalJson(json); }

    std::unique_ptr<BancEcran> banc_;
    // Set by ouvrirEcran and null until then: copierLeSceau and detailLigne work without the
    // screen and must not use it.
    EcranJournal *ecran_ = nullptr;
};

void TestVerificationJournal::init()
{
    banc_ = bancAdmin();
    // A failed check here makes Qt Test skip the test function, so the tests can use the bench
    // without checking it again.
    QVERIFY(banc_->pret());
    // "chemin" lists ids from the root down: "1/12" puts place 12 under place 1, which detailLigne
    // expects to read as "Siège › Bureau 12".
    banc_->serveur.repondre("GET", "/api/dossiers/3/lieux",
                            Reponse::json(Json{{"data",
                                                {{{"id", 1}, {"libelle", "Siège"}, {"chemin", "1"}},
                                                 {{"id", 12}, {"libelle", "Bureau 12"}, {"chemin", "1/12"}}}}}));
    banc_->serveur.repondre("GET", "/api/dossiers/3/familles",
                            Reponse::json(Json{{"data", {{{"id", 4}, {"code", "MOB"}, {"libelle", "Mobilier"}}}}}));
}

void TestVerificationJournal::cleanup()
{
    // The screen was handed to the bench, so the pointer is cleared before the bench is destroyed
    // and cannot be left pointing at a dead widget.
    ecran_ = nullptr;
    banc_.reset();
}

void TestVerificationJournal::ouvrirEcran(const Json &ligne)
{
    Json lignes = Json::array();
    // An empty object adds nothing, so the reply holds an empty array and a total of 0 instead of
    // one blank entry.
    if (!ligne.empty())
        lignes.push_back(ligne);
    // The total is taken from the array, 0 or 1, so that the two parts of the reply cannot
    // disagree. The reply is in place before the screen is built.
    banc_->serveur.repondre("GET", "/api/dossiers/3/journal",
                            Reponse::json(Json{{"data", lignes}, {"meta", {{"total", lignes.size()}}}}));
    ecran_ = banc_->montrer(new EcranJournal(*banc_->conteneur));
}

void TestVerificationJournal::bandeau_data()
{
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QString>("seconde");
    QTest::addColumn<QString>("sceau");
    QTest::addColumn<QString>("date");

    // Used for a widget that must not exist. An empty QString in the same column means that the
    // widget exists with no text.
    const QString absent = QStringLiteral("<absent>");
    // The count 1250 is grouped with a narrow no-break space (U+202F), so an ordinary space would
    // fail the comparison. The time received is 09:00 UTC and the time expected is 10:00, so the
    // banner must convert it before display.
    QTest::addRow("intègre, avec sceau et lignes antérieures")
        << R"({"data":{"integre":true,"lignes":1250,"anterieures":12,"sceau":"9f2c41aa","verifie_le":"2026-12-21T09:00:00Z"}})"
        << "journal-integre" << QStringLiteral("Journal intègre : 1\u202F250 lignes, chaîne complète.")
        << QStringLiteral("Dont 12 lignes écrites avant le chaînage, scellées ensemble par la première ligne chaînée.")
        << "9f2c41aa" << QStringLiteral("Vérifié le 21/12/2026 à 10:00");
    // With "anterieures" at 0 and neither seal nor date in the reply, the optional parts must be
    // left out rather than shown empty.
    QTest::addRow("intègre, rien d'autre")
        << R"({"data":{"integre":true,"lignes":1,"anterieures":0}})"
        << "journal-integre" << QStringLiteral("Journal intègre : 1 lignes, chaîne complète.") << absent << absent
        << absent;
    // The broken row's id becomes the prefix "Ligne n° 412 : " before the reason. The count of 900
    // does not appear in the expected texts.
    QTest::addRow("rompue à une ligne donnée")
        << R"({"data":{"integre":false,"lignes":900,"rupture":{"id":412,"raison":"empreinte différente de celle attendue"}}})"
        << "journal-rompu" << QStringLiteral("Chaîne rompue : le journal a été altéré.")
        << QStringLiteral("Ligne n° 412 : empreinte différente de celle attendue") << absent << absent;
    // Without an id the reason stands alone, with no prefix and no made-up number.
    QTest::addRow("rompue, raison seule")
        << R"({"data":{"integre":false,"rupture":{"raison":"ligne retirée"}}})"
        << "journal-rompu" << QStringLiteral("Chaîne rompue : le journal a été altéré.")
        << QStringLiteral("ligne retirée") << absent << absent;
    // The string "oui" is not the boolean true, so a doubtful reply is shown as a broken chain. As
    // it gives no reason either, the rupture text must exist and be empty.
    QTest::addRow("« integre » non booléen vaut rompu")
        << R"({"data":{"integre":"oui","lignes":3}})"
        << "journal-rompu" << QStringLiteral("Chaîne rompue : le journal a été altéré.") << QString() << absent
        << absent;
}

void TestVerificationJournal::bandeau()
{
    QFETCH(QString, reponse);
    QFETCH(QString, cle);
    QFETCH(QString, titre);
    QFETCH(QString, seconde);
    QFETCH(QString, sceau);
    QFETCH(QString, date);
    // The delay keeps the reply from arriving too soon, leaving time to see the button busy just
    // after the click.
    banc_->serveur.repondre("GET", "/api/dossiers/3/journal/verification",
                            Reponse::json(analyserJson(reponse.toUtf8())).apres(30));
    ouvrirEcran();
    auto *verifier = ecran_->findChild<BoutonOccupe *>(QStringLiteral("journal-verifier"));
    QTest::mouseClick(verifier, Qt::LeftButton);
    // Checked without waiting: the button must become busy and disabled within the click itself,
    // which also blocks a second request.
    QVERIFY(verifier->enCours());
    QVERIFY(!verifier->isEnabled());
    // The banner and the end of the busy state are awaited separately, so the test does not depend
    // on which comes first.
    QTRY_VERIFY(ecran_->findChild<BandeauVerificationJournal *>());
    QTRY_VERIFY(!verifier->enCours());
    auto *bandeau = ecran_->findChild<BandeauVerificationJournal *>();
    // The verdict is carried by the banner's object name, which lets a test look for an intact or
    // a broken banner directly.
    QCOMPARE(bandeau->objectName(), cle);
    QCOMPARE(texteNomme(bandeau, "verification-titre"), titre);
    // The second line has a different name for each verdict: the reason for the break, or the
    // count of entries older than the chain.
    const char *nomSeconde = cle == u"journal-rompu" ? "verification-rupture" : "verification-anterieures";
    // A null value is read according to the verdict: no widget when the chain is intact, an empty
    // text when it is broken.
    QCOMPARE(texteNomme(bandeau, nomSeconde),
             seconde.isNull() && cle == u"journal-integre" ? QStringLiteral("<absent>") : seconde);
    QCOMPARE(texteNomme(bandeau, "verification-sceau"), sceau);
    // The copy button and the note about the seal go with the seal: both must be there when it is
    // shown and both missing otherwise.
    QCOMPARE(bandeau->boutonCopier() != nullptr, sceau != u"<absent>");
    QCOMPARE(texteNomme(bandeau, "verification-note-sceau") != u"<absent>", sceau != u"<absent>");
    QCOMPARE(texteNomme(bandeau, "verification-date"), date);
    // The suffix keeps the sealed banner's captures apart from the plain one's, for example
    // "journal-journal-integre-sceau" and "journal-journal-integre".
    banc_->capturerDeuxPalettes(QStringLiteral("journal-") + cle +
                                (sceau != u"<absent>" ? QStringLiteral("-sceau") : QString()));
}

void TestVerificationJournal::echecDansLaBarre()
{
    // The replies are used in order: the first click succeeds and shows a banner, the second meets
    // the 503.
    banc_->serveur.repondreSuite("GET", "/api/dossiers/3/journal/verification",
                                 {Reponse::json(Json{{"data", {{"integre", true}, {"lignes", 3}}}}),
                                  Reponse::erreur(503, QStringLiteral("Vérification impossible pour l’instant."))});
    ouvrirEcran();
    auto *verifier = ecran_->findChild<BoutonOccupe *>(QStringLiteral("journal-verifier"));
    QTest::mouseClick(verifier, Qt::LeftButton);
    QTRY_VERIFY(ecran_->findChild<BandeauVerificationJournal *>());
    // A disabled button ignores clicks, so the second click has to wait until the first check has
    // released it.
    QTRY_VERIFY(verifier->isEnabled());
    QTest::mouseClick(verifier, Qt::LeftButton);
    // The bar shows a general sentence with the status code in it, not the message sent by the
    // server in the 503 reply.
    QTRY_COMPARE(
        banc_->barre()->texteCourant(),
        QStringLiteral(
            "Le serveur a rencontré une erreur (503). Réessayez ; si cela continue, prévenez votre administrateur."));
    QVERIFY(banc_->barre()->erreurCourante());
    // A failure must release the button too, or the user could not try again.
    QTRY_VERIFY(verifier->isEnabled());
    // Le bandeau déjà montré reste.
    QVERIFY(ecran_->findChild<BandeauVerificationJournal *>(QStringLiteral("journal-integre")));
}

void TestVerificationJournal::copierLeSceau()
{
    // The result is filled in by hand, so this test needs neither the screen nor a server reply;
    // the bench supplies the container that gives access to the clipboard.
    VerificationJournal v;
    v.integre = true;
    v.lignes = 2;
    v.sceau = QStringLiteral("c0ffee42");
    BandeauVerificationJournal bandeau(v, *banc_->conteneur);
    QTest::mouseClick(bandeau.boutonCopier(), Qt::LeftButton);
    // The test clipboard keeps a list of the texts it received, so this checks both the whole seal
    // and that one click copies it once.
    QCOMPARE(banc_->services.pressePapiers->textes, QStringList{QStringLiteral("c0ffee42")});
}

void TestVerificationJournal::detailLigne_data()
{
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QStringList>("colonnes");
    QTest::addColumn<QStringList>("champs");
    QTest::addColumn<QStringList>("avant");
    QTest::addColumn<QStringList>("apres");
    QTest::addColumn<QString>("rang");

    // Fields follow the order of "avant", then those found only in "apres": lieu_id, etat, note,
    // although "apres" begins with etat. A null value and a missing field both read "—". Place 1
    // is a root and gives "Siège"; place 12 gives its full path.
    QTest::addRow("avant et après, champ ajouté à la fin")
        << R"({"id":1,"action":"bien.deplace","avant":{"lieu_id":1,"etat":"bon"},"apres":{"etat":"use","lieu_id":12,"note":null},"rang":41,"empreinte":"ab12"})"
        << QStringList{"Champ", "Avant", "Après"} << QStringList{"lieu_id", "etat", "note"}
        << QStringList{"Siège", "bon", "—"} << QStringList{QStringLiteral("Siège › Bureau 12"), "use", "—"} << "41";
    // An empty "avant" removes the whole column instead of filling it with dashes. Family 4 is
    // shown by its label, while "quantite" is not a reference and stays "2".
    QTest::addRow("après seul")
        << R"({"id":2,"action":"famille.creee","avant":{},"apres":{"famille_id":4,"quantite":2}})"
        << QStringList{"Champ", "Après"} << QStringList{"famille_id", "quantite"} << QStringList{}
        << QStringList{"Mobilier", "2"} << "<absent>";
    // With no data on either side there must be no table, which the test recognises by the empty
    // list of columns. The rank is still shown.
    QTest::addRow("ni avant ni après") << R"({"id":3,"action":"journal.exporte","rang":7})" << QStringList{}
                                       << QStringList{} << QStringList{} << QStringList{} << "7";
}

void TestVerificationJournal::detailLigne()
{
    QFETCH(QString, ligne);
    QFETCH(QStringList, colonnes);
    QFETCH(QStringList, champs);
    QFETCH(QStringList, avant);
    QFETCH(QStringList, apres);
    QFETCH(QString, rang);
    // Les noms des lieux et des familles arrivent après le corps.
    banc_->serveur.repondre("GET", "/api/dossiers/3/lieux",
                            Reponse::json(Json{{"data",
                                                {{{"id", 1}, {"libelle", "Siège"}, {"chemin", "1"}},
                                                 {{"id", 12}, {"libelle", "Bureau 12"}, {"chemin", "1/12"}}}}})
                                .retenir());
    // Held back like the places, which replaces the immediate replies set in init and lets the
    // test look at the dialogue before the names are known.
    banc_->serveur.repondre(
        "GET", "/api/dossiers/3/familles",
        Reponse::json(Json{{"data", {{{"id", 4}, {"code", "MOB"}, {"libelle", "Mobilier"}}}}}).retenir());
    banc_->montrer(new QWidget);
    auto *dialogue = new DialogueEntreeJournal(ligneDe(analyserJson(ligne.toUtf8())), *banc_->conteneur);
    lancer(ouvrirDialogue(&banc_->fenetre, dialogue));
    // Both requests must be waiting before the replies are released; this also proves that the
    // dialogue asks for places and families even when the entry has no data.
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 2);
    // A QPointer turns null when its widget is destroyed, so it can reveal a table that was
    // deleted and rebuilt.
    QPointer<QWidget> tableau = dialogue->findChild<QWidget *>(QStringLiteral("entree-donnees"));
    QCOMPARE(tableau != nullptr, !colonnes.isEmpty());
    // Le tableau déjà montré reste le même quand les noms arrivent : seules ses valeurs changent.
    banc_->serveur.relacher();
    if (colonnes.isEmpty()) {
        // The arrival of the names must not create a table for an entry without data.
        QVERIFY(!dialogue->findChild<QWidget *>(QStringLiteral("entree-donnees")));
    } else {
        QCOMPARE(tableau->property("colonnes").toStringList(), colonnes);
        // Le tableau affiché à l'instant, pour attendre les noms quel qu'il soit.
        const auto textes = [&](const char *nom) {
            // The table is looked up again at each call, because QTRY_COMPARE repeats the call
            // until the values match and a rebuilt table would have another address.
            QStringList t;
            if (auto *affiche = dialogue->findChild<QWidget *>(QStringLiteral("entree-donnees")))
                for (auto *v : affiche->findChildren<TexteSelectionnable *>(QString::fromLatin1(nom)))
                    t << v->text();
            return t;
        };
        // Compared without waiting, since field names do not depend on the replies; the values
        // below may still show their state before the names.
        QCOMPARE(textes("donnee-champ"), champs);
        QTRY_COMPARE(textes("donnee-avant"), avant);
        QTRY_COMPARE(textes("donnee-apres"), apres);
        QVERIFY2(tableau, "le tableau a été refait à l'arrivée des noms");
        // The pointer being alive is not enough: the table now in the dialogue must also be that
        // same object, not a second one beside it.
        QCOMPARE(dialogue->findChild<QWidget *>(QStringLiteral("entree-donnees")), tableau.data());
    }
    // The entries in the table have no user, workstation or object. The first two fall back to
    // "Système" and "—", while the object's row is left out.
    QCOMPARE(valeurDetail(dialogue, QStringLiteral("Qui")), QStringLiteral("Système"));
    QCOMPARE(valeurDetail(dialogue, QStringLiteral("Poste")), QStringLiteral("—"));
    QCOMPARE(valeurDetail(dialogue, QStringLiteral("Objet")), QStringLiteral("<absent>"));
    QCOMPARE(valeurDetail(dialogue, QStringLiteral("Rang")), rang);
    // An entry without a rank is presented as written before chaining, so the notice and the rank
    // exclude each other.
    QCOMPARE(dialogue->findChild<QWidget *>(QStringLiteral("entree-avant-chainage")) != nullptr, rang == u"<absent>");
    // These entries name no object type or id, so there is no record to open.
    QVERIFY(!dialogue->boutonFiche());
    banc_->capturerDeuxPalettes(QStringLiteral("journal-detail-%1").arg(champs.size()));
}

void TestVerificationJournal::ouvrirLaFiche()
{
    // The type "Bien" and the id 42 are what the link to the record is built from; the entry's own
    // id, 9, must not end up in the route.
    const Json ligne{{"id", 9},
                     {"action", "bien.modifie"},
                     {"utilisateur_nom", "Awa Koné"},
                     {"objet", "Chaise CH-0042"},
                     {"motif", "Erreur de saisie"},
                     {"objet_type", "Bien"},
                     {"objet_id", 42},
                     {"rang", 3},
                     {"empreinte", "e3b0c442"}};
    ouvrirEcran(ligne);
    // The row has no valid area until the list has received its reply and laid it out, and a click
    // needs that area.
    QTRY_VERIFY(ecran_->liste()->zoneLigne(3).isValid());
    // The summary joins the object and the reason with a middle dot, and the reason gets its
    // "Motif : " label.
    QCOMPARE(texteDetailsJournal(ecran_->modele()->enregistrement(0).ligne),
             QStringLiteral("Chaise CH-0042 · Motif : Erreur de saisie"));
    // The click goes to the table's viewport, the widget that receives mouse events in a Qt item
    // view.
    QTest::mouseClick(ecran_->liste()->tableau()->viewport(), Qt::LeftButton, {},
                      ecran_->liste()->zoneLigne(3).center());
    QTRY_VERIFY(banc_->dialogue<DialogueEntreeJournal>());
    auto *dialogue = banc_->dialogue<DialogueEntreeJournal>();
    QCOMPARE(valeurDetail(dialogue, QStringLiteral("Motif")), QStringLiteral("Erreur de saisie"));
    QCOMPARE(valeurDetail(dialogue, QStringLiteral("Empreinte")), QStringLiteral("e3b0c442"));
    QCOMPARE(valeurDetail(dialogue, QStringLiteral("Code")), QStringLiteral("bien.modifie"));
    QVERIFY(dialogue->boutonFiche());
    banc_->capturerDeuxPalettes(QStringLiteral("journal-detail-bien"));
    QTest::mouseClick(dialogue->boutonFiche(), Qt::LeftButton);
    // "Bien" with id 42 must lead to "/biens/42". The dialogue has to close as well, or it would
    // cover the record just opened.
    QTRY_COMPARE(banc_->conteneur->lire(routeurProvider)->location(), QStringLiteral("/biens/42"));
    QTRY_VERIFY(!banc_->dialogue<DialogueEntreeJournal>());
}

// Widgets need a full QApplication, which this macro creates. The .moc file is included because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestVerificationJournal)
#include "tst_verification_journal.moc"
