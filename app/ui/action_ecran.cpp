/*
 * Supplies the parts of a screen action that do not depend on its result type: telling the
 * outcome, asking for confirmation and refreshing data. It also adapts calls without a value to
 * the template menerAction, by making them return an empty Rien, so both forms follow one sequence
 * and success is a filled optional.
 */
#include "ui/action_ecran.h"

namespace detail {

void direAction(QWidget *ecran, const ActionEcran &action, const QString &texte, bool erreur)
{
    if (action.erreurOrdinaire)
        erreur = false;
    // A custom dire needs a live screen; without one, the flags below choose the message,
    // messageCampagne taking precedence over enFile.
    if (ecran && action.dire) {
        action.dire(ecran, texte, erreur);
        return;
    }
    // L'écran parti, la barre prise au départ parle à sa place, de la même façon.
    QWidget *contexte = ecran ? ecran : action.barre.data();
    if (!contexte)
        return;
    if (action.messageCampagne)
        montrerMessage(contexte, texte, erreur);
    else if (action.enFile)
        afficherMessageEnFile(contexte, texte, erreur);
    else
        afficherMessage(contexte, texte, erreur);
}

QCoro::Task<bool> confirmerAction(QWidget *ecran, const ActionEcran &action)
{
    // Dereferenced without a test: the caller must have checked that a confirmation is set.
    const ConfirmationAction &c = *action.confirmation;
    co_return co_await demanderConfirmation(ecran, c.libelleConfirmer, c.message, c.titre, c.danger);
}

void relireApresAction(const std::weak_ptr<int> &vie, Conteneur *conteneur, const ActionEcran &action)
{
    // The token is tested first because the raw container pointer may be used only while it holds.
    if (!vie.expired() && action.relire)
        action.relire(*conteneur);
}

} // namespace detail

namespace {
struct Rien {};
QCoro::Task<Rien> sansValeur(QCoro::Task<> tache)
{
    co_await std::move(tache);
    co_return Rien{};
}
} // namespace

QCoro::Task<bool> menerAction(QWidget *ecran, Conteneur &conteneur, ActionEcran action,
                              std::function<QCoro::Task<>()> appel)
{
    // La tâche d'abord : g++ 12 détruit deux fois les temporaires d'une expression co_await.
    QCoro::Task<std::optional<Rien>> tache =
        menerAction<Rien>(ecran, conteneur, std::move(action), [appel] { return sansValeur(appel()); });
    const std::optional<Rien> fait = co_await std::move(tache);
    co_return fait.has_value();
}
