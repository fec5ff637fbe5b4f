// L'écran du journal contre le serveur factice : recherche appliquée 300 ms après la frappe,
// rognée, rien pour un texte égal ; retour à la page 1 quand le filtre change ; pied de page ;
// textes du journal vide ; export réservé à qui voit les montants.

#include "admin/dialogue_entree_journal.h"
#include "admin/ecran_journal.h"
#include "admin/journal_providers.h"
#include "admin/ligne_journal_vue.h"
#include "dossier_admin.h"
#include "support/affichage_provisoire.h"
#include "ui/bouton_icone.h"
#include "ui/filtre_choix.h"
#include "ui/liste_enregistrements.h"
#include "ui/page_ecran.h"
#include "ui/saisie_iconee.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

// The rows differ only in id and action: the date, person, device and object are fixed, and "rang"
// repeats the id. Tests can therefore recognise a row by its id alone.
Json ligneJson(qint64 id, const char *action)
{
    return Json{{"id", id},
                {"quand", "2026-12-20T09:15:00+00:00"},
                {"utilisateur_nom", "Awa Koné"},
                {"action", action},
                {"appareil", "Tavelin bureau · PC Windows COMPTA-1"},
                {"objet", "Chaise visiteur CH-0042"},
                {"rang", id}};
}

// Un journal de 170 lignes sur 4 pages, ou vide quand on cherche « rien ».
Reponse repondreJournal(const RequeteRecue &r)
{
    // A request without "page" counts as page 1, so the answer always carries a page number.
    const qint64 page = r.parametre(QStringLiteral("page")).value_or(QStringLiteral("1")).toLongLong();
    if (r.parametre(QStringLiteral("q")) == QStringLiteral("rien"))
        return Reponse::json(
            Json{{"data", Json::array()}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 0}}}});
    Json lignes = Json::array();
    // Ids encode the page: page 1 gives 100, 101 and 102, page 2 gives 200, 201 and 202. The tests
    // that click row 101 rely on this. The first row is a "bien.modifie", the two others an
    // "acces.donne".
    for (int i = 0; i < 3; ++i)
        lignes.push_back(ligneJson(page * 100 + i, i == 0 ? "bien.modifie" : "acces.donne"));
    // The requested page is echoed back, while last page 4 and total 170 stay constant even though
    // three rows are sent. The footer "Page 2 sur 4 · 170 actions" can thus only come from "meta",
    // not from counting rows.
    return Reponse::json(Json{{"data", lignes}, {"meta", {{"current_page", page}, {"last_page", 4}, {"total", 170}}}});
}

// Une seule page de 40 lignes : assez pour que la page défile.
Reponse repondreLongJournal(const RequeteRecue &)
{
    Json lignes = Json::array();
    // Ids run from 1 to 40, so key 30, made current in the reread test, does exist.
    for (int i = 1; i <= 40; ++i)
        lignes.push_back(ligneJson(i, "bien.modifie"));
    return Reponse::json(Json{{"data", lignes}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 40}}}});
}

} // namespace

// Each test builds a bench with a fake server, a provider container and a hand-driven clock, then
// shows a real EcranJournal on it. Tests act through widgets or providers and check two sides: the
// requests the server noted, and what the screen displays. Most start with ouvrir(), which waits
// for the first rows; those needing a special answer set up the bench themselves, because the
// answer must be in place before the screen is shown.
class TestEcranJournal : public QObject {
    Q_OBJECT

private slots:
    // Nothing is prepared here, since the options and server answers differ from one test to the
    // next.
    void init();
    void cleanup();

    void rechercheApresTroisCentsMs();
    void texteRevenuNeRelitRien();
    void periodeRameneALaPremierePage();
    void pied_data();
    void pied();
    void journalVide_data();
    void journalVide();
    void exportSelonLesMontants();
    void exportRefuseEtJournalRelu();
    void relectureEchouee_data();
    void relectureEchouee();
    void relectureGardePlaceEtLigneCourante();
    void ligneOuvreSonEntree();
    void captures_data();
    void captures();

private:
    void ouvrir(OptionsAdmin options = {});
    // Counts what the server noted since the last effacerJournal(), so a test clears first, acts,
    // then compares the size.
    QList<RequeteRecue> journal() const { return banc_->lectures(QStringLiteral("/api/dossiers/3/journal")); }
    QString texteCompte() const;

    // The bench is owned here, while ecran_ is a plain pointer to the screen handed to it and is
    // never deleted by this class.
    std::unique_ptr<BancEcran> banc_;
    EcranJournal *ecran_ = nullptr;
};

void TestEcranJournal::init() {}

void TestEcranJournal::cleanup()
{
    // The pointer is cleared before the bench goes, so that it does not outlive the screen it
    // designates.
    ecran_ = nullptr;
    banc_.reset();
}

void TestEcranJournal::ouvrir(OptionsAdmin options)
{
    banc_ = bancAdmin(options);
    QVERIFY(banc_->pret());
    // Registered before the screen is created, so that its very first read already finds this
    // answer.
    banc_->serveur.repondreAvec("GET", "/api/dossiers/{d}/journal", repondreJournal);
    ecran_ = banc_->montrer(new EcranJournal(*banc_->conteneur));
    // Once rows are present the opening read is over, and a later effacerJournal() leaves a count
    // that starts from zero.
    QTRY_VERIFY(ecran_->modele()->rowCount() > 0);
}

QString TestEcranJournal::texteCompte() const
{
    // An empty string stands for a label that does not exist yet, which lets QTRY_COMPARE keep
    // polling instead of dereferencing null.
    auto *compte = ecran_->findChild<TextePeint *>(QStringLiteral("journal-liste-pagination-texte"));
    return compte ? compte->texte() : QString();
}

void TestEcranJournal::rechercheApresTroisCentsMs()
{
    ouvrir();
    // Drops the opening read, so that the sizes below count searches only.
    banc_->serveur.effacerJournal();
    auto *saisie = ecran_->findChild<SaisieIconee *>(QStringLiteral("journal-recherche"));
    QVERIFY(saisie);
    QTest::keyClicks(saisie, QStringLiteral("  bureau "));
    // Stops one millisecond short of the delay; the step of 1 ms further down reaches exactly 300.
    // Events are processed in between so that a request sent too early would be seen.
    banc_->horloge->avancer(299ms);
    QCoreApplication::processEvents();
    QCOMPARE(journal().size(), 0);
    banc_->horloge->avancer(1ms);
    // The clock is driven by hand but the request still travels through the event loop, hence a
    // polling comparison.
    QTRY_COMPARE(journal().size(), 1);
    QCOMPARE(journal().first().parametre(QStringLiteral("q")), QStringLiteral("bureau"));
    QCOMPARE(journal().first().parametre(QStringLiteral("page")), QStringLiteral("1"));
    QCOMPARE(banc_->conteneur->lire(filtreJournalProvider).recherche, QStringLiteral("bureau"));

    // Une espace de plus : même texte rogné, même filtre, aucune requête.
    QTest::keyClicks(saisie, QStringLiteral(" "));
    banc_->horloge->avancer(300ms);
    // Proving that nothing was sent takes some real time: comparing at once would succeed even if
    // a request were on its way.
    QTest::qWait(50);
    QCOMPARE(journal().size(), 1);

    // Des blancs seuls : plus de « q ».
    saisie->selectAll();
    // Typing replaces the selection, leaving three blanks that trim to nothing. The filter goes
    // from "bureau" to none, which is a real change and costs one request, with "q" left out
    // rather than sent empty.
    QTest::keyClicks(saisie, QStringLiteral("   "));
    banc_->horloge->avancer(300ms);
    QTRY_COMPARE(journal().size(), 2);
    QCOMPARE(journal().last().parametre(QStringLiteral("q")), std::nullopt);
}

void TestEcranJournal::texteRevenuNeRelitRien()
{
    ouvrir();
    // Starts from page 2 so that an unwanted return to page 1 would show; on page 1 it would go
    // unnoticed.
    banc_->conteneur->notificateur(numeroPageJournalProvider).allerALaPage(2);
    QTRY_COMPARE(texteCompte(), QStringLiteral("Page 2 sur 4 · 170 actions"));
    banc_->serveur.effacerJournal();
    auto *saisie = ecran_->findChild<SaisieIconee *>(QStringLiteral("journal-recherche"));
    QTest::keyClicks(saisie, QStringLiteral("x"));
    // At 200 ms the "x" has not been applied yet. Backspace brings the text back to empty, and the
    // next 300 ms pass the delay whichever key it is counted from. The text then equals the filter
    // in force, so there is no request and the page remains 2.
    banc_->horloge->avancer(200ms);
    QTest::keyClick(saisie, Qt::Key_Backspace);
    banc_->horloge->avancer(300ms);
    QTest::qWait(50);
    QCOMPARE(journal().size(), 0);
    QCOMPARE(banc_->conteneur->lire(numeroPageJournalProvider), qint64(2));
}

void TestEcranJournal::periodeRameneALaPremierePage()
{
    ouvrir();
    banc_->conteneur->notificateur(numeroPageJournalProvider).allerALaPage(3);
    QTRY_COMPARE(texteCompte(), QStringLiteral("Page 3 sur 4 · 170 actions"));
    banc_->serveur.effacerJournal();
    auto *periode = ecran_->findChild<FiltreChoixBase *>(QStringLiteral("journal-filtre-periode"));
    QVERIFY(periode);
    QCOMPARE(periode->texteAffiche(), QStringLiteral("Période : tout"));
    QListWidget *menu = periode->ouvrirMenu();
    QVERIFY(menu);
    // Le menu : « tout », un trait, puis les périodes ; « Ce mois-ci » est la troisième entrée.
    QListWidgetItem *mois = nullptr;
    // The entry is found by its text, so the separator and the order of the periods do not matter
    // to the test.
    for (int i = 0; i < menu->count(); ++i)
        if (menu->item(i)->text() == QStringLiteral("Ce mois-ci"))
            mois = menu->item(i);
    QVERIFY(mois);
    // The signal is emitted directly, which chooses the entry without depending on where the menu
    // is drawn.
    emit menu->activated(menu->indexFromItem(mois));
    // Changing the filter also changes the page, yet both must end in a single read, already on
    // page 1.
    QTRY_COMPARE(journal().size(), 1);
    // Copied, because journal() returns a temporary list that is gone at the end of the statement.
    const RequeteRecue requete = journal().first();
    QCOMPARE(requete.parametre(QStringLiteral("page")), QStringLiteral("1"));
    // Le 21 décembre 2026 de l'horloge manuelle.
    QCOMPARE(requete.parametre(QStringLiteral("du")), QStringLiteral("2026-12-01"));
    // The period ends today, the 21st, and not on the last day of the month.
    QCOMPARE(requete.parametre(QStringLiteral("au")), QStringLiteral("2026-12-21"));
    QTRY_COMPARE(texteCompte(), QStringLiteral("Page 1 sur 4 · 170 actions"));
    QCOMPARE(periode->texteAffiche(), QStringLiteral("Période : Ce mois-ci"));
    banc_->capturerDeuxPalettes(QStringLiteral("journal-ecran"));
}

// When "boutons" is false the last two columns are not compared, because pied() looks at the
// enabled state of visible buttons only.
void TestEcranJournal::pied_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("derniere");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("boutons");
    QTest::addColumn<bool>("precedente");
    QTest::addColumn<bool>("suivante");
    QTest::addRow("une ligne") << 1 << 1 << 1 << "1 action" << false << false << false;
    QTest::addRow("deux lignes") << 2 << 1 << 1 << "2 actions" << false << false << false;
    // The thousands separator is U+202F, a narrow no-break space; an ordinary space would make the
    // comparison fail.
    QTest::addRow("milliers groupés") << 1234 << 1 << 1 << QStringLiteral("1\u202F234 actions") << false << false
                                      << false;
    // Sixty actions over two pages give both ends: on page 2 only "précédente" works, on page 1
    // only "suivante".
    QTest::addRow("page 2 sur 2") << 60 << 2 << 2 << "Page 2 sur 2 · 60 actions" << true << true << false;
    QTest::addRow("page 1 sur 2") << 60 << 1 << 2 << "Page 1 sur 2 · 60 actions" << true << false << true;
}

void TestEcranJournal::pied()
{
    QFETCH(int, total);
    QFETCH(int, page);
    QFETCH(int, derniere);
    QFETCH(QString, texte);
    QFETCH(bool, boutons);
    QFETCH(bool, precedente);
    QFETCH(bool, suivante);
    banc_ = bancAdmin();
    QVERIFY(banc_->pret());
    // The answer ignores the page asked for, so the footer is checked against the "meta" values of
    // the row under test.
    banc_->serveur.repondre(
        "GET", "/api/dossiers/3/journal",
        Reponse::json(Json{{"data", Json::array({ligneJson(1, "pv.signe")})},
                           {"meta", {{"current_page", page}, {"last_page", derniere}, {"total", total}}}}));
    ecran_ = banc_->montrer(new EcranJournal(*banc_->conteneur));
    // Waiting for the footer text guarantees that the answer has been applied before the immediate
    // checks that follow.
    QTRY_COMPARE(texteCompte(), texte);
    auto *avant = ecran_->findChild<QAbstractButton *>(QStringLiteral("journal-liste-page-precedente"));
    auto *apres = ecran_->findChild<QAbstractButton *>(QStringLiteral("journal-liste-page-suivante"));
    QVERIFY(avant && apres);
    QCOMPARE(avant->isVisible(), boutons);
    QCOMPARE(apres->isVisible(), boutons);
    if (boutons) {
        QCOMPARE(avant->isEnabled(), precedente);
        QCOMPARE(apres->isEnabled(), suivante);
    }
    QCOMPARE(ecran_->modele()->rowCount(), 1);
    QCOMPARE(texteTitreJournal(ecran_->modele()->enregistrement(0).ligne), QStringLiteral("PV signé par tous"));
}

void TestEcranJournal::journalVide_data()
{
    QTest::addColumn<QString>("recherche");
    QTest::addColumn<QString>("texte");
    QTest::addRow("sans filtre") << ""
                                 << "Le journal est vide.";
    QTest::addRow("recherche seule") << "rien"
                                     << "Aucune action ne correspond à ces filtres.";
}

void TestEcranJournal::journalVide()
{
    QFETCH(QString, recherche);
    QFETCH(QString, texte);
    banc_ = bancAdmin();
    QVERIFY(banc_->pret());
    // Here "meta" holds the total alone, without current or last page, and the screen must still
    // settle on its empty text.
    banc_->serveur.repondre("GET", "/api/dossiers/3/journal",
                            Reponse::json(Json{{"data", Json::array()}, {"meta", {{"total", 0}}}}));
    // The filter is set before the screen exists, so the search field has to take its initial text
    // from the provider. With an empty search this is the default filter, which selects the other
    // message.
    banc_->conteneur->notificateur(filtreJournalProvider).appliquerFiltreJournal(FiltreJournal{.recherche = recherche});
    ecran_ = banc_->montrer(new EcranJournal(*banc_->conteneur));
    // Checked first because the next line dereferences the label on every try.
    QVERIFY(ecran_->findChild<TextePeint *>(QStringLiteral("journal-vide")));
    QTRY_COMPARE(ecran_->findChild<TextePeint *>(QStringLiteral("journal-vide"))->texte(), texte);
    QVERIFY(banc_->visible(QStringLiteral("journal-vide")));
    // La recherche tapée avant revient dans le champ.
    QCOMPARE(ecran_->findChild<SaisieIconee *>(QStringLiteral("journal-recherche"))->text(), recherche);
}

void TestEcranJournal::exportSelonLesMontants()
{
    // findChild also finds hidden children, so this requires the export button to be absent, not
    // merely invisible. Finding "journal-verifier" shows that the toolbar was built all the same.
    ouvrir({.voirMontants = false});
    QVERIFY(!ecran_->findChild<QWidget *>(QStringLiteral("journal-exporter")));
    QVERIFY(ecran_->findChild<QWidget *>(QStringLiteral("journal-verifier")));
    // Called by hand between the two openings, so the first screen and its bench are gone before
    // the second ones are created.
    cleanup();
    ouvrir({.voirMontants = true});
    QVERIFY(ecran_->findChild<QWidget *>(QStringLiteral("journal-exporter")));
}

void TestEcranJournal::exportRefuseEtJournalRelu()
{
    ouvrir();
    banc_->serveur.repondre("GET", "/api/dossiers/3/journal/export", Reponse::vide(404));
    auto *exporter = ecran_->findChild<QAbstractButton *>(QStringLiteral("journal-exporter"));
    QVERIFY(exporter);
    // Three rounds show that a refusal leaves the button and the client usable, not just once. The
    // count is cleared every time, so each round must cause its own reread.
    for (int essai = 0; essai < 3; ++essai) {
        banc_->serveur.effacerJournal();
        QTest::mouseClick(exporter, Qt::LeftButton);
        QTRY_COMPARE(banc_->barre()->texteCourant(),
                     QStringLiteral("Introuvable : la fiche a peut-être été supprimée, ou ce n’est pas un serveur "
                                    "Tavelin."));
        QVERIFY(banc_->barre()->erreurCourante());
        // Le journal est relu par le même client, encore vivant.
        QTRY_COMPARE(journal().size(), 1);
        QTRY_VERIFY(exporter->isEnabled());
        // Without hiding the message, the next round would find the same text still displayed and
        // pass without a new refusal.
        banc_->barre()->masquer();
    }
    banc_->conteneur->invalider(pageJournalProvider);
    // Two reads: the one that followed the last refusal, noted since the last clearing, and the
    // one just asked for.
    QTRY_COMPARE(journal().size(), 2);
    QTRY_VERIFY(ecran_->lecture()->etat() == VueLecture::Etat::contenu);
    QVERIFY(ecran_->modele()->rowCount() > 0);
}

void TestEcranJournal::relectureEchouee_data()
{
    QTest::addColumn<bool>("autrePage");
    QTest::addRow("même page relue") << false;
    QTest::addRow("autre page demandée") << true;
}

void TestEcranJournal::relectureEchouee()
{
    QFETCH(bool, autrePage);
    ouvrir();
    // Page 1 must be known as the first of 4 before "suivante" can be clicked.
    QTRY_COMPARE(texteCompte(), QStringLiteral("Page 1 sur 4 · 170 actions"));
    // Replaces the answer set by ouvrir() for this dossier, so the next read fails, whether it
    // comes from a page change or an invalidation.
    banc_->serveur.repondre("GET", "/api/dossiers/3/journal",
                            Reponse::erreur(500, QStringLiteral("Journal indisponible.")));
    if (autrePage)
        QTest::mouseClick(ecran_->findChild<QAbstractButton *>(QStringLiteral("journal-liste-page-suivante")),
                          Qt::LeftButton);
    else
        banc_->conteneur->invalider(pageJournalProvider);
    QTRY_VERIFY(ecran_->lecture()->enEchec());
    if (autrePage) {
        // Les lignes de la page 1 ne passent pas pour celles de la page 2.
        QCOMPARE(ecran_->lecture()->etat(), VueLecture::Etat::erreur);
        QVERIFY(!ecran_->liste()->isVisibleTo(ecran_));
    } else {
        // La page montrée reste, surmontée de son échec.
        QVERIFY(ecran_->lecture()->relectureEchouee());
        QVERIFY(ecran_->liste()->isVisibleTo(ecran_));
        QCOMPARE(texteCompte(), QStringLiteral("Page 1 sur 4 · 170 actions"));
    }
    banc_->capturerDeuxPalettes(autrePage ? QStringLiteral("journal-page-en-echec")
                                          : QStringLiteral("journal-relecture-en-echec"));
    // « Réessayer » relit la page demandée.
    banc_->serveur.repondreAvec("GET", "/api/dossiers/3/journal", repondreJournal);
    // The retry button depends on the display: the error panel has its own when it replaces the
    // list, the notice above the list has another.
    auto *reessayer = autrePage ? ecran_->findChild<QAbstractButton *>(QStringLiteral("panneau-erreur-reessayer"))
                                : ecran_->findChild<QAbstractButton *>(QStringLiteral("lecture-avis-reessayer"));
    QVERIFY(reessayer);
    QTest::mouseClick(reessayer, Qt::LeftButton);
    QTRY_COMPARE(ecran_->lecture()->etat(), VueLecture::Etat::contenu);
    QTRY_VERIFY(!ecran_->lecture()->enEchec());
    QCOMPARE(texteCompte(),
             autrePage ? QStringLiteral("Page 2 sur 4 · 170 actions") : QStringLiteral("Page 1 sur 4 · 170 actions"));
}

void TestEcranJournal::relectureGardePlaceEtLigneCourante()
{
    banc_ = bancAdmin();
    QVERIFY(banc_->pret());
    banc_->serveur.repondreAvec("GET", "/api/dossiers/3/journal", repondreLongJournal);
    ecran_ = banc_->montrer(new EcranJournal(*banc_->conteneur));
    QTRY_COMPARE(ecran_->modele()->rowCount(), 40);
    // The bar belongs to the whole page, since it is the page that scrolls and not the table.
    QScrollBar *barre = ecran_->findChild<PageEcran *>()->defilement()->verticalScrollBar();
    // A QScrollBar clamps its value to its maximum, so setValue(400) is meaningful only once the
    // range goes beyond 400.
    QTRY_VERIFY(barre->maximum() > 400);
    ecran_->liste()->definirCleCourante(30);
    barre->setValue(400);
    // Created after the first load, so it records only resets caused by the reread.
    QSignalSpy remises(ecran_->modele(), &QAbstractItemModel::modelReset);
    banc_->serveur.effacerJournal();
    banc_->conteneur->invalider(pageJournalProvider);
    QTRY_COMPARE(journal().size(), 1);
    // A request noted by the server does not mean its answer has been applied. The end of the
    // dimmed state tells that, and processing events then lets pending layout work run before the
    // position is compared.
    QTRY_VERIFY(!ecran_->lecture()->attenue());
    QCoreApplication::processEvents();
    // Les mêmes lignes mises à jour sur place : ni remise à zéro, ni saut de la page.
    QCOMPARE(remises.size(), 0);
    QCOMPARE(barre->value(), 400);
    QCOMPARE(ecran_->liste()->cleCourante(), std::optional<qint64>(30));
}

void TestEcranJournal::ligneOuvreSonEntree()
{
    ouvrir();
    // Row 101 is the second of page 1. A valid area means it has been laid out, without which its
    // centre would be no place to click.
    QTRY_VERIFY(ecran_->liste()->zoneLigne(101).isValid());
    QTest::mouseClick(ecran_->liste()->tableau()->viewport(), Qt::LeftButton, {},
                      ecran_->liste()->zoneLigne(101).center());
    QTRY_VERIFY(banc_->dialogue<DialogueEntreeJournal>());
    QCOMPARE(ecran_->liste()->cleCourante(), std::optional<qint64>(101));
}

void TestEcranJournal::captures_data()
{
    QTest::addColumn<double>("facteur");
    QTest::addRow("texte normal") << 1.0;
    QTest::addRow("texte très grand") << 1.3;
}

void TestEcranJournal::captures()
{
    QFETCH(double, facteur);
    // Created before the screen so that its widgets are measured with this text size, and kept
    // until the test ends.
    const AffichageProvisoire affichage(facteur);
    ouvrir();
    banc_->fenetre.resize(1280, 800);
    QTRY_VERIFY(ecran_->liste()->zoneLigne(101).isValid());
    banc_->capturerDeuxPalettes(facteur > 1 ? QStringLiteral("journal-1280-tres-grand")
                                            : QStringLiteral("journal-1280"));
    QVERIFY(ecran_->liste()->zoneLigne(101).height() >= LigneJournalVue::hauteurLigne());
    // Le champ de recherche garde ses 340 de large et grandit avec le texte, qui n'est pas rogné.
    auto *saisie = ecran_->findChild<SaisieIconee *>(QStringLiteral("journal-recherche"));
    QCOMPARE(saisie->width(), 340);
    // The floor is 40 pixels, or the natural height when that is greater; at factor 1.3 the next
    // check requires the field to exceed 40.
    QVERIFY(saisie->height() >= qMax(40, saisie->sizeHint().height()));
    if (facteur > 1)
        QVERIFY(saisie->height() > 40);
    // L'heure entière dans sa colonne, à toutes les tailles de texte.
    const QString heure = texteHeureJournal(ecran_->modele()->enregistrement(0).ligne);
    // The time must fit with 8 pixels to spare in its column.
    QVERIFY(TextePeint::largeurNaturelle(heure, stylePrecision()) <= LigneJournalVue::largeurHeure() - 8);
}

QTEST_MAIN(TestEcranJournal)
#include "tst_ecran_journal.moc"
