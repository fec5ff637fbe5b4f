#include "register/autres_saisies.h"

QCoro::Task<std::optional<QList<Bien>>> ouvrirAchatGroupe(QWidget *, Conteneur &)
{
    // Le dialogue arrive avec les formulaires des biens.
    co_return std::nullopt;
}

QCoro::Task<> ouvrirAcomptes(QWidget *, Conteneur &)
{
    co_return;
}
