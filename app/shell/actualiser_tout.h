#pragma once

class Conteneur;

// F5 / Ctrl+R : toutes les lectures du dossier se rechargent depuis le serveur. La session,
// le dossier courant et les réglages d'affichage restent tels quels.
void actualiserTout(Conteneur &conteneur);
