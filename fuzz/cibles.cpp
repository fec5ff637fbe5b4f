// Les lecteurs que la cible de fuzz exerce : une ligne par lecteur.

#include "cibles.h"

#include "model/administration.h"
#include "model/amortissements.h"
#include "model/biens.h"
#include "model/ecritures.h"
#include "model/enumerations.h"
#include "model/etiquettes.h"
#include "model/exercice.h"
#include "model/import_registre.h"
#include "model/inventaire.h"
#include "model/journal_audit.h"
#include "model/lecteur_json.h"
#include "model/liaison_boite.h"
#include "model/lieux.h"
#include "model/mouvements.h"
#include "model/notes_annexes.h"
#include "model/parametres_dossier.h"
#include "model/proces_verbal.h"
#include "model/rapprochement.h"
#include "model/sauvegardes.h"
#include "model/session.h"
#include "model/tableau_de_bord.h"

// Makes one table entry from a reader's name: CIBLE(lireDate) gives the text "lireDate" and a
// lambda that calls lireDate(v). The lambda gives readers with different return types one common
// signature, and it must capture nothing, or it would no longer convert to the plain function
// pointer in CibleLecture. The result is dropped because a run looks at what a reader throws, not
// at what it returns. The macro fits readers that can be called with a single element.
#define CIBLE(lecteur)                                                                                                 \
    CibleLecture                                                                                                       \
    {                                                                                                                  \
#lecteur, [](simdjson::dom::element v) { (void)lecteur(v); }                                                   \
    }

namespace {

// parcourir runs this whole table, in order, on the root of a document and on its direct children.
// For {"data": [1, 2]} that means the object and the array, but not 1 and 2. Readers therefore
// often get an element of the wrong shape and must answer with ErreurFormat, which parcourir
// catches; another exception would go through it. lireEnrolementJson is written out by hand
// because it also takes a time, which the macro can't pass.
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
    // Journal d'audit
    CIBLE(lireLigneJournalJson),
    CIBLE(lirePageJournalJson),
    CIBLE(lireVerificationJournalJson),
    // Inventaire et procès-verbal
    CIBLE(lireCampagneJson),
    CIBLE(lireAgentInventaireJson),
    CIBLE(lireEcartJson),
    CIBLE(lireProcesVerbalJson),
    CIBLE(lireContenuProcesVerbalJson),
    // Exercices, amortissements, écritures, notes, rapprochement
    CIBLE(lireExerciceJson),
    CIBLE(lireExerciceOuvrableJson),
    CIBLE(lireAnomalies),
    CIBLE(lireTableauAmortissementJson),
    CIBLE(lireTotauxDotationsJson),
    CIBLE(lireRecalculDotationsJson),
    CIBLE(lireEcrituresExerciceJson),
    CIBLE(lireNotesAnnexesJson),
    CIBLE(lireRapprochementJson),
    // Réglages du dossier
    CIBLE(lireReglagesDossierJson),
    // Administration
    CIBLE(lireAccesDossierJson),
    CIBLE(lireAppareilTerrainJson),
    CibleLecture{"lireEnrolementJson",
                 [](simdjson::dom::element v) { (void)lireEnrolementJson(v, QDateTime::currentDateTime()); }},
    CIBLE(lireEtatSauvegardesJson),
    CIBLE(lireLiaisonBoiteJson),
    CIBLE(lireSondeBoiteJson),
    // Étiquettes
    CIBLE(lireCompteursEtiquettesJson),
    CIBLE(lireLotEtiquettesJson),
    CIBLE(lireEtiquetteViergeJson),
};

} // namespace

// The span points into a static array, so it stays valid for the whole run and callers have
// nothing to free.
std::span<const CibleLecture> ciblesLecture()
{
    // The length comes from the array's type, so a line added to the table is picked up with no
    // count to update.
    return cibles;
}
