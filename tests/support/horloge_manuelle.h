#pragma once

#include "socle/temps.h"

#include <QDateTime>
#include <QList>

#include <chrono>
#include <memory>
#include <vector>

// Horloge et minuteries pilotées par le test : avancer() fait passer le temps et
// déclenche, dans l'ordre, les échéances atteintes.
class HorlogeManuelle : public Horloge,
                        public FabriqueMinuteries,
                        public std::enable_shared_from_this<HorlogeManuelle> {
public:
    explicit HorlogeManuelle(QDateTime depart = QDateTime(QDate(2026, 12, 21), QTime(10, 0)));

    QDateTime maintenant() const override { return maintenant_; }
    std::unique_ptr<Minuterie> creer() override;

    void avancer(std::chrono::milliseconds duree);
    void fixer(QDateTime instant) { maintenant_ = std::move(instant); }
    int minuteriesActives() const;
    // Les périodes des minuteries actives, dans l'ordre de leur création.
    QList<std::chrono::milliseconds> periodesActives() const;
    // L'échéance de la minuterie active de cette période ; invalide s'il n'y en a pas.
    QDateTime echeanceDe(std::chrono::milliseconds periode) const;

    // Surcharges à la racine pour l'horloge et la fabrique de minuteries.
    static std::vector<Surcharge> surcharges(const std::shared_ptr<HorlogeManuelle> &horloge);

    struct Etat {
        bool active = false;
        bool repeter = false;
        std::chrono::milliseconds periode{0};
        QDateTime echeance;
        Minuterie *minuterie = nullptr;
    };

private:
    friend class MinuterieManuelle;
    QDateTime maintenant_;
    std::vector<std::shared_ptr<Etat>> minuteries_;
};
