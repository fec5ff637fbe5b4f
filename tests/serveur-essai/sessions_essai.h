#pragma once

#include <QString>

class ServeurFactice;

// Les routes de la session : connexion, profil du jeton, déconnexion et changement du mot de
// passe. Les comptes viennent de "comptes.json" du dossier de données, relu à chaque connexion ;
// les jetons et les mots de passe changés ne vivent que le temps du programme.
void poserRoutesSession(ServeurFactice &serveur, const QString &dossierDonnees);
