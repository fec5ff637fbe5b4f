/*
 * Shows the dossiers of the signed-in user's profile and asks the session to open the chosen one.
 * Each state published by sessionProvider goes through recevoir, which keeps a copy of the
 * session, refreshes the texts and visibility, then rebuilds the tiles; typing in the search field
 * only rebuilds the tiles. The buttons start coroutines that act on the session notifier, and
 * their effect returns through that same subscription. API errors travel through etat_.erreur and
 * appear at the next call to afficher. A coroutine can outlive the screen, so it tests a weak
 * pointer after waiting and before touching a member.
 */
#include "shell/ecran_choix_dossier.h"

#include "admin/ecran_sauvegardes.h"
#include "admin/sauvegardes_bandeau.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "closing/formulaire_nouveau_dossier.h"
#include "shell/ecran_choix_dossier_tuile.h"
#include "socle/taches.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/chargement.h"
#include "ui/encadre_avis.h"
#include "ui/logo_marque.h"
#include "ui/mot_de_passe.h"
#include "ui/palette.h"
#include "ui/saisie_iconee.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int largeurColonne = 560;

const QString texteSansAcces =
    QStringLiteral("Demandez à l’administrateur de Tavelin de vous donner accès à un dossier, avec votre rôle. "
                   "Puis cliquez sur « Actualiser ».");

// Le fond de page sous la colonne défilante.
class FondPage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), paletteCourante().fond); }
};

// La colonne, de largeur fixe : sa hauteur suit ses textes à cette largeur, et la page défile
// plutôt que d'écraser la carte quand la fenêtre est basse.
class ColonneChoix : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {largeurColonne, heightForWidth(largeurColonne)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// split returns at least one item, even for an empty name, so first() has something to return.
QString premierMot(const QString &nom)
{
    return nom.split(QLatin1Char(' ')).first();
}

} // namespace

EcranChoixDossier::EcranChoixDossier(Conteneur &conteneur, QWidget *parent) : QWidget(parent), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("ecran-choix-dossier"));
    // Created before construirePage, which binds the search field to it.
    etat_.recherche = new ControleurTexte(this);
    pile_ = new QStackedLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);
    chargement_ = new Chargement(this);
    chargement_->setObjectName(QStringLiteral("choix-dossier-chargement"));
    pile_->addWidget(chargement_);
    page_ = construirePage();
    pile_->addWidget(page_);

    connect(etat_.recherche, &ControleurTexte::texteModifie, this, [this] { reconstruireListe(); });
    // Subscribed last, because recevoir uses the widgets and the controller prepared above.
    abonnement_.surveiller(sessionProvider, [this](const EtatAsync<std::optional<Session>> &etat) { recevoir(etat); });
}

QWidget *EcranChoixDossier::construirePage()
{
    auto *defilement = new QScrollArea;
    defilement->setObjectName(QStringLiteral("choix-dossier-page"));
    defilement->setFrameShape(QFrame::NoFrame);
    // The background fills the viewport when the window is tall, which lets the column be centred
    // vertically; when the window is low, the minimum height of the column makes the page scroll.
    defilement->setWidgetResizable(true);
    auto *fond = new FondPage;
    auto *centrage = new QHBoxLayout(fond);
    centrage->setContentsMargins(24, 40, 24, 32);
    auto *colonne = new ColonneChoix(fond);
    colonne->setFixedWidth(largeurColonne);
    centrage->addWidget(colonne, 0, Qt::AlignHCenter | Qt::AlignVCenter);

    auto *pile = new QVBoxLayout(colonne);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    auto *logo = new LogoMarque(48, colonne);
    logo->setObjectName(QStringLiteral("choix-dossier-logo"));
    pile->addWidget(logo, 0, Qt::AlignHCenter);
    pile->addSpacing(24);
    // Les deux bandeaux ne prennent de place que lorsqu'ils s'appliquent.
    Conteneur &conteneur = abonnement_.conteneur();
    pile->addWidget(new BandeauMotDePasseProvisoire(conteneur, QMargins(0, 0, 0, 16), colonne));
    pile->addWidget(new BandeauSauvegardes(conteneur, QMargins(0, 0, 0, 16), colonne));

    auto *contenu = new QWidget;
    auto *carte = new QVBoxLayout(contenu);
    carte->setContentsMargins(0, 0, 0, 0);
    carte->setSpacing(16);

    auto *entete = new QVBoxLayout;
    entete->setSpacing(6);
    bonjour_ = new TextePeint(QString(), styleTitreEcran(), contenu);
    bonjour_->setObjectName(QStringLiteral("choix-dossier-bonjour"));
    entete->addWidget(bonjour_);
    question_ = new TextePeint(QString(), styleCorpsSecondaire(), contenu);
    question_->setObjectName(QStringLiteral("choix-dossier-question"));
    entete->addWidget(question_);
    carte->addLayout(entete);

    // Left empty here: it reserves the place of the error notice between the header and the list,
    // and afficher fills it when there is a message.
    emplacementErreur_ = new QVBoxLayout;
    emplacementErreur_->setContentsMargins(0, 0, 0, 0);
    carte->addLayout(emplacementErreur_);

    avisSansAcces_ = new EncadreAvis(Ton::info, QStringList{texteSansAcces}, {}, contenu);
    avisSansAcces_->setObjectName(QStringLiteral("choix-dossier-sans-acces"));
    carte->addWidget(avisSansAcces_);

    zoneListe_ = new QWidget(contenu);
    auto *zone = new QVBoxLayout(zoneListe_);
    zone->setContentsMargins(0, 0, 0, 0);
    zone->setSpacing(12);
    auto *recherche = new SaisieIconee(QStringLiteral("search"), zoneListe_);
    recherche->setObjectName(QStringLiteral("choix-dossier-recherche"));
    recherche->setPlaceholderText(QStringLiteral("Chercher un dossier"));
    recherche->setAccessibleName(QStringLiteral("Chercher un dossier"));
    recherche->setClearButtonEnabled(false);
    // reconstruireListe reads the search text from the controller, not from the field.
    lierControleur(recherche, etat_.recherche);
    recherche_ = recherche;
    zone->addWidget(recherche_);
    // Holds nothing but the tiles; the field above and the message below survive each rebuild.
    liste_ = new QVBoxLayout;
    liste_->setContentsMargins(0, 0, 0, 0);
    liste_->setSpacing(8);
    zone->addLayout(liste_);
    aucun_ = new TextePeint(QStringLiteral("Aucun dossier ne correspond."), styleCorpsSecondaire(), zoneListe_);
    aucun_->setObjectName(QStringLiteral("choix-dossier-aucun"));
    zone->addWidget(aucun_);
    carte->addWidget(zoneListe_);

    zoneAdministration_ = new QWidget(contenu);
    auto *administration = new QVBoxLayout(zoneAdministration_);
    administration->setContentsMargins(0, 0, 0, 0);
    administration->setSpacing(8);
    nouveau_ = new BoutonTeinte(QStringLiteral("Nouveau dossier"), QString(), QStringLiteral("plus"), nullptr,
                                zoneAdministration_);
    nouveau_->setObjectName(QStringLiteral("nouveau-dossier"));
    administration->addWidget(nouveau_);
    sauvegardes_ = new BoutonTeinte(QStringLiteral("Sauvegardes de ce serveur"), QStringLiteral("contour"),
                                    QStringLiteral("database-backup"), nullptr, zoneAdministration_);
    sauvegardes_->setObjectName(QStringLiteral("sauvegardes-installation"));
    administration->addWidget(sauvegardes_);
    carte->addWidget(zoneAdministration_);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actualiser_ = new BoutonTeinte(QStringLiteral("Actualiser"), QStringLiteral("texte"), QStringLiteral("refresh-cw"),
                                   nullptr, contenu);
    actualiser_->setObjectName(QStringLiteral("actualiser-dossiers"));
    actions->addWidget(actualiser_);
    actions->addStretch(1);
    deconnecter_ = new BoutonTeinte(QStringLiteral("Se déconnecter"), QStringLiteral("texte"),
                                    QStringLiteral("log-out"), &Palette::texteSecondaire, contenu);
    deconnecter_->setObjectName(QStringLiteral("se-deconnecter"));
    actions->addWidget(deconnecter_);
    carte->addLayout(actions);

    pile->addWidget(new Carte(contenu, 24, false, colonne));
    defilement->setWidget(fond);

    connect(actualiser_, &QPushButton::clicked, this, [this] { actualiserListeDossiers(); });
    connect(nouveau_, &QPushButton::clicked, this, [this] { creerDossierDepuisChoix(); });
    connect(deconnecter_, &QPushButton::clicked, this, [this] { seDeconnecter(); });
    connect(sauvegardes_, &QPushButton::clicked, this,
            [this] { lancer(ouvrirDialogueSauvegardes(this, abonnement_.conteneur())); });
    return defilement;
}

void EcranChoixDossier::recevoir(const EtatAsync<std::optional<Session>> &etat)
{
    // A state without a value empties session_ just as a closed session does, so both lead to the
    // loading view and to an empty list.
    const std::optional<Session> *valeur = etat.valeurOuNul();
    session_ = valeur ? *valeur : std::nullopt;
    afficher();
    reconstruireListe();
}

// Recomputes the page from session_ and etat_, so it can be called after a change to either. The
// tiles are not touched: a change in the dossiers also needs reconstruireListe.
void EcranChoixDossier::afficher()
{
    // Leaves before the error is handled: a message set while there is no session stays in etat_
    // and is shown once the page returns.
    if (!session_) {
        pile_->setCurrentWidget(chargement_);
        return;
    }
    pile_->setCurrentWidget(page_);
    const Profil &profil = *session_->profil;
    const bool administrateur = profil.utilisateur.administrateur;
    const bool aucunDossier = profil.dossiers.isEmpty();

    bonjour_->definirTexte(QStringLiteral("Bonjour ") + premierMot(profil.utilisateur.nom));
    question_->definirTexte(aucunDossier ? QStringLiteral("Aucun dossier ne vous est encore ouvert.")
                                         : QStringLiteral("Quel dossier voulez-vous ouvrir ?"));

    // The comparison with the message already shown keeps the same notice in place when afficher
    // runs again for another reason.
    if (etat_.erreur != erreurAffichee_) {
        if (avisErreur_) {
            // deleteLater only acts once control is back in the event loop; hiding the notice now
            // prevents the old and the new one from being seen together.
            avisErreur_->hide();
            avisErreur_->deleteLater();
        }
        if (etat_.erreur) {
            avisErreur_ = new EncadreAvis(Ton::err, QStringList{*etat_.erreur});
            avisErreur_->setObjectName(QStringLiteral("choix-dossier-erreur"));
            emplacementErreur_->addWidget(avisErreur_);
            avisErreur_->show();
        }
        erreurAffichee_ = etat_.erreur;
    }

    // An administrator without a dossier does not get this notice, since the button to create one
    // is available to them.
    const bool sansAcces = aucunDossier && !administrateur;
    avisSansAcces_->setVisible(sansAcces);
    zoneListe_->setVisible(!sansAcces);
    // Le nombre de tous les dossiers du profil, pas de ceux que la recherche laisse.
    recherche_->setVisible(profil.dossiers.size() > 6);

    // Hiding the zone hides both of its buttons; the next line then withholds the backups button
    // from an administrator whose profile has espace set.
    zoneAdministration_->setVisible(administrateur);
    sauvegardes_->setVisible(administrateur && !profil.espace);
    // Only this button follows enCours; the tiles and the other actions stay usable during a
    // refresh.
    actualiser_->setEnabled(!etat_.enCours);
}

// Replaces all the tiles at each session state and each change of the search text. Pointers
// obtained from tuiles() are therefore only good until the next rebuild.
void EcranChoixDossier::reconstruireListe()
{
    for (TuileDossier *tuile : std::as_const(tuiles_)) {
        // Une tuile peut être en train d'émettre son clic : elle part au tour suivant.
        tuile->hide();
        // Removed from the layout at once, so that the new tiles do not share it with those
        // awaiting deletion.
        liste_->removeWidget(tuile);
        tuile->deleteLater();
    }
    tuiles_.clear();
    if (!session_)
        return;
    const QString requete = etat_.recherche->texte();
    for (const DossierAutorisePtr &dossier : session_->profil->dossiers) {
        // An empty search keeps every dossier; the order of the profile is kept in both cases.
        if (!dossierCorrespond(*dossier, requete))
            continue;
        auto *tuile = new TuileDossier(dossier, session_->dossier == dossier->id, zoneListe_);
        // The identifier is copied for the lambda: the loop reference would no longer be valid
        // when the click comes.
        const qint64 id = dossier->id;
        connect(tuile, &QAbstractButton::clicked, this, [this, id] { choisir(id); });
        liste_->addWidget(tuile);
        // Montrée tout de suite, pas au tour suivant comme le ferait la disposition.
        tuile->show();
        tuiles_.append(tuile);
    }
    aucun_->setVisible(tuiles_.isEmpty());
    // Les tuiles, créées après les boutons, prennent leur place dans l'ordre de Tab : de la
    // recherche aux tuiles, puis aux boutons.
    QList<QWidget *> ordre{recherche_};
    for (TuileDossier *tuile : std::as_const(tuiles_))
        ordre << tuile;
    // Hidden widgets can stay in this chain, because Qt skips them when Tab is pressed.
    ordre << nouveau_ << sauvegardes_ << actualiser_ << deconnecter_;
    for (qsizetype i = 1; i < ordre.size(); ++i)
        QWidget::setTabOrder(ordre.at(i - 1), ordre.at(i));
}

// Nothing changes on the screen here: the new current dossier comes back through the subscription.
void EcranChoixDossier::choisir(qint64 dossier)
{
    // Rien n'est vérifié avant : un dossier d'exemple s'ouvre comme un autre.
    lancer(abonnement_.conteneur().notificateur(sessionProvider).choisirDossier(dossier));
}

void EcranChoixDossier::seDeconnecter()
{
    lancer(abonnement_.conteneur().notificateur(sessionProvider).fermerSession());
}

void EcranChoixDossier::actualiserListeDossiers()
{
    // The disabled button does not cover direct calls to this public method. The test is enough
    // because a QCoro task runs at once up to its first suspension, so enCours is already true
    // when lancer returns.
    if (etat_.enCours)
        return;
    lancer(actualiser());
}

void EcranChoixDossier::creerDossierDepuisChoix()
{
    lancer(creer());
}

// Rereads the profile and reports an API error on the page. The new profile is not handled here:
// it arrives through recevoir.
QCoro::Task<> EcranChoixDossier::actualiser()
{
    const QPointer<EcranChoixDossier> vivant(this);
    etat_.enCours = true;
    // Clears the previous message before waiting, so that an old failure is not displayed during
    // the new attempt.
    etat_.erreur.reset();
    afficher();
    GestionnaireSession &gestionnaire = abonnement_.conteneur().notificateur(sessionProvider);
    std::exception_ptr autre;
    try {
        QCoro::Task<> relecture = gestionnaire.rafraichirProfil();
        co_await std::move(relecture);
    } catch (const ErreurApi &erreur) {
        // The screen may have been destroyed during the wait; its members are out of reach then,
        // and the message is dropped.
        if (vivant)
            etat_.erreur = erreur.message();
    } catch (...) {
        // Kept aside instead of leaving at once: enCours must first return to false, or the button
        // would stay disabled and later refreshes would be ignored.
        autre = std::current_exception();
    }
    if (vivant) {
        etat_.enCours = false;
        afficher();
    }
    // Rethrown even when the screen is gone, so that the failure still reaches whoever holds the
    // task.
    if (autre)
        std::rethrow_exception(autre);
}

// Waits for the form, then rereads the profile, then selects the new dossier. The order matters:
// the profile is read again after the creation so that it can include the dossier about to be
// chosen.
QCoro::Task<> EcranChoixDossier::creer()
{
    const QPointer<EcranChoixDossier> vivant(this);
    // Taken before the first wait: abonnement_ disappears with the screen, whereas the container
    // may outlive it. The token tells whether the container itself is still there, which the bare
    // pointer cannot.
    Conteneur *conteneur = &abonnement_.conteneur();
    const std::weak_ptr<int> conteneurVivant = conteneur->jetonVie();
    // A copy, so the form does not depend on session_, which recevoir may replace while it is
    // open.
    const QList<DossierAutorisePtr> modeles = session_ ? session_->profil->dossiers : QList<DossierAutorisePtr>();
    QCoro::Task<std::optional<qint64>> ouverture = ouvrirFormulaireNouveauDossier(this, *conteneur, modeles);
    const std::optional<qint64> id = co_await std::move(ouverture);
    // No identifier means that the form created nothing; with an expired container there is no
    // session left to update.
    if (!id || conteneurVivant.expired())
        co_return;
    // Le dossier est créé : le profil se relit même si l'écran a été remplacé entre-temps, mais
    // seul l'écran encore montré choisit le dossier.
    const bool choisir = !vivant.isNull();
    try {
        GestionnaireSession &gestionnaire = conteneur->notificateur(sessionProvider);
        QCoro::Task<> relecture = gestionnaire.rafraichirProfil();
        co_await std::move(relecture);
        // Le profil relu a pu déjà ouvrir le dossier et remplacer l'écran : on le choisit quand même.
        if (!choisir || conteneurVivant.expired())
            co_return;
        QCoro::Task<> choix = gestionnaire.choisirDossier(*id);
        co_await std::move(choix);
    } catch (const ErreurApi &erreur) {
        // Tested afresh, unlike the flag above: the screen may have gone during either wait.
        // Exceptions other than ErreurApi leave through the task.
        if (vivant) {
            etat_.erreur = erreur.message();
            afficher();
        }
    }
}
