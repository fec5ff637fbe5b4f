#pragma once

// Les dialogues ouverts depuis le menu « Plus » du registre.

#include "model/biens.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class Conteneur;
class QWidget;

// « Achat groupé » : les biens inscrits, ou rien quand le dialogue est quitté.
QCoro::Task<std::optional<QList<Bien>>> ouvrirAchatGroupe(QWidget *contexte, Conteneur &conteneur);
// « Acomptes versés » : le registre des acomptes ; rien en retour.
QCoro::Task<> ouvrirAcomptes(QWidget *contexte, Conteneur &conteneur);
