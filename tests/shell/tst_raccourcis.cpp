// Les raccourcis clavier de la mise en page, avec de vrais événements clavier envoyés au champ
// qui a le focus dans la page.

#include "shell/tst_mise_en_page_banc.h"

#include "model/tableau_de_bord_provider.h"
#include "register/nouveau_bien.h"
#include "shell/dialogue_affichage.h"
#include "shell/raccourcis.h"
#include "shell/raccourcis_dialogue.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "support/capture.h"
#include "ui/cadre_dialogue.h"
#include "ui/styles_texte_vues.h"
#include "ui/theme.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QStackedWidget>

namespace {

// Opens all ten menu entries, so Ctrl+1 to Ctrl+9 each have a target. The tenth, Paramètres, has
// no digit, and chiffresParLaPosition() relies on that.
const QStringList tousLesDroits{"biens.voir",       "biens.proposer", "inventaires.gerer", "etats.voir",
                                "etiquettes.gerer", "journal.voir",   "acces.gerer",       "dossier.regler"};

// Comme la plate-forme : d'abord ShortcutOverride, puis la touche si personne ne l'a prise.
void appuyer(QWidget *cible, int touche, Qt::KeyboardModifiers modificateurs, quint32 codeNatif = 0,
             bool repetition = false)
{
    // The native code gives the position of the key, which position-based shortcuts need. The text
    // stays empty, so a key that reaches the field types nothing into it.
    QKeyEvent surcharge(QEvent::ShortcutOverride, touche, modificateurs, codeNatif, 0, 0, QString(), repetition);
    QApplication::sendEvent(cible, &surcharge);
    // Sent whatever became of the override event. sendEvent is synchronous, so the filters and
    // handlers have run when it returns.
    QKeyEvent pression(QEvent::KeyPress, touche, modificateurs, codeNatif, 0, 0, QString(), repetition);
    QApplication::sendEvent(cible, &pression);
    // Carries the same repeat flag as the press: a call with repetition set counts as one more
    // repeat of a held key, not as a real release.
    QKeyEvent relache(QEvent::KeyRelease, touche, modificateurs, codeNatif, 0, 0, QString(), repetition);
    QApplication::sendEvent(cible, &relache);
}

QString fichierAffichage(const BancMiseEnPage &banc)
{
    // The file lies in the bench's own data directory, so its mere existence tells a test that
    // settings were saved.
    return QDir(banc.services.infos->donnees).filePath(QStringLiteral("affichage.json"));
}

QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    // A file that does not exist yet reads as empty, so QTRY_COMPARE can poll this until the save
    // has happened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Surcharge reglagesInitiaux(ReglagesAffichage reglages)
{
    // Replaces the starting settings without writing a file, so a test can still check afterwards
    // that nothing was saved.
    return surcharger(reglagesAffichageInitiauxProvider, reglages);
}

// Compte les actualisations générales : le tableau de bord en fait toujours partie.
struct CompteActualisations {
    int n = 0;
    explicit CompteActualisations(Conteneur &conteneur)
    {
        // Assigning the hook replaces the one before it, so a container serves one counter at a
        // time. Only the dashboard provider counts; otherwise one refresh would add one for each
        // provider it invalidates.
        conteneur.espionInvalidation = [this](const DefinitionProvider &p) {
            if (&p == &tableauDeBordProvider)
                ++n;
        };
    }
};

void fermerDialogues(QWidget *fenetre)
{
    // Closes from the top down. The loop ends only because annuler() takes the dialog off the top
    // before dessus() is asked again.
    while (DialogueSuperpose *d = HoteDialogues::dessus(fenetre))
        d->annuler();
    QCoreApplication::processEvents();
}

} // namespace

// Most tests follow one pattern: open a session in a bench, put a focused field in the page, send
// keys to it, then look at the location, the settings, the number of refreshes and the keys the
// spy saw reach the field.
class TestRaccourcis : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { chargerPolices(); }
    // The palette is shared by the process and the theme tests switch it, so each row starts again
    // from the light one.
    void init() { appliquerPalette(paletteClaire); }

    // A row describes the whole state after the key, not just what changes, so it also checks that
    // the shortcut did nothing else.
    void combinaisons_data()
    {
        QTest::addColumn<int>("touche");
        QTest::addColumn<int>("modificateurs");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("location");
        QTest::addColumn<double>("taille");
        QTest::addColumn<int>("theme");
        QTest::addColumn<bool>("actualise");
        QTest::addColumn<QString>("dialogue");

        // Plain ints, because the column is declared as int; combinaisons() turns them back into
        // Qt::KeyboardModifiers.
        const int ctrl = Qt::ControlModifier;
        const int maj = Qt::ShiftModifier;
        const int alt = Qt::AltModifier;
        const int pave = Qt::KeypadModifier;
        const int systeme = int(ModeTheme::systeme);
        // Départ : /lieux, taille 1.15, thème « comme le système ». Codes : ceux de xkb.
        const auto rien = [&](const char *nom, int touche, int mods, int code = 0) {
            // The name goes through "%s" because addRow takes a printf format; a name is thus
            // never read as a format itself.
            QTest::addRow("%s", nom) << touche << mods << code << "/lieux" << 1.15 << systeme << false << QString();
        };
        const auto vers = [&](const char *nom, int touche, int mods, int code, const char *location) {
            QTest::addRow("%s", nom) << touche << mods << code << location << 1.15 << systeme << false << QString();
        };
        const auto taille = [&](const char *nom, int touche, int mods, int code, double t) {
            QTest::addRow("%s", nom) << touche << mods << code << "/lieux" << t << systeme << false << QString();
        };
        // The code is 0 in these rows: "/" and F1 have to be recognised by the logical key alone.
        const auto dialogue = [&](const char *nom, int touche, int mods, const char *cle) {
            QTest::addRow("%s", nom) << touche << mods << 0 << "/lieux" << 1.15 << systeme << false << cle;
        };

        vers("Ctrl+1", Qt::Key_1, ctrl, 10, "/tableau");
        vers("Ctrl+2", Qt::Key_2, ctrl, 11, "/registre");
        // 8 entrées principales puis le groupe du bas : la 9e est « Utilisateurs et droits ».
        vers("Ctrl+9", Qt::Key_9, ctrl, 18, "/utilisateurs");
        // The logical key is "&", not a digit. Position 10 makes it the first key of the row,
        // hence the first entry.
        vers("Ctrl+& en AZERTY", Qt::Key_Ampersand, ctrl, 10, "/tableau");
        vers("Ctrl+Maj+& en AZERTY", Qt::Key_1, ctrl | maj, 10, "/tableau");
        vers("Ctrl+é en AZERTY", Qt::Key_Eacute, ctrl, 11, "/registre");
        // Same key and modifiers as Ctrl+Maj+& above, but without a code. With Shift held, a digit
        // counts only when its position is known.
        rien("Ctrl+Maj+1 sans position connue", Qt::Key_1, ctrl | maj);
        // AltGr can arrive as Ctrl+Alt, and people type ordinary characters with it, so a digit
        // shortcut must not fire while Alt is down.
        rien("AltGr+& (Ctrl+Alt)", Qt::Key_Ampersand, ctrl | alt, 10);
        // The keypad is excluded for the digits, whereas the size shortcuts below accept its + and
        // − keys.
        rien("Ctrl+1 du pavé", Qt::Key_1, ctrl | pave, 87);
        rien("1 seul", Qt::Key_1, Qt::NoModifier, 10);
        vers("Ctrl+K", Qt::Key_K, ctrl, 45, "/registre");
        rien("Ctrl+Maj+K", Qt::Key_K, ctrl | maj, 45);
        // Written out in full because the helpers above fix the refresh column to false.
        QTest::addRow("F5") << int(Qt::Key_F5) << 0 << 71 << "/lieux" << 1.15 << systeme << true << QString();
        QTest::addRow("Ctrl+R") << int(Qt::Key_R) << ctrl << 27 << "/lieux" << 1.15 << systeme << true << QString();
        rien("Maj+F5", Qt::Key_F5, maj, 71);
        rien("Ctrl+F5", Qt::Key_F5, ctrl, 71);
        rien("Ctrl+Alt+R", Qt::Key_R, ctrl | alt, 27);
        rien("Ctrl+Maj+R", Qt::Key_R, ctrl | maj, 27);
        rien("R seul", Qt::Key_R, Qt::NoModifier, 27);
        // One step up from 1.15 is 1.3, and one step down is 1.0.
        taille("Ctrl+=", Qt::Key_Equal, ctrl, 21, 1.3);
        // Shift is accepted here because "+" needs it on this layout; the logical key Plus
        // decides.
        taille("Ctrl+Maj+= (le + du QWERTY)", Qt::Key_Plus, ctrl | maj, 21, 1.3);
        taille("Ctrl++ du pavé", Qt::Key_Plus, ctrl | pave, 86, 1.3);
        taille("Ctrl+-", Qt::Key_Minus, ctrl, 20, 1.0);
        // En AZERTY, « - » est sur la touche du 6 : la touche logique l'emporte.
        taille("Ctrl+- en AZERTY", Qt::Key_Minus, ctrl, 15, 1.0);
        taille("Ctrl+− du pavé", Qt::Key_Minus, ctrl | pave, 82, 1.0);
        rien("Ctrl+Alt+-", Qt::Key_Minus, ctrl | alt, 20);
        taille("Ctrl+0", Qt::Key_0, ctrl, 19, 1.0);
        // Key 19 is the 0 of the top row, recognised by position since AZERTY puts "à" there.
        taille("Ctrl+à en AZERTY", Qt::Key_Agrave, ctrl, 19, 1.0);
        // The setting is "systeme" and the bench reports a light platform, so the first toggle
        // gives the dark theme.
        QTest::addRow("Ctrl+Maj+L") << int(Qt::Key_L) << (ctrl | maj) << 46 << "/lieux" << 1.15
                                    << int(ModeTheme::sombre) << false << QString();
        rien("Ctrl+L", Qt::Key_L, ctrl, 46);
        dialogue("Ctrl+/", Qt::Key_Slash, ctrl, "raccourcis");
        dialogue("F1", Qt::Key_F1, Qt::NoModifier, "glossaire");
        rien("Maj+F1", Qt::Key_F1, maj);
    }
    void combinaisons()
    {
        QFETCH(int, touche);
        QFETCH(int, modificateurs);
        QFETCH(int, code);
        QFETCH(QString, location);
        QFETCH(double, taille);
        QFETCH(int, theme);
        QFETCH(bool, actualise);
        QFETCH(QString, dialogue);

        BancMiseEnPage banc({reglagesInitiaux({ModeTheme::systeme, 1.15})});
        banc.ouvrir({.permissions = tousLesDroits});
        // No row leads to /lieux, so finding this location afterwards means that the key did not
        // navigate.
        banc.routeur().aller(QStringLiteral("/lieux"));
        QLineEdit *champ = banc.champDansLaPage();
        EspionTouches espion;
        // The spy sits on the field itself, so it sees only what the application-wide filter has
        // let through.
        champ->installEventFilter(&espion);
        // Installed once the session is open and the page is in place, so invalidations made by
        // that setup are not counted.
        CompteActualisations actualisations(*banc.conteneur);

        appuyer(champ, touche, Qt::KeyboardModifiers(modificateurs), quint32(code));
        QCoreApplication::processEvents();

        QCOMPARE(banc.location(), location);
        const ReglagesAffichage reglages = banc.conteneur->lire(reglagesAffichageProvider);
        QCOMPARE(reglages.taille, taille);
        QCOMPARE(int(reglages.theme), theme);
        // Only whether a refresh took place matters here; actualiserToucheTenue() checks the exact
        // number.
        QCOMPARE(actualisations.n > 0, actualise);
        DialogueSuperpose *ouvert = HoteDialogues::dessus(banc.racine.get());
        QCOMPARE(ouvert ? ouvert->objectName() : QString(), dialogue);
        // Une touche prise par un raccourci ne va pas plus loin ; les autres arrivent au champ.
        const bool pris = location != QStringLiteral("/lieux") || taille != 1.15 || theme != int(ModeTheme::systeme) ||
                          actualise || !dialogue.isEmpty();
        // Limited to rows that stay on /lieux: after a navigation the field's page is no longer
        // the current one. For the others, the field must receive the key exactly when no shortcut
        // took it.
        if (location == QStringLiteral("/lieux"))
            QCOMPARE(espion.recues.contains(touche), !pris);
        fermerDialogues(banc.racine.get());
    }

    // Ctrl et la touche de chaque chiffre de la rangée du haut, reconnue à sa position (codes
    // xkb 10 à 18) alors que la disposition y met un autre signe, comme en AZERTY.
    void chiffresParLaPosition_data()
    {
        QTest::addColumn<int>("touche");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("location");
        const QList<QPair<int, const char *>> rangee{
            {Qt::Key_Ampersand, "/tableau"},     {Qt::Key_Eacute, "/registre"},
            {Qt::Key_QuoteDbl, "/lieux"},        {Qt::Key_Apostrophe, "/mouvements"},
            {Qt::Key_ParenLeft, "/inventaires"}, {Qt::Key_paragraph, "/cloture"},
            {Qt::Key_Egrave, "/etiquettes"},     {Qt::Key_Underscore, "/journal"},
            {Qt::Key_Ccedilla, "/utilisateurs"}};
        // Row i carries code 10 + i: "&" has code 10 and opens the first entry, "ç" has code 18
        // and opens the ninth. The logical key is never a digit, so position alone can explain a
        // match.
        for (int i = 0; i < rangee.size(); ++i)
            QTest::addRow("touche du %d", i + 1) << rangee[i].first << 10 + i << QString::fromLatin1(rangee[i].second);
        // Juste avant et juste après la rangée des chiffres : Échap et la touche du « ) ».
        QTest::addRow("code 9") << int(Qt::Key_ParenRight) << 9 << QStringLiteral("/parametres");
        // Code 19, between the digits and this key, is left out because it is the 0 that resets
        // the text size, tested in combinaisons().
        QTest::addRow("code 20") << int(Qt::Key_ParenRight) << 20 << QStringLiteral("/parametres");
    }

    void chiffresParLaPosition()
    {
        QFETCH(int, touche);
        QFETCH(int, code);
        QFETCH(QString, location);
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = tousLesDroits});
        // Paramètres comes tenth, beyond the reach of Ctrl+9, so each of the nine digits causes a
        // real move and the two outer codes must leave the location as it is.
        banc.routeur().aller(QStringLiteral("/parametres"));
        QCOMPARE(banc.location(), QStringLiteral("/parametres"));
        QLineEdit *champ = banc.champDansLaPage();
        appuyer(champ, touche, Qt::ControlModifier, quint32(code));
        QCoreApplication::processEvents();
        QCOMPARE(banc.location(), location);
    }

    // Une touche d'actualisation tenue : la première pression actualise, les répétitions du
    // clavier ne font rien et ne vont pas au champ.
    void actualiserToucheTenue_data()
    {
        QTest::addColumn<int>("touche");
        QTest::addColumn<int>("modificateurs");
        QTest::addColumn<int>("code");
        QTest::addRow("F5") << int(Qt::Key_F5) << 0 << 71;
        QTest::addRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier) << 27;
    }

    void actualiserToucheTenue()
    {
        QFETCH(int, touche);
        QFETCH(int, modificateurs);
        QFETCH(int, code);
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = tousLesDroits});
        QLineEdit *champ = banc.champDansLaPage();
        EspionTouches espion;
        champ->installEventFilter(&espion);
        CompteActualisations actualisations(*banc.conteneur);
        const auto mods = Qt::KeyboardModifiers(modificateurs);
        appuyer(champ, touche, mods, quint32(code));
        QCoreApplication::processEvents();
        // An exact count, since one press has to make one refresh and not several.
        QCOMPARE(actualisations.n, 1);
        // Enough repeats to imitate a key that is held down. They go through the same path as the
        // first press and differ only by the repeat flag.
        for (int i = 0; i < 22; ++i)
            appuyer(champ, touche, mods, quint32(code), true);
        QCoreApplication::processEvents();
        QCOMPARE(actualisations.n, 1);
        // Covers the first press and the repeats alike: a repeat refreshes nothing, but the
        // shortcut still keeps it from the field.
        QVERIFY(!espion.recues.contains(touche));
        // Relâchée puis pressée de nouveau : une seconde actualisation.
        appuyer(champ, touche, mods, quint32(code));
        QCoreApplication::processEvents();
        // Only the repeat flag blocks a refresh, so a new press without it counts at once, with no
        // delay to respect.
        QCOMPARE(actualisations.n, 2);
    }

    void ctrl5AvecQuatreEntreesVaAuChamp()
    {
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = {"biens.voir"}});
        // Tableau de bord plus the three entries brought by biens.voir: Ctrl+4 is the last digit
        // with a target, and Ctrl+5 has none.
        QCOMPARE(banc.tuiles().size(), 4);
        QLineEdit *champ = banc.champDansLaPage();
        EspionTouches espion;
        champ->installEventFilter(&espion);
        // Le chemin réel de Qt : ShortcutOverride puis la touche.
        QTest::keyClick(champ, Qt::Key_5, Qt::ControlModifier);
        // A digit beyond the menu is not swallowed: the field receives it as if the shortcut did
        // not exist.
        QCOMPARE(espion.recues, QList<int>{Qt::Key_5});
        QCOMPARE(banc.location(), QStringLiteral("/tableau"));
        QTest::keyClick(champ, Qt::Key_4, Qt::ControlModifier);
        QCOMPARE(banc.location(), QStringLiteral("/mouvements"));
        // The list has not grown, so Ctrl+4 was taken by the shortcut while Ctrl+5 was let
        // through.
        QCOMPARE(espion.recues, QList<int>{Qt::Key_5});
    }

    void laSaisieNEstPasGenee()
    {
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = tousLesDroits});
        QLineEdit *champ = banc.champDansLaPage();
        // These characters all belong to shortcuts when Ctrl is held. Typed without it, they must
        // reach the text unchanged and in order.
        QTest::keyClicks(champ, QStringLiteral("Kr=5-/"));
        QCOMPARE(champ->text(), QStringLiteral("Kr=5-/"));
        CompteActualisations actualisations(*banc.conteneur);
        QTest::keyClick(champ, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(actualisations.n, 1);
        // The shortcut must neither add an "r" nor change what was typed before.
        QCOMPARE(champ->text(), QStringLiteral("Kr=5-/"));
    }

    void inactifSousUnDialogue()
    {
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = tousLesDroits});
        QLineEdit *champ = banc.champDansLaPage();
        CompteActualisations actualisations(*banc.conteneur);
        // Launched without waiting for its end, because the test has to go on while the dialog is
        // open.
        lancer(ouvrirDialogueAffichage(banc.racine.get(), *banc.conteneur));
        QTRY_VERIFY(HoteDialogues::dessus(banc.racine.get()));
        QWidget *focus = QApplication::focusWidget();
        // Checks that the dialog really holds the focus; otherwise the loop below would not
        // exercise a key typed inside it.
        QVERIFY(focus && HoteDialogues::dessus(banc.racine.get())->isAncestorOf(focus));
        // Keys are sent both to the dialog and to the covered field, because an open dialog has to
        // silence the shortcuts wherever the key lands.
        for (QWidget *cible : {focus, static_cast<QWidget *>(champ)}) {
            QTest::keyClick(cible, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
            QTest::keyClick(cible, Qt::Key_R, Qt::ControlModifier);
            QTest::keyClick(cible, Qt::Key_F5);
            QTest::keyClick(cible, Qt::Key_2, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
        QCOMPARE(banc.conteneur->lire(reglagesAffichageProvider).theme, ModeTheme::systeme);
        QCOMPARE(actualisations.n, 0);
        QCOMPARE(banc.location(), QStringLiteral("/tableau"));
        // The theme was read above; the missing file shows in addition that nothing was saved.
        QVERIFY(!QFile::exists(fichierAffichage(banc)));

        // Le dialogue fermé, les raccourcis reviennent.
        fermerDialogues(banc.racine.get());
        QTRY_COMPARE(HoteDialogues::nombreOuverts(banc.racine.get()), 0);
        QTest::keyClick(champ, Qt::Key_R, Qt::ControlModifier);
        // Exactly one: the Ctrl+R and F5 presses made under the dialog were dropped, not kept for
        // later.
        QCOMPARE(actualisations.n, 1);
    }

    void inactifPendantUnMenu()
    {
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = tousLesDroits});
        QLineEdit *champ = banc.champDansLaPage();
        CompteActualisations actualisations(*banc.conteneur);
        QMenu menu(banc.racine.get());
        menu.addAction(QStringLiteral("Se déconnecter"));
        // popup() returns at once, unlike exec(), so the test can send keys while the menu is
        // open.
        menu.popup(banc.racine->mapToGlobal(QPoint(600, 40)));
        QTRY_VERIFY(QApplication::activePopupWidget());
        // Sent straight to the field, so it is the check for an active popup that stops the
        // shortcut and not the menu catching the key.
        appuyer(champ, Qt::Key_F5, Qt::NoModifier);
        QCOMPARE(actualisations.n, 0);
        menu.close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        appuyer(champ, Qt::Key_F5, Qt::NoModifier);
        QCOMPARE(actualisations.n, 1);
    }

    // The sizes stop at 0.9 and 1.3, and 1.0 is the value that Ctrl+0 restores. In each row the
    // key asks for a size that is already in force.
    void tailleAuxBoutsNEcritRien_data()
    {
        QTest::addColumn<double>("depart");
        QTest::addColumn<int>("touche");
        QTest::addColumn<int>("modificateurs");
        QTest::addRow("1.3 et Ctrl+=") << 1.3 << int(Qt::Key_Equal) << int(Qt::ControlModifier);
        QTest::addRow("1.3 et + du pavé") << 1.3 << int(Qt::Key_Plus) << int(Qt::ControlModifier | Qt::KeypadModifier);
        QTest::addRow("0.9 et Ctrl+-") << 0.9 << int(Qt::Key_Minus) << int(Qt::ControlModifier);
        QTest::addRow("0.9 et − du pavé") << 0.9 << int(Qt::Key_Minus) << int(Qt::ControlModifier | Qt::KeypadModifier);
        QTest::addRow("1.0 et Ctrl+0") << 1.0 << int(Qt::Key_0) << int(Qt::ControlModifier);
    }
    void tailleAuxBoutsNEcritRien()
    {
        QFETCH(double, depart);
        QFETCH(int, touche);
        QFETCH(int, modificateurs);
        BancMiseEnPage banc({reglagesInitiaux({ModeTheme::systeme, depart})});
        banc.ouvrir({.permissions = tousLesDroits});
        QLineEdit *champ = banc.champDansLaPage();
        EspionTouches espion;
        champ->installEventFilter(&espion);
        appuyer(champ, touche, Qt::KeyboardModifiers(modificateurs));
        // A repeat after the press: holding the key at the limit must not write or leak to the
        // field either.
        appuyer(champ, touche, Qt::KeyboardModifiers(modificateurs), 0, true);
        // Gives a save that should not happen the time to happen, before its absence is checked.
        QTest::qWait(20);
        QCOMPARE(banc.conteneur->lire(reglagesAffichageProvider).taille, depart);
        QVERIFY(!QFile::exists(fichierAffichage(banc)));
        // La touche reste celle du raccourci, même sans effet.
        QVERIFY(espion.recues.isEmpty());
    }

    void tailleEnregistree()
    {
        // Starting at the smallest size, the presses go through 0.9, 1.0, 1.15 and back to 1.0, so
        // each expected content differs from the one before and a stale file cannot satisfy a
        // check.
        BancMiseEnPage banc({reglagesInitiaux({ModeTheme::clair, 0.9})});
        banc.ouvrir({.permissions = tousLesDroits});
        QLineEdit *champ = banc.champDansLaPage();
        QTest::keyClick(champ, Qt::Key_Equal, Qt::ControlModifier);
        // Compared byte by byte: the order of the keys and the "1.0" with its decimal are part of
        // what is expected.
        QTRY_COMPARE(contenu(fichierAffichage(banc)), QByteArray(R"({"theme":"clair","taille":1.0})"));
        QTest::keyClick(champ, Qt::Key_Equal, Qt::ControlModifier);
        QTRY_COMPARE(contenu(fichierAffichage(banc)), QByteArray(R"({"theme":"clair","taille":1.15})"));
        // The setting also has to reach the factor used to draw text, not just the file.
        QTRY_COMPARE(facteurTexte(), 1.15);
        QTest::keyClick(champ, Qt::Key_0, Qt::ControlModifier);
        QTRY_COMPARE(contenu(fichierAffichage(banc)), QByteArray(R"({"theme":"clair","taille":1.0})"));
    }

    void deuxBasculesDuThemeDepuisLeSysteme()
    {
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = {"biens.voir"}});
        QCOMPARE(&paletteCourante(), &paletteClaire);
        QLineEdit *champ = banc.champDansLaPage();
        QTest::keyClick(champ, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        // Read without waiting: the setting changes while the key is handled, whereas the palette
        // and the file may follow later.
        QCOMPARE(banc.conteneur->lire(reglagesAffichageProvider).theme, ModeTheme::sombre);
        QTRY_COMPARE(&paletteCourante(), &paletteSombre);
        QTRY_COMPARE(contenu(fichierAffichage(banc)), QByteArray(R"({"theme":"sombre","taille":1.0})"));
        QTest::keyClick(champ, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        // The second toggle gives "clair" and not "systeme": once toggled, the theme no longer
        // follows the platform.
        QCOMPARE(banc.conteneur->lire(reglagesAffichageProvider).theme, ModeTheme::clair);
        QTRY_COMPARE(&paletteCourante(), &paletteClaire);
        QTRY_COMPARE(contenu(fichierAffichage(banc)), QByteArray(R"({"theme":"clair","taille":1.0})"));
    }

    void surUnSystemeSombreLaPremiereBasculeDonneClair()
    {
        // The bench already supplies a platform that reports light. This override has to win over
        // it, and the dark palette awaited below confirms that it does.
        BancMiseEnPage banc({surcharger(modeSombrePlateformeProvider, std::function<bool()>([] { return true; }))});
        banc.ouvrir({.permissions = {"biens.voir"}});
        QTRY_COMPARE(&paletteCourante(), &paletteSombre);
        QTest::keyClick(banc.champDansLaPage(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        // The toggle starts from what is shown, not from the stored value: "systeme" displayed
        // dark becomes light, where a light platform would have given dark.
        QCOMPARE(banc.conteneur->lire(reglagesAffichageProvider).theme, ModeTheme::clair);
        QTRY_COMPARE(&paletteCourante(), &paletteClaire);
    }

    // Tenir F5 n'envoie pas une rafale : la répétition de la touche n'actualise plus.
    void f5TenuActualiseUneFois()
    {
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = {"biens.voir"}});
        QLineEdit *champ = banc.champDansLaPage();
        std::vector<const DefinitionProvider *> invalides;
        int actualisations = 0;
        // A hook of its own instead of CompteActualisations, because the test also needs the list
        // of everything that was invalidated.
        banc.conteneur->espionInvalidation = [&](const DefinitionProvider &p) {
            invalides.push_back(&p);
            if (&p == &tableauDeBordProvider)
                ++actualisations;
        };
        // Une touche tenue : une pression puis des répétitions, une seule relâche.
        for (int i = 0; i < 4; ++i) {
            // Only the first press (i = 0) lacks the repeat flag. Unlike appuyer(), no release or
            // override event comes in between.
            QKeyEvent pression(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, 71, 0, 0, QString(), i > 0);
            QApplication::sendEvent(champ, &pression);
            // Checked at each turn: the refresh must be made during the first press, and no repeat
            // may add to it.
            QCOMPARE(actualisations, 1);
        }
        QKeyEvent relache(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier, 71, 0, 0);
        QApplication::sendEvent(champ, &relache);
        QCOMPARE(actualisations, 1);
        // La session et les réglages d'affichage ne sont pas touchés.
        for (const DefinitionProvider *p : invalides) {
            // Providers are recognised by address. A refresh that invalidated the session or the
            // display settings would reset more than the data on the screen.
            QVERIFY(p != &sessionProvider);
            QVERIFY(p != &reglagesAffichageProvider);
        }
    }

    void sansDroitsCtrlKEtCtrlNNeFontRien()
    {
        BancMiseEnPage banc;
        // This right brings neither the register nor the creation of an asset, so neither shortcut
        // has anything to do.
        banc.ouvrir({.permissions = {"inventaires.compter"}});
        QLineEdit *champ = banc.champDansLaPage();
        EspionTouches espion;
        champ->installEventFilter(&espion);
        QTest::keyClick(champ, Qt::Key_K, Qt::ControlModifier);
        QTest::keyClick(champ, Qt::Key_N, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(banc.location(), QStringLiteral("/tableau"));
        // Both keys arrive, in the order pressed: without the right, the shortcut leaves the key
        // to the field instead of swallowing it.
        QCOMPARE(espion.recues, (QList<int>{Qt::Key_K, Qt::Key_N}));
        QVERIFY(!HoteDialogues::dessus(banc.racine.get()));
    }

    void ctrlNAvecLeDroitPrendLaTouche()
    {
        BancMiseEnPage banc;
        // biens.qualifier is enough for Ctrl+N, even though it does not bring the register into
        // the menu.
        banc.ouvrir({.permissions = {"biens.qualifier"}});
        QLineEdit *champ = banc.champDansLaPage();
        EspionTouches espion;
        champ->installEventFilter(&espion);
        QTest::keyClick(champ, Qt::Key_N, Qt::ControlModifier);
        QTest::qWait(20);
        // Le dialogue fermé sans bien créé : on reste où l'on était.
        QVERIFY(espion.recues.isEmpty());
        QCOMPARE(banc.location(), QStringLiteral("/tableau"));
    }

    void ctrlKDonneLeFocusALaRecherche()
    {
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = {"biens.voir"}});
        QLineEdit *champ = banc.champDansLaPage();
        // L'écran du registre attache son champ de recherche au focus nommé quand il se construit.
        QPointer<QLineEdit> recherche;
        // Plays the part of the register screen: the search field is created on arrival, so it
        // does not exist yet when Ctrl+K is pressed and the focus request has to reach it
        // afterwards.
        connect(&banc.routeur(), &Routeur::locationChangee, this, [&](const QString &location) {
            if (location != QStringLiteral("/registre"))
                return;
            QWidget *page = banc.page();
            recherche = new QLineEdit(page);
            page->layout()->addWidget(recherche);
            recherche->show();
            focusRechercheRegistre().attacher(recherche);
        });
        QTest::keyClick(champ, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(banc.location(), QStringLiteral("/registre"));
        QTRY_VERIFY(recherche);
        // Waits, because the focus may be given on a later turn of the event loop than the
        // navigation.
        QTRY_COMPARE(QApplication::focusWidget(), recherche.data());
        // The named focus is reached through a free function and outlives this bench, so the field
        // is detached before it is destroyed with its page.
        focusRechercheRegistre().attacher(nullptr);
    }

    void aucunRaccourciHorsDeLaMiseEnPage()
    {
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = tousLesDroits});
        attendre(banc.conteneur->notificateur(sessionProvider).choisirDossier(std::nullopt));
        QTRY_COMPARE(banc.location(), QStringLiteral("/dossiers"));
        // The keys are sent only once the frame is gone; while it still existed, its shortcuts
        // could answer.
        QTRY_VERIFY(!banc.miseEnPage());
        QLineEdit *champ = banc.champDansLaPage();
        CompteActualisations actualisations(*banc.conteneur);
        QTest::keyClick(champ, Qt::Key_F5);
        QTest::keyClick(champ, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(actualisations.n, 0);
        // The theme stays at the bench's starting value, so Ctrl+Maj+L did nothing outside the
        // frame.
        QCOMPARE(banc.conteneur->lire(reglagesAffichageProvider).theme, ModeTheme::systeme);
    }

    void inactifQuandUneAutrePageLeCouvre()
    {
        // Declared before the stack so that it outlives the shortcut's lambda, which refers to it.
        int declenches = 0;
        QStackedWidget pile;
        auto *vue = new RaccourcisGlobaux({{raccourciCtrl(Qt::Key_R), [&] { ++declenches; }}}, new QLineEdit);
        auto *autre = new QLineEdit;
        pile.addWidget(vue);
        pile.addWidget(autre);
        pile.resize(400, 300);
        pile.show();
        // The stack has to be on screen, since the shortcuts depend on whether their view is the
        // one shown.
        QVERIFY(QTest::qWaitForWindowExposed(&pile));
        auto *champ = static_cast<QLineEdit *>(vue->enfant());
        QTest::keyClick(champ, Qt::Key_R, Qt::ControlModifier);
        // Shows first that the shortcut works, so that the unchanged counts below mean something.
        QCOMPARE(declenches, 1);
        pile.setCurrentWidget(autre);
        QTest::keyClick(autre, Qt::Key_R, Qt::ControlModifier);
        // The view still exists but is hidden behind the other page, and that has to be enough to
        // silence it.
        QCOMPARE(declenches, 1);
        // Une autre fenêtre ne déclenche rien non plus.
        pile.setCurrentWidget(vue);
        // A window of its own, with no parent: the view is visible again, but the key goes to
        // another top-level window.
        QLineEdit ailleurs;
        ailleurs.show();
        QTest::keyClick(&ailleurs, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(declenches, 1);
        // Retirée, la vue n'écoute plus rien.
        delete vue;
        // With the view deleted, a filter left behind on the application would still be called by
        // this key.
        QTest::keyClick(autre, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(declenches, 1);
    }

    void dialogueDesRaccourcis()
    {
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = {"biens.voir"}});
        QTest::keyClick(banc.champDansLaPage(), Qt::Key_Slash, Qt::ControlModifier);
        auto *dialogue = qobject_cast<DialogueRaccourcis *>(HoteDialogues::dessus(banc.racine.get()));
        // The assignment inside the condition is intended: each retry looks up the top dialog
        // again, because it may not have been open yet on the line above.
        QTRY_VERIFY(dialogue = qobject_cast<DialogueRaccourcis *>(HoteDialogues::dessus(banc.racine.get())));
        QCOMPARE(dialogue->objectName(), QStringLiteral("raccourcis"));
        QCOMPARE(dialogue->findChild<TextePeint *>(QStringLiteral("raccourcis-titre"))->texte(),
                 QStringLiteral("Raccourcis clavier"));
        // findChildren returns the children in tree order, so the two lists follow the rows of the
        // dialog and can be compared whole.
        QStringList touches, descriptions;
        for (TextePeint *t : dialogue->findChildren<TextePeint *>(QStringLiteral("raccourcis-touches")))
            touches << t->texte();
        for (TextePeint *t : dialogue->findChildren<TextePeint *>(QStringLiteral("raccourcis-description")))
            descriptions << t->texte();
        // The literal in the middle is cut in two on purpose: a hexadecimal escape runs on as long
        // as it finds hexadecimal digits, and the "c" of "chap" would be read as part of it.
        QCOMPARE(
            touches,
            (QStringList{"Ctrl+1 à Ctrl+9", "Ctrl+K", "Ctrl+N", "F5 ou Ctrl+R", QString::fromUtf8("Ctrl+\xE2\x86\xB5"),
                         QString::fromUtf8("\xC3\x89"
                                           "chap"),
                         "F1", "Ctrl+/", QString::fromUtf8("Ctrl++ \xC2\xB7 Ctrl+\xE2\x88\x92 \xC2\xB7 Ctrl+0"),
                         QString::fromUtf8("Ctrl+\xE2\x87\xA7L")}));
        QCOMPARE(descriptions,
                 (QStringList{QString::fromUtf8("Aller aux écrans du menu, dans l\xE2\x80\x99ordre"),
                              "Chercher dans le registre (numéro, désignation, n° de série, étiquette lue à la "
                              "douchette)",
                              "Nouveau bien", QString::fromUtf8("Actualiser les données de l\xE2\x80\x99écran"),
                              "Enregistrer la fenêtre de saisie ouverte", "Fermer la fenêtre ouverte sans enregistrer",
                              "Glossaire des termes comptables", "Cette liste des raccourcis",
                              "Agrandir, réduire, rétablir la taille du texte",
                              "Passer du thème clair au sombre et inversement"}));
        // A fixed width for the keys makes the descriptions start at the same place on each row,
        // however long the key text is.
        for (TextePeint *t : dialogue->findChildren<TextePeint *>(QStringLiteral("raccourcis-touches")))
            QCOMPARE(t->width(), 170);
        QCOMPARE(dialogue->boutonFermer()->text(), QStringLiteral("Fermer"));
        // Le dialogue ouvert, Ctrl+/ ne l'ouvre pas une seconde fois.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Slash, Qt::ControlModifier);
        QCoreApplication::processEvents();
        // Counts the open dialogs, because the top one would look the same if a second copy had
        // opened over the first.
        QCOMPARE(HoteDialogues::nombreOuverts(banc.racine.get()), 1);
        QTest::mouseClick(dialogue->boutonFermer(), Qt::LeftButton);
        QTRY_COMPARE(HoteDialogues::nombreOuverts(banc.racine.get()), 0);
    }

    void capturesDuDialogue_data()
    {
        QTest::addColumn<bool>("sombre");
        QTest::addRow("clair") << false;
        QTest::addRow("sombre") << true;
    }
    void capturesDuDialogue()
    {
        QFETCH(bool, sombre);
        // The theme comes from the starting settings, so nothing has to be toggled and the dialog
        // opens under the right palette.
        BancMiseEnPage banc({reglagesInitiaux({sombre ? ModeTheme::sombre : ModeTheme::clair, 1.0})});
        banc.ouvrir({.permissions = {"biens.voir"}});
        QTRY_COMPARE(&paletteCourante(), sombre ? &paletteSombre : &paletteClaire);
        lancer(ouvrirDialogueRaccourcis(banc.racine.get(), *banc.conteneur));
        QTRY_VERIFY(HoteDialogues::dessus(banc.racine.get()));
        QTest::qWait(30);
        const QString nom = sombre ? QStringLiteral("sombre") : QStringLiteral("clair");
        // Two pictures per theme: the dialog alone, then the window with the dialog over it. The
        // theme in the name keeps the rows from overwriting each other.
        enregistrerCapture(HoteDialogues::dessus(banc.racine.get()), QStringLiteral("dialogue-raccourcis-") + nom);
        enregistrerCapture(banc.racine.get(), QStringLiteral("dialogue-raccourcis-fenetre-") + nom);
        fermerDialogues(banc.racine.get());
    }
};

QTEST_MAIN(TestRaccourcis)
#include "tst_raccourcis.moc"
