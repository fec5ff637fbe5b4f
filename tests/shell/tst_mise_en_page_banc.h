#pragma once

// Banc commun des essais de la mise en page et des raccourcis : le banc des écrans avec la vraie
// vue racine et le vrai routeur, et une session publiée par le vrai détenteur (stockage factice).

#include "support/outils_api.h"

#include "api/session_providers.h"
#include "shell/application.h"
#include "shell/mise_a_jour_service.h"
#include "shell/mise_en_page.h"
#include "shell/navigation.h"
#include "shell/reglages_affichage.h"
#include "shell/routes.h"
#include "support/banc_ecran.h"
#include "ui/palette.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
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

struct BancMiseEnPage : BancEcran {
    // La vraie vue racine, dans la fenêtre du banc.
    QPointer<Application> racine;

    explicit BancMiseEnPage(std::vector<Surcharge> autres = {})
        : BancEcran(OptionsBanc{
              .session = SessionBanc::aucune,
              .taille = {1280, 800},
              .surcharges = std::move(autres),
              .vraiRouteur = true,
              .surchargesDuServeur = [](const ServeurFactice &factice) {
                  std::vector<Surcharge> s;
                  // Aucune minuterie réelle (celles du banc) : la recherche de mise à jour ne
                  // part jamais seule.
                  s.push_back(surcharger(reglagesMiseAJourProvider,
                                         ReglagesMiseAJour{factice.adresse(), QStringLiteral("windows"), {}, {}}));
                  s.push_back(surcharger(modeSombrePlateformeProvider, std::function<bool()>([] { return false; })));
                  return s;
              }})
    {
        if (!pret())
            qFatal("banc de la mise en page indisponible");
        racine = qobject_cast<Application *>(BancEcran::racine());
        if (!QTest::qWaitFor([this] { return routeur().location() == QStringLiteral("/connexion"); }))
            qFatal("la session ne s'est pas restaurée");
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
