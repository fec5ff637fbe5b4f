/*
 * Hands local files and URLs to QDesktopServices and returns whether the system could open them.
 */
#include "plugins/ouverture_documents_systeme.h"

#include <QDesktopServices>

bool OuvertureDocumentsSysteme::ouvrirFichier(const QString &chemin)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(chemin));
}

bool OuvertureDocumentsSysteme::ouvrirAdresse(const QUrl &adresse)
{
    return QDesktopServices::openUrl(adresse);
}
