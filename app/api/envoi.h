#pragma once

// Ce qu'une opération remet aux primitives : paramètres de requête, formulaires multipart,
// fichiers choisis ; et ce qu'un téléchargement rend.

#include "model/lecture.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Un fichier en mémoire : son nom tel que le sélecteur le donne, et ses octets.
struct FichierNomme {
    QString nom;
    QByteArray octets;

    friend bool operator==(const FichierNomme &, const FichierNomme &) = default;
};

// Résultat d'un téléchargement.
struct Telechargement {
    QString nomFichier;
    QByteArray octets;
};

// Paramètres de l'analyse et de l'import d'un registre, tels que l'assistant les bâtit.
struct ParametresImport {
    CarteOrdonnee<Json> colonnes; // clé de rôle → indice de la colonne (0 pour la première)
    qint64 ligneEntete = 1;
    std::optional<QString> dateCumul; // année-mois-jour
    QString tolerance = QStringLiteral("100");
    bool ignorerErreurs = false;
    bool creerLieux = false;
    bool numeroPrincipal = false;
};

// Paramètres de requête, dans l'ordre d'ajout ; chaque valeur part en texte.
class Parametres {
public:
    Parametres &avec(const QString &cle, const QString &valeur);
    Parametres &avec(const QString &cle, qint64 valeur);
    // Rien n'est ajouté quand la valeur manque.
    Parametres &avecSiDefini(const QString &cle, const std::optional<QString> &valeur);
    Parametres &avecSiDefini(const QString &cle, const std::optional<qint64> &valeur);
    // Un texte de recherche : envoyé sans ses blancs, et seulement s'il reste quelque chose.
    Parametres &avecRecherche(const QString &cle, const QString &texte);
    Parametres &sans(const QString &cle);

    const QList<QPair<QString, QString>> &entrees() const { return entrees_; }
    bool estVide() const { return entrees_.isEmpty(); }

private:
    QList<QPair<QString, QString>> entrees_;
};

// La requête encodée "cle=valeur&..." : tout ce qui n'est pas non réservé est encodé pour
// cent, "+" compris (un serveur le lirait comme une espace).
QByteArray encoderParametres(const Parametres &parametres);

// Une partie de formulaire multipart : un champ texte ou un fichier.
struct PartieFormulaire {
    QString nom;
    QByteArray octets;
    std::optional<QString> nomFichier; // présent pour une partie fichier
    QByteArray typeContenu;            // vide pour un champ texte
};

class Formulaire {
public:
    Formulaire &champ(const QString &nom, const QString &valeur);
    // La partie fichier que bâtit partieFichier.
    Formulaire &fichier(const QString &nom, const FichierNomme &fichier);
    Formulaire &partie(PartieFormulaire partie);
    bool contient(const QString &nom) const;

    const QList<PartieFormulaire> &parties() const { return parties_; }

private:
    QList<PartieFormulaire> parties_;
};

// Type de média d'après l'extension (après le dernier ".", en minuscules).
QByteArray typeMediaFichier(const QString &nom);
PartieFormulaire partieFichier(const QString &nom, const FichierNomme &fichier);

// Nom de fichier d'un en-tête content-disposition (filename="..." ou filename=...), sinon
// le nom par défaut.
QString nomFichierDisposition(const QString &entete, const QString &nomParDefaut);

// Texte d'une chaîne Qt pour un corps JSON.
inline Json enJson(const QString &texte)
{
    return Json(versStdString(texte));
}
