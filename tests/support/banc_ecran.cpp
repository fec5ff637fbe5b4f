/*
 * Sets up and tears down what a screen test runs on: server, container with its overrides, session
 * and window. The constructor installs fonts and palette, then calls demarrer() unless the options
 * defer it. The server has to listen before a session is built, because the session carries its
 * address. Later changes of session or screen are followed by traiterEnAttente(), so that pending
 * container work is done before the test goes on. Teardown closes dialogs and destroys the views
 * first, then ends the tasks, and releases the container last.
 */
#include "support/banc_ecran.h"

#include "shell/application.h"
#include "socle/ui/hote_dialogues.h"
#include "support/capture.h"
#include "support/fin_taches.h"
#include "support/outils_api.h"
#include "ui/barre_messages.h"
#include "ui/theme.h"
#include "ui/vider_disposition.h"

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

BancEcran::BancEcran(OptionsBanc options) : options_(std::move(options))
{
    chargerPolices();
    installerPalette(paletteClaire);
    // The member initializer has already created the manual clock; dropping it here is what makes
    // demarrer() leave out its overrides.
    if (!options_.horlogeManuelle)
        horloge.reset();
    if (!options_.departDiffere)
        demarrer();
}

bool BancEcran::demarrer()
{
    // Startup runs once. A later call returns the first outcome, so a failed start is not retried.
    if (demarre_)
        return pret_;
    demarre_ = true;
    // A non-zero port means that the test has already started the server itself.
    if (serveur.port() == 0 && !serveur.demarrer())
        return false;
    auto surcharges = services.surcharges();
    if (horloge)
        for (auto &s : HorlogeManuelle::surcharges(horloge))
            surcharges.push_back(std::move(s));
    if (options_.surchargesDuServeur)
        for (auto &s : options_.surchargesDuServeur(serveur))
            surcharges.push_back(std::move(s));
    // Moving the overrides out of options_ is possible because this point is reached at most once.
    for (auto &s : options_.surcharges)
        surcharges.push_back(std::move(s));
    conteneur = std::make_unique<Conteneur>(std::move(surcharges));
    conteneur->lire(sessionProvider);
    // Waits up to 5 s for the session to finish loading before another is opened; past that, pret_
    // stays false.
    if (!QTest::qWaitFor([&] { return !conteneur->lire(sessionProvider).enChargement(); }, 5000))
        return false;
    if (options_.session != SessionBanc::aucune) {
        try {
            // SessionBanc::aucune is excluded above, so the other case is sansDossier; the empty
            // arguments make sessionSansDossier() use the options.
            const Session ouverte = options_.session == SessionBanc::ouverte ? session() : sessionSansDossier({}, {});
            attendre(conteneur->notificateur(sessionProvider).ouvrirSession(ouverte));
        } catch (...) {
            return false;
        }
        conteneur->traiterEnAttente();
    }

    fenetre.resize(options_.taille);
    colonne_ = new QVBoxLayout(&fenetre);
    colonne_->setContentsMargins(0, 0, 0, 0);
    // Comme la fenêtre principale du programme : la racine, et la barre de messages au-dessus.
    if (options_.vraiRouteur)
        placer(new Application(*conteneur));
    barre_ = new BarreMessages(*conteneur, &fenetre);
    barre_->raise();
    // A window that the options leave hidden counts as ready; otherwise readiness depends on
    // montrerFenetre().
    pret_ = !options_.fenetreMontree || montrerFenetre();
    return pret_;
}

bool BancEcran::montrerFenetre(bool attendre)
{
    fenetre.show();
    fenetre.activateWindow();
    if (!attendre)
        return true;
    if (options_.vraiRouteur || options_.fenetreActive)
        return QTest::qWaitForWindowActive(&fenetre);
    return QTest::qWaitForWindowExposed(&fenetre);
}

BancEcran::~BancEcran()
{
    const auto fermerDialogues = [this] {
        // Ends only when no dialog is left, so it relies on annuler() taking the top one away. It
        // is also handed to finirTaches(), for dialogs met while tasks wind down.
        while (DialogueSuperpose *d = HoteDialogues::dessus(&fenetre))
            d->annuler();
    };
    fermerDialogues();
    delete ecran_;
    // The column is null when startup was never requested or failed before the window was filled.
    if (colonne_)
        viderDisposition(colonne_, RetraitVues::immediat);
    // Les tâches de l'essai finissent avant le conteneur qu'elles utilisent.
    finirTaches(tachesAvant_, &serveur, fermerDialogues);
    conteneur.reset();
    installerPalette(paletteClaire);
}

// Rebuilt from options_ on each call; changerDroits() depends on this, editing the options and
// then taking the new profile from here.
Session BancEcran::session() const
{
    DossierAutorise acces{.id = options_.dossier, .code = options_.codeDossier, .nom = options_.nomDossier};
    acces.role = options_.role;
    acces.roleLibelle = options_.roleLibelle;
    acces.voirMontants = options_.voirMontants;
    for (const QString &p : options_.permissions)
        acces.permissions.insert(p);
    Profil profil{.utilisateur = options_.utilisateur, .dossiers = {std::make_shared<const DossierAutorise>(acces)}};
    return {.adresse = serveur.adresse(),
            .jeton = options_.jeton,
            .profil = std::make_shared<const Profil>(std::move(profil)),
            .dossier = options_.dossier};
}

Session BancEcran::sessionSansDossier(ProfilPtr profil, const QString &jeton) const
{
    // The profile is the argument, else the one in the options, else a bare one holding just the
    // user.
    if (!profil)
        profil = options_.profil;
    if (!profil)
        profil = std::make_shared<const Profil>(Profil{.utilisateur = options_.utilisateur});
    return {.adresse = serveur.adresse(),
            .jeton = jeton.isEmpty() ? options_.jeton : jeton,
            .profil = std::move(profil),
            .dossier = std::nullopt};
}

void BancEcran::ouvrirSessionSansDossier(ProfilPtr profil, const QString &jeton)
{
    attendre(conteneur->notificateur(sessionProvider).ouvrirSession(sessionSansDossier(std::move(profil), jeton)));
    conteneur->traiterEnAttente();
}

void BancEcran::placer(QWidget *ecran)
{
    delete ecran_;
    ecran_ = ecran;
    colonne_->addWidget(ecran);
    ecran->show();
    // A newly added screen would cover the message bar. The bar is still null when demarrer()
    // places the root view.
    if (barre_)
        barre_->raise();
    conteneur->traiterEnAttente();
    QCoreApplication::processEvents();
}

bool BancEcran::visible(const QString &cle) const
{
    const QWidget *vue = trouver(cle);
    // isVisibleTo() ignores whether the window itself is shown, so this also works before
    // montrerFenetre().
    return vue && vue->isVisibleTo(&fenetre);
}

void BancEcran::changerDroits(const QStringList &permissions, bool voirMontants)
{
    options_.permissions = permissions;
    options_.voirMontants = voirMontants;
    attendre(conteneur->notificateur(sessionProvider).remplacerProfil(session().profil));
    conteneur->traiterEnAttente();
    QCoreApplication::processEvents();
}

DialogueSuperpose *BancEcran::dialogueDessus()
{
    return HoteDialogues::dessus(&fenetre);
}

bool BancEcran::cliquable(const QString &cle) const
{
    const QWidget *vue = trouver(cle);
    return vue && vue->isVisibleTo(&fenetre) && vue->isEnabled() && !vue->rect().isEmpty();
}

DossierAutorisePtr BancEcran::acces() const
{
    return conteneur->lire(dossierCourantProvider);
}

void BancEcran::installerPalette(const Palette &palette)
{
    appliquerPalette(palette);
    installerTheme(construireTheme());
}

QString BancEcran::capturer(const QString &nom)
{
    // Lets pending layout and paint events run, so that the capture shows the current state.
    QCoreApplication::processEvents();
    return enregistrerCapture(&fenetre, nom);
}

void BancEcran::capturerDeuxPalettes(const QString &nom)
{
    capturer(nom + QStringLiteral("-clair"));
    installerPalette(paletteSombre);
    capturer(nom + QStringLiteral("-sombre"));
    // Ends on the light palette, whichever one was installed before the call.
    installerPalette(paletteClaire);
}
