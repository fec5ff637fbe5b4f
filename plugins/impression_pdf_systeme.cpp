#include "plugins/impression_pdf_systeme.h"

#include "ui/services_fichiers_impression.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

QCoro::Task<bool> ImpressionPdfSysteme::imprimerPdf(QByteArray pdf, QString nomDocument)
{
    const std::optional<QPageLayout> miseEnPage = miseEnPagePdf(pdf);
    if (!miseEnPage)
        co_return false;
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setDocName(nomDocument);
    imprimante.setPageLayout(*miseEnPage);
    imprimante.setFullPage(true);
    QPrintDialog dialogue(&imprimante, QApplication::activeWindow());
    dialogue.setWindowTitle(QStringLiteral("Imprimer"));
    dialogue.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialogue.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialogue.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialogue.exec() != QDialog::Accepted)
        co_return false;
    co_return imprimerPdfSur(pdf, imprimante);
}
