#pragma once

#include "socle/services_plateforme.h"

// Ouverture par le système : un fichier avec son application par défaut, une adresse avec le
// navigateur. Le choix de ce qui peut s'ouvrir revient aux services de l'application.
class OuvertureDocumentsSysteme : public OuvertureDocuments {
public:
    bool ouvrirFichier(const QString &chemin) override;
    bool ouvrirAdresse(const QUrl &adresse) override;
};
