#pragma once

// Les écrans d'administration sur le banc des écrans : le dossier 3 ouvert par Awa Koné
// (utilisateur 7), avec le journal et la gestion des accès ; la visibilité des montants et
// l'administration du serveur sont des paramètres.

#include "socle/ui/hote_dialogues.h"
#include "support/banc_ecran.h"
#include "support/frappe.h"
#include "support/outils_api.h"
#include "ui/barre_messages.h"

#include <QTest>

#include <memory>

struct OptionsAdmin {
    bool voirMontants = true;
    bool administrateur = true;
};

inline std::unique_ptr<BancEcran> bancAdmin(OptionsAdmin options = {})
{
    return std::make_unique<BancEcran>(OptionsBanc{
        .permissions = {QStringLiteral("journal.voir"), QStringLiteral("acces.gerer")},
        .voirMontants = options.voirMontants,
        .codeDossier = QStringLiteral("SEX"),
        .nomDossier = QStringLiteral("Société Exemple SARL"),
        .taille = {1200, 860},
        .utilisateur = {.id = 7, .nom = QStringLiteral("Awa Koné"), .administrateur = options.administrateur},
        .role = QString(),
        .roleLibelle = QStringLiteral("Administrateur")});
}
