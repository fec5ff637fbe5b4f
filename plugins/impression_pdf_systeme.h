#pragma once

#include "socle/services_plateforme.h"

// Impression d'un PDF par le dialogue d'impression du système. Le document est déjà mis en
// page : le dialogue s'ouvre sur le format demandé, et ses pages sont peintes telles quelles
// à pleine page, quel que soit le papier choisi. Un PDF illisible est signalé avant tout
// dialogue.
class ImpressionPdfSysteme : public ImpressionDocuments {
public:
    QCoro::Task<bool> imprimerPdf(QByteArray pdf, QString nomDocument, FormatPage format) override;
};
