/*
 * Creates an icon input bound to its text controller, wraps it with its label and error text, and
 * returns all three so the caller can update them separately.
 */
#include "shell/ecran_connexion_champs.h"

#include "ui/champ_controleur.h"
#include "ui/champ_libelle.h"
#include "ui/champ_texte.h"

ChampConnexion creerChampConnexion(const QString &libelle, const QString &icone, ControleurTexte *controleur,
                                   const QString &cle)
{
    ChampConnexion champ;
    champ.saisie = new SaisieIconee(icone);
    champ.saisie->setObjectName(cle);
    lierControleur(champ.saisie, controleur);
    champ.cadre = new ChampLibelle(libelle, corpsChamp(champ.saisie, &champ.erreur));
    return champ;
}
