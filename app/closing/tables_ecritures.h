#pragma once

// Les écritures d'un exercice mises en tableaux, et la validation des réglages d'export.

#include "model/ecritures.h"
#include "model/exercice.h"
#include "ui/contenu_rapport.h"

#include <QString>

#include <optional>
#include <variant>

// « 3 écritures · débit 1 200 F · crédit 1 200 F ».
QString resumeEcritures(const EcrituresExercice &ecritures);
// « 31/12/2025 · Dotations… » (« — » sans date).
QString titreEcriture(const Ecriture &ecriture);
// Une ligne par mouvement et le sous-total de l'écriture ; jamais de note.
ContenuRapport construireTableEcriture(const Ecriture &ecriture);

// Ce que le dialogue d'export a en main au moment de valider.
struct SaisieExportEcritures {
    ReglagesExportEcritures choix; // format, détail, séparateur, dates, présentation, acquisitions
    QString journal;
    QString du;
    QString au;
};
struct ErreursExportEcritures {
    std::optional<QString> journal;
    std::optional<QString> periode;
};
// Les réglages à retenir et à envoyer, ou l'erreur du premier contrôle qui échoue.
std::variant<ReglagesExportEcritures, ErreursExportEcritures> validerReglagesExport(const SaisieExportEcritures &saisie,
                                                                                    const Exercice &exercice);
