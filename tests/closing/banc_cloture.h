/*
 * Runs the closing screen in a real window against a fake HTTP server. The constructor starts the
 * server, builds the container, waits for the session to finish loading, then opens one on dossier
 * 3; ok tells whether all this went through, so a test checks it first. The test then registers
 * answers with servirExercices, calls montrer, and looks at widgets through trouver or at sent
 * requests through envois. The free functions build the JSON of those answers, and executer lets
 * plain test code wait for a coroutine.
 */
#pragma once

// L'écran « Clôture et états » dans une fenêtre, sur un vrai conteneur et le vrai client HTTP,
// face au serveur factice ; la session ouvre le dossier 3 avec les droits et les montants voulus.

#include "api/session_providers.h"
#include "closing/ecran_cloture_etats.h"
#include "support/capture.h"
#include "support/serveur_factice.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/services_fichiers.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

// A closed year gets a closing time in the following year: 2024 gives "2025-02-10T09:00:00Z". An
// open year keeps the cloture_le key, with a JSON null.
inline Json exerciceJson(qint64 id, int annee, bool clos)
{
    return Json{{"id", id},
                {"libelle", std::to_string(annee)},
                {"debut", std::to_string(annee) + "-01-01"},
                {"fin", std::to_string(annee) + "-12-31"},
                {"statut", clos ? "cloture" : "ouvert"},
                {"cloture_le", clos ? Json(std::to_string(annee + 1) + "-02-10T09:00:00Z") : Json()}};
}

// Book and tax amounts are equal, hence a derogatoire of 0, and the single line adds up to the
// total.
inline Json totauxJson(qint64 comptable)
{
    return Json{
        {"lignes",
         Json::array({{{"compte", "2451"}, {"comptable", comptable}, {"fiscal", comptable}, {"derogatoire", 0}}})},
        {"total", {{"comptable", comptable}, {"fiscal", comptable}, {"derogatoire", 0}}}};
}

// The same note serves as 3A and 3C, and its total balances: 1000 + 0 - 0 = 1000. The 3D note and
// the anomalies are present but empty.
inline Json notesJson()
{
    const Json total{{"ouverture", 1000}, {"acquisitions", 0}, {"cessions_hors_service", 0}, {"cloture", 1000}};
    const Json note{{"lignes", Json::array({Json{{"poste", "AN"}, {"libelle", "Matériel de transport"}}})},
                    {"total_incorporelles", Json::object()},
                    {"total_corporelles", total},
                    {"total", total}};
    return Json{{"anomalies", Json::array()},
                {"note_3a", note},
                {"note_3c", note},
                {"note_3d", {{"biens", Json::array()}, {"sous_totaux", Json::array()}, {"total", Json::object()}}},
                {"controles", {{"valeur_nette", 600}}}};
}

class BancCloture {
public:
    BancCloture(QStringList permissions, bool voirMontants, std::vector<Surcharge> surcharges = {})
    {
        // On this early return conteneur stays null and ok stays false; montrer dereferences
        // conteneur, so it must not be called then.
        if (!serveur.demarrer())
            return;
        serveur.definirReponseParDefaut(Reponse::erreur(404, QStringLiteral("Ressource introuvable.")));
        std::vector<Surcharge> toutes = services.surcharges();
        for (Surcharge &s : surcharges)
            toutes.push_back(std::move(s));
        conteneur = std::make_unique<Conteneur>(std::move(toutes));
        conteneur->lire(sessionProvider);
        // qWaitFor keeps the event loop turning while the session loads. After 5 s restauree is
        // false, and the && below then skips the opening of the session.
        const bool restauree = QTest::qWaitFor([&] { return !conteneur->lire(sessionProvider).enChargement(); }, 5000);
        QSet<QString> droits(permissions.cbegin(), permissions.cend());
        auto profil =
            std::make_shared<const Profil>(Profil{.utilisateur = {.id = 7},
                                                  .dossiers = {std::make_shared<const DossierAutorise>(
                                                      DossierAutorise{.id = 3,
                                                                      .nom = QStringLiteral("Société Exemple SARL"),
                                                                      .voirMontants = voirMontants,
                                                                      .permissions = droits})}});
        ok = restauree &&
             executer(
                 conteneur->notificateur(sessionProvider)
                     .ouvrirSession(Session{
                         .adresse = serveur.adresse(), .jeton = QStringLiteral("J"), .profil = profil, .dossier = 3}));
        conteneur->traiterEnAttente();
    }

    ~BancCloture()
    {
        // The screen holds on to the container it was built with, so the window that owns the
        // screen goes first.
        fenetre.reset();
        conteneur.reset();
    }

    // Les exercices, leurs dotations et leurs notes, servis pour chaque exercice.
    void servirExercices(const Json &exercices)
    {
        serveur.repondre("GET", QStringLiteral("/api/dossiers/3/exercices"), Reponse::json(Json{{"data", exercices}}));
        for (const Json &e : exercices) {
            // For id 12, base is "/api/dossiers/3/exercices/12/", completed below by "totaux" or
            // "notes".
            const QString base = QStringLiteral("/api/dossiers/3/exercices/%1/").arg(e.at("id").get<qint64>());
            serveur.repondre("GET", base + QStringLiteral("totaux"), Reponse::json(totauxJson(3700000)));
            serveur.repondre("GET", base + QStringLiteral("notes"), Reponse::json(notesJson()));
        }
    }

    // A second call replaces fenetre and so deletes the earlier window with its screen. A window
    // that is never exposed gives a warning, not a failure.
    EcranClotureEtats *montrer()
    {
        fenetre = std::make_unique<QWidget>();
        fenetre->resize(1280, 900);
        auto *disposition = new QVBoxLayout(fenetre.get());
        disposition->setContentsMargins(0, 0, 0, 0);
        ecran = new EcranClotureEtats(*conteneur);
        disposition->addWidget(ecran);
        new BarreMessages(*conteneur, fenetre.get());
        fenetre->show();
        if (!QTest::qWaitForWindowExposed(fenetre.get()))
            qWarning("fenêtre de test jamais exposée");
        return ecran;
    }

    template <class T = QWidget> T *trouver(const QString &nom) const { return fenetre->findChild<T *>(nom); }

    QList<RequeteRecue> envois(const QString &chemin) const { return serveur.requetes("POST", chemin); }

    bool executer(QCoro::Task<> tache)
    {
        QEventLoop boucle;
        bool fini = false;
        bool reussi = false;
        auto suivi = suivre(std::move(tache), fini, reussi, boucle);
        // The coroutine may have finished before returning here. Its quit() came before exec() and
        // had no effect, so entering the loop would wait the full 5 s for nothing.
        if (!fini) {
            QTimer::singleShot(5000, &boucle, [&] { boucle.quit(); });
            boucle.exec();
        }
        return fini && reussi;
    }

    ServicesFactices services;
    ServeurFactice serveur;
    std::unique_ptr<Conteneur> conteneur;
    std::unique_ptr<QWidget> fenetre;
    // Not owned: null before montrer, then alive as long as fenetre.
    EcranClotureEtats *ecran = nullptr;
    bool ok = false;

private:
    // Turns an exception into reussi == false, so executer reports a failed task without throwing.
    // fini is set on both paths, before the loop is told to quit.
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
};
