#pragma once

// Les actions qu'offre la fiche d'un bien, et la règle qui décide lesquelles s'offrent à un
// accès donné pour un bien dans son état présent.

#include "model/biens.h"
#include "model/session.h"

#include <QList>
#include <QString>

// Dans l'ordre de déclaration : l'index sert de clé aux boutons et aux entrées du menu.
enum class ActionBien {
    completer,
    depense,
    miseEnService,
    corriger,
    modifier,
    bon,
    composant,
    sortir,
    acompte,
    etiquette,
    supprimer,
};

QString libelleAction(ActionBien action);
QString iconeAction(ActionBien action);
// Sortir du registre et supprimer une fiche : dessinées en couleur d'erreur.
bool actionDangereuse(ActionBien action);

// Les actions offertes, dans l'ordre des boutons ; aucune pour un bien sorti.
QList<ActionBien> actionsPermises(const Bien &bien, const DossierAutorise &acces);
