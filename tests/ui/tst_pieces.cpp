// Pièces d'affichage : couleurs des tons, icônes des avis, lignes d'information, cartes de
// chiffre, panneau d'erreur, marques de vérification et en-têtes d'administration.
#include "support/affichage_provisoire.h"
#include "ui/bloc_marque.h"
#include "ui/carte_chiffre.h"
#include "ui/chargement.h"
#include "ui/encadre_avis.h"
#include "ui/entete_tableau_admin.h"
#include "ui/etape_numerotee.h"
#include "ui/icone_peinte.h"
#include "ui/ligne_info.h"
#include "ui/ligne_verification.h"
#include "ui/logo_marque.h"
#include "ui/palette.h"
#include "ui/panneau_erreur.h"
#include "ui/pastille.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/tons.h"

#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <stdexcept>

// Builds small display widgets one at a time and checks their colours, sizes, text and reactions.
// Many tests render a widget to an image and sample or count its pixels, while others read
// accessors and named children or deliver a mouse click. Rows from the _data slots feed the slot
// of the same name, and the free helpers turn a widget into an image and the image into numbers.
// The palette and the text size factor are state shared by the whole process, so init() puts them
// back to known values before each run. The declaration here lets Ton serve as a test column.
Q_DECLARE_METATYPE(Ton)

namespace {

// Gives an opaque colour from 0xRRGGBB, so that it compares equal to a pixel read from an opaque
// rendering.
QColor hex(unsigned rgb)
{
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

// Counts the pixels whose red, green and blue each differ from the wanted colour by at most the
// tolerance; alpha is ignored. With a tolerance of 2, 0x07613D counts as 0x05603F, since the gaps
// are 2, 1 and 2, but 0x08603F does not, its red being 3 away. The default of 0 asks for an exact
// match.
int compter(const QImage &image, const QColor &couleur, int tolerance = 0)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - couleur.red()) <= tolerance && qAbs(c.green() - couleur.green()) <= tolerance &&
                qAbs(c.blue() - couleur.blue()) <= tolerance)
                ++n;
        }
    return n;
}

// Sizes the widget as a layout would for this width, then paints it into an image without having
// to show it. The widget keeps that size afterwards, and couleursDesTons relies on this when it
// grabs again without resizing. RGB32 drops the alpha channel, so colours compare as opaque.
QImage rendu(QWidget &vue, int largeur)
{
    vue.resize(largeur, vue.hasHeightForWidth() ? vue.heightForWidth(largeur) : vue.sizeHint().height());
    return vue.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Part remplie de la barre de proportion : la rangée qui porte le plus de pixels de barre.
std::optional<double> partRemplie(const QImage &image, const Palette &p)
{
    int meilleure = 0;
    double part = 0;
    for (int y = 0; y < image.height(); ++y) {
        int rempli = 0;
        int piste = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Both matches are exact, so a pixel blended at a rounded end or at the boundary
            // counts neither as filled nor as track.
            if (c == orangeMarque())
                ++rempli;
            else if (c == p.surfaceNeutre)
                ++piste;
        }
        // Only a strictly wider row replaces the best one, so the first of several equal rows is
        // kept. The same test guarantees a sum above zero before the division. A row with 100
        // filled and 100 track pixels gives 0.5.
        if (rempli + piste > meilleure) {
            meilleure = rempli + piste;
            part = double(rempli) / (rempli + piste);
        }
    }
    // Fewer than 20 bar pixels in the best row means there is no bar, which the caller must tell
    // apart from an empty bar, whose part is 0.0.
    if (meilleure < 20)
        return std::nullopt;
    return part;
}

} // namespace

// Each private slot is a test run by Qt Test, once per row when a slot with the same name plus
// _data exists. Tests may leave another palette or text factor behind, because init() runs again
// before the next row.
class TestPieces : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { chargerPolices(); }
    // Runs before each test function and each data row. Tests such as ligneInfoSuitLaPalette end
    // with the dark palette and mesuresSuiventLesChangements can end with a factor of 1.5; without
    // this call they would disturb the ones that follow.
    void init() { AffichageProvisoire::poser(1.0, paletteClaire); }

    // The expected colours are written out as literals rather than read from the palettes, so a
    // change to a palette entry shows up here. Six tones in two palettes make twelve rows.
    void couleursDesTons_data()
    {
        QTest::addColumn<Ton>("ton");
        QTest::addColumn<bool>("sombre");
        QTest::addColumn<QColor>("texte");
        QTest::addColumn<QColor>("fond");
        QTest::addRow("ok clair") << Ton::ok << false << hex(0x05603F) << hex(0xE1F5EC);
        QTest::addRow("warn clair") << Ton::warn << false << hex(0x8A4B00) << hex(0xFEF1D6);
        QTest::addRow("err clair") << Ton::err << false << hex(0xB91C1C) << hex(0xFDEAEA);
        QTest::addRow("info clair") << Ton::info << false << hex(0x1D4ED8) << hex(0xE6EEFE);
        QTest::addRow("neutre clair") << Ton::neutre << false << hex(0x454B65) << hex(0xEDEFF6);
        QTest::addRow("marque clair") << Ton::marque << false << hex(0x9A3412) << hex(0xFFEDE1);
        QTest::addRow("ok sombre") << Ton::ok << true << hex(0x5FD9A3) << hex(0x0F2E23);
        QTest::addRow("warn sombre") << Ton::warn << true << hex(0xF6C35B) << hex(0x35280E);
        QTest::addRow("err sombre") << Ton::err << true << hex(0xF88A8A) << hex(0x3B1818);
        QTest::addRow("info sombre") << Ton::info << true << hex(0x8AAEFB) << hex(0x172440);
        QTest::addRow("neutre sombre") << Ton::neutre << true << hex(0xC5C9D8) << hex(0x252A36);
        QTest::addRow("marque sombre") << Ton::marque << true << hex(0xFDA574) << hex(0x3A2217);
    }

    // Chaque ton donne son couple ; pastilles et avis le peignent, et suivent la palette
    // courante sans être reconstruits.
    void couleursDesTons()
    {
        QFETCH(Ton, ton);
        QFETCH(bool, sombre);
        QFETCH(QColor, texte);
        QFETCH(QColor, fond);
        const Palette &palette = sombre ? paletteSombre : paletteClaire;
        const Palette &autre = sombre ? paletteClaire : paletteSombre;
        QCOMPARE(couleursTon(ton, palette).texte, texte);
        QCOMPARE(couleursTon(ton, palette).fond, fond);

        // Both widgets are built once and live through the palette changes below, so a colour kept
        // from construction or from an earlier paint would be caught.
        Pastille pastille(QStringLiteral("Rapprochement"), ton, QStringLiteral("tag"));
        EncadreAvis avis(ton, QStringList{QStringLiteral("Un avis.")});
        rendu(pastille, pastille.sizeHint().width());
        rendu(avis, 320);
        appliquerPalette(autre);
        // The sample sits 4 px from the right edge at mid-height, where the background shows
        // rather than the text. Under the other palette it must differ from the expected
        // background.
        QVERIFY(rendu(pastille, pastille.width()).pixelColor(pastille.width() - 4, pastille.height() / 2) != fond);
        appliquerPalette(palette);
        // Called without a palette, couleursTon must answer for the current one, which has just
        // been set.
        QCOMPARE(couleursTon(ton).texte, texte);
        for (QWidget *vue : {static_cast<QWidget *>(&pastille), static_cast<QWidget *>(&avis)}) {
            const QImage image = vue->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(image.pixelColor(image.width() - 4, image.height() / 2), fond);
            // Le texte et l'icône sont dans la couleur du ton.
            QVERIFY2(compter(image, texte, 2) > 10, qPrintable(vue->metaObject()->className()));
            // Not one pixel of the other palette's background may remain, which would betray a
            // partial repaint or a stale colour.
            QCOMPARE(compter(image, couleursTon(ton, autre).fond), 0);
        }
    }

    // An empty second column means that no icon name is given and the tone decides. The info,
    // neutral and brand tones share one icon; a name that is given wins over the tone, as the last
    // row shows with a warning.
    void iconeDeLAvis_data()
    {
        QTest::addColumn<Ton>("ton");
        QTest::addColumn<QString>("donnee");
        QTest::addColumn<QString>("attendue");
        QTest::addRow("warn") << Ton::warn << QString() << QStringLiteral("triangle-exclamation-point");
        QTest::addRow("err") << Ton::err << QString() << QStringLiteral("circle-x");
        QTest::addRow("ok") << Ton::ok << QString() << QStringLiteral("circle-check");
        QTest::addRow("info") << Ton::info << QString() << QStringLiteral("info");
        QTest::addRow("neutre") << Ton::neutre << QString() << QStringLiteral("info");
        QTest::addRow("marque") << Ton::marque << QString() << QStringLiteral("info");
        QTest::addRow("donnée l'emporte")
            << Ton::warn << QStringLiteral("database-backup") << QStringLiteral("database-backup");
    }

    void iconeDeLAvis()
    {
        QFETCH(Ton, ton);
        QFETCH(QString, donnee);
        QFETCH(QString, attendue);
        EncadreAvis avis(ton, QStringList{QStringLiteral("Texte")}, donnee);
        QCOMPARE(avis.icone(), attendue);
        // The accessor only reports the chosen name, so the child that paints the icon is checked
        // as well, for its name and for its colour.
        auto *icone = avis.findChild<IconePeinte *>(QStringLiteral("encadre-avis-icone"));
        QVERIFY(icone);
        QCOMPARE(icone->nom(), attendue);
        QCOMPARE(icone->couleur(), couleursTon(ton).texte);
    }

    void avisAvecDesVues()
    {
        auto *bouton = new QPushButton(QStringLiteral("Installer ce serveur"));
        EncadreAvis avis(Ton::info, QList<QWidget *>{EncadreAvis::texte(Ton::info,
                                                                        QStringLiteral("Ce serveur est neuf : "
                                                                                       "aucun compte n’existe "
                                                                                       "encore."),
                                                                        QFont::DemiBold),
                                                     bouton});
        // A notice wraps its text, so its height has to be asked for the width it will get before
        // it is shown.
        avis.resize(500, avis.heightForWidth(500));
        avis.show();
        QVERIFY(QTest::qWaitForWindowExposed(&avis));
        auto *texte = avis.findChild<TextePeint *>();
        QVERIFY(texte);
        QCOMPARE(texte->style().teinte(), paletteClaire.info);
        QCOMPARE(texte->style().police().weight(), QFont::DemiBold);
        // Le bouton garde sa largeur, sous le texte.
        QVERIFY(bouton->width() < 300);
        // QRect::bottom() is top + height - 1, so a button that starts right under the text
        // passes. The two positions are relative to their parents, which makes the comparison
        // meaningful only while both widgets share one.
        QVERIFY(bouton->y() >= texte->geometry().bottom());
    }

    // Absent, empty and blank values all show an em dash in the ordinary font, even when fixed
    // pitch is requested. A value with real content keeps its outer spaces, and markup is shown as
    // typed.
    void ligneInfo_data()
    {
        QTest::addColumn<std::optional<QString>>("valeur");
        QTest::addColumn<bool>("chasseFixe");
        QTest::addColumn<QString>("affiche");
        QTest::addColumn<bool>("enChasseFixe");
        QTest::addRow("absente") << std::optional<QString>() << false << QStringLiteral("\u2014") << false;
        QTest::addRow("trois espaces, chasse fixe")
            << std::optional<QString>(QStringLiteral("   ")) << true << QStringLiteral("\u2014") << false;
        QTest::addRow("vide, chasse fixe")
            << std::optional<QString>(QString()) << true << QStringLiteral("\u2014") << false;
        QTest::addRow("présente, non rognée")
            << std::optional<QString>(QStringLiteral(" IMM-0042 ")) << true << QStringLiteral(" IMM-0042 ") << true;
        QTest::addRow("présente, normale") << std::optional<QString>(QStringLiteral("<b>Siège</b>")) << false
                                           << QStringLiteral("<b>Siège</b>") << false;
    }

    void ligneInfo()
    {
        QFETCH(std::optional<QString>, valeur);
        QFETCH(bool, chasseFixe);
        QFETCH(QString, affiche);
        QFETCH(bool, enChasseFixe);
        LigneInfo ligne(QStringLiteral("Numéro"), valeur, chasseFixe);
        ligne.resize(500, 40);
        // Showing the row first applies the style sheet and runs the layout; the font and the x
        // position read below depend on both.
        ligne.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ligne));
        auto *etiquette = ligne.findChild<QLabel *>(QStringLiteral("ligne-info-valeur"));
        QVERIFY(etiquette);
        QCOMPARE(etiquette->text(), affiche);
        // Plain text keeps a value such as <b>Siège</b> literal; automatic detection would render
        // it as bold.
        QCOMPARE(etiquette->textFormat(), Qt::PlainText);
        QVERIFY(etiquette->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(ligne.enChasseFixe(), enChasseFixe);
        // La police réellement retenue, après la feuille de style de l'application.
        QCOMPARE(QFontInfo(etiquette->font()).fixedPitch(), enChasseFixe);
        QCOMPARE(etiquette->font().pixelSize(), enChasseFixe ? 13 : 14);
        // La valeur commence après la colonne de 150 du libellé.
        QCOMPARE(etiquette->x(), LigneInfo::largeurLibelle);
    }

    // Peindre ne touche pas à la feuille de style (ce serait une boucle de repeintures) ; un
    // changement de palette, si.
    void texteSelectionnableFeuilleRefaiteAuChangementDePaletteSeulement()
    {
        appliquerPalette(paletteClaire);
        // Drains whatever the palette call has queued, so that no late style change reaches the
        // counter installed below.
        QCoreApplication::processEvents();
        TexteSelectionnable texte(QStringLiteral("IMM-0042"), styleCorps());
        texte.resize(200, 40);
        texte.show();
        QVERIFY(QTest::qWaitForWindowExposed(&texte));
        // Counts the StyleChange events of the widget it watches. It overrides only a virtual
        // function and declares no signal or slot, so a local struct without Q_OBJECT is enough.
        struct Compteur : QObject {
            int changements = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                // The comparison adds 0 or 1, and returning false lets the event go on to the
                // widget.
                changements += e->type() == QEvent::StyleChange;
                return false;
            }
        } compteur;
        texte.installEventFilter(&compteur);
        // repaint() paints at once, unlike update(), which merges requests; three real paints have
        // taken place when the counter is read.
        for (int i = 0; i < 3; ++i)
            texte.repaint();
        QCOMPARE(compteur.changements, 0);
        // La couleur vient de sa feuille ou de la règle de son style dans celle de l'application.
        QCOMPARE(texte.palette().color(QPalette::WindowText), paletteClaire.texte);
        // Caché, il ne peint pas : sa feuille suit quand même la palette.
        texte.hide();
        appliquerPalette(paletteSombre);
        // The new colour may arrive through the event loop, hence the waiting form of the
        // comparison.
        QTRY_COMPARE(texte.palette().color(QPalette::WindowText), paletteSombre.texte);
        // Exactly one style change for one palette change; showing and painting the widget again
        // below must not add a second.
        QCOMPARE(compteur.changements, 1);
        texte.show();
        QVERIFY(QTest::qWaitForWindowExposed(&texte));
        texte.repaint();
        QCOMPARE(compteur.changements, 1);
        appliquerPalette(paletteClaire);
        QCoreApplication::processEvents();
    }

    // Les mesures gardées d'un texte suivent chaque changement : mesuré avant, puis changé, il
    // mesure comme un texte neuf bâti tel quel.
    void mesuresSuiventLesChangements_data()
    {
        // The number selects the case of the switch in the test, and the tests on it there set up
        // the starting state for that change.
        QTest::addColumn<int>("changement");
        QTest::addRow("texte") << 0;
        QTest::addRow("style") << 1;
        QTest::addRow("suffixe") << 2;
        QTest::addRow("lignes max") << 3;
        QTest::addRow("taille du texte") << 4;
    }
    void mesuresSuiventLesChangements()
    {
        QFETCH(int, changement);
        const QString court = QStringLiteral("Bureau");
        const QString long_ = QStringLiteral("Bâtiment administratif, aile nord, deuxième étage, bureau du contrôle");
        // Only the text change starts from the short text. All cases therefore end with the long
        // one, which lets a single fresh widget serve as the reference.
        TextePeint texte(changement == 0 ? court : long_, styleCorps());
        texte.definirLignesMax(changement == 3 ? 0 : 2);
        // These calls fill any kept measures before the change. Without them nothing stale could
        // exist and the comparison would prove nothing.
        const QSize avant = texte.sizeHint();
        const int hauteurAvant = texte.heightForWidth(120);
        QVERIFY(hauteurAvant > 0);
        QVERIFY(texte.minimumSizeHint().isValid());
        switch (changement) {
        case 0:
            texte.definirTexte(long_);
            break;
        case 1:
            texte.definirStyle(styleTitre());
            break;
        case 2:
            texte.definirSuffixe(QStringLiteral(" *"), &Palette::danger);
            break;
        case 3:
            texte.definirLignesMax(1);
            break;
        case 4:
            // The factor is global and the widget receives no call of its own, so it has to notice
            // the change by itself. init() sets the factor back for the next run.
            definirFacteurTexte(1.5);
            break;
        }
        // Built after the change, so it measures with the current text factor and has no earlier
        // measures to reuse.
        TextePeint neuf(long_, changement == 1 ? styleTitre() : styleCorps());
        neuf.definirLignesMax(changement == 3 ? 1 : 2);
        if (changement == 2)
            neuf.definirSuffixe(QStringLiteral(" *"), &Palette::danger);
        QCOMPARE(texte.heightForWidth(120), neuf.heightForWidth(120));
        QCOMPARE(texte.sizeHint(), neuf.sizeHint());
        QCOMPARE(texte.minimumSizeHint(), neuf.minimumSizeHint());
        // Makes sure the change really altered a measure, since a change without effect would let
        // the comparisons above pass for nothing. The suffix is exempt and only has to match the
        // fresh widget.
        if (changement != 2)
            QVERIFY(texte.sizeHint() != avant || texte.heightForWidth(120) != hauteurAvant);
    }

    void ligneInfoSuitLaPalette()
    {
        LigneInfo ligne(QStringLiteral("Numéro"), QStringLiteral("IMM-0042"), true);
        ligne.resize(500, 40);
        ligne.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ligne));
        auto *etiquette = ligne.findChild<QLabel *>(QStringLiteral("ligne-info-valeur"));
        appliquerPalette(paletteSombre);
        // Lets queued palette updates reach the label before the image is taken.
        QCoreApplication::processEvents();
        const QImage image = ligne.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(etiquette->palette().color(etiquette->foregroundRole()), paletteSombre.texte);
        QVERIFY(compter(image, paletteSombre.texteDiscret, 2) > 5);
        // An exact match on the light text colour: even one pixel of it would mean that some text
        // was not repainted for the dark palette.
        QCOMPARE(compter(image, paletteClaire.texte), 0);
    }

    // The drawn part is the ratio clamped to 0..1, so 1.7 fills the bar and -0.2 leaves it empty.
    // A missing ratio draws no bar at all, which differs from a ratio of zero.
    void barreDeLaCarteChiffre_data()
    {
        QTest::addColumn<std::optional<double>>("ratio");
        QTest::addColumn<std::optional<double>>("part");
        QTest::addRow("1.7 : pleine") << std::optional<double>(1.7) << std::optional<double>(1.0);
        QTest::addRow("-0.2 : vide") << std::optional<double>(-0.2) << std::optional<double>(0.0);
        QTest::addRow("0.5 : moitié") << std::optional<double>(0.5) << std::optional<double>(0.5);
        QTest::addRow("sans ratio : pas de barre") << std::optional<double>() << std::optional<double>();
    }

    void barreDeLaCarteChiffre()
    {
        QFETCH(std::optional<double>, ratio);
        QFETCH(std::optional<double>, part);
        for (const Palette *palette : {&paletteClaire, &paletteSombre}) {
            appliquerPalette(*palette);
            CarteChiffre carte(QStringLiteral("Amorti"), QStringLiteral("42 %"), QStringLiteral("77 385 000 F"), ratio);
            const auto mesuree = partRemplie(rendu(carte, 260), *palette);
            // A mismatch leaves the test here, so the dereference below is reached only when both
            // values exist.
            QCOMPARE(mesuree.has_value(), part.has_value());
            // The margin of 0.03 absorbs blended pixels at the ends and rounding to whole pixels;
            // on a bar 200 px wide it allows just under 6 px.
            if (part)
                QVERIFY2(qAbs(*mesuree - *part) < 0.03, qPrintable(QString::number(*mesuree)));
        }
    }

    void valeurReduitePourTenir()
    {
        // Trop large : réduite ; assez de place : jamais agrandie au-delà de sa taille.
        CarteChiffre etroite(QStringLiteral("Valeur"), QStringLiteral("1 234 567 890 123 F"));
        CarteChiffre large(QStringLiteral("Valeur"), QStringLiteral("12 F"));
        const QImage a = rendu(etroite, 140);
        const QImage b = rendu(large, 600);
        // Returns the leftmost and rightmost columns holding the exact colour. When no pixel
        // matches, the pair is the image width and -1.
        const auto encre = [](const QImage &image, const QColor &couleur) {
            int gauche = image.width(), droite = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y) == couleur) {
                        gauche = qMin(gauche, x);
                        droite = qMax(droite, x);
                    }
            return std::pair(gauche, droite);
        };
        const auto [g, d] = encre(a, paletteClaire.texte);
        // In a card 140 px wide, the value must keep 18 px free on both sides, so its ink lies
        // between columns 18 and 122.
        QVERIFY(g >= 18 && d <= 140 - 18);
        const auto [g2, d2] = encre(b, paletteClaire.texte);
        // A short value in a card 600 px wide still spans less than 60 px, far less than if it
        // were stretched to fill the room.
        QVERIFY(d2 - g2 < 60);
    }

    void panneauErreur()
    {
        int essais = 0;
        // The error travels as an exception_ptr, and the panel has to extract the message from it.
        // The action only counts its calls.
        PanneauErreur panneau(std::make_exception_ptr(std::runtime_error("Le serveur ne répond pas.")),
                              [&] { ++essais; });
        QCOMPARE(panneau.texte(), QStringLiteral("Le serveur ne répond pas."));
        auto *bouton = panneau.findChild<QPushButton *>(QStringLiteral("panneau-erreur-reessayer"));
        QVERIFY(bouton);
        QCOMPARE(bouton->text(), QStringLiteral("Réessayer"));
        QVERIFY(!bouton->icon().isNull());
        panneau.resize(700, 400);
        panneau.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panneau));
        auto *texte = panneau.findChild<TextePeint *>(QStringLiteral("panneau-erreur-texte"));
        // The text stays within 460 px although the panel is 700 px wide.
        QVERIFY(texte->width() <= 460);
        QCOMPARE(texte->style().teinte(), paletteClaire.texteSecondaire);
        // The simulated click is delivered before mouseClick returns, so the counter can be read
        // straight away.
        QTest::mouseClick(bouton, Qt::LeftButton);
        QCOMPARE(essais, 1);
    }

    void panneauDetruitParSonAction()
    {
        // L'écran remplace souvent le panneau dans l'action même.
        QPointer<PanneauErreur> panneau;
        // The lambda captures the QPointer by reference because the panel does not exist yet when
        // the lambda is built; by the time of the click the pointer has been assigned.
        panneau = new PanneauErreur(std::make_exception_ptr(std::runtime_error("Échec.")),
                                    [&panneau] { delete panneau.data(); });
        panneau->resize(500, 300);
        panneau->show();
        QVERIFY(QTest::qWaitForWindowExposed(panneau));
        // The action deletes the panel, and its button with it, while the click is still being
        // handled. Panel code must therefore touch no member once the action has run.
        QTest::mouseClick(panneau->findChild<QPushButton *>(QStringLiteral("panneau-erreur-reessayer")),
                          Qt::LeftButton);
        // A QPointer becomes null when its object is destroyed, which proves that the action did
        // run and delete the panel.
        QVERIFY(!panneau);
    }

    void chargementNeTourneQueVisible()
    {
        Chargement chargement;
        QVERIFY(!chargement.tourne());
        chargement.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chargement));
        QVERIFY(chargement.tourne());
        chargement.hide();
        // Checked right after hide(), with no event loop turn between them: the animation has to
        // stop as part of hiding.
        QVERIFY(!chargement.tourne());
    }

    void marqueDeVerification_data()
    {
        QTest::addColumn<std::optional<bool>>("ok");
        QTest::addColumn<QString>("icone");
        QTest::addRow("réussie") << std::optional<bool>(true) << QStringLiteral("circle-check");
        QTest::addRow("en échec") << std::optional<bool>(false) << QStringLiteral("circle-x");
        QTest::addRow("sans verdict") << std::optional<bool>() << QStringLiteral("circle");
    }

    // Checks the icon, the mark's colour and the row height in both palettes. The expected height
    // is 28 px: a line of 14 × 1.4 = 19.6 rounded up to 20, plus 8.
    void marqueDeVerification()
    {
        QFETCH(std::optional<bool>, ok);
        QFETCH(QString, icone);
        for (const Palette *p : {&paletteClaire, &paletteSombre}) {
            appliquerPalette(*p);
            LigneVerification ligne(ok, QStringLiteral("Les dotations sont calculées."));
            QCOMPARE(ligne.icone(), icone);
            // Three outcomes: no verdict takes the discreet text colour, true the success colour
            // and false the danger colour. The optional is tested before it is read.
            const QColor attendue = !ok ? p->texteDiscret : (*ok ? p->succes : p->danger);
            QCOMPARE(ligne.couleurMarque(), attendue);
            // La marque seule, à gauche du texte : jamais la couleur d'une autre issue.
            const QImage marque = rendu(ligne, 400).copy(0, 0, 18, 22);
            QVERIFY(compter(marque, attendue, 2) > 8);
            for (const QColor &autre : {p->succes, p->danger, p->texteDiscret})
                if (autre != attendue)
                    QCOMPARE(compter(marque, autre, 2), 0);
            // 8 px sous la rangée.
            QCOMPARE(ligne.heightForWidth(400), qCeil(14 * 1.4) + 8);
        }
    }

    // The second column holds the relative weights of the cells. An empty title still occupies its
    // column, and a shorter list takes the leading weights.
    void enteteAdministration_data()
    {
        QTest::addColumn<QStringList>("titres");
        QTest::addColumn<QList<int>>("parts");
        QTest::addRow("cinq titres") << QStringList{QStringLiteral("Personne"), QStringLiteral("Rôle"),
                                                    QStringLiteral("Montants"), QStringLiteral("Périmètre"),
                                                    QStringLiteral("Appareils")}
                                     << QList<int>{5, 3, 2, 3, 2};
        QTest::addRow("cinquième vide") << QStringList{QStringLiteral("Appareil"), QStringLiteral("Pour"),
                                                       QStringLiteral("Enrôlé le"), QStringLiteral("Dernière activité"),
                                                       QString()}
                                        << QList<int>{5, 3, 2, 3, 2};
        QTest::addRow("trois titres : les premiers poids")
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")} << QList<int>{5, 3, 2};
    }

    void enteteAdministration()
    {
        QFETCH(QStringList, titres);
        QFETCH(QList<int>, parts);
        EnteteTableauAdministration entete(titres);
        // The width is 20 px on the left, 1500 px of cells and 64 px on the right. With five
        // titles the weights add up to 15, so a unit is 100 px and the cells measure 500, 300,
        // 200, 300 and 200. With three they add up to 10, giving 750, 450 and 300.
        entete.resize(20 + 64 + 1500, entete.sizeHint().height());
        const QList<QRectF> cellules = entete.cellules();
        QCOMPARE(cellules.size(), parts.size());
        int total = 0;
        for (int p : parts)
            total += p;
        QCOMPARE(cellules.first().left(), 20.0);
        QCOMPARE(cellules.last().right(), 20.0 + 1500);
        for (int i = 0; i < parts.size(); ++i)
            QCOMPARE(cellules.at(i).width(), 1500.0 * parts.at(i) / total);
        // 10 px au-dessus et au-dessous du titre, fond surfaceDouce.
        QCOMPARE(cellules.first().top(), 10.0);
        // The point (3, 3) lies in the left and top margins, away from any title.
        QCOMPARE(entete.grab().toImage().pixelColor(3, 3), paletteClaire.surfaceDouce);
    }

    // Le numéro dans sa pastille de 22 px, le texte 10 px plus loin qui passe à la ligne,
    // 8 px dessous ; dans chaque palette.
    void etapeNumerotee_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<bool>("sombre");
        QTest::addRow("1, clair") << 1 << false;
        QTest::addRow("3, sombre") << 3 << true;
        QTest::addRow("12, clair") << 12 << false;
    }

    void etapeNumerotee()
    {
        QFETCH(int, numero);
        QFETCH(bool, sombre);
        const Palette &pal = sombre ? paletteSombre : paletteClaire;
        appliquerPalette(pal);
        const QString texte = QStringLiteral("Touchez « Scanner le QR code » et visez ce QR.");
        EtapeNumerotee etape(numero, texte);
        QCOMPARE(etape.numero(), numero);
        QCOMPARE(etape.texte(), texte);
        QCOMPARE(etape.accessibleName(), QString::number(numero) + QStringLiteral(". ") + texte);

        // Une ligne quand la place suffit : la pastille (22) ou la ligne de texte, plus 8.
        const QSize large = etape.sizeHint();
        // A width of 10000 px keeps the sentence on one line, so this is the height of a single
        // line.
        const qreal ligne = TextePeint::hauteur(texte, StyleTexte{14, QFont::Normal, &Palette::texte, 1.4}, 10000);
        // The taller of the badge and the text line sets the height: a line lower than 22 px gives
        // 22 + 8 = 30.
        QCOMPARE(large.height(), int(std::ceil(qMax<qreal>(ligne, 22))) + 8);
        QCOMPARE(large.width(), 22 + 10 +
                                    int(std::ceil(TextePeint::largeurNaturelle(
                                        texte, StyleTexte{14, QFont::Normal, &Palette::texte, 1.4}))));
        // À l'étroit, le texte passe à la ligne et l'étape grandit.
        QVERIFY(etape.heightForWidth(140) > large.height() + 10);

        etape.resize(large);
        const QImage image = etape.grab().toImage();
        QCOMPARE(image.pixelColor(11, 2), pal.accentFond);         // haut de la pastille
        // From the centre (11, 11), the middle of this pixel is about 12 px away, beyond the
        // radius of 11.
        QCOMPARE(image.pixelColor(2, 2) == pal.accentFond, false); // coin hors du cercle
        // Le numéro est écrit en accentTexte au centre de la pastille, rien dans la marge de 10 px.
        int chiffre = 0, marge = 0;
        for (int y = 0; y < 22; ++y) {
            for (int x = 0; x < 22; ++x)
                chiffre += image.pixelColor(x, y) == pal.accentTexte;
            // The gap covers columns 22 to 31. The two outer columns are skipped because the
            // smoothed edges of the badge or the text may touch them, and the others are compared
            // with the gap's own top pixel.
            for (int x = 23; x < 31; ++x)
                marge += image.pixelColor(x, y) != image.pixelColor(23, 0);
        }
        QVERIFY2(chiffre > 3, qPrintable(QString::number(chiffre)));
        QCOMPARE(marge, 0);
        // Les deux chiffres de 12 tiennent dans la pastille : rien ne déborde sous elle.
        for (int x = 0; x < 22; ++x)
            QCOMPARE(image.pixelColor(x, 23) == pal.accentTexte, false);
        appliquerPalette(paletteClaire);
    }

    void enteteAdministrationRefuseSixTitres()
    {
        const QStringList six{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
        // Building the header is enough to throw, so a sixth title is refused before anything is
        // laid out.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, EnteteTableauAdministration{six});
    }

    void blocMarque_data()
    {
        QTest::addColumn<int>("taille");
        QTest::addColumn<double>("facteur");
        QTest::addRow("36") << 36 << 1.0;
        QTest::addRow("44 à 1,3") << 44 << 1.3;
    }

    void blocMarque()
    {
        QFETCH(int, taille);
        QFETCH(double, facteur);
        // Sets the text factor for the duration of this scope, and must come before the block so
        // that its texts are built with it.
        const AffichageProvisoire affichage(facteur);
        BlocMarque bloc(taille);
        // The logo keeps its nominal size whatever the text factor: 44 stays 44 at 1.3.
        QCOMPARE(bloc.logo()->size(), QSize(taille, taille));
        auto *nom = bloc.findChild<TextePeint *>(QStringLiteral("bloc-marque-nom"));
        auto *ligne = bloc.findChild<TextePeint *>(QStringLiteral("bloc-marque-ligne"));
        QVERIFY(nom && ligne);
        QCOMPARE(nom->texte(), QStringLiteral("Tavelin"));
        QCOMPARE(ligne->texte(), QStringLiteral("Immobilisations · SYSCOHADA"));
        // The name follows both the logo size and the text factor: 0.47 × 36 = 16.92 gives 17 px,
        // and 0.47 × 44 × 1.3 = 26.88 gives 27 px.
        QCOMPARE(nom->style().police().pixelSize(), qRound(0.47 * taille * facteur));
        QCOMPARE(nom->lignesMax(), 1);
        QCOMPARE(ligne->lignesMax(), 1);
        // Coupés d'une ellipse, jamais repliés, quand la place manque.
        bloc.resize(taille + 40, bloc.sizeHint().height());
        bloc.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bloc));
        // With only 40 px beyond the logo, the line cannot fit. It has to report itself as cut at
        // its real width and keep the height of a single line.
        QVERIFY(ligne->estCoupe(ligne->width()));
        QCOMPARE(ligne->height(), qCeil(TextePeint::hauteurLigne(ligne->style())));
    }
};

// Supplies main() with an application object and runs the slots. The class is declared in a source
// file, so its moc output has to be included after it.
QTEST_MAIN(TestPieces)
#include "tst_pieces.moc"
