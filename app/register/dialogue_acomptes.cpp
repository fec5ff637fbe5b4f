/*
 * Shows the advance payments of the current file and lets the user record one or delete one. The
 * list comes from acomptesProvider: the constructor's subscription copies the values read into
 * acomptes_ and rebuilds the rows, while a finished payment or deletion merely invalidates the
 * provider. A new payment goes from the text controllers through valeurs, then erreursAcompte and
 * corpsAcompte, and is sent by formulaire_. A deletion runs as a coroutine that asks for a reason
 * first and holds the dialog through a QPointer, since the dialog may be destroyed while it waits.
 * Both paths report failures on the same error line.
 */
#include "register/dialogue_acomptes.h"

#include "api/api_biens.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "register/acomptes_providers.h"
#include "register/autres_saisies.h"
#include "register/avis_enregistrement_bien.h"
#include "socle/taches.h"
#include "socle/temps.h"
#include "ui/action_ecran.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_montant.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/dialogue_motif.h"
#include "ui/formatage.h"
#include "ui/grille_champs.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/saisie.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int largeurContenu = 640;
constexpr int marge = 24;

// Une ligne de la liste : le fournisseur, le montant et le compte, puis l'état ; la corbeille
// pour un acompte pas encore imputé.
QWidget *ligneAcompte(const Acompte &a, std::function<void()> supprimer)
{
    auto *ligne = new QWidget;
    ligne->setObjectName(QStringLiteral("ligne-acompte-%1").arg(a.id));
    auto *rangee = new QHBoxLayout(ligne);
    rangee->setContentsMargins(0, 4, 0, 4);
    rangee->setSpacing(8);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    // For supplier Durand and account 252, the title reads "Durand · amount · 252", with the
    // amount as formaterMontant writes it.
    auto *premiere = new TextePeint(a.fournisseur + QStringLiteral(" · ") + formaterMontant(a.montant) +
                                        QStringLiteral(" · ") + a.compte,
                                    styleIntitule());
    premiere->setObjectName(QStringLiteral("acompte-titre"));
    auto *seconde = new TextePeint(ligneEtatAcompte(a), styleSecondaire());
    seconde->setObjectName(QStringLiteral("acompte-etat"));
    textes->addWidget(premiere);
    textes->addWidget(seconde);
    // The stretch of 1 gives the texts the spare width and pushes the delete button to the right
    // edge.
    rangee->addLayout(textes, 1);
    // bienId decides whether the row can be deleted: once the advance is attached to an asset, no
    // button is built and supprimer is dropped unused.
    if (!a.bienId) {
        auto *corbeille = new BoutonIcone(QStringLiteral("trash"), &Palette::texteSecondaire);
        corbeille->setObjectName(QStringLiteral("supprimer-acompte-%1").arg(a.id));
        corbeille->setToolTip(QStringLiteral("Supprimer"));
        corbeille->setAccessibleName(QStringLiteral("Supprimer"));
        // The row is the context object of the connection, so the callback is released with the
        // row when the list is rebuilt.
        QObject::connect(corbeille, &QAbstractButton::clicked, ligne, std::move(supprimer));
        rangee->addWidget(corbeille, 0, Qt::AlignVCenter);
    }
    return ligne;
}

} // namespace

// The keys "date", "fournisseur" and "montant" are the names under which the constructor registers
// the fields in formulaire_, so a renamed key must change in both places. The receipt is optional
// and the account comes from a fixed choice, hence no check on either. An empty map means that
// nothing blocks the sending.
QMap<QString, QString> erreursAcompte(const ValeursAcompte &v)
{
    QMap<QString, QString> erreurs;
    if (!lireDateSaisie(v.date))
        erreurs.insert(QStringLiteral("date"), QStringLiteral("Date (jj/mm/aaaa)."));
    // Trimmed first, so a supplier made of spaces counts as missing, just as corpsAcompte would
    // send it empty.
    if (v.fournisseur.trimmed().isEmpty())
        erreurs.insert(QStringLiteral("fournisseur"), QStringLiteral("Indiquez le fournisseur."));
    if (!lireMontantSaisi(v.montant))
        erreurs.insert(QStringLiteral("montant"), QStringLiteral("Indiquez le montant."));
    return erreurs;
}

// Must accept invalid input, because enregistrerAcompte builds the body before the errors are
// acted on. An unreadable date becomes null and an unreadable amount 0 instead of dereferencing an
// empty optional. A receipt typed as "  " is sent as null, and " R-12 " as "R-12".
Json corpsAcompte(const ValeursAcompte &v)
{
    const std::optional<QDateTime> date = lireDateSaisie(v.date);
    const QString piece = v.piece.trimmed();
    return Json{{"date", date ? Json(versStdString(formaterDateIso(*date))) : Json()},
                {"fournisseur", versStdString(v.fournisseur.trimmed())},
                {"compte", versStdString(v.compte)},
                {"montant", lireMontantSaisi(v.montant).value_or(0)},
                {"piece", piece.isEmpty() ? Json() : Json(versStdString(piece))}};
}

QString ligneEtatAcompte(const Acompte &a)
{
    QString texte = QStringLiteral("Versé le ") + formaterDate(a.date);
    if (!a.bienId)
        return texte + QStringLiteral(" · à imputer");
    // The asset's number comes first, then its designation if it has no number, and an empty text
    // if it has neither. With number INF-0041 and designation "Serveur", the line says "imputé à
    // INF-0041".
    const QString bien = a.bienNumero.value_or(a.bienDesignation.value_or(QString()));
    return texte + QStringLiteral(" · imputé à ") + bien + QStringLiteral(" le ") + formaterDate(a.imputeLe);
}

// Builds the widgets first, then registers the fields in formulaire_, and subscribes to the list
// last, because the subscription callbacks use vueListe_ and lignes_. The maximum width is the
// content plus both side margins: 640 + 2 × 24 = 688.
DialogueAcomptes::DialogueAcomptes(Conteneur &conteneur, QWidget *parent)
    : DialogueCompact({.titre = QStringLiteral("Acomptes versés sur immobilisations"),
                       .largeurMax = largeurContenu + 2 * marge,
                       .marges = {marge, 22, marge, 20},
                       .ecartCorps = 14,
                       .ecartPied = 18,
                       .partHauteurMax = 0.92},
                      parent),
      conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("dialogue-acomptes"));
    titre()->setObjectName(QStringLiteral("acomptes-titre"));
    // Today comes from horlogeProvider, not from the system clock directly, so replacing that
    // provider changes the proposed date.
    dateTexte_ = new ControleurTexte(formaterDateSaisie(conteneur.lire(horlogeProvider)->maintenant()), this);
    fournisseurTexte_ = new ControleurTexte(this);
    montantTexte_ = new ControleurTexte(this);
    pieceTexte_ = new ControleurTexte(this);

    QVBoxLayout *corps = this->corps();
    corps->addWidget(new TextePeint(QStringLiteral("Versé sur commande (D 251 ou 252 / C banque), l’acompte s’impute "
                                                   "ensuite à la facture du bien, depuis sa fiche."),
                                    styleSecondaireDiscret()));
    corps->addSpacing(10);
    // liste_ and its layout live as long as the dialog; afficherListe replaces just the rows
    // inside.
    liste_ = new QWidget;
    liste_->setObjectName(QStringLiteral("liste-acomptes"));
    lignes_ = new QVBoxLayout(liste_);
    lignes_->setContentsMargins(0, 0, 0, 0);
    lignes_->setSpacing(4);
    // Une relecture garde la liste montrée jusqu'à la nouvelle ; un échec se dit avec « Réessayer ».
    vueListe_ = new VueLecture(liste_, {.cle = QStringLiteral("acomptes-lecture"), .hauteurAttente = 60});
    corps->addWidget(vueListe_);
    corps->addSpacing(10);

    verser_ = new BoutonTeinte(QStringLiteral("Verser un acompte"), QStringLiteral("texte"), QStringLiteral("plus"),
                               &Palette::accent);
    verser_->setObjectName(QStringLiteral("verser-acompte"));
    connect(verser_, &QPushButton::clicked, this, [this] { montrerFormulaire(); });
    auto *rangeeVerser = new QHBoxLayout;
    rangeeVerser->addWidget(verser_);
    rangeeVerser->addStretch(1);
    corps->addLayout(rangeeVerser);

    // The form is built once and then shown or hidden, which lets the date and account survive
    // from one payment to the next.
    zoneFormulaire_ = new QWidget;
    zoneFormulaire_->setObjectName(QStringLiteral("formulaire-acompte"));
    auto *formulaire = new QVBoxLayout(zoneFormulaire_);
    formulaire->setContentsMargins(0, 0, 0, 0);
    formulaire->setSpacing(12);
    fournisseur_ = new ChampTexte({.libelle = QStringLiteral("Fournisseur"),
                                   .controleur = fournisseurTexte_,
                                   .obligatoire = true,
                                   .autofocus = true});
    fournisseur_->setObjectName(QStringLiteral("fournisseur"));
    montant_ =
        new ChampMontant({.libelle = QStringLiteral("Montant"), .controleur = montantTexte_, .obligatoire = true});
    montant_->setObjectName(QStringLiteral("montant"));
    date_ = new ChampDate({.libelle = QStringLiteral("Versé le"), .controleur = dateTexte_, .obligatoire = true});
    date_->setObjectName(QStringLiteral("date"));
    // Unlike the other inputs, this one has no text controller and is not registered in
    // formulaire_. Its callback copies the choice into compte_, which valeurs reads, and an empty
    // choice falls back to 252.
    auto *compte = new ChampChoix<QString>(
        {.libelle = QStringLiteral("Compte"),
         .valeur = compte_,
         .options = {{QStringLiteral("252"), QStringLiteral("252 · immobilisations corporelles")},
                     {QStringLiteral("251"), QStringLiteral("251 · immobilisations incorporelles")}},
         .surChangement = [this](std::optional<QString> c) { compte_ = c.value_or(QStringLiteral("252")); }});
    compte->setObjectName(QStringLiteral("compte-acompte"));
    piece_ = new ChampTexte({.libelle = QStringLiteral("Pièce (reçu, virement)"), .controleur = pieceTexte_});
    piece_->setObjectName(QStringLiteral("piece"));
    formulaire->addWidget(new GrilleChamps({fournisseur_, montant_, date_, compte, piece_}, 2));
    enregistrer_ = new BoutonOccupe(QStringLiteral("Enregistrer l’acompte"));
    enregistrer_->setObjectName(QStringLiteral("enregistrer-acompte"));
    connect(enregistrer_, &QPushButton::clicked, this, [this] { enregistrerAcompte(); });
    auto *rangeeEnregistrer = new QHBoxLayout;
    rangeeEnregistrer->addStretch(1);
    rangeeEnregistrer->addWidget(enregistrer_);
    formulaire->addLayout(rangeeEnregistrer);
    zoneFormulaire_->hide();
    corps->addWidget(zoneFormulaire_);

    erreur_ = new TextePeint(QString(), styleCorpsPetit().avecCouleur(&Palette::danger));
    erreur_->setObjectName(QStringLiteral("erreur-acomptes"));
    erreur_->setContentsMargins(0, 8, 0, 0);
    erreur_->hide();
    corps->addWidget(erreur_);
    corps->addStretch(1);

    fermer_ = new BoutonOccupe(QStringLiteral("Fermer"));
    fermer_->setObjectName(QStringLiteral("fermer-acomptes"));
    connect(fermer_, &QPushButton::clicked, this, [this] { annuler(); });
    ajouterAction(fermer_);

    // The names given here link the messages of erreursAcompte to their fields.
    formulaire_ = new ControleurFormulaire(conteneur, this);
    formulaire_->ajouterChamp(QStringLiteral("fournisseur"), fournisseur_);
    formulaire_->ajouterChamp(QStringLiteral("montant"), montant_);
    formulaire_->ajouterChamp(QStringLiteral("date"), date_);
    formulaire_->ajouterChamp(QStringLiteral("piece"), piece_);
    // An error that belongs to no field goes to the line under the form, which the deletion uses
    // too.
    formulaire_->definirLigneGenerale([this](const std::optional<QString> &e) { definirErreurGenerale(e); });
    // Un double clic n'enregistre pas deux acomptes : le bouton attend la réponse.
    formulaire_->definirSurOccupation([this](bool occupe) {
        enregistrer_->definirEnCours(occupe);
        enregistrer_->setEnabled(!occupe);
    });
    // acomptes_ is replaced before the rows are rebuilt, because afficherListe reads the member
    // and takes no argument.
    suivreLecture(abonnement_, acomptesProvider, vueListe_, [this](const QList<Acompte> &lus) {
        acomptes_ = lus;
        afficherListe();
    });
    // La roue, l'erreur ou la liste changent la hauteur du dialogue.
    abonnement_.ecouter(acomptesProvider, [this](const auto &) { replacerApresChangement(this); });
}

// Fetches nothing itself: it marks the provider as stale, and the new list arrives through the
// subscription set up in the constructor. acomptes_ therefore still holds the old values when this
// returns.
void DialogueAcomptes::chargerAcomptes()
{
    conteneur_.invalider(acomptesProvider);
}

// Rebuilds the rows from acomptes_ instead of updating them one by one. The layout is emptied
// first, otherwise the new rows would be added below the old ones. An empty list gets a single
// line of text.
void DialogueAcomptes::afficherListe()
{
    viderDisposition(lignes_, RetraitVues::detachees);
    if (acomptes_.isEmpty()) {
        auto *vide = new TextePeint(QStringLiteral("Aucun acompte versé."), styleCorpsSecondaire());
        vide->setObjectName(QStringLiteral("acomptes-vide"));
        lignes_->addWidget(vide);
        return;
    }
    // Each row callback keeps a guarded pointer and its own copy of the advance, so it depends
    // neither on the dialog still existing nor on acomptes_, which the next reading replaces.
    const QPointer<DialogueAcomptes> vivant(this);
    for (const Acompte &a : acomptes_)
        lignes_->addWidget(ligneAcompte(a, [vivant, a] {
            if (vivant)
                vivant->supprimer(a);
        }));
}

bool DialogueAcomptes::formulaireMontre() const
{
    // isHidden reports the explicit hide or show of the zone itself. isVisible would also be false
    // whenever the dialog is not on screen, even with the form open.
    return !zoneFormulaire_->isHidden();
}

// The button and the form take each other's place. Focus is requested last, once the zone is
// shown, so that typing starts in the supplier field.
void DialogueAcomptes::montrerFormulaire()
{
    verser_->hide();
    zoneFormulaire_->show();
    replacerApresChangement(this);
    fournisseur_->saisie()->setFocus(Qt::OtherFocusReason);
}

// Returns the texts exactly as typed; trimming and parsing are left to erreursAcompte and
// corpsAcompte.
ValeursAcompte DialogueAcomptes::valeurs() const
{
    return {.date = dateTexte_->texte(),
            .fournisseur = fournisseurTexte_->texte(),
            .montant = montantTexte_->texte(),
            .piece = pieceTexte_->texte(),
            .compte = compte_};
}

// Passing nullopt clears the text and hides the line; a message replaces the one before it. The
// value is also kept in erreurGenerale_, so it can be read without going through the widget.
void DialogueAcomptes::definirErreurGenerale(const std::optional<QString> &erreur)
{
    erreurGenerale_ = erreur;
    erreur_->definirTexte(erreur.value_or(QString()));
    erreur_->setVisible(erreur.has_value());
}

void DialogueAcomptes::enregistrerAcompte()
{
    // Checks and body are computed from this one snapshot, so they cannot disagree about what was
    // typed.
    const ValeursAcompte v = valeurs();
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur_.lire(clientApiProvider));
    // The client and the file id are read now and captured by value: the request stays tied to the
    // file that was current at the time of the click.
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    formulaire_->soumettre(
        erreursAcompte(v), [client, dossier, corps = corpsAcompte(v)] { return client->creerAcompte(dossier, corps); },
        [this](const auto &) {
            // La date et le compte restent pour l'acompte suivant.
            zoneFormulaire_->hide();
            verser_->show();
            replacerApresChangement(this);
            // Cleared after a success and not when the form opens, so after a refusal the user
            // finds the entry intact and can correct it.
            fournisseurTexte_->definirTexte(QString());
            montantTexte_->definirTexte(QString());
            pieceTexte_->definirTexte(QString());
            // The new row is not added by hand; it appears when the provider has been read again.
            chargerAcomptes();
        });
}

void DialogueAcomptes::supprimer(const Acompte &acompte)
{
    lancer(confirmerSuppressionAcompte(QPointer<DialogueAcomptes>(this), acompte));
}

// Static, with its parameters taken by value: the guarded pointer and the advance live in the
// coroutine frame and outlast both the row that was clicked and the caller's reference. After the
// wait for the reason, the dialog must be tested again before it is used.
QCoro::Task<> DialogueAcomptes::confirmerSuppressionAcompte(QPointer<DialogueAcomptes> dialogue, Acompte acompte)
{
    // Nommées avant l'attente : GCC 12 détruit deux fois un agrégat temporaire dans l'opérande
    // d'un co_await.
    OptionsMotif options{
        .titre = QStringLiteral("Supprimer l’acompte de ") + formaterMontant(acompte.montant) + QStringLiteral(" ?"),
        .aide = QStringLiteral("Seul un acompte pas encore imputé se supprime ; la suppression reste à "
                               "l’historique."),
        .libelle = QStringLiteral("Motif"),
        .action = QStringLiteral("Supprimer")};
    if (!dialogue)
        co_return;
    // Le client et le dossier de la demande, pris avant le motif.
    Conteneur *c = &dialogue->conteneur_;
    const std::shared_ptr<ClientApi> client = c->lire(clientApiProvider);
    const qint64 dossier = lireIdDossierCourant(*c);
    const std::optional<QString> motif = co_await demanderMotif(dialogue, std::move(options));
    // Without a reason, or if the dialog went away during the question, nothing is sent.
    if (!motif || !dialogue)
        co_return;
    // Un refus se dit sous le formulaire et laisse la liste ; une réponse perdue la relit, que le
    // dialogue soit encore là ou non (l'acompte est peut-être supprimé).
    QPointer<DialogueAcomptes> vue = dialogue;
    // relire takes the container as an argument and captures nothing, so it needs no dialog.
    // direEchec does need one, hence the test on vue.
    ActionEcran suppression{.relire = [](Conteneur &k) { k.invalider(acomptesProvider); },
                            .relireApresRefus = false,
                            .direEchec =
                                [vue](const ErreurApi &erreur) {
                                    if (vue)
                                        vue->definirErreurGenerale(erreur.message());
                                }};
    // The lambda captures copies of the id, the file and the reason, so it reads neither the
    // dialog nor acompte when it runs.
    QCoro::Task<bool> tache = menerAction(dialogue, *c, std::move(suppression),
                                          [client, dossier, id = acompte.id, motif = *motif]() -> QCoro::Task<> {
                                              return apiBiens(client)->supprimerAcompte(dossier, id, motif);
                                          });
    co_await std::move(tache);
}

// The dialog is created without a parent and handed to HoteDialogues. It gives no result back:
// whatever it changed reaches other screens through acomptesProvider.
QCoro::Task<> ouvrirAcomptes(QWidget *contexte, Conteneur &conteneur)
{
    auto *dialogue = new DialogueAcomptes(conteneur);
    co_await HoteDialogues::ouvrir(contexte, dialogue);
}
