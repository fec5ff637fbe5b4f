/*
 * Shows the documents attached to one transfer slip and lets the user add or open them. A provider
 * keyed by slip id reads the list from the server; the widget subscribes to it at construction and
 * rebuilds its rows on each delivery. Attaching a file uploads it through an action whose reread
 * step invalidates that provider, so the new row comes from a fresh read and is not inserted by
 * hand. Both user actions are coroutines that may outlast the widget, so each keeps a QPointer to
 * it.
 */
#include "locations/bon_pieces.h"

#include "api/api_biens.h"
#include "api/api_lieux.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_titre_section.h"
#include "ui/icone_peinte.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/services_fichiers.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>

// Client and open dossier are both obtained through ref before the first suspension; after it only
// the local shared pointers, kept alive in the coroutine frame, are needed.
const ProviderFamille<qint64, ProviderAsync<QList<PieceJointe>>> piecesBonProvider{
    [](Ref &ref, qint64 bon) -> QCoro::Task<QList<PieceJointe>> {
        const std::shared_ptr<ApiLieux> client = apiLieux(ref.surveiller(clientApiProvider));
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        co_return co_await client->listerPiecesTransfert(dossier->id, bon);
    },
    OptionsProvider{.nom = "piecesBonProvider"}};

namespace {

// Joins only the parts that are present, so no stray separator appears: an author and a date
// without a nature give « par Awa Koné · le 20/01/2026 ». With none of the three the result is
// empty, and remplir then leaves the line out.
QString sousTitrePiece(const PieceJointe &piece)
{
    QStringList parties;
    if (!piece.natureLibelle.isEmpty())
        parties << piece.natureLibelle;
    if (piece.ajouteePar)
        parties << QStringLiteral("par ") + *piece.ajouteePar;
    // The day is taken after conversion to local time: 23:30 UTC on the 20th is written as the
    // 21st on a machine at UTC+1. An invalid date is skipped, since it would leave « le » with
    // nothing after it.
    if (piece.ajouteeLe && piece.ajouteeLe->isValid())
        parties << QStringLiteral("le ") + piece.ajouteeLe->toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
    return parties.join(QStringLiteral(" · "));
}

} // namespace

PiecesBon::PiecesBon(Conteneur &conteneur, BonTransfert bon, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), bon_(std::move(bon))
{
    setObjectName(QStringLiteral("pieces-bon"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);

    auto *rangee = new QHBoxLayout;
    rangee->setSpacing(12);
    auto *entete =
        new TitreSection(QStringLiteral("Pièces"),
                         bon_.affectation ? QStringLiteral("Décharge signée par le détenteur, bon signé scanné")
                                          : QStringLiteral("Bon signé scanné"),
                         this);
    entete->setObjectName(QStringLiteral("pieces-bon-entete"));
    rangee->addWidget(entete, 1);
    // Rights are read once here, without a subscription, and any one of the three is enough.
    // Without them joindre_ stays null, hence the test in definirEnCours.
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    if (possedeDroit(acces, QStringLiteral("biens.modifier")) ||
        possedeDroit(acces, QStringLiteral("biens.proposer")) ||
        possedeDroit(acces, QStringLiteral("sorties.valider"))) {
        joindre_ = new BoutonTeinte(bon_.affectation ? QStringLiteral("Joindre la décharge signée")
                                                     : QStringLiteral("Joindre le bon signé"),
                                    QStringLiteral("contour"), QStringLiteral("paperclip"), &Palette::texte, this);
        joindre_->setObjectName(QStringLiteral("joindre-piece-bon"));
        connect(joindre_, &QPushButton::clicked, this, [this] { lancer(joindrePieceBon()); });
        rangee->addWidget(joindre_, 0, Qt::AlignTop);
    }
    colonne->addLayout(rangee);

    // The list and its layout must exist before suivreLecture is called below, since its callback
    // fills them through remplir.
    liste_ = new QWidget;
    colonneListe_ = new QVBoxLayout(liste_);
    colonneListe_->setContentsMargins(0, 0, 0, 0);
    colonneListe_->setSpacing(2);
    // Une lecture manquée se dit, avec « Réessayer » : « Aucune pièce jointe. » inviterait à
    // joindre une seconde fois un document déjà joint.
    lecture_ = new VueLecture(liste_, {.cle = QStringLiteral("pieces-bon-lecture"), .hauteurAttente = 72}, this);
    colonne->addWidget(lecture_);
    suivreLecture(abonnement_, piecesBonProvider(bon_.id), lecture_,
                  [this](const QList<PieceJointe> &pieces) { remplir(pieces); });
}

// Rebuilds the rows from scratch. Withdrawn pieces are skipped, and the count of rows shown, not
// the size of the list, decides on the empty text: two pieces, both withdrawn, give « Aucune pièce
// jointe. ».
void PiecesBon::remplir(const QList<PieceJointe> &pieces)
{
    viderDisposition(colonneListe_);
    int montrees = 0;
    for (const PieceJointe &piece : pieces) {
        if (piece.retireeLe)
            continue;
        ++montrees;
        auto *ligne = new QWidget(liste_);
        ligne->setObjectName(QStringLiteral("piece-bon-") + QString::number(piece.id));
        auto *rangee = new QHBoxLayout(ligne);
        rangee->setContentsMargins(0, 4, 0, 4);
        rangee->setSpacing(12);
        const bool image = piece.mime && piece.mime->startsWith(QStringLiteral("image/"));
        auto *icone = new IconePeinte(
            image ? QStringLiteral("image") : QStringLiteral("file"), [] { return paletteCourante().accent; }, 18,
            ligne);
        icone->setObjectName(QStringLiteral("piece-bon-icone"));
        rangee->addWidget(icone, 0, Qt::AlignVCenter);
        auto *textes = new QVBoxLayout;
        textes->setSpacing(2);
        auto *nom = new TextePeint(piece.nom, styleCorpsLigne().avecPoids(QFont::Medium), ligne);
        nom->definirUneLigne(true);
        textes->addWidget(nom);
        if (const QString sousTitre = sousTitrePiece(piece); !sousTitre.isEmpty()) {
            auto *sous = new TextePeint(sousTitre, styleSecondaire(), ligne);
            sous->setObjectName(QStringLiteral("piece-bon-sous-titre"));
            sous->definirUneLigne(true);
            textes->addWidget(sous);
        }
        rangee->addLayout(textes, 1);
        auto *ouvrir = new BoutonTeinte(QStringLiteral("Ouvrir"), QStringLiteral("texte"), {}, nullptr, ligne);
        ouvrir->setObjectName(QStringLiteral("ouvrir-piece-bon"));
        // The piece is captured by value because the list passed to remplir is only borrowed for
        // the call, while the click comes later.
        connect(ouvrir, &QPushButton::clicked, this, [this, piece] { lancer(ouvrirPieceBon(piece)); });
        rangee->addWidget(ouvrir, 0, Qt::AlignVCenter);
        colonneListe_->addWidget(ligne);
    }
    if (montrees == 0) {
        auto *aucune = new TextePeint(QStringLiteral("Aucune pièce jointe."), stylePrecision(), liste_);
        aucune->setObjectName(QStringLiteral("pieces-bon-aucune"));
        colonneListe_->addWidget(aucune);
    }
    signalerTaille();
}

// Climbs the parent chain to the nearest DialogueSuperpose and stops there; outside a dialogue the
// loop runs out and nothing happens.
void PiecesBon::signalerTaille()
{
    // Le dialogue qui porte la section reprend sa taille quand la liste arrive.
    for (QWidget *vue = parentWidget(); vue; vue = vue->parentWidget())
        if (auto *dialogue = qobject_cast<DialogueSuperpose *>(vue)) {
            replacerDialogue(dialogue);
            return;
        }
}

void PiecesBon::definirEnCours(bool enCours)
{
    enCours_ = enCours;
    if (joindre_)
        joindre_->setEnabled(!enCours);
}

// Picks a file, uploads it, and keeps the button disabled from the choice to the end of the
// upload. A cancelled choice, or a section destroyed while the picker was open, ends it before
// anything is sent.
QCoro::Task<> PiecesBon::joindrePieceBon()
{
    const QPointer<PiecesBon> vivant(this);
    Conteneur *conteneur = &conteneur_;
    const ChoisirPiece choisir = conteneur->lire(choisirPieceProvider);
    const std::optional<FichierNomme> fichier = co_await choisir(false);
    if (!fichier || !vivant)
        co_return;
    definirEnCours(true);
    // Client, ids and file go into locals so that the upload lambda holds its own values and does
    // not read this.
    const std::shared_ptr<ApiLieux> client = apiLieux(conteneur->lire(clientApiProvider));
    const qint64 dossier = conteneur->lire(dossierCourantProvider)->id;
    const qint64 bon = bon_.id;
    const FichierNomme envoye = *fichier;
    // Jointe même si le bon est fermé entre-temps : sa liste se relit à la prochaine ouverture.
    // Les écrans des mouvements disent aussi un refus en message ordinaire.
    ActionEcran action{.relire = [bon](Conteneur &c) { c.invalider(piecesBonProvider(bon)); },
                       .message = QStringLiteral("« ") + fichier->nom + QStringLiteral(" » jointe au bon ") +
                                  bon_.numero + QStringLiteral("."),
                       .direEchec = [this](const ErreurApi &erreur) { afficherMessage(this, erreur.message()); }};
    try {
        QCoro::Task<std::optional<PieceJointe>> tache =
            menerAction<PieceJointe>(this, *conteneur, std::move(action), [client, dossier, bon, envoye] {
                return client->ajouterPieceTransfert(dossier, bon, envoye);
            });
        co_await std::move(tache);
    } catch (...) {
        // The button is freed on failure too, otherwise it would stay disabled; the exception then
        // goes on to the awaiting caller.
        if (vivant)
            definirEnCours(false);
        throw;
    }
    if (vivant)
        definirEnCours(false);
}

// Downloads the bytes, wraps them with the piece's name and passes them to the opener read from
// the container. Only ErreurApi is turned into a message; other exceptions propagate. The document
// is still opened if the section closes during the download, as only the error message needs the
// widget.
QCoro::Task<> PiecesBon::ouvrirPieceBon(PieceJointe piece)
{
    const QPointer<PiecesBon> vivant(this);
    Conteneur *conteneur = &conteneur_;
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur->lire(clientApiProvider));
    const qint64 dossier = conteneur->lire(dossierCourantProvider)->id;
    const OuvrirDocument ouvrirDocument = conteneur->lire(ouvrirDocumentProvider);
    try {
        // Pas à pas : g++ 12 libère trop tôt un temporaire de co_await pris dans un agrégat.
        QByteArray octets = co_await client->telechargerPiece(dossier, piece.id);
        FichierNomme document;
        document.nom = piece.nom;
        document.octets = std::move(octets);
        co_await ouvrirDocument(std::move(document));
    } catch (const ErreurApi &erreur) {
        if (vivant)
            afficherMessage(this, erreur.message());
    }
}
