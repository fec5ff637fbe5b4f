#include "register/nouveau_bien.h"

NoeudFocus &focusRechercheRegistre()
{
    static NoeudFocus noeud(QStringLiteral("Recherche du registre"));
    return noeud;
}

QCoro::Task<std::optional<qint64>> ouvrirNouveauBien(QWidget *, Conteneur &)
{
    // Le dialogue de création arrive avec l'écran du registre.
    co_return std::nullopt;
}
