/*
 * Shows a campaign's discrepancies as cards and carries a decision from the click to the server
 * and back. A subscription supplies the list, and remplir rebuilds the whole body from that list,
 * the filter, the campaign and the state remembered for each card. deciderEcart asks for what the
 * decision needs, sends it, then leaves the card's spinner on until the list has been read again.
 * The panel can disappear during these waits, so the code that resumes relies on guarded pointers
 * and on copies made beforehand.
 */
#include "inventory/panneau_ecarts.h"

#include "api/api_inventaire.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "inventory/campagnes_providers.h"
#include "inventory/dialogues_campagne.h"
#include "inventory/textes_ecarts.h"
#include "locations/lieux_provider.h"
#include "socle/taches.h"
#include "socle/ui/navigation.h"
#include "socle/ui/routeur.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/dialogue_confirmation.h"
#include "ui/disposition_flux.h"
#include "ui/palette.h"
#include "ui/puce_choix.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"
#include "ui/vue_lecture.h"

#include <QAbstractButton>
#include <QVBoxLayout>

PanneauEcarts::PanneauEcarts(Conteneur &conteneur, Campagne campagne, bool modifiable, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), campagne_(std::move(campagne)),
      modifiable_(modifiable)
{
    setObjectName(QStringLiteral("panneau-ecarts"));
    // This container and its column are built once; remplir replaces only corps_ inside them.
    contenu_ = new QWidget;
    colonne_ = new QVBoxLayout(contenu_);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(0);
    auto *carte = new Carte(contenu_, 0, true);
    lecture_ = new VueLecture(carte, {.cle = QStringLiteral("ecarts-lecture"), .hauteurAttente = 160});
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    exterieur->addWidget(lecture_);

    // The subscription is tied to the id known at construction.
    const qint64 id = campagne_.id;
    abonnement_.surveiller(ecartsCampagneProvider(id), [this, id](const EtatAsync<QList<Ecart>> &etat) {
        // La relecture qu'attendait une décision est arrivée (ou a échoué) : sa roue s'en va.
        std::optional<qint64> arrivee;
        // A state still loading is not the awaited answer, so the wait goes on until loading has
        // ended, with a value or an error.
        if (!etat.enChargement() && attenteRelecture_) {
            arrivee = attenteRelecture_;
            attenteRelecture_.reset();
            // Clears the spinner only if it still belongs to the awaited card. If the wait was for
            // 7 and a decision on 9 has started since, 9 keeps its spinner.
            if (etat_.ecartEnCours == arrivee)
                etat_.ecartEnCours.reset();
        }
        if (lecture_->appliquer(etat, [this, id] { conteneur_.invalider(ecartsCampagneProvider(id)); })) {
            ecarts_ = etat.valeur();
            remplir();
        } else if (arrivee) {
            // No new list to take, but the spinner has just been cleared: the old list is drawn
            // again so that its buttons come back.
            remplir();
        }
    });
    // L'index des lieux donne les chemins ; sans lui, le panneau travaille quand même.
    abonnement_.surveiller(lieuxProvider, [this](const EtatAsync<IndexLieux> &) { remplir(); });
}

// Takes a newer state of the same campaign: the subscription is not renewed here, so the id must
// not change. The filter, the spinner and the open cards survive, since they are stored apart from
// the campaign.
void PanneauEcarts::definirCampagne(Campagne campagne, bool modifiable)
{
    campagne_ = std::move(campagne);
    modifiable_ = modifiable;
    remplir();
}

void PanneauEcarts::definirFiltre(std::optional<QString> filtre)
{
    etat_.filtreEcarts = std::move(filtre);
    remplir();
}

// The mode is kept in etatsCartes_ and not only in the card, because each rebuild replaces the
// cards.
void PanneauEcarts::changerMode(qint64 id, bool mode)
{
    etatsCartes_[id].modeChangement = mode;
    remplir();
}

// Rebuilds the body from the current state instead of updating it piece by piece. Until a first
// list has arrived it does nothing, so the other methods can call it at any time.
void PanneauEcarts::remplir()
{
    if (!ecarts_)
        return;
    const QList<Ecart> &ecarts = *ecarts_;
    const EtatAsync<IndexLieux> lieux = conteneur_.lire(lieuxProvider);
    // After a failed read, or before any value, the index is null and the situations are described
    // without it.
    const IndexLieux *index = lieux.aErreur() ? nullptr : lieux.valeurOuNul();

    // Deletion is deferred because a rebuild can start from a click on a chip inside this very
    // body; destroying it at once would delete the sender while its signal is still being
    // delivered. The two lists are emptied too, so they no longer point to the old widgets.
    if (corps_)
        corps_->deleteLater();
    cartes_.clear();
    puces_.clear();
    corps_ = new QWidget;
    auto *colonne = new QVBoxLayout(corps_);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto *tete = new QWidget;
    auto *colonneTete = new QVBoxLayout(tete);
    colonneTete->setContentsMargins(16, 14, 16, 14);
    colonneTete->setSpacing(4);
    auto *titre = new TextePeint(enteteEcarts(ecarts), styleTitreSection());
    titre->setObjectName(QStringLiteral("ecarts-titre"));
    colonneTete->addWidget(titre);
    colonneTete->addWidget(new TextePeint(QStringLiteral("Chaque décision est enregistrée avec son auteur."),
                                          styleSecondaire().avecCouleur(&Palette::texteDiscret)));
    // Un filtre dont la puce a disparu (plus rien « à décider ») garde sa liste, vide.
    const auto puces = pucesFiltreEcarts(ecarts);
    if (!puces.isEmpty()) {
        auto *rangee = new QWidget;
        auto *flux = new DispositionFlux(8, 8, rangee);
        for (const auto &[valeur, libelle] : puces) {
            // Both sides are optionals: the chip without a value, named « tous », is the checked
            // one when no filter is set.
            auto *puce = new PuceChoix(libelle, valeur == etat_.filtreEcarts);
            puce->setObjectName(QStringLiteral("filtre-ecarts-") + valeur.value_or(QStringLiteral("tous")));
            // A structured binding cannot be captured by a lambda before C++20, so the value is
            // first copied into an ordinary variable.
            const std::optional<QString> v = valeur;
            connect(puce, &QAbstractButton::clicked, this, [this, v] { definirFiltre(v); });
            flux->addWidget(puce);
            puces_.append(puce);
        }
        colonneTete->addSpacing(8);
        colonneTete->addWidget(rangee);
    }
    colonne->addWidget(tete);

    if (ecarts.isEmpty()) {
        colonne->addWidget(new TraitSeparation);
        auto *vide = new TextePeint(
            QStringLiteral("Le terrain correspond au registre : rien à décider. Vous pouvez valider la campagne."),
            styleCorps().avecCouleur(&Palette::texteDiscret));
        vide->setObjectName(QStringLiteral("ecarts-vide"));
        auto *marge = new QWidget;
        auto *rangee = new QVBoxLayout(marge);
        rangee->setContentsMargins(16, 16, 16, 16);
        rangee->addWidget(vide);
        colonne->addWidget(marge);
    }

    // The card callbacks hold this guarded pointer and a copy of the discrepancy or its id, so
    // they depend neither on the panel still being there nor on the list they were built from.
    const QPointer<PanneauEcarts> moi(this);
    for (const Ecart &e : filtrerEcarts(ecarts, etat_.filtreEcarts)) {
        EtatCarteEcart &etatCarte = etatsCartes_[e.id];
        // Une décision nouvelle referme le changement ; la même le laisse ouvert.
        if (etatCarte.decisionMontree != e.decision)
            etatCarte.modeChangement = false;
        etatCarte.decisionMontree = e.decision;
        ArgumentsCarteEcart a;
        a.ecart = e;
        a.situation = decrireSituationEcart(e, index, campagne_.zones);
        if (e.decision)
            a.decision = libelleDecisionPrise(e, campagne_.zones);
        a.modifiable = modifiable_;
        a.enCours = etat_.ecartEnCours == e.id;
        a.surDecider = [moi, e](QString cle) {
            if (moi)
                lancer(moi->deciderEcart(e, std::move(cle)));
        };
        a.surRapprocher = [moi, e](qint64 bien) {
            if (moi)
                lancer(moi->deciderEcart(e, QStringLiteral("rapprocher"), bien));
        };
        a.surOuvrirBien = [moi](qint64 bien) {
            if (moi)
                allerFicheBien(moi->conteneur_, bien);
        };
        const qint64 id = e.id;
        a.surModeChangement = [moi, id](bool mode) {
            if (moi)
                moi->changerMode(id, mode);
        };
        colonne->addWidget(new TraitSeparation);
        auto *carte = new CarteEcart(std::move(a), etatCarte);
        cartes_.append(carte);
        colonne->addWidget(carte);
    }
    colonne_->addWidget(corps_);
}

// Works in three stages: gather the parameters, by a question if need be, send the decision
// through menerAction, then settle the spinner. The arguments are taken by value because the
// coroutine suspends and may outlast whatever the caller held. Abandoning a question leaves before
// anything is sent or any state changes.
QCoro::Task<> PanneauEcarts::deciderEcart(Ecart ecart, QString decision, std::optional<qint64> bien)
{
    const QPointer<PanneauEcarts> vivant(this);
    Conteneur *c = &conteneur_;
    // After each question this token is tested before c is used again; the panel's own survival is
    // followed separately by vivant.
    const std::weak_ptr<int> vie = c->jetonVie();
    // Un changement de statut ou de mode refait le panneau pendant une question : la décision
    // choisie part quand même, vers le dossier de la demande, et se dit dans la barre prise ici.
    const std::shared_ptr<ApiInventaire> client = apiInventaire(c->lire(clientApiProvider));
    const qint64 dossier = lireIdDossierCourant(*c);
    const QPointer<BarreMessages> barre = BarreMessages::de(this);
    const qint64 campagne = campagne_.id;
    const QList<ZoneCampagne> zones = campagne_.zones;
    const QString nom = nomBienEcart(ecart);
    std::optional<Json> parametres;
    std::optional<QString> motif;
    std::optional<ConfirmationAction> confirmation;
    // No asset was named with the decision, so the user has to choose one. The candidates come
    // from the provider's current value, and an empty choice ends in a message instead of a
    // dialog.
    if (decision == u"rapprocher" && !bien) {
        const auto etat = c->lire(ecartsCampagneProvider(campagne));
        const QList<Ecart> tous = etat.aValeur() ? etat.valeur() : QList<Ecart>();
        const QList<Ecart> candidats = candidatsRapprochement(tous, ecart);
        if (candidats.isEmpty()) {
            montrerMessageSimple(this,
                                 QStringLiteral("Aucun bien manquant à rapprocher : tous ont déjà une décision."));
            co_return;
        }
        QCoro::Task<std::optional<qint64>> choix = choisirManquant(this, candidats, nom);
        const std::optional<qint64> choisi = co_await std::move(choix);
        if (!choisi || vie.expired())
            co_return;
        parametres = Json{{"bien_id", *choisi}};
    } else if (decision == u"rapprocher") {
        // The asset came with the call, as it does from surRapprocher, so there is no question to
        // ask.
        parametres = Json{{"bien_id", *bien}};
    } else if (decision == u"demander_sortie" && ecart.categorie == u"non_trouve") {
        QCoro::Task<std::optional<SortieManquant>> choix = demanderSortieManquant(this, nom);
        const std::optional<SortieManquant> sortie = co_await std::move(choix);
        if (!sortie || vie.expired())
            co_return;
        // The answer is split in two: the chosen reason travels in the parameters, while the added
        // detail goes into the separate motif argument.
        parametres = Json{{"motif", versStdString(sortie->motif)}};
        motif = sortie->precision;
    } else if (decision == u"demander_sortie") {
        // For the other categories there is nothing to fill in: only a confirmation is prepared,
        // which is handed to menerAction further down.
        confirmation = ConfirmationAction{
            .libelleConfirmer = QStringLiteral("Décider"),
            .message =
                nom + QStringLiteral(" sera sorti du registre pour mise au rebut à la validation de la campagne."),
            .titre = QStringLiteral("Mettre au rebut")};
    } else if (decision == u"transferer" && ecart.categorie == u"doublon") {
        // Offers only the campaign zones listed in the discrepancy's detail. With [3, 5] in the
        // detail and zones 3, 4 and 5 in the campaign, the dialog receives 3 and 5, in the
        // campaign's order. Entries that cannot be read as integers are skipped, and a missing
        // list leaves nothing to offer.
        QSet<qint64> vues;
        const Json liste = lireCarte(ecart.detail).value("zones", Json());
        if (liste.is_array())
            for (const Json &element : liste)
                if (const std::optional<qint64> id = lireEntier(element))
                    vues.insert(*id);
        QList<ZoneCampagne> offertes;
        for (const ZoneCampagne &z : zones)
            if (vues.contains(z.id))
                offertes.append(z);
        QCoro::Task<std::optional<qint64>> choix = choisirZoneDoublon(this, offertes, nom);
        const std::optional<qint64> zone = co_await std::move(choix);
        if (!zone || vie.expired())
            co_return;
        parametres = Json{{"zone_id", *zone}};
    }

    // A decision that matched none of the cases above arrives here without parameters, reason or
    // confirmation.
    const qint64 id = ecart.id;
    try {
        // The reread works from the campaign id and the container it is given, and the request
        // from captured copies, so neither needs the panel. The panel is touched only to show the
        // spinner, after checking that it still exists.
        QCoro::Task<bool> envoi =
            menerAction(vivant, *c,
                        {.confirmation = std::move(confirmation),
                         .relire = [campagne](Conteneur &k) { k.invalider(ecartsCampagneProvider(campagne)); },
                         .messageCampagne = true,
                         .relireApresRefus = false,
                         .erreurOrdinaire = true,
                         .barre = barre},
                        [vivant, client, dossier, campagne, id, decision, motif, parametres] {
                            // La roue de la carte, une fois la décision confirmée.
                            if (vivant) {
                                vivant->etat_.ecartEnCours = id;
                                vivant->remplir();
                            }
                            return client->enregistrerDecisionEcart(dossier, campagne, id, decision, motif, parametres);
                        });
        co_await std::move(envoi);
    } catch (...) {
        // On an exception the spinner must not stay on the card; the error is then passed on to
        // whoever awaits this task.
        if (vivant)
            vivant->finirEnvoi(id);
        throw;
    }
    if (!vivant)
        co_return;
    // Enregistrée (ou d'issue inconnue), la décision attend sa relecture : sans quoi les boutons
    // d'avant reviendraient le temps qu'elle arrive.
    if (etat_.ecartEnCours == id && c->lire(ecartsCampagneProvider(campagne)).enChargement()) {
        // Hands the spinner over to the subscription set up in the constructor, which clears it
        // once loading has ended.
        attenteRelecture_ = id;
        co_return;
    }
    // Reached when no reread is under way or when the spinner is not on this card, for instance if
    // the confirmation was declined.
    finirEnvoi(id);
}

// The two fields are tested separately because they may concern different cards. If 7 finishes
// while 9 is being sent, a wait on 7 is dropped, but the spinner stays on 9 and nothing is
// rebuilt.
void PanneauEcarts::finirEnvoi(qint64 id)
{
    if (attenteRelecture_ == id)
        attenteRelecture_.reset();
    // Une décision partie depuis sur une autre carte garde sa roue.
    if (etat_.ecartEnCours == id) {
        etat_.ecartEnCours.reset();
        remplir();
    }
}
