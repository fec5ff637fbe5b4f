/*
 * Carries out the operations behind the sign-in screen, mostly as coroutines that write the public
 * fields and emit change() for the view. Starting shows any pending session message, then reads
 * the remembered identifiers, which leads either to a probe of the company server or to a check of
 * the hosted service. During a sign-in the form controller reports through callbacks that fill
 * occupe, message and erreursChamps. The object can be destroyed while a coroutine is suspended,
 * hence the QPointer to itself taken before a wait and tested before members are used again.
 */
#include "shell/ecran_connexion_etat.h"

#include "api/adresse.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "config.h"
#include "shell/dialogue_certificat.h"
#include "socle/taches.h"
#include "ui/champ_controleur.h"
#include "ui/controleur_formulaire.h"

#include <QWidget>

#include <chrono>
#include <exception>

using namespace std::chrono_literals;

const QString EtatEcranConnexion::messageAucunServeur =
    QStringLiteral("Aucun serveur Tavelin annoncé sur ce réseau. Tapez son adresse (l’administrateur la connaît), ou "
                   "vérifiez que ce poste est sur le même réseau que le serveur.");

const Provider<LanceurAssistantInstallation> assistantInstallationProvider{
    [](Ref &) -> LanceurAssistantInstallation { return executerAssistantInstallation; }};

const Provider<ChoixServeurDecouvert> choixServeurDecouvertProvider{
    [](Ref &) -> ChoixServeurDecouvert { return choisirServeurDecouvert; }};

bool estAdresseCloud(const std::optional<QString> &adresse)
{
    // Null, empty or blank means no address at all, and so not the hosted one; the comparison is
    // reached only with some text.
    if (!adresse || adresse->trimmed().isEmpty())
        return false;
    return estAdresseServiceHeberge(*adresse);
}

EtatEcranConnexion::EtatEcranConnexion(Conteneur &conteneur, QWidget *vue)
    : QObject(vue), adresse(new ControleurTexte(this)), email(new ControleurTexte(this)),
      motDePasse(new ControleurTexte(this)), conteneur_(conteneur),
      formulaire_(new ControleurFormulaire(conteneur, this)), vue_(vue)
{
    // Les champs sont ceux de la vue : le contrôleur n'en connaît que les clés.
    formulaire_->ajouterChamp({QStringLiteral("email"), {}, {}, {}});
    formulaire_->ajouterChamp({QStringLiteral("mot_de_passe"), {}, {}, {}});
    // The form writes directly into message, so a null text from it also clears a message left by
    // a network search.
    formulaire_->definirLigneGenerale([this](const std::optional<QString> &texte) { message = texte; });
    formulaire_->definirSurOccupation([this](bool enCours) { occupe = enCours; });
    // The map is rebuilt from nothing, so an error the form has stopped showing disappears.
    // change() comes last, once the map is complete, because the view reads it straight away.
    connect(formulaire_, &ControleurFormulaire::change, this, [this] {
        erreursChamps.clear();
        for (const QString &cle : formulaire_->clesMontrees())
            if (const std::optional<QString> erreur = formulaire_->erreurDe(cle))
                erreursChamps.insert(cle, *erreur);
        Q_EMIT change();
    });
}

GestionnaireSession &EtatEcranConnexion::session()
{
    return conteneur_.notificateur(sessionProvider);
}

void EtatEcranConnexion::demarrer()
{
    // Montré une fois : le détenteur l'oublie dès qu'on le prend.
    message = session().prendreMessage();
    // Emitted before the storage is read, so the message does not wait for it.
    Q_EMIT change();
    lancer(lireIdentifiants());
}

QCoro::Task<> EtatEcranConnexion::lireIdentifiants()
{
    const QPointer<EtatEcranConnexion> vivant(this);
    const std::shared_ptr<StockageSession> stockage = conteneur_.lire(stockageSessionProvider);
    IdentifiantsMemorises memorises = co_await stockage->lireIdentifiantsMemorises();
    if (!vivant)
        co_return;
    co_await appliquerIdentifiantsMemorises(std::move(memorises));
}

// Applies the remembered identifiers without overwriting what was typed while they were being
// read. They are taken by value because the coroutine still needs them after its wait.
QCoro::Task<> EtatEcranConnexion::appliquerIdentifiantsMemorises(IdentifiantsMemorises memorises)
{
    // A remembered address of the hosted service is not copied into the field; it takes the other
    // branch, like having no address.
    if (adresse->texte().isEmpty() && memorises.adresse && !memorises.adresse->isEmpty() &&
        !estAdresseCloud(memorises.adresse)) {
        adresse->definirTexte(*memorises.adresse);
        // Must come before the probe, which returns at once in hosted mode. The address must be
        // set first too, since the probe reads it from the field.
        modeCloud = false;
        Q_EMIT change();
        lancer(sonderAdresseSaisie());
    } else {
        // L'e-mail vient après la réponse du service hébergé, qui décide du mode affiché.
        const QPointer<EtatEcranConnexion> vivant(this);
        co_await verifierCloud();
        if (!vivant)
            co_return;
    }
    // With a company server the probe is not awaited, so the e-mail appears at once. The focus
    // then goes to the password, the one thing left to type.
    if (email->texte().isEmpty() && memorises.email && !memorises.email->isEmpty()) {
        email->definirTexte(*memorises.email);
        focusMotDePasse.demanderFocus();
    }
    co_return;
}

QCoro::Task<> EtatEcranConnexion::verifierCloud()
{
    const QPointer<EtatEcranConnexion> vivant(this);
    const bool joignable = co_await session().cloudJoignable();
    if (!vivant || joignable)
        co_return;
    cloudInjoignable = true;
    // The answer may come after the user has switched modes by hand. That choice is kept, and only
    // the unreachable flag changes.
    if (!modeChoisi)
        modeCloud = false;
    Q_EMIT change();
}

QCoro::Task<> EtatEcranConnexion::sonderAdresseSaisie()
{
    // Copy of the address as it is now, compared with the field after the wait to recognise an
    // answer that typing has overtaken.
    const QString sondee = adresse->texte().trimmed();
    if (sondee.isEmpty() || modeCloud)
        co_return;
    const QPointer<EtatEcranConnexion> vivant(this);
    std::optional<ResultatSondage> resultat;
    try {
        resultat = co_await session().sonderServeur(sondee);
    } catch (...) {
        // Un sondage ne signale rien : il cache seulement l'avis du serveur neuf.
    }
    // Un sondage dépassé par la frappe ne change rien, réussi ou non.
    if (!vivant || adresse->texte().trimmed() != sondee)
        co_return;
    // No result means the probe failed. The view is refreshed only if there was a notice to
    // withdraw.
    if (!resultat) {
        if (adresseNeuve) {
            adresseNeuve.reset();
            Q_EMIT change();
        }
        co_return;
    }
    adresseNeuve = resultat->neuf ? std::optional<QString>(sondee) : std::nullopt;
    empreinteSondee = resultat->empreinte;
    Q_EMIT change();
}

QCoro::Task<> EtatEcranConnexion::lancerConnexion(std::optional<QString> empreinte)
{
    if (occupe)
        co_return;
    const QPointer<EtatEcranConnexion> vivant(this);
    formulaire_->commencerEnvoi();

    // In hosted mode the address field is ignored, even if it still contains text.
    const QString cible = modeCloud ? QString::fromUtf8(config::adresseServiceHeberge) : adresse->texte();
    std::optional<ErreurApi> echec;
    try {
        co_await session().seConnecter(cible, email->texte(), empreinte, motDePasse->texte());
    } catch (const ErreurApi &erreur) {
        // Copied for use after the try block: C++ forbids co_await inside a catch handler, and the
        // certificate question needs one.
        echec = erreur;
    } catch (...) {
        // Any other exception goes on to the caller, but the form is released first so the screen
        // does not stay busy.
        if (vivant)
            formulaire_->terminerEnvoi();
        throw;
    }
    if (!vivant)
        co_return;

    // An error without a fingerprint is an ordinary failure shown by the form. So is one with a
    // fingerprint when the user has already confirmed one, which limits a sign-in to a single
    // certificate question.
    if (echec && (!echec->empreinteVue() || empreinte)) {
        formulaire_->appliquerErreurApi(*echec);
    } else if (echec) {
        // Un certificat que ce poste n'accepte pas encore : l'utilisateur compare l'empreinte.
        formulaire_->terminerEnvoi();
        const QString vue = *echec->empreinteVue();
        const bool confirme = co_await demanderConfianceCertificat(vue, echec->certificatChange());
        if (!vivant)
            co_return;
        if (confirme) {
            // The second attempt gets past the occupe test because the sending was ended before
            // the dialog opened.
            co_await lancerConnexion(vue);
            co_return;
        }
        // Refusing a changed certificate leaves an explanation on screen; refusing one seen for
        // the first time leaves none.
        if (echec->certificatChange())
            message = echec->message();
    }
    formulaire_->terminerEnvoi();
}

QCoro::Task<bool> EtatEcranConnexion::demanderConfianceCertificat(QString empreinte, bool change)
{
    if (!vue_)
        co_return false;
    const std::optional<bool> reponse = co_await confirmerCertificat(vue_, empreinte, change);
    // Closing the dialog without answering gives nullopt, which differs from true and so counts as
    // a refusal.
    co_return reponse == true;
}

QCoro::Task<> EtatEcranConnexion::ouvrirAssistantInstallation()
{
    if (!adresseNeuve)
        co_return;
    const QPointer<EtatEcranConnexion> vivant(this);
    // Copied before the dialogs, since a probe finishing meanwhile can replace both members.
    const QString cible = *adresseNeuve;
    const std::optional<QString> empreinte = empreinteSondee;
    if (empreinte) {
        const bool confirme = co_await demanderConfianceCertificat(*empreinte, false);
        if (!vivant || !confirme)
            co_return;
    }
    const LanceurAssistantInstallation assistant = conteneur_.lire(assistantInstallationProvider);
    ResultatAssistant resultat = co_await assistant(vue_, conteneur_, cible, empreinte);
    if (!vivant)
        co_return;
    // A session means the installation succeeded and is opened directly. A text means the server
    // is no longer offered as new, and is shown as the message. Any other result leaves the screen
    // as it was.
    if (Session *ouverte = std::get_if<Session>(&resultat)) {
        co_await session().ouvrirSession(std::move(*ouverte));
    } else if (const QString *texte = std::get_if<QString>(&resultat)) {
        adresseNeuve.reset();
        message = *texte;
        Q_EMIT change();
    }
}

QCoro::Task<> EtatEcranConnexion::chercherSurReseau()
{
    if (rechercheReseau || occupe)
        co_return;
    const QPointer<EtatEcranConnexion> vivant(this);
    rechercheReseau = true;
    message.reset();
    Q_EMIT change();

    const DecouverteServeurs decouvrir = conteneur_.lire(serveursReseauProvider);
    std::vector<ServeurDecouvert> serveurs;
    std::exception_ptr panne;
    try {
        serveurs = co_await decouvrir(3000ms);
    } catch (...) {
        // Kept aside so that rechercheReseau is reset in one place, for success and failure alike.
        panne = std::current_exception();
    }
    if (!vivant)
        co_return;
    rechercheReseau = false;
    if (panne) {
        // Une panne autre qu'une prise réseau impossible : dite dans l'avis, comme une connexion ratée.
        message = texteErreur(panne);
        Q_EMIT change();
        co_return;
    }
    if (serveurs.empty()) {
        message = messageAucunServeur;
        Q_EMIT change();
        co_return;
    }
    Q_EMIT change();

    std::optional<ServeurDecouvert> choisi;
    // A single server is taken without asking. With two or more the user chooses, and closing the
    // list without a choice leaves the address untouched.
    if (serveurs.size() == 1) {
        choisi = serveurs.front();
    } else {
        const ChoixServeurDecouvert choisir = conteneur_.lire(choixServeurDecouvertProvider);
        choisi = co_await choisir(vue_, std::move(serveurs));
        if (!vivant)
            co_return;
    }
    if (!choisi)
        co_return;
    adresse->definirTexte(choisi->url);
    Q_EMIT change();
    lancer(sonderAdresseSaisie());
    // Le champ suivant, pour taper l'e-mail tout de suite.
    if (email->texte().isEmpty())
        focusEmail.demanderFocus();
}

void EtatEcranConnexion::choisirMode(bool cloud)
{
    if (occupe || cloud == modeCloud)
        return;
    modeCloud = cloud;
    modeChoisi = true;
    message.reset();
    // Clears the field errors of the previous mode. The view is refreshed through the form's own
    // change signal, relayed by the constructor, as none is emitted here.
    formulaire_->afficherErreursChamps({});
}

void EtatEcranConnexion::basculerMotDePasseVisible()
{
    motDePasseVisible = !motDePasseVisible;
    Q_EMIT change();
}

bool EtatEcranConnexion::afficheServeurNeuf() const
{
    return !modeCloud && adresseNeuve && *adresseNeuve == adresse->texte().trimmed();
}
