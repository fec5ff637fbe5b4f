/*
 * Runs the full-page, three-step wizard that sets up a new server. The step views write what is
 * typed straight into etat_, and the buttons, Enter and Escape all lead to etapeSuivante() or
 * etapePrecedente(), which change etat_ and then let actualiser() bring the widgets in line. On
 * the last step installerServeur() sends the single request and either closes the page with a
 * result or puts the error back into etat_. executerAssistantInstallation() opens the page and
 * awaits that result.
 */
#include "shell/assistant_installation.h"

#include "api/erreur_api.h"
#include "api/gestionnaire_session.h"
#include "api/session_providers.h"
#include "shell/assistant_installation_etapes.h"
#include "socle/conteneur.h"
#include "socle/taches.h"
#include "ui/bloc_marque.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/carte.h"
#include "ui/encadre_avis.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace {

// Le bouton principal de la page : 44 px de haut au moins, et la largeur de son plus long
// libellé, pour ne pas changer de taille d'une étape à l'autre.
class BoutonSuivant : public BoutonOccupe {
public:
    using BoutonOccupe::BoutonOccupe;
    // The label is measured with the button's current font, so the width follows the text size: a
    // 150 px label asks for at least 198 px, or more if the base hint is wider.
    QSize sizeHint() const override
    {
        const QSize base = BoutonOccupe::sizeHint();
        const int libelle = fontMetrics().horizontalAdvance(QStringLiteral("Installer le serveur"));
        return {qMax(base.width(), libelle + 48), qMax(base.height(), 44)};
    }
    // Same as the preferred size, so a layout does not squeeze the button until its label is cut.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

AssistantInstallation::AssistantInstallation(Conteneur &conteneur, QString adresse, std::optional<QString> empreinte,
                                             QWidget *parent)
    : DialogueResultat(parent), conteneur_(conteneur), adresse_(std::move(adresse)), empreinte_(std::move(empreinte))
{
    setObjectName(QStringLiteral("premier-demarrage"));
    definirPleinePage(true);
    // Échap et les clics passent par nos propres gestes : rien ne ferme la page par mégarde.
    definirFermableParEchap(false);
    definirFermableParClicExterieur(false);

    auto *zone = new QScrollArea(this);
    zone->setObjectName(QStringLiteral("premier-demarrage-defilement"));
    zone->setWidgetResizable(true);
    zone->setFrameShape(QFrame::NoFrame);
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent: setWidget() below gives it to the scroll area, which then owns and
    // deletes it.
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    zone->setWidget(page);
    zone->viewport()->setAutoFillBackground(false);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(zone);

    // Une colonne centrée, 540 px au plus, centrée aussi en hauteur quand elle tient.
    auto *colonne = new QWidget(page);
    colonne->setObjectName(QStringLiteral("premier-demarrage-colonne"));
    colonne->setMaximumWidth(largeurMax);
    // The column has a stretch of 100 against 1 on each side, so it fills nearly all the width
    // until it reaches its maximum. With 1000 px available it stops at 540 and the other 460 are
    // split into 230 left and right.
    auto *rangee = new QHBoxLayout;
    rangee->addStretch(1);
    rangee->addWidget(colonne, 100);
    rangee->addStretch(1);
    auto *verticale = new QVBoxLayout(page);
    verticale->setContentsMargins(24, 32, 24, 32);
    verticale->addStretch(1);
    verticale->addLayout(rangee);
    verticale->addStretch(1);

    auto *pile = new QVBoxLayout(colonne);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    pile->addWidget(new BlocMarque(40), 0, Qt::AlignHCenter);
    pile->addSpacing(24);

    auto *interieur = new QWidget;
    auto *carte = new Carte(interieur, 24, false, colonne);
    carte->setObjectName(QStringLiteral("premier-demarrage-carte"));
    pile->addWidget(carte);

    auto *contenu = new QVBoxLayout(interieur);
    contenu->setContentsMargins(0, 0, 0, 0);
    contenu->setSpacing(0);
    auto *titre = new TextePeint(QStringLiteral("Installer ce serveur"), {22, QFont::ExtraBold, &Palette::texte, 1.25});
    titre->setObjectName(QStringLiteral("premier-demarrage-titre"));
    contenu->addWidget(titre);
    contenu->addSpacing(4);
    // Reads the member, because the parameter adresse was moved from in the initialiser list.
    auto *sousTitre = new TextePeint(adresse_, stylePrecision());
    sousTitre->setObjectName(QStringLiteral("premier-demarrage-adresse"));
    contenu->addWidget(sousTitre);
    contenu->addSpacing(20);
    barre_ = new BarreEtapesInstallation(etat_.etape);
    contenu->addWidget(barre_);
    contenu->addSpacing(22);
    // Stays empty, and so takes no height, until actualiser() has a message to put in it.
    zoneAvis_ = new QVBoxLayout;
    zoneAvis_->setContentsMargins(0, 0, 0, 0);
    contenu->addLayout(zoneAvis_);

    // The position in this list is the value of etat_.etape, so the order must match the
    // EtapeInstallation constants. All three views share etat_ by reference.
    etapes_ = {new EtapeCodeInstallation(etat_), etapeCompte_ = new EtapeCompteInstallation(etat_),
               new EtapeDossierInstallation(etat_)};
    // All views start hidden; etapeMontree_ is -1, so the first actualiser() is sure to show one.
    for (VueEtapeInstallation *vue : std::as_const(etapes_)) {
        vue->hide();
        contenu->addWidget(vue);
        // Entrée dans un champ : le bouton principal, comme au clic.
        for (QLineEdit *ligne : vue->lignes())
            connect(ligne, &QLineEdit::returnPressed, this, [this] {
                // Enter does not go through the button, so disabling suivant_ during the request
                // does not stop it; the busy state has to be tested.
                if (!etat_.occupe)
                    etapeSuivante();
            });
    }
    // The step view just reports the click. The choice is kept in etat_ and pushed back, so that
    // both password fields change together.
    connect(etapeCompte_, &EtapeCompteInstallation::basculerMotDePasse, this, [this] {
        etat_.motDePasseVisible = !etat_.motDePasseVisible;
        etapeCompte_->definirMotDePasseVisible(etat_.motDePasseVisible);
    });
    contenu->addSpacing(24);

    auto *boutons = new QHBoxLayout;
    boutons->setContentsMargins(0, 0, 0, 0);
    retour_ = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"));
    retour_->setObjectName(QStringLiteral("premier-demarrage-retour"));
    boutons->addWidget(retour_);
    boutons->addStretch(1);
    suivant_ = new BoutonSuivant(QStringLiteral("Continuer"));
    suivant_->setObjectName(QStringLiteral("premier-demarrage-suivant"));
    boutons->addWidget(suivant_);
    contenu->addLayout(boutons);

    connect(retour_, &QPushButton::clicked, this, &AssistantInstallation::etapePrecedente);
    connect(suivant_, &QPushButton::clicked, this, &AssistantInstallation::etapeSuivante);
    // Must come last: it uses the bar, the steps and both buttons.
    actualiser();
}

void AssistantInstallation::showEvent(QShowEvent *evenement)
{
    DialogueSuperpose::showEvent(evenement);
    // The constructor already picked the step, but the page was not visible then and
    // afficherEtape() gave no focus, so it is given here.
    etapes_.at(etat_.etape)->donnerFocus();
}

void AssistantInstallation::keyPressEvent(QKeyEvent *evenement)
{
    // Échap fait ce que fait le bouton de gauche : revenir d'une étape, ou annuler sur la première.
    if (evenement->key() == Qt::Key_Escape) {
        if (!etat_.occupe)
            etapePrecedente();
        // Accepted even while the request is running, so that Escape is swallowed and not passed
        // on to the base class or a parent.
        evenement->accept();
        return;
    }
    DialogueSuperpose::keyPressEvent(evenement);
}

void AssistantInstallation::etapeSuivante()
{
    if (etat_.occupe)
        return;
    // Replaces all earlier field errors, including those from a failed request. Just the current
    // step is checked, and an empty map is what allows the move forward.
    etat_.erreursChamps = validerEtape(etat_, etat_.etape);
    etat_.message.reset();
    if (etat_.erreursChamps.isEmpty()) {
        if (etat_.etape == EtapeInstallation::derniere) {
            // No actualiser() here, since installerServeur() refreshes the view itself once it has
            // set the busy state.
            lancer(installerServeur());
            return;
        }
        ++etat_.etape;
    }
    actualiser();
}

// Leaves the message and field errors in etat_, so what a failed request reported stays on display
// while going back to correct it.
void AssistantInstallation::etapePrecedente()
{
    if (etat_.occupe)
        return;
    if (etat_.etape == EtapeInstallation::code) {
        annuler();
        return;
    }
    --etat_.etape;
    actualiser();
}

QCoro::Task<> AssistantInstallation::installerServeur()
{
    // The page may be destroyed while the coroutine waits. After a wait, vie must be tested before
    // any member is used.
    const QPointer<AssistantInstallation> vie = garde(this);
    etat_.occupe = true;
    etat_.message.reset();
    etat_.erreursChamps.clear();
    actualiser();

    // The code alone is trimmed here; name, e-mail and password leave as typed.
    DonneesInstallation donnees{.code = etat_.code.texte().trimmed(),
                                .nom = etat_.nom.texte(),
                                .email = etat_.email.texte(),
                                .motDePasse = etat_.motDePasse.texte(),
                                .dossier = dossierInstallation(etat_)};
    GestionnaireSession &gestionnaire = conteneur_.notificateur(sessionProvider);
    try {
        QCoro::Task<Session> tache = gestionnaire.installer(adresse_, std::move(donnees), empreinte_);
        Session session = co_await std::move(tache);
        co_await tourSuivant();
        // One test covers both waits above, because no member is touched between them.
        if (!vie)
            co_return;
        terminer(ResultatAssistant(std::move(session)));
        co_return;
    } catch (const ErreurApi &erreur) {
        if (!vie)
            co_return;
        // Already installed: retrying makes no sense, so the page closes and hands the server's
        // message to the caller. Other statuses keep it open.
        if (erreur.statut() == 409) {
            terminer(ResultatAssistant(erreur.message()));
            co_return;
        }
        retenirErreursInstallation(etat_, erreur);
    } catch (const ErreurAnnulation &) {
        // Returns without touching the page, so vie need not be tested.
        co_return;
    } catch (...) {
        // Le coffre du système a pu échouer : on le dit, et l'utilisateur peut réessayer.
        if (!vie)
            co_return;
        // Without this both buttons would stay disabled and no retry would be possible.
        etat_.occupe = false;
        etat_.message = texteErreur(std::current_exception());
    }
    // Reached just after a failure that leaves the page open.
    actualiser();
}

void AssistantInstallation::afficherEtape(int etape)
{
    // A refresh on the same step, after a validation error for instance, must not move the cursor
    // back to the first field.
    if (etape == etapeMontree_)
        return;
    for (int i = 0; i < etapes_.size(); ++i)
        etapes_.at(i)->setVisible(i == etape);
    etapeMontree_ = etape;
    // Le premier champ de l'étape reçoit le focus à l'arrivée.
    if (isVisible())
        etapes_.at(etape)->donnerFocus();
}

// The one place where etat_ is carried over to the widgets. It can be called again at no cost,
// since unchanged parts are skipped or set to the same value.
void AssistantInstallation::actualiser()
{
    barre_->definirEtape(etat_.etape);
    // The notice is rebuilt when its text differs from the one on display. Deleting the old widget
    // also takes it out of the layout.
    if (etat_.message != avisMontre_) {
        delete avis_;
        avis_ = nullptr;
        if (etat_.message) {
            avis_ = new QWidget;
            auto *boite = new QVBoxLayout(avis_);
            // The 18 px gap belongs to the notice, so it disappears along with it.
            boite->setContentsMargins(0, 0, 0, 18);
            auto *encadre = new EncadreAvis(Ton::err, QStringList{*etat_.message});
            encadre->setObjectName(QStringLiteral("premier-demarrage-erreur"));
            boite->addWidget(encadre);
            zoneAvis_->addWidget(avis_);
            avis_->show();
        }
        avisMontre_ = etat_.message;
    }
    // Hidden steps are updated too, so going back shows the right errors and no outdated ones.
    for (VueEtapeInstallation *vue : std::as_const(etapes_))
        vue->afficherErreurs(etat_.erreursChamps);
    afficherEtape(etat_.etape);
    retour_->setText(etat_.etape == EtapeInstallation::code ? QStringLiteral("Annuler") : QStringLiteral("Retour"));
    suivant_->setText(etat_.etape == EtapeInstallation::derniere ? QStringLiteral("Installer le serveur")
                                                                 : QStringLiteral("Continuer"));
    retour_->setEnabled(!etat_.occupe);
    suivant_->setEnabled(!etat_.occupe);
    suivant_->definirEnCours(etat_.occupe);
}

QCoro::Task<ResultatAssistant> executerAssistantInstallation(QWidget *contexte, Conteneur &conteneur, QString adresse,
                                                             std::optional<QString> empreinte)
{
    auto *page = new AssistantInstallation(conteneur, std::move(adresse), std::move(empreinte));
    const std::optional<ResultatAssistant> resultat =
        co_await HoteDialogues::ouvrirPour<ResultatAssistant>(contexte, page);
    // Closing without a result gives an empty optional, turned here into the monostate that stands
    // for a cancelled installation.
    co_return resultat.value_or(ResultatAssistant());
}
