/*
 * Builds what a test of an administration screen needs: fake services and server, a manual clock,
 * a container with an open session, and a window with a message bar. The constructor does all of
 * this in order and reports the outcome in ok, which a test should check before anything else.
 * montrer then places the screen under test in the window, attendre runs an asynchronous task to
 * its end, and capturer records the result in both palettes. The palette and theme are global to
 * the application, so the destructor restores the light ones.
 */
#pragma once

// Les écrans d'administration dans une fenêtre, sur un vrai conteneur dont la session est
// ouverte sur le serveur factice (dossier 3), l'horloge et les minuteries étant manuelles.
// Les droits, la visibilité des montants et l'administration du serveur sont des paramètres.

#include "api/session_providers.h"
#include "socle/conteneur.h"
#include "socle/ui/hote_dialogues.h"
#include "support/capture.h"
#include "support/horloge_manuelle.h"
#include "support/serveur_factice.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

// Tape le texte caractère par caractère, accents compris (keyClicks ne connaît que l'ASCII).
inline void taper(QWidget *vue, const QString &texte)
{
    for (const QChar c : texte)
        QTest::sendKeyEvent(QTest::Click, vue, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

struct OptionsBancAdmin {
    bool voirMontants = true;
    bool administrateur = true;
    qint64 utilisateur = 7;
    QString nom = QStringLiteral("Awa Koné");
};

class BancAdmin {
public:
    explicit BancAdmin(OptionsBancAdmin options = {}) : options_(options)
    {
        // On this early return ok stays false, and conteneur, fenetre and barre stay null.
        if (!serveur.demarrer())
            return;
        std::vector<Surcharge> surcharges = services.surcharges();
        for (Surcharge &s : HorlogeManuelle::surcharges(horloge))
            surcharges.push_back(std::move(s));
        conteneur = std::make_unique<Conteneur>(std::move(surcharges));
        conteneur->lire(sessionProvider);
        // The loading state must end within 5 seconds before the test session is opened; on a
        // timeout the && below skips ouvrirSession and ok stays false.
        const bool restauree = QTest::qWaitFor([&] { return !conteneur->lire(sessionProvider).enChargement(); }, 5000);
        auto acces = std::make_shared<const DossierAutorise>(
            DossierAutorise{.id = 3,
                            .code = QStringLiteral("SEX"),
                            .nom = QStringLiteral("Société Exemple SARL"),
                            .roleLibelle = QStringLiteral("Administrateur"),
                            .voirMontants = options.voirMontants,
                            .permissions = {QStringLiteral("journal.voir"), QStringLiteral("acces.gerer")}});
        auto profil = std::make_shared<const Profil>(Profil{
            .utilisateur = {.id = options.utilisateur, .nom = options.nom, .administrateur = options.administrateur},
            .dossiers = {acces}});
        ok = restauree &&
             attendre(
                 conteneur->notificateur(sessionProvider)
                     .ouvrirSession(Session{
                         .adresse = serveur.adresse(), .jeton = QStringLiteral("J"), .profil = profil, .dossier = 3}));
        conteneur->traiterEnAttente();
        peindre(paletteClaire);
        fenetre = std::make_unique<QWidget>();
        fenetre->resize(1200, 860);
        auto *disposition = new QVBoxLayout(fenetre.get());
        disposition->setContentsMargins(0, 0, 0, 0);
        barre = new BarreMessages(*conteneur, fenetre.get());
    }

    ~BancAdmin()
    {
        // The window goes first, because its message bar was built on *conteneur.
        fenetre.reset();
        conteneur.reset();
        peindre(paletteClaire);
    }

    static void peindre(const Palette &palette)
    {
        appliquerPalette(palette);
        installerTheme(construireTheme());
    }

    // Place la vue dans la fenêtre et la montre.
    template <class V> V *montrer(V *vue)
    {
        // The layout gives the view to fenetre as its parent, so it must be allocated with new and
        // is deleted with the window.
        fenetre->layout()->addWidget(vue);
        fenetre->show();
        return vue;
    }

    // Le dialogue du dessus, de ce type, ou nul.
    template <class D> D *dialogue() const { return qobject_cast<D *>(HoteDialogues::dessus(fenetre.get())); }

    // Attend une tâche ; vrai quand elle a réussi.
    bool attendre(QCoro::Task<> tache)
    {
        QEventLoop boucle;
        bool fini = false;
        bool reussi = false;
        auto suivi = suivre(std::move(tache), fini, reussi, boucle);
        // A QCoro task starts at once and may be finished already. Its quit() would then have come
        // before exec() and had no effect, and the loop would wait out the full 5 seconds.
        if (!fini) {
            QTimer::singleShot(5000, &boucle, [&] { boucle.quit(); });
            boucle.exec();
        }
        // False for a timeout and for an exception alike.
        return fini && reussi;
    }

    // Enregistre la fenêtre dans les deux palettes sous <nom>-clair et <nom>-sombre.
    void capturer(const QString &nom, QWidget *vue = nullptr)
    {
        QWidget *cible = vue ? vue : fenetre.get();
        peindre(paletteClaire);
        // Lets the pending style and paint events run before the capture.
        QApplication::processEvents();
        enregistrerCapture(cible, nom + QStringLiteral("-clair"));
        peindre(paletteSombre);
        QApplication::processEvents();
        enregistrerCapture(cible, nom + QStringLiteral("-sombre"));
        peindre(paletteClaire);
    }

    QList<RequeteRecue> lectures(const QString &chemin) const { return serveur.requetes("GET", chemin); }

    // Members are destroyed in reverse order, so the services, the server and the test's reference
    // to the clock outlive the container and the window.
    ServicesFactices services;
    ServeurFactice serveur;
    std::shared_ptr<HorlogeManuelle> horloge = std::make_shared<HorlogeManuelle>();
    std::unique_ptr<Conteneur> conteneur;
    std::unique_ptr<QWidget> fenetre;
    BarreMessages *barre = nullptr;
    bool ok = false;

private:
    static QCoro::Task<> suivre(QCoro::Task<> tache, bool &fini, bool &reussi, QEventLoop &boucle)
    {
        try {
            co_await std::move(tache);
            // Reached only if the task did not throw. An exception is swallowed and leaves reussi
            // false, while fini is set in both cases so that the waiting loop ends.
            reussi = true;
        } catch (...) {
        }
        fini = true;
        boucle.quit();
    }

    OptionsBancAdmin options_;
};
