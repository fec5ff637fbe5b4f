#pragma once

// Impression d'un PDF déjà mis en page : ses pages, rendues par QtPdf, sont peintes telles
// quelles sur l'imprimante. Le greffon d'impression y ajoute le dialogue du système.

#include "socle/services_plateforme.h"

#include <QByteArray>
#include <QPageLayout>

#include <optional>

class QPrinter;

// La mise en page de la première page du PDF (format et orientation, sans marge), ou rien
// pour un PDF illisible ou vide.
std::optional<QPageLayout> miseEnPagePdf(const QByteArray &pdf);

// Le format de page que le dialogue d'impression propose d'abord : le format nommé le plus
// proche (A4...) quand il y en a un, l'orientation d'après la taille, les marges données.
QPageLayout miseEnPageDuFormat(const FormatPage &format);

// Peint les pages du PDF choisies sur l'imprimante (toutes, ou la plage demandée), chacune à
// pleine page ; les copies que le pilote ne fait pas lui-même sont refaites ici. Faux quand
// le PDF ne se lit pas ou que l'impression échoue.
bool imprimerPdfSur(const QByteArray &pdf, QPrinter &imprimante);
