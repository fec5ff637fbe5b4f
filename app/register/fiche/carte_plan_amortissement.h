#pragma once

// La carte du plan d'amortissement : les plans du bien en badges, puis l'échéancier que le
// serveur calcule, exercice par exercice, avec ses totaux.

#include "model/biens.h"
#include "model/exercice.h"
#include "socle/abonnement.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

class Conteneur;
class Emplacement;

// L'exercice en cours : le premier dont la période contient l'instant (fin + 24 h comprise).
std::optional<QString> exerciceCourant(const QList<Exercice> &exercices, const QDateTime &maintenant);
// Chaque libellé d'exercice vers son état clos ; le dernier de même libellé l'emporte.
QHash<QString, bool> exercicesClos(const QList<Exercice> &exercices);
// Les textes des badges des plans, dans l'ordre.
QStringList badgesPlanBien(const Bien &bien);

class TableauAmortissementBien : public QWidget {
    Q_OBJECT
public:
    TableauAmortissementBien(const EcheancierAmortissement &echeancier, const std::optional<QString> &courant,
                             const QHash<QString, bool> &clos, QWidget *parent = nullptr);
    // Le texte de la cellule (ligne, colonne) ; la dernière ligne est le total.
    QString cellule(int ligne, int colonne) const;
    int lignes() const { return int(cellules_.size()); }

private:
    QList<QStringList> cellules_;
};

class CartePlanAmortissement : public QWidget {
    Q_OBJECT
public:
    CartePlanAmortissement(Conteneur &conteneur, const Bien &bien, QWidget *parent = nullptr);

private:
    void afficher();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Bien bien_;
    Emplacement *corps_;
};
