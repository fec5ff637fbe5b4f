#pragma once

// L'application entière contre le serveur d'essai : le programme du serveur sur la boucle
// locale, les services factices, le conteneur et la fenêtre principale ; la connexion au clavier
// et les captures de la fenêtre dans les deux palettes. Chaque essai de bout en bout part de là.

#include "processus_essai.h"
#include "shell/demarrage.h"
#include "shell/routes.h"
#include "socle/conteneur.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "support/capture.h"
#include "support/services_factices.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QLineEdit>
#include <QSize>
#include <QTest>

#include <memory>

// Le dialogue du dessus dans la fenêtre de `ancre` s'il est de ce type, sinon nul.
template <class T> T *dialogueOuvert(QWidget *ancre)
{
    return qobject_cast<T *>(HoteDialogues::dessus(ancre));
}

struct ApplicationEssai {
    std::unique_ptr<ProcessusEssai> serveur;
    std::unique_ptr<ServicesFactices> services;
    std::unique_ptr<Conteneur> conteneur;
    std::unique_ptr<FenetrePrincipale> fenetre;

    // Serveur lancé, fenêtre montrée ; faux (essai en échec) sinon.
    void demarrer(QSize taille = {1440, 1000})
    {
        serveur = std::make_unique<ProcessusEssai>();
        QVERIFY2(serveur->demarrer(), "serveur d'essai introuvable ou muet");
        services = std::make_unique<ServicesFactices>();
        conteneur = creerConteneur(ReglagesAffichage{}, services->surcharges());
        fenetre = std::make_unique<FenetrePrincipale>(*conteneur);
        fenetre->resize(taille);
        fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
    }

    std::shared_ptr<Routeur> routeur() const { return conteneur->lire(routeurProvider); }

    // Le dialogue du dessus dans la fenêtre s'il est de ce type, sinon nul.
    template <class D> D *dialogue() const { return dialogueOuvert<D>(fenetre.get()); }

    // L'écran de connexion rempli au clavier, jusqu'au tableau de bord.
    // `adresse` : celle à taper, le serveur lui-même par défaut (un relais devant lui sinon).
    void seConnecter(const QString &courriel = QStringLiteral("awa@exemple.ci"),
                     const QString &motDePasse = QStringLiteral("Awa-Essai-2026"), const QString &adresse = {})
    {
        const std::shared_ptr<Routeur> r = routeur();
        QTRY_COMPARE_WITH_TIMEOUT(r->location(), QStringLiteral("/connexion"), 10000);
        auto *champAdresse = fenetre->findChild<QLineEdit *>(QStringLiteral("connexion-adresse"));
        QTRY_VERIFY_WITH_TIMEOUT(champAdresse && champAdresse->isVisible(), 10000);
        champAdresse->setFocus();
        QTest::keyClicks(champAdresse, adresse.isEmpty() ? serveur->adresse() : adresse);
        auto *email = fenetre->findChild<QLineEdit *>(QStringLiteral("connexion-email"));
        auto *secret = fenetre->findChild<QLineEdit *>(QStringLiteral("connexion-mot-de-passe"));
        QVERIFY(email && secret);
        email->setFocus();
        QTest::keyClicks(email, courriel);
        secret->setFocus();
        QTest::keyClicks(secret, motDePasse);
        QTest::keyClick(secret, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(r->location(), QStringLiteral("/tableau"), 15000);
    }

    // Démarrée puis connectée : le départ de la plupart des essais.
    void demarrerConnecte(QSize taille = {1440, 1000})
    {
        demarrer(taille);
        if (!QTest::currentTestFailed())
            seConnecter();
    }

    // La fenêtre en clair puis en sombre (nom-clair.png, nom-sombre.png), la palette claire
    // remise ensuite. Une première image met les dispositions en place avant la vraie.
    void capturer(const QString &nom)
    {
        for (const bool sombre : {false, true}) {
            appliquerPalette(sombre ? paletteSombre : paletteClaire);
            installerTheme(construireTheme());
            QTest::qWait(40);
            (void)fenetre->grab();
            QTest::qWait(30);
            enregistrerCapture(fenetre.get(), nom + (sombre ? QStringLiteral("-sombre") : QStringLiteral("-clair")));
        }
        appliquerPalette(paletteClaire);
        installerTheme(construireTheme());
    }

    // Fenêtre et conteneur défaits avant le serveur.
    void arreter()
    {
        fenetre.reset();
        conteneur.reset();
        services.reset();
        serveur.reset();
    }

    ~ApplicationEssai() { arreter(); }
};
