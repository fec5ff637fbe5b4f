#pragma once

// Les textes de l'historique des mouvements : seconde ligne d'un mouvement, position d'un
// bien, pied de page, choix des filtres.

#include "model/filtres.h"
#include "model/mouvements.h"
#include "ui/tons.h"

#include <QList>
#include <QPair>
#include <QString>

Ton tonTypeMouvement(TypeMouvement type);
QString iconeTypeMouvement(TypeMouvement type);

// « Non placé » sans lieu ni détenteur ; sinon les parties présentes jointes par « · ».
QString positionMouvement(const PositionBien &position);
// La seconde ligne d'un mouvement, selon son genre ; les montants seulement quand l'accès les montre.
QString detailMouvement(const Mouvement &mouvement, bool voirMontants);
// « Page 2 sur 5 · 1 234 mouvements », ou « 37 mouvements » sur une seule page.
QString textePiedMouvements(const PageMouvements &page);
// Un genre, une période, ou une recherche non vide.
bool estFiltreMouvementsActif(const FiltreMouvements &filtre);

// Les choix des deux filtres, dans l'ordre où ils sont offerts.
QList<QPair<TypeMouvement, QString>> choixTypesMouvement();
QList<QPair<QString, QString>> choixPeriodesMouvement();
