/*
 * Produces JSON records of assets, and pages of them, from an index alone: no clock and no
 * randomness, so the same index gives the same record. pageBiensFactice() calls bienFactice() for
 * each index in its range; that function nests an attachment from pieceJointeFactice() and takes
 * its dates from dateFactice(). Ids are mostly a fixed offset plus the index, while remainders
 * keep the other varying fields within small ranges. Indexes are expected to be zero or more,
 * since a negative remainder would give malformed dates.
 */
#pragma once

// Biens de banc : chaque champ présent, champs imbriqués compris (plans, dépenses, acomptes,
// achat groupé, sortie en attente avec sa pièce), comme les renvoie une page du registre.

#include "socle/json.h"

#include <cstdio>
#include <string>

// Years run from 2015 to 2023, and days stop at 28 so that each date exists in any month. For i =
// 10 the year ends in 16, month and day are both 11, and the microseconds are 79190, padded to
// 079190. The product i * 7919 fits a 32-bit int up to i = 271181, which bounds the index when
// heure is true.
inline std::string dateFactice(int i, bool heure)
{
    // The longer form takes 27 characters plus the terminator.
    char t[40];
    if (heure)
        std::snprintf(t, sizeof t, "20%02d-%02d-%02dT%02d:%02d:%02d.%06dZ", 15 + i % 9, 1 + i % 12, 1 + i % 28, i % 24,
                      i % 60, (i * 7) % 60, (i * 7919) % 1000000);
    else
        std::snprintf(t, sizeof t, "20%02d-%02d-%02d", 15 + i % 9, 1 + i % 12, 1 + i % 28);
    return t;
}

inline Json pieceJointeFactice(int i)
{
    // The withdrawal fields are present with a null value rather than left out, so a reader meets
    // the keys even for an attachment that was not withdrawn.
    return {{"id", 900000 + i},
            {"nom", "facture-" + std::to_string(i) + ".pdf"},
            {"nature", "facture"},
            {"nature_libelle", "Facture d’achat"},
            {"mime", "application/pdf"},
            {"taille", 48213 + i},
            {"vignette", false},
            {"origine", "sortie"},
            {"ajoutee_par", "Awa Traoré"},
            {"ajoutee_le", dateFactice(i, true)},
            {"retiree_le", nullptr},
            {"retiree_par", nullptr},
            {"motif_retrait", nullptr}};
}

// The asset's own id and number come back inside its deposit and its grouped purchase, so those
// references agree with the record; change them together. The second asset of the grouped purchase
// has a null number, which covers that case as well.
inline Json bienFactice(int i)
{
    const std::string n = std::to_string(i);
    // For i = 28 the id is 1028, the parent 908, the family 5 and the quantity 2; as 28 is
    // divisible by both 4 and 7, the state is "hors_service" and the status "brouillon". Dates
    // vary but follow no chronology: for i = 0 the asset enters service in 2015 and is acquired in
    // 2018. Nested records use their own offsets (5000, 7000, 8000), so their ids differ from the
    // asset's for the same index.
    return {
        {"id", 1000 + i},
        {"numero", "IMM-2024-" + n},
        {"designation", "Ordinateur portable Dell Latitude n° " + n + " — service comptabilité"},
        {"parent_id", 900 + i % 10},
        {"famille_id", 1 + i % 12},
        {"compte", "2441" + std::to_string(i % 10)},
        {"lieu_id", 10 + i % 40},
        {"quantite", 1 + i % 3},
        {"marque", "Dell"},
        {"modele", "Latitude 5440"},
        {"numero_serie", "SN" + std::to_string(7340000 + i)},
        {"etat", i % 4 == 0 ? "hors_service" : "bon"},
        {"statut", i % 7 == 0 ? "brouillon" : "actif"},
        {"date_mise_en_service", dateFactice(i, false)},
        {"date_acquisition", dateFactice(i + 3, false)},
        {"date_sortie", dateFactice(i + 5, false)},
        {"motif_sortie", "cession"},
        {"detenteur", "Kouassi Yao"},
        {"note", "Acquis sur le budget d’équipement ; garantie trois ans sur site."},
        {"reference_terrain", "T-" + n},
        {"ancien_numero", "ANC/" + n},
        {"valeur_origine", 850000 + i * 1000},
        {"valeur_residuelle", 0},
        {"prix_cession", 120000},
        {"fournisseur", "Sodeci Informatique SARL"},
        {"piece", "FAC-2024-" + n},
        {"montant_ht", 720339 + i},
        {"tva", 129661},
        {"tva_deductible", true},
        {"ensemble_id", 999},
        {"ensemble", {{"id", 999}, {"numero", "IMM-ENS-1"}, {"designation", "Parc informatique"}}},
        {"elements", 0},
        {"methode_valorisation", "facture"},
        {"valeur_a_neuf", 900000},
        {"taux_vetuste", 20},
        {"date_estimee", false},
        {"vnc", 425000 + i},
        {"composants", 2},
        {"plans",
         {{{"nature", "comptable"}, {"methode", "lineaire"}, {"duree_mois", 36}, {"coefficient", nullptr}},
          {{"nature", "fiscal"}, {"methode", "degressif"}, {"duree_mois", 36}, {"coefficient", 1.5}}}},
        {"montants_masques", false},
        {"sortie_en_attente",
         {{"id", 5000 + i},
          {"motif", "cession"},
          {"statut", "demandee"},
          {"date_sortie", dateFactice(i, false)},
          {"prix_cession", 120000},
          {"indemnite", nullptr},
          {"cession_taxee", true},
          {"note", "Vente au personnel"},
          {"demandee_par", "Awa Traoré"},
          {"decidee_par", nullptr},
          {"motif_refus", nullptr},
          {"pieces", {pieceJointeFactice(i)}},
          {"a_une_piece", true}}},
        {"etiquette",
         {{"imprimee_le", dateFactice(i, true)},
          {"lue_le", dateFactice(i + 1, true)},
          {"a_refaire", false},
          {"posee", "V-00" + n}}},
        {"en_cours", false},
        {"compte_en_cours", "2481"},
        {"depenses",
         {{{"id", 7000 + i},
           {"date", dateFactice(i, false)},
           {"libelle", "Installation"},
           {"montant_ht", 25000},
           {"tva", 4500},
           {"tva_deductible", true},
           {"fournisseur", "Sodeci"},
           {"piece", "FAC-I-" + n}}}},
        {"acomptes",
         {{{"id", 8000 + i},
           {"date", dateFactice(i, false)},
           {"fournisseur", "Sodeci"},
           {"compte", "2511"},
           {"montant", 200000},
           {"piece", "REC-" + n},
           {"note", "Acompte 30 %"},
           {"bien", {{"id", 1000 + i}, {"numero", "IMM-2024-" + n}, {"designation", "Ordinateur portable"}}},
           {"impute_le", dateFactice(i, true)}}}},
        {"achat_groupe",
         {{"id", 60 + i % 5},
          {"methode", "au prorata des valeurs estimées"},
          {"piece", "FAC-G-7"},
          {"fournisseur", "Sodeci"},
          {"montant_ht", 2000000},
          {"tva", 360000},
          {"valeur_estimee", 800000},
          {"biens",
           {{{"id", 1000 + i}, {"numero", "IMM-2024-" + n}, {"designation", "Ordinateur"}},
            {{"id", 2000 + i}, {"numero", nullptr}, {"designation", "Écran 24 pouces"}}}}}},
    };
}

// Une page de n biens (numérotés à partir de premier) avec sa pagination.
inline Json pageBiensFactice(int premier, int n, int page, int dernierePage, int total)
{
    // "data" starts as an explicit empty array, so a page with n = 0 still carries a list and not
    // null. The pagination figures are copied as given and not checked against n; the caller keeps
    // them consistent.
    Json p = {{"data", Json::array()},
              {"meta", {{"current_page", page}, {"last_page", dernierePage}, {"total", total}}}};
    // The upper bound is excluded: premier = 21 and n = 20 give the indexes 21 to 40, hence the
    // ids 1021 to 1040. The next page should start at premier + n to avoid duplicates.
    for (int i = premier; i < premier + n; ++i)
        p["data"].push_back(bienFactice(i));
    return p;
}
