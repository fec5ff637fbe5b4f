/*
 * Simulates time for tests: timers fire only inside avancer, on the caller's thread. Each timer
 * shares an Etat with the clock, which scans these states for the next deadline. Destroying a
 * timer clears its pointer there, so the clock skips it and drops the state at the end of the next
 * avancer.
 */
#include "support/horloge_manuelle.h"

#include <algorithm>

class MinuterieManuelle : public Minuterie {
public:
    MinuterieManuelle(HorlogeManuelle &horloge, std::shared_ptr<HorlogeManuelle::Etat> etat)
        : horloge_(horloge), etat_(std::move(etat))
    {
        etat_->minuterie = this;
    }
    ~MinuterieManuelle() override
    {
        etat_->active = false;
        etat_->minuterie = nullptr;
    }
    void demarrer(std::chrono::milliseconds delai, bool repeter) override
    {
        etat_->active = true;
        etat_->repeter = repeter;
        etat_->periode = delai;
        etat_->echeance = horloge_.maintenant().addMSecs(delai.count());
    }
    void arreter() override { etat_->active = false; }
    bool active() const override { return etat_->active; }

private:
    // The clock must outlive any call to demarrer, which reads the time through this reference.
    HorlogeManuelle &horloge_;
    std::shared_ptr<HorlogeManuelle::Etat> etat_;
};

HorlogeManuelle::HorlogeManuelle(QDateTime depart) : maintenant_(std::move(depart)) {}

std::unique_ptr<Minuterie> HorlogeManuelle::creer()
{
    auto etat = std::make_shared<Etat>();
    minuteries_.push_back(etat);
    return std::make_unique<MinuterieManuelle>(*this, etat);
}

int HorlogeManuelle::minuteriesActives() const
{
    return int(
        std::count_if(minuteries_.begin(), minuteries_.end(), [](const auto &e) { return e->active && e->minuterie; }));
}

QList<std::chrono::milliseconds> HorlogeManuelle::periodesActives() const
{
    QList<std::chrono::milliseconds> periodes;
    for (const auto &e : minuteries_)
        if (e->active && e->minuterie)
            periodes << e->periode;
    return periodes;
}

QDateTime HorlogeManuelle::echeanceDe(std::chrono::milliseconds periode) const
{
    // When several active timers share the period, the one created first wins.
    for (const auto &e : minuteries_)
        if (e->active && e->minuterie && e->periode == periode)
            return e->echeance;
    return {};
}

// With a 10 s repeating timer started now, advancing 25 s fires it at 10 s and 20 s, leaves its
// next deadline at 30 s and stops the clock at 25 s.
void HorlogeManuelle::avancer(std::chrono::milliseconds duree)
{
    const QDateTime fin = maintenant_.addMSecs(duree.count());
    for (;;) {
        // The search restarts after each callback, which may create, stop or destroy timers; this
        // shared pointer keeps the chosen state alive meanwhile. Equal deadlines fire in creation
        // order.
        std::shared_ptr<Etat> prochaine;
        for (const auto &e : minuteries_)
            if (e->active && e->minuterie && e->echeance <= fin && (!prochaine || e->echeance < prochaine->echeance))
                prochaine = e;
        if (!prochaine)
            break;
        // A deadline already passed, for instance after fixer moved the time forward, must not
        // turn the clock back.
        maintenant_ = std::max(maintenant_, prochaine->echeance);
        // Rescheduling precedes the callback so that a stop or restart made there stands. The 1 ms
        // minimum keeps a zero period from looping forever.
        if (prochaine->repeter)
            prochaine->echeance = prochaine->echeance.addMSecs(std::max<qint64>(1, prochaine->periode.count()));
        else
            prochaine->active = false;
        if (prochaine->minuterie && prochaine->minuterie->surEcheance)
            prochaine->minuterie->surEcheance();
    }
    maintenant_ = fin;
    minuteries_.erase(
        std::remove_if(minuteries_.begin(), minuteries_.end(), [](const auto &e) { return !e->minuterie; }),
        minuteries_.end());
}

std::vector<Surcharge> HorlogeManuelle::surcharges(const std::shared_ptr<HorlogeManuelle> &horloge)
{
    return {surcharger(horlogeProvider, std::shared_ptr<Horloge>(horloge)),
            surcharger(fabriqueMinuteriesProvider, std::shared_ptr<FabriqueMinuteries>(horloge))};
}
