#pragma once

#include "socle/services_plateforme.h"

// Impression d'un PDF par le dialogue d'impression du système. Le document est déjà mis en
// page : le dialogue s'ouvre sur son format, et ses pages sont peintes telles quelles.
class ImpressionPdfSysteme : public ImpressionDocuments {
public:
    QCoro::Task<bool> imprimerPdf(QByteArray pdf, QString nomDocument) override;
};
