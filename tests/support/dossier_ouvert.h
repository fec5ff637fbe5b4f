#pragma once

// Un conteneur réel avec une session ouverte sur le serveur factice, sur le dossier 3 d'un
// profil qui en compte deux (3 et 4) ; les lectures passent par le vrai client HTTP.

#include "api/session_providers.h"
#include "socle/conteneur.h"
#include "support/fin_taches.h"
#include "support/serveur_factice.h"
#include "support/services_factices.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

class DossierOuvert {
public:
    // Les tâches déjà là avant le banc : il n'attend que les siennes.
    const int tachesAvant = tachesEnCours();
    DossierOuvert()
    {
        if (!serveur.demarrer())
            return;
        conteneur = std::make_unique<Conteneur>(services.surcharges());
        conteneur->lire(sessionProvider);
        const bool restauree = QTest::qWaitFor([&] { return !conteneur->lire(sessionProvider).enChargement(); }, 5000);
        auto profil =
            std::make_shared<const Profil>(Profil{.utilisateur = {.id = 7}, .dossiers = {acces(3), acces(4)}});
        ok = restauree &&
             executer(gestionnaire().ouvrirSession(
                 Session{.adresse = serveur.adresse(), .jeton = QStringLiteral("J"), .profil = profil, .dossier = 3}));
        conteneur->traiterEnAttente();
    }

    ~DossierOuvert()
    {
        for (auto [provider, id] : ecoutes_)
            conteneur->retirerEcoute(*provider, id);
        finirTaches(tachesAvant, &serveur);
        conteneur.reset();
    }

    GestionnaireSession &gestionnaire() { return conteneur->notificateur(sessionProvider); }

    bool choisirDossier(qint64 id)
    {
        const bool fait = executer(gestionnaire().choisirDossier(id));
        conteneur->traiterEnAttente();
        return fait;
    }

    // Regarde le provider comme un écran le ferait : ses recalculs ont lieu.
    template <class P> void surveiller(const P &provider)
    {
        ecoutes_.emplace_back(&provider, conteneur->ecouter(provider, [](const auto &) {}));
    }

    template <class P> void lacher(const P &provider)
    {
        for (auto it = ecoutes_.begin(); it != ecoutes_.end();)
            if (it->first == &provider) {
                conteneur->retirerEcoute(provider, it->second);
                it = ecoutes_.erase(it);
            } else {
                ++it;
            }
    }

    // Attend la fin du chargement ; vrai quand une valeur est là.
    template <class P> bool attendreValeur(const P &provider)
    {
        if (!QTest::qWaitFor([&] { return !conteneur->lire(provider).enChargement(); }, 5000))
            return false;
        const auto etat = conteneur->lire(provider);
        return !etat.enChargement() && etat.aValeur() && !etat.aErreur();
    }

    // Les requêtes GET reçues sur ce chemin.
    QList<RequeteRecue> lectures(const QString &chemin) const { return serveur.requetes("GET", chemin); }

    static DossierAutorisePtr acces(qint64 id)
    {
        return std::make_shared<const DossierAutorise>(
            DossierAutorise{.id = id, .voirMontants = true, .permissions = {QStringLiteral("biens.voir")}});
    }

    // Attend une opération de session ; vrai quand elle a réussi.
    bool executer(QCoro::Task<> tache)
    {
        QEventLoop boucle;
        bool fini = false;
        bool reussi = false;
        auto suivi = suivre(std::move(tache), fini, reussi, boucle);
        if (!fini) {
            QTimer::singleShot(5000, &boucle, [&] { boucle.quit(); });
            boucle.exec();
        }
        return fini && reussi;
    }

    ServicesFactices services;
    ServeurFactice serveur;
    std::unique_ptr<Conteneur> conteneur;
    bool ok = false;

private:
    static QCoro::Task<> suivre(QCoro::Task<> tache, bool &fini, bool &reussi, QEventLoop &boucle)
    {
        try {
            co_await std::move(tache);
            reussi = true;
        } catch (...) {
        }
        fini = true;
        boucle.quit();
    }

    std::vector<std::pair<const DefinitionProvider *, int>> ecoutes_;
};
