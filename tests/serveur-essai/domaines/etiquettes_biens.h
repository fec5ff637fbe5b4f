#pragma once

// L'état d'étiquette d'un bien, lu par la page du registre pour le filtre « etiquette ».

#include "socle/json.h"

#include <QString>

// Vrai quand le bien passe le filtre : "a_imprimer", "a_refaire", "non_lues", "toutes".
bool bienDuFiltreEtiquette(const Json &bien, const QString &filtre);
