// Écran du registre, ses actions : recherche différée et immédiate sur l'horloge manuelle,
// ouverture d'un seul résultat, filtres, droits et montants, bandeau de chiffres, export,
// saisies du menu « Plus ».
#include "banc_registre.h"
#include "model/filtre_registre.h"
#include "model/import_registre.h"
#include "model/page_registre.h"
#include "register/bandeau_chiffres_registre.h"
#include "register/barre_recherche_registre.h"
#include "register/dialogue_achat_groupe.h"
#include "register/nouveau_bien.h"
#include "shell/routes.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/carte_chiffre.h"
#include "ui/champ_controleur.h"
#include "ui/champ_montant.h"
#include "ui/champ_texte.h"
#include "ui/encadre_avis.h"
#include "ui/entete_page.h"
#include "ui/filtre_choix.h"
#include "ui/liste_enregistrements.h"
#include "ui/menu_barre.h"
#include "ui/saisie_iconee.h"
#include "ui/texte_peint.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

using namespace banc_registre;

namespace {

// Choisit l'entrée de ce rang dans le menu de la puce, à la souris.
void choisir(FiltreChoixBase *puce, int rang)
{
    // The rank counts separators too, so rank 2 is the first real choice after « Tous » and its
    // separator. The click goes to the viewport because visualItemRect gives its rectangle in
    // viewport coordinates. The rank must exist in the menu, so callers wait for choices that are
    // loaded from the server.
    QListWidget *liste = puce->ouvrirMenu();
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(liste->item(rang)).center());
}

} // namespace

// Qt Test runs a slot once, or once per row when a matching _data slot exists. The test methods
// build their own bench, so no filter, clock or request count carries over from one case to the
// next.
class TestEcranRegistreActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row is a small script for the search field plus two results: the q of the reads sent,
    // in order, where « ∅ » stands for a read without q, and the text left in the filter at the
    // end.
    void rechercheDansLeTemps_data()
    {
        // Étapes : « tape:<texte> », « avance:<ms> », « entree », « efface », « compte:<n> »
        // (lectures de page envoyées depuis l'ouverture).
        QTest::addColumn<QStringList>("etapes");
        QTest::addColumn<QStringList>("recherches");
        QTest::addColumn<QString>("filtreFinal");
        // Keys fall at 0, 200 and 400 ms, and each one restarts the delay. At 699 ms nothing has
        // left, at 700 ms the single read for « abc » does. A delay counted from the first key
        // would already have fired at 300 ms.
        QTest::addRow("frappe rapide : une lecture 300 ms après la dernière touche")
            << QStringList{"tape:a",   "avance:200", "tape:b",   "avance:200",  "tape:c",  "avance:299",
                           "compte:0", "avance:1",   "compte:1", "avance:1000", "compte:1"}
            << QStringList{"abc"} << "abc";
        // Enter at 100 ms sends the read at once and must also disarm the delay, which still had
        // 200 ms to run. Otherwise the next 1000 ms would bring a second read.
        QTest::addRow("Entrée avant le délai, rien ne suit")
            << QStringList{"tape:abc", "avance:100", "entree", "compte:1", "avance:1000", "compte:1"}
            << QStringList{"abc"} << "abc";
        // The request carries the trimmed text while the filter keeps it as typed, so « ab » is
        // sent and « ab » with its blanks stays in the filter.
        QTest::addRow("Entrée sans les blancs, le délai les garde dans le filtre")
            << QStringList{"tape: ab ", "avance:300", "compte:1"} << QStringList{"ab"} << " ab ";
        // Three blanks count as no search: the filter ends up empty, and neither Enter nor the
        // 1000 ms that follow send a read.
        QTest::addRow("Entrée sur un texte de blancs : aucun q")
            << QStringList{"tape:   ", "entree", "avance:1000", "compte:0"} << QStringList{} << "";
        // Clearing must stop the running delay as well as empty the field, or « abc » would be
        // applied 200 ms later. As no search had been applied yet, there is nothing to reread.
        QTest::addRow("effacer juste après la frappe : le vieux texte ne revient pas")
            << QStringList{"tape:abc", "avance:100", "efface", "avance:1000", "compte:0"} << QStringList{} << "";
        // Here « abc » was applied at 300 ms, so clearing changes the filter and sends a second
        // read straight away, without any further advance of the clock.
        QTest::addRow("effacer une recherche appliquée relit sans q")
            << QStringList{"tape:abc", "avance:300", "compte:1", "efface", "compte:2"} << QStringList{"abc", "∅"} << "";
    }

    // Plays the steps one by one against a real screen, then compares the whole list of reads, the
    // filter and the state of the timer. Delays run on the manual clock, so 1000 ms cost no real
    // waiting.
    void rechercheDansLeTemps()
    {
        QFETCH(QStringList, etapes);
        QFETCH(QStringList, recherches);
        QFETCH(QString, filtreFinal);
        BancRegistre r(Reponse::json(pageJson(1, 3, 1, 1, 3)));
        QTRY_VERIFY(r.contenuMontre());
        // Reads made while the screen opens are set aside, so the « compte » steps and the final
        // list concern the search alone.
        const qsizetype avant = r.lecturesPage().size();
        QLineEdit *champ = r.ecran->barre()->champ();
        for (const QString &etape : etapes) {
            // Takes everything after the first colon, blanks included, which « tape: ab » relies
            // on. Steps without a colon get an empty argument.
            const QString argument = etape.section(u':', 1);
            if (etape.startsWith(QStringLiteral("tape:")))
                QTest::keyClicks(champ, argument);
            else if (etape.startsWith(QStringLiteral("avance:")))
                r.banc.horloge->avancer(std::chrono::milliseconds(argument.toInt()));
            else if (etape == QStringLiteral("entree"))
                QTest::keyClick(champ, Qt::Key_Return);
            else if (etape == QStringLiteral("efface"))
                QTest::mouseClick(r.ecran->barre()->effacer(), Qt::LeftButton);
            else if (etape.startsWith(QStringLiteral("compte:"))) {
                // Pending work is flushed before counting. QTRY_COMPARE succeeds at the first
                // match, so a « compte:0 » checked without this flush could pass while a read was
                // still about to leave.
                r.banc.conteneur->traiterEnAttente();
                QTRY_COMPARE(r.lecturesPage().size() - avant, argument.toInt());
            }
        }
        // One last turn of the event loop and one last flush let a surplus read show up before the
        // list is taken, so that it would appear in the comparison of q.
        QTest::qWait(0);
        r.banc.conteneur->traiterEnAttente();
        const QList<RequeteRecue> lectures = r.lecturesPage().mid(avant);
        QStringList q;
        for (const RequeteRecue &l : lectures) {
            q << parametreOuVide(l, QStringLiteral("q"));
            // Toute nouvelle recherche repart de la page 1, des seules racines.
            QCOMPARE(l.parametre(QStringLiteral("page")), std::optional<QString>(QStringLiteral("1")));
            QCOMPARE(l.parametre(QStringLiteral("racines")), std::optional<QString>(QStringLiteral("1")));
        }
        QCOMPARE(q, recherches);
        QCOMPARE(r.banc.conteneur->lire(filtreRegistreProvider).q, filtreFinal);
        // Whichever way the search ended, by delay, Enter or clearing, no timer may remain armed.
        QCOMPARE(r.ecran->etat().minuterie->active(), false);
    }

    // « montres » is the number of items on the page and « total » the number announced by the
    // server. Enter opens an item when both are 1; one item shown out of 5 is still an ambiguous
    // search.
    void entreeOuvreUnSeulResultat_data()
    {
        QTest::addColumn<int>("montres");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("dejaApplique");
        QTest::addColumn<bool>("ouvre");
        QTest::addRow("un seul bien") << 1 << 1 << false << true;
        QTest::addRow("deux biens") << 2 << 2 << false << false;
        QTest::addRow("un bien sur la page, plus au total") << 1 << 5 << false << false;
        QTest::addRow("texte déjà appliqué par le délai") << 1 << 1 << true << true;
    }

    // Types a search, presses Enter and watches the route. The same answer serves the opening and
    // the search, so each case ends with exactly two page reads: one at opening, one for the
    // search.
    void entreeOuvreUnSeulResultat()
    {
        QFETCH(int, montres);
        QFETCH(int, total);
        QFETCH(bool, dejaApplique);
        QFETCH(bool, ouvre);
        BancRegistre r(Reponse::json(pageJson(70, montres, 1, total > montres ? 2 : 1, total)));
        QTRY_VERIFY(r.contenuMontre());
        const std::shared_ptr<Routeur> routeur = r.banc.conteneur->lire(routeurProvider);
        const QString depart = routeur->location();
        QLineEdit *champ = r.ecran->barre()->champ();
        QTest::keyClicks(champ, QStringLiteral("PDP-70"));
        // In this case the delay has already applied the text, so Enter finds an unchanged filter
        // and must open the item from the page already loaded. Waiting for the end of loading
        // makes sure Enter meets that result and not a read in progress.
        if (dejaApplique) {
            r.banc.horloge->avancer(std::chrono::milliseconds(300));
            QTRY_COMPARE(r.lecturesPage().size(), 2);
            QTRY_VERIFY(!r.banc.conteneur->lire(pageRegistreProvider).enChargement());
        }
        QTest::keyClick(champ, Qt::Key_Return);
        if (ouvre) {
            QTRY_COMPARE(routeur->location(), QStringLiteral("/biens/70"));
        } else {
            // To show that nothing opens, the answer must first have arrived and been handled. The
            // extra 20 ms then leave time for an unwanted navigation to happen before the route is
            // compared.
            QTRY_COMPARE(r.lecturesPage().size(), 2);
            QTRY_VERIFY(!r.banc.conteneur->lire(pageRegistreProvider).enChargement());
            QTest::qWait(20);
            QCOMPARE(routeur->location(), depart);
        }
        // Le filtre déjà appliqué ne relit rien.
        QCOMPARE(r.lecturesPage().size(), 2);
    }

    // Enter starts a search whose single result would open the item, but the screen is destroyed
    // before the answer comes. The late answer must not move the user to another page.
    void entreeApresFermetureNOuvreRien()
    {
        BancRegistre r(Reponse::json(pageJson(70, 1, 1, 1, 1)));
        QTRY_VERIFY(r.contenuMontre());
        const std::shared_ptr<Routeur> routeur = r.banc.conteneur->lire(routeurProvider);
        const QString depart = routeur->location();
        // The slow answer is installed after the first load, so it delays the search read and not
        // the opening.
        r.banc.serveur.repondre("GET", cheminBiens, Reponse::json(pageJson(70, 1, 1, 1, 1)).apres(150));
        QTest::keyClicks(r.ecran->barre()->champ(), QStringLiteral("PDP"));
        QTest::keyClick(r.ecran->barre()->champ(), Qt::Key_Return);
        delete r.ecran.data();
        QTRY_COMPARE(r.lecturesPage().size(), 2);
        // The answer is held back 150 ms, so a wait of 250 ms covers its arrival. A shorter wait
        // could pass simply because nothing had come yet.
        QTest::qWait(250);
        QCOMPARE(routeur->location(), depart);
    }

    void filtresDeroulants()
    {
        // Three pages for 120 items: page 3 has to exist for the return to page 1 to be visible
        // later in the test.
        BancRegistre r(Reponse::json(pageJson(1, 3, 1, 3, 120)));
        QTRY_VERIFY(r.contenuMontre());
        BarreRechercheRegistre *barre = r.ecran->barre();
        // Le menu a toujours « Tous » et son séparateur : on attend que les lieux soient lus.
        QTRY_VERIFY(barre->filtreLieu()->ouvrirMenu()->count() > 2);
        QListWidget *menuLieux = barre->filtreLieu()->menu();
        QStringList libelles;
        for (int i = 0; i < menuLieux->count(); ++i)
            libelles << menuLieux->item(i)->text();
        // « Tous », un séparateur, puis les lieux en retrait de quatre espaces par niveau.
        QCOMPARE(libelles, (QStringList{"Tous", "", "Siège", "    Bureau 12", "        Armoire"}));
        // The menu is a window of its own. It is closed before the next one opens, so that it does
        // not stay on top and take the later clicks.
        menuLieux->window()->close();
        // Waiting for more than three entries guarantees that item(3), read just after, is not
        // null.
        QTRY_VERIFY(barre->filtreFamille()->ouvrirMenu()->count() > 3);
        QCOMPARE(barre->filtreFamille()->menu()->item(3)->text(), QStringLiteral("Divers"));
        barre->filtreFamille()->menu()->window()->close();

        // Page 3, puis le même statut : rien ; un autre (« tous ») : page 1.
        r.banc.conteneur->notificateur(numeroPageRegistreProvider).allerALaPage(3);
        // Two reads so far: the opening, then page 3.
        QTRY_COMPARE(r.lecturesPage().size(), 2);
        choisir(barre->filtreStatut(), 3); // « En service », déjà choisi
        // Nothing is expected here, so the test leaves time and flushes pending work before
        // counting. Choosing the current status again must neither send a read nor bring the page
        // number back to 1.
        QTest::qWait(20);
        r.banc.conteneur->traiterEnAttente();
        QCOMPARE(r.lecturesPage().size(), 2);
        QCOMPARE(r.banc.conteneur->lire(numeroPageRegistreProvider), 3);
        choisir(barre->filtreStatut(), 0);
        QTRY_COMPARE(r.lecturesPage().size(), 3);
        const RequeteRecue tous = r.lecturesPage().last();
        // « Tous » is sent as the absence of the parameter, not as a value of its own.
        QCOMPARE(parametreOuVide(tous, QStringLiteral("statut")), QStringLiteral("∅"));
        QCOMPARE(parametreOuVide(tous, QStringLiteral("page")), QStringLiteral("1"));
        QTRY_COMPARE(barre->filtreStatut()->texteAffiche(), QStringLiteral("Statut : tous"));
        choisir(barre->filtreFamille(), 2);
        QTRY_COMPARE(r.lecturesPage().size(), 4);
        // Rank 2 is the first family after « Tous » and the separator. The request carries its
        // identifier, 1, whereas the chip shows its code and label.
        QCOMPARE(parametreOuVide(r.lecturesPage().last(), QStringLiteral("famille")), QStringLiteral("1"));
        QTRY_COMPARE(barre->filtreFamille()->texteAffiche(), QStringLiteral("Famille : 2441 Matériel informatique"));
        // La puce plus large repousse les suivantes : chacune reste entière dans la barre, sans chevauchement.
        QCoreApplication::processEvents();
        const QList<QWidget *> puces{barre->filtreStatut(), barre->filtreFamille(), barre->filtreLieu(),
                                     barre->filtreEtat()};
        for (int i = 0; i < puces.size(); ++i) {
            QVERIFY(puces[i]->isVisible());
            // Width equal to the size hint means the label is neither squeezed nor stretched by
            // the layout.
            QCOMPARE(puces[i]->width(), puces[i]->sizeHint().width());
            QVERIFY(barre->rect().contains(puces[i]->geometry()));
            // Comparing each chip with those before it covers each pair once: six pairs for four
            // chips.
            for (int j = 0; j < i; ++j)
                QVERIFY(!puces[i]->geometry().intersects(puces[j]->geometry()));
        }
        // Le lieu part sous sa propre clé, sans toucher à la famille choisie ; le retrait de l'arbre
        // reste dans le menu : la puce montre le lieu seul.
        choisir(barre->filtreLieu(), 3);
        QTRY_COMPARE(r.lecturesPage().size(), 5);
        // Rank 3 is « Bureau 12 », after « Tous », the separator and « Siège », and its identifier
        // is 2.
        QCOMPARE(parametreOuVide(r.lecturesPage().last(), QStringLiteral("lieu")), QStringLiteral("2"));
        QCOMPARE(parametreOuVide(r.lecturesPage().last(), QStringLiteral("famille")), QStringLiteral("1"));
        QTRY_COMPARE(barre->filtreLieu()->texteAffiche(), QStringLiteral("Lieu : Bureau 12"));
        r.banc.capturerDeuxPalettes(QStringLiteral("registre-filtre"));
    }

    // The rows fix these rules: the « Plus » button needs biens.qualifier and visible amounts; the
    // new item button needs biens.qualifier or biens.proposer; group purchase and import also need
    // biens.proposer, while the deposits entry does without it.
    void droitsEtMontants_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("voirMontants");
        QTest::addColumn<bool>("plus");
        QTest::addColumn<bool>("nouveau");
        QTest::addColumn<QStringList>("entrees");
        QTest::addColumn<QStringList>("valeursCartes");
        QTest::addColumn<QString>("montant");
        const QString biens = QStringLiteral("biens.voir");
        const QString qualifier = QStringLiteral("biens.qualifier");
        const QString proposer = QStringLiteral("biens.proposer");
        // An ordinary space stands before the F, while thousands are grouped with the narrow
        // no-break space U+202F. The two look alike on screen but the comparison is exact, hence
        // the escapes.
        const QStringList chiffres{"4", "800\u0020F", "100\u0020F", "0"};
        // Masking replaces the two amounts and leaves the two counts readable.
        const QStringList masques{"4", "Masquée", "Masquée", "0"};
        QTest::addRow("tous les droits") << QStringList{biens, qualifier, proposer} << true << true << true
                                         << QStringList{"achat-groupe", "import-registre", "acomptes"} << chiffres
                                         << "450\u202F001";
        QTest::addRow("qualifier sans proposer") << QStringList{biens, qualifier} << true << true << true
                                                 << QStringList{"acomptes"} << chiffres << "450\u202F001";
        QTest::addRow("proposer seul") << QStringList{biens, proposer} << true << false << true << QStringList{}
                                       << chiffres << "450\u202F001";
        QTest::addRow("qualifier, montants masqués")
            << QStringList{biens, qualifier, proposer} << false << false << true << QStringList{} << masques << "•••";
        QTest::addRow("lecture seule, montants masqués")
            << QStringList{biens} << false << false << false << QStringList{} << masques << "•••";
    }

    // Opens the screen with the permissions of the row, then checks that buttons, cards, table
    // cells and subtitle all agree with them.
    void droitsEtMontants()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, voirMontants);
        QFETCH(bool, plus);
        QFETCH(bool, nouveau);
        QFETCH(QStringList, entrees);
        QFETCH(QStringList, valeursCartes);
        QFETCH(QString, montant);
        BancRegistre r(Reponse::json(pageJson(1, 2, 1, 1, 2)),
                       {.permissions = permissions, .voirMontants = voirMontants});
        QTRY_VERIFY(r.contenuMontre());
        // The cards depend on the statistics, which are read separately from the page, so a list
        // already shown does not mean they are there.
        QTRY_COMPARE(r.ecran->chiffres()->cartes().size(), 4);
        QCOMPARE(r.ecran->plus()->isVisibleTo(&r.banc.fenetre), plus);
        QCOMPARE(r.ecran->nouveauBien()->isVisibleTo(&r.banc.fenetre), nouveau);
        QStringList valeurs;
        for (CarteChiffre *carte : r.ecran->chiffres()->cartes())
            valeurs << carte->valeur();
        QCOMPARE(valeurs, valeursCartes);
        QCOMPARE(r.cellule(0, 5), montant);
        // With amounts hidden, both amount columns show the same mask, which is why the expected
        // text of column 5 is reused for column 6.
        QCOMPARE(r.cellule(1, 6), voirMontants ? QStringLiteral("300\u202F000") : montant);
        QCOMPARE(r.ecran->entete()->sousTitre()->texte().startsWith(QStringLiteral("Votre rôle")), !voirMontants);
        // Without the button there is no menu to open, and the rows concerned expect an empty list
        // of entries.
        if (!plus)
            return;
        QCOMPARE(r.ecran->plus()->toolTip(), QStringLiteral("Acomptes, achat groupé, reprise d’un registre Excel"));
        MenuBarre *menu = r.ecran->ouvrirMenuPlus();
        QStringList cles;
        for (LigneMenu *ligne : menu->lignes())
            cles << ligne->entree().cle;
        // Comparing the lists of keys fixes the order of the entries as well as their presence.
        QCOMPARE(cles, entrees);
        if (entrees.size() == 3)
            r.banc.capturerDeuxPalettes(QStringLiteral("registre-menu-plus"));
        menu->close();
    }

    // Rows go from server JSON to the text of the four cards. In the first one, 1 out of 8 is 12.5
    // %, shown as 13 %, and components take the subtitle of the first card even though two items
    // have left.
    void chiffres_data()
    {
        QTest::addColumn<QByteArray>("statistiques");
        QTest::addColumn<bool>("voirMontants");
        QTest::addColumn<QStringList>("attendu");
        // The value -1 marks a card that must carry no ratio, which is different from a ratio of
        // 0.
        QTest::addColumn<double>("ratio");
        // Chaque carte : « titre|valeur|sous-titre », sous-titre vide quand il n'y en a pas.
        QTest::addRow("composants, demi arrondi loin de zéro")
            << QByteArray(
                   R"({"biens":1234,"composants":3,"sortis":2,"valeur_origine":8,"valeur_nette":1,"a_qualifier":2})")
            << true
            << QStringList{"Biens suivis|1\u202F234|dont 3 composants", "Valeur d’origine|8\u0020F|biens en service",
                           "Valeur nette comptable|1\u0020F|13 % de la valeur d’origine",
                           "Fiches à compléter|2|relevées sur le terrain"}
            << -1.0;
        // An origin value of 0 cannot be divided by, so the net value card has no percentage. With
        // no components, the subtitle falls back on the items that have left.
        QTest::addRow("sortis seuls, origine nulle")
            << QByteArray(R"({"biens":5,"sortis":1,"valeur_origine":0,"valeur_nette":0})") << true
            << QStringList{"Biens suivis|5|1 sortis du registre", "Valeur d’origine|0\u0020F|biens en service",
                           "Valeur nette comptable|0\u0020F|", "Fiches à compléter|0|rien en attente"}
            << -1.0;
        // An inventory in progress takes the place of the fourth card, with a default title when
        // its label is empty. Here 2 out of 3 gives 66 %, rounded down, while the ratio keeps its
        // full value.
        QTest::addRow("montants masqués, inventaire sans libellé")
            << QByteArray(
                   R"({"biens":5,"valeur_origine":10,"inventaire":{"id":1,"libelle":"","attendus":3,"trouves":2}})")
            << false
            << QStringList{"Biens suivis|5|", "Valeur d’origine|Masquée|", "Valeur nette comptable|Masquée|",
                           "Inventaire en cours|66 % comptés|"}
            << 2.0 / 3.0;
        // With nothing expected, the percentage is replaced by a dash and the ratio is 0. Missing
        // amounts also give a dash, unlike the amounts of 0 above, and a missing number of items
        // reads as 0.
        QTest::addRow("inventaire sans attendus")
            << QByteArray(R"({"inventaire":{"id":1,"libelle":"Inventaire 2025","attendus":0,"trouves":0}})") << true
            << QStringList{"Biens suivis|0|", "Valeur d’origine|—|biens en service", "Valeur nette comptable|—|",
                           "Inventaire 2025|—|"}
            << 0.0;
    }

    // Calls the conversion directly, with no screen or server: the JSON is parsed, turned into
    // statistics, then into cards joined as text so that one comparison covers all of them.
    void chiffres()
    {
        QFETCH(QByteArray, statistiques);
        QFETCH(bool, voirMontants);
        QFETCH(QStringList, attendu);
        QFETCH(double, ratio);
        const QList<ChiffreRegistre> lus =
            chiffresRegistre(lireStatistiquesJson(Json::parse(statistiques.toStdString())), voirMontants);
        QStringList textes;
        for (const ChiffreRegistre &c : lus)
            textes << c.titre + u'|' + c.valeur + u'|' + c.sousTitre.value_or(QString());
        QCOMPARE(textes, attendu);
        // A negative expectation requires the ratio to be absent. Otherwise value_or(-1) makes an
        // absent ratio fail, even when 0 is expected.
        if (ratio < 0)
            QVERIFY(!lus.last().ratio);
        else
            QCOMPARE(lus.last().ratio.value_or(-1), ratio);
    }

    // Builds the screen by hand on the general bench, so that the failing statistics are in place
    // before the first read leaves.
    void chiffresEnAttentePuisEnEchec()
    {
        BancEcran banc;
        QVERIFY(banc.pret());
        banc.serveur.repondre("GET", cheminBiens, Reponse::json(pageJson(1, 2, 1, 1, 2)));
        // The error comes after 200 ms, which leaves time to observe the loading strip before the
        // notice replaces it.
        banc.serveur.repondre("GET", cheminStatistiques,
                              Reponse::erreur(500, QStringLiteral("Chiffres indisponibles.")).apres(200));
        auto *ecran = banc.montrer(new EcranRegistre(*banc.conteneur));
        QWidget *attente = banc.trouver(QStringLiteral("registre-chiffres-lecture-chargement"));
        QVERIFY(attente && attente->isVisibleTo(&banc.fenetre));
        // The strip has a fixed height while it waits.
        QCOMPARE(attente->height(), BandeauChiffresRegistre::hauteurAttente);
        QTRY_VERIFY(banc.trouver<EncadreAvis>(QStringLiteral("registre-chiffres-erreur")));
        QCOMPARE(banc.trouver<EncadreAvis>(QStringLiteral("registre-chiffres-erreur"))->ton(), Ton::err);
        // Le reste de l'écran marche : la liste est là.
        QTRY_COMPARE(ecran->modele()->rowCount(), 2);
        banc.capturerDeuxPalettes(QStringLiteral("registre-chiffres-erreur"));
    }

    // Follows an export from the click to the file on disk: current filter, request, suggested
    // name, bytes written and message.
    void exportDuFiltreCourant()
    {
        BancRegistre r(Reponse::json(pageJson(1, 2, 1, 1, 2)));
        QTRY_VERIFY(r.contenuMontre());
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("Registre.xlsx"));
        // This path is the prepared reply to the save dialog, so no real dialog opens during the
        // test.
        r.banc.services.fichiers->reponses.push_back(chemin);
        r.banc.serveur.repondre(
            "GET", QStringLiteral("/api/dossiers/3/biens/export"),
            Reponse::octets("PK\x03\x04", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
        FiltreRegistre filtre;
        filtre.famille = 4;
        filtre.q = QStringLiteral(" pc ");
        r.banc.conteneur->notificateur(filtreRegistreProvider).changerFiltre(filtre);
        QTest::mouseClick(r.ecran->exporter(), Qt::LeftButton);
        QTRY_COMPARE(r.banc.barre()->texteCourant(), QStringLiteral("Fichier enregistré : ") + chemin);
        QCOMPARE(r.banc.services.fichiers->nomsSuggeres, QStringList{"Registre.xlsx"});
        const RequeteRecue lue = r.banc.lectures(QStringLiteral("/api/dossiers/3/biens/export")).first();
        // The raw query fixes both content and order: the blanks around « pc » are gone,
        // statut=actif comes from the filter's default since the test does not set it, and no page
        // number is sent because the export is not limited to one page.
        QCOMPARE(lue.requeteBrute, QByteArray("q=pc&statut=actif&famille=4"));
        QFile ecrit(chemin);
        QVERIFY(ecrit.open(QIODevice::ReadOnly));
        // The file must hold the received bytes unchanged, even though they are not a complete
        // workbook.
        QCOMPARE(ecrit.readAll(), QByteArray("PK\x03\x04"));
    }

    // A successful group purchase changes both the list and the totals, so each must be read a
    // second time. The counts go from 1 to 2 on both sides.
    void achatGroupeRelitPageEtChiffres()
    {
        BancRegistre r(Reponse::json(pageJson(1, 2, 1, 1, 2)));
        QTRY_VERIFY(r.contenuMontre());
        QTRY_COMPARE(r.banc.lectures(cheminStatistiques).size(), 1);
        r.banc.serveur.repondre(
            "POST", QStringLiteral("/api/dossiers/3/achats-groupes"),
            Reponse::json(Json{{"biens", Json::array({bienJson(8), bienJson(9), bienJson(10)})}}, 201));
        r.ecran->choisirAutreSaisie(QStringLiteral("achat"));
        DialogueAchatGroupe *dialogue = nullptr;
        // The macro evaluates the expression again until the dialog is on top, and the assignment
        // inside it keeps the pointer for the rest of the test.
        QTRY_VERIFY((dialogue = qobject_cast<DialogueAchatGroupe *>(HoteDialogues::dessus(&r.banc.fenetre))));
        // Adds the third line; the next test fills two without adding any. The three estimates of
        // 300 000 add up to the total of 900 000.
        dialogue->ajouterLigne();
        dialogue->champTotal()->controleur()->saisir(QStringLiteral("900 000"));
        for (int i = 0; i < 3; ++i) {
            dialogue->lignes().at(i).designation->saisir(QStringLiteral("Chaise %1").arg(i + 1));
            dialogue->lignes().at(i).estimation->saisir(QStringLiteral("300 000"));
        }
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(!HoteDialogues::dessus(&r.banc.fenetre));
        QTRY_COMPARE(r.lecturesPage().size(), 2);
        QTRY_COMPARE(r.banc.lectures(cheminStatistiques).size(), 2);
        QTRY_COMPARE(r.banc.barre()->texteCourant(), QStringLiteral("3 biens inscrits au registre, facture ventilée."));
    }

    // L'écran quitté pendant que l'achat groupé s'envoie : la page et les chiffres du registre
    // se relisent quand même.
    void achatGroupeRelitApresLEcranQuitte()
    {
        BancRegistre r(Reponse::json(pageJson(1, 2, 1, 1, 2)));
        QTRY_VERIFY(r.contenuMontre());
        QTRY_COMPARE(r.banc.lectures(cheminStatistiques).size(), 1);
        // The answer is held until relacher is called, which lets the test destroy the screen
        // while the request is under way.
        r.banc.serveur.repondre(
            "POST", QStringLiteral("/api/dossiers/3/achats-groupes"),
            Reponse::json(Json{{"biens", Json::array({bienJson(70), bienJson(71)})}}, 201).retenir());
        r.ecran->choisirAutreSaisie(QStringLiteral("achat"));
        DialogueAchatGroupe *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueAchatGroupe *>(HoteDialogues::dessus(&r.banc.fenetre))));
        dialogue->champTotal()->controleur()->saisir(QStringLiteral("1 000 000"));
        for (int i = 0; i < 2; ++i) {
            dialogue->lignes().at(i).designation->saisir(QStringLiteral("Chaise %1").arg(i + 1));
            dialogue->lignes().at(i).estimation->saisir(QStringLiteral("500 000"));
        }
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        // The request must have reached the server before the screen goes, otherwise the test
        // would not cover a purchase in progress.
        QTRY_VERIFY(!r.banc.serveur.requetes("POST", QStringLiteral("/api/dossiers/3/achats-groupes")).isEmpty());
        // L'écran du registre s'en va ; les chiffres restent suivis ailleurs (le tableau de bord).
        Abonnement ailleurs(*r.banc.conteneur);
        // The empty callback is enough: what matters is that the statistics still have a listener
        // once the screen is gone, so that their refresh leads to a new read.
        ailleurs.surveiller(statistiquesBiensProvider, [](const auto &) {});
        delete r.ecran.data();
        // Exactly one answer was being held, the one for the purchase.
        QCOMPARE(r.banc.serveur.relacher(), 1);
        // The dialog belongs to the window and not to the deleted screen, so it is still there to
        // receive the answer and close.
        QTRY_VERIFY(!HoteDialogues::dessus(&r.banc.fenetre));
        QTRY_COMPARE(r.banc.lectures(cheminStatistiques).size(), 2);
    }

    // The rows cover singular and plural for both numbers, and the clause on rejected lines, which
    // disappears when there are none.
    void messageImport_data()
    {
        QTest::addColumn<int>("importes");
        QTest::addColumn<int>("ecartees");
        QTest::addColumn<QString>("texte");
        QTest::addRow("12 et 1") << 12 << 1
                                 << "12 biens repris au registre, 1 ligne écartée. Leur ancien numéro se retrouve par "
                                    "la recherche.";
        QTest::addRow("1 et 0") << 1 << 0
                                << "1 bien repris au registre. Leur ancien numéro se retrouve par la recherche.";
        QTest::addRow("3 et 2") << 3 << 2
                                << "3 biens repris au registre, 2 lignes écartées. Leur ancien numéro se retrouve "
                                   "par la recherche.";
    }

    void messageImport()
    {
        QFETCH(int, importes);
        QFETCH(int, ecartees);
        QFETCH(QString, texte);
        // The message depends on these two counters, so the analysis is filled by hand without
        // importing a file.
        AnalyseImport resultat;
        resultat.aImporter = importes;
        resultat.enErreur = ecartees;
        QCOMPARE(messageImportRegistre(resultat), texte);
    }

    // Checks that the shared focus handle points to the field of the current screen, then that a
    // new screen takes its text from the filter.
    void focusDeLaRecherche()
    {
        BancRegistre r(Reponse::json(pageJson(1, 2, 1, 1, 2)));
        QTRY_VERIFY(r.contenuMontre());
        QCOMPARE(focusRechercheRegistre().champ(), r.ecran->barre()->champ());
        QCOMPARE(focusRechercheRegistre().libelle(), QStringLiteral("Recherche du registre"));
        // A widget reports focus when its window is active, so the window is activated first.
        // Focus is then placed on another button, so that finding it in the field proves the
        // request worked.
        r.banc.fenetre.activateWindow();
        r.ecran->actualiser()->setFocus();
        focusRechercheRegistre().demanderFocus();
        QTRY_VERIFY(r.ecran->barre()->champ()->hasFocus());
        // Le texte du champ vient du filtre à la construction.
        FiltreRegistre filtre;
        filtre.q = QStringLiteral("climatiseur");
        r.banc.conteneur->notificateur(filtreRegistreProvider).changerFiltre(filtre);
        // The second screen shares the container of the first and so finds the filter already set.
        // Its clear button must be visible from the start, without any typing.
        auto *autre = r.banc.montrer(new EcranRegistre(*r.banc.conteneur));
        QCOMPARE(autre->barre()->champ()->text(), QStringLiteral("climatiseur"));
        QVERIFY(autre->barre()->effacer()->isVisibleTo(&r.banc.fenetre));
        QCOMPARE(autre->barre()->effacer()->toolTip(), QStringLiteral("Effacer la recherche"));
    }
};

// Supplies main and the application object. The .moc file is included below because a class with
// Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestEcranRegistreActions)
#include "tst_ecran_registre_actions.moc"
