/*
 * Runs the screen of places: a tree with a detail panel, or an invitation to create the first
 * place when there are none. A successful reading of the list replaces index_ and calls remplir,
 * which redraws the tree and the panel from that index and from the selection and folded ids held
 * in etat_. Creating or moving a place runs in a coroutine, and the tree changes when the list is
 * read again, not by editing index_. Those coroutines can outlast the screen, so they hold it
 * through a QPointer and test it again after waiting, before they touch it.
 */
#include "locations/ecran_lieux.h"

#include "api/api_lieux.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "locations/arbre_lieux.h"
#include "locations/codes_lieu.h"
#include "locations/formulaire_lieu.h"
#include "locations/lieux_provider.h"
#include "locations/nomenclature_lieux.h"
#include "locations/panneau_lieu.h"
#include "socle/taches.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/entete_page.h"
#include "ui/page_ecran.h"
#include "ui/palette.h"
#include "ui/puce_choix.h"
#include "ui/texte_peint.h"
#include "ui/vue_lecture.h"

#include <QBoxLayout>
#include <QStackedWidget>

#include <chrono>

namespace {

// Le message qui porte « Annuler » reste jusqu'à ce qu'on s'en serve, qu'on le ferme ou qu'un
// autre le remplace.
constexpr std::chrono::milliseconds dureeAvecAnnulation = std::chrono::hours(24);

// Hands the button back through the pointer because the constructor must connect it and remplir
// shows or hides it according to the user's rights.
QWidget *construireAucunLieu(BoutonTeinte **bouton)
{
    auto *vue = new QWidget;
    vue->setObjectName(QStringLiteral("aucun-lieu"));
    auto *colonne = new QVBoxLayout(vue);
    colonne->setContentsMargins(24, 48, 24, 48);
    colonne->setSpacing(8);
    auto *titre = new TextePeint(QStringLiteral("Aucun lieu pour l’instant"), styleTitreSection());
    titre->definirAlignement(Qt::AlignHCenter);
    auto *ligne = new TextePeint(
        QStringLiteral("Commencez par le site (siège, usine, agence), puis ses bâtiments et ses bureaux."),
        styleCorpsSecondaire());
    ligne->definirAlignement(Qt::AlignHCenter);
    colonne->addWidget(titre);
    colonne->addWidget(ligne);
    *bouton = new BoutonTeinte(QStringLiteral("Créer le premier lieu"), QString(), QStringLiteral("plus"),
                               &Palette::accentTexte);
    (*bouton)->setObjectName(QStringLiteral("creer-premier-lieu"));
    colonne->addSpacing(8);
    colonne->addWidget(*bouton, 0, Qt::AlignHCenter);
    return vue;
}

// Names the target for the message after a move. An id that the index does not contain still gives
// a readable sentence, with "ce lieu" in place of the name.
QString destination(const IndexLieux &index, std::optional<qint64> parent)
{
    if (!parent)
        return QStringLiteral("la racine");
    const std::optional<Lieu> lieu = index[parent];
    return QStringLiteral("« ") + (lieu ? lieu->libelle : QStringLiteral("ce lieu")) + QStringLiteral(" »");
}

MessageBarre messageSimple(const QString &texte)
{
    MessageBarre message;
    message.texte = texte;
    return message;
}

MessageBarre messageRetour(const QString &nom)
{
    return messageSimple(QStringLiteral("« ") + nom + QStringLiteral(" » est revenu à sa place."));
}

MessageBarre messageDeplacement(const QString &nom, const QString &destination, std::function<void()> annuler)
{
    MessageBarre message = messageSimple(QStringLiteral("« ") + nom + QStringLiteral(" » est maintenant dans ") +
                                         destination + QStringLiteral("."));
    message.duree = dureeAvecAnnulation;
    message.libelleAction = QStringLiteral("Annuler");
    message.action = std::move(annuler);
    return message;
}

} // namespace

EcranLieux::EcranLieux(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("ecran-lieux"));
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    page_ = new PageEcran(QStringLiteral("lieux"));
    exterieur->addWidget(page_);

    entete_ = new EntetePage(QStringLiteral("Lieux"), QStringLiteral("lieux"));
    entete_->definirSousTitre(QStringLiteral("Où sont rangés les biens : sites, bâtiments, étages, bureaux. Les "
                                             "zones d’inventaire se comptent d’un bloc."));
    fermes_ = new PuceChoix(QStringLiteral("Lieux fermés"), false, QStringLiteral("archive"));
    fermes_->setObjectName(QStringLiteral("lieux-fermes"));
    nomenclature_ = new BoutonTeinte(QStringLiteral("Nomenclature"), QStringLiteral("contour"),
                                     QStringLiteral("list-tree"), &Palette::texte);
    nomenclature_->setObjectName(QStringLiteral("nomenclature-lieux"));
    nouveau_ =
        new BoutonTeinte(QStringLiteral("Nouveau lieu"), QString(), QStringLiteral("plus"), &Palette::accentTexte);
    nouveau_->setObjectName(QStringLiteral("nouveau-lieu"));
    // Hidden until remplir has both a loaded index and the right to manage places.
    nouveau_->hide();
    for (QWidget *bouton :
         {static_cast<QWidget *>(fermes_), static_cast<QWidget *>(nomenclature_), static_cast<QWidget *>(nouveau_)})
        entete_->ajouterBouton(bouton);
    page_->ajouter(entete_);

    corps_ = new QStackedWidget;
    aucunLieu_ = construireAucunLieu(&premierLieu_);
    corps_->addWidget(aucunLieu_);
    arbreEtPanneau_ = new QWidget;
    disposition_ = new QBoxLayout(QBoxLayout::LeftToRight, arbreEtPanneau_);
    disposition_->setContentsMargins(0, 0, 0, 0);
    arbre_ = new ArbreLieux;
    placePanneau_ = new QWidget;
    placePanneau_->setObjectName(QStringLiteral("place-panneau-lieu"));
    auto *colonnePanneau = new QVBoxLayout(placePanneau_);
    colonnePanneau->setContentsMargins(0, 0, 0, 0);
    // With no stretch here and 1 for the panel, the panel takes the width that the tree leaves
    // when they stand side by side.
    disposition_->addWidget(arbre_, 0, Qt::AlignTop);
    disposition_->addWidget(placePanneau_, 1, Qt::AlignTop);
    corps_->addWidget(arbreEtPanneau_);
    lecture_ = new VueLecture(corps_, {.cle = QStringLiteral("lieux-lecture"), .hauteurAttente = 260});
    page_->ajouter(lecture_, 1);
    // Sets a direction and a tree width right away, before the first resize event.
    disposer();

    connect(fermes_, &QAbstractButton::clicked, this,
            [this] { conteneur_.notificateur(lieuxFermesProvider).basculer(); });
    connect(nomenclature_, &QPushButton::clicked, this, [this] { ouvrirNomenclature(); });
    connect(nouveau_, &QPushButton::clicked, this, [this] { nouveauLieu(); });
    connect(premierLieu_, &QPushButton::clicked, this, [this] { nouveauLieu(); });
    connect(arbre_->vue(), &VueArbreLieux::lieuChoisi, this, [this](qint64 id) { choisirLieu(id); });
    connect(arbre_->vue(), &VueArbreLieux::lieuBascule, this, [this](qint64 id, bool replie) {
        // Folding is remembered here as well as in the view, because remplir passes this set to
        // the tree at each refresh; without it, reading the list again would lose the user's
        // folds.
        if (replie)
            etat_.replies.insert(id);
        else
            etat_.replies.remove(id);
    });
    connect(arbre_->modele(), &ModeleArbreLieux::deplacementDemande, this,
            [this](const Lieu &lieu, std::optional<qint64> nouveauParent) {
                // The coroutine takes the index and the place by value, so it works on the tree as
                // it was when the place was dropped, even if a new reading replaces index_
                // meanwhile.
                if (index_)
                    lancer(deplacerLieu(QPointer<EcranLieux>(this), &conteneur_, *index_, lieu, nouveauParent));
            });

    // The subscriptions come last because their callbacks use the widgets built above.
    abonnement_.surveiller(lieuxFermesProvider, [this](bool fermes) { fermes_->definirChoisie(fermes); });
    abonnement_.surveiller(tousLieuxProvider, [this](const EtatAsync<IndexLieux> &etat) {
        // The callback given here starts a new reading by invalidating the provider. When
        // appliquer returns false, the previous index_ and what is drawn from it are kept.
        if (lecture_->appliquer(etat, [this] { conteneur_.invalider(tousLieuxProvider); })) {
            index_ = etat.valeur();
            remplir();
        }
    });
    // The right to manage places depends on the current dossier, so the buttons are worked out
    // again when it changes, without waiting for a new list.
    abonnement_.ecouter(dossierCourantProvider, [this](const DossierAutorisePtr &) { remplir(); });
}

bool EcranLieux::peutGerer() const
{
    // Read from the container at each call, not stored, so the answer follows the current dossier.
    return possedeDroit(conteneur_.lire(dossierCourantProvider), QStringLiteral("lieux.gerer"));
}

bool EcranLieux::panneauACote() const
{
    return disposition_->direction() == QBoxLayout::LeftToRight;
}

std::optional<Lieu> EcranLieux::lieuMontre() const
{
    if (!index_)
        return std::nullopt;
    // The selected id can be missing from the index, for instance after a deletion or a change of
    // dossier; the first root place is then shown. The fallback leaves etat_.selection as it is,
    // so the shown place and the stored selection can differ.
    if (const std::optional<Lieu> lieu = (*index_)[etat_.selection])
        return lieu;
    const QList<Lieu> racines = index_->listerSousLieux(std::nullopt);
    return racines.isEmpty() ? std::nullopt : std::optional<Lieu>(racines.first());
}

void EcranLieux::remplir()
{
    const bool gerer = peutGerer();
    // creerLieu gives up without an index, so the button appears only once there is one.
    nouveau_->setVisible(gerer && index_.has_value());
    premierLieu_->setVisible(gerer);
    // Showing or hiding buttons changes the room the header needs, so its layout is asked to
    // measure it again.
    entete_->updateGeometry();
    if (!index_)
        return;
    if (index_->lieux().isEmpty()) {
        corps_->setCurrentWidget(aucunLieu_);
        return;
    }
    corps_->setCurrentWidget(arbreEtPanneau_);
    const std::optional<Lieu> montre = lieuMontre();
    // Passes the id really shown, fallback included, so that the highlighted row matches the
    // panel.
    arbre_->afficher(*index_, montre ? std::optional<qint64>(montre->id) : std::nullopt, etat_.replies, gerer);
    remplirPanneau();
}

void EcranLieux::remplirPanneau()
{
    const std::optional<Lieu> montre = lieuMontre();
    if (!index_ || !montre) {
        retirerPanneau();
        return;
    }
    // Copied for surSupprime: once the place is deleted its id leads nowhere, so the selection
    // moves to its parent. For a root place this is empty, and lieuMontre then falls back to the
    // first root.
    const std::optional<qint64> parent = montre->parentId;
    // The callbacks capture this, which holds because the panel is a child of the screen.
    // surSousLieu carries its own copy of the place and does not depend on a later index.
    ArgumentsPanneauLieu arguments{.lieu = *montre,
                                   .index = *index_,
                                   .peutGerer = peutGerer(),
                                   .surSousLieu = [this, lieu = *montre] { nouveauLieu(lieu); },
                                   .surRafraichir = [this] { rafraichirLieux(conteneur_); },
                                   .surSupprime = [this, parent] { etat_.selection = parent; }};
    // Le même lieu relu : le panneau reste, avec son focus et sa liste.
    if (panneau_ && panneau_->lieu().id == montre->id) {
        panneau_->actualiser(std::move(arguments));
        return;
    }
    retirerPanneau();
    panneau_ = new PanneauLieu(conteneur_, std::move(arguments));
    placePanneau_->layout()->addWidget(panneau_);
    panneau_->show();
}

void EcranLieux::retirerPanneau()
{
    if (panneau_) {
        // The panel leaves the layout at once, making room for the next one, but is destroyed
        // later: this call may come from one of its own handlers, which must be able to finish.
        panneau_->hide();
        panneau_->setParent(nullptr);
        panneau_->deleteLater();
        panneau_ = nullptr;
    }
}

void EcranLieux::choisirLieu(qint64 id)
{
    // Choosing the place already on show does nothing. Comparing the stored selection is not
    // enough, since it may name a missing place while the first root is displayed.
    if (etat_.selection == id && lieuMontre() && lieuMontre()->id == id)
        return;
    etat_.selection = id;
    // Moves the highlight only; the tree keeps its rows, and just the panel is filled again.
    arbre_->vue()->definirSelection(id);
    remplirPanneau();
}

void EcranLieux::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    disposer();
}

void EcranLieux::disposer()
{
    // La largeur dont disposent l'arbre et le panneau : celle de la page, marges ôtées.
    const int disponible = width() - 2 * PageEcran::margePage;
    const bool aCote = disponible >= largeurCote;
    // The direction also serves as the record of the current arrangement: panneauACote reads it
    // back, with no separate flag to keep in step.
    disposition_->setDirection(aCote ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    disposition_->setSpacing(aCote ? 20 : 16);
    // setFixedWidth sets both the minimum and the maximum, so the stacked arrangement has to
    // release both before the tree can follow the page width.
    if (aCote)
        arbre_->setFixedWidth(380);
    else
        arbre_->setMaximumWidth(QWIDGETSIZE_MAX), arbre_->setMinimumWidth(0);
    // Side by side, the tree keeps its own height at the top of the row; stacked, no alignment is
    // set, so it fills its cell.
    disposition_->setAlignment(arbre_, aCote ? Qt::AlignTop : Qt::Alignment());
}

void EcranLieux::nouveauLieu(std::optional<Lieu> parent)
{
    lancer(creerLieu(QPointer<EcranLieux>(this), &conteneur_, std::move(parent)));
}

// Opens the form, under the given parent if there is one, and selects the place it creates. The
// container is a plain pointer and the screen a guarded one, because the screen can close while
// the form is open.
QCoro::Task<> EcranLieux::creerLieu(QPointer<EcranLieux> ecran, Conteneur *conteneur, std::optional<Lieu> parent)
{
    if (!ecran || !ecran->index_)
        co_return;
    // L'arbre est relu par le formulaire.
    const std::optional<Lieu> cree = co_await ouvrirFormulaireLieu(ecran, *conteneur, *ecran->index_, parent);
    // No place was created, or the screen went away during the wait; either way there is no state
    // left to update.
    if (!cree || !ecran)
        co_return;
    // Changes the state only: the tree and the panel take it up at the next remplir. Unfolding the
    // parent keeps the new row from being hidden in a folded branch.
    ecran->etat_.selection = cree->id;
    if (parent)
        ecran->etat_.replies.remove(parent->id);
}

void EcranLieux::ouvrirNomenclature()
{
    lancer(nomenclature(QPointer<EcranLieux>(this), &conteneur_));
}

QCoro::Task<> EcranLieux::nomenclature(QPointer<EcranLieux> ecran, Conteneur *conteneur)
{
    if (!ecran)
        co_return;
    // Taken before the wait. The raw pointer does not keep the container alive, and this token
    // tells afterwards whether it still exists.
    const std::weak_ptr<int> vie = conteneur->jetonVie();
    co_await HoteDialogues::ouvrir(ecran, new EcranNomenclature(*conteneur));
    // The list is read again whatever was done in the dialog, since its result is not examined,
    // and even if the screen has closed.
    if (!vie.expired())
        rafraichirLieux(*conteneur);
}

QCoro::Task<> EcranLieux::deplacerLieu(QPointer<EcranLieux> ecran, Conteneur *conteneur, IndexLieux index, Lieu lieu,
                                       std::optional<qint64> parent, bool annulation)
{
    // The message bar is looked up from the screen just below, so the screen must still exist at
    // this point.
    if (!ecran)
        co_return;
    // Le déplacement et son « Annuler » restent au dossier où le lieu a été glissé.
    const qint64 dossier = conteneur->lire(dossierCourantProvider)->id;
    // La tâche d'abord : g++ 12 détruit deux fois les temporaires d'une expression co_await.
    QCoro::Task<> tache = deplacerAvecBarre(ecran, BarreMessages::de(ecran), conteneur, dossier, std::move(index),
                                            std::move(lieu), parent, annulation);
    co_await std::move(tache);
}

// Sends the move, then offers to undo it. Undoing is a second call with annulation set: for a
// place moved from parent 3 to parent 5, the first call sends 5 and remembers 3, and "Annuler"
// sends 3. That second call ends with a plain message, so an undo cannot itself be undone from the
// bar.
QCoro::Task<> EcranLieux::deplacerAvecBarre(QPointer<EcranLieux> ecran, QPointer<BarreMessages> barre,
                                            Conteneur *conteneur, qint64 dossier, IndexLieux index, Lieu lieu,
                                            std::optional<qint64> parent, bool annulation)
{
    // Read from the copy made before the request. Empty means the place was at the root, and
    // undoing then sends a null parent.
    const std::optional<qint64> ancienParent = lieu.parentId;
    // The request callback captures this shared pointer, so the client stays alive for as long as
    // the call needs it.
    const std::shared_ptr<ApiLieux> client = apiLieux(conteneur->lire(clientApiProvider));
    // La tâche peut survivre à l'écran et à sa fenêtre ; le conteneur, elle le vérifie.
    const std::weak_ptr<int> vie = conteneur->jetonVie();
    const qint64 id = lieu.id;
    // Les messages vont à la barre de la fenêtre, même quand l'écran s'est fermé pendant l'appel ;
    // un refus laisse l'arbre tel qu'il était.
    QCoro::Task<std::optional<Lieu>> tache = menerAction<Lieu>(
        barre, *conteneur,
        {.relire = [](Conteneur &c) { rafraichirLieux(c); }, .relireApresRefus = false, .erreurOrdinaire = true},
        [client, dossier, id, parent] { return client->modifierLieu(dossier, id, corpsParentLieu(parent)); });
    const std::optional<Lieu> fait = co_await std::move(tache);
    // Without a result there is no move to announce or undo. The token must be tested before the
    // next statement, which uses the container.
    if (!fait || vie.expired())
        co_return;
    // Après un changement de dossier, l'écran montre d'autres lieux : sa sélection n'est plus la leur.
    if (ecran && conteneur->lire(dossierCourantProvider)->id == dossier) {
        // Keeps the moved place selected and opens its new parent, so that its row is visible
        // there. A move to the root has no parent to unfold.
        ecran->etat_.selection = lieu.id;
        if (parent)
            ecran->etat_.replies.remove(*parent);
    }
    // The window closed during the call: the move stands, but there is nowhere left to announce
    // it.
    if (!barre)
        co_return;
    if (annulation) {
        barre->afficher(messageRetour(lieu.libelle));
        co_return;
    }
    // Describes the place where it now stands, so that the undo starts from its new parent, not
    // from the one it left.
    Lieu deplace = lieu;
    deplace.parentId = parent;
    // L'écran a pu se fermer entre-temps : l'annulation passe quand même, par la barre de la fenêtre.
    barre->afficher(messageDeplacement(lieu.libelle, destination(index, parent),
                                       [ecran, barre, conteneur, vie, dossier, index, deplace, ancienParent] {
                                           // The message can stay up for a long time, so the
                                           // container is checked at the moment of the click. The
                                           // other values are captured by copy and do not depend
                                           // on the screen.
                                           if (!vie.expired())
                                               lancer(deplacerAvecBarre(ecran, barre, conteneur, dossier, index,
                                                                        deplace, ancienParent, true));
                                       }));
}
