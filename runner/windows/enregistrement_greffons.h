#pragma once

#include "moteur.h"

// Attache les quatre greffons au moteur, dans un ordre fixe.
void enregistrerPlugins(TavelinMoteur *moteur);
