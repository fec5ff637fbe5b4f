#pragma once

// Ce qu'un onglet d'états montre : un avis seul, ou un tableau avec sa note.

#include "ui/tableau_rapport.h"

#include <QString>

#include <optional>
#include <vector>

struct ContenuRapport {
    // Montré à la place du tableau (ton info) quand il est donné.
    std::optional<QString> avis;
    std::vector<ColonneRapport> colonnes;
    std::vector<LigneRapport> lignes;
    std::optional<QString> note;
};
