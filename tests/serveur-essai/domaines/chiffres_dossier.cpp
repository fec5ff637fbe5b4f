/*
 * Computes a dossier's totals from its register and its current exercice. chiffresDossier first
 * has suivreExerciceCourant bring the register's year end and net values into step. It then counts
 * the biens by statut and adds up the lines from calculerExercice, both overall and per rubrique.
 * Both functions rely on exerciceCourant to choose the year.
 */
#include "domaines/chiffres_dossier.h"

#include "domaines/etat_registre.h"
#include "domaines/lecture_json.h"

// An open exercice beats a closed one; among open ones the earliest debut wins, among closed ones
// the latest fin. Given closed 2022, open 2024, open 2023, the choice moves through all three and
// ends on 2023. The pointer aims into dossier.exercices, so it must not outlive a change to that
// list.
ExerciceEssai *exerciceCourant(ExercicesDossier &dossier)
{
    ExerciceEssai *courant = nullptr;
    for (ExerciceEssai &e : dossier.exercices) {
        if (!e.clos && (!courant || courant->clos || e.debut < courant->debut))
            courant = &e;
        else if (e.clos && (!courant || (courant->clos && e.fin > courant->fin)))
            courant = &e;
    }
    return courant;
}

void suivreExerciceCourant(ContexteEssai &contexte, qint64 dossier)
{
    RegistreDossier *registre = registreDuDossier(contexte, dossier);
    ExercicesDossier *exercices = exercicesDuDossier(contexte, dossier);
    const ExerciceEssai *courant = exercices ? exerciceCourant(*exercices) : nullptr;
    // An unchanged year end stops here, so repeated calls do not recompute the biens.
    if (!registre || !courant || registre->finExercice == courant->fin)
        return;
    registre->finExercice = courant->fin;
    for (auto &[id, bien] : registre->biens) {
        // Ensembles are left for the second loop, which needs their components' vnc already
        // recalculated.
        if (chaineDe(bien, "statut") == "sorti" || entierOu(bien, "composants") > 0)
            continue;
        recalculerBien(bien, registre->finExercice);
    }
    // Un ensemble vaut la somme de ses composants.
    for (auto &[id, bien] : registre->biens) {
        if (entierOu(bien, "composants") == 0)
            continue;
        qint64 total = 0;
        for (const auto &[autre, composant] : registre->biens)
            if (composant.value("parent_id", Json()) == Json(id))
                total += entierOu(composant, "vnc");
        bien["vnc"] = total;
    }
}

bool estEnService(const Json &bien)
{
    return chaineDe(bien, "statut") == "actif" && !vraiDe(bien, "en_cours") &&
           QDate::fromString(versQString(chaineDe(bien, "date_mise_en_service")).left(10), Qt::ISODate).isValid();
}

ChiffresDossier chiffresDossier(ContexteEssai &contexte, qint64 dossier)
{
    ChiffresDossier c;
    RegistreDossier *registre = registreDuDossier(contexte, dossier);
    if (!registre)
        return c;
    suivreExerciceCourant(contexte, dossier);
    for (const auto &[id, bien] : registre->biens) {
        const std::string statut = chaineDe(bien, "statut");
        c.aQualifier += statut == "brouillon";
        c.sortis += statut == "sorti";
        if (statut != "actif")
            continue;
        ++c.biens;
        c.composants += !bien.value("parent_id", Json()).is_null();
    }
    ExercicesDossier *exercices = exercicesDuDossier(contexte, dossier);
    const ExerciceEssai *courant = exercices ? exerciceCourant(*exercices) : nullptr;
    if (!courant)
        return c;
    // Les lignes mêmes du tableau d'amortissement et des notes de l'exercice.
    for (const LigneBienExercice &l : calculerExercice(*registre, *courant).biens) {
        // Added before the exit test below, so a bien that left during the year still contributes
        // its dotation.
        c.dotations += l.dotation;
        const Json *fiche = registre->bien(l.id);
        // Un bien sorti du registre n'y compte plus, même sorti après la fin de l'exercice.
        if (l.sortie || (fiche && chaineDe(*fiche, "statut") == "sorti"))
            continue;
        const qint64 vnc = l.brut - l.cumulFin;
        c.valeurOrigine += l.brut;
        c.valeurNette += vnc;
        const Json *bien = registre->bien(l.id);
        const Json *plan = bien ? planDeNature(*bien, "comptable") : nullptr;
        // With brut 1000 and valeur_residuelle 100, a bien counts as fully amortised once cumulFin
        // reaches 900.
        c.totalementAmortis += plan && chaineDe(*plan, "methode") != "non_amortissable" && l.brut > 0 &&
                               l.cumulFin >= l.brut - (bien ? entierOu(*bien, "valeur_residuelle") : 0);
        const auto [code, libelle] = rubriqueDuCompte(l.compte);
        PosteChiffres &p = c.postes[code];
        p.libelle = libelle;
        ++p.biens;
        p.brut += l.brut;
        p.vnc += vnc;
    }
    return c;
}
