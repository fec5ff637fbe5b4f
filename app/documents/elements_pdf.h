#pragma once

// Les éléments communs des documents de Tavelin (bons, procès-verbal) : couleurs, lignes
// d'information, titres de section.

#include "documents/blocs.h"

#include <QColor>
#include <QString>

#include <optional>

namespace couleursPdf {
inline const QColor accent{0xC2, 0x41, 0x0C};
inline const QColor gris{0x5F, 0x65, 0x80};  // textes secondaires
inline const QColor filet{0xD9, 0xDC, 0xE5}; // filets et bordures des cadres
inline const QColor fondEntete{0xF5, 0xF6, 0xF9};
} // namespace couleursPdf

// Une ligne d'information : le libellé en 8 gris dans une colonne de 130, la valeur en 9 sur
// le reste (« — » sans valeur ; un texte vide reste vide), 2 sous la ligne.
pdf::BlocPtr ligneInfoPdf(const QString &libelle, const std::optional<QString> &valeur);

// Un titre de section : en capitales, gras 11, couleur d'accent, lettres espacées de 0,6,
// 14 au-dessus et 6 au-dessous ; jamais seul en bas d'une page.
pdf::BlocPtr titreSectionPdf(const QString &titre);
