#pragma once

// Ensembles fermés partagés par les enregistrements et les écrans, avec leurs textes
// JSON et leurs libellés. La position d'un membre est sa valeur.

#include "socle/json.h"
#include "socle/valeur_lue.h"

#include <QString>

enum class StatutBien { brouillon, actif, sorti };
enum class EtatBien { neuf, bon, moyen, horsService };
enum class TypeMouvement { entree, transfert, affectation, sortie };
enum class StatutBon { soumis, approuve, refuse, execute, annule };
enum class StatutCampagne { brouillon, ouverte, terrainClos, validee };

// Libellé montré par les listes, pastilles et fiches.
QString libelle(StatutBien statut);
QString libelle(EtatBien etat);
QString libelle(TypeMouvement type);
QString libelle(StatutBon statut);
QString libelle(StatutCampagne statut);

// Texte du membre dans le JSON du serveur (pour StatutBien, son nom).
QString texteJson(StatutBien statut);
QString texteJson(EtatBien etat);
QString texteJson(TypeMouvement type);
QString texteJson(StatutBon statut);

// Forme de diagnostic : « StatutBien.actif ».
QString texteDiagnostic(StatutBien statut);
QString texteDiagnostic(EtatBien etat);
QString texteDiagnostic(TypeMouvement type);
QString texteDiagnostic(StatutBon statut);
QString texteDiagnostic(StatutCampagne statut);

// Lecture depuis le JSON : égalité stricte des textes (casse et accents comptent,
// pas de rognage) ; tout le reste, non-textes compris, donne le membre par défaut.
StatutBien lireStatutBien(const ValeurLue &valeur);         // défaut actif
EtatBien lireEtatBien(const ValeurLue &valeur);             // défaut bon
TypeMouvement lireTypeMouvement(const ValeurLue &valeur);   // défaut transfert
StatutBon lireStatutBon(const ValeurLue &valeur);           // défaut soumis
StatutCampagne lireStatutCampagne(const ValeurLue &valeur); // défaut brouillon
