#pragma once

// « Déplacer le lieu » : la destination choisie dans la liste des lieux ouverts, la racine en
// tête quand le lieu a un parent. Le chemin au clavier pour qui ne glisse pas.

#include "locations/index_lieux.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class QAbstractButton;

// Le résultat du dialogue : le nouveau parent, rien pour la racine.
struct DestinationLieu {
    std::optional<qint64> parent;
};

// Une entrée de la liste : rien pour la racine ; la profondeur ; le parent actuel est désactivé.
struct EntreeDeplacement {
    std::optional<qint64> id;
    QString libelle;
    int profondeur = 0;
    bool racineDuDossier = false;
    bool parentActuel = false;
    bool sansParent = false;
};
QList<EntreeDeplacement> entreesDeplacement(const IndexLieux &index, const Lieu &lieu);

class DialogueDeplacerLieu : public DialogueResultat<DestinationLieu, DialogueCompact> {
    Q_OBJECT
public:
    DialogueDeplacerLieu(const Lieu &lieu, const IndexLieux &index, QWidget *parent = nullptr);
    // Les boutons de la liste, dans l'ordre.
    const QList<QAbstractButton *> &entrees() const { return entrees_; }

private:
    QList<QAbstractButton *> entrees_;
};

QCoro::Task<std::optional<DestinationLieu>> choisirDestinationLieu(QWidget *contexte, Lieu lieu, IndexLieux index);
