#pragma once

#include "model/session.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <variant>

class Conteneur;
class QWidget;

// Rien (annulé), la session créée, ou le message du serveur déjà installé (409).
using ResultatAssistant = std::variant<std::monostate, Session, QString>;

// Montre l'assistant en pleine page au-dessus de la fenêtre de `contexte` et attend sa fin.
QCoro::Task<ResultatAssistant> executerAssistantInstallation(QWidget *contexte, Conteneur &conteneur, QString adresse,
                                                             std::optional<QString> empreinte);
