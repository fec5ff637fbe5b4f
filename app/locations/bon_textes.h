#pragma once

// Les textes des bons de transfert et d'affectation, tels que les cartes, le détail et les
// messages les écrivent. Rien ici ne calcule un statut : tout vient du bon rendu par le serveur.

#include "model/mouvements.h"
#include "ui/tons.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Le ton de la pastille d'un statut.
Ton tonStatutBon(StatutBon statut);

// « Secrétariat · remis à Awa Koné » : les parties présentes ; vide sans lieu ni détenteur.
QString destinationBon(const BonTransfert &bon);
// « Transfert BT-2026-0001 → Secrétariat ».
QString titreBon(const BonTransfert &bon);
// « 3 biens : Ordinateur, Bureau et 1 autre ».
QString ligneBiensBon(const BonTransfert &bon);
// L'état du bon sur une ligne : « Demandé le 20/01/2026 par Aya Traoré »…
QString datesBon(const BonTransfert &bon);

// La pastille d'une carte : l'action attendue de l'utilisateur d'abord, sinon le statut.
struct BadgeBon {
    QString texte;
    Ton ton = Ton::neutre;
};
BadgeBon badgeBon(const BonTransfert &bon);

// Le message après la création d'un bon.
QString decrireEnvoiBon(const BonTransfert &bon);

// Une étape de la frise : le libellé, la personne et la date quand elle est franchie.
struct EtapeBon {
    QString libelle;
    std::optional<QString> personne;
    std::optional<QDateTime> quand;
};
// Demandé, Approuvé (ou Refusé), puis Exécuté sauf pour un bon refusé.
QList<EtapeBon> etapesDuBon(const BonTransfert &bon);
// « Aya Traoré · 20/01/2026 », « Annulé » ou « À venir ».
QString legendeEtapeBon(const EtapeBon &etape, bool bonAnnule);

// La question avant d'enregistrer la réception.
QString messageReceptionBon(const BonTransfert &bon);
// « 2 biens · lieu et détenteur au moment de la demande ».
QString explicationBiensDetail(const BonTransfert &bon);
// « Bureau de la direction · Kouassi Yao » : les parties présentes de la position d'origine.
QString origineLigneBon(const LigneBonTransfert &ligne);
