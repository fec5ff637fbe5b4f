#pragma once

// Réponse du serveur à la proposition d'un code de lieu.

#include "model/lecture.h"

#include <QString>

#include <optional>

struct PropositionLieu {
    QString code;        // vide quand le serveur n'en donne pas
    QString codeComplet; // idem
    bool dApresLeNom = false;
    std::optional<qint64> typeLieuId; // le type que le serveur propose, s'il en propose un
};

// Lue au niveau du corps entier.
PropositionLieu lirePropositionLieuJson(const ValeurLue &corps);
