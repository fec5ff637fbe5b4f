/*
 * Prepares the closing screen on the shared BancEcran bench, with free functions in place of a
 * dedicated class. A test calls bancCloture for the bench, servirExercices for the answers, then
 * montrerCloture to show the screen. exerciceJson, totauxJson and notesJson have the same
 * signatures as in banc_cloture.h, so a source file can include one of the two headers but not
 * both, and their bodies must stay identical if both end up in one program.
 */
#pragma once

// L'écran « Clôture et états » sur le banc des écrans, face au serveur factice : le dossier 3
// avec les droits et les montants voulus, ses exercices, leurs dotations et leurs notes.

#include "closing/ecran_cloture_etats.h"
#include "support/banc_ecran.h"
#include "support/outils_api.h"
#include "ui/barre_messages.h"
#include "ui/services_fichiers.h"

#include <QTest>

#include <memory>

// With clos true, 2023 is closed on "2024-02-10T09:00:00Z"; with clos false, cloture_le is a JSON
// null.
inline Json exerciceJson(qint64 id, int annee, bool clos)
{
    return Json{{"id", id},
                {"libelle", std::to_string(annee)},
                {"debut", std::to_string(annee) + "-01-01"},
                {"fin", std::to_string(annee) + "-12-31"},
                {"statut", clos ? "cloture" : "ouvert"},
                {"cloture_le", clos ? Json(std::to_string(annee + 1) + "-02-10T09:00:00Z") : Json()}};
}

// A call with 3700000 puts that amount in four places, book and tax, on the line and in the total,
// which leaves derogatoire at 0.
inline Json totauxJson(qint64 comptable)
{
    return Json{
        {"lignes",
         Json::array({{{"compte", "2451"}, {"comptable", comptable}, {"fiscal", comptable}, {"derogatoire", 0}}})},
        {"total", {{"comptable", comptable}, {"fiscal", comptable}, {"derogatoire", 0}}}};
}

inline Json notesJson()
{
    // Opening 1000, no movement, closing 1000: the total is consistent, and both notes below reuse
    // it.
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

// Ce que le serveur factice ne sert pas est introuvable.
inline std::unique_ptr<BancEcran> bancCloture(QStringList permissions, bool voirMontants)
{
    auto banc = std::make_unique<BancEcran>(OptionsBanc{.permissions = std::move(permissions),
                                                        .voirMontants = voirMontants,
                                                        .codeDossier = QString(),
                                                        .nomDossier = QStringLiteral("Société Exemple SARL"),
                                                        .taille = {1280, 900},
                                                        .utilisateur = {.id = 7},
                                                        .role = QString(),
                                                        .roleLibelle = QString()});
    // Set before a test registers its own answers, so a forgotten route shows up as a 404.
    banc->serveur.definirReponseParDefaut(Reponse::erreur(404, QStringLiteral("Ressource introuvable.")));
    return banc;
}

// Les exercices, leurs dotations et leurs notes, servis pour chaque exercice.
inline void servirExercices(BancEcran &banc, const Json &exercices)
{
    banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/exercices"), Reponse::json(Json{{"data", exercices}}));
    for (const Json &e : exercices) {
        const QString base = QStringLiteral("/api/dossiers/3/exercices/%1/").arg(e.at("id").get<qint64>());
        banc.serveur.repondre("GET", base + QStringLiteral("totaux"), Reponse::json(totauxJson(3700000)));
        banc.serveur.repondre("GET", base + QStringLiteral("notes"), Reponse::json(notesJson()));
    }
}

// The screen is built on the bench's container, so the bench must outlive it.
inline EcranClotureEtats *montrerCloture(BancEcran &banc)
{
    return banc.montrer(new EcranClotureEtats(*banc.conteneur));
}
