// L'ensemble d'un bien : détacher et rattacher envoient la seule clé "ensemble_id" et relisent
// l'élément, sa tête et la fiche ; un refus se dit sans rien relire ; aucun élément, aucune
// lecture ; le dialogue de rattachement cherche 300 ms après la dernière frappe et trie.
#include "banc_fiche.h"

#include "register/fiche/dialogue_rattacher_element.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/barre_messages.h"
#include "ui/texte_peint.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

using namespace banc_fiche;
using namespace std::chrono_literals;

namespace {

// The rights to see and to edit. The edit right is what brings the attach button on the card: with
// "biens.voir" alone, the row "lecture seule" below expects none.
const QStringList modifier{"biens.voir", "biens.modifier"};

// Widgets released with deleteLater() stay alive while the test itself runs, because
// processEvents() alone does not carry out deletions that belong to an outer event loop. The first
// call forces them, the second lets the events that follow run. Checks that count open dialogues
// depend on it.
void laisserPartir()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The envelope of a successful PATCH: the element under "data", and the two accompanying lists
// empty, so that the reply carries nothing more to report.
Reponse resultat(const Json &bien)
{
    return Reponse::json(
        Json{{"data", bien}, {"ecarts_exercices_clotures", Json::array()}, {"avertissements", Json::array()}});
}

// Counts the reads of the element list of one head. The dialogue's search uses the same path, so
// the "ensemble" parameter tells them apart: a request without it compares unequal and adds 0.
int lecturesEnsemble(const BancFiche &f, qint64 tete)
{
    int n = 0;
    for (const RequeteRecue &r : f.banc.serveur.requetes("GET", chemin("/biens")))
        n += r.parametre(QStringLiteral("ensemble")) == QString::number(tete);
    return n;
}

// A single complete page: current and last page are both 1, and the total is the number of rows
// given, so no further page is announced.
Json pageJson(const QList<Json> &biens)
{
    // Starts from an explicit array so that an empty list gives [] and not null.
    Json data = Json::array();
    for (const Json &b : biens)
        data.push_back(b);
    return Json{{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", biens.size()}}}};
}

// L'imprimante, hors de tout ensemble, que rend la recherche du dialogue de rattachement.
Json imprimanteLibre()
{
    Json choisi = elementJson(40, "Imprimante laser");
    // Both the id and the nested object go: either one left behind would still describe the
    // printer as part of a set.
    choisi.erase("ensemble_id");
    choisi.erase("ensemble");
    return choisi;
}

// Tape « impr » dans le dialogue ouvert ; la recherche part 300 ms après la dernière frappe.
void chercherImprimante(BancFiche &f)
{
    // One key event per character, so the delay starts again four times and only the last start
    // counts.
    QTest::keyClicks(f.banc.trouver<QLineEdit>(QStringLiteral("chercher-element")), QStringLiteral("impr"));
    // The delay runs on the bench's clock, which moves only when told to. No real time is spent,
    // and the search cannot leave before this line.
    f.banc.horloge->avancer(300ms);
    QTRY_VERIFY(f.banc.cliquable(QStringLiteral("resultat-40")));
}

// L'imprimante rattachée à la tête 10, une fois, par la seule clé de l'ensemble.
void verifierRattachement(const BancFiche &f)
{
    // The click only starts the request, so the count is waited for. The body can be read
    // afterwards because one request is then known to exist.
    QTRY_COMPARE(f.requetes("PATCH", "/biens/40").size(), 1);
    // Comparing the whole serialised body, and not just one value, makes any additional key fail
    // the test.
    QCOMPARE(f.requetes("PATCH", "/biens/40").first().json->dump(), std::string(R"({"ensemble_id":10})"));
}

} // namespace

// The tests share no fixture: each builds its own BancFiche, so the request counts and the
// registered replies of one cannot leak into another. Replies are registered before the action
// that needs them, and the counts used as a reference are taken just before that action.
class TestEnsembleFiche : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void detacherUnElementDeLaListe()
    {
        BancFiche f({.permissions = modifier});
        f.banc.serveur.repondre("PATCH", chemin("/biens/11"), resultat(elementJson(11, "Écran 24 pouces")));
        f.montrer();
        QTRY_VERIFY(f.banc.trouver(QStringLiteral("detacher-11")));
        // Showing the fiche has already read the head, so the check further down looks for growth
        // from this number and not for a fixed total.
        const int lecturesTete = f.requetes("GET", "/biens/10").size();
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("detacher-11")), Qt::LeftButton);
        QTRY_COMPARE(f.requetes("PATCH", "/biens/11").size(), 1);
        // The key is present with an explicit null, which is different from leaving it out: null
        // is how the element is taken out of its set.
        QCOMPARE(f.requetes("PATCH", "/biens/11").first().json->dump(), std::string(R"({"ensemble_id":null})"));
        // L'élément et son ancienne tête (la fiche montrée) sont relus, avec la liste des éléments.
        QTRY_VERIFY(f.requetes("GET", "/biens/10").size() > lecturesTete);
        // One read when the card appeared, and at least one more after the PATCH.
        QTRY_VERIFY(lecturesEnsemble(f, 10) >= 2);
        // A successful detachment stays silent; the bar is kept for refusals.
        QVERIFY(!f.banc.barre()->messageVisible());
    }

    // The same detachment seen from the other side: the fiche shown is the element's own, and the
    // button sits beside the link to its head.
    void detacherLeBienDeSaTete()
    {
        // The second argument replaces the asset that the bench serves, so the fiche shows an
        // element that belongs to a set and not the head.
        BancFiche f({.permissions = modifier}, elementJson(11, "Écran 24 pouces"));
        f.banc.serveur.repondre("PATCH", chemin("/biens/11"), resultat(elementJson(11, "Écran 24 pouces")));
        f.montrer(11);
        QTRY_VERIFY(f.banc.trouver(QStringLiteral("detacher-ensemble")));
        QVERIFY(f.banc.trouver(QStringLiteral("tete-ensemble")));
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("detacher-ensemble")), Qt::LeftButton);
        QTRY_COMPARE(f.requetes("PATCH", "/biens/11").size(), 1);
        QCOMPARE(f.requetes("PATCH", "/biens/11").first().json->dump(), std::string(R"({"ensemble_id":null})"));
        // L'ancienne tête 10 est invalidée ; personne ne la regarde : elle se relira à sa prochaine vue.
        QTRY_COMPARE(f.requetes("GET", "/biens/11").size(), 2);
    }

    void unRefusSeDitEtNeRelitRien()
    {
        BancFiche f({.permissions = modifier});
        // The 422 stands for a business refusal. Its sentence must reach the bar word for word,
        // unlike the 500 of the search test further down, which is replaced by a general message.
        f.banc.serveur.repondre("PATCH", chemin("/biens/11"),
                                Reponse::erreur(422, QStringLiteral("Cet élément suit un bon en cours.")));
        f.montrer();
        QTRY_VERIFY(f.banc.trouver(QStringLiteral("detacher-11")));
        const int lectures = f.requetes("GET", "/biens/10").size();
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("detacher-11")), Qt::LeftButton);
        QTRY_COMPARE(f.banc.barre()->texteCourant(), QStringLiteral("Cet élément suit un bon en cours."));
        // The refusal is shown as a plain message, not in the bar's error state.
        QVERIFY(!f.banc.barre()->erreurCourante());
        // Checked once the message is up, when the refusal has been handled. The number has not
        // moved, so the head was not read again.
        QCOMPARE(f.requetes("GET", "/biens/10").size(), lectures);
    }

    // The attach button needs both the edit right and the status "actif". Each of the last two
    // rows takes away one of these conditions and expects the button to go.
    void sansElementRienNeSeLit_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QByteArray>("statut");
        QTest::addColumn<bool>("rattacher");
        QTest::addRow("modifier, en service") << modifier << QByteArray("actif") << true;
        QTest::addRow("modifier, brouillon") << modifier << QByteArray("brouillon") << false;
        QTest::addRow("lecture seule") << QStringList{"biens.voir"} << QByteArray("actif") << false;
    }
    void sansElementRienNeSeLit()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QByteArray, statut);
        QFETCH(bool, rattacher);
        Json bien = bienJson();
        // The asset itself carries its number of elements. At zero the card knows there is nothing
        // to list, which is why it can do without the request counted below.
        bien["elements"] = 0;
        bien["statut"] = statut.toStdString();
        BancFiche f({.permissions = permissions}, bien);
        f.montrer();
        QTRY_VERIFY(f.banc.trouver(QStringLiteral("carte-ensemble")));
        // Compares presence with expectation in both directions: a button too many fails just as a
        // missing one does.
        QCOMPARE(f.banc.trouver(QStringLiteral("rattacher-element")) != nullptr, rattacher);
        // Gives the event loop one turn before counting, so that a read that was merely queued
        // would have time to leave. Without it the zero could be true only because it was checked
        // too early.
        QTest::qWait(0);
        QCOMPARE(lecturesEnsemble(f, 10), 0);
    }

    void rattacherParLeDialogue()
    {
        BancFiche f({.permissions = modifier});
        const Json choisi = imprimanteLibre();
        f.banc.serveur.repondre("PATCH", chemin("/biens/40"), resultat(choisi));
        f.montrer();
        QTRY_VERIFY(f.banc.trouver(QStringLiteral("rattacher-element")));
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("rattacher-element")), Qt::LeftButton);
        QTRY_VERIFY(f.banc.trouver<QLineEdit>(QStringLiteral("chercher-element")));
        // La recherche du dialogue passe par le même chemin que les éléments : elle rend l'imprimante.
        f.banc.serveur.repondreAvec("GET", chemin("/biens"), [choisi](const RequeteRecue &r) {
            // The presence of "q" marks the dialogue's search; a request without it is the card's
            // own list and keeps its two elements. The lambda holds its own copy of the printer
            // because it runs later, on each request.
            if (r.parametre(QStringLiteral("q")))
                return Reponse::json(pageJson({choisi}));
            return Reponse::json(pageJson({elementJson(11, "Écran 24 pouces"), elementJson(12, "Clavier")}));
        });
        chercherImprimante(f);
        f.banc.capturerDeuxPalettes(QStringLiteral("fiche-rattacher-element"));
        // Waited for again after the captures, so that the click falls on a row ready to take it.
        QTRY_VERIFY(f.banc.cliquable(QStringLiteral("resultat-40")));
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("resultat-40")), Qt::LeftButton);
        verifierRattachement(f);
        // The list of head 10 is read when the card appears and again once the printer has joined
        // it.
        QTRY_VERIFY(lecturesEnsemble(f, 10) >= 2);
        // The closed dialogue may still await its deletion; it has to be gone before the open ones
        // are counted.
        laisserPartir();
        QCOMPARE(HoteDialogues::nombreOuverts(&f.banc.fenetre), 0);
    }

    void rattacherQuandLaFicheSeRefaitPendantLeDialogue()
    {
        // Les familles arrivent le dialogue ouvert : la fiche, et la carte qui l'a ouvert, sont
        // refaites. Le choix part quand même.
        BancFiche f({.permissions = modifier});
        const Json choisi = imprimanteLibre();
        f.banc.serveur.repondre("PATCH", chemin("/biens/40"), resultat(choisi));
        // This reply is held back until relacher(), which lets the test choose the moment when the
        // fiche is rebuilt: after the dialogue has opened.
        f.banc.serveur.repondre("GET", chemin("/familles"), Reponse::json(famillesJson).retenir());
        f.montrer();
        QTRY_VERIFY(f.banc.cliquable(QStringLiteral("rattacher-element")));
        // A QPointer turns null when its widget is destroyed. It is the proof, further down, that
        // the card which opened the dialogue really is gone and not just hidden.
        const QPointer<QWidget> carte = f.banc.trouver(QStringLiteral("carte-ensemble"));
        QVERIFY(carte);
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("rattacher-element")), Qt::LeftButton);
        QTRY_VERIFY(f.banc.trouver<QLineEdit>(QStringLiteral("chercher-element")));
        // The same reply serves every read of this path, the search and the card's list alike.
        // This test needs only the printer's row.
        f.banc.serveur.repondre("GET", chemin("/biens"), Reponse::json(pageJson({choisi})));
        chercherImprimante(f);
        // At least one reply was being held, so the rebuild does begin here and had not already
        // happened.
        QVERIFY(f.banc.serveur.relacher() >= 1);
        // The click must come after the card's death; made earlier, it would not show that the
        // choice survives it.
        QTRY_VERIFY(!carte);
        QTRY_VERIFY(f.banc.cliquable(QStringLiteral("resultat-40")));
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("resultat-40")), Qt::LeftButton);
        verifierRattachement(f);
        QTRY_COMPARE(HoteDialogues::nombreOuverts(&f.banc.fenetre), 0);
    }

    void rattacherAuDossierDeLaDemande()
    {
        // La session quitte le dossier pendant le dialogue : le choix part vers le dossier où il a
        // été demandé, pas vers celui d'après.
        BancFiche f({.permissions = modifier});
        const Json choisi = imprimanteLibre();
        f.banc.serveur.repondre("PATCH", chemin("/biens/40"), resultat(choisi));
        f.montrer();
        QTRY_VERIFY(f.banc.cliquable(QStringLiteral("rattacher-element")));
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("rattacher-element")), Qt::LeftButton);
        QTRY_VERIFY(f.banc.trouver<QLineEdit>(QStringLiteral("chercher-element")));
        f.banc.serveur.repondre("GET", chemin("/biens"), Reponse::json(pageJson({choisi})));
        chercherImprimante(f);
        // Found before the session changes, so the click goes to the very row that was offered
        // under the first dossier.
        auto *resultat40 = f.banc.trouver<QAbstractButton>(QStringLiteral("resultat-40"));
        f.banc.ouvrirSessionSansDossier();
        // Makes sure the change of session has taken effect before the click; otherwise the test
        // would pass without proving anything.
        QCOMPARE(lireIdDossierCourant(*f.banc.conteneur), 0);
        QTest::mouseClick(resultat40, Qt::LeftButton);
        verifierRattachement(f);
        // Dossier 0 is the address the request would have if the current dossier were read at the
        // time of the click and not when the dialogue was opened.
        QCOMPARE(f.banc.serveur.requetes("PATCH", QStringLiteral("/api/dossiers/0/biens/40")).size(), 0);
    }

    void dialogueAttendLaDerniereFrappe()
    {
        BancFiche f({.permissions = modifier});
        const Bien cible = lireBienJson(bienJson());
        // The dialogue is built directly and the fiche is never shown, so the reads of "/biens"
        // counted below come from the search alone.
        auto *dialogue = new DialogueRattacherElement(*f.banc.conteneur, cible);
        QList<Json> page{bienJson()}; // la cible elle-même, jamais proposée
        // No "numero" key: a row without a number must still be read and offered.
        Json sansNumero = Json{{"id", 50}, {"designation", "Table de réunion"}};
        page << sansNumero;
        f.banc.serveur.repondre("GET", chemin("/biens"), Reponse::json(pageJson(page)));
        auto tache = HoteDialogues::ouvrir(&f.banc.fenetre, dialogue);
        QLineEdit *champ = dialogue->champ();
        QTest::keyClicks(champ, QStringLiteral("t"));
        f.banc.horloge->avancer(400ms);
        // The field now holds "t ", two characters but only one once the blanks are trimmed. Both
        // waits of 400 ms exceed the delay, so it is the length that holds the search back.
        QTest::keyClicks(champ, QStringLiteral(" "));
        f.banc.horloge->avancer(400ms);
        QCoreApplication::processEvents();
        // Un caractère, ou des blancs : rien ne part.
        QVERIFY(f.requetes("GET", "/biens").isEmpty());
        champ->clear();
        QTest::keyClicks(champ, QStringLiteral("tab"));
        // One millisecond short of the delay. The next keys start it again: after the second 299
        // ms, 598 ms have passed since "tab" but only 299 since "le", so nothing has left. The
        // last millisecond makes 300 and sends one request.
        f.banc.horloge->avancer(299ms);
        QTest::keyClicks(champ, QStringLiteral("le"));
        f.banc.horloge->avancer(299ms);
        QVERIFY(f.requetes("GET", "/biens").isEmpty());
        f.banc.horloge->avancer(1ms);
        QTRY_COMPARE(f.requetes("GET", "/biens").size(), 1);
        const RequeteRecue requete = f.requetes("GET", "/biens").first();
        // The search carries the whole word, typed in two bursts, and not the "tab" of the first
        // one.
        QCOMPARE(requete.parametre(QStringLiteral("q")), std::optional<QString>(QStringLiteral("table")));
        QCOMPARE(requete.parametre(QStringLiteral("statut")), std::optional<QString>(QStringLiteral("actif")));
        QCOMPARE(requete.parametre(QStringLiteral("racines")), std::optional<QString>(QStringLiteral("1")));
        // The page holds two rows, the target and the table. The target is filtered out, which
        // leaves one.
        QTRY_COMPARE(dialogue->resultats().size(), 1);
        QCOMPARE(dialogue->resultats().first().id, qint64(50));

        // Une erreur reste dite même après une recherche réussie.
        f.banc.serveur.repondre("GET", chemin("/biens"), Reponse::erreur(500, QStringLiteral("Recherche impossible.")));
        QTest::keyClicks(champ, QStringLiteral("s"));
        f.banc.horloge->avancer(300ms);
        // For a 500 the dialogue shows a general sentence with the code, not the "Recherche
        // impossible." sent by the server.
        QTRY_COMPARE(dialogue->erreur(),
                     std::optional<QString>(QStringLiteral("Le serveur a rencontré une erreur (500). Réessayez ; si "
                                                           "cela continue, prévenez votre administrateur.")));
        // The failed search leaves the earlier results in place.
        QCOMPARE(dialogue->resultats().size(), 1);
        // A third row makes the next success recognisable: three on the page, less the target,
        // gives two results where there was one.
        page << Json{{"id", 51}, {"numero", "EXE-51"}, {"designation", "Tables pliantes"}};
        f.banc.serveur.repondre("GET", chemin("/biens"), Reponse::json(pageJson(page)));
        QTest::keyClicks(champ, QStringLiteral("x"));
        f.banc.horloge->avancer(300ms);
        // Waiting for two results proves that the new search has succeeded before the error is
        // looked at again.
        QTRY_COMPARE(dialogue->resultats().size(), 2);
        QCOMPARE(dialogue->erreur(),
                 std::optional<QString>(QStringLiteral("Le serveur a rencontré une erreur (500). Réessayez ; si cela "
                                                       "continue, prévenez votre administrateur.")));
        dialogue->annuler();
        laisserPartir();
    }

    // Huit résultats dans une fenêtre basse : la liste défile, « Annuler » reste dans la carte.
    void huitResultatsDansUneFenetreBasse()
    {
        // A height of 480 is chosen to be too small for eight rows along with the title, the field
        // and the button.
        BancFiche f({.permissions = modifier, .taille = QSize(1280, 480)});
        QList<Json> page;
        // Ids 50 to 57, which makes "resultat-57" the last row.
        for (qint64 id = 50; id < 58; ++id) {
            Json element = Json{{"id", id}, {"designation", "Table " + std::to_string(id)}};
            page << element;
        }
        f.banc.serveur.repondre("GET", chemin("/biens"), Reponse::json(pageJson(page)));
        auto *dialogue = new DialogueRattacherElement(*f.banc.conteneur, lireBienJson(bienJson()));
        auto tache = HoteDialogues::ouvrir(&f.banc.fenetre, dialogue);
        QTest::keyClicks(dialogue->champ(), QStringLiteral("table"));
        f.banc.horloge->avancer(300ms);
        QTRY_COMPARE(dialogue->resultats().size(), 8);
        QTRY_VERIFY(f.banc.visible(QStringLiteral("resultat-57")));
        auto *annuler = dialogue->findChild<QWidget *>(QStringLiteral("rattacher-annuler"));
        QVERIFY(annuler);
        // The button's corner is converted to the dialogue's coordinates, then its whole rectangle
        // must fit: a button cut off at the bottom fails.
        QTRY_VERIFY(dialogue->rect().contains(QRect(annuler->mapTo(dialogue, QPoint(0, 0)), annuler->size())));
        // geometry() is relative to the parent, so the parent's position is added before comparing
        // with the window.
        QVERIFY(f.banc.fenetre.rect().contains(dialogue->geometry().translated(dialogue->parentWidget()->pos())));
        // Chaque ligne à sa hauteur entière : la dernière se montre en défilant.
        auto *derniere = dialogue->findChild<QWidget *>(QStringLiteral("resultat-57"));
        // A layout short of room could squeeze the rows instead of scrolling; a height equal to
        // the size hint rules that out.
        QCOMPARE(derniere->height(), derniere->sizeHint().height());
        f.banc.capturer(QStringLiteral("fiche-rattacher-huit-resultats"));
        dialogue->annuler();
        laisserPartir();
    }

    // Le titre d'un ensemble à la désignation démesurée tient sur deux lignes.
    void titreDuDialogueBorne()
    {
        BancFiche f({.permissions = modifier});
        Bien cible = lireBienJson(bienJson());
        // Twenty thousand letters with no space: there is no word boundary at which to break the
        // line, so the limit cannot rest on ordinary wrapping.
        cible.designation = QString(20000, QLatin1Char('A'));
        auto *dialogue = new DialogueRattacherElement(*f.banc.conteneur, cible);
        auto tache = HoteDialogues::ouvrir(&f.banc.fenetre, dialogue);
        auto *titre = dialogue->findChild<TextePeint *>(QStringLiteral("rattacher-titre"));
        QVERIFY(titre);
        QTRY_VERIFY(titre->isVisible());
        // Two line heights, with one pixel of slack for rounding.
        QVERIFY(titre->height() <= 2 * TextePeint::hauteurLigne(titre->style()) + 1);
        QVERIFY(dialogue->height() <= f.banc.fenetre.height());
        dialogue->annuler();
        laisserPartir();
    }
};

// The test class is declared in this source file, so the moc output included below is needed for
// its slots to be found and run.
QTEST_MAIN(TestEnsembleFiche)
#include "tst_ensemble_fiche.moc"
