/*
 * Turns the period key of a list filter into a first and a last calendar day, with the journal
 * filter rewrapped so that it follows the movement rule.
 */
#include "model/periodes.h"

BornesPeriode bornesPeriode(const FiltreMouvements &filtre, const QDateTime &maintenant)
{
    if (!filtre.periode)
        return {};
    // Le calcul se fait sur des jours de calendrier : aucune heure, donc aucun
    // changement d'heure, n'entre en jeu.
    const QDate aujourdhui = maintenant.toLocalTime().date();
    const QString &cle = *filtre.periode;
    if (cle == u"mois")
        return {QDate(aujourdhui.year(), aujourdhui.month(), 1), aujourdhui};
    // Both ends count, hence 29 and not 30: on 30 March the range runs from 1 March to 30 March.
    if (cle == u"30j")
        return {aujourdhui.addDays(-29), aujourdhui};
    if (cle == u"annee")
        return {QDate(aujourdhui.year(), 1, 1), aujourdhui};
    if (cle == u"annee_prec")
        return {QDate(aujourdhui.year() - 1, 1, 1), QDate(aujourdhui.year() - 1, 12, 31)};
    return {};
}

BornesPeriode bornesPeriodeFiltre(const FiltreJournal &filtre, const QDateTime &maintenant)
{
    // bornesPeriode reads only the period, so the empty type and search have no effect on the
    // result.
    return bornesPeriode(FiltreMouvements{.type = std::nullopt, .periode = filtre.periode, .recherche = {}},
                         maintenant);
}

QDateTime reculerDe29Jours(const QDateTime &date)
{
    return date.addDays(-29);
}
