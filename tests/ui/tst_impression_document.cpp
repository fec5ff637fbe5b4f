/*
 * Prints small documents through imprimerDocumentSur to a QPrinter that writes PDF, then reads the
 * file back with pdfinfo and pdftotext. documentDe builds each document around a painting callback
 * that returns its page count, and sortie runs the external tools. One test checks that the layout
 * of the document wins over that of the printer, the other that a document without any painted
 * page is reported as a failure.
 */
#include "ui/impression_document.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Un document de `pages` pages, « Page N » en haut de chacune ; note la taille de page vue.
DocumentAImprimer documentDe(int pages, QSizeF *pointsVus = nullptr)
{
    DocumentAImprimer document;
    document.titre = QStringLiteral("Procès-verbal d’inventaire");
    document.miseEnPage = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(20, 20, 20, 20));
    // Both captures are by value because the callback outlives this function. The size behind
    // pointsVus must still exist when the printing takes place.
    document.peindre = [pages, pointsVus](QPagedPaintDevice &appareil) {
        if (pointsVus)
            *pointsVus = appareil.pageLayout().fullRect(QPageLayout::Point).size();
        QPainter peintre(&appareil);
        for (int p = 1; p <= pages; ++p) {
            // The painter already starts on a first page, so a new one is requested only from the
            // second onwards; otherwise the output would begin with a blank page.
            if (p > 1)
                appareil.newPage();
            peintre.drawText(QPointF(100, 100), QStringLiteral("Page %1").arg(p));
        }
        return pages;
    };
    return document;
}

// Returns standard output only. If the program does not start, the text is empty and the content
// checks of the caller fail.
QString sortie(const QString &programme, const QStringList &arguments)
{
    QProcess p;
    p.start(programme, arguments);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Les documents de l'application s'impriment en se peignant sur l'imprimante (sous Windows,
// sans QtPdf). Une imprimante « fichier » de Qt montre ce qui part vers le pilote.
class TestImpressionDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips all the tests of the class, including the one that does not
        // use pdfinfo.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo introuvable (paquet poppler-utils)");
    }

    void pagesPeintesSurLImprimanteAuFormatDuDocument()
    {
        QTemporaryDir dossier;
        QPrinter imprimante(QPrinter::HighResolution);
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(dossier.filePath(QStringLiteral("sortie.pdf")));
        // Le réglage précédent de l'imprimante (A5 portrait, marges) ne compte pas.
        imprimante.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(30, 30, 30, 30)));
        QSizeF vu;
        QVERIFY(imprimerDocumentSur(documentDe(3, &vu), imprimante));
        // A4 landscape in points. Had the A5 portrait setting of the printer survived, the width
        // would be smaller than the height.
        QCOMPARE(vu.toSize(), QSize(842, 595));

        const QString infos = sortie(QStringLiteral("pdfinfo"), {imprimante.outputFileName()});
        // pdfinfo aligns its columns with a variable number of spaces, and the final line break
        // keeps 3 from matching 30 or more.
        QVERIFY2(infos.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(infos));
        QVERIFY2(infos.contains(QStringLiteral("842 x 595 pts (A4)")), qPrintable(infos));
        QVERIFY2(infos.contains(QStringLiteral("Procès-verbal d’inventaire")), qPrintable(infos));
        const QString texte = sortie(QStringLiteral("pdftotext"), {imprimante.outputFileName(), QStringLiteral("-")});
        QCOMPARE(texte.count(QStringLiteral("Page ")), 3);
        QVERIFY(texte.indexOf(QStringLiteral("Page 1")) < texte.indexOf(QStringLiteral("Page 3")));
    }

    void rienAPeindreEstUnEchec_data()
    {
        QTest::addColumn<bool>("sansPeintre");
        // Two ways to print nothing: a callback that runs and returns 0 pages, and no callback at
        // all. Both must give false.
        QTest::addRow("aucune page peinte") << false;
        QTest::addRow("pas de peintre") << true;
    }

    void rienAPeindreEstUnEchec()
    {
        QFETCH(bool, sansPeintre);
        QTemporaryDir dossier;
        QPrinter imprimante;
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(dossier.filePath(QStringLiteral("sortie.pdf")));
        DocumentAImprimer document = documentDe(0);
        // Replaces the callback of documentDe(0) with an empty one, which imprimerDocumentSur must
        // turn down without calling it.
        if (sansPeintre)
            document.peindre = nullptr;
        QVERIFY(!imprimerDocumentSur(document, imprimante));
    }
};

QTEST_MAIN(TestImpressionDocument)
#include "tst_impression_document.moc"
