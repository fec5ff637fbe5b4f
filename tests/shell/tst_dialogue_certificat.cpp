// Confirmation d'un certificat propre au serveur : textes des deux cas, empreinte groupée et
// sélectionnable, résultat de chaque geste, captures dans les deux palettes.
#include "shell/dialogue_certificat.h"
#include "socle/taches.h"
#include "support/affichage_provisoire.h"
#include "support/capture.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QTest>

namespace {

// 64 characters, so grouping by four must give exactly 16 groups. The dialogue receives it without
// spaces, and the tests expect the same string back once the spaces are removed.
const QString empreinte = QStringLiteral("A1B2C3D4E5F60718293A4B5C6D7E8F90A1B2C3D4E5F60718293A4B5C6D7E8F90");

// Host window for the dialogue, shown and activated as soon as it is built. Activation is
// asynchronous, so a test has to check pret() before it sends clicks or keys.
struct Ecran {
    QWidget fenetre;
    Ecran()
    {
        fenetre.resize(900, 640);
        fenetre.show();
        fenetre.activateWindow();
    }
    bool pret() { return QTest::qWaitForWindowActive(&fenetre); }
};

// Carries the answer from the coroutine to the test body. The result starts as an engaged false,
// so an expected empty result can only come from the dialogue. Where false is itself expected,
// only fini proves that an answer arrived.
struct Attente {
    bool fini = false;
    std::optional<bool> resultat = false;
};

// Awaits the dialogue's answer and stores it before raising fini, so whoever sees fini can read
// the result. It keeps raw pointers to the caller's locals, which is why the tests wait for fini
// before they return.
QCoro::Task<> confirmerDans(QWidget *fenetre, bool change, Attente *attente)
{
    attente->resultat = co_await confirmerCertificat(fenetre, empreinte, change);
    attente->fini = true;
}

// Gives null while nothing is open, or when the topmost dialogue is of another type, so it can be
// polled until the expected dialogue appears.
DialogueCertificat *ouvert(QWidget *fenetre)
{
    return qobject_cast<DialogueCertificat *>(HoteDialogues::dessus(fenetre));
}

} // namespace

class TestDialogueCertificat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. Fonts, palette and theme have to be in place before a widget is
    // built, since the tests measure sizes and read painted colours.
    void initTestCase()
    {
        chargerPolices();
        appliquerPalette(paletteClaire);
        installerTheme(construireTheme());
    }

    void textes_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("explication");
        QTest::addRow("premier contact")
            << false << QString::fromUtf8("Certificat propre \u00e0 ce serveur")
            << QString::fromUtf8("Ce serveur du r\u00e9seau local a son propre certificat. Comparez son empreinte avec "
                                 "celle affich\u00e9e \u00e0 l\u2019installation du serveur (commande \u00ab "
                                 "tavelin:tls \u00bb) : ce poste la retiendra et n\u2019en acceptera pas "
                                 "d\u2019autre.");
        QTest::addRow("certificat changé")
            << true << QString::fromUtf8("Le certificat du serveur a chang\u00e9")
            << QString::fromUtf8("Ce poste avait retenu un autre certificat pour ce serveur. Acceptez seulement si "
                                 "l\u2019administrateur l\u2019a remplac\u00e9 (nouvelle installation, "
                                 "renouvellement) : sinon, quelqu\u2019un se fait peut-\u00eatre passer pour le "
                                 "serveur.");
    }

    void textes()
    {
        QFETCH(bool, change);
        QFETCH(QString, titre);
        QFETCH(QString, explication);
        DialogueCertificat dialogue(empreinte, change);
        // Compared as code points, so a failure points to the index of the differing character.
        // That helps with characters that look alike on screen, such as a typographic and a
        // straight apostrophe.
        QCOMPARE(dialogue.titre()->texte().toUcs4(), titre.toUcs4());
        QCOMPARE(dialogue.explication()->texte().toUcs4(), explication.toUcs4());
        QCOMPARE(dialogue.boutonAnnuler()->text(), QStringLiteral("Annuler"));
        QCOMPARE(dialogue.boutonAnnuler()->variante(), QStringLiteral("texte"));
        QCOMPARE(dialogue.boutonIdentiques()->text(), QStringLiteral("Les empreintes sont identiques"));
        // Checked for both rows: accepting is not styled as a dangerous action, even when the
        // certificate has changed.
        QVERIFY(!dialogue.boutonIdentiques()->danger());
        // The lookup by object name must lead to the very button the accessor returns, so both
        // ways of reaching it stay interchangeable.
        QCOMPARE(dialogue.findChild<BoutonOccupe *>(QStringLiteral("connexion-empreinte-ok")),
                 dialogue.boutonIdentiques());
        // « Annuler » avant le bouton plein, dans le pied.
        dialogue.resize(dialogue.sizeHint());
        // The dialogue is never shown here, so the layout has to be applied by hand. Without this
        // the buttons might not have their final positions when their x values are compared.
        dialogue.layout()->activate();
        QVERIFY(dialogue.boutonAnnuler()->x() < dialogue.boutonIdentiques()->x());
    }

    void empreinteGroupeeEtSelectionnable()
    {
        DialogueCertificat dialogue(empreinte, false);
        auto *texte = dialogue.findChild<TexteEmpreinte *>(QStringLiteral("connexion-empreinte"));
        QVERIFY(texte);
        const QString montre = texte->toPlainText();
        // Splitting on a single space makes the checks strict: a doubled, leading or trailing
        // space would yield an empty group, which breaks the count of 16 (64 / 4) or the length of
        // 4.
        const QStringList groupes = montre.split(QLatin1Char(' '));
        QCOMPARE(groupes.size(), 16);
        for (const QString &g : groupes)
            QCOMPARE(g.size(), 4);
        QCOMPARE(groupes.join(QString()), empreinte);
        QVERIFY(!montre.contains(QStringLiteral("  ")));
        QVERIFY(texte->isReadOnly());
        QVERIFY(texte->textInteractionFlags() & Qt::TextSelectableByMouse);
        // On peut la copier telle quelle.
        texte->selectAll();
        texte->copy();
        // The clipboard receives the grouped form, spaces included, exactly as displayed.
        QCOMPARE(QApplication::clipboard()->text(), montre);
        // Contenu d'au plus 460 px.
        QCOMPARE(dialogue.sizeHint().width(), 460 + 2 * 24);
    }

    void gestes_data()
    {
        QTest::addColumn<int>("geste");
        QTest::addColumn<bool>("change");
        QTest::addColumn<std::optional<bool>>("attendu");
        // An empty optional means that the dialogue was closed without an answer, which callers
        // can tell apart from an explicit refusal (false).
        const std::optional<bool> rien;
        // Four gestures for each of the two cases, so eight rows. The expected answer depends on
        // the gesture only, not on whether the certificate changed.
        for (bool change : {false, true}) {
            const char *cas = change ? "changé" : "premier";
            QTest::addRow("%s, identiques", cas) << 0 << change << std::optional<bool>(true);
            QTest::addRow("%s, annuler", cas) << 1 << change << std::optional<bool>(false);
            QTest::addRow("%s, échap", cas) << 2 << change << rien;
            QTest::addRow("%s, clic dehors", cas) << 3 << change << rien;
        }
    }

    void gestes()
    {
        QFETCH(int, geste);
        QFETCH(bool, change);
        QFETCH(std::optional<bool>, attendu);
        Ecran e;
        QVERIFY(e.pret());
        Attente attente;
        lancer(confirmerDans(&e.fenetre, change, &attente));
        DialogueCertificat *dialogue = nullptr;
        // The dialogue may appear only after the event loop has run, hence the polling. The inner
        // parentheses mark the assignment inside the condition as intended.
        QTRY_VERIFY((dialogue = ouvert(&e.fenetre)));
        // Gesture codes from the table: 0 accepts, 1 cancels, 2 presses Escape, and any other
        // value clicks the dialogue's parent at (5, 5), near its top left corner and outside the
        // dialogue.
        if (geste == 0)
            QTest::mouseClick(dialogue->boutonIdentiques(), Qt::LeftButton);
        else if (geste == 1)
            QTest::mouseClick(dialogue->boutonAnnuler(), Qt::LeftButton);
        else if (geste == 2)
            QTest::keyClick(dialogue, Qt::Key_Escape);
        else
            QTest::mouseClick(dialogue->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        // Must come before the result is compared: the initial false would otherwise satisfy the
        // cancel rows before any answer had arrived.
        QTRY_VERIFY(attente.fini);
        QCOMPARE(attente.resultat, attendu);
        QCOMPARE(HoteDialogues::nombreOuverts(&e.fenetre), 0);
    }

    void captures_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("sombre");
        for (bool change : {false, true})
            for (bool sombre : {false, true})
                QTest::addRow("%s-%s", change ? "change" : "premier", sombre ? "sombre" : "claire") << change << sombre;
    }

    void captures()
    {
        QFETCH(bool, change);
        QFETCH(bool, sombre);
        const Palette &palette = sombre ? paletteSombre : paletteClaire;
        // Built before the window so that the widgets are created under the chosen palette. As a
        // named local it lives until the end of the test and is destroyed after the window.
        const AffichageProvisoire affichage(1.0, palette);
        Ecran e;
        QVERIFY(e.pret());
        Attente attente;
        lancer(confirmerDans(&e.fenetre, change, &attente));
        DialogueCertificat *dialogue = nullptr;
        QTRY_VERIFY((dialogue = ouvert(&e.fenetre)));
        QTRY_VERIFY(dialogue->isVisible());
        // A visible widget is not necessarily painted yet. This gives the event loop time to
        // handle pending layout and paint events before the grab.
        QTest::qWait(50);
        // L'encadré est peint en `surfaceNeutre` de la palette du moment.
        QWidget *encadre = dialogue->findChild<QWidget *>(QStringLiteral("certificat-encadre"));
        const QImage image = encadre->grab().toImage();
        // Sampled at half the width and 3 px below the top edge, away from the corners, to read
        // the background colour rather than an outline or a glyph.
        QCOMPARE(image.pixelColor(image.width() / 2, 3), palette.surfaceNeutre);
        // L'empreinte tient entière dans l'encadré.
        auto *texte = dialogue->empreinte();
        // The text wraps, so the height it needs depends on its width. A smaller actual height
        // would cut off the last line.
        QVERIFY(texte->height() >= texte->heightForWidth(texte->width()));
        enregistrerCapture(&e.fenetre, QStringLiteral("dialogue-certificat-%1-%2")
                                           .arg(change ? QStringLiteral("change") : QStringLiteral("premier"),
                                                sombre ? QStringLiteral("sombre") : QStringLiteral("claire")));
        // Closes the dialogue and lets the coroutine finish, because it still points to the local
        // attente.
        dialogue->annuler();
        QTRY_VERIFY(attente.fini);
    }
};

QTEST_MAIN(TestDialogueCertificat)
#include "tst_dialogue_certificat.moc"
