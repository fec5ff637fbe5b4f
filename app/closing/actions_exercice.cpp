// Les actions de l'écran de clôture sur les exercices : ouvrir, recalculer, clôturer.

#include "api/client_api.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "closing/choix_etats.h"
#include "closing/dialogues_exercice.h"
#include "closing/ecran_cloture_etats.h"
#include "closing/etats_exercice_providers.h"
#include "closing/exercices_provider.h"
#include "closing/textes_exercice.h"
#include "model/tableau_de_bord_provider.h"
#include "ui/barre_messages.h"

QCoro::Task<> EcranClotureEtats::ouvrirPremierExercice()
{
    const std::optional<ExerciceOuvrable> choisi = co_await demanderPremierExercice(this, conteneur_);
    if (choisi)
        co_await lancerOuvertureExercice(choisi->debut.date());
}

QCoro::Task<> EcranClotureEtats::ouvrirExerciceSuivant(Exercice exercice)
{
    co_await lancerOuvertureExercice(debutExerciceSuivant(exercice));
}

QCoro::Task<> EcranClotureEtats::lancerOuvertureExercice(QDate date)
{
    QPointer<EcranClotureEtats> vivant(this);
    Conteneur &conteneur = conteneur_;
    const std::shared_ptr<ClientApi> client = conteneur.lire(clientApiProvider);
    const qint64 dossier = conteneur.lire(dossierCourantProvider)->id;
    try {
        const Exercice ouvert = co_await client->ouvrirExercice(dossier, date);
        // L'écran a pu partir : l'exercice est ouvert quand même, les lectures le sauront.
        if (!vivant)
            co_return;
        conteneur.invalider(exercicesProvider);
        conteneur.invalider(tableauDeBordProvider);
        conteneur.notificateur(exerciceChoisiProvider).choisirExercice(ouvert.id);
        const RecalculDotations calcul = co_await client->recalculerDotations(dossier);
        if (!vivant)
            co_return;
        rafraichirEtatsExercice(conteneur);
        afficherMessage(this, messageExerciceOuvert(ouvert, calcul));
    } catch (const ErreurApi &erreur) {
        if (vivant)
            afficherMessage(this, erreur.message(), true);
    }
}

QCoro::Task<> EcranClotureEtats::lancerRecalculDotations(qint64 exercice)
{
    Q_UNUSED(exercice);
    QPointer<EcranClotureEtats> vivant(this);
    Conteneur &conteneur = conteneur_;
    const std::shared_ptr<ClientApi> client = conteneur.lire(clientApiProvider);
    const qint64 dossier = conteneur.lire(dossierCourantProvider)->id;
    definirEnCours(true);
    try {
        const RecalculDotations simulation = co_await client->recalculerDotations(dossier, true);
        if (!vivant)
            co_return;
        definirEnCours(false);
        const bool appliquer = co_await demanderConfirmationRecalcul(this, simulation);
        if (!vivant)
            co_return;
        if (!appliquer)
            co_return;
        definirEnCours(true);
        const RecalculDotations resultat = co_await client->recalculerDotations(dossier);
        // Les dotations de chaque exercice ouvert ont pu bouger : toutes les familles d'états.
        rafraichirEtatsExercice(conteneur);
        if (!vivant)
            co_return;
        definirEnCours(false);
        co_await afficherResultatRecalcul(this, conteneur, resultat);
    } catch (const ErreurApi &erreur) {
        if (vivant) {
            definirEnCours(false);
            afficherMessage(this, erreur.message(), true);
        }
    } catch (...) {
        if (vivant)
            definirEnCours(false);
        throw;
    }
}

QCoro::Task<> EcranClotureEtats::lancerClotureExercice(Exercice exercice, QList<Exercice> exercices)
{
    QPointer<EcranClotureEtats> vivant(this);
    Conteneur &conteneur = conteneur_;
    // Les anomalies déjà lues avec les notes ; rien n'est demandé pour elles.
    const auto notes = conteneur.lire(notesAnnexesProvider(exercice.id));
    const QList<Anomalie> anomalies = notes.aValeur() ? notes.valeur().anomalies : QList<Anomalie>();
    QCoro::Task<std::optional<Exercice>> demande =
        demanderClotureExercice(this, conteneur, anomalies, exercice, std::move(exercices));
    const std::optional<Exercice> clos = co_await std::move(demande);
    if (!clos)
        co_return;
    conteneur.invalider(exercicesProvider);
    rafraichirEtatsExercice(conteneur);
    if (vivant)
        afficherMessage(this, QStringLiteral("Exercice ") + clos->libelle +
                                  QStringLiteral(" clôturé : ses dotations sont figées."));
}
