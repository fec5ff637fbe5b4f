/*
 * Runs coroutines that nobody awaits, counts them while they live, and sends a failure to the
 * task's own handler, else to the global reporter, else to the log. It also offers an awaitable
 * that resumes on a later event loop turn.
 */
#include "socle/taches.h"
#include "socle/taches_en_cours.h"

#include <QCoreApplication>
#include <QDebug>
#include <QScopeGuard>
#include <QTimer>

#include <stdexcept>

namespace {

RapporteurErreurs &rapporteur()
{
    // Built on first use, so it can be set during static initialisation.
    static RapporteurErreurs r;
    return r;
}

int enCours = 0;

QCoro::Task<> executerEnSurete(QCoro::Task<> tache, std::function<void(std::exception_ptr)> surErreur)
{
    ++enCours;
    // Decrements when the coroutine frame unwinds, so a task still counts while its error handler
    // runs.
    const auto fin = qScopeGuard([] { --enCours; });
    std::exception_ptr erreur;
    try {
        co_await std::move(tache);
    } catch (...) {
        erreur = std::current_exception();
    }
    if (!erreur)
        co_return;
    // Nobody awaits this coroutine, so an exception from the handler itself must stop here.
    try {
        if (surErreur)
            surErreur(erreur);
        else
            rapporterErreur(erreur);
    } catch (...) {
        qWarning() << "Tavelin : le gestionnaire d'erreur d'une tâche a lui-même échoué";
    }
}

} // namespace

int tachesEnCours()
{
    return enCours;
}

void definirRapporteurErreurs(RapporteurErreurs r)
{
    rapporteur() = std::move(r);
}

void rapporterErreur(std::exception_ptr erreur)
{
    if (rapporteur()) {
        rapporteur()(erreur);
        return;
    }
    qWarning().noquote() << "Tavelin : échec d'une tâche :" << texteErreur(erreur);
}

QString texteErreur(std::exception_ptr erreur)
{
    if (!erreur)
        return {};
    // An exception_ptr can only be inspected by rethrowing it.
    try {
        std::rethrow_exception(erreur);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erreur inattendue.");
    }
}

void lancer(QCoro::Task<> tache, std::function<void(std::exception_ptr)> surErreur)
{
    // La tâche renvoyée est abandonnée : QCoro libère le cadre à la fin de la coroutine.
    executerEnSurete(std::move(tache), std::move(surErreur));
}

void TourSuivant::await_suspend(std::coroutine_handle<> h) const
{
    QTimer::singleShot(0, QCoreApplication::instance(), [h] { h.resume(); });
}
