/*
 * Assembles the information lines and section titles shared by documents from the generic layout
 * blocks.
 */
#include "documents/elements_pdf.h"

using namespace pdf;

BlocPtr ligneInfoPdf(const QString &libelle, const std::optional<QString> &valeur)
{
    StyleCadre colonneLibelle;
    colonneLibelle.largeur = 130;
    const BlocPtr ligne = rangee({{cadre(texte(libelle, {8, false, couleursPdf::gris}), colonneLibelle), 0},
                                  {texte(valeur.value_or(QStringLiteral("—")), {9}), 1}});
    return colonne({ligne, espace(2)});
}

BlocPtr titreSectionPdf(const QString &titre)
{
    StyleTexte style{11, true, couleursPdf::accent, 0.6};
    // The link wraps the title together with its margins, so the whole block is tied to what
    // follows.
    return lieAuSuivant(marge(texte(titre.toUpper(), style), QMarginsF(0, 14, 0, 6)));
}
