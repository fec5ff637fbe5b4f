#pragma once

// Les champs de l'écran de connexion, faits de saisies à icône.

#include "ui/saisie_iconee.h"

class ChampLibelle;
class ControleurTexte;
class TextePeint;

// Un champ étiqueté de l'écran : le libellé, la saisie liée à son contrôleur, le texte d'erreur.
struct ChampConnexion {
    ChampLibelle *cadre = nullptr;
    SaisieIconee *saisie = nullptr;
    TextePeint *erreur = nullptr;
};
ChampConnexion creerChampConnexion(const QString &libelle, const QString &icone, ControleurTexte *controleur,
                                   const QString &cle);
