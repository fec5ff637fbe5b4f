#include "shell/assistant_installation.h"

QCoro::Task<ResultatAssistant> executerAssistantInstallation(QWidget *, Conteneur &, QString, std::optional<QString>)
{
    co_return std::monostate{};
}
