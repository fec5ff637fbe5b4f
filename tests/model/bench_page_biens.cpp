// Banc d'essai : une page de 1 000 biens, chaque champ présent, lue en enregistrements,
// comparée au seul décodage des mêmes octets par nlohmann. À lancer sur un build optimisé :
//     bench_page_biens [tours]
// Affiche les deux médianes et leur rapport (objectif : au plus 2).

#include "model/biens.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::string date(int i, bool heure)
{
    char t[40];
    if (heure)
        std::snprintf(t, sizeof t, "20%02d-%02d-%02dT%02d:%02d:%02d.%06dZ", 15 + i % 9, 1 + i % 12, 1 + i % 28, i % 24,
                      i % 60, (i * 7) % 60, (i * 7919) % 1000000);
    else
        std::snprintf(t, sizeof t, "20%02d-%02d-%02d", 15 + i % 9, 1 + i % 12, 1 + i % 28);
    return t;
}

Json pieceJointe(int i)
{
    return {{"id", 900000 + i},
            {"nom", "facture-" + std::to_string(i) + ".pdf"},
            {"nature", "facture"},
            {"nature_libelle", "Facture d’achat"},
            {"mime", "application/pdf"},
            {"taille", 48213 + i},
            {"vignette", false},
            {"origine", "sortie"},
            {"ajoutee_par", "Awa Traoré"},
            {"ajoutee_le", date(i, true)},
            {"retiree_le", nullptr},
            {"retiree_par", nullptr},
            {"motif_retrait", nullptr}};
}

Json bien(int i)
{
    const std::string n = std::to_string(i);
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
        {"date_mise_en_service", date(i, false)},
        {"date_acquisition", date(i + 3, false)},
        {"date_sortie", date(i + 5, false)},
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
          {"date_sortie", date(i, false)},
          {"prix_cession", 120000},
          {"indemnite", nullptr},
          {"cession_taxee", true},
          {"note", "Vente au personnel"},
          {"demandee_par", "Awa Traoré"},
          {"decidee_par", nullptr},
          {"motif_refus", nullptr},
          {"pieces", {pieceJointe(i)}},
          {"a_une_piece", true}}},
        {"etiquette",
         {{"imprimee_le", date(i, true)}, {"lue_le", date(i + 1, true)}, {"a_refaire", false}, {"posee", "V-00" + n}}},
        {"en_cours", false},
        {"compte_en_cours", "2481"},
        {"depenses",
         {{{"id", 7000 + i},
           {"date", date(i, false)},
           {"libelle", "Installation"},
           {"montant_ht", 25000},
           {"tva", 4500},
           {"tva_deductible", true},
           {"fournisseur", "Sodeci"},
           {"piece", "FAC-I-" + n}}}},
        {"acomptes",
         {{{"id", 8000 + i},
           {"date", date(i, false)},
           {"fournisseur", "Sodeci"},
           {"compte", "2511"},
           {"montant", 200000},
           {"piece", "REC-" + n},
           {"note", "Acompte 30 %"},
           {"bien", {{"id", 1000 + i}, {"numero", "IMM-2024-" + n}, {"designation", "Ordinateur portable"}}},
           {"impute_le", date(i, true)}}}},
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

double medianeMs(std::vector<qint64> &ns)
{
    std::sort(ns.begin(), ns.end());
    return double(ns[ns.size() / 2]) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const int tours = argc > 1 ? std::max(3, std::atoi(argv[1])) : 31;
    Json page = {{"data", Json::array()}, {"meta", {{"current_page", 1}, {"last_page", 12}, {"total", 11873}}}};
    for (int i = 0; i < 1000; ++i)
        page["data"].push_back(bien(i));
    const std::string octets = page.dump();

    // Le banc n'a de sens que si chaque bien porte bien tous ses champs imbriqués.
    const PageBiens essai = lirePageBiensJson(page);
    const Bien &b = essai.data.at(1);
    if (b.plans.size() != 2 || b.depenses.size() != 1 || b.acomptes.size() != 1 || !b.achatGroupe ||
        b.achatGroupe->biens.size() != 2 || !b.sortieEnAttente || !b.ensemble || !b.etiquette.lueLe || !b.parentId) {
        std::fprintf(stderr, "banc mal construit\n");
        return 1;
    }

    std::vector<qint64> decodage, lecture, lectureSeule;
    std::size_t controle = 0;
    QElapsedTimer chrono;
    for (int t = 0; t < tours; ++t) {
        chrono.start();
        const Json j = Json::parse(octets);
        decodage.push_back(chrono.nsecsElapsed());
        controle += j.size();

        chrono.start();
        const Json k = Json::parse(octets);
        const qint64 apresDecodage = chrono.nsecsElapsed();
        const PageBiens p = lirePageBiensJson(k);
        lecture.push_back(chrono.nsecsElapsed());
        lectureSeule.push_back(lecture.back() - apresDecodage);
        controle += std::size_t(p.data.size());
    }
    if (controle != std::size_t(tours) * 1002) {
        std::fprintf(stderr, "page mal lue\n");
        return 1;
    }
    const double d = medianeMs(decodage);
    const double l = medianeMs(lecture);
    std::printf("page de 1 000 biens : %.2f Mo, %d tours\n", double(octets.size()) / 1e6, tours);
    std::printf("décodage nlohmann seul       : médiane %.2f ms\n", d);
    std::printf("décodage et lecture en biens : médiane %.2f ms (dont lecture %.2f ms)\n", l, medianeMs(lectureSeule));
    std::printf("rapport                      : %.2f\n", l / d);
    return 0;
}
