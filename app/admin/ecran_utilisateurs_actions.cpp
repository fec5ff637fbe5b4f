// Les actions de l'écran des utilisateurs : donner, changer et retirer un accès, un nouveau
// mot de passe provisoire, enrôler et déconnecter un appareil. Chacune vérifie que l'écran
// est encore là avant chaque message ou dialogue.

#include "admin/acces_providers.h"
#include "admin/choix_personne_enrolement.h"
#include "admin/dialogue_acces.h"
#include "admin/dialogue_deconnexion_appareil.h"
#include "admin/dialogue_enrolement.h"
#include "admin/dialogue_mot_de_passe_provisoire.h"
#include "admin/ecran_utilisateurs.h"
#include "api/api_administration.h"
#include "api/session_providers.h"
#include "locations/lieux_provider.h"
#include "socle/attente_provider.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"

#include <QPointer>

// Waits for the location index, opens the access dialogue with it, then refreshes the list and
// reports the outcome. Two guards are taken before the first suspension because the screen and the
// container can disappear independently: one for touching the widget, the other for touching the
// container.
QCoro::Task<> EcranUtilisateurs::gererAcces(std::optional<AccesDossier> acces)
{
    const QPointer<EcranUtilisateurs> vivant(this);
    // The pointer is kept in the coroutine's own frame, because conteneur_ can no longer be read
    // through this once the screen is destroyed.
    Conteneur *c = &conteneur_;
    const std::weak_ptr<int> vieConteneur = c->jetonVie();
    std::optional<IndexLieux> index;
    try {
        index = co_await attendreValeurProvider(*c, lieuxProvider);
    } catch (...) {
        // Sans les lieux, pas de périmètre à choisir : rien ne s'ouvre.
        co_return;
    }
    // The screen may have been closed while the locations were loading, and this serves as the
    // dialogue's parent just below.
    if (!vivant)
        co_return;
    const std::optional<ResultatDialogueAcces> resultat = co_await ouvrirDialogueAcces(this, *c, acces, *index);
    // An empty result means there is nothing to refresh or announce.
    if (!resultat)
        co_return;
    // L'accès est enregistré : la liste se relit même si l'écran n'est plus là.
    if (!vieConteneur.expired())
        c->invalider(accesDossierProvider);
    if (!vivant)
        co_return;
    // This reference points into resultat, which stays in the coroutine frame until the end, so it
    // is valid for both messages.
    const AccesDossier &enregistre = resultat->acces;
    montrerMessage(this,
                   resultat->nouveau
                       ? enregistre.utilisateurNom + QStringLiteral(" a maintenant accès au dossier (") +
                             enregistre.roleLibelle + QStringLiteral(").")
                       : QStringLiteral("Accès de ") + enregistre.utilisateurNom + QStringLiteral(" mis à jour."));
    // The access itself was saved even when this error is set, so the error is queued behind the
    // success message instead of replacing it.
    if (resultat->erreurProfil)
        afficherMessageEnFile(this, *resultat->erreurProfil, true);
}

// Hands the whole sequence to menerAction: the confirmation text, the server call, the list to
// invalidate and the success message. Only the call itself is written here, as a lambda.
QCoro::Task<> EcranUtilisateurs::retirerAcces(AccesDossier acces)
{
    Conteneur *c = &conteneur_;
    // The client, the dossier and the access id are read now and captured by value, so the call
    // made after the confirmation targets what was current when the action began, even if another
    // dossier is opened meanwhile. A dossier must be open, since the current one is dereferenced
    // without a test.
    const std::shared_ptr<ApiAdministration> client = apiAdministration(c->lire(clientApiProvider));
    const qint64 dossier = c->lire(dossierCourantProvider)->id;
    const qint64 id = acces.id;
    QCoro::Task<bool> tache =
        menerAction(this, *c,
                    {.confirmation =
                         ConfirmationAction{
                             QStringLiteral("Retirer l’accès"),
                             QStringLiteral("La personne ne verra plus ce dossier. Son compte et ses "
                                            "accès aux autres dossiers restent. Le journal garde ce "
                                            "qu’elle a fait."),
                             QStringLiteral("Retirer l’accès de ") + acces.utilisateurNom + QStringLiteral(" ?"), true},
                     .relire = [](Conteneur &conteneur) { conteneur.invalider(accesDossierProvider); },
                     .message = QStringLiteral("Accès de ") + acces.utilisateurNom + QStringLiteral(" retiré."),
                     .messageCampagne = true},
                    [client, dossier, id] { return client->supprimerAcces(dossier, id); });
    co_await std::move(tache);
}

// Asks for confirmation, has the server reset the password, then shows the provisional one. Unlike
// the other actions it goes on when the screen has been left, because the returned password has to
// reach the user.
QCoro::Task<> EcranUtilisateurs::donnerNouveauMotDePasse(AccesDossier acces)
{
    const QPointer<EcranUtilisateurs> vivant(this);
    // The top-level window is noted while the screen still exists, since it cannot be asked for it
    // afterwards. It is a QPointer too, because the window may also close during the call.
    const QPointer<QWidget> fenetre = window();
    Conteneur *c = &conteneur_;
    const std::weak_ptr<int> vie = c->jetonVie();
    const std::shared_ptr<ApiAdministration> client = apiAdministration(c->lire(clientApiProvider));
    const qint64 utilisateur = acces.utilisateurId;
    QCoro::Task<std::optional<CompteProvisoire>> tache = menerAction<CompteProvisoire>(
        this, *c,
        {.confirmation =
             ConfirmationAction{
                 QStringLiteral("Donner un nouveau mot de passe"),
                 QStringLiteral("L’ancien ne marchera plus et ses ordinateurs seront déconnectés (ses appareils de "
                                "terrain restent). Vous transmettrez le mot de passe provisoire à la personne : elle "
                                "choisira le sien à sa connexion."),
                 QStringLiteral("Nouveau mot de passe pour ") + acces.utilisateurNom + QStringLiteral(" ?")},
         // Un refus se dit sans la couleur d'erreur, après le message déjà montré.
         .dire = [](QWidget *ecran, const QString &texte, bool) { afficherMessageEnFile(ecran, texte, false); }},
        [client, utilisateur] { return client->reinitialiserMotDePasse(utilisateur); });
    // Empty when the action produced no account, in which case there is no password to show.
    const std::optional<CompteProvisoire> compte = co_await std::move(tache);
    // Le mot de passe ne se montre qu'une fois : l'écran quitté pendant l'appel, la fenêtre le
    // montre quand même.
    QWidget *ancre = vivant ? static_cast<QWidget *>(vivant) : fenetre.data();
    // Three things are needed to go further: an account, a widget still alive to carry the
    // dialogue, and a container that still exists, as the dialogue receives it by reference.
    if (!compte || !ancre || vie.expired())
        co_return;
    co_await afficherMotDePasseProvisoire(ancre, *c, *compte, acces.utilisateurNom,
                                          QStringLiteral("Nouveau mot de passe de ") + acces.utilisateurNom);
}

// Without a given person, one is first chosen from acces; with one, that list is not used. The
// enrolment dialogue then runs for that person, and the device list is refreshed after it.
QCoro::Task<> EcranUtilisateurs::enrolerAppareil(std::optional<AccesDossier> personne, QList<AccesDossier> acces)
{
    const QPointer<EcranUtilisateurs> vivant(this);
    Conteneur *c = &conteneur_;
    const std::weak_ptr<int> vieConteneur = c->jetonVie();
    if (!personne) {
        personne = co_await choisirPersonneEnrolement(this, acces);
        // No person chosen: the action ends before any enrolment dialogue opens.
        if (!personne)
            co_return;
    }
    if (!vivant)
        co_return;
    co_await ouvrirDialogueEnrolement(this, *c, *personne);
    // The dialogue gives back no result here, so the device list is invalidated however it ended.
    // This needs only the container, not the screen.
    if (!vieConteneur.expired())
        c->invalider(appareilsProvider);
}

// Confirmation has its own dialogue rather than the one built into menerAction, because it also
// brings back a choice: whether the device should erase its data. That choice goes to the server
// and decides the wording of the success message.
QCoro::Task<> EcranUtilisateurs::deconnecterAppareil(AppareilTerrain appareil)
{
    const QPointer<EcranUtilisateurs> vivant(this);
    Conteneur *c = &conteneur_;
    const ChoixDeconnexion choix = co_await demanderDeconnexionAppareil(this, appareil);
    // Nothing has been sent at this point, so a refusal or a closed screen leaves the device as it
    // was.
    if (!choix.confirme || !vivant)
        co_return;
    const std::shared_ptr<ApiAdministration> client = apiAdministration(c->lire(clientApiProvider));
    // The id and the erase choice are copied so that the lambda holds plain values and depends on
    // neither the record nor the dialogue's result.
    const qint64 id = appareil.id;
    const bool effacer = choix.effacer;
    QCoro::Task<bool> tache = menerAction(
        this, *c,
        {.relire = [](Conteneur &conteneur) { conteneur.invalider(appareilsProvider); },
         .message = choix.effacer ? QStringLiteral("« ") + appareil.nom +
                                        QStringLiteral(" » est déconnecté ; il s’effacera à sa prochaine connexion.")
                                  : QStringLiteral("« ") + appareil.nom + QStringLiteral(" » est déconnecté."),
         .messageCampagne = true},
        [client, id, effacer] { return client->supprimerAppareil(id, effacer); });
    co_await std::move(tache);
}
