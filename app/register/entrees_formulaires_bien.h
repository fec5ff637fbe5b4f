#pragma once

// Les portes d'entrée des formulaires de bien : chacune ouvre son dialogue au-dessus de la
// fenêtre de `contexte` et rend son résultat, ou rien quand le dialogue est quitté.

#include "model/biens.h"
#include "register/autres_saisies.h"
#include "register/nouveau_bien.h"

#include <QCoro/QCoroTask>

#include <optional>

class Conteneur;
class QWidget;

// « Compléter et inscrire au registre » (fiche à compléter) ou « Corriger la valeur et
// l’amortissement » : vrai une fois enregistré.
QCoro::Task<std::optional<bool>> ouvrirQualification(QWidget *contexte, Conteneur &conteneur, Bien bien);
// « Modifier la fiche » : vrai une fois enregistrée.
QCoro::Task<std::optional<bool>> ouvrirModificationFiche(QWidget *contexte, Conteneur &conteneur, Bien bien);
// « Ajouter un composant » : l'id du composant créé.
QCoro::Task<std::optional<qint64>> ouvrirComposant(QWidget *contexte, Conteneur &conteneur, Bien parent);
// « Ajouter une dépense » sur une immobilisation en cours : vrai une fois enregistrée.
QCoro::Task<std::optional<bool>> ouvrirDepense(QWidget *contexte, Conteneur &conteneur, Bien bien);
// « Mettre en service » : la famille du bien est cherchée parmi les familles déjà lues ; vrai
// une fois le bien mis en service.
QCoro::Task<std::optional<bool>> ouvrirMiseEnService(QWidget *contexte, Conteneur &conteneur, Bien bien);
// « Imputer un acompte » : vrai une fois imputé, faux sur « Annuler ».
QCoro::Task<std::optional<bool>> ouvrirImputationAcompte(QWidget *contexte, Conteneur &conteneur, Bien bien);
