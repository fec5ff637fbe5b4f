// Les lecteurs que la cible de fuzz exerce : une ligne par lecteur.

#include "cibles.h"

#include "model/biens.h"
#include "model/enumerations.h"
#include "model/import_registre.h"
#include "model/lecture.h"
#include "model/lieux.h"
#include "model/mouvements.h"
#include "model/session.h"
#include "model/tableau_de_bord.h"

#define CIBLE(lecteur) CibleLecture{#lecteur, [](const Json &v) { (void)lecteur(v); }}

namespace {

const CibleLecture cibles[] = {
    // Valeurs
    CIBLE(lireEntier),
    CIBLE(lireNombre),
    CIBLE(lireTexte),
    CIBLE(texteBrut),
    CIBLE(lireDate),
    CIBLE(lireCarte),
    CIBLE(lireListeCartes),
    CIBLE(lireListeTextes),
    CIBLE(lireStatutBien),
    CIBLE(lireEtatBien),
    CIBLE(lireTypeMouvement),
    CIBLE(lireStatutBon),
    CIBLE(lireStatutCampagne),
    // Session
    CIBLE(lireSessionJson),
    CIBLE(lireProfilJson),
    CIBLE(lireDossierAutoriseJson),
    CIBLE(lireEspaceJson),
    // Biens
    CIBLE(lireBienJson),
    CIBLE(lirePageBiensJson),
    CIBLE(lirePieceJointeJson),
    CIBLE(lireSortieBienJson),
    CIBLE(lireAcompteJson),
    CIBLE(lireResultatEnregistrementBienJson),
    CIBLE(lireEcheancierAmortissementJson),
    // Lieux et familles
    CIBLE(lireLieuJson),
    CIBLE(lireTypeLieuJson),
    CIBLE(lireFamilleJson),
    // Mouvements, bons, sorties
    CIBLE(lirePageMouvementsJson),
    CIBLE(lireBonTransfertJson),
    CIBLE(lireBonTransfertData),
    CIBLE(lireApercuSortieJson),
    // Import du registre
    CIBLE(lireLectureImportJson),
    CIBLE(lireAnalyseImportJson),
    // Tableau de bord
    CIBLE(lireTableauDeBordJson),
    CIBLE(lireStatistiquesJson),
};

} // namespace

std::span<const CibleLecture> ciblesLecture() { return cibles; }
