/*
 * Prints a PDF by rendering each chosen page to an image and drawing it on the printer. The
 * document is opened from memory through one shared helper, which gives nothing when it cannot be
 * read or has no pages. Two other functions build page layouts, one from the PDF's first page and
 * one from a requested format. Both store the size upright and carry the direction separately.
 */
#include "ui/services_fichiers_impression.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include <cmath>
#include <memory>

namespace {

// Au-delà de 300 points par pouce, une page A4 rendue pèserait des centaines de Mo.
constexpr qreal resolutionMax = 300;

// QPdfDocument reads from the buffer without owning it. Members are destroyed in reverse order, so
// the document goes before the buffer; keep this order. Both sit on the heap, so moving the struct
// leaves the document's pointer valid.
struct PdfOuvert {
    std::unique_ptr<QBuffer> tampon;
    std::unique_ptr<QPdfDocument> document;
};

std::optional<PdfOuvert> ouvrirPdf(const QByteArray &pdf)
{
    PdfOuvert ouvert;
    ouvert.tampon = std::make_unique<QBuffer>();
    ouvert.tampon->setData(pdf);
    if (!ouvert.tampon->open(QIODevice::ReadOnly))
        return std::nullopt;
    ouvert.document = std::make_unique<QPdfDocument>();
    ouvert.document->load(ouvert.tampon.get());
    if (ouvert.document->status() != QPdfDocument::Status::Ready || ouvert.document->pageCount() <= 0)
        return std::nullopt;
    return ouvert;
}

} // namespace

std::optional<QPageLayout> miseEnPagePdf(const QByteArray &pdf)
{
    const std::optional<PdfOuvert> ouvert = ouvrirPdf(pdf);
    if (!ouvert)
        return std::nullopt;
    const QSizeF taille = ouvert->document->pagePointSize(0);
    if (taille.isEmpty())
        return std::nullopt;
    // QPageLayout swaps the sides itself for landscape, so the size must be given upright: 842 ×
    // 595 points becomes 595 × 842 (A4) plus Landscape. Left as it was, it would be turned twice.
    // A square page counts as portrait.
    const bool paysage = taille.width() > taille.height();
    const QPageSize format(paysage ? taille.transposed() : taille, QPageSize::Point, QString(),
                           QPageSize::FuzzyOrientationMatch);
    return QPageLayout(format, paysage ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QPageLayout miseEnPageDuFormat(const FormatPage &format)
{
    const bool paysage = format.taille.width() > format.taille.height();
    const QPageSize taille(paysage ? format.taille.transposed() : format.taille, QPageSize::Point, QString(),
                           QPageSize::FuzzyOrientationMatch);
    return QPageLayout(taille, paysage ? QPageLayout::Landscape : QPageLayout::Portrait, format.marges,
                       QPageLayout::Point);
}

bool imprimerPdfSur(const QByteArray &pdf, QPrinter &imprimante)
{
    const std::optional<PdfOuvert> ouvert = ouvrirPdf(pdf);
    if (!ouvert)
        return false;
    QPdfDocument &document = *ouvert->document;
    const int pages = document.pageCount();
    int premiere = 0;
    int derniere = pages - 1;
    // The printer counts pages from 1, and a fromPage of 0 means no range was set. In a 10-page
    // document, 3 to 20 gives indexes 2 to 9.
    if (imprimante.printRange() == QPrinter::PageRange && imprimante.fromPage() > 0) {
        premiere = qBound(0, imprimante.fromPage() - 1, pages - 1);
        derniere = qBound(premiere, imprimante.toPage() > 0 ? imprimante.toPage() - 1 : pages - 1, pages - 1);
    }
    // When the driver makes the copies, one pass is enough; repeating here too would multiply
    // them.
    const int copies = imprimante.supportsMultipleCopies() ? 1 : qMax(1, imprimante.copyCount());

    // Puts the origin at the corner of the paper, so that pageRect covers the whole sheet, margins
    // included.
    imprimante.setFullPage(true);
    QPainter peintre;
    if (!peintre.begin(&imprimante))
        return false;
    peintre.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal resolution = qMin<qreal>(imprimante.resolution(), resolutionMax);
    bool premierePage = true;
    for (int copie = 0; copie < copies; ++copie) {
        for (int page = premiere; page <= derniere; ++page) {
            // newPage comes between pages only; before the first, it would eject a blank sheet.
            if (!premierePage && !imprimante.newPage()) {
                peintre.end();
                return false;
            }
            premierePage = false;
            const QRectF cible = imprimante.pageRect(QPrinter::DevicePixel);
            const QSizeF pouces = document.pagePointSize(page) / 72.0;
            // Points are 1/72 inch: at 300 dpi, a 595 × 842 page renders as 2479 × 3508 pixels.
            // The minimum of 1 keeps a tiny page from asking for an empty image.
            const QSize pixels(qMax(1, int(std::lround(pouces.width() * resolution))),
                               qMax(1, int(std::lround(pouces.height() * resolution))));
            const QImage image = document.render(page, pixels);
            if (image.isNull()) {
                peintre.end();
                return false;
            }
            // La page garde ses proportions, centrée si le papier diffère un peu.
            QSizeF taille = QSizeF(image.size()).scaled(cible.size(), Qt::KeepAspectRatio);
            const QRectF zone(cible.x() + (cible.width() - taille.width()) / 2,
                              cible.y() + (cible.height() - taille.height()) / 2, taille.width(), taille.height());
            peintre.drawImage(zone, image);
        }
    }
    return peintre.end();
}
