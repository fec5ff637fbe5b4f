/*
 * Computes depreciation for the assets of the register: cumulative amounts, net book value and the
 * yearly schedule, plus the heading of an account and the masking of amounts. The JSON plan is
 * found by planDeNature() and turned by lirePlan() into a PlanLu, from which amortissementCumule()
 * gives the total at the end of a year. recalculerBien() subtracts that total from the original
 * value, and echeancierBien() takes yearly charges as differences between successive totals.
 */
#include "domaines/etat_registre.h"
#include "domaines/lecture_json.h"

#include <algorithm>
#include <cmath>

namespace {

std::optional<QDate> dateDe(const Json &bien, const char *cle)
{
    const Json &valeur = bien.value(cle, Json());
    if (!valeur.is_string())
        return std::nullopt;
    // Keeping ten characters drops any time part: "2024-03-15T08:00:00" is read as 2024-03-15.
    const QDate date = QDate::fromString(versQString(valeur.get<std::string>()).left(10), Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

qint64 entier(const Json &objet, const char *cle)
{
    const Json &valeur = objet.value(cle, Json());
    return valeur.is_number() ? valeur.get<qint64>() : 0;
}

// Dotation dégressive année par année jusqu'à l'année donnée.
qint64 cumulDegressif(qint64 base, int duree, double coefficient, int moisPremiereAnnee, int annees)
{
    // The caller guarantees a positive duree. For a base of 120000 over 60 months, coefficient 2
    // and a full first year, the rate is 0.4 and the charges are 48000, 28800, 17280, 12960 and
    // 12960.
    const double taux = coefficient * 12.0 / duree;
    qint64 cumul = 0;
    int moisUtilises = 0;
    for (int a = 0; a < annees && moisUtilises < duree; ++a) {
        const int restants = duree - moisUtilises;
        const int mois = std::min(a == 0 ? moisPremiereAnnee : 12, restants);
        const double reste = double(base - cumul);
        // The larger of the declining charge and an even spread over the months left is taken. In
        // the fourth year of that example, 25920 remains: 10368 by the rate, 12960 by the spread,
        // so the spread wins.
        double dotation = std::max(reste * taux * mois / 12.0, reste * mois / restants);
        // The last period takes all that remains, so earlier roundings cannot leave the total
        // short of the base.
        if (restants <= mois)
            dotation = reste;
        cumul += qint64(std::llround(dotation));
        moisUtilises += mois;
    }
    return std::min(cumul, base);
}

} // namespace

// The pointer aims inside bien and must not be used once bien is modified or destroyed. The first
// plan of that nature wins; null means there is none.
const Json *planDeNature(const Json &bien, const char *nature)
{
    // value() rendrait une copie : le pointeur doit viser la liste du bien lui-même.
    const auto plans = bien.find("plans");
    if (plans == bien.end() || !plans->is_array())
        return nullptr;
    for (const Json &plan : *plans)
        if (plan.is_object() && chaineDe(plan, "nature") == nature)
            return &plan;
    return nullptr;
}

PlanLu lirePlan(const Json &bien, const Json *plan)
{
    PlanLu lu;
    const std::optional<QDate> service = dateDe(bien, "date_mise_en_service");
    // A draft, an asset in progress, or one without a plan or a valid service date gets a default
    // PlanLu, with no field read from the JSON.
    if (!plan || !service || vraiDe(bien, "en_cours", false) || chaineDe(bien, "statut") == "brouillon")
        return lu;
    lu.methode = chaineDe(*plan, "methode", "lineaire");
    lu.duree = int(entier(*plan, "duree_mois"));
    lu.base = entier(bien, "valeur_origine") - entier(bien, "valeur_residuelle");
    lu.amortissable = lu.methode != "non_amortissable" && lu.duree > 0 && lu.base > 0;
    lu.anneeService = service->year();
    // The month of service counts in full, whatever the day: March gives 10 months, December gives
    // 1.
    lu.moisPremiereAnnee = 12 - service->month() + 1;
    if (lu.methode == "degressif") {
        const Json &coef = plan->value("coefficient", Json());
        lu.coefficient = coef.is_number() ? coef.get<double>() : 2.0;
    }
    return lu;
}

qint64 amortissementCumule(const PlanLu &plan, int annee)
{
    if (!plan.amortissable || annee < plan.anneeService)
        return 0;
    const int duree = plan.duree;
    const int moisPremiereAnnee = plan.moisPremiereAnnee;
    // Months elapsed at the end of annee, capped at the duration. In service in March 2023 over 60
    // months: 10 for 2023, 22 for 2024, and 60 for 2028 instead of 70.
    const int mois = std::clamp((annee - plan.anneeService) * 12 + moisPremiereAnnee, 0, duree);
    if (plan.methode == "degressif")
        return cumulDegressif(plan.base, duree, plan.coefficient, moisPremiereAnnee, annee - plan.anneeService + 1);
    // Accéléré : la durée normale moins un an, la première annuité doublée (vue à gros traits).
    const bool accelere = plan.methode == "accelere";
    const int dureeEffective = accelere ? std::max(12, duree - 12) : duree;
    // Adding the first year's months again doubles its share. With a base of 96000, 60 months and
    // 10 in the first year, the divisor is 48 and the totals are 40000, 64000, 88000, then 96000
    // once capped.
    const int moisEffectifs = std::min(accelere ? mois + moisPremiereAnnee : mois, dureeEffective);
    return qint64(std::llround(double(plan.base) * moisEffectifs / dureeEffective));
}

qint64 amortissementCumule(const Json &bien, const Json *plan, int annee)
{
    return amortissementCumule(lirePlan(bien, plan), annee);
}

// Only the year of finExercice matters. A draft or an asset without a numeric original value gets
// a null vnc, not zero.
void recalculerBien(Json &bien, const QDate &finExercice)
{
    if (chaineDe(bien, "statut") == "brouillon" || !bien.value("valeur_origine", Json()).is_number()) {
        bien["vnc"] = nullptr;
        return;
    }
    // Calculée avant l'écriture : ajouter la clé peut déplacer les plans en mémoire.
    const qint64 vnc =
        entier(bien, "valeur_origine") - amortissementCumule(bien, planDeNature(bien, "comptable"), finExercice.year());
    bien["vnc"] = vnc;
}

Json echeancierBien(const Json &bien)
{
    Json lignes = Json::array();
    Json avertissements = Json::array();
    const bool brouillon = chaineDe(bien, "statut") == "brouillon";
    const Json *comptable = planDeNature(bien, "comptable");
    const Json *fiscal = planDeNature(bien, "fiscal");
    // Without a fiscal plan the accounting one serves for both, which makes each derogatoire zero.
    if (!fiscal)
        fiscal = comptable;
    const std::optional<QDate> service = dateDe(bien, "date_mise_en_service");
    if (brouillon) {
        avertissements.push_back("Bien à qualifier : pas encore de plan d’amortissement.");
    } else if (vraiDe(bien, "en_cours", false)) {
        avertissements.push_back("Immobilisation en cours : pas d’amortissement avant la mise en service.");
    } else if (!comptable || chaineDe(*comptable, "methode") == "non_amortissable") {
        avertissements.push_back("Bien non amortissable : aucune dotation.");
    } else if (service) {
        const qint64 vo = entier(bien, "valeur_origine");
        qint64 avantC = 0, avantF = 0;
        // The extra year leaves room for a plan begun mid-year: March 2023 over 60 months still
        // has two months to charge in 2028. The bound is then 2029, where the loop stops on zero
        // charges.
        const int fin = service->year() + int(entier(*comptable, "duree_mois")) / 12 + 1;
        const PlanLu planComptable = lirePlan(bien, comptable);
        const PlanLu planFiscal = lirePlan(bien, fiscal);
        for (int annee = service->year(); annee <= fin; ++annee) {
            const qint64 cumulC = amortissementCumule(planComptable, annee);
            const qint64 cumulF = amortissementCumule(planFiscal, annee);
            // Subtracting rounded totals keeps the sum exact: 100000 over 36 months from January
            // gives 33333, 33334 and 33333.
            const qint64 dotC = cumulC - avantC, dotF = cumulF - avantF;
            // The first year keeps its line even when both charges are zero.
            if (dotC == 0 && dotF == 0 && annee > service->year())
                break;
            lignes.push_back(Json{{"exercice", std::to_string(annee)},
                                  {"comptable", dotC},
                                  {"fiscal", dotF},
                                  {"derogatoire", dotF - dotC},
                                  {"vnc", vo - cumulC}});
            avantC = cumulC;
            avantF = cumulF;
        }
    }
    const Json vo = brouillon ? Json() : bien.value("valeur_origine", Json());
    Json base = vo;
    if (vo.is_number())
        base = vo.get<qint64>() - entier(bien, "valeur_residuelle");
    return Json{
        {"valeur_origine", vo}, {"base_amortissable", base}, {"lignes", lignes}, {"avertissements", avertissements}};
}

// Longer prefixes must be tested before the shorter ones they extend: "2345" has to meet "234"
// before "23". Anything unmatched, even an empty account, falls to AM.
std::pair<QString, QString> rubriqueDuCompte(const QString &compte)
{
    if (compte.startsWith(QStringLiteral("213")))
        return {QStringLiteral("AF"), QStringLiteral("Brevets, licences, logiciels et droits similaires")};
    if (compte.startsWith(QStringLiteral("21")))
        return {QStringLiteral("AH"), QStringLiteral("Autres immobilisations incorporelles")};
    if (compte.startsWith(QStringLiteral("22")))
        return {QStringLiteral("AJ"), QStringLiteral("Terrains")};
    if (compte.startsWith(QStringLiteral("234")))
        return {QStringLiteral("AL"), QStringLiteral("Aménagements, agencements et installations")};
    if (compte.startsWith(QStringLiteral("23")))
        return {QStringLiteral("AK"), QStringLiteral("Bâtiments")};
    if (compte.startsWith(QStringLiteral("245")))
        return {QStringLiteral("AN"), QStringLiteral("Matériel de transport")};
    return {QStringLiteral("AM"), QStringLiteral("Matériel, mobilier et actifs biologiques")};
}

// Works on its own copy and nulls only keys already present, so the shape of the JSON stays the
// same apart from the added flag.
Json masquerMontants(Json bien)
{
    for (const char *cle :
         {"valeur_origine", "valeur_residuelle", "vnc", "prix_cession", "montant_ht", "tva", "valeur_a_neuf"})
        if (bien.contains(cle))
            bien[cle] = nullptr;
    for (const char *liste : {"depenses", "acomptes"})
        if (bien.value(liste, Json()).is_array())
            for (Json &ligne : bien[liste])
                for (const char *cle : {"montant_ht", "tva", "montant"})
                    if (ligne.is_object() && ligne.contains(cle))
                        ligne[cle] = nullptr;
    bien["montants_masques"] = true;
    return bien;
}
