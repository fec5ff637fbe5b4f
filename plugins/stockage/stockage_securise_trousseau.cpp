/*
 * Turns QtKeychain's signal-based jobs into coroutines that read, write and delete one entry. Each
 * operation prepares a job, suspends on AttenteTravail until it has finished, then inspects its
 * error code; a missing entry is tolerated when reading or deleting, and other errors become
 * ErreurStockageSecurise. The factory at the end puts the splitting layer on top of this vault.
 */
#include "stockage_securise_trousseau.h"

#include "stockage_securise_parties.h"

#include <QCoreApplication>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <coroutine>

namespace {

// Démarre le travail et reprend la coroutine au tour suivant de sa fin, pour que le
// travail puisse être libéré sans être encore en pleine émission de finished.
class AttenteTravail {
public:
    explicit AttenteTravail(QKeychain::Job *travail) : travail_(travail) {}
    // Always suspends, because the job is only started in await_suspend.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> suite)
    {
        // Connected before start, so that even an immediate finish is seen, and for one shot,
        // because resuming the same suspension twice would be undefined behaviour.
        QObject::connect(
            travail_, &QKeychain::Job::finished, travail_,
            [suite] { QTimer::singleShot(0, QCoreApplication::instance(), [suite] { suite.resume(); }); },
            Qt::SingleShotConnection);
        travail_->start();
    }
    void await_resume() const noexcept {}

private:
    QKeychain::Job *travail_;
};

// Leaves the destruction of the job to the event loop, so a coroutine that ends or throws does not
// delete it on the spot.
struct LibererPlusTard {
    void operator()(QObject *objet) const { objet->deleteLater(); }
};

template <class T> std::unique_ptr<T, LibererPlusTard> preparer(const QString &service, const QString &cle)
{
    std::unique_ptr<T, LibererPlusTard> travail(new T(service));
    // By default a QtKeychain job deletes itself once finished; here the unique_ptr owns it, and
    // its error and data are read after the end.
    travail->setAutoDelete(false);
    travail->setInsecureFallback(false);
    travail->setKey(cle);
    return travail;
}

[[noreturn]] void echouer(const QKeychain::Job &travail)
{
    throw ErreurStockageSecurise(
        QStringLiteral("Le stockage sécurisé du système a refusé l’opération (%1).").arg(travail.errorString()));
}

} // namespace

ErreurStockageSecurise::ErreurStockageSecurise(const QString &message) : std::runtime_error(message.toStdString()) {}

StockageSecuriseTrousseau::StockageSecuriseTrousseau(QString service) : service_(std::move(service)) {}

QCoro::Task<std::optional<QString>> StockageSecuriseTrousseau::lire(QString cle)
{
    auto travail = preparer<QKeychain::ReadPasswordJob>(service_, cle);
    AttenteTravail attente(travail.get());
    co_await attente;
    // Tested before the general error check, so that an absent key reads as nullopt instead of
    // throwing.
    if (travail->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (travail->error() != QKeychain::NoError)
        echouer(*travail);
    co_return travail->textData();
}

QCoro::Task<> StockageSecuriseTrousseau::ecrire(QString cle, QString valeur)
{
    auto travail = preparer<QKeychain::WritePasswordJob>(service_, cle);
    travail->setTextData(valeur);
    AttenteTravail attente(travail.get());
    co_await attente;
    if (travail->error() != QKeychain::NoError)
        echouer(*travail);
}

QCoro::Task<> StockageSecuriseTrousseau::supprimer(QString cle)
{
    auto travail = preparer<QKeychain::DeletePasswordJob>(service_, cle);
    AttenteTravail attente(travail.get());
    co_await attente;
    // Supprimer une entrée absente n'est pas un échec.
    if (travail->error() != QKeychain::NoError && travail->error() != QKeychain::EntryNotFound)
        echouer(*travail);
}

std::shared_ptr<StockageSecurise> creerStockageSecuriseSysteme()
{
    return std::make_shared<StockageSecuriseParParties>(std::make_shared<StockageSecuriseTrousseau>());
}
