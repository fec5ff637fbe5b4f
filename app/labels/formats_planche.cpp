/*
 * Keeps the label supports in one fixed table and derives from a row the page size, the cell
 * positions, the sheet count and the measurements of a label. OptionsImpression carries a format
 * code, trouverFormatPlanche turns it into a row, and the geometry functions take that row by
 * reference. The table is built on first use and lives until the program ends, so those references
 * stay valid. A support with a single cell counts as a roll: its page is the label itself, while
 * the others use a 210 × 297 page.
 */
#include "labels/formats_planche.h"

#include <QLocale>
#include <QPointF>

#include <algorithm>
#include <cmath>

const QList<FormatPlanche> &formatsPlanche()
{
    // The first row is also the fallback of trouverFormatPlanche, so reordering the table changes
    // the default. Margins and pitch must add up to the page: for a4_14, 4.65 + 101.6 + 99.1 +
    // 4.65 = 210 across and 2 × 15.15 + 7 × 38.1 = 297 down.
    static const QList<FormatPlanche> formats{
        {QStringLiteral("a4_24"), QStringLiteral("A4 · 24 étiquettes"), 70, 37, 3, 8, 0.5, 0, std::nullopt},
        {QStringLiteral("a4_14"), QStringLiteral("A4 · 14 étiquettes"), 99.1, 38.1, 2, 7, 15.15, 4.65, 101.6},
        {QStringLiteral("a4_40"), QStringLiteral("A4 · 40 étiquettes"), 52.5, 29.7, 4, 10, 0, 0, std::nullopt},
        {QStringLiteral("rouleau_50x25"), QStringLiteral("Rouleau"), 50, 25, 1, 1, 0, 0, std::nullopt},
        {QStringLiteral("rouleau_60x40"), QStringLiteral("Grand rouleau"), 60, 40, 1, 1, 0, 0, std::nullopt},
    };
    return formats;
}

OptionsImpression OptionsImpression::copier(const Changements &c) const
{
    OptionsImpression copie = *this;
    if (c.codeBarres)
        copie.codeBarres = *c.codeBarres;
    // The logo is a nested optional: the outer level says whether to change it, the inner one may
    // be empty and then removes it.
    if (c.logo)
        copie.logo = *c.logo;
    if (c.format)
        copie.format = *c.format;
    if (c.caseDepart)
        copie.caseDepart = *c.caseDepart;
    if (c.imprimerLieu)
        copie.imprimerLieu = *c.imprimerLieu;
    if (c.tracerContours)
        copie.tracerContours = *c.tracerContours;
    return copie;
}

const FormatPlanche &trouverFormatPlanche(const OptionsImpression &options)
{
    for (const FormatPlanche &format : formatsPlanche())
        if (format.code == options.format)
            return format;
    return formatsPlanche().first();
}

double largeurPage(const FormatPlanche &format)
{
    return format.estRouleau() ? format.largeur : 210;
}

double hauteurPage(const FormatPlanche &format)
{
    return format.estRouleau() ? format.hauteur : 297;
}

FormatPage formatPage(const FormatPlanche &format)
{
    return FormatPage{QSizeF(largeurPage(format) * pointsParMillimetre, hauteurPage(format) * pointsParMillimetre),
                      QMarginsF(0, 0, 0, 0)};
}

int decalageDepart(const FormatPlanche &format, int caseDepart)
{
    if (format.estRouleau())
        return 0;
    // caseDepart counts from 1, so 5 gives 4 cells to skip; values outside the sheet are brought
    // back to its first or last cell.
    return std::clamp(caseDepart - 1, 0, format.cases() - 1);
}

int compterPlanches(const OptionsImpression &options, int etiquettes)
{
    if (etiquettes <= 0)
        return 0;
    const FormatPlanche &format = trouverFormatPlanche(options);
    if (format.estRouleau())
        return etiquettes;
    const int c = format.cases();
    // Rounds up: 30 labels starting at cell 5 of a4_24 give (30 + 4 + 23) / 24 = 2 sheets.
    return (etiquettes + decalageDepart(format, options.caseDepart) + c - 1) / c;
}

QString formaterMillimetres(double longueur)
{
    if (longueur == std::floor(longueur))
        return QString::number(qint64(longueur));
    return QString::number(longueur, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString decrireFormat(const FormatPlanche &format)
{
    return formaterMillimetres(format.largeur) + QStringLiteral(" × ") + formaterMillimetres(format.hauteur) +
           QStringLiteral(" mm");
}

GeometrieEtiquette geometrieEtiquette(const FormatPlanche &format)
{
    GeometrieEtiquette g;
    const double w = format.largeur;
    const double h = format.hauteur;
    g.petite = h < 30;
    g.marge = g.petite ? 1.6 : 2.4;
    // The QR code is limited by the height or by 46 % of the width: 50 × 25 gives min(21.8, 23) =
    // 21.8, 60 × 40 gives min(35.2, 27.6) = 27.6.
    g.coteQr = std::clamp(h - 2 * g.marge, 0.0, 0.46 * w);
    g.hauteurBarres = h * (g.petite ? 0.34 : 0.32);
    g.paddingCode128 = g.petite ? 4 : 5.5;
    g.tailleEntete = g.petite ? 5 : 6;
    g.tailleNumero = g.petite ? 7.5 : 9.5;
    g.tailleDesignation = g.petite ? 5.5 : 6.5;
    g.tailleLieu = 5.5;
    g.hauteurLogo = g.petite ? 3.2 : 4.6;
    return g;
}

bool lieuImprime(const OptionsImpression &options, const FormatPlanche &format, const EtiquetteAImprimer &etiquette)
{
    // Same 30 mm limit as `petite`, so a 29.7 mm label carries no place.
    return options.imprimerLieu && etiquette.lieu && !etiquette.lieu->isEmpty() && format.hauteur >= 30;
}

QPointF origineCase(const FormatPlanche &format, int index)
{
    // Cells run row by row: index 5 on a4_14 is column 1, row 2, hence x = 101.6 + 4.65 = 106.25
    // and y = 76.2 + 15.15 = 91.35.
    const int colonne = index % format.colonnes;
    const int ligne = index / format.colonnes;
    return QPointF(colonne * format.pasHorizontal() + format.margeGauche, ligne * format.hauteur + format.margeHaut);
}
