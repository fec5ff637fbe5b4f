// Icônes des ressources teintées à la demande.
#include "ui/icones.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

namespace {

// The counts are nested: autreTeinte never exceeds nets, which never exceeds couverts. A zero in
// autreTeinte therefore proves nothing unless nets is positive, and the tests check both.
struct Pixels {
    int couverts = 0;    // alpha > 0
    int nets = 0;        // alpha >= 128 : assez couverts pour juger leur teinte
    int autreTeinte = 0; // pixels nets d'une autre couleur que celle attendue
};

// Le lissage des bords laisse des pixels partiellement couverts, dont la teinte se lit
// à l'arrondi près une fois la prémultiplication défaite.
Pixels compter(const QImage &source, const QColor &attendue, const QRect &zone = QRect())
{
    // This format is not premultiplied, so the channels give the colour itself, whatever the
    // coverage of the pixel.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // A null zone means the whole image. Otherwise the zone is in physical pixels, not logical
    // units, and must lie inside the image.
    const QRect r = zone.isNull() ? image.rect() : zone;
    // Three levels either way: for an expected red of 0xB9, that is 185, values from 182 to 188
    // pass.
    const auto proche = [](int a, int b) { return std::abs(a - b) <= 3; };
    Pixels p;
    // The bounds are inclusive because QRect::bottom() and right() designate the last row and
    // column.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb px = image.pixel(x, y);
            if (qAlpha(px) > 0)
                ++p.couverts;
            if (qAlpha(px) >= 128) {
                ++p.nets;
                if (!proche(qRed(px), attendue.red()) || !proche(qGreen(px), attendue.green()) ||
                    !proche(qBlue(px), attendue.blue()))
                    ++p.autreTeinte;
            }
        }
    }
    return p;
}

} // namespace

// Covers the tinting of icons, its cache, unknown names and the two ways of painting, through a
// QIcon or straight into a rectangle, then every icon in the resources.
class TestIcones : public QObject {
    Q_OBJECT

private slots:
    void deuxCouleurs_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<qreal>("dpr");
        QTest::addRow("check 1x") << QStringLiteral("check") << 1.0;
        QTest::addRow("info 2x") << QStringLiteral("info") << 2.0;
        QTest::addRow("tag 1.5x, point plein") << QStringLiteral("tag") << 1.5;
    }

    // La même icône dans deux couleurs : chaque rendu ne contient que sa couleur.
    void deuxCouleurs()
    {
        QFETCH(QString, nom);
        QFETCH(qreal, dpr);
        const QColor rouge(0xB9, 0x1C, 0x1C);
        const QColor bleu(0x1D, 0x4E, 0xD8);

        const QPixmap enRouge = pixmapIcone(nom, rouge, 20, dpr);
        const QPixmap enBleu = pixmapIcone(nom, bleu, 20, dpr);
        QVERIFY(!enRouge.isNull());
        // The pixmap is sized in physical pixels: 20 at 1.5x gives 30. Its logical size stays 20 ×
        // 20, as checked two lines down.
        QCOMPARE(enRouge.size(), QSize(qRound(20 * dpr), qRound(20 * dpr)));
        QCOMPARE(enRouge.devicePixelRatio(), dpr);
        QCOMPARE(enRouge.deviceIndependentSize(), QSizeF(20, 20));

        const Pixels r = compter(enRouge.toImage(), rouge);
        const Pixels b = compter(enBleu.toImage(), bleu);
        // Guards the zeros that follow: an empty pixmap would have no pixel of the wrong colour
        // either.
        QVERIFY2(r.nets > 10, "trop peu de pixels peints");
        QCOMPARE(r.autreTeinte, 0);
        QCOMPARE(b.autreTeinte, 0);
        // Only the colour may change between the two renderings, so they must cover the same
        // number of pixels.
        QCOMPARE(b.nets, r.nets);
        // Le fond reste transparent.
        QVERIFY(r.couverts < enRouge.width() * enRouge.height() / 2);
    }

    void couleurTranslucide()
    {
        QColor voile(0, 128, 0, 100);
        const QImage image =
            pixmapIcone(QStringLiteral("square"), voile, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        int maxAlpha = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                maxAlpha = std::max(maxAlpha, qAlpha(image.pixel(x, y)));
        // The transparency must apply once to the whole drawing. If two overlapping parts were
        // each blended at 100, their crossing would rise to about 161.
        QVERIFY(maxAlpha > 90 && maxAlpha <= 100);
    }

    void cache()
    {
        const QColor couleur(0x12, 0x34, 0x56);
        const QPixmap a = pixmapIcone(QStringLiteral("search"), couleur, 16, 1.0);
        const QPixmap b = pixmapIcone(QStringLiteral("search"), couleur, 16, 1.0);
        // Equal cache keys mean that both pixmaps share the same data, so the second request did
        // not render again.
        QCOMPARE(a.cacheKey(), b.cacheKey());
        // Pixel ratio, size and colour each lead to another pixmap; in the last case the colour
        // differs by a single level of blue.
        QVERIFY(pixmapIcone(QStringLiteral("search"), couleur, 16, 2.0).cacheKey() != a.cacheKey());
        QVERIFY(pixmapIcone(QStringLiteral("search"), couleur, 18, 1.0).cacheKey() != a.cacheKey());
        QVERIFY(pixmapIcone(QStringLiteral("search"), QColor(0x12, 0x34, 0x57), 16, 1.0).cacheKey() != a.cacheKey());
    }

    void nomInconnu()
    {
        // The expected message must be declared before the call that emits it, and the test fails
        // if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("inconnue.*pas-une-icone")));
        QVERIFY(pixmapIcone(QStringLiteral("pas-une-icone"), Qt::black, 16, 1.0).isNull());
        // Un seul avertissement par nom : la deuxième demande est silencieuse.
        QVERIFY(pixmapIcone(QStringLiteral("pas-une-icone"), Qt::black, 16, 2.0).isNull());
        QVERIFY(iconeTeinte(QStringLiteral("pas-une-icone"), Qt::black).isNull());

        // Another name is needed here, since the warning for the first one has already been given
        // and would not come again.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("inconnue.*autre-inconnue")));
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter peintre(&image);
        peindreIcone(peintre, QRectF(0, 0, 32, 32), QStringLiteral("autre-inconnue"), Qt::black);
        // The painter must release the image before its pixels are read.
        peintre.end();
        QCOMPARE(compter(image, Qt::black).couverts, 0);
    }

    void iconeQt()
    {
        const QColor normale(0xC2, 0x41, 0x0C);
        const QColor grisee(0x99, 0x99, 0x99);
        const QIcon icone = iconeTeinte(QStringLiteral("plus"), normale, grisee);
        QVERIFY(!icone.isNull());

        const QPixmap simple = icone.pixmap(QSize(16, 16), 1.0);
        QCOMPARE(simple.size(), QSize(16, 16));
        QCOMPARE(compter(simple.toImage(), normale).autreTeinte, 0);
        QVERIFY(compter(simple.toImage(), normale).nets > 0);

        // The requested size is logical: 16 at 2x yields 32 physical pixels.
        const QPixmap double_ = icone.pixmap(QSize(16, 16), 2.0);
        QCOMPARE(double_.size(), QSize(32, 32));
        QCOMPARE(double_.devicePixelRatio(), 2.0);

        // The disabled state uses the grey passed to iconeTeinte, not a shade worked out from the
        // normal colour.
        const QPixmap desactivee = icone.pixmap(QSize(16, 16), 1.0, QIcon::Disabled);
        QCOMPARE(compter(desactivee.toImage(), grisee).autreTeinte, 0);
        QVERIFY(compter(desactivee.toImage(), grisee).nets > 0);
    }

    // Peinte dans un rectangle : centrée, carrée, rien hors du rectangle, nette à 2x.
    void peindreDansUnRectangle()
    {
        const QColor couleur(0x04, 0x78, 0x57);
        QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter opens, so that it works in logical units: these 80 × 40 pixels
        // form a surface of 40 × 20.
        image.setDevicePixelRatio(2.0);
        image.fill(Qt::transparent);
        QPainter peintre(&image);
        peindreIcone(peintre, QRectF(10, 0, 20, 20), QStringLiteral("square"), couleur);
        peintre.end();

        // The logical rectangle (10, 0, 20, 20) doubles to (20, 0, 40, 40) in pixels. The two
        // strips checked next, 0 to 19 and 60 to 79, are all that remains.
        const Pixels dedans = compter(image, couleur, QRect(20, 0, 40, 40));
        QVERIFY(dedans.nets > 100);
        QCOMPARE(dedans.autreTeinte, 0);
        QCOMPARE(compter(image, couleur, QRect(0, 0, 20, 40)).couverts, 0);
        QCOMPARE(compter(image, couleur, QRect(60, 0, 20, 40)).couverts, 0);
    }

    // Toute icône livrée se lit et se rend : une icône que QtSvg ne comprend pas se verrait
    // comme un carré vide à l'écran.
    void toutesLesIconesSeRendent()
    {
        const QStringList fichiers = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")});
        // Without this floor, an empty resource folder would skip the loop and the test would pass
        // without checking an icon.
        QVERIFY(fichiers.size() >= 80);
        // Planche de toutes les icônes, à regarder dans le dossier des captures.
        const int colonnes = 12;
        const int pas = 40;
        // The number of rows is rounded up: 80 icons give (80 + 11) / 12 = 7 rows, hence a height
        // of 280 pixels.
        QImage planche(colonnes * pas, int((fichiers.size() + colonnes - 1) / colonnes) * pas,
                       QImage::Format_ARGB32_Premultiplied);
        planche.setDevicePixelRatio(2.0);
        planche.fill(Qt::white);
        QPainter peintre(&planche);
        int i = 0;
        for (const QString &fichier : fichiers) {
            // Removes « .svg », as icons are requested by bare name.
            const QString nom = fichier.chopped(4);
            QVERIFY2(QSvgRenderer(QStringLiteral(":/icons/") + fichier).isValid(), qPrintable(nom));
            const Pixels p = compter(pixmapIcone(nom, Qt::black, 24).toImage(), Qt::black);
            QVERIFY2(p.couverts > 0, qPrintable(nom));
            // A cell of 40 pixels is 20 logical units at 2x, with a margin of 4 around an icon of
            // 12. Icon 13 falls in column 1, row 1, and is painted at (24, 24).
            peindreIcone(peintre, QRectF((i % colonnes) * pas / 2.0 + 4, (i / colonnes) * pas / 2.0 + 4, 12, 12), nom,
                         QColor(0x1F, 0x23, 0x3A));
            ++i;
        }
        peintre.end();
        // The sheet is written only if the variable is set and the folder exists or can be
        // created; otherwise it stays in memory and the test result is unchanged.
        const QString captures = qEnvironmentVariable("TAVELIN_DOSSIER_CAPTURES");
        if (!captures.isEmpty() && QDir().mkpath(captures))
            planche.save(captures + QStringLiteral("/icones.png"));
    }
};

QTEST_MAIN(TestIcones)
#include "tst_icones.moc"
