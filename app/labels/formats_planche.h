#pragma once

// Les cinq supports d'étiquettes (trois planches A4, deux rouleaux), les options d'impression
// et l'étiquette à imprimer, avec les règles de géométrie que l'aperçu, le PDF des planches et
// les travaux ZPL partagent. Longueurs en millimètres.

#include "socle/services_plateforme.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct FormatPlanche {
    QString code;
    QString libelle;
    double largeur = 0; // d'une étiquette
    double hauteur = 0;
    int colonnes = 1;
    int lignes = 1;
    double margeHaut = 0;
    double margeGauche = 0;
    std::optional<double> pas; // d'une colonne à la suivante ; sinon la largeur

    double pasHorizontal() const { return pas.value_or(largeur); }
    int cases() const { return colonnes * lignes; }
    bool estRouleau() const { return cases() == 1; }
};

const QList<FormatPlanche> &formatsPlanche();

struct OptionsImpression {
    bool codeBarres = false; // faux : QR code ; vrai : Code 128
    std::optional<QByteArray> logo;
    QString format = QStringLiteral("a4_24");
    int caseDepart = 1;
    bool imprimerLieu = true;
    bool tracerContours = false;

    // La copie qui ne change que les champs donnés ; `logo` donné à rien retire le logo.
    struct Changements {
        std::optional<bool> codeBarres;
        std::optional<std::optional<QByteArray>> logo;
        std::optional<QString> format;
        std::optional<int> caseDepart;
        std::optional<bool> imprimerLieu;
        std::optional<bool> tracerContours;
    };
    OptionsImpression copier(const Changements &changements) const;

    friend bool operator==(const OptionsImpression &, const OptionsImpression &) = default;
};

struct EtiquetteAImprimer {
    QString designation; // vide pour une étiquette vierge
    std::optional<QString> lieu;
    QString numero;

    friend bool operator==(const EtiquetteAImprimer &, const EtiquetteAImprimer &) = default;
};

// Le format des options ; « a4_24 » pour un code inconnu.
const FormatPlanche &trouverFormatPlanche(const OptionsImpression &options);
double largeurPage(const FormatPlanche &format);
double hauteurPage(const FormatPlanche &format);
// La page proposée au dialogue d'impression : en points, sans marges.
FormatPage formatPage(const FormatPlanche &format);
// Les cases déjà prises en tête de la première planche (0 pour un rouleau).
int decalageDepart(const FormatPlanche &format, int caseDepart);
int compterPlanches(const OptionsImpression &options, int etiquettes);
// 70 ; 99,1.
QString formaterMillimetres(double longueur);
// « 60 × 40 mm ».
QString decrireFormat(const FormatPlanche &format);

constexpr double pointsParMillimetre = 72.0 / 25.4;

// Géométrie d'une étiquette, commune à l'aperçu et au PDF (le ZPL a ses propres points).
struct GeometrieEtiquette {
    bool petite = false; // moins de 30 mm de haut
    double marge = 2.4;
    double coteQr = 0;
    double hauteurBarres = 0;
    double paddingCode128 = 5.5; // à gauche et à droite
    double tailleEntete = 6;     // points
    double tailleNumero = 9.5;
    double tailleDesignation = 6.5;
    double tailleLieu = 5.5;
    double hauteurLogo = 4.6; // mm
};
GeometrieEtiquette geometrieEtiquette(const FormatPlanche &format);
// Le lieu s'imprime-t-il sur cette étiquette ?
bool lieuImprime(const OptionsImpression &options, const FormatPlanche &format, const EtiquetteAImprimer &etiquette);
// Coin haut gauche de la case i (décalage compris), en mm depuis le coin de la page.
QPointF origineCase(const FormatPlanche &format, int index);
