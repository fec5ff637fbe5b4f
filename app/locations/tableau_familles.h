#pragma once

#include "model/lieux.h"
#include "socle/abonnement.h"

#include <QString>
#include <QWidget>

#include <optional>

class BoutonTeinte;
class QVBoxLayout;
class VueLecture;

// La cellule « Fiscal » : « idem » sans durée propre, « 1,5 an », « 2 ans », « — » pour 0.
QString texteDureeFiscale(const Famille &famille);

// La carte « Familles d’immobilisations » des paramètres : la table des familles, avec la
// création et la modification pour qui qualifie les biens.
class TableauFamilles : public QWidget {
    Q_OBJECT
public:
    explicit TableauFamilles(Conteneur &conteneur, QWidget *parent = nullptr);

private:
    void remplir(const QList<Famille> &familles);
    QWidget *ligne(const Famille &famille, bool modifiable);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    BoutonTeinte *nouvelle_;
    VueLecture *lecture_;
    QVBoxLayout *lignes_;
};
