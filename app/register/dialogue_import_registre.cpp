#include "register/dialogue_import_registre.h"

QCoro::Task<std::optional<AnalyseImport>> ouvrirImportRegistre(QWidget *, Conteneur &)
{
    co_return std::nullopt;
}
