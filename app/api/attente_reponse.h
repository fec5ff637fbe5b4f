#pragma once

// Attente de la fin d'une réponse réseau. La coroutine reprend pendant l'émission de
// finished, sur le fil de la réponse, sans passer par la file d'événements : une minuterie
// qui interrompt l'échange (abort) termine la tâche aussitôt, et les délais n'échoient pas
// sur une réponse qui a déjà fini. Une réponse déjà terminée ne suspend rien. Comme en
// pleine émission rien ne doit être libéré, l'appelant reprend ensuite au tour suivant.

#include <QMetaObject>
#include <QNetworkReply>
#include <QObject>

#include <coroutine>

class AttenteReponse {
public:
    explicit AttenteReponse(QNetworkReply *reponse) : reponse_(reponse) {}
    // Copiable pour g++, qui copie l'opérande de co_await ; la liaison n'existe qu'une fois suspendu.
    ~AttenteReponse() { QObject::disconnect(liaison_); }

    bool await_ready() const noexcept { return reponse_->isFinished(); }
    void await_suspend(std::coroutine_handle<> suite)
    {
        liaison_ = QObject::connect(reponse_, &QNetworkReply::finished, reponse_, [this, suite] {
            // Une seule reprise, même si finished revenait ; rien de this après resume.
            QObject::disconnect(liaison_);
            suite.resume();
        });
    }
    void await_resume() const noexcept {}

private:
    QNetworkReply *reponse_;
    QMetaObject::Connection liaison_;
};

inline AttenteReponse attendreFin(QNetworkReply *reponse)
{
    return AttenteReponse(reponse);
}
