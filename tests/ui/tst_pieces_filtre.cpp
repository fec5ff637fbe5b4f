// Filtre déroulant des listes : texte de la puce, mise en avant, menu et choix.
#include "support/affichage_provisoire.h"
#include "ui/filtre_choix.h"
#include "ui/palette.h"
#include "ui/textes_surs.h"
#include "ui/theme.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTest>

namespace {

using Filtre = FiltreChoix<int>;

// Values 1 to 3 are the only options these tests know; a row that needs a value without an option
// uses 9, which is absent here.
std::vector<Filtre::Option> statuts()
{
    return {{1, QStringLiteral("Brouillon")}, {2, QStringLiteral("Actif")}, {3, QStringLiteral("Sorti")}};
}

// Reads the texts top to bottom, so a comparison checks the order too. The separator has an empty
// text and shows up as an empty string.
QStringList entrees(QListWidget *liste)
{
    QStringList l;
    for (int i = 0; i < liste->count(); ++i)
        l << liste->item(i)->text();
    return l;
}

// Same walk, keeping only the bold entries. The result is empty when the current value matches no
// entry.
QStringList entreesEnGras(QListWidget *liste)
{
    QStringList l;
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->font().bold())
            l << liste->item(i)->text();
    return l;
}

// visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the list
// itself. A failed QVERIFY leaves only this helper: the caller carries on and fails at its own
// wait for the callback.
void cliquerEntree(QListWidget *liste, const QString &texte)
{
    const auto trouvees = liste->findItems(texte, Qt::MatchExactly);
    QVERIFY(!trouvees.isEmpty());
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(trouvees.first()).center());
}

} // namespace

// Drives a real chip from outside: build it with a value, options and a callback, show it, open
// its menu, then click or type. Results are read from the callback and from texteAffiche, aValeur
// and menu. Tests open the menu only once the chip's window is exposed.
class TestFiltreChoix : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { chargerPolices(); }
    // Runs before each test and each data row, so a palette or text size changed by one does not
    // reach the next.
    void init() { AffichageProvisoire::poser(1.0, paletteClaire); }

    void puceEtMenu_data()
    {
        QTest::addColumn<std::optional<int>>("valeur");
        QTest::addColumn<QString>("affiche");
        QTest::addColumn<bool>("enAvant");
        QTest::addColumn<QStringList>("gras");
        // The text given to the constructor for "no value" appears on the chip only; the menu
        // entry still reads "Tous".
        QTest::addRow("aucune valeur") << std::optional<int>() << QStringLiteral("Statut : Tous les statuts") << false
                                       << QStringList{QStringLiteral("Tous")};
        QTest::addRow("valeur connue") << std::optional<int>(2) << QStringLiteral("Statut : Actif") << true
                                       << QStringList{QStringLiteral("Actif")};
        // 9 matches no option: the chip shows an ellipsis but stays highlighted, since a value is
        // set, and no menu entry is bold.
        QTest::addRow("valeur disparue des options")
            << std::optional<int>(9) << QStringLiteral("Statut : \u2026") << true << QStringList{};
    }

    void puceEtMenu()
    {
        QFETCH(std::optional<int>, valeur);
        QFETCH(QString, affiche);
        QFETCH(bool, enAvant);
        QFETCH(QStringList, gras);
        Filtre filtre(QStringLiteral("Statut"), valeur, statuts(), {}, QStringLiteral("Tous les statuts"));
        QCOMPARE(filtre.texteAffiche(), affiche);
        QCOMPARE(filtre.aValeur(), enAvant);
        QCOMPARE(filtre.toolTip(), texteInfobulle(QStringLiteral("Statut")));

        // The same chip goes through both palettes, which proves that it picks up the colours of
        // the palette in force and keeps none from its construction.
        for (const Palette *p : {&paletteClaire, &paletteSombre}) {
            appliquerPalette(*p);
            // grab draws at the current size, so the chip first takes its preferred one; the
            // sampled point then falls on its background.
            filtre.resize(filtre.sizeHint());
            const QImage image = filtre.grab().toImage();
            // Fond de la puce, entre son bord arrondi et le texte.
            QCOMPARE(image.pixelColor(8, filtre.height() / 2), enAvant ? p->accentFond : p->surface);
        }
        // The loop ends on the dark palette; the rest of the test runs in the light one.
        appliquerPalette(paletteClaire);

        filtre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&filtre));
        QListWidget *liste = filtre.ouvrirMenu();
        QVERIFY(liste);
        QCOMPARE(entrees(liste), (QStringList{QStringLiteral("Tous"), QString(), QStringLiteral("Brouillon"),
                                              QStringLiteral("Actif"), QStringLiteral("Sorti")}));
        // Bold marks the current choice, "Tous" standing for no value.
        QCOMPARE(entreesEnGras(liste), gras);
        QVERIFY(liste->window()->width() >= FiltreChoixBase::largeurMenuMin);
        // Sous la puce.
        QVERIFY(liste->window()->y() >= filtre.mapToGlobal(QPoint(0, filtre.height())).y());
        // The menu is a window of its own; it is closed before the chip goes out of scope.
        liste->window()->close();
    }

    // Covers both directions: from no value to 3, and from 2 back to no value.
    void choisirRendLaValeurSansLaGarder_data()
    {
        QTest::addColumn<std::optional<int>>("depart");
        QTest::addColumn<QString>("entree");
        QTest::addColumn<std::optional<int>>("attendue");
        QTest::addRow("une option") << std::optional<int>() << QStringLiteral("Sorti") << std::optional<int>(3);
        QTest::addRow("Tous") << std::optional<int>(2) << QStringLiteral("Tous") << std::optional<int>();
    }

    void choisirRendLaValeurSansLaGarder()
    {
        QFETCH(std::optional<int>, depart);
        QFETCH(QString, entree);
        QFETCH(std::optional<int>, attendue);
        // A list tells a callback that never came from one that brought an empty value, which
        // "Tous" does.
        QList<std::optional<int>> recus;
        Filtre filtre(
            QStringLiteral("Statut"), depart, statuts(), [&](std::optional<int> v) { recus << v; },
            QStringLiteral("Tous"));
        const QString avant = filtre.texteAffiche();
        filtre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&filtre));
        // The list is destroyed once the choice is made; QPointer turns null at that moment, which
        // the test waits for below.
        QPointer<QListWidget> liste = filtre.ouvrirMenu();
        // The entry's rectangle is only reliable once the menu window is laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(liste->window()));
        cliquerEntree(liste, entree);
        QTRY_COMPARE(recus.size(), 1);
        QCOMPARE(recus.first(), attendue);
        QTRY_VERIFY(!liste);
        // La puce attend que l'écran lui repasse la valeur.
        QCOMPARE(filtre.texteAffiche(), avant);
        // Plays the screen's part: only this call changes the chip's value. With "Tous" it passes
        // an empty optional, and aValeur becomes false.
        filtre.definirValeur(attendue);
        QCOMPARE(filtre.aValeur(), attendue.has_value());
    }

    // Entry 1 is the separator, between "Tous" and the first option. Clicking it must neither call
    // back nor close the menu.
    void leSeparateurNeChoisitRien()
    {
        int appels = 0;
        Filtre filtre(
            QStringLiteral("Statut"), std::nullopt, statuts(), [&](std::optional<int>) { ++appels; },
            QStringLiteral("Tous"));
        filtre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&filtre));
        QListWidget *liste = filtre.ouvrirMenu();
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(liste->item(1)).center());
        // Leaves the event loop time to deliver a late callback; without it the zero count would
        // prove little.
        QTest::qWait(20);
        QCOMPARE(appels, 0);
        QVERIFY(filtre.menu());
        // Échap ferme sans choisir.
        QTest::keyClick(liste, Qt::Key_Escape);
        // menu() becomes null once the menu has closed, which may take a turn of the event loop.
        QTRY_VERIFY(!filtre.menu());
        QCOMPARE(appels, 0);
    }

    // Starting on 1, Down moves to "Actif" and Return sends 2.
    void clavier()
    {
        std::optional<int> recue;
        Filtre filtre(
            QStringLiteral("Statut"), 1, statuts(), [&](std::optional<int> v) { recue = v; }, QStringLiteral("Tous"));
        filtre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&filtre));
        QTest::keyClick(&filtre, Qt::Key_Space);
        // The list is available as soon as the key has been handled.
        QListWidget *liste = filtre.menu();
        QVERIFY(liste);
        // Le menu s'ouvre sur le choix courant.
        QCOMPARE(liste->currentItem()->text(), QStringLiteral("Brouillon"));
        QTest::keyClick(liste, Qt::Key_Down);
        QTest::keyClick(liste, Qt::Key_Return);
        QTRY_COMPARE(recue, std::optional<int>(2));
    }

    // The callback deletes the chip while its own choice is being handled, so the chip must not
    // touch its members after calling back.
    void lEcranPeutDetruireLaPuceDansSonRappel()
    {
        QPointer<Filtre> filtre;
        // The lambda captures the pointer by reference because it is still null while the
        // constructor runs.
        filtre = new Filtre(
            QStringLiteral("Statut"), std::nullopt, statuts(), [&filtre](std::optional<int>) { delete filtre.data(); },
            QStringLiteral("Tous"));
        filtre->show();
        QVERIFY(QTest::qWaitForWindowExposed(filtre));
        QListWidget *liste = filtre->ouvrirMenu();
        QVERIFY(QTest::qWaitForWindowExposed(liste->window()));
        cliquerEntree(liste, QStringLiteral("Actif"));
        QTRY_VERIFY(!filtre);
    }

    void texteLongCoupe()
    {
        Filtre filtre(QStringLiteral("Famille"), 1,
                      {{1, QStringLiteral("Matériel de transport et de manutention lourde, engins de chantier et "
                                          "véhicules utilitaires")}},
                      {}, QStringLiteral("Toutes"));
        // The preferred width is capped whatever the length of the option; 60 is the allowance
        // over the text's limit.
        QVERIFY(filtre.sizeHint().width() <= FiltreChoixBase::largeurTexteMax + 60);
        // Le texte entier reste lisible dans le menu comme dans l'info-bulle du libellé.
        QVERIFY(filtre.texteAffiche().endsWith(QStringLiteral("utilitaires")));
    }

    // La taille de la puce, gardée entre deux passes de disposition, suit son choix et la taille
    // du texte : celle d'une puce neuve dans le même état.
    void tailleSuitLeChoixEtLeTexte()
    {
        AffichageProvisoire affichage(1.0);
        // Builds a chip, measures it and drops it: a size computed from scratch, to compare with
        // the one the long-lived chip keeps.
        const auto neuve = [](std::optional<int> valeur) {
            return Filtre(QStringLiteral("Statut"), valeur, statuts(), {}, QStringLiteral("Tous")).sizeHint();
        };
        Filtre filtre(QStringLiteral("Statut"), std::nullopt, statuts(), {}, QStringLiteral("Tous"));
        QCOMPARE(filtre.sizeHint(), neuve(std::nullopt));
        filtre.definirValeur(3);
        QCOMPARE(filtre.sizeHint(), neuve(3));
        // Makes sure the two states really differ in size; otherwise a stale size would pass the
        // comparison above.
        QVERIFY(filtre.sizeHint() != neuve(std::nullopt));
        filtre.definirValeur(1);
        QCOMPARE(filtre.sizeHint(), neuve(1));
        // Only the text size changes, not the value, so the kept size must be dropped for that
        // reason too.
        affichage.taille(1.3);
        QCOMPARE(filtre.sizeHint(), neuve(1));
        // A fixed bound: the comparison alone would also pass if both chips ignored the text size.
        QVERIFY(filtre.sizeHint().height() > 36);
    }
};

// Provides main with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestFiltreChoix)
#include "tst_pieces_filtre.moc"
