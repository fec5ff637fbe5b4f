#pragma once

// Impression des documents que l'application met en page elle-même : ils se peignent sur
// l'imprimante choisie dans le dialogue du système, sans passer par un PDF. C'est ainsi qu'ils
// s'impriment sous Windows, où QtPdf n'existe pas ; un PDF venu d'ailleurs passe par
// impressionPdfProvider.

#include "socle/conteneur.h"

#include <QCoro/QCoroTask>
#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrinter;

struct DocumentAImprimer {
    QString titre; // nom du travail d'impression
    QPageLayout miseEnPage;
    // Peint toutes les pages sur l'appareil, déjà réglé au format et en pleine page ; rend le
    // nombre de pages peintes (0 : rien n'a pu l'être).
    std::function<int(QPagedPaintDevice &)> peindre;
};

// Règle l'imprimante sur le document (format, orientation, nom du travail, pleine page) et
// peint celui-ci : vrai quand au moins une page est partie.
bool imprimerDocumentSur(const DocumentAImprimer &document, QPrinter &imprimante);

// Ouvre le dialogue d'impression du système sur le document : vrai quand il est imprimé ou
// envoyé, faux quand l'utilisateur annule.
using ImprimerDocument = std::function<QCoro::Task<bool>(DocumentAImprimer)>;
extern const Provider<ImprimerDocument> imprimerDocumentProvider;
