#pragma once

// Le PDF des étiquettes : des pages A4 remplies case par case pour les planches, une page à la
// taille de l'étiquette pour les rouleaux. Composé avec le moteur des documents.

#include "documents/blocs.h"
#include "labels/formats_planche.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// Ce que toutes les cellules d'un document partagent : options, format, en-tête, logo décodé
// une fois.
struct ContexteCellules {
    OptionsImpression options;
    FormatPlanche format;
    QString entete;
    std::optional<QImage> logo;
};

// Le contenu d'une case, exactement largeur × hauteur du format, en QR ou en Code 128.
pdf::BlocPtr celluleEtiquettePdf(const EtiquetteAImprimer &etiquette, const ContexteCellules &contexte);

// Le document entier (jamais appelé sans étiquette). Lève pdf::ErreurDocument quand une police
// ne se lit pas ou que le logo n'est pas une image.
QByteArray construirePlanchePdf(const QList<EtiquetteAImprimer> &etiquettes, const OptionsImpression &options,
                                const QString &entete);
QCoro::Task<QByteArray> genererPlanchePdf(QList<EtiquetteAImprimer> etiquettes, OptionsImpression options,
                                          QString entete);
