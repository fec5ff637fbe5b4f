/*
 * Drives the display settings dialog with simulated clicks and keys above a real root window, then
 * checks the stored settings, the JSON file, the current palette and the layout. Apart from the
 * test on a lone segment, the tests build a Banc, which opens the dialog as a coroutine and closes
 * it on destruction. A choice enters through a segment or the settings notifier and is read back
 * through the container. The file and the layout may follow some event turns later, so those
 * checks poll or wait. Palette and text size outlive a Banc, which is why some tests put them
 * back.
 */
#include "shell/application.h"
#include "shell/dialogue_affichage.h"
#include "shell/reglages_affichage.h"
#include "socle/ui/hote_dialogues.h"
#include "support/capture.h"
#include "support/services_factices.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// A missing file reads as empty, so a polling comparison can call this before the file has been
// written.
QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Une fenêtre racine réelle avec le dialogue ouvert au-dessus.
struct Banc {
    // The declaration order is a dependency order: the services feed the container, which feeds
    // the window. Destruction runs the other way, so the window goes before what it uses.
    ServicesFactices services;
    Conteneur conteneur{services.surcharges()};
    Application racine{conteneur};
    // Optional because the task can only be started in the constructor body, once the window is
    // shown.
    std::optional<QCoro::Task<>> tache;

    Banc()
    {
        racine.resize(900, 700);
        racine.show();
        // The task is kept for the destructor to wait on. The events processed next let the window
        // and the dialog take their first layout.
        tache.emplace(ouvrirDialogueAffichage(&racine, conteneur));
        QCoreApplication::processEvents();
    }
    ~Banc()
    {
        // A test may have closed the dialog already, in which case there is nothing to cancel.
        if (auto *d = dialogue())
            d->annuler();
        // The coroutine was handed the window and the container, so it has to finish while both
        // still exist.
        if (tache)
            QCoro::waitFor(std::move(*tache));
    }
    DialogueAffichage *dialogue() const
    {
        // Null when no dialog is open or when the top one is of another type. The const_cast is
        // there because this method is const while the address of racine is needed as a plain
        // pointer.
        return qobject_cast<DialogueAffichage *>(HoteDialogues::dessus(const_cast<Application *>(&racine)));
    }
    // Needs an open dialog, since the result of dialogue() is used unchecked; an unknown name
    // gives null.
    SegmentChoix *segment(const QString &nom) const { return dialogue()->findChild<SegmentChoix *>(nom); }
    QString fichier() const { return QDir(services.infos->donnees).filePath(QStringLiteral("affichage.json")); }
    ReglagesAffichage reglages() { return conteneur.lire(reglagesAffichageProvider); }
    // Vrai quand exactement le segment `nom` est choisi dans sa rangée.
    bool seulChoisi(const QList<SegmentChoix *> &rangee, const QString &nom) const
    {
        // Each segment is checked both ways: the named one must be chosen and the others must not.
        // With "choix-taille-1" and "choix-taille-1.15" both chosen, the second makes it false.
        // The name has to belong to the row, or a row with no choice would pass.
        for (SegmentChoix *s : rangee)
            if (s->choisi() != (s->objectName() == nom))
                return false;
        return true;
    }
};

} // namespace

class TestDialogueAffichage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before every data row as well, so a row that went dark does not colour the
    // next one.
    void init() { appliquerPalette(paletteClaire); }

    // Un segment plus étroit que son libellé (texte très grand, carte étroite) le finit par
    // « … » au lieu de le couper net ; assez large, il le montre entier.
    void segmentEtroitEllipse_data()
    {
        QTest::addColumn<int>("manque"); // pixels de moins que la largeur voulue
        QTest::addColumn<bool>("entier");
        QTest::addRow("largeur voulue") << 0 << true;
        QTest::addRow("40 px de moins") << 40 << false;
        QTest::addRow("80 px de moins") << 80 << false;
    }

    void segmentEtroitEllipse()
    {
        QFETCH(int, manque);
        QFETCH(bool, entier);
        // The text factor is set before the theme is built, here and in the reset at the end. Both
        // reach beyond this test, hence the return to 1.0.
        definirFacteurTexte(1.3);
        installerTheme(construireTheme());
        const QString libelle = QStringLiteral("Serveur de l’entreprise");
        SegmentChoix segment(libelle, QStringLiteral("server"));
        // The width asked for is the natural one less the row's shortfall, with a floor of 30 px:
        // a hint of 200 and a shortfall of 80 would give 120.
        segment.resize(qMax(30, segment.sizeHint().width() - manque), segment.sizeHint().height());
        const QString affiche = segment.libelleAffiche();
        if (entier) {
            QCOMPARE(affiche, libelle);
        } else {
            QVERIFY2(affiche.endsWith(u'…'), qPrintable(affiche));
            // Dropping the last character removes the "…", and what is left must be the start of
            // the label: "Serveur de…" would leave "Serveur de".
            QVERIFY(libelle.startsWith(affiche.chopped(1)));
        }
        definirFacteurTexte(1.0);
        installerTheme(construireTheme());
    }

    void textesEtOrdre()
    {
        Banc banc;
        DialogueAffichage *d = banc.dialogue();
        QVERIFY(d);
        QCOMPARE(d->objectName(), QStringLiteral("fenetre-affichage"));
        QVERIFY(d->findChild<QWidget *>(QStringLiteral("choix-theme")));
        QVERIFY(d->findChild<QWidget *>(QStringLiteral("choix-taille")));
        QStringList themes, tailles;
        for (SegmentChoix *s : d->segmentsTheme())
            themes << s->text();
        for (SegmentChoix *s : d->segmentsTaille())
            tailles << s->text();
        QCOMPARE(themes,
                 (QStringList{QStringLiteral("Comme le système"), QStringLiteral("Clair"), QStringLiteral("Sombre")}));
        QCOMPARE(tailles, (QStringList{QStringLiteral("Petite"), QStringLiteral("Normale"), QStringLiteral("Grande"),
                                       QStringLiteral("Très grande")}));
        // The theme segments must carry an icon, while the size segments below must have none.
        for (SegmentChoix *s : d->segmentsTheme())
            QVERIFY(!s->icone().isEmpty());
        for (SegmentChoix *s : d->segmentsTaille())
            QVERIFY(s->icone().isEmpty());
        auto *apercu = d->findChild<TextePeint *>(QStringLiteral("affichage-apercu-texte"));
        QVERIFY(apercu);
        QCOMPARE(apercu->texte(), QString::fromUtf8("Aperçu : valeur nette comptable 13 566 667 F. Ces réglages ne "
                                                    "valent que pour cet ordinateur. Raccourcis : Ctrl++ et Ctrl+"
                                                    "\xE2\x88\x92 pour la taille, Ctrl+\xE2\x87\xA7L pour le thème."));
        QCOMPARE(d->boutonFermer()->text(), QStringLiteral("Fermer"));
        // Le contenu, hors marges, fait 520 px de large.
        QTRY_COMPARE(d->findChild<QWidget *>(QStringLiteral("choix-taille"))->width(), 520);
        // A plain comparison is enough here, because the polling one above has already waited for
        // the layout.
        QCOMPARE(d->findChild<QWidget *>(QStringLiteral("choix-theme"))->width(), 520);
        // Nothing has been stored in this new bench, so these two segments are the default
        // settings.
        QVERIFY(banc.seulChoisi(d->segmentsTheme(), QStringLiteral("choix-theme-systeme")));
        QVERIFY(banc.seulChoisi(d->segmentsTaille(), QStringLiteral("choix-taille-1")));
    }

    void chaqueChoixSEnregistre_data()
    {
        QTest::addColumn<QString>("segment");
        // The mode travels as an int, which QtTest handles without registering the enum, and is
        // turned back into a ModeTheme in the test.
        QTest::addColumn<int>("theme");
        QTest::addColumn<double>("taille");
        // The exact bytes expected. The file holds both settings even when one was clicked, and a
        // whole size is written as 1.0 although its segment is named "choix-taille-1".
        QTest::addColumn<QByteArray>("fichier");
        QTest::addRow("clair") << "choix-theme-clair" << int(ModeTheme::clair) << 1.0
                               << QByteArray(R"({"theme":"clair","taille":1.0})");
        QTest::addRow("sombre") << "choix-theme-sombre" << int(ModeTheme::sombre) << 1.0
                                << QByteArray(R"({"theme":"sombre","taille":1.0})");
        QTest::addRow("petite") << "choix-taille-0.9" << int(ModeTheme::systeme) << 0.9
                                << QByteArray(R"({"theme":"systeme","taille":0.9})");
        QTest::addRow("grande") << "choix-taille-1.15" << int(ModeTheme::systeme) << 1.15
                                << QByteArray(R"({"theme":"systeme","taille":1.15})");
        QTest::addRow("très grande") << "choix-taille-1.3" << int(ModeTheme::systeme) << 1.3
                                     << QByteArray(R"({"theme":"systeme","taille":1.3})");
    }

    void chaqueChoixSEnregistre()
    {
        QFETCH(QString, segment);
        QFETCH(int, theme);
        QFETCH(double, taille);
        QFETCH(QByteArray, fichier);
        Banc banc;
        SegmentChoix *s = banc.segment(segment);
        QVERIFY(s);
        QTest::mouseClick(s, Qt::LeftButton);
        // The container must hold the new value as soon as the click returns, whereas the file is
        // polled for.
        QCOMPARE(banc.reglages(), (ReglagesAffichage{ModeTheme(theme), taille}));
        QTRY_COMPARE(contenu(banc.fichier()), fichier);
        // Le dialogue reste ouvert et montre le choix, seul.
        QCOMPARE(banc.dialogue(), banc.racine.findChild<DialogueAffichage *>());
        // A second dialog stacked on the first would make this 2.
        QCOMPARE(HoteDialogues::nombreOuverts(&banc.racine), 1);
        // The start of the segment name tells which of the two rows to examine.
        QTRY_VERIFY(banc.seulChoisi(segment.startsWith(QStringLiteral("choix-theme"))
                                        ? banc.dialogue()->segmentsTheme()
                                        : banc.dialogue()->segmentsTaille(),
                                    segment));
    }

    void laValeurEnVigueurNEcritRien()
    {
        Banc banc;
        QTest::mouseClick(banc.segment(QStringLiteral("choix-theme-systeme")), Qt::LeftButton);
        QTest::mouseClick(banc.segment(QStringLiteral("choix-taille-1")), Qt::LeftButton);
        // An absence cannot be polled for, so a write that came late is given 20 ms to show
        // itself.
        QTest::qWait(20);
        QCOMPARE(banc.reglages(), reglagesAffichageParDefaut);
        // The bench starts without a settings file, so finding none proves that the two clicks
        // wrote nothing.
        QVERIFY(!QFile::exists(banc.fichier()));
        QVERIFY(banc.seulChoisi(banc.dialogue()->segmentsTheme(), QStringLiteral("choix-theme-systeme")));
        QVERIFY(banc.seulChoisi(banc.dialogue()->segmentsTaille(), QStringLiteral("choix-taille-1")));

        // Après un vrai changement, recliquer le même segment ne réécrit pas le fichier.
        QTest::mouseClick(banc.segment(QStringLiteral("choix-taille-1.15")), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(banc.fichier()));
        // With the file gone, a needless second write would give itself away by creating it again.
        QVERIFY(QFile::remove(banc.fichier()));
        QTest::mouseClick(banc.segment(QStringLiteral("choix-taille-1.15")), Qt::LeftButton);
        QTest::qWait(20);
        QVERIFY(!QFile::exists(banc.fichier()));
    }

    void auClavier()
    {
        Banc banc;
        SegmentChoix *premier = banc.dialogue()->segmentsTheme().first();
        premier->setFocus(Qt::TabFocusReason);
        // Keys are sent to whichever widget has the focus, as a keyboard would, so a wrong tab
        // order shows up in the next comparison.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), banc.segment(QStringLiteral("choix-theme-clair")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(banc.reglages().theme, ModeTheme::clair);
        // Two steps from "clair": the first reaches "sombre", the second enters the size row at
        // its first segment.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), banc.segment(QStringLiteral("choix-taille-0.9")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // Choosing a size must keep the theme chosen a moment before.
        QCOMPARE(banc.reglages(), (ReglagesAffichage{ModeTheme::clair, 0.9}));
        QTest::qWait(20);
        enregistrerCapture(banc.dialogue(), QStringLiteral("dialogue-affichage-clavier"));
        // Échap ferme sans rien changer de plus : les choix sont déjà enregistrés.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(HoteDialogues::nombreOuverts(&banc.racine), 0);
        QCOMPARE(banc.reglages(), (ReglagesAffichage{ModeTheme::clair, 0.9}));
        QTRY_COMPARE(contenu(banc.fichier()), QByteArray(R"({"theme":"clair","taille":0.9})"));
    }

    void fermerNeChangeRien()
    {
        Banc banc;
        QTest::mouseClick(banc.segment(QStringLiteral("choix-theme-sombre")), Qt::LeftButton);
        // The file exists before the dialog is closed, so saving does not depend on the close
        // button.
        QTRY_VERIFY(QFile::exists(banc.fichier()));
        QTest::mouseClick(banc.dialogue()->boutonFermer(), Qt::LeftButton);
        QTRY_COMPARE(HoteDialogues::nombreOuverts(&banc.racine), 0);
        QCOMPARE(banc.reglages().theme, ModeTheme::sombre);
        // Addresses are compared: the current palette must be that very object, not one with equal
        // colours.
        QTRY_COMPARE(&paletteCourante(), &paletteSombre);
    }

    // À chaque taille du texte, la carte garde au moins sa largeur et s'élargit s'il le faut :
    // aucun segment n'est plus étroit que son libellé, aucun ne finit par « … ».
    void segmentsEntiersAChaqueTaille_data()
    {
        // The rows come from the application's own list of sizes, so a size added there is tested
        // without touching this file. newRow() takes the label as it is, while addRow() would read
        // it as a printf format.
        QTest::addColumn<double>("taille");
        for (const auto &[facteur, libelle] : taillesTexte())
            QTest::newRow(qPrintable(libelle)) << facteur;
    }
    void segmentsEntiersAChaqueTaille()
    {
        QFETCH(double, taille);
        Banc banc;
        // The size is set through the notifier instead of a click, and waitFor() returns once the
        // change is complete.
        QCoro::waitFor(banc.conteneur.notificateur(reglagesAffichageProvider)
                           .modifierReglagesAffichage(banc.reglages().avecTaille(taille)));
        DialogueAffichage *d = banc.dialogue();
        // QString::number() drops needless decimals, which matches the segment names: 1.0 gives
        // "choix-taille-1" and 1.15 gives "choix-taille-1.15".
        QTRY_VERIFY(banc.seulChoisi(d->segmentsTaille(), QStringLiteral("choix-taille-") + QString::number(taille)));
        // La carte se remesure au tour qui suit le changement de taille.
        QTRY_COMPARE(d->width(), d->sizeHint().width());
        // Checked after the width, because the right height depends on it.
        QTRY_COMPARE(d->height(), d->heightForWidth(d->width()));
        // That is 48 px more than the 520 px of content measured in textesEtOrdre().
        QVERIFY(d->width() >= 568);
        for (SegmentChoix *s : d->segmentsTheme() + d->segmentsTaille()) {
            QTRY_VERIFY2(s->width() >= s->sizeHint().width(), qPrintable(s->objectName()));
            QCOMPARE(s->libelleAffiche(), s->text());
        }
        // The size would otherwise carry over into the tests that follow, since it outlives the
        // bench.
        QCoro::waitFor(banc.conteneur.notificateur(reglagesAffichageProvider)
                           .modifierReglagesAffichage(banc.reglages().avecTaille(1.0)));
    }

    void suitLesReglagesEtSeRepeint()
    {
        Banc banc;
        QTest::qWait(20);
        const QString clair = enregistrerCapture(&banc.racine, QStringLiteral("dialogue-affichage-clair"));
        QVERIFY(QFile::exists(clair));
        DialogueAffichage *d = banc.dialogue();
        // Taken at the normal size, to be compared once the text has grown.
        const int hauteurAvant = d->height();
        auto *apercu = d->findChild<TextePeint *>(QStringLiteral("affichage-apercu-texte"));
        const int apercuAvant = apercu->height();

        QTest::mouseClick(banc.segment(QStringLiteral("choix-theme-sombre")), Qt::LeftButton);
        QTest::qWait(20);
        // The same object must still be there: the dialog is repainted, not rebuilt, so the
        // pointers d and apercu stay usable.
        QCOMPARE(banc.dialogue(), d);
        QCOMPARE(&paletteCourante(), &paletteSombre);
        // La carte est peinte en sombre (coin intérieur, hors des champs).
        const QImage image = d->grab().toImage();
        QCOMPARE(image.pixelColor(6, d->height() / 2), paletteSombre.surface);
        enregistrerCapture(&banc.racine, QStringLiteral("dialogue-affichage-sombre"));

        // Un changement venu d'ailleurs (un raccourci) est suivi par le dialogue.
        auto &notificateur = banc.conteneur.notificateur(reglagesAffichageProvider);
        // avecTaille() starts from the current settings, so the dark theme chosen above is kept.
        QCoro::waitFor(notificateur.modifierReglagesAffichage(banc.reglages().avecTaille(1.3)));
        QTest::qWait(20);
        QVERIFY(banc.seulChoisi(d->segmentsTaille(), QStringLiteral("choix-taille-1.3")));
        // Polled because the new size reaches the layout in a later event turn.
        QTRY_VERIFY(d->height() > hauteurAvant);
        QTRY_VERIFY(apercu->height() > apercuAvant);
        // 14 × 1.3 = 18.2, rounded to 18 px.
        QCOMPARE(apercu->style().police().pixelSize(), qRound(14 * 1.3));
        enregistrerCapture(&banc.racine, QStringLiteral("dialogue-affichage-sombre-1.3"));

        // Back to the light theme with the text still at 1.3, so that the last capture shows this
        // pair.
        QTest::mouseClick(banc.segment(QStringLiteral("choix-theme-clair")), Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(&paletteCourante(), &paletteClaire);
        enregistrerCapture(&banc.racine, QStringLiteral("dialogue-affichage-clair-1.3"));
    }
};

// Creates the QApplication that widgets need and runs the class. The moc include after it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDialogueAffichage)
#include "tst_dialogue_affichage.moc"
