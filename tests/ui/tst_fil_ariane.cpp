// Fil d'Ariane : séparateurs, retour à la ligne, couleurs et navigation par le routeur.
#include "shell/routes.h"
#include "socle/conteneur.h"
#include "support/affichage_provisoire.h"
#include "ui/fil_ariane.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QLabel>
#include <QTest>

namespace {

// The two routes are enough for the test: the start location and "/biens/120" both match
// "/biens/:id", and "/registre" has its own route. The pages ignore the container and the match.
std::vector<Route> routesEssai()
{
    // The inner lambda captures nom by copy because the builder it returns is called long after
    // page() has ended.
    const auto page = [](const QString &nom) {
        return [nom](Conteneur &, const Correspondance &) -> QWidget * { return new QLabel(nom); };
    };
    return {{QStringLiteral("/registre"), page(QStringLiteral("registre"))},
            {QStringLiteral("/biens/:id"), page(QStringLiteral("bien"))}};
}

// The caller owns the returned container; each test puts it in a unique_ptr. The router starts at
// "/biens/7", which no segment of troisSegments() points to, so a click on any link shows up as a
// change of location.
Conteneur *conteneurEssai()
{
    return new Conteneur({surchargerAvec(routeurProvider, [](Ref &ref) {
        return std::make_shared<Routeur>(ref.conteneur(), routesEssai(), std::vector<RouteMiseEnPage>{},
                                         QStringLiteral("/biens/7"));
    })});
}

// Laid out, these three segments give five elements: 0, 2 and 4 are the segments, 1 and 3 the
// separators. The last segment has no route, so it is plain text; the tests below rely on these
// indexes.
std::vector<SegmentAriane> troisSegments()
{
    return {{QStringLiteral("Registre"), QStringLiteral("/registre")},
            {QStringLiteral("IMM-000120 · Chariot élévateur"), QStringLiteral("/biens/120")},
            {QStringLiteral("Batterie de traction"), std::nullopt}};
}

QStringList textes(const std::vector<FilAriane::Element> &elements)
{
    QStringList l;
    for (const auto &e : elements)
        l << e.texte;
    return l;
}

// Counts exact matches only, so antialiased edge pixels are left out. The zone is used directly as
// image coordinates, which holds when one widget unit is one image pixel.
int compter(const QImage &image, const QRectF &zone, const QColor &couleur)
{
    int n = 0;
    // toAlignedRect() rounds outwards to keep partly covered pixels, and the intersection keeps
    // pixelColor() inside the image. An empty intersection gives 0.
    const QRect r = zone.toAlignedRect().intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y) == couleur)
                ++n;
    return n;
}

// Pixels d'encre (loin du fond) plus proches de `couleur` que de `autre`.
int encre(const QImage &image, const QRectF &zone, const QColor &fond, const QColor &couleur, const QColor &autre)
{
    // Sum of the three channel differences, from 0 to 765.
    const auto distance = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
    };
    int n = 0;
    const QRect r = zone.toAlignedRect().intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // On a white background, (220, 220, 220) is at distance 105 and counts as ink, while
            // (230, 230, 230) is at 75 and does not. A pixel equally far from both colours counts
            // for neither.
            if (distance(c, fond) > 100 && distance(c, couleur) < distance(c, autre))
                ++n;
        }
    return n;
}

} // namespace

// Each test builds its own container and trail, then checks the zones returned by disposer()
// against the texts, the painted pixels or the result of a click at their centre.
class TestFilAriane : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { chargerPolices(); }
    // Runs before every test and every data row, so the dark palette applied last in
    // couleursDesLiensEtDuTexte does not carry over to the next test.
    void init() { AffichageProvisoire::poser(1.0, paletteClaire); }

    void unSegmentSansSeparateur()
    {
        std::unique_ptr<Conteneur> c(conteneurEssai());
        FilAriane fil(*c, {{QStringLiteral("Registre"), QStringLiteral("/registre")}});
        QCOMPARE(textes(fil.disposer(800)), QStringList{QStringLiteral("Registre")});
    }

    void separateursEntreLesSegments()
    {
        std::unique_ptr<Conteneur> c(conteneurEssai());
        FilAriane fil(*c, troisSegments());
        const auto elements = fil.disposer(800);
        QCOMPARE(textes(elements), (QStringList{QStringLiteral("Registre"), QStringLiteral("\u203A"),
                                                QStringLiteral("IMM-000120 · Chariot élévateur"),
                                                QStringLiteral("\u203A"), QStringLiteral("Batterie de traction")}));
        // Assez large : une seule rangée, dans l'ordre.
        for (size_t i = 1; i < elements.size(); ++i) {
            QCOMPARE(elements[i].zone.top(), elements[0].zone.top());
            // Strictly greater: neighbours must leave a gap, not merely avoid overlapping.
            QVERIFY(elements[i].zone.left() > elements[i - 1].zone.right());
        }
    }

    void retourALaLigne_data()
    {
        QTest::addColumn<int>("largeur");
        QTest::addRow("étroit") << 220;
        QTest::addRow("très étroit") << 90;
    }

    void retourALaLigne()
    {
        QFETCH(int, largeur);
        std::unique_ptr<Conteneur> c(conteneurEssai());
        FilAriane fil(*c, troisSegments());
        const auto elements = fil.disposer(largeur);
        // Wrapping neither drops nor splits an element: three segments and two separators at any
        // width tested.
        QCOMPARE(elements.size(), size_t(5));
        qreal bas = 0;
        for (size_t i = 0; i < elements.size(); ++i) {
            const QRectF &z = elements[i].zone;
            // Zones have fractional coordinates, hence the half-pixel tolerance.
            QVERIFY(z.right() <= largeur + 0.5);
            // L'ordre de lecture est gardé : chaque élément suit le précédent, sur la même
            // rangée ou sur une suivante.
            if (i > 0) {
                const QRectF &avant = elements[i - 1].zone;
                QVERIFY(z.top() > avant.top() || (z.top() == avant.top() && z.left() > avant.right()));
            }
            // Les séparateurs restent entre deux segments.
            QCOMPARE(elements[i].separateur, i % 2 == 1);
            bas = qMax(bas, z.bottom());
        }
        // Without this check, a layout that stayed on one row could satisfy the loop above.
        QVERIFY(elements.back().zone.top() > elements.front().zone.top());
        // The height is a whole number, so the lowest edge is rounded up: a bottom at 41.2 needs
        // 42, or the last row would be cut.
        QCOMPARE(fil.heightForWidth(largeur), qCeil(bas));
    }

    // Les largeurs gardées d'une passe à l'autre suivent la taille du texte : un fil mesuré à la
    // taille normale se redispose à la plus grande comme un fil neuf.
    void mesuresSuiventLaTailleDuTexte()
    {
        std::unique_ptr<Conteneur> c(conteneurEssai());
        FilAriane fil(*c, troisSegments());
        const QSize normale = fil.sizeHint();
        // Measuring at the normal size first matters: it gives the trail widths to keep, which the
        // larger size must then replace.
        const int hauteurNormale = fil.heightForWidth(220);
        AffichageProvisoire grand(1.3);
        const FilAriane neuf(*c, troisSegments());
        QCOMPARE(fil.sizeHint(), neuf.sizeHint());
        // Equality with the new trail would also hold if the larger size had no effect at all;
        // this check and the one on the height rule that out.
        QVERIFY(fil.sizeHint().width() > normale.width());
        QCOMPARE(fil.heightForWidth(220), neuf.heightForWidth(220));
        QVERIFY(fil.heightForWidth(220) > hauteurNormale);
        // Going back must restore the first measure, so the large widths must not stay either.
        grand.taille(1.0);
        QCOMPARE(fil.sizeHint(), normale);
    }

    void couleursDesLiensEtDuTexte()
    {
        std::unique_ptr<Conteneur> c(conteneurEssai());
        FilAriane fil(*c, troisSegments());
        // The widget gets the same width as the disposer(800) call below, so that the zones match
        // what is painted.
        fil.resize(800, fil.heightForWidth(800));
        // The same trail is painted under both palettes; a colour kept from the first one would
        // fail on the second pass.
        for (const Palette *p : {&paletteClaire, &paletteSombre}) {
            appliquerPalette(*p);
            const QImage image = fil.grab().toImage();
            const auto elements = fil.disposer(800);
            QVERIFY(compter(image, elements[0].zone, p->accentTexte) > 5);
            QCOMPARE(compter(image, elements[0].zone, p->texteDiscret), 0);
            // The separator is a small thin glyph that may have no pixel of the pure colour, so
            // its ink is sorted by the nearer colour instead of by exact match.
            QVERIFY(encre(image, elements[1].zone, p->fond, p->texteDiscret, p->accentTexte) > 2);
            QCOMPARE(encre(image, elements[1].zone, p->fond, p->accentTexte, p->texteDiscret), 0);
            QVERIFY(compter(image, elements[4].zone, p->texteDiscret) > 5);
            QCOMPARE(compter(image, elements[4].zone, p->accentTexte), 0);
        }
    }

    void unLienRemplaceLaLocation()
    {
        std::unique_ptr<Conteneur> c(conteneurEssai());
        auto routeur = c->lire(routeurProvider);
        FilAriane fil(*c, troisSegments());
        fil.resize(800, fil.heightForWidth(800));
        fil.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fil));
        // Uses the real width, since the window system may not grant the 800 requested.
        const auto elements = fil.disposer(fil.width());

        // Le texte sans route et le séparateur ne mènent nulle part.
        QTest::mouseClick(&fil, Qt::LeftButton, {}, elements[4].zone.center().toPoint());
        QTest::mouseClick(&fil, Qt::LeftButton, {}, elements[1].zone.center().toPoint());
        // Lets pending events run, so that a navigation arriving slightly late would still be
        // caught by the comparison.
        QTest::qWait(10);
        QCOMPARE(routeur->location(), QStringLiteral("/biens/7"));

        // Only the id changes here, from 7 to 120, under the same route. The zones stay valid for
        // the next click because the trail is not rebuilt.
        QTest::mouseClick(&fil, Qt::LeftButton, {}, elements[2].zone.center().toPoint());
        QTRY_COMPARE(routeur->location(), QStringLiteral("/biens/120"));
        QTest::mouseClick(&fil, Qt::LeftButton, {}, elements[0].zone.center().toPoint());
        QTRY_COMPARE(routeur->location(), QStringLiteral("/registre"));
    }

    void laNavigationPeutDetruireLeFil()
    {
        // La page qui porte le fil est remplacée par la navigation qu'il déclenche.
        std::unique_ptr<Conteneur> c(conteneurEssai());
        auto routeur = c->lire(routeurProvider);
        QPointer<FilAriane> fil = new FilAriane(*c, troisSegments());
        // The slot deletes the trail as soon as the location changes, possibly while its own mouse
        // handler is still running, so that handler must not touch the object after navigating.
        // The trail is also the context of the connection, which ends with it.
        QObject::connect(routeur.get(), &Routeur::locationChangee, fil, [&fil] { delete fil.data(); });
        fil->resize(800, fil->heightForWidth(800));
        fil->show();
        QVERIFY(QTest::qWaitForWindowExposed(fil));
        QTest::mouseClick(fil, Qt::LeftButton, {}, fil->disposer(800)[0].zone.center().toPoint());
        QTRY_COMPARE(routeur->location(), QStringLiteral("/registre"));
        // The QPointer becomes null on destruction, which proves that the slot really ran.
        QVERIFY(!fil);
    }
};

QTEST_MAIN(TestFilAriane)
#include "tst_fil_ariane.moc"
