#pragma once

// Le temps est injecté : horloge et minuteries viennent du conteneur, pour que les
// délais, comptes à rebours et « aujourd'hui » se testent sans attendre.

#include "socle/conteneur.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

class Horloge {
public:
    virtual ~Horloge() = default;
    virtual QDateTime maintenant() const = 0;
    QDate aujourdhui() const { return maintenant().toLocalTime().date(); }
};

class Minuterie {
public:
    virtual ~Minuterie() = default;
    virtual void demarrer(std::chrono::milliseconds delai, bool repeter = false) = 0;
    virtual void arreter() = 0;
    virtual bool active() const = 0;
    // Appelé à chaque échéance.
    std::function<void()> surEcheance;
};

class FabriqueMinuteries {
public:
    virtual ~FabriqueMinuteries() = default;
    virtual std::unique_ptr<Minuterie> creer() = 0;
};

class HorlogeSysteme : public Horloge {
public:
    QDateTime maintenant() const override { return QDateTime::currentDateTime(); }
};

class FabriqueMinuteriesSysteme : public FabriqueMinuteries {
public:
    std::unique_ptr<Minuterie> creer() override;
};

extern const Provider<std::shared_ptr<Horloge>> horlogeProvider;
extern const Provider<std::shared_ptr<FabriqueMinuteries>> fabriqueMinuteriesProvider;

// Attend un délai avec une minuterie de la fabrique donnée.
QCoro::Task<> attendreDelai(std::shared_ptr<FabriqueMinuteries> fabrique, std::chrono::milliseconds delai);
