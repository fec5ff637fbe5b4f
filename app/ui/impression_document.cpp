/*
 * Prints documents that paint themselves. The provider hands out the dialogue version, which
 * prepares a printer, lets the user choose, then calls imprimerDocumentSur, where the final layout
 * is set and the painting callback runs.
 */
#include "ui/impression_document.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace {

QCoro::Task<bool> imprimerParLeDialogue(DocumentAImprimer document)
{
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setDocName(document.titre);
    // The dialogue opens on the document's own format; imprimerDocumentSur sets that layout again
    // afterwards, so it prevails over a format picked in the dialogue.
    imprimante.setPageLayout(document.miseEnPage);
    QPrintDialog dialogue(&imprimante, QApplication::activeWindow());
    dialogue.setWindowTitle(QStringLiteral("Imprimer"));
    dialogue.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialogue.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialogue.exec() != QDialog::Accepted)
        co_return false;
    co_return imprimerDocumentSur(document, imprimante);
}

} // namespace

bool imprimerDocumentSur(const DocumentAImprimer &document, QPrinter &imprimante)
{
    // Calling an empty std::function would throw, so this comes first.
    if (!document.peindre)
        return false;
    imprimante.setDocName(document.titre);
    // Le document est déjà mis en page : ni marges du pilote ni autre format que le sien.
    imprimante.setFullPage(true);
    QPageLayout miseEnPage = document.miseEnPage;
    miseEnPage.setMargins(QMarginsF(0, 0, 0, 0));
    imprimante.setPageLayout(miseEnPage);
    return document.peindre(imprimante) > 0;
}

const Provider<ImprimerDocument> imprimerDocumentProvider{
    [](Ref &) -> ImprimerDocument { return imprimerParLeDialogue; }};
