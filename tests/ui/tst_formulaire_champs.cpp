// Champs du kit de formulaires : filtres de saisie (tapée ou collée), contrôleurs, choix,
// calendrier, interrupteur.
#include "socle/taches.h"
#include "support/affichage_provisoire.h"
#include "ui/bouton_icone.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_montant.h"
#include "ui/champ_texte.h"
#include "ui/interrupteur_titre.h"
#include "ui/palette.h"
#include "ui/saisie.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Narrow no-break space, the separator between groups of three digits. Expected amounts are often
// written with ordinary spaces and converted with replace(), to keep them readable.
const QString nnbsp = QStringLiteral("\u202F");

// Tape ou colle `texte` dans une ligne vide.
void entrer(QLineEdit *ligne, const QString &texte, bool coller)
{
    // Typing and pasting put the filters to different tests: keys arrive one at a time, so each
    // intermediate text is filtered, while a paste delivers the whole text at once.
    ligne->setFocus();
    if (coller) {
        // paste() reads the application clipboard, so whatever it held before is replaced.
        QGuiApplication::clipboard()->setText(texte);
        ligne->paste();
    } else {
        QTest::keyClicks(ligne, texte);
    }
}

} // namespace

// Tests the form fields one by one, mostly through rows of input and expected display. Several
// slots rest on one distinction: text entered by the user makes ControleurTexte emit texteSaisi,
// whereas text set with definirTexte does not, and QSignalSpy counts tell them apart.
class TestFormulaireChamps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once, before any field is built or measured.
    void initTestCase() { chargerPolices(); }

    // Un champ en erreur montre l'erreur à la place de son aide, et l'aide revient avec la
    // correction : la règle n'est jamais écrite deux fois.
    // La liste ouverte d'un choix suit le thème (bordure, coins arrondis) et montre ses douze
    // mois sans défiler quand la place le permet ; dans les deux palettes.
    void listeOuverteDuTheme_data()
    {
        QTest::addColumn<bool>("sombre");
        QTest::addRow("clair") << false;
        QTest::addRow("sombre") << true;
    }

    void listeOuverteDuTheme()
    {
        QFETCH(bool, sombre);
        const Palette &pal = sombre ? paletteSombre : paletteClaire;
        // Declared before the window, so it is destroyed after it: the chosen palette stays in
        // place for the whole life of the widgets.
        const AffichageProvisoire affichage(1.0, pal);
        QList<std::pair<int, QString>> mois;
        // Values 1 to 12 with labels such as "1er janvier". The French locale is named explicitly
        // so that the labels do not depend on the machine.
        for (int m = 1; m <= 12; ++m)
            mois.append({m, QStringLiteral("1er ") + QLocale(QLocale::French).monthName(m)});
        QWidget fenetre;
        // Tall enough for the twelve entries to open without scrolling, which is the condition for
        // the checks below.
        fenetre.resize(600, 900);
        auto *colonne = new QVBoxLayout(&fenetre);
        // The change handler does nothing but has to be there: without one the list is disabled,
        // as choixSansActionDesactive checks.
        auto *champ = new ChampChoix<int>({.libelle = QStringLiteral("Début de l’exercice"),
                                           .valeur = 1,
                                           .options = mois,
                                           .surChangement = [](std::optional<int>) {}});
        colonne->addWidget(champ);
        // The stretch keeps the field at the top, leaving the space below it free.
        colonne->addStretch(1);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        champ->liste()->showPopup();
        QAbstractItemView *vue = champ->liste()->view();
        // The open list lives in its own popup window, so this is what gets captured, not
        // `fenetre`.
        QWidget *menu = vue->window();
        QTRY_VERIFY(menu->isVisible());
        const QImage image = menu->grab().toImage();
        // Written before the checks, so the picture is available even when one of them fails. It
        // goes to the folder named by the environment variable, or to the temporary folder if that
        // is not set.
        image.save(QDir(qEnvironmentVariable("TAVELIN_DOSSIER_CAPTURES", QDir::tempPath()))
                       .filePath(QStringLiteral("liste-choix-ouverte-%1.png").arg(sombre ? "sombre" : "clair")));
        // Les douze entrées tiennent : ni barre ni flèches de défilement.
        QCOMPARE(vue->verticalScrollBar()->maximum(), 0);
        // Complements the scroll bar check: each entry's rectangle must lie entirely inside the
        // visible area, so a half-cut last month fails.
        for (int i = 0; i < 12; ++i)
            QVERIFY(vue->viewport()->rect().contains(vue->visualRect(vue->model()->index(i, 0))));
        QVERIFY(menu->height() >= 12 * vue->sizeHintForRow(0));
        // Bordure du thème en haut ; coin arrondi (le pixel du coin n'est pas la bordure).
        const QColor haut = image.pixelColor(image.width() / 2, 0);
        // The sample is the middle of the top edge, away from the corners. Red and blue may each
        // differ from the theme colour by up to 23, which allows for blending: a red of 200
        // accepts 177 to 223.
        QVERIFY2(qAbs(haut.red() - pal.bordure.red()) < 24 && qAbs(haut.blue() - pal.bordure.blue()) < 24,
                 qPrintable(haut.name()));
        // With square corners the border would run through this pixel and both colours would
        // match.
        QVERIFY(image.pixelColor(0, 0) != haut);
        champ->liste()->hidePopup();
    }

    void erreurALaPlaceDeLAide_data()
    {
        // The slot picks the field class from this word; anything other than the first three falls
        // into the choice branch.
        QTest::addColumn<QString>("sorte");
        QTest::addRow("texte") << "texte";
        QTest::addRow("montant") << "montant";
        QTest::addRow("date") << "date";
        QTest::addRow("choix") << "choix";
    }

    void erreurALaPlaceDeLAide()
    {
        QFETCH(QString, sorte);
        // Help and error state the same rule on purpose: showing both together would repeat it.
        const QString aide = QStringLiteral("Au moins 10 caractères ; une phrase courte se retient bien.");
        const QString erreur = QStringLiteral("Au moins 10 caractères.");
        QWidget fenetre;
        auto *colonne = new QVBoxLayout(&fenetre);
        // The field classes are handled through this one function, so the checks at the end are
        // written once. Each lambda keeps a raw pointer to a field owned by `fenetre` through its
        // layout, and is used only while the window exists.
        std::function<void(const std::optional<QString> &)> definirErreur;
        if (sorte == u"texte") {
            auto *c = new ChampTexte({.libelle = QStringLiteral("Nouveau mot de passe"), .aide = aide});
            definirErreur = [c](const std::optional<QString> &e) { c->definirErreur(e); };
            colonne->addWidget(c);
        } else if (sorte == u"montant") {
            auto *c = new ChampMontant({.libelle = QStringLiteral("Prix"), .aide = aide});
            definirErreur = [c](const std::optional<QString> &e) { c->definirErreur(e); };
            colonne->addWidget(c);
        } else if (sorte == u"date") {
            auto *c = new ChampDate({.libelle = QStringLiteral("Mise en service"), .aide = aide});
            definirErreur = [c](const std::optional<QString> &e) { c->definirErreur(e); };
            colonne->addWidget(c);
        } else {
            auto *c = new ChampChoix<int>({.libelle = QStringLiteral("Lieu"),
                                           .options = {{1, QStringLiteral("Siège")}},
                                           .surChangement = [](std::optional<int>) {},
                                           .aide = aide});
            definirErreur = [c](const std::optional<QString> &e) { c->definirErreur(e); };
            colonne->addWidget(c);
        }
        fenetre.show();
        // L'aide et l'erreur sous le champ, dans cet ordre, quand elles se voient.
        const auto visibles = [&fenetre] {
            QStringList textes;
            for (TextePeint *t : fenetre.findChildren<TextePeint *>())
                if (t->isVisible() && (t->objectName() == u"champ-aide" || t->objectName() == u"champ-erreur"))
                    textes << t->texte();
            return textes;
        };
        // Comparing whole lists catches both mistakes at once: a missing text and a leftover one.
        QCOMPARE(visibles(), QStringList{aide});
        definirErreur(erreur);
        QCOMPARE(visibles(), QStringList{erreur});
        definirErreur(std::nullopt);
        QCOMPARE(visibles(), QStringList{aide});
    }

    void montant_data()
    {
        QTest::addColumn<QString>("entree");
        QTest::addColumn<bool>("coller");
        QTest::addColumn<QString>("attendu");
        // The letter is dropped and the digits after it are kept: "12a34" becomes 1234, then gets
        // its separator.
        QTest::addRow("tapé avec lettre")
            << QStringLiteral("12a34") << false << (QStringLiteral("1") + nnbsp + QStringLiteral("234"));
        QTest::addRow("collé avec lettre")
            << QStringLiteral("12a34") << true << (QStringLiteral("1") + nnbsp + QStringLiteral("234"));
        // At most fifteen digits are kept, and they are the first ones: the final 67890 is lost.
        QTest::addRow("collé, vingt chiffres")
            << QStringLiteral("12345678901234567890") << true
            << QStringLiteral("123 456 789 012 345").replace(QLatin1Char(' '), nnbsp);
        // Typed, the sixteenth digit leaves the fifteen already there unchanged.
        QTest::addRow("tapé, seize chiffres") << QStringLiteral("9999999999999999") << false
                                              << QStringLiteral("999 999 999 999 999").replace(QLatin1Char(' '), nnbsp);
        // Only digits survive. The minus sign, the space, the comma and the letter go, leaving
        // 125050: the decimals become ordinary digits of the amount.
        QTest::addRow("collé, signe et décimales")
            << QStringLiteral("-1 250,50 F") << true << (QStringLiteral("125") + nnbsp + QStringLiteral("050"));
        // Leading zeros collapse into one, so the field shows 0 rather than becoming empty; input
        // with no digit at all gives an empty field.
        QTest::addRow("zéros de tête") << QStringLiteral("000") << false << QStringLiteral("0");
        QTest::addRow("sans chiffre") << QStringLiteral("abc") << true << QString();
    }

    void montant()
    {
        QFETCH(QString, entree);
        QFETCH(bool, coller);
        QFETCH(QString, attendu);
        auto *controleur = new ControleurTexte(this);
        ChampMontant champ({.libelle = QStringLiteral("Valeur d’origine"), .controleur = controleur});
        champ.show();
        QVERIFY(QTest::qWaitForWindowActive(&champ));
        // Connected before the input, so that it records every emission caused by it.
        QSignalSpy saisis(controleur, &ControleurTexte::texteSaisi);
        entrer(champ.ligne(), entree, coller);
        QCOMPARE(champ.ligne()->text(), attendu);
        // The controller holds the grouped text, separators included, not the bare digits. Reading
        // the number is left to lireMontantSaisi.
        QCOMPARE(controleur->texte(), attendu);
        // Regrouping lengthens the text, so the cursor must be put back at its end: after 1234 it
        // stands at 5, not 4.
        QCOMPARE(champ.ligne()->cursorPosition(), int(attendu.size()));
        QCOMPARE(champ.ligne()->alignment() & Qt::AlignRight, Qt::AlignRight);
        // Input without digits leaves the field empty, and nothing is required of the signal in
        // that case.
        if (!attendu.isEmpty())
            QVERIFY(!saisis.isEmpty());
        // Its parent is the test object, which outlives the slot, hence the explicit delete. The
        // field still exists at this point, so it has to cope with losing a controller it was
        // given.
        delete controleur;
    }

    void montantEffaceEtProgramme()
    {
        auto *controleur = new ControleurTexte(QStringLiteral("5"), this);
        ChampMontant champ({.libelle = QStringLiteral("Prix"), .controleur = controleur});
        champ.show();
        QVERIFY(QTest::qWaitForWindowActive(&champ));
        // The text the controller already holds appears as soon as the field is built.
        QCOMPARE(champ.ligne()->text(), QStringLiteral("5"));
        QSignalSpy saisis(controleur, &ControleurTexte::texteSaisi);
        // Un texte posé par le programme passe le filtre, sans compter comme une saisie.
        controleur->definirTexte(QStringLiteral("1234567"));
        QCOMPARE(champ.ligne()->text(), QStringLiteral("1 234 567").replace(QLatin1Char(' '), nnbsp));
        // The filter works in both directions: the grouped form is written back into the
        // controller, which had received the bare digits.
        QCOMPARE(controleur->texte(), champ.ligne()->text());
        QCOMPARE(saisis.count(), 0);
        // Effacer le seul chiffre vide le champ.
        controleur->definirTexte(QStringLiteral("7"));
        champ.ligne()->setFocus();
        // Moves the cursor to the end without selecting, so Backspace removes just the character
        // before it.
        champ.ligne()->end(false);
        QTest::keyClick(champ.ligne(), Qt::Key_Backspace);
        QCOMPARE(champ.ligne()->text(), QString());
        QCOMPARE(controleur->texte(), QString());
        // The only emission comes from Backspace; the two definirTexte calls before it added none.
        QCOMPARE(saisis.count(), 1);
        // An empty field reads as "no amount", which is different from zero.
        QCOMPARE(lireMontantSaisi(controleur->texte()), std::nullopt);
        delete controleur;
    }

    void date_data()
    {
        QTest::addColumn<QString>("entree");
        QTest::addColumn<bool>("coller");
        QTest::addColumn<QString>("attendu");
        // Only digits and slashes are kept. Dots and dashes are removed, not turned into slashes,
        // so the result is eight digits in a row.
        QTest::addRow("points tapés") << QStringLiteral("12.03.2024") << false << QStringLiteral("12032024");
        QTest::addRow("barres tapées") << QStringLiteral("12/03/2024") << false << QStringLiteral("12/03/2024");
        QTest::addRow("tirets collés") << QStringLiteral("12-03-2024") << true << QStringLiteral("12032024");
        QTest::addRow("texte collé autour")
            << QStringLiteral("le 12/03/2024 !") << true << QStringLiteral("12/03/2024");
        // The text is cut at ten characters, the length of jj/mm/aaaa, and the start is what
        // remains.
        QTest::addRow("collé trop long") << QStringLiteral("12/03/2024/2025") << true << QStringLiteral("12/03/2024");
        QTest::addRow("tapé trop long") << QStringLiteral("12/03/20245") << false << QStringLiteral("12/03/2024");
        // A filtered text need not be a date: the filter limits characters and leaves validity to
        // the reading step.
        QTest::addRow("lettres") << QStringLiteral("hier, 9h") << false << QStringLiteral("9");
    }

    void date()
    {
        QFETCH(QString, entree);
        QFETCH(bool, coller);
        QFETCH(QString, attendu);
        // No controller is passed, so the field is read through the one it provides itself.
        ChampDate champ({.libelle = QStringLiteral("Date d’acquisition")});
        champ.show();
        QVERIFY(QTest::qWaitForWindowActive(&champ));
        entrer(champ.ligne(), entree, coller);
        QCOMPARE(champ.ligne()->text(), attendu);
        QCOMPARE(champ.controleur()->texte(), attendu);
        QCOMPARE(champ.ligne()->placeholderText(), QStringLiteral("jj/mm/aaaa"));
    }

    void dateTapeeSeLit()
    {
        ChampDate champ({.libelle = QStringLiteral("Mise en service")});
        champ.show();
        QVERIFY(QTest::qWaitForWindowActive(&champ));
        entrer(champ.ligne(), QStringLiteral("12/03/2024"), false);
        const auto lue = lireDateSaisie(champ.controleur()->texte());
        // Checked before the dereference below, since an unreadable text gives an empty result.
        QVERIFY(lue);
        // The day comes first: 12/03 is 12 March, not 3 December.
        QCOMPARE(lue->date(), QDate(2024, 3, 12));
    }

    void dateInitialeDuCalendrier_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QDate>("attendue");
        // A fixed "today" makes the expected dates independent of the day the test runs. The slot
        // passes the same date, so both must change together.
        const QDate aujourdhui(2026, 12, 21);
        QTest::addRow("date lisible") << QStringLiteral("05/03/2024") << QDate(2024, 3, 5);
        // Well formed but impossible: treated like an empty text, it falls back to today instead
        // of sliding to a day in March.
        QTest::addRow("31 février") << QStringLiteral("31/02/2024") << aujourdhui;
        QTest::addRow("vide") << QString() << aujourdhui;
        QTest::addRow("avant 1950") << QStringLiteral("01/01/1900") << QDate(1950, 1, 1);
        // A readable date out of range is brought back to the nearest bound, not to today. The
        // upper bound is the end of the fifth year ahead: 2026 + 5 gives 31 December 2031.
        QTest::addRow("après la dernière année") << QStringLiteral("01/01/2040") << QDate(2031, 12, 31);
    }

    void dateInitialeDuCalendrier()
    {
        QFETCH(QString, texte);
        QFETCH(QDate, attendue);
        QCOMPARE(dateInitialeCalendrier(texte, QDate(2026, 12, 21)), attendue);
    }

    void calendrierRemplaceOuLaisse_data()
    {
        QTest::addColumn<bool>("choisir");
        QTest::addRow("choix") << true;
        QTest::addRow("annulation") << false;
    }

    void calendrierRemplaceOuLaisse()
    {
        QFETCH(bool, choisir);
        QWidget fenetre;
        fenetre.resize(900, 700);
        auto *champ = new ChampDate({.libelle = QStringLiteral("Date")}, &fenetre);
        // The field is a direct child of the window with no layout, so it is placed by hand.
        champ->setGeometry(20, 20, 400, 90);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        // An impossible date serves both rows: it tests the starting day of the calendar, and
        // cancelling must leave it exactly as it was.
        champ->controleur()->definirTexte(QStringLiteral("31/02/2024"));
        QSignalSpy saisis(champ->controleur(), &ControleurTexte::texteSaisi);
        QCOMPARE(champ->boutonCalendrier()->toolTip(), QStringLiteral("Choisir dans le calendrier"));
        QTest::mouseClick(champ->boutonCalendrier(), Qt::LeftButton);
        DialogueCalendrier *dialogue = nullptr;
        // The dialogue opens through the event loop. The assignment sits inside the retried
        // expression, so the top dialogue is looked up again until it is a DialogueCalendrier; the
        // inner parentheses mark the assignment as intended.
        QTRY_VERIFY((dialogue = qobject_cast<DialogueCalendrier *>(HoteDialogues::dessus(&fenetre))));
        // Un texte qui ne se lit pas ouvre sur aujourd'hui, dans les bornes.
        QCOMPARE(dialogue->calendrier()->selectedDate(), QDate::currentDate());
        QCOMPARE(dialogue->calendrier()->minimumDate(), QDate(1950, 1, 1));
        // Same bounds as dateInitialeCalendrier, but computed from the real current date.
        QCOMPARE(dialogue->calendrier()->maximumDate(), QDate(QDate::currentDate().year() + 5, 12, 31));
        if (choisir) {
            dialogue->calendrier()->setSelectedDate(QDate(2024, 3, 5));
            QTest::mouseClick(dialogue->findChild<QPushButton *>(QStringLiteral("calendrier-ok")), Qt::LeftButton);
            QTRY_COMPARE(champ->ligne()->text(), QStringLiteral("05/03/2024"));
            // A date picked in the calendar counts as user input, unlike one set with
            // definirTexte, and is reported exactly once.
            QCOMPARE(saisis.count(), 1);
        } else {
            QTest::mouseClick(dialogue->findChild<QPushButton *>(QStringLiteral("calendrier-annuler")), Qt::LeftButton);
            QTRY_COMPARE(HoteDialogues::nombreOuverts(&fenetre), 0);
            // The dialogue is gone, but a write could still be queued. This short wait lets
            // pending events run, so that the two checks below would see it.
            QTest::qWait(10);
            QCOMPARE(champ->ligne()->text(), QStringLiteral("31/02/2024"));
            QCOMPARE(saisis.count(), 0);
        }
    }

    void texteUneEtPlusieursLignes()
    {
        QStringList changes;
        auto *controleur = new ControleurTexte(QStringLiteral("Initial"), this);
        // Help and error are both given: the error is the one that must be visible.
        ChampTexte ligne({.libelle = QStringLiteral("Code"),
                          .controleur = controleur,
                          .erreur = QStringLiteral("Ce code existe déjà."),
                          .obligatoire = true,
                          .aide = QStringLiteral("Trois lettres."),
                          .indice = QStringLiteral("ABC"),
                          .surChangement = [&changes](const QString &t) { changes << t; }});
        ligne.show();
        QVERIFY(QTest::qWaitForWindowActive(&ligne));
        QVERIFY(ligne.ligne());
        QCOMPARE(ligne.ligne()->text(), QStringLiteral("Initial"));
        QCOMPARE(ligne.ligne()->placeholderText(), QStringLiteral("ABC"));
        // The error state is also set as a dynamic property of the line edit, which a style sheet
        // selector can match.
        QVERIFY(ligne.ligne()->property("erreur").toBool());
        QVERIFY(ligne.texteErreur()->isVisible());
        QCOMPARE(ligne.texteErreur()->texte(), QStringLiteral("Ce code existe déjà."));
        // surChangement suit l'utilisateur, pas le programme.
        controleur->definirTexte(QStringLiteral("Autre"));
        QVERIFY(changes.isEmpty());
        ligne.ligne()->setFocus();
        ligne.ligne()->end(false);
        QTest::keyClick(ligne.ligne(), Qt::Key_X);
        // One key gives one call, carrying the whole text and not just the new character. Key_X
        // without a modifier types a lowercase x.
        QCOMPARE(changes, QStringList{QStringLiteral("Autrex")});
        ligne.definirErreur(std::nullopt);
        QVERIFY(!ligne.ligne()->property("erreur").toBool());
        QVERIFY(!ligne.texteErreur()->isVisible());

        // With several lines the field is built on a multi-line editor, reached through zone()
        // instead of ligne().
        ChampTexte zone({.libelle = QStringLiteral("Motif"), .lignes = 3, .autofocus = true});
        zone.show();
        QVERIFY(QTest::qWaitForWindowActive(&zone));
        QVERIFY(zone.zone());
        QTRY_COMPARE(QApplication::focusWidget(), zone.saisie());
        // Exactement trois lignes : plus haute qu'une ligne, fixe quand le texte s'allonge.
        const int hauteur = zone.zone()->height();
        // Equal minimum and maximum mean the height is fixed, so no layout can stretch or squeeze
        // it.
        QCOMPARE(zone.zone()->minimumHeight(), zone.zone()->maximumHeight());
        // Each word is followed by Return, which here inserts a line break. With the last word
        // that makes five lines in an area made for three.
        for (const QString &mot :
             {QStringLiteral("un"), QStringLiteral("deux"), QStringLiteral("trois"), QStringLiteral("quatre")}) {
            QTest::keyClicks(zone.zone(), mot);
            QTest::keyClick(zone.zone(), Qt::Key_Return);
        }
        QTest::keyClicks(zone.zone(), QStringLiteral("cinq"));
        QCOMPARE(zone.zone()->height(), hauteur);
        QCOMPARE(zone.controleur()->texte(), QStringLiteral("un\ndeux\ntrois\nquatre\ncinq"));
        delete controleur;
    }

    void choix_data()
    {
        QTest::addColumn<std::optional<int>>("valeur");
        QTest::addColumn<bool>("avecVide");
        QTest::addColumn<QString>("affiche");
        QTest::addRow("valeur connue") << std::optional<int>(2) << false << QStringLiteral("Bureau 12");
        // A value missing from the options shows nothing.
        QTest::addRow("valeur inconnue") << std::optional<int>(9) << false << QString();
        // Even when an empty choice exists, an unknown value must not pass for it: showing its
        // label would state something false about the data.
        QTest::addRow("valeur inconnue, avec vide") << std::optional<int>(9) << true << QString();
        QTest::addRow("aucune valeur, avec vide")
            << std::optional<int>() << true << QStringLiteral("Personne extérieure");
    }

    void choix()
    {
        QFETCH(std::optional<int>, valeur);
        QFETCH(bool, avecVide);
        QFETCH(QString, affiche);
        // The change handler captures this list by reference; being declared before the field, it
        // also outlives it.
        QList<std::optional<int>> recus;
        ArgumentsChampChoix<int> a{.libelle = QStringLiteral("Lieu"),
                                   .valeur = valeur,
                                   .options = {{1, QStringLiteral("Siège")}, {2, QStringLiteral("    Bureau 12")}},
                                   .surChangement = [&recus](std::optional<int> v) { recus << v; }};
        // The label of the empty choice adds an entry at the top of the menu, which shifts the
        // options by one: "Bureau 12" moves from index 1 to index 2.
        if (avecVide)
            a.libelleVide = QStringLiteral("Personne extérieure");
        ChampChoix<int> champ(a);
        QCOMPARE(champ.texteAffiche(), affiche);
        // The field is never shown in this slot, so visibility is asked relative to it;
        // isVisible() would be false in any case.
        QVERIFY(!champ.texteErreur()->isVisibleTo(&champ));
        QVERIFY(champ.liste()->isEnabled());
        // The open menu keeps the leading spaces that show the tree level.
        QStringList menu{QStringLiteral("Siège"), QStringLiteral("    Bureau 12")};
        if (avecVide)
            menu.prepend(QStringLiteral("Personne extérieure"));
        QCOMPARE(champ.libellesMenu(), menu);
        // Le libellé indenté d'un arbre se montre à plat une fois choisi.
        champ.choisirEntree(avecVide ? 2 : 1);
        QCOMPARE(champ.texteAffiche(), QStringLiteral("Bureau 12"));
        // Choosing is reported even when nothing changes: in the first row the value was already 2
        // and the handler is still called once.
        QCOMPARE(recus, QList<std::optional<int>>{2});
        QCOMPARE(champ.valeur(), std::optional<int>(2));
        if (avecVide) {
            champ.choisirEntree(0);
            // The empty choice reaches the handler as "no value", and the list can tell it apart
            // from the blank display of an unknown value.
            QCOMPARE(recus.last(), std::nullopt);
            QVERIFY(champ.liste()->afficheChoixVide());
        }
    }

    void choixSansActionDesactive()
    {
        ChampChoix<QString> champ({.libelle = QStringLiteral("Famille"),
                                   .valeur = QStringLiteral("MOB"),
                                   .options = {{QStringLiteral("MOB"), QStringLiteral("Mobilier")}},
                                   .erreur = QStringLiteral("Choisissez une famille.")});
        // Without a change handler the list is disabled, yet the current value and the error
        // remain displayed.
        QVERIFY(!champ.liste()->isEnabled());
        QCOMPARE(champ.texteAffiche(), QStringLiteral("Mobilier"));
        QVERIFY(champ.texteErreur()->isVisibleTo(&champ));
        QCOMPARE(champ.texteErreur()->texte(), QStringLiteral("Choisissez une famille."));
    }

    void interrupteur()
    {
        QList<bool> recus;
        InterrupteurTitre ligne({.titre = QStringLiteral("Inscrire tout de suite au registre"),
                                 .explication = QStringLiteral("J’ai la facture."),
                                 .valeur = false,
                                 .surChangement = [&recus](bool v) { recus << v; }});
        // Sized by hand so that the click at (20, 20) falls inside the row.
        ligne.resize(400, 60);
        ligne.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ligne));
        // Un clic n'importe où sur la ligne bascule.
        QTest::mouseClick(&ligne, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseClick(ligne.interrupteur(), Qt::LeftButton);
        // One report per click. The first, on the row, turns it on; the second, on the switch
        // itself, turns it off. Were the row to react to that click as well, a third value would
        // appear.
        QCOMPARE(recus, (QList<bool>{true, false}));
        ligne.definirValeur(true);
        // A value set by the program updates the switch without calling the handler, so the count
        // stays at two.
        QCOMPARE(recus.size(), 2);
        QVERIFY(ligne.valeur());

        InterrupteurTitre inerte({.titre = QStringLiteral("Voir les montants"), .valeur = true});
        // Without a handler the whole row is disabled, as with a choice field.
        QVERIFY(!inerte.isEnabled());
    }
};

// Supplies main() with a QApplication, which the widgets, focus and clipboard used here require.
QTEST_MAIN(TestFormulaireChamps)
#include "tst_formulaire_champs.moc"
