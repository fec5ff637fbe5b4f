#pragma once

#include <optional>

// Vrai quand le système compose les fenêtres, si bien qu'une fenêtre surgissante peut avoir
// des marges transparentes (son ombre, ses coins arrondis). Sous X11 sans gestionnaire de
// composition, ces marges sont peintes en noir : les surgissants se peignent alors sans elles.
bool compositionDisponible();

// Pour les essais : impose la réponse (rien : la vraie).
void imposerComposition(std::optional<bool> composition);
