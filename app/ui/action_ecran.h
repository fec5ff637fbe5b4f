#pragma once

// Une action d'écran, toujours dans le même ordre : confirmer quand il le faut, appeler,
// relire ce que l'action change — que l'écran soit encore là ou non, et aussi quand la réponse
// s'est perdue —, puis dire ce qui s'est passé dans la barre si l'écran est encore là.

#include "api/erreur_api.h"
#include "api/issue_inconnue.h"
#include "socle/conteneur.h"
#include "ui/barre_messages.h"
#include "ui/dialogue_confirmation.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

struct ConfirmationAction {
    QString libelleConfirmer;
    QString message;
    QString titre;
    bool danger = false;
};

struct ActionEcran {
    std::optional<ConfirmationAction> confirmation;
    // Ce que l'action change, relu après l'appel (réussi, refusé ou d'issue inconnue).
    std::function<void(Conteneur &)> relire;
    // Le message d'une réussite ; vide : aucun.
    QString message;
    // Les messages des écrans de campagne (montrerMessage, 4 s même pour une erreur).
    bool messageCampagne = false;
    // L'erreur dite comme un message ordinaire : 4 s, sans la couleur d'erreur.
    bool erreurOrdinaire = false;
    // Le message attend la fin de celui qui est montré au lieu de le remplacer.
    bool enFile = false;
    // Faux : un refus du serveur (il n'a rien fait) ne relit rien ; une réponse perdue, si.
    bool relireSurRefus = true;
};

namespace detail {
void direAction(QWidget *ecran, const ActionEcran &action, const QString &texte, bool erreur);
QCoro::Task<bool> confirmerAction(QWidget *ecran, const ActionEcran &action);
void relireApresAction(const std::weak_ptr<int> &vie, Conteneur *conteneur, const ActionEcran &action);
bool relireApresRefus(const ActionEcran &action, const ErreurApi &erreur);
} // namespace detail

// Mène l'action ; rend la valeur de l'appel, ou rien quand elle n'est pas confirmée ou qu'elle
// a échoué (l'échec est déjà dit). `appel` n'est pas une coroutine : il rend la tâche de l'appel
// au client, qu'il démarre avec ce qu'il a capturé.
template <class T>
QCoro::Task<std::optional<T>> menerAction(QWidget *ecran, Conteneur &conteneur, ActionEcran action,
                                          std::function<QCoro::Task<T>()> appel)
{
    const QPointer<QWidget> vivant(ecran);
    Conteneur *c = &conteneur;
    const std::weak_ptr<int> vie = conteneur.jetonVie();
    if (action.confirmation) {
        const bool confirme = co_await detail::confirmerAction(ecran, action);
        if (!confirme || !vivant || vie.expired())
            co_return std::nullopt;
    }
    std::optional<T> resultat;
    try {
        QCoro::Task<T> tache = [&] {
            PorteeIdempotence portee(nouvelleCleIdempotence());
            return appel();
        }();
        resultat.emplace(co_await std::move(tache));
    } catch (const ErreurApi &erreur) {
        if (detail::relireApresRefus(action, erreur))
            detail::relireApresAction(vie, c, action);
        if (vivant)
            detail::direAction(vivant, action, erreur.message(), true);
        co_return std::nullopt;
    }
    detail::relireApresAction(vie, c, action);
    if (vivant && !action.message.isEmpty())
        detail::direAction(vivant, action, action.message, false);
    co_return resultat;
}

// La même pour un appel sans valeur : vrai quand il a réussi.
QCoro::Task<bool> menerAction(QWidget *ecran, Conteneur &conteneur, ActionEcran action,
                              std::function<QCoro::Task<>()> appel);
