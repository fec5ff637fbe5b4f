/*
 * Presents an asset's pending exit request and carries out what the user may do with it: attach
 * the required document, refuse, or validate after a confirmation. Rights and the presence of the
 * document, read at construction, decide which buttons exist. Both coroutines of the card ask the
 * user, block the buttons, send through menerAction with a reread of the asset, then free the
 * buttons if the card still exists. The confirmation dialogue loads the effect of the exit by
 * itself, without holding up the answer.
 */
#include "locations/carte_demande_sortie.h"

#include "api/api_lieux.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "locations/effet_sortie.h"
#include "model/lectures_bien.h"
#include "socle/taches.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/chargement.h"
#include "ui/dialogue_motif.h"
#include "ui/encadre_avis.h"
#include "ui/formatage.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/services_fichiers.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/textes_surs.h"
#include "ui/vider_disposition.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

QString texteDemandeSortie(const SortieBien &sortie)
{
    // The stored reason is a key; its label is looked up and lowercased to fit inside the
    // sentence. An unknown key is shown as it is.
    QString motif = sortie.motif;
    for (const auto &[cle, libelle] : motifsSortie())
        if (cle == sortie.motif)
            motif = libelle.toLower();
    return QStringLiteral("Sortie demandée : ") + motif + QStringLiteral(" au ") + formaterDate(sortie.dateSortie);
}

// Absent parts leave no separator, and a price of zero counts as no price: a request by Awa Koné
// at price 0 with no note gives « Par Awa Koné ».
QString detailDemandeSortie(const SortieBien &sortie, bool voirMontants)
{
    QStringList parties;
    if (sortie.demandeePar)
        parties << QStringLiteral("Par ") + *sortie.demandeePar;
    // Le prix est un montant : il reste caché à qui ne voit pas les montants.
    if (voirMontants && sortie.prixCession && *sortie.prixCession > 0)
        parties << QStringLiteral("prix de cession ") + formaterMontant(*sortie.prixCession);
    if (sortie.note)
        parties << *sortie.note;
    return parties.join(QStringLiteral(" · "));
}

CarteDemandeSortie::CarteDemandeSortie(Conteneur &conteneur, Bien bien, SortieBien sortie, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), bien_(std::move(bien)), sortie_(std::move(sortie))
{
    setObjectName(QStringLiteral("carte-demande-sortie"));
    // Rights are read once, so the card does not follow later changes. The pointer is dereferenced
    // below for voirMontants, so a dossier must be open.
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    const bool valideur = possedeDroit(acces, QStringLiteral("sorties.valider"));
    // Whoever may validate may also attach the document, even without the right to request.
    const bool demandeur = valideur || possedeDroit(acces, QStringLiteral("sorties.demander"));
    const bool piece = sortie_.aUnePiece;

    auto *rangee = new QWidget;
    auto *ligne = new QHBoxLayout(rangee);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(12);
    auto *textes = new QWidget;
    auto *colonne = new QVBoxLayout(textes);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(4);
    auto *titre = EncadreAvis::texte(Ton::warn, texteDemandeSortie(sortie_), QFont::DemiBold);
    titre->setObjectName(QStringLiteral("texte-demande-sortie"));
    colonne->addWidget(titre);
    auto *detail = new TextePeint(detailDemandeSortie(sortie_, acces->voirMontants), styleSecondaire());
    detail->setObjectName(QStringLiteral("detail-demande-sortie"));
    colonne->addWidget(detail);
    if (!piece) {
        StyleTexte style = styleCorps();
        style.couleur = &Palette::danger;
        style.poids = QFont::DemiBold;
        auto *manque =
            new TextePeint(QStringLiteral("Pièce manquante : joignez ") + pieceRequisePourMotif(sortie_.motif) +
                               QStringLiteral(" pour que la sortie puisse être validée."),
                           style);
        manque->setObjectName(QStringLiteral("piece-manquante"));
        colonne->addWidget(manque);
    }
    if (!valideur) {
        auto *attente = new TextePeint(QStringLiteral("En attente de la décision d’un valideur."), styleSecondaire());
        attente->setObjectName(QStringLiteral("attente-valideur"));
        colonne->addWidget(attente);
    }
    ligne->addWidget(textes, 1);
    // Once a document is attached this button is not built, so joindre_ stays null, like the
    // buttons of a right the user lacks.
    if (demandeur && !piece) {
        joindre_ = new BoutonTeinte(QStringLiteral("Joindre la pièce"), QStringLiteral("contour"),
                                    QStringLiteral("paperclip"));
        joindre_->setObjectName(QStringLiteral("joindre-piece-attente"));
        connect(joindre_, &QPushButton::clicked, this, [this] { lancer(joindrePieceSortie()); });
        ligne->addWidget(joindre_, 0, Qt::AlignVCenter);
    }
    if (valideur) {
        refuser_ = new BoutonTeinte(QStringLiteral("Refuser"), QStringLiteral("contour"));
        refuser_->setObjectName(QStringLiteral("refuser-sortie"));
        connect(refuser_, &QPushButton::clicked, this, [this] { lancer(deciderSortie(false)); });
        ligne->addWidget(refuser_, 0, Qt::AlignVCenter);
        valider_ = new BoutonTeinte(QStringLiteral("Valider la sortie"), QStringLiteral("danger"));
        valider_->setObjectName(QStringLiteral("valider-sortie"));
        connect(valider_, &QPushButton::clicked, this, [this] { lancer(deciderSortie(true)); });
        ligne->addWidget(valider_, 0, Qt::AlignVCenter);
    }
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 18);
    exterieur->addWidget(new EncadreAvis(Ton::warn, QList<QWidget *>{rangee}, QStringLiteral("log-out")));
    // Called last, when the buttons exist: this is what leaves the validate button disabled from
    // the start if the document is missing.
    definirEnCours(false);
}

// Validation needs two conditions, no action under way and a document present, so the end of an
// action does not enable it on its own. Refusal needs no document. Buttons that were not built are
// skipped.
void CarteDemandeSortie::definirEnCours(bool enCours)
{
    enCours_ = enCours;
    if (joindre_)
        joindre_->setEnabled(!enCours);
    if (refuser_)
        refuser_->setEnabled(!enCours);
    if (valider_)
        valider_->setEnabled(!enCours && sortie_.aUnePiece);
}

// Asks first, sends next: validation needs a yes in the dialogue, refusal a reason, and dismissing
// either question ends the method with nothing sent. The lambda holds the client, the ids and the
// reason by value, so the request does not depend on the card.
QCoro::Task<> CarteDemandeSortie::deciderSortie(bool valider)
{
    // La barre est prise d'abord : la fiche peut refaire la carte pendant l'appel.
    const QPointer<BarreMessages> barre = BarreMessages::de(this);
    // Qt clears this pointer when the card is destroyed, so it is tested after a wait before the
    // card is touched.
    const QPointer<CarteDemandeSortie> moi = this;
    // Plain pointer to the container, which must outlive the coroutine; the conteneur_ member can
    // no longer be reached once the card is gone.
    Conteneur *c = &conteneur_;
    const Bien bien = bien_;
    const SortieBien sortie = sortie_;
    // Le client et le dossier de la demande, pris avant la question.
    const std::shared_ptr<ApiLieux> client = apiLieux(c->lire(clientApiProvider));
    const qint64 dossier = c->lire(dossierCourantProvider)->id;
    QString motif;
    if (valider) {
        if (!co_await demanderConfirmationSortie(this, *c, bien, sortie))
            co_return;
    } else {
        const std::optional<QString> raison = co_await demanderMotif(this);
        if (!raison)
            co_return;
        motif = *raison;
    }
    // La décision confirmée part même si la carte a été refaite entre-temps.
    if (moi)
        definirEnCours(true);
    const qint64 id = sortie.id;
    QCoro::Task<std::optional<SortieBien>> tache = menerAction<SortieBien>(
        barre, *c,
        {.relire = [bien = bien.id](Conteneur &conteneur) { rafraichirBien(conteneur, bien); },
         .message = valider ? QStringLiteral("Sortie validée.") : QStringLiteral("Sortie refusée."),
         .relireApresRefus = false,
         .erreurOrdinaire = true},
        [client, dossier, id, valider, motif] {
            return valider ? client->validerSortie(dossier, id) : client->refuserSortie(dossier, id, motif);
        });
    co_await std::move(tache);
    // The reread may have replaced the card; only a surviving one has buttons to free.
    if (moi)
        definirEnCours(false);
}

// Unlike a confirmed decision, the upload is dropped if the card disappears while the picker is
// open. Past that point the ids and the file are copies, so it goes on without the card.
QCoro::Task<> CarteDemandeSortie::joindrePieceSortie()
{
    const QPointer<BarreMessages> barre = BarreMessages::de(this);
    const QPointer<CarteDemandeSortie> moi = this;
    Conteneur *c = &conteneur_;
    const qint64 bien = bien_.id;
    const qint64 sortie = sortie_.id;
    const std::optional<FichierNomme> fichier = co_await c->lire(choisirPieceProvider)(false);
    if (!fichier || !moi)
        co_return;
    definirEnCours(true);
    const std::shared_ptr<ApiLieux> client = apiLieux(c->lire(clientApiProvider));
    const qint64 dossier = c->lire(dossierCourantProvider)->id;
    QCoro::Task<std::optional<PieceJointe>> tache = menerAction<PieceJointe>(
        barre, *c,
        {.relire = [bien](Conteneur &conteneur) { rafraichirBien(conteneur, bien); },
         .message = QStringLiteral("Pièce « ") + fichier->nom + QStringLiteral(" » jointe à la sortie."),
         .relireApresRefus = false,
         .erreurOrdinaire = true},
        [client, dossier, sortie, fichier = *fichier] { return client->ajouterPieceSortie(dossier, sortie, fichier); });
    co_await std::move(tache);
    if (moi)
        definirEnCours(false);
}

// --- Confirmation

ConfirmationSortie::ConfirmationSortie(Conteneur &conteneur, const Bien &bien, const SortieBien &sortie,
                                       QWidget *parent)
    : DialogueResultat({.titre = QStringLiteral("Valider la sortie ?"),
                        .largeurMax = 560,
                        .marges = {24, 24, 24, 20},
                        .ecartCorps = 14,
                        .ecartPied = 14,
                        .partHauteurMax = 0.9},
                       parent)
{
    setObjectName(QStringLiteral("confirmation-sortie"));
    // Le texte et l'effet défilent : avec ses écritures, l'effet dépasse vite la fenêtre.
    zoneCorps()->setObjectName(QStringLiteral("confirmation-sortie-defilement"));
    // Le focus d'ouverture reste sur la zone qui défile, comme avant tout choix.
    zoneCorps()->setFocusPolicy(Qt::StrongFocus);
    QVBoxLayout *texteEtEffet = corps();
    texteEtEffet->setSpacing(14);
    // The ending is shared by the text and its tooltip: the visible text passes the designation
    // through designationDansPhrase, while the tooltip starts from the whole one.
    const QString suite = QStringLiteral(" » sort du registre au ") + formaterDate(sortie.dateSortie) +
                          QStringLiteral(". Les dotations des exercices ouverts sont arrêtées à cette date.");
    auto *texte = new TextePeint(
        QStringLiteral("« ") + designationDansPhrase(bien.designation, styleCorps(), 512, 3) + suite, styleCorps());
    texte->setObjectName(QStringLiteral("confirmation-sortie-texte"));
    texte->setToolTip(texteInfobulle(QStringLiteral("« ") + bien.designation + suite));
    texteEtEffet->addWidget(texte);
    // For a user who may not see amounts there is no effect area and no preview is requested; the
    // dialogue holds only the text and its buttons.
    if (conteneur.lire(dossierCourantProvider)->voirMontants) {
        zoneEffet_ = new QWidget;
        auto *zone = new QVBoxLayout(zoneEffet_);
        zone->setContentsMargins(0, 0, 0, 0);
        zone->addWidget(new Chargement);
        texteEtEffet->addWidget(zoneEffet_);
        // Started once zoneEffet_ and its layout are in place, because lireEffet replaces the
        // loading indicator there.
        lancer(lireEffet(&conteneur, sortie.id));
    }
    auto *annuler = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"));
    connect(annuler, &QPushButton::clicked, this, [this] { terminer(false); });
    ajouterAction(annuler);
    auto *confirmer = new BoutonOccupe(QStringLiteral("Valider la sortie"));
    confirmer->setObjectName(QStringLiteral("confirmer-validation-sortie"));
    confirmer->definirDanger(true);
    connect(confirmer, &QAbstractButton::clicked, this, [this] { terminer(true); });
    ajouterAction(confirmer);
}

// Loads the preview, then puts either the effect or an error text in place of the loading
// indicator. A failed read does not leave the method: the catch turns it into text in the danger
// colour, and the confirm button does not depend on the outcome.
QCoro::Task<> ConfirmationSortie::lireEffet(Conteneur *conteneur, qint64 sortie)
{
    const QPointer<ConfirmationSortie> moi = this;
    QWidget *vue = nullptr;
    try {
        const ApercuSortie apercu = co_await apiLieux(conteneur->lire(clientApiProvider))
                                        ->lireApercuSortie(conteneur->lire(dossierCourantProvider)->id, sortie);
        // The dialogue may have been closed during the read, and zoneEffet_ would then be gone
        // with it.
        if (!moi)
            co_return;
        auto *effet = new EffetSortie(apercu);
        // The effect can change its content after it is shown, and the dialogue has to be placed
        // again to match.
        connect(effet, &EffetSortie::contenuChange, this, [this] { replacerDialogue(this); });
        vue = effet;
    } catch (...) {
        if (!moi)
            co_return;
        StyleTexte style = styleCorps();
        style.couleur = &Palette::danger;
        vue = new TextePeint(texteErreur(std::current_exception()), style);
        vue->setObjectName(QStringLiteral("erreur-effet-sortie"));
    }
    // Reached on success and on failure alike, with vue set in both cases.
    auto *zone = zoneEffet_->layout();
    viderDisposition(zone, RetraitVues::immediat);
    zone->addWidget(vue);
    // Montrée tout de suite (et non au tour suivant) pour compter dans la taille du dialogue.
    vue->show();
    replacerDialogue(this);
}

// Only an explicit yes counts: a dialogue that ends without a choice gives an empty optional, read
// as false. Asset and request are taken by value, so the coroutine owns its copies while
// suspended; the container is a reference and must outlive it.
QCoro::Task<bool> demanderConfirmationSortie(QWidget *contexte, Conteneur &conteneur, Bien bien, SortieBien sortie)
{
    auto *dialogue = new ConfirmationSortie(conteneur, bien, sortie);
    const std::optional<bool> choix = co_await HoteDialogues::ouvrirPour<bool>(contexte, dialogue);
    co_return choix.value_or(false);
}
