#include "socle/file_serie.h"

#include <QCoreApplication>
#include <QTimer>

void FileSerie::Etat::liberer()
{
    if (attente.empty()) {
        occupee = false;
        return;
    }
    // Le tour passe directement à la suivante (la file reste occupée) ; elle reprend au tour
    // de boucle suivant, pas au milieu de la fin de celle qui rend la main.
    const std::coroutine_handle<> suivante = attente.front();
    attente.pop_front();
    QTimer::singleShot(0, QCoreApplication::instance(), [suivante] { suivante.resume(); });
}

bool FileSerie::Attente::await_ready() const noexcept
{
    if (etat->occupee)
        return false;
    etat->occupee = true;
    return true;
}

FileSerie::Tour &FileSerie::Tour::operator=(Tour &&autre) noexcept
{
    if (this != &autre) {
        if (etat_)
            etat_->liberer();
        etat_ = std::move(autre.etat_);
    }
    return *this;
}

FileSerie::Tour::~Tour()
{
    if (etat_)
        etat_->liberer();
}
