#pragma once

struct FichierNomme;

// Lève ErreurApi quand le fichier n'a aucun octet : le serveur n'en dirait que « Aucun fichier reçu. ».
void refuserFichierVide(const FichierNomme &fichier);
