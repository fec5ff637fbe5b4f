// Les actions de l'écran de clôture sur les exercices : ouvrir, recalculer, clôturer.

#include "api/api_cloture.h"
#include "api/erreur_api.h"
#include "api/issue_inconnue.h"
#include "api/session_providers.h"
#include "closing/choix_etats.h"
#include "closing/dialogues_exercice.h"
#include "closing/ecran_cloture_etats.h"
#include "closing/etats_exercice_providers.h"
#include "closing/exercices_provider.h"
#include "closing/textes_exercice.h"
#include "model/tableau_de_bord_provider.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"

QCoro::Task<> EcranClotureEtats::ouvrirPremierExercice()
{
    const std::optional<ExerciceOuvrable> choisi = co_await demanderPremierExercice(this, conteneur_);
    if (choisi)
        co_await lancerOuvertureExercice(choisi->debut.date());
}

QCoro::Task<> EcranClotureEtats::ouvrirExerciceSuivant(Exercice exercice)
{
    // The date follows from the given year, so no dialogue is needed before the shared opening
    // path.
    co_await lancerOuvertureExercice(debutExerciceSuivant(exercice));
}

QCoro::Task<> EcranClotureEtats::lancerOuvertureExercice(QDate date)
{
    // What the later steps need is put in locals before the first wait, because members cannot be
    // reached once the screen is destroyed. vivant tells whether the screen still exists, vie
    // whether the container does.
    QPointer<EcranClotureEtats> vivant(this);
    Conteneur *c = &conteneur_;
    const std::weak_ptr<int> vie = c->jetonVie();
    const std::shared_ptr<ApiCloture> client = apiCloture(c->lire(clientApiProvider));
    // Client and folder are fixed here, so the recalculation after the wait targets the folder
    // where the year was opened, even if the user has switched meanwhile.
    const qint64 dossier = c->lire(dossierCourantProvider)->id;
    // L'écran a pu partir : l'exercice est ouvert quand même, ses lectures et le calcul de ses
    // dotations suivent ; seul le message attend l'écran.
    QCoro::Task<std::optional<Exercice>> ouverture =
        menerAction<Exercice>(this, *c,
                              {.relire =
                                   [](Conteneur &conteneur) {
                                       conteneur.invalider(exercicesProvider);
                                       conteneur.invalider(tableauDeBordProvider);
                                   }},
                              [client, dossier, date] { return client->ouvrirExercice(dossier, date); });
    const std::optional<Exercice> ouvert = co_await std::move(ouverture);
    // Without an opened year there is nothing to recalculate, and without the container no
    // provider can be reached. vivant is deliberately absent from this test, since the follow-up
    // runs without the screen.
    if (!ouvert || vie.expired())
        co_return;
    // Chosen before the recalculation, so the new year stays selected even when that second action
    // yields no result.
    c->notificateur(exerciceChoisiProvider).choisirExercice(ouvert->id);
    // Passes vivant rather than this: it converts to a null pointer if the screen went away during
    // the first wait.
    QCoro::Task<std::optional<RecalculDotations>> calcul = menerAction<RecalculDotations>(
        vivant, *c, {.relire = [](Conteneur &conteneur) { rafraichirEtatsExercice(conteneur); }},
        [client, dossier] { return client->recalculerDotations(dossier); });
    const std::optional<RecalculDotations> calcule = co_await std::move(calcul);
    // The message quotes both results, so it is skipped if the recalculation gave none, although
    // the year is open by then.
    if (calcule && vivant)
        afficherMessage(vivant, messageExerciceOuvert(*ouvert, *calcule));
}

QCoro::Task<> EcranClotureEtats::lancerRecalculDotations(qint64 exercice)
{
    Q_UNUSED(exercice);
    QPointer<EcranClotureEtats> vivant(this);
    Conteneur *c = &conteneur_;
    const std::shared_ptr<ApiCloture> client = apiCloture(c->lire(clientApiProvider));
    const qint64 dossier = c->lire(dossierCourantProvider)->id;
    // The busy state covers the server calls but not the confirmation dialogue between them. While
    // the screen lives, each way out lowers it again.
    definirEnCours(true);
    try {
        // Same request as the one applied further down, except for the extra true. Its result only
        // feeds the confirmation, and no reread is asked for.
        QCoro::Task<std::optional<RecalculDotations>> simuler = menerAction<RecalculDotations>(
            this, *c, {}, [client, dossier] { return client->recalculerDotations(dossier, true); });
        const std::optional<RecalculDotations> simulation = co_await std::move(simuler);
        // Must come before any member call: after a wait, this may point to a destroyed widget.
        if (!vivant)
            co_return;
        // Lowered before the result is tested, so an attempt that gave nothing also frees the
        // screen.
        definirEnCours(false);
        if (!simulation)
            co_return;
        const bool appliquer = co_await demanderConfirmationRecalcul(this, *simulation);
        if (!vivant || !appliquer)
            co_return;
        definirEnCours(true);
        // Les dotations de chaque exercice ouvert ont pu bouger : toutes les familles d'états,
        // relues même si l'écran est parti entre-temps.
        QCoro::Task<std::optional<RecalculDotations>> recalculer = menerAction<RecalculDotations>(
            this, *c, {.relire = [](Conteneur &conteneur) { rafraichirEtatsExercice(conteneur); }},
            [client, dossier] { return client->recalculerDotations(dossier); });
        const std::optional<RecalculDotations> resultat = co_await std::move(recalculer);
        if (!vivant)
            co_return;
        definirEnCours(false);
        if (resultat)
            co_await afficherResultatRecalcul(this, *c, *resultat);
    } catch (...) {
        // Without this, an exception would leave a living screen marked busy; the exception itself
        // still goes on to the caller.
        if (vivant)
            definirEnCours(false);
        throw;
    }
}

QCoro::Task<> EcranClotureEtats::lancerClotureExercice(Exercice exercice, QList<Exercice> exercices)
{
    QPointer<EcranClotureEtats> vivant(this);
    // Refers to the container itself rather than going through this, so it stays usable after the
    // screen is gone, as long as vie has not expired.
    Conteneur &conteneur = conteneur_;
    // Les anomalies déjà lues avec les notes ; rien n'est demandé pour elles.
    const auto notes = conteneur.lire(notesAnnexesProvider(exercice.id));
    // Notes still loading or failed give an empty list, so an empty list here does not prove that
    // the year has no anomalies.
    const QList<Anomalie> anomalies = notes.aValeur() ? notes.valeur().anomalies : QList<Anomalie>();
    QCoro::Task<std::optional<Exercice>> demande =
        demanderClotureExercice(this, conteneur, anomalies, exercice, std::move(exercices));
    const std::weak_ptr<int> vie = conteneur.jetonVie();
    const std::optional<Exercice> clos = co_await std::move(demande);
    if (!clos || vie.expired())
        co_return;
    // The refreshes come before the test of vivant, because the closed year affects data read
    // elsewhere even when this screen has gone; only the message depends on it.
    conteneur.invalider(exercicesProvider);
    conteneur.invalider(tableauDeBordProvider);
    rafraichirEtatsExercice(conteneur);
    if (vivant)
        afficherMessage(vivant, QStringLiteral("Exercice ") + clos->libelle +
                                    QStringLiteral(" clôturé : ses dotations sont figées."));
}
