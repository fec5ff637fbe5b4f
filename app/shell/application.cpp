#include "shell/application.h"

#include "api/session_providers.h"
#include "socle/ui/hote_dialogues.h"

#include "shell/echelle_texte_plateforme.h"
#include "shell/fondu_theme.h"
#include "shell/reglages_affichage.h"
#include "shell/routes.h"
#include "ui/glossaire.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/theme.h"

#include <QGuiApplication>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

bool plateformeEnModeSombre()
{
#ifdef Q_OS_WIN
    QSettings registre(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    return registre.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0;
#else
    // Qt 6.4 ne dit pas le mode de la plate-forme ; le thème GTK demandé l'indique souvent.
    return qEnvironmentVariable("GTK_THEME").contains(QStringLiteral("dark"), Qt::CaseInsensitive);
#endif
}

const Provider<std::function<bool()>> modeSombrePlateformeProvider{
    [](Ref &) -> std::function<bool()> { return plateformeEnModeSombre; }};

Application::Application(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("application"));
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    // Le thème d'abord : la première image a déjà la bonne palette.
    abonnement_.surveiller(reglagesAffichageProvider, [this](const ReglagesAffichage &) { construire(); });
    // Le glossaire des aides se lit quand le fil est libre, pas au premier écran qui en montre
    // une (la fiche d'un bien), où sa lecture retarderait l'affichage.
    QTimer::singleShot(0, this, [] { trouverTerme(QString()); });
    disposition->addWidget(conteneur_.lire(routeurProvider)->vue());
    // Une session qui se termine (déconnexion, jeton révoqué pendant un envoi) ferme les dialogues
    // restés ouverts : au-dessus de l'écran de connexion, ils ne parleraient plus à personne.
    auto avaitSession = std::make_shared<bool>(false);
    abonnement_.ecouter(sessionProvider, [this, avaitSession](const EtatAsync<std::optional<Session>> &etat) {
        if (etat.enChargement())
            return;
        const std::optional<Session> *session = etat.valeurOuNul();
        const bool aSession = session && *session;
        if (*avaitSession && !aSession)
            for (DialogueSuperpose *dialogue : window()->findChildren<DialogueSuperpose *>())
                dialogue->annuler();
        *avaitSession = aSession;
    });
}

void Application::construire()
{
    const ReglagesAffichage reglages = conteneur_.lire(reglagesAffichageProvider);
    const bool sombre = reglages.theme == ModeTheme::sombre ||
                        (reglages.theme == ModeTheme::systeme && conteneur_.lire(modeSombrePlateformeProvider)());
    const Palette &voulue = sombre ? paletteSombre : paletteClaire;
    // L'image d'avant, de toute la fenêtre (dialogues compris), est prise avant que rien ne soit repeint.
    if (&voulue != &paletteCourante())
        FonduTheme::demarrer(window());
    const bool paletteChangee = appliquerPalette(voulue);
    const double facteur = conteneur_.lire(echelleTextePlateformeProvider)() * reglages.taille;
    if (!paletteChangee && facteur == facteurInstalle_)
        return;
    facteurInstalle_ = facteur;
    definirFacteurTexte(facteur);
    installerTheme(construireTheme());
    prechaufferPolices();
    ++installations_;
}
