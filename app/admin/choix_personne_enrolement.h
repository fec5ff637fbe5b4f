#pragma once

#include "model/administration.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class QAbstractButton;

// « Pour qui est cet appareil ? » : une entrée par personne du dossier, les agents d'abord.
// Un clic choisit ; « Annuler », Échap ou un clic dehors ferment sans choix.
class DialogueChoixPersonne : public DialogueResultat<AccesDossier, DialogueCompact> {
    Q_OBJECT
public:
    explicit DialogueChoixPersonne(const QList<AccesDossier> &acces, QWidget *parent = nullptr);

    const QList<AccesDossier> &personnes() const { return personnes_; }
    // Les entrées, dans l'ordre montré.
    QList<QAbstractButton *> entrees() const { return entrees_; }

private:
    QList<AccesDossier> personnes_;
    QList<QAbstractButton *> entrees_;
};

QCoro::Task<std::optional<AccesDossier>> choisirPersonneEnrolement(QWidget *contexte, QList<AccesDossier> acces);
