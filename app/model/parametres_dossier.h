#pragma once

// Réglages d'un dossier et modèle de ses numéros d'inventaire.

#include "model/lecture.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// Un élément du modèle de numéro. Genres : « texte », « dossier », « famille », « site »,
// « annee », « annee2 », « compteur », « cle ».
struct SegmentNumero {
    QString type = QStringLiteral("texte");
    QString valeur;      // texte fixe d'un élément « texte »
    qint64 chiffres = 6; // largeur d'un « compteur »

    SegmentNumero avecValeur(const QString &v) const { return {type, v, chiffres}; }
    SegmentNumero avecChiffres(qint64 c) const { return {type, valeur, c}; }

    friend bool operator==(const SegmentNumero &, const SegmentNumero &) = default;
};

size_t qHash(const SegmentNumero &segment, size_t graine = 0) noexcept;
inline bool estEgalSegmentNumero(const SegmentNumero &a, const SegmentNumero &b)
{
    return a == b;
}

struct Numerotation {
    bool defaut = true; // code du dossier, compteur, chiffre de contrôle
    QList<SegmentNumero> segments;
    QString compteur = QStringLiteral("dossier"); // « dossier » ou « prefixe »
    QString dossier;                              // code du dossier tel qu'il entre dans les numéros
    QString exemple;                              // prochain numéro selon le serveur
    bool viergesAuModele = true;                  // faux : les étiquettes vierges gardent le modèle par défaut
};

struct ReglagesDossier {
    QString raisonSociale;
    QString pays; // code, « CI »
    QString paysLibelle;
    QString devise;
    qint64 seuilImmobilisation = 0;           // 0 : pas de seuil
    QString prorata = QStringLiteral("mois"); // « mois » ou « jours »
    qint64 moisOuvertureExercice = 1;
    bool moisModifiable = false;    // aucun exercice encore ouvert
    bool prorataModifiable = false; // aucun exercice encore clos
    std::optional<Numerotation> numerotation;
};

// L'objet sous "data".
ReglagesDossier lireReglagesDossierJson(const ValeurLue &objet);
Numerotation lireNumerotationJson(const ValeurLue &objet);
SegmentNumero lireSegmentNumeroJson(const ValeurLue &objet);

// Forme écrite d'un élément : "type", plus "valeur" pour un texte fixe seulement et
// "chiffres" pour un compteur seulement.
Json versJson(const SegmentNumero &segment);

// dossier, « - », compteur de 6 chiffres, « - », chiffre de contrôle ; portée « dossier ».
QList<SegmentNumero> modeleParDefaut();
bool estModeleParDefaut(const QList<SegmentNumero> &segments, const QString &compteur);
// Objet envoyé sous "numerotation" : {"defaut": true} seul pour le modèle par défaut,
// sinon {"segments": [...], "compteur": portée}.
Json versJsonNumerotation(const QList<SegmentNumero> &segments, const QString &compteur);
