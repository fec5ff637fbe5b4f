#pragma once

// Banc commun des essais de la mise en page et des raccourcis : la vraie vue racine, le vrai
// routeur et une session publiée par le vrai détenteur de session (stockage factice).

#include "support/outils_api.h"

#include "api/session_providers.h"
#include "shell/application.h"
#include "shell/mise_a_jour_service.h"
#include "shell/mise_en_page.h"
#include "shell/navigation.h"
#include "shell/reglages_affichage.h"
#include "shell/routes.h"
#include "support/fin_taches.h"
#include "support/horloge_manuelle.h"
#include "support/serveur_factice.h"
#include "support/services_factices.h"
#include "ui/palette.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

// Note les touches (hors modificateurs) qui arrivent jusqu'à la vue (après le filtre de l'application).
class EspionTouches : public QObject {
public:
    QList<int> recues;

protected:
    bool eventFilter(QObject *, QEvent *evenement) override
    {
        if (evenement->type() != QEvent::KeyPress)
            return false;
        // Les modificateurs que QTest presse seuls avant la touche ne comptent pas.
        const int touche = static_cast<QKeyEvent *>(evenement)->key();
        if (touche != Qt::Key_Control && touche != Qt::Key_Shift && touche != Qt::Key_Alt && touche != Qt::Key_Meta)
            recues << touche;
        return false;
    }
};

struct OptionsSession {
    QStringList permissions;
    bool exemple = false;
    bool espace = false;
    QString adresse; // vide : le serveur factice
};

struct BancMiseEnPage {
    // Les tâches déjà là avant le banc : il n'attend que les siennes.
    const int tachesAvant = tachesEnCours();
    ServeurFactice serveur;
    ServicesFactices services;
    std::shared_ptr<HorlogeManuelle> horloge = std::make_shared<HorlogeManuelle>();
    std::unique_ptr<Conteneur> conteneur;
    std::unique_ptr<Application> racine;

    explicit BancMiseEnPage(std::vector<Surcharge> autres = {})
    {
        if (!serveur.demarrer())
            qFatal("serveur factice indisponible");
        auto surcharges = services.surcharges();
        // Aucune minuterie réelle : la recherche de mise à jour ne part jamais seule.
        for (auto &s : HorlogeManuelle::surcharges(horloge))
            surcharges.push_back(std::move(s));
        surcharges.push_back(surcharger(reglagesMiseAJourProvider,
                                        ReglagesMiseAJour{serveur.adresse(), QStringLiteral("windows"), {}, {}}));
        surcharges.push_back(surcharger(modeSombrePlateformeProvider, std::function<bool()>([] { return false; })));
        for (auto &s : autres)
            surcharges.push_back(std::move(s));
        conteneur = std::make_unique<Conteneur>(std::move(surcharges));
        racine = std::make_unique<Application>(*conteneur);
        racine->resize(1280, 800);
        racine->show();
        racine->activateWindow();
        if (!QTest::qWaitForWindowActive(racine.get()))
            qWarning("fenêtre non active");
        if (!QTest::qWaitFor([this] { return routeur().location() == QStringLiteral("/connexion"); }))
            qFatal("la session ne s'est pas restaurée");
    }

    ~BancMiseEnPage()
    {
        racine.reset();
        finirTaches(tachesAvant, &serveur);
        conteneur.reset();
    }

    Routeur &routeur() { return *conteneur->lire(routeurProvider); }
    QString location() { return routeur().location(); }
    MiseEnPage *miseEnPage() { return racine->findChild<MiseEnPage *>(); }
    QWidget *page() { return routeur().pageCourante(); }

    Session session(const OptionsSession &options) const
    {
        DossierAutorise acces{.id = 3, .code = QStringLiteral("PHA"), .nom = QStringLiteral("Pharmacie du Plateau")};
        acces.role = QStringLiteral("comptable");
        acces.roleLibelle = QStringLiteral("Comptable");
        for (const QString &p : options.permissions)
            acces.permissions.insert(p);
        acces.exemple = options.exemple;
        Profil profil{
            .utilisateur = {.id = 1, .nom = QStringLiteral("Awa Koné"), .email = QStringLiteral("awa@essai.ci")},
            .dossiers = {std::make_shared<const DossierAutorise>(acces)}};
        if (options.espace)
            profil.espace = Espace{.id = 9, .nom = QStringLiteral("Cabinet Koné")};
        return {.adresse = options.adresse.isEmpty() ? serveur.adresse() : options.adresse,
                .jeton = QStringLiteral("jeton-essai"),
                .profil = std::make_shared<const Profil>(std::move(profil)),
                .dossier = 3};
    }

    // Publie la session par le détenteur et attend le tableau de bord dans la mise en page.
    void ouvrir(const OptionsSession &options)
    {
        attendre(conteneur->notificateur(sessionProvider).ouvrirSession(session(options)));
        if (!QTest::qWaitFor([this] { return location() == QStringLiteral("/tableau") && miseEnPage(); }))
            qFatal("la mise en page ne s'est pas montrée");
        conteneur->traiterEnAttente();
        QCoreApplication::processEvents();
    }

    // Remplace le profil (mêmes adresse, jeton et dossier).
    void changerDroits(const OptionsSession &options)
    {
        attendre(conteneur->notificateur(sessionProvider).remplacerProfil(session(options).profil));
        conteneur->traiterEnAttente();
        QCoreApplication::processEvents();
    }

    // Un champ de saisie dans la page courante, avec le focus.
    QLineEdit *champDansLaPage()
    {
        QWidget *p = page();
        auto *champ = new QLineEdit(p);
        champ->setObjectName(QStringLiteral("champ-essai"));
        if (p->layout())
            p->layout()->addWidget(champ);
        champ->show();
        champ->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        return champ;
    }

    QList<TuileNavigation *> tuiles() { return miseEnPage() ? miseEnPage()->tuiles() : QList<TuileNavigation *>(); }
    TuileNavigation *tuile(const QString &libelle)
    {
        for (TuileNavigation *t : tuiles())
            if (t->text() == libelle)
                return t;
        return nullptr;
    }
};
