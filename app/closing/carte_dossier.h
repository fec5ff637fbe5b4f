#pragma once

#include "model/parametres_dossier.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class BoutonTeinte;
class QVBoxLayout;
class VueLecture;

// Les cinq lignes de la carte, telles qu'elles s'écrivent pour ces réglages.
struct LignesDossier {
    QString raisonSociale;
    QString packFiscal;
    QString seuil;
    QString prorata;
    QString debutExercice;
};
LignesDossier lignesDossier(const ReglagesDossier &reglages);

// La carte « Dossier » des paramètres : les réglages lus, et « Modifier » une fois lus.
class CarteDossier : public QWidget {
    Q_OBJECT
public:
    explicit CarteDossier(Conteneur &conteneur, QWidget *parent = nullptr);

    QCoro::Task<> modifierReglagesDossier();
    BoutonTeinte *boutonModifier() const { return modifier_; }

private:
    void remplir(const ReglagesDossier &reglages);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    std::optional<ReglagesDossier> reglages_;
    BoutonTeinte *modifier_;
    VueLecture *lecture_;
    QVBoxLayout *lignes_;
};
