/*
 * Implements the injected timers on QTimer and builds the awaitable delay on top of them.
 * attendreDelai creates a timer, suspends, and is resumed by that timer's callback through one
 * more event loop turn.
 */
#include "socle/temps.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

class MinuterieSysteme : public Minuterie {
public:
    MinuterieSysteme()
    {
        // surEcheance is read at each expiry, so it may be set or replaced after construction, and
        // an empty one is skipped.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (surEcheance)
                surEcheance();
        });
    }
    void demarrer(std::chrono::milliseconds delai, bool repeter) override
    {
        timer_.setSingleShot(!repeter);
        timer_.start(delai);
    }
    void arreter() override { timer_.stop(); }
    bool active() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

struct AttenteMinuterie {
    Minuterie *minuterie;
    std::chrono::milliseconds delai;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        // Reprise différée : la minuterie est détruite par la coroutine qui reprend.
        minuterie->surEcheance = [h] { QTimer::singleShot(0, QCoreApplication::instance(), [h] { h.resume(); }); };
        // Started only once the callback is in place, so no expiry can be lost.
        minuterie->demarrer(delai, false);
    }
    void await_resume() const noexcept {}
};

} // namespace

std::unique_ptr<Minuterie> FabriqueMinuteriesSysteme::creer()
{
    return std::make_unique<MinuterieSysteme>();
}

const Provider<std::shared_ptr<Horloge>> horlogeProvider{
    [](Ref &) -> std::shared_ptr<Horloge> { return std::make_shared<HorlogeSysteme>(); }};

const Provider<std::shared_ptr<FabriqueMinuteries>> fabriqueMinuteriesProvider{
    [](Ref &) -> std::shared_ptr<FabriqueMinuteries> { return std::make_shared<FabriqueMinuteriesSysteme>(); }};

QCoro::Task<> attendreDelai(std::shared_ptr<FabriqueMinuteries> fabrique, std::chrono::milliseconds delai)
{
    // The coroutine frame owns the timer; it must outlive the wait, since attente holds only a raw
    // pointer.
    auto minuterie = fabrique->creer();
    AttenteMinuterie attente{minuterie.get(), delai};
    co_await attente;
}
