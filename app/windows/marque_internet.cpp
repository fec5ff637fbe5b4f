// Le flux « Zone.Identifier » des fichiers venus du serveur : l'Explorateur, SmartScreen et le
// mode protégé d'Office les traitent alors comme téléchargés d'Internet.

#include "socle/services_plateforme.h"

#include <QDir>

#include <string>

#include <windows.h>

void marquerVenuDInternet(const QString &chemin)
{
    const std::wstring flux = QDir::toNativeSeparators(chemin).toStdWString() + L":Zone.Identifier";
    const HANDLE fichier =
        CreateFileW(flux.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // FAT, partage sans flux alternatifs : le fichier reste sans marque, il est déjà écrit.
    if (fichier == INVALID_HANDLE_VALUE)
        return;
    static constexpr char contenu[] = "[ZoneTransfer]\r\nZoneId=3\r\n";
    DWORD ecrits = 0;
    WriteFile(fichier, contenu, DWORD(sizeof contenu - 1), &ecrits, nullptr);
    CloseHandle(fichier);
}
