/*
 * Prints a PDF through Qt's print dialog: the bytes are checked, the printer is preset from the
 * requested format, then the pages are painted once the user accepts. A cancelled dialog gives
 * false, whereas an unreadable document or a failed print throws ErreurImpression.
 */
#include "plugins/impression_pdf_systeme.h"

#include "ui/services_fichiers_impression.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

QCoro::Task<bool> ImpressionPdfSysteme::imprimerPdf(QByteArray pdf, QString nomDocument, FormatPage format)
{
    if (!miseEnPagePdf(pdf))
        throw ErreurImpression(QStringLiteral("le document à imprimer ne se lit pas comme un PDF."));
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setDocName(nomDocument);
    imprimante.setPageLayout(miseEnPageDuFormat(format));
    // Coordinates start at the corner of the sheet, not at that of the printable area.
    imprimante.setFullPage(true);
    QPrintDialog dialogue(&imprimante, QApplication::activeWindow());
    dialogue.setWindowTitle(QStringLiteral("Imprimer"));
    dialogue.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialogue.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialogue.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialogue.exec() != QDialog::Accepted)
        co_return false;
    if (!imprimerPdfSur(pdf, imprimante))
        throw ErreurImpression(QStringLiteral("l’imprimante n’a pas accepté le document."));
    co_return true;
}
