#pragma once

// Un plan sur une ligne bordée : le titre, la méthode, la durée (sauf non amortissable) et le
// coefficient (dégressif seulement). Tout changement s'écrit dans son ChampsPlan.

#include "locations/champs_plan.h"

#include <QMap>
#include <QWidget>

#include <functional>

template <class V> class ChampChoix;
class ChampTexte;
class TextePeint;

struct ArgumentsEditeurPlan {
    QString titre; // « Comptable » ou « Fiscal »
    OptionsMethodes methodes;
    ChampsPlan *plan = nullptr;
    QMap<QString, QString> erreurs;
    QString prefixeCles; // « plans.comptable » : erreurs sous .methode, .duree_mois, .coefficient
    // Après un choix de méthode : le formulaire se remet à jour.
    std::function<void()> surChangement;
};

class EditeurPlan : public QWidget {
    Q_OBJECT
public:
    explicit EditeurPlan(ArgumentsEditeurPlan arguments, QWidget *parent = nullptr);

    // Les erreurs du formulaire, relues sous le préfixe de ce plan.
    void definirErreurs(const QMap<QString, QString> &erreurs);
    // Relit la méthode et les champs montrés depuis le plan (après un chargement).
    void actualiser();

    ChampChoix<QString> *champMethode() const { return methode_; }
    ChampTexte *champDuree() const { return duree_; }
    ChampTexte *champCoefficient() const { return coefficient_; }

    static constexpr qreal rayon = 12;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    void choisir(const std::optional<QString> &methode);

    ArgumentsEditeurPlan arguments_;
    TextePeint *titre_;
    ChampChoix<QString> *methode_;
    ChampTexte *duree_;
    ChampTexte *coefficient_;
};
