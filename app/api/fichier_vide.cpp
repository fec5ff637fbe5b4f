/*
 * Tests the byte count alone; a file with content passes, and the error quotes its nom.
 */
#include "api/fichier_vide.h"

#include "api/envoi.h"
#include "api/erreur_api.h"

void refuserFichierVide(const FichierNomme &fichier)
{
    if (fichier.octets.isEmpty())
        throw ErreurApi(QStringLiteral("Le fichier « ") + fichier.nom + QStringLiteral(" » est vide."));
}
