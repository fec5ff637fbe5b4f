/*
 * Manages the photos and documents attached to an asset: listing, adding, opening, saving and
 * withdrawing them. The reading stores the pieces in a member, and afficherListe sorts them into a
 * grid of photos and a list of documents, according to the current rights and the toggle for
 * withdrawn pieces. User actions start coroutines that work on copies and guarded pointers, since
 * the tab may be destroyed while they wait. A successful addition or withdrawal invalidates the
 * pieces and the history of the asset, and the display follows from the new reading.
 */
#include "register/fiche/onglet_pieces_fiche.h"

#include "api/api_biens.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "model/lectures_bien.h"
#include "register/fiche/pieces_bien.h"
#include "register/fiche/visionneuse_photo.h"
#include "register/fiche/vues_pieces.h"
#include "socle/taches.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/dialogue_motif.h"
#include "ui/disposition_flux.h"
#include "ui/emplacement.h"
#include "ui/encadre_avis.h"
#include "ui/liste_enregistrements.h"
#include "ui/modele_enregistrements.h"
#include "ui/palette.h"
#include "ui/services_fichiers.h"
#include "ui/texte_peint.h"
#include "ui/tons.h"
#include "ui/trait_separation.h"
#include "ui/vue_lecture.h"

#include <QVBoxLayout>

OngletPiecesFiche::OngletPiecesFiche(Conteneur &conteneur, const Bien &bien, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), bien_(bien), liste_(new Emplacement)
{
    setObjectName(QStringLiteral("onglet-pieces-fiche"));
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    auto *contenu = new QWidget;
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(18);

    auto *textes = new QWidget;
    auto *colonneTextes = new QVBoxLayout(textes);
    colonneTextes->setContentsMargins(0, 0, 0, 0);
    colonneTextes->setSpacing(4);
    colonneTextes->addWidget(new TextePeint(QStringLiteral("Photos et pièces"), styleTitreSection()));
    colonneTextes->addWidget(new TextePeint(
        QStringLiteral("Conservées dix ans : une pièce se retire, elle ne s’efface pas."), styleSecondaire()));
    boutons_ = new QWidget;
    auto *flux = new DispositionFlux(8, 8, boutons_);
    photo_ = new BoutonTeinte(QStringLiteral("Ajouter une photo"), QString(), QStringLiteral("image"),
                              &Palette::accentTexte);
    photo_->setObjectName(QStringLiteral("ajouter-photo"));
    facture_ = new BoutonTeinte(QStringLiteral("Joindre la facture"), QStringLiteral("contour"),
                                QStringLiteral("receipt"), &Palette::texte);
    facture_->setObjectName(QStringLiteral("joindre-facture"));
    document_ = new BoutonTeinte(QStringLiteral("Autre document"), QStringLiteral("contour"),
                                 QStringLiteral("paperclip"), &Palette::texte);
    document_->setObjectName(QStringLiteral("joindre-document"));
    for (BoutonTeinte *b : {photo_, facture_, document_})
        flux->addWidget(b);
    // The nature travels unchanged to the server call. The value "photo" also tells the file
    // chooser that a picture is wanted.
    connect(photo_, &QPushButton::clicked, this, [this] { joindrePieceFiche(QStringLiteral("photo")); });
    connect(facture_, &QPushButton::clicked, this, [this] { joindrePieceFiche(QStringLiteral("facture")); });
    connect(document_, &QPushButton::clicked, this, [this] { joindrePieceFiche(QStringLiteral("autre")); });
    auto *entete = new QWidget;
    new DispositionExtremites(textes, boutons_, 12, 10, entete);
    colonne->addWidget(entete);

    // Only the list is wrapped in the loading view, so the title and the buttons stay outside its
    // waiting and error states.
    lecture_ = new VueLecture(liste_, {.cle = QStringLiteral("pieces-lecture"), .hauteurAttente = 160});
    colonne->addWidget(lecture_);
    exterieur->addWidget(new Carte(contenu, 18));
    exterieur->addStretch(1);

    const qint64 id = bien.id;
    abonnement_.surveiller(piecesBienProvider(id), [this, id](const EtatAsync<QList<PieceJointe>> &etat) {
        // The accepted value is kept in pieces_, so the list can later be redone for a change of
        // rights or of the toggle without another reading.
        if (lecture_->appliquer(etat, [this, id] { conteneur_.invalider(piecesBienProvider(id)); })) {
            pieces_ = etat.valeur();
            afficherListe();
        }
    });
    // Rights decide both which buttons are shown and which pieces can be withdrawn, hence the two
    // refreshes.
    abonnement_.ecouter(dossierCourantProvider, [this](const DossierAutorisePtr &) {
        afficherEntete();
        afficherListe();
    });
    // The buttons depend on the rights and not on the pieces, so they are set without waiting for
    // the reading.
    afficherEntete();
}

// The right to add a piece depends on the asset as well as on the file, so a new value of the
// asset can change the buttons and the text of the empty notice. The readings stay bound to the id
// given at construction.
void OngletPiecesFiche::definirBien(const Bien &bien)
{
    bien_ = bien;
    afficherEntete();
    afficherListe();
}

// Two separate questions: rights decide what is visible, a running upload decides what is enabled.
// The invoice has its own right, which does not look at the asset.
void OngletPiecesFiche::afficherEntete()
{
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    const bool ajouter = peutAjouterPiece(*acces, bien_);
    photo_->setVisible(ajouter);
    document_->setVisible(ajouter);
    facture_->setVisible(peutJoindreFacture(*acces));
    for (BoutonTeinte *b : {photo_, facture_, document_})
        b->setEnabled(!envoiEnCours_);
    // Hiding or showing buttons changes the room the flow layout needs; the parent layout is told
    // to ask again.
    boutons_->updateGeometry();
}

void OngletPiecesFiche::definirEnvoi(bool enCours)
{
    envoiEnCours_ = enCours;
    afficherEntete();
}

// Can be called at any time: before the first reading it does nothing. The views are created on
// first need, then reused, apart from the photo grid, which is rebuilt at each call.
void OngletPiecesFiche::afficherListe()
{
    if (!pieces_)
        return;
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    QList<PieceJointe> photos, documents;
    int retirees = 0;
    bool documentRetire = false;
    // The count covers the withdrawn pieces even when hidden, but documentRetire covers only those
    // shown. With 2 photos and 3 documents, one of each withdrawn, the hidden mode gives 1 photo,
    // 2 documents, a count of 2 and false; the full mode gives 2, 3, 2 and true.
    for (const PieceJointe &piece : *pieces_) {
        if (estRetiree(piece))
            ++retirees;
        if (estRetiree(piece) && !montrerRetirees_)
            continue;
        (estPhoto(piece) ? photos : documents).append(piece);
        documentRetire |= !estPhoto(piece) && estRetiree(piece);
    }
    if (!vue_)
        construireListe();

    // Judged on what is shown: if the pieces are all withdrawn and hidden, the notice appears
    // together with the button that reveals them.
    vide_->setVisible(photos.isEmpty() && documents.isEmpty());
    texteVide_->definirTexte(peutAjouterPiece(*acces, bien_)
                                 ? QStringLiteral("Aucune photo ni pièce. Ajoutez la photo du bien, sa facture ; "
                                                  "les photos prises à l’inventaire arrivent ici.")
                                 : QStringLiteral("Aucune photo ni pièce."));

    // Les vignettes restent une grille ; elles se refont, leurs images sont gardées par leur lecture.
    if (photos.isEmpty()) {
        photos_->remplacer(nullptr);
    } else {
        auto *grille = new QWidget;
        grille->setObjectName(QStringLiteral("grille-photos"));
        auto *flux = new DispositionFlux(14, 16, grille);
        flux->definirCentrage(false);
        // Passed as is when the user may not withdraw the piece. It is a named variable so that
        // both branches of the conditional have the same type.
        std::function<void()> aucun;
        // The callbacks capture the piece by copy, because the sorted lists are local to this call
        // and the thumbnails outlive it.
        for (const PieceJointe &piece : photos)
            flux->addWidget(new VignettePhoto(
                conteneur_, piece, [this, piece] { ouvrirPiece(piece); },
                peutRetirerPiece(*acces, piece) ? std::function<void()>([this, piece] { confirmerRetraitPiece(piece); })
                                                : aucun));
        photos_->remplacer(grille);
    }

    // Une ligne de retrait de plus se montre : la liste prend sa nouvelle hauteur de ligne.
    if (documents_ && documentRetire != documentsAvecRetraits_) {
        // deleteLater acts only once control is back in the event loop. Hiding the old list first
        // avoids seeing two lists until then, and the null pointer makes the next block create the
        // new one.
        documents_->hide();
        documents_->deleteLater();
        documents_ = nullptr;
    }
    if (!documents_) {
        // Remembers which row height the list was built for, so that the next call can tell
        // whether it still fits.
        documentsAvecRetraits_ = documentRetire;
        const int hauteur = DelegueDocuments::hauteurPour(documentRetire);
        modeleDocuments_ = new ModeleEnregistrements<PieceJointe>(
            1, [](const PieceJointe &piece) { return piece.id; },
            [](const PieceJointe &piece, int) { return piece.nom + QStringLiteral(" · ") + resumePiece(piece); });
        // The delegate holds the container and not the tab, and reads the rights each time it is
        // asked. A change of rights thus shows at the next paint, without a new delegate.
        Conteneur *c = &conteneur_;
        documents_ = new ListeEnregistrements(
            {.cle = QStringLiteral("documents-pieces"), .colonnes = {{QString(), 1}}, .hauteurLigne = hauteur},
            modeleDocuments_, new DelegueDocuments(hauteur, [c](const PieceJointe &piece) {
                return peutRetirerPiece(*c->lire(dossierCourantProvider), piece);
            }));
        documents_->tableau()->horizontalHeader()->hide();
        connect(documents_, &ListeEnregistrements::actionDemandee, this, [this](qint64 cle, const QString &action) {
            // The action arrives with a key only; the row may have left the model in the meantime.
            const PieceJointe *piece = modeleDocuments_->parCle(cle);
            if (!piece)
                return;
            // Copied before acting, because the pointer leads into the model, whose content is
            // replaced at each refresh.
            const PieceJointe choisie = *piece;
            if (action == DelegueDocuments::actionOuvrir)
                ouvrirPiece(choisie);
            else if (action == DelegueDocuments::actionEnregistrer)
                enregistrerPiece(choisie);
            else if (action == DelegueDocuments::actionRetirer)
                confirmerRetraitPiece(choisie);
        });
        // Placed just after the photos: with the notice at 0 and the photos at 1, the list goes in
        // at 2 and the toggle moves to 3. A rebuilt list therefore returns to the same spot.
        colonneListe_->insertWidget(colonneListe_->indexOf(photos_) + 1, documents_);
    }
    modeleDocuments_->remplacer(documents);
    documents_->setVisible(!documents.isEmpty());
    // Even when the pieces are the same the rights may have changed, so the rows are painted
    // again.
    documents_->tableau()->viewport()->update();

    // The toggle stays visible in both modes as long as one piece is withdrawn; otherwise there
    // would be no way back to the short list.
    bascule_->setVisible(retirees > 0);
    bascule_->setText(montrerRetirees_ ? QStringLiteral("Masquer les pièces retirées")
                                       : QStringLiteral("Voir les pièces retirées (%1)").arg(retirees));
}

// Called once, by the first afficherListe that has pieces. The document list is not created here,
// because its row height depends on the pieces to show.
void OngletPiecesFiche::construireListe()
{
    vue_ = new QWidget;
    colonneListe_ = new QVBoxLayout(vue_);
    colonneListe_->setContentsMargins(0, 0, 0, 0);
    colonneListe_->setSpacing(14);
    texteVide_ = EncadreAvis::texte(Ton::neutre, QString());
    vide_ = new EncadreAvis(Ton::neutre, QList<QWidget *>{texteVide_});
    vide_->setObjectName(QStringLiteral("pieces-vide"));
    colonneListe_->addWidget(vide_);
    photos_ = new Emplacement;
    colonneListe_->addWidget(photos_);
    bascule_ = new BoutonTeinte(QString(), QStringLiteral("texte"));
    bascule_->setObjectName(QStringLiteral("bascule-retirees"));
    // Filters the stored pieces again; nothing is asked of the server.
    connect(bascule_, &QPushButton::clicked, this, [this] {
        montrerRetirees_ = !montrerRetirees_;
        afficherListe();
    });
    colonneListe_->addWidget(bascule_, 0, Qt::AlignLeft);
    liste_->remplacer(vue_);
}

void OngletPiecesFiche::joindrePieceFiche(const QString &nature)
{
    // One upload at a time for this tab. The buttons are disabled by the same flag.
    if (envoiEnCours_)
        return;
    lancer(joindre(QPointer(this), &conteneur_, bien_.id, nature));
}

// A photo goes to the viewer, which receives the piece itself; any other document is first
// downloaded, then handed to the opening service.
void OngletPiecesFiche::ouvrirPiece(const PieceJointe &piece)
{
    if (estPhoto(piece)) {
        // La visionneuse peut survivre à l'onglet (refait sur une relecture de la fiche) : son
        // « Enregistrer » ne tient que le conteneur et la fenêtre.
        Conteneur *conteneur = &conteneur_;
        auto *visionneuse =
            new VisionneusePhoto(conteneur_, piece, [conteneur, piece, fenetre = QPointer<QWidget>(window())] {
                lancer(enregistrer(fenetre, conteneur, piece));
            });
        // The lambda captures nothing and takes its values as parameters: parameters are copied
        // into the coroutine, while captures would die with the temporary lambda at the first
        // suspension.
        lancer([](QPointer<OngletPiecesFiche> onglet, VisionneusePhoto *v) -> QCoro::Task<> {
            co_await HoteDialogues::ouvrir(onglet, v);
        }(QPointer(this), visionneuse));
        return;
    }
    lancer(ouvrirDocument(QPointer(this), &conteneur_, piece));
}

void OngletPiecesFiche::enregistrerPiece(const PieceJointe &piece)
{
    lancer(enregistrer(QPointer<QWidget>(this), &conteneur_, piece));
}

void OngletPiecesFiche::confirmerRetraitPiece(const PieceJointe &piece)
{
    lancer(retirer(QPointer(this), &conteneur_, bien_.id, piece));
}

// The arguments are taken by value because the coroutine goes on after its caller has returned. An
// API error is shown here and becomes an empty result, so callers just stop without a second
// message; an error of another type passes through to them.
QCoro::Task<std::optional<FichierNomme>> chargerFichierPiece(QPointer<QWidget> contexte, Conteneur *conteneur,
                                                             PieceJointe piece)
{
    try {
        const DossierAutorisePtr acces = conteneur->lire(dossierCourantProvider);
        QByteArray octets =
            co_await apiBiens(conteneur->lire(clientApiProvider))->telechargerPiece(acces->id, piece.id);
        co_return FichierNomme{piece.nom, std::move(octets)};
    } catch (const ErreurApi &erreur) {
        // The widget may have been destroyed during the download; the message is then dropped.
        if (contexte)
            afficherMessage(contexte, erreur.message());
    }
    co_return std::nullopt;
}

QCoro::Task<> OngletPiecesFiche::ouvrirDocument(QPointer<OngletPiecesFiche> onglet, Conteneur *conteneur,
                                                PieceJointe piece)
{
    // The tab serves only to show a download error. If it disappears meanwhile, the document is
    // still opened.
    const std::optional<FichierNomme> fichier =
        co_await chargerFichierPiece(QPointer<QWidget>(onglet.data()), conteneur, piece);
    if (!fichier)
        co_return;
    co_await conteneur->lire(ouvrirDocumentProvider)(*fichier);
}

// Takes a plain widget and not the tab, so that the photo viewer can pass the window and still
// save after the tab is gone.
QCoro::Task<> OngletPiecesFiche::enregistrer(QPointer<QWidget> onglet, Conteneur *conteneur, PieceJointe piece)
{
    const std::optional<FichierNomme> fichier = co_await chargerFichierPiece(onglet, conteneur, piece);
    if (!fichier)
        co_return;
    const std::optional<QString> chemin = co_await conteneur->lire(enregistrerFichierProvider)(*fichier);
    // Without a chosen path there is nothing to announce. If the widget has gone, the file service
    // has still done its work and only the message is lost.
    if (chemin && onglet)
        afficherMessage(onglet, QStringLiteral("Enregistré : ") + *chemin);
}

// Runs in order: choose a file, raise the sending flag, send, then announce. The tab is checked
// again after each wait that precedes its use.
QCoro::Task<> OngletPiecesFiche::joindre(QPointer<OngletPiecesFiche> onglet, Conteneur *conteneur, qint64 bien,
                                         QString nature)
{
    const std::optional<FichierNomme> fichier =
        co_await conteneur->lire(choisirPieceProvider)(nature == QStringLiteral("photo"));
    // Nothing has been sent yet, so a cancelled choice or a vanished tab ends here without a
    // trace.
    if (!fichier || !onglet)
        co_return;
    // Raised only once a file has been chosen, so cancelling the chooser leaves the buttons as
    // they were.
    onglet->definirEnvoi(true);
    // Le drapeau retombe quoi qu'il arrive, même pour une erreur que l'on ne rattrape pas.
    struct FinEnvoi {
        QPointer<OngletPiecesFiche> onglet;
        ~FinEnvoi()
        {
            // The tab may have been destroyed during the upload; the guarded pointer is then null
            // and there is no flag left to lower.
            if (onglet)
                onglet->definirEnvoi(false);
        }
    } fin{onglet};
    // Un envoi refusé ne relit pas la liste ; le message du succès nomme la pièce que le serveur rend.
    ActionEcran action{.relire =
                           [bien](Conteneur &c) {
                               // Both readings are refreshed, because the movements tab shows the
                               // history of the same asset.
                               c.invalider(piecesBienProvider(bien));
                               c.invalider(historiqueBienProvider(bien));
                           },
                       .relireApresRefus = false,
                       .erreurOrdinaire = true};
    QCoro::Task<std::optional<PieceJointe>> tache =
        menerAction<PieceJointe>(onglet, *conteneur, std::move(action), [conteneur, bien, fichier = *fichier, nature] {
            // The client and the file id are read when the call is made. The chosen file is held
            // by the lambda, which keeps its bytes available for the upload.
            return apiBiens(conteneur->lire(clientApiProvider))
                ->ajouterPieceBien(conteneur->lire(dossierCourantProvider)->id, bien, fichier, nature);
        });
    const std::optional<PieceJointe> piece = co_await std::move(tache);
    // The label and the name come from the piece returned. A photo named "facade.jpg" with the
    // label "Photo" gives: Photo « facade.jpg » jointe à la fiche.
    if (piece && onglet)
        afficherMessage(onglet, piece->natureLibelle + QStringLiteral(" « ") + piece->nom +
                                    QStringLiteral(" » jointe à la fiche."));
}

// Asks for a reason, then withdraws the piece. What the request needs is gathered before the
// dialog opens, so it no longer depends on the tab afterwards.
QCoro::Task<> OngletPiecesFiche::retirer(QPointer<OngletPiecesFiche> onglet, Conteneur *conteneur, qint64 bien,
                                         PieceJointe piece)
{
    // Nommées avant l'attente : GCC 12 détruit deux fois un agrégat temporaire dans l'opérande
    // d'un co_await.
    OptionsMotif options{.titre = QStringLiteral("Retirer « ") + piece.nom + QStringLiteral(" » ?"),
                         .aide = QStringLiteral("La pièce n’est plus montrée, mais reste conservée et lisible dans "
                                                "l’historique du dossier."),
                         .libelle = QStringLiteral("Motif du retrait"),
                         .action = QStringLiteral("Retirer")};
    // La barre, le client et le dossier pris avant le motif : l'onglet peut être refait pendant,
    // et le retrait confirmé part quand même, dans son dossier.
    if (!onglet)
        co_return;
    const QPointer<BarreMessages> barre = BarreMessages::de(onglet);
    // The container is held by a bare pointer. This token tells, after the dialog, whether it
    // still exists.
    const std::weak_ptr<int> vie = conteneur->jetonVie();
    const std::shared_ptr<ClientApi> client = conteneur->lire(clientApiProvider);
    const qint64 dossier = lireIdDossierCourant(*conteneur);
    const std::optional<QString> motif = co_await demanderMotif(onglet, std::move(options));
    // No reason means the user gave up. An expired token means the container is gone, and it must
    // not be touched again. The tab is deliberately not tested here.
    if (!motif || vie.expired())
        co_return;
    ActionEcran action{.relire =
                           [bien](Conteneur &c) {
                               c.invalider(piecesBienProvider(bien));
                               c.invalider(historiqueBienProvider(bien));
                           },
                       .message = QStringLiteral("« ") + piece.nom + QStringLiteral(" » retirée."),
                       .relireApresRefus = false,
                       .erreurOrdinaire = true,
                       .barre = barre};
    // The lambda uses the client and the file id taken before the dialog, unlike joindre, which
    // reads them at the time of the call.
    QCoro::Task<std::optional<PieceJointe>> tache = menerAction<PieceJointe>(
        onglet, *conteneur, std::move(action), [client, dossier, id = piece.id, motif = *motif] {
            return apiBiens(client)->retirerPiece(dossier, id, motif);
        });
    // The result is not used: the success message is already part of the action, as the name of
    // the piece was known from the start.
    co_await std::move(tache);
}
