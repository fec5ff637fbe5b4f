// Codes à barres et QR codes : relus par zbarimg sur des pages rendues par pdftoppm, à la
// taille des plus petites étiquettes (planche de 40, 52,5 × 29,7 mm), et nets à l'écran.

#include "documents/code_barres.h"
#include "outils_pdf.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

namespace {

constexpr qreal mm = 72.0 / 25.4;

// Une page à la taille de l'étiquette, le code placé comme sur l'étiquette : QR de 24,15 mm à
// 1,6 mm du bord, ou barres sur la largeur utile (52,5 − 2 × 4 mm) et 0,34 × 29,7 mm de haut.
QByteArray etiquettePdf(const CodeBarres &code)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&tampon);
    pdf.setPageSize(QPageSize(QSizeF(52.5, 29.7), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(1200);
    QPainter peintre(&pdf);
    const qreal parPoint = 1200.0 / 72.0;
    peintre.scale(parPoint, parPoint);
    const QRectF zone = code.estQr() ? QRectF(1.6 * mm, 1.6 * mm, 24.15 * mm, 24.15 * mm)
                                     : QRectF(4 * mm, 1.6 * mm, 44.5 * mm, 29.7 * 0.34 * mm);
    code.peindre(peintre, zone);
    peintre.end();
    return octets;
}

CodeBarres encoder(const QString &type, const QString &texte)
{
    return type == QLatin1String("qr") ? CodeBarres::qr(texte) : CodeBarres::code128(texte);
}

} // namespace

class TestCodeBarres : public QObject {
    Q_OBJECT

private slots:
    void relusDansUnPdf_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("zbar"); // zbar ne lit pas le FNC4 des lettres accentuées du Code 128
        const QString numero = QStringLiteral("KFA-000001-3");
        const QString accents = QStringLiteral("Bâtiment É · salle « Noël » ù");
        // 40 caractères, dont des lettres accentuées.
        const QString quarante = QStringLiteral("IMM-ÉQUIPÉ-2026-BUREAU-DIRECTION-0001234");
        QCOMPARE(quarante.size(), 40);
        const QString enrolement =
            QStringLiteral("tavelin-terrain://enroler?serveur=http%3A%2F%2F192.168.1.50%3A8080&jeton=Zk3pQ9");
        const QString quaranteAscii = QStringLiteral("IMM-EQUIPE-2026-BUREAU-DIRECTION-0001234");
        QCOMPARE(quaranteAscii.size(), 40);
        for (const QString &type : {QStringLiteral("code128"), QStringLiteral("qr")}) {
            const bool qr = type == QLatin1String("qr");
            QTest::addRow("%s numéro", qPrintable(type)) << type << numero << true;
            QTest::addRow("%s accents", qPrintable(type)) << type << accents << qr;
            QTest::addRow("%s 40 caractères accentués", qPrintable(type)) << type << quarante << qr;
            QTest::addRow("%s 40 caractères ASCII", qPrintable(type)) << type << quaranteAscii << true;
        }
        QTest::addRow("qr enrôlement") << QStringLiteral("qr") << enrolement << true;
    }

    void relusDansUnPdf()
    {
        QFETCH(QString, type);
        QFETCH(QString, texte);
        QFETCH(bool, zbar);
        QTemporaryDir dossier;
        const QString pdf = dossier.filePath(QStringLiteral("etiquette.pdf"));
        QVERIFY(ecrireFichier(pdf, etiquettePdf(encoder(type, texte))));

        // Des vecteurs, aucune image dans le PDF.
        const SortieOutil images = lancerOutil(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QCOMPARE(images.code, 0);
        QCOMPARE(QString::fromUtf8(images.sortie).trimmed().split(u'\n').size(), 2); // l'en-tête seul

        const QStringList pages = rasteriser(pdf, dossier.filePath(QStringLiteral("page")), 600);
        QCOMPARE(pages.size(), 1);
        if (zbar)
            QCOMPARE(decoderCodes(pages.first()), QStringList{texte});
        const QStringList gris = rasteriser(pdf, dossier.filePath(QStringLiteral("gris")), 600, true);
        QCOMPARE(gris.size(), 1);
        QCOMPARE(decoderCodesZxing(gris.first()), QStringList{texte});
    }

    void netSurUneImage_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<qreal>("echelle");
        QTest::addRow("code128 ×1") << QStringLiteral("code128") << 1.0;
        QTest::addRow("code128 ×1,37") << QStringLiteral("code128") << 1.37;
        QTest::addRow("qr ×1") << QStringLiteral("qr") << 1.0;
        QTest::addRow("qr ×2,5") << QStringLiteral("qr") << 2.5;
    }

    // Un aperçu à l'écran : chaque pixel est l'encre ou le fond, aucun gris de lissage, et le
    // code se relit sur l'image telle quelle.
    void netSurUneImage()
    {
        QFETCH(QString, type);
        QFETCH(qreal, echelle);
        const QString texte = QStringLiteral("KFA-000042-7");
        const CodeBarres code = encoder(type, texte);
        QImage image(QSize(420, 300) * echelle, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter peintre(&image);
            peintre.setRenderHint(QPainter::Antialiasing);
            peintre.scale(echelle, echelle);
            const QRectF zone = code.estQr() ? QRectF(40.3, 30.7, 236.4, 236.4) : QRectF(30.3, 40.6, 351.7, 90.2);
            code.peindre(peintre, zone, QColor(0x1b, 0x1e, 0x2b));
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (p != qRgb(255, 255, 255) && p != qRgb(0x1b, 0x1e, 0x2b))
                    QFAIL(qPrintable(QStringLiteral("pixel gris en %1, %2").arg(x).arg(y)));
            }
        const QString chemin =
            QDir(dossierCaptures()).filePath(QStringLiteral("code-%1-%2.png").arg(type, QString::number(echelle)));
        QVERIFY(image.save(chemin));
        QCOMPARE(decoderCodes(chemin), QStringList{texte});
    }

    void taillesEnModules()
    {
        // Un QR version 1 fait 21 modules de côté ; un texte plus long prend une version plus grande.
        const CodeBarres petit = CodeBarres::qr(QStringLiteral("A1"), CorrectionQr::l);
        QCOMPARE(petit.tailleModules(), QSizeF(21, 21));
        const CodeBarres grand = CodeBarres::qr(QString(60, u'x'), CorrectionQr::h);
        QVERIFY(grand.tailleModules().width() > 21);
        QCOMPARE(grand.tailleModules().width(), grand.tailleModules().height());
        // Code 128 : départ, caractère de contrôle et arrêt en plus des données (11 modules
        // chacun, 13 pour l'arrêt) ; hauteur libre.
        const CodeBarres barres = CodeBarres::code128(QStringLiteral("AB"));
        QCOMPARE(barres.tailleModules(), QSizeF(11 * 4 + 13, 1));
    }

    void textesRefuses_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("texte");
        QTest::addRow("code128 vide") << QStringLiteral("code128") << QString();
        QTest::addRow("qr vide") << QStringLiteral("qr") << QString();
        QTest::addRow("code128 hors Latin-1") << QStringLiteral("code128") << QStringLiteral("Prix 100 €");
        QTest::addRow("qr trop long") << QStringLiteral("qr") << QString(8000, u'é');
    }

    void textesRefuses()
    {
        QFETCH(QString, type);
        QFETCH(QString, texte);
        try {
            encoder(type, texte);
            QFAIL("le texte devait être refusé");
        } catch (const ErreurCodeBarres &e) {
            QVERIFY(!e.message().isEmpty());
        }
    }

    // Le texte hors Latin-1 passe dans un QR (par une désignation ECI) et se relit.
    void qrHorsLatin1()
    {
        const QString texte = QStringLiteral("Prix 100 € – Łódź");
        QImage image(QSize(300, 300), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter peintre(&image);
        CodeBarres::qr(texte).peindre(peintre, QRectF(30, 30, 240, 240));
        peintre.end();
        const QString chemin = QDir(dossierCaptures()).filePath(QStringLiteral("code-qr-eci.png"));
        QVERIFY(image.save(chemin));
        QCOMPARE(decoderCodes(chemin), QStringList{texte});
    }
};

QTEST_GUILESS_MAIN(TestCodeBarres)
#include "tst_code_barres.moc"
