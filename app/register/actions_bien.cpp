#include "register/actions_bien.h"

#include "api/session_providers.h"

QString libelleAction(_Action action)
{
    switch (action) {
    case _Action::completer:
        return QStringLiteral("Compléter");
    case _Action::depense:
        return QStringLiteral("Ajouter une dépense");
    case _Action::miseEnService:
        return QStringLiteral("Mettre en service");
    case _Action::corriger:
        return QStringLiteral("Corriger la valeur");
    case _Action::modifier:
        return QStringLiteral("Modifier");
    case _Action::bon:
        return QStringLiteral("Bon de transfert ou d’affectation");
    case _Action::composant:
        return QStringLiteral("Ajouter un composant");
    case _Action::sortir:
        return QStringLiteral("Sortir du registre");
    case _Action::acompte:
        return QStringLiteral("Imputer un acompte");
    case _Action::etiquette:
        return QStringLiteral("Poser une étiquette vierge");
    case _Action::supprimer:
        return QStringLiteral("Supprimer la fiche");
    }
    return {};
}

QString iconeAction(_Action action)
{
    switch (action) {
    case _Action::completer:
        return QStringLiteral("file-check");
    case _Action::depense:
        return QStringLiteral("receipt");
    case _Action::miseEnService:
        return QStringLiteral("calendar-plus");
    case _Action::corriger:
        return QStringLiteral("calculator");
    case _Action::modifier:
        return QStringLiteral("pencil");
    case _Action::bon:
        return QStringLiteral("arrow-right-left");
    case _Action::composant:
        return QStringLiteral("layers");
    case _Action::sortir:
        return QStringLiteral("log-out");
    case _Action::acompte:
        return QStringLiteral("landmark");
    case _Action::etiquette:
        return QStringLiteral("tag");
    case _Action::supprimer:
        return QStringLiteral("trash");
    }
    return {};
}

bool actionDangereuse(_Action action)
{
    return action == _Action::sortir || action == _Action::supprimer;
}

QList<_Action> actionsPermises(const Bien &bien, const DossierAutorise &acces)
{
    const auto droit = [&acces](const char *cle) { return possedeDroit(acces, QString::fromLatin1(cle)); };
    // Sans voirMontants, rien de ce qui touche aux montants, quelles que soient les clés.
    const bool qualifie = acces.voirMontants && droit("biens.qualifier");
    const bool racine = !bien.parentId.has_value();
    QList<_Action> actions;
    const auto si = [&actions](bool condition, _Action action) {
        if (condition)
            actions << action;
    };
    switch (bien.statut) {
    case StatutBien::brouillon:
        si(qualifie, _Action::completer);
        si(droit("biens.modifier") || droit("biens.proposer") || droit("biens.qualifier"), _Action::modifier);
        si(droit("etiquettes.gerer") && racine, _Action::etiquette);
        si(droit("biens.proposer") || droit("biens.qualifier"), _Action::supprimer);
        break;
    case StatutBien::actif:
        if (bien.enCours) {
            si(qualifie, _Action::depense);
            si(qualifie, _Action::miseEnService);
            si((droit("biens.modifier") || droit("biens.proposer")) && racine, _Action::bon);
            si(droit("biens.modifier"), _Action::modifier);
            si(qualifie, _Action::acompte);
            si(droit("etiquettes.gerer"), _Action::etiquette);
        } else {
            si((droit("biens.modifier") || droit("biens.proposer")) && racine, _Action::bon);
            si(droit("biens.modifier"), _Action::modifier);
            si(qualifie, _Action::corriger);
            si(qualifie && racine && (bien.composants > 0 || bien.plans.isEmpty()), _Action::composant);
            si((droit("sorties.demander") || droit("sorties.valider")) && racine && !bien.sortieEnAttente,
               _Action::sortir);
            si(qualifie && racine, _Action::acompte);
            si(droit("etiquettes.gerer"), _Action::etiquette);
        }
        break;
    case StatutBien::sorti:
        break;
    }
    return actions;
}
