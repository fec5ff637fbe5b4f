#pragma once

// Une action d'écran, toujours dans le même ordre : confirmer quand il le faut, appeler,
// relire ce que l'action change — que l'écran soit encore là ou non, et aussi quand la réponse
// s'est perdue —, puis dire ce qui s'est passé dans la barre si l'écran est encore là, ou dans
// celle de sa fenêtre quand une relecture l'a refait pendant la question.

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
    // Faux : un refus du serveur ne relit rien ; une réponse perdue relit toujours.
    bool relireApresRefus = true;
    // Un refus se dit comme une réussite : 4 s, sans fond d'erreur.
    bool erreurOrdinaire = false;
    // Le message attend la fin de celui qui est montré au lieu de le remplacer.
    bool enFile = false;
    // La barre prise au départ : le message s'y dit même quand l'écran a été quitté.
    QPointer<BarreMessages> barre;
    // Une autre façon de dire la réussite ou l'échec (un refus dit sans la couleur d'erreur, en file) ;
    // vide : celle de messageCampagne.
    std::function<void(QWidget *ecran, const QString &texte, bool erreur)> dire;
    // Où se dit un refus quand l'écran est encore là (l'avis d'un dialogue, un message ordinaire) ;
    // vide : la barre de messages, en erreur.
    std::function<void(const ErreurApi &)> direEchec;
};

namespace detail {
// Dit le texte dans la barre de l'écran, ou dans celle prise au départ quand l'écran n'est plus.
void direAction(QWidget *ecran, const ActionEcran &action, const QString &texte, bool erreur);
QCoro::Task<bool> confirmerAction(QWidget *ecran, const ActionEcran &action);
void relireApresAction(const std::weak_ptr<int> &vie, Conteneur *conteneur, const ActionEcran &action);
} // namespace detail

// Mène l'action ; rend la valeur de l'appel, ou rien quand elle n'est pas confirmée ou qu'elle
// a échoué (l'échec est déjà dit). Confirmée, elle part tant que la session vit, même si l'écran
// a disparu entre-temps : ses fermetures ne capturent que des valeurs ou des gardes vérifiées.
// `appel` n'est pas une coroutine : il rend la tâche de l'appel au client, qu'il démarre avec ce
// qu'il a capturé.
template <class T>
QCoro::Task<std::optional<T>> menerAction(QWidget *ecran, Conteneur &conteneur, ActionEcran action,
                                          std::function<QCoro::Task<T>()> appel)
{
    const QPointer<QWidget> vivant(ecran);
    Conteneur *c = &conteneur;
    const std::weak_ptr<int> vie = conteneur.jetonVie();
    if (action.confirmation) {
        // Une relecture peut refaire la ligne ou le panneau pendant la question : l'action
        // confirmée part quand même, et se dit dans la barre de la fenêtre prise avant.
        const QPointer<BarreMessages> barre = BarreMessages::de(ecran);
        const bool confirme = co_await detail::confirmerAction(ecran, action);
        if (!confirme || vie.expired())
            co_return std::nullopt;
        if (!vivant && !action.barre)
            action.barre = barre;
    }
    std::optional<T> resultat;
    try {
        QCoro::Task<T> tache = [&] {
            PorteeIdempotence portee(nouvelleCleIdempotence());
            return appel();
        }();
        resultat.emplace(co_await std::move(tache));
    } catch (const ErreurApi &erreur) {
        if (action.relireApresRefus || dynamic_cast<const ErreurIssueInconnue *>(&erreur))
            detail::relireApresAction(vie, c, action);
        if (vivant && action.direEchec)
            action.direEchec(erreur);
        else if (vivant || action.barre)
            detail::direAction(vivant, action, erreur.message(), true);
        co_return std::nullopt;
    }
    detail::relireApresAction(vie, c, action);
    if ((vivant || action.barre) && !action.message.isEmpty())
        detail::direAction(vivant, action, action.message, false);
    co_return resultat;
}

// La même pour un appel sans valeur : vrai quand il a réussi.
QCoro::Task<bool> menerAction(QWidget *ecran, Conteneur &conteneur, ActionEcran action,
                              std::function<QCoro::Task<>()> appel);
