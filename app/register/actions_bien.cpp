/*
 * Describes the actions a register entry can offer and decides which of them a given access gets.
 * The decision combines the asset's status, its place as root or component, and the rights held in
 * the file. Label, icon and danger flag depend on the action alone, so a caller can take the
 * permitted list and dress each entry separately.
 */
#include "register/actions_bien.h"

#include "api/session_providers.h"

// The switch has no default, so a compiler that warns on unhandled enumerators can point at a
// missing label; a value outside the enum gives an empty string.
QString libelleAction(ActionBien action)
{
    switch (action) {
    case ActionBien::completer:
        return QStringLiteral("Compléter");
    case ActionBien::depense:
        return QStringLiteral("Ajouter une dépense");
    case ActionBien::miseEnService:
        return QStringLiteral("Mettre en service");
    case ActionBien::corriger:
        return QStringLiteral("Corriger la valeur");
    case ActionBien::modifier:
        return QStringLiteral("Modifier");
    case ActionBien::bon:
        return QStringLiteral("Bon de transfert ou d’affectation");
    case ActionBien::composant:
        return QStringLiteral("Ajouter un composant");
    case ActionBien::sortir:
        return QStringLiteral("Sortir du registre");
    case ActionBien::acompte:
        return QStringLiteral("Imputer un acompte");
    case ActionBien::etiquette:
        return QStringLiteral("Poser une étiquette vierge");
    case ActionBien::supprimer:
        return QStringLiteral("Supprimer la fiche");
    }
    return {};
}

QString iconeAction(ActionBien action)
{
    switch (action) {
    case ActionBien::completer:
        return QStringLiteral("file-check");
    case ActionBien::depense:
        return QStringLiteral("receipt");
    case ActionBien::miseEnService:
        return QStringLiteral("calendar-plus");
    case ActionBien::corriger:
        return QStringLiteral("calculator");
    case ActionBien::modifier:
        return QStringLiteral("pencil");
    case ActionBien::bon:
        return QStringLiteral("arrow-right-left");
    case ActionBien::composant:
        return QStringLiteral("layers");
    case ActionBien::sortir:
        return QStringLiteral("log-out");
    case ActionBien::acompte:
        return QStringLiteral("landmark");
    case ActionBien::etiquette:
        return QStringLiteral("tag");
    case ActionBien::supprimer:
        return QStringLiteral("trash");
    }
    return {};
}

bool actionDangereuse(ActionBien action)
{
    return action == ActionBien::sortir || action == ActionBien::supprimer;
}

// Conditions are tested in display order, so moving a line moves a button. Example: for an active
// root asset not enCours, an access holding just biens.modifier gets bon, then modifier, and
// nothing else.
QList<ActionBien> actionsPermises(const Bien &bien, const DossierAutorise &acces)
{
    const auto droit = [&acces](const char *cle) { return possedeDroit(acces, QString::fromLatin1(cle)); };
    // Sans voirMontants, rien de ce qui touche aux montants, quelles que soient les clés.
    const bool qualifie = acces.voirMontants && droit("biens.qualifier");
    // A component has a parentId; several actions below are kept for the root asset.
    const bool racine = !bien.parentId.has_value();
    QList<ActionBien> actions;
    const auto si = [&actions](bool condition, ActionBien action) {
        if (condition)
            actions << action;
    };
    switch (bien.statut) {
    case StatutBien::brouillon:
        si(qualifie, ActionBien::completer);
        // Any one of the three keys is enough, and voirMontants is not required here, unlike for
        // completer.
        si(droit("biens.modifier") || droit("biens.proposer") || droit("biens.qualifier"), ActionBien::modifier);
        si(droit("etiquettes.gerer") && racine, ActionBien::etiquette);
        si(droit("biens.proposer") || droit("biens.qualifier"), ActionBien::supprimer);
        break;
    case StatutBien::actif:
        // An asset enCours takes expenses and can be put into service; correction, components and
        // removal come in the other branch, once it no longer is.
        if (bien.enCours) {
            si(qualifie, ActionBien::depense);
            si(qualifie, ActionBien::miseEnService);
            si((droit("biens.modifier") || droit("biens.proposer")) && racine, ActionBien::bon);
            si(droit("biens.modifier"), ActionBien::modifier);
            si(qualifie, ActionBien::acompte);
            si(droit("etiquettes.gerer"), ActionBien::etiquette);
        } else {
            si((droit("biens.modifier") || droit("biens.proposer")) && racine, ActionBien::bon);
            si(droit("biens.modifier"), ActionBien::modifier);
            si(qualifie, ActionBien::corriger);
            // A root without components that already has a plan gets no component: composants = 0
            // with one plan hides the action, while composants = 2, or no plan at all, shows it.
            si(qualifie && racine && (bien.composants > 0 || bien.plans.isEmpty()), ActionBien::composant);
            // Asking for and validating a removal share one button, withheld while a request is
            // already pending.
            si((droit("sorties.demander") || droit("sorties.valider")) && racine && !bien.sortieEnAttente,
               ActionBien::sortir);
            si(qualifie && racine, ActionBien::acompte);
            si(droit("etiquettes.gerer"), ActionBien::etiquette);
        }
        break;
    case StatutBien::sorti:
        break;
    }
    return actions;
}
