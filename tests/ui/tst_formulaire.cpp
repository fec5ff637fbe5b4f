// Cadre des dialogues de formulaire et grille de champs.
#include "socle/taches.h"
#include "support/issue_dialogue.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/encadre_avis.h"
#include "ui/grille_champs.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

namespace {

// Une fenêtre montrée et active, où ouvrir les dialogues.
struct Fenetre {
    // Top-level widget handed to ouvrirEtNoter as the place where the dialogues open, and the
    // reference that size and centring are measured against.
    QWidget vue;
    Fenetre()
    {
        // The height matters to hauteurBorneeEtLargeurMax, which computes its limits from 760, and
        // the width must stay above 640 for that slot to reach its maximum width. Change them
        // together.
        vue.resize(1000, 760);
        vue.show();
        vue.activateWindow();
    }
    // Waits for activation and returns false on timeout. The slots check it before opening
    // anything, because QApplication::focusWidget() and keyboard focus mean nothing in an inactive
    // window.
    bool prete() { return QTest::qWaitForWindowActive(&vue); }
};

} // namespace

// Tests the dialogue frame, the busy button and the field grid. The dialogue slots share one path:
// open a CadreDialogue through lancer(ouvrirEtNoter(...)), act on it, then wait until the
// IssueDialogue reports `fini`. That final wait also matters for lifetime, since the opened task
// was given the address of a local IssueDialogue.
class TestFormulaire : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test function, so it precedes all the measuring and
    // painting below.
    void initTestCase() { chargerPolices(); }

    // Le libellé et le cercle d'envoi d'un bouton `danger` sont blancs, y compris sur le
    // `danger` clair du thème sombre.
    void boutonDangerEnBlanc_data()
    {
        QTest::addColumn<bool>("sombre");
        QTest::addColumn<bool>("enCours");
        QTest::addRow("clair, libellé") << false << false;
        QTest::addRow("clair, envoi") << false << true;
        QTest::addRow("sombre, libellé") << true << false;
        QTest::addRow("sombre, envoi") << true << true;
    }

    void boutonDangerEnBlanc()
    {
        QFETCH(bool, sombre);
        QFETCH(bool, enCours);
        // Le bouton prend sa couleur et son libellé blanc dans la feuille du thème.
        appliquerPalette(sombre ? paletteSombre : paletteClaire);
        // construireTheme receives no argument, so the palette of the row has to be applied before
        // it is called.
        installerTheme(construireTheme());
        // Palette and style sheet are shared by the whole application. A failing QVERIFY2 or
        // QCOMPARE returns from the slot at once, so the guard is what puts both back for the
        // following tests in that case too.
        const auto retablir = qScopeGuard([] {
            appliquerPalette(paletteClaire);
            qApp->setStyleSheet(QString());
        });
        BoutonOccupe bouton(QStringLiteral("Supprimer définitivement"));
        bouton.definirDanger(true);
        bouton.definirEnCours(enCours);
        // The button is never shown and has no layout, so it must be given its size by hand before
        // grab() paints it.
        bouton.resize(bouton.sizeHint());
        const QImage image = bouton.grab().toImage();
        const QColor fond = paletteCourante().danger;
        int blancs = 0, sombres = 0;
        // L'intérieur du bouton, loin des coins arrondis.
        const QRect interieur = image.rect().adjusted(14, 6, -14, -6);
        for (int y = interieur.top(); y <= interieur.bottom(); ++y)
            for (int x = interieur.left(); x <= interieur.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts as white only if all three channels exceed 240, which leaves out
                // letter edges blended with the background.
                blancs += c.red() > 240 && c.green() > 240 && c.blue() > 240;
                // Counts pixels clearly darker than the background, as a dark label would give.
                // With a background lightness of 150, for example, anything below 90 counts.
                sombres += c.lightness() < fond.lightness() - 60;
            }
        // The exact number depends on the font and on what is drawn, so a low floor is enough; the
        // message prints the count on failure.
        QVERIFY2(blancs > 10, qPrintable(QString::number(blancs)));
        QCOMPARE(sombres, 0);
    }

    // Sans champ qui le demande, le focus va au premier champ, sinon au bouton principal,
    // sinon à « Annuler » : jamais à « Fermer », qu'Entrée activerait.
    void focusALOuverture_data()
    {
        QTest::addColumn<bool>("avecChamp");
        QTest::addColumn<bool>("avecEnvoi");
        // "champ" is a marker that the slot translates into the field's input; the other two
        // values are object names looked up with findChild.
        QTest::addColumn<QString>("attendu");
        QTest::addRow("un champ") << true << true << QStringLiteral("champ");
        QTest::addRow("sans champ") << false << true << QStringLiteral("cadre-action");
        QTest::addRow("sans champ ni action") << false << false << QStringLiteral("cadre-annuler");
    }

    void focusALOuverture()
    {
        QFETCH(bool, avecChamp);
        QFETCH(bool, avecEnvoi);
        QFETCH(QString, attendu);
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        // Stays null in the rows without a field. It is dereferenced further down only when
        // `attendu` is "champ", so a row using that marker must also set `avecChamp`.
        ChampTexte *champ = avecChamp ? new ChampTexte({.libelle = QStringLiteral("Désignation")}) : nullptr;
        // An empty std::function stands for "no action", whereas the empty lambda is a real action
        // that does nothing.
        auto *cadre = new CadreDialogue({.titre = QStringLiteral("Exporter"),
                                         .champs = avecChamp ? QList<QWidget *>{champ} : QList<QWidget *>{},
                                         .surEnvoi = avecEnvoi ? std::function<void()>([] {}) : std::function<void()>(),
                                         .libelleAction = QStringLiteral("Exporter")});
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, cadre, &issue));
        QWidget *cible = attendu == QStringLiteral("champ") ? static_cast<QWidget *>(champ->saisie())
                                                            : cadre->findChild<QWidget *>(attendu);
        // Focus arrives through the event loop after opening, hence the retrying comparison.
        QTRY_COMPARE(QApplication::focusWidget(), cible);
        fermerCadreDialogue(cadre);
        QTRY_VERIFY(issue.fini);
    }

    void boutonsEtCtrlEntree_data()
    {
        QTest::addColumn<bool>("avecEnvoi");
        QTest::addColumn<bool>("enCours");
        QTest::addColumn<bool>("fermerActif");
        QTest::addColumn<bool>("actionActive");
        // Sends expected for one Ctrl+Enter; the slot presses it twice and compares with the
        // double.
        QTest::addColumn<int>("envois");
        QTest::addRow("prêt") << true << false << true << true << 1;
        QTest::addRow("en cours") << true << true << false << false << 0;
        QTest::addRow("sans action") << false << false << true << false << 0;
        // Being busy and having no action are independent: the button still reports enCours() here
        // although nothing can be sent.
        QTest::addRow("sans action, en cours") << false << true << false << false << 0;
    }

    void boutonsEtCtrlEntree()
    {
        QFETCH(bool, avecEnvoi);
        QFETCH(bool, enCours);
        QFETCH(bool, fermerActif);
        QFETCH(bool, actionActive);
        QFETCH(int, envois);
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        int n = 0;
        auto *champ = new ChampTexte({.libelle = QStringLiteral("Désignation"), .autofocus = true});
        auto *cadre =
            new CadreDialogue({.titre = QStringLiteral("Nouveau bien"),
                               .champs = {champ},
                               .surEnvoi = avecEnvoi ? std::function<void()>([&n] { ++n; }) : std::function<void()>(),
                               .enCours = enCours,
                               .libelleAction = QStringLiteral("Enregistrer")});
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, cadre, &issue));
        // Waiting for the autofocus field also ensures the dialogue is open before its buttons are
        // checked and keys are sent.
        QTRY_COMPARE(QApplication::focusWidget(), champ->saisie());

        QCOMPARE(cadre->boutonFermer()->isEnabled(), fermerActif);
        QCOMPARE(cadre->boutonAnnuler()->isEnabled(), fermerActif);
        QCOMPARE(cadre->boutonAction()->isEnabled(), actionActive);
        QCOMPARE(cadre->boutonAction()->enCours(), enCours);

        // Ctrl+Entrée depuis un champ, avec la touche principale et celle du pavé.
        QTest::keyClick(champ->saisie(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(champ->saisie(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        // The callback only counts and never marks the frame as busy, so both presses get through:
        // 2 * 1 = 2 when ready, 0 in the other rows.
        QCOMPARE(n, 2 * envois);
        // Entrée seule n'envoie pas.
        QTest::keyClick(champ->saisie(), Qt::Key_Return);
        QCOMPARE(n, 2 * envois);
        // None of the three key presses may have closed the dialogue either.
        QVERIFY(!issue.fini);

        // Échap ferme sans résultat, même pendant un envoi.
        QTest::keyClick(champ->saisie(), Qt::Key_Escape);
        QTRY_VERIFY(issue.fini);
        QVERIFY(!issue.avecResultat);
    }

    void envoiPuisFinDEnvoi()
    {
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        int n = 0;
        // Built without an action because the callback needs the pointer to the frame itself;
        // definirSurEnvoi supplies it before opening.
        auto *cadre = new CadreDialogue({.titre = QStringLiteral("Cession"), .libelleAction = QStringLiteral("Céder")});
        cadre->definirSurEnvoi([&n, cadre] {
            ++n;
            // Turning busy inside the callback is what makes the next click and Ctrl+Enter
            // ineffective.
            cadre->definirEnCours(true);
        });
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, cadre, &issue));
        QTest::mouseClick(cadre->boutonAction(), Qt::LeftButton);
        QCOMPARE(n, 1);
        // Occupé : un second clic et Ctrl+Entrée ne relancent rien.
        QTest::mouseClick(cadre->boutonAction(), Qt::LeftButton);
        QTest::keyClick(cadre, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(n, 1);
        QVERIFY(!cadre->boutonAnnuler()->isEnabled());
        cadre->definirEnCours(false);
        cadre->definirErreur(QStringLiteral("La date de mise en service précède l’acquisition."));
        // A displayed error does not block the action: once the send is over, the user can correct
        // and try again.
        QVERIFY(cadre->boutonAction()->isEnabled());
        EncadreAvis *avis = cadre->avisErreur();
        QVERIFY(avis && avis->isVisibleTo(cadre));
        QCOMPARE(avis->ton(), Ton::err);
        QCOMPARE(avis->findChild<TextePeint *>()->texte(),
                 QStringLiteral("La date de mise en service précède l’acquisition."));
        // L'erreur en tête du corps, avant les champs.
        QCOMPARE(cadre->corps()->layout()->indexOf(avis), 0);
        cadre->definirErreur(std::nullopt);
        QVERIFY(!cadre->avisErreur());
        // The notice has left the widget tree at once, not merely been hidden, so a later error
        // cannot end up beside an old one.
        QVERIFY(!cadre->findChild<EncadreAvis *>());
        QTest::mouseClick(cadre->boutonAnnuler(), Qt::LeftButton);
        QTRY_VERIFY(issue.fini);
        QVERIFY(!issue.avecResultat);
    }

    void fermerEtFermerCadreDialogue()
    {
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        auto *premier = new CadreDialogue({.titre = QStringLiteral("Un")});
        auto *second = new CadreDialogue({.titre = QStringLiteral("Deux")});
        IssueDialogue un, deux;
        // The opening order decides the stacking: `second` comes last and is therefore on top.
        lancer(ouvrirEtNoter(&fenetre.vue, premier, &un));
        lancer(ouvrirEtNoter(&fenetre.vue, second, &deux));
        // Seul celui du dessus se ferme.
        fermerCadreDialogue(&fenetre.vue);
        // Given the window rather than a dialogue, the function closes the topmost one.
        // focusALOuverture passes the frame itself instead.
        QTRY_VERIFY(deux.fini);
        QVERIFY(!un.fini);
        QTest::mouseClick(premier->boutonFermer(), Qt::LeftButton);
        QTRY_VERIFY(un.fini);
        QVERIFY(!un.avecResultat && !deux.avecResultat);
    }

    void hauteurBorneeEtLargeurMax()
    {
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        // The 1000-pixel window leaves room for more than 640, so the width stops at the maximum,
        // while the thirty fields below push the height to its limit.
        auto *cadre = new CadreDialogue({.titre = QStringLiteral("Long formulaire"), .largeurMax = 640});
        for (int i = 0; i < 30; ++i)
            cadre->ajouterChamp(new ChampTexte({.libelle = QStringLiteral("Champ %1").arg(i)}));
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, cadre, &issue));
        QCOMPARE(cadre->width(), 640);
        // 760 * 0.92 = 699.2, truncated to 699. The two checks together accept only 698 or 699,
        // one pixel being left for rounding.
        QVERIFY(cadre->height() <= int(760 * 0.92));
        QVERIFY(cadre->height() >= int(760 * 0.92) - 1);
        cadre->annuler();
        QTRY_VERIFY(issue.fini);
    }

    // Un bloc qui paraît sous les champs (des erreurs) agrandit la carte, qui reste centrée ;
    // il s'en va, elle rapetisse.
    void carteSuitLesChamps()
    {
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        auto *cadre = new CadreDialogue({.titre = QStringLiteral("Nouveau bien")});
        cadre->ajouterChamp(new ChampTexte({.libelle = QStringLiteral("Désignation")}));
        auto *erreurs = new QWidget;
        erreurs->setFixedHeight(120);
        // Hidden explicitly before being added, so that showing the dialogue does not show it
        // along with the other children.
        erreurs->hide();
        cadre->ajouterChamp(erreurs);
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, cadre, &issue));
        QTRY_VERIFY(cadre->isVisible());
        // Reference height, taken once the card is visible and while the block is still hidden.
        const int hauteur = cadre->height();
        erreurs->show();
        // At least 120 more, not exactly, since the layout may add spacing around the block.
        QTRY_VERIFY(cadre->height() >= hauteur + 120);
        QCOMPARE(cadre->height(), cadre->heightForWidth(cadre->width()));
        // One pixel of tolerance, because the centre of a rectangle is rounded to whole pixels.
        QVERIFY(qAbs(cadre->geometry().center().y() - fenetre.vue.rect().center().y()) <= 1);
        erreurs->hide();
        QTRY_COMPARE(cadre->height(), hauteur);
        cadre->annuler();
        QTRY_VERIFY(issue.fini);
    }

    void grilleSelonLaLargeur_data()
    {
        QTest::addColumn<int>("colonnes");
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("colonnesVues");
        // The switch happens at 520 pixels: one pixel less and the grid falls back to a single
        // column, whatever number was requested.
        QTest::addRow("3 colonnes, 519") << 3 << 519 << 1;
        QTest::addRow("3 colonnes, 520") << 3 << 520 << 3;
        QTest::addRow("2 colonnes, 519") << 2 << 519 << 1;
        QTest::addRow("2 colonnes, 800") << 2 << 800 << 2;
    }

    void grilleSelonLaLargeur()
    {
        QFETCH(int, colonnes);
        QFETCH(int, largeur);
        QFETCH(int, colonnesVues);
        QList<QWidget *> enfants;
        for (int i = 0; i < 4; ++i) {
            auto *w = new QWidget;
            // The second child is taller so that rows differ in height. In one column the tops are
            // 0, 54, 128 and 182; in two or three columns the second row starts at 60 + 14 = 74.
            w->setFixedHeight(i == 1 ? 60 : 40);
            w->setMinimumWidth(10);
            w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            enfants << w;
        }
        GrilleChamps grille(enfants, colonnes);
        grille.resize(largeur, grille.heightForWidth(largeur));
        grille.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grille));
        // The window system could impose another width, and every position expected below is
        // derived from this one.
        QCOMPARE(grille.width(), largeur);
        // Columns are 16 apart and share what remains. For 520 and three columns: (520 - 32) / 3 =
        // 162.67, so the second one starts near 178.67. Hence the one-pixel tolerance on widths
        // and x.
        const double attendue = double(largeur - (colonnesVues - 1) * 16) / colonnesVues;
        for (int i = 0; i < enfants.size(); ++i) {
            const QRect g = enfants.at(i)->geometry();
            QVERIFY2(qAbs(g.width() - attendue) <= 1, qPrintable(QString::number(g.width())));
            // Children fill the grid row by row: with three columns, child 3 goes to column 0 of
            // row 1.
            const int colonne = i % colonnesVues;
            const int ligne = i / colonnesVues;
            QVERIFY(qAbs(g.x() - colonne * (attendue + 16)) <= 1);
            // La hauteur d'une ligne est celle de son plus haut enfant, puis 14 d'écart.
            int y = 0;
            // Adds up the rows above this one, each with its own tallest child.
            for (int l = 0; l < ligne; ++l) {
                int h = 0;
                for (int c = 0; c < colonnesVues && l * colonnesVues + c < enfants.size(); ++c)
                    h = qMax(h, enfants.at(l * colonnesVues + c)->height());
                y += h + 14;
            }
            // Exact this time, since heights and gaps are whole numbers.
            QCOMPARE(g.y(), y);
        }
    }
};

// Creates the QApplication and runs the private slots, each with its _data function if there is
// one. The moc file is included after it because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(TestFormulaire)
#include "tst_formulaire.moc"
