/*
 * Turns the depreciation table of an exercise into report columns and rows, and handles the
 * cut-off date typed for a periodic situation. Each row is a label, a count when grouped by
 * family, then six amount cells from one shared function, so asset, family and total rows line up.
 * The date functions work as a pair: one checks the input and writes it in ISO form, the other
 * reads that form back for the notice.
 */
#include "closing/tables_amortissement.h"

#include "model/lecture.h"
#include "ui/formatage.h"
#include "ui/saisie.h"

namespace {

const QString tiret = QStringLiteral("—");

// A missing count is shown as 0.
QString nombreBiens(const std::optional<qint64> &biens)
{
    return QString::number(biens.value_or(0));
}

} // namespace

// An amount absent from the map reads as 0, so it cannot be told apart from a real zero.
qint64 lireMontantLigne(const LigneTableauAmortissement &ligne, const QString &cle)
{
    return ligne.montants.valeur(cle, 0);
}

// The flag only bypasses the dash chosen here; a zero then goes to the formatter like any other
// amount.
QString celluleMontant(qint64 montant, bool toujours)
{
    return montant == 0 && !toujours ? tiret : formaterNombreOuTiret(montant);
}

// The order of these six cells must follow the headings in construireTableauAmortissement(). Gross
// and net values skip the dash for zero, and the last cell is formatted as a signed difference.
QStringList cellulesMontantsTableau(const LigneTableauAmortissement &ligne)
{
    const auto m = [&](const char *cle) { return lireMontantLigne(ligne, QString::fromLatin1(cle)); };
    const qint64 derogatoire = m("derogatoire");
    return {celluleMontant(m("brut"), true), celluleMontant(m("cumul_ouverture")),
            celluleMontant(m("dotation")),   celluleMontant(m("cumul_fin")),
            celluleMontant(m("vnc"), true),  derogatoire == 0 ? tiret : formaterEcartSigne(derogatoire)};
}

ContenuRapport construireTableauAmortissement(const TableauAmortissement &tableau, bool bienParBien,
                                              std::function<void(qint64)> ouvrirBien)
{
    // The asset list decides, even for the family view: with no asset, the families and the total
    // are not shown.
    if (tableau.biens.isEmpty())
        return {.avis = QStringLiteral("Aucun bien à amortir sur cet exercice.")};
    ContenuRapport contenu;
    contenu.colonnes.push_back({bienParBien ? QStringLiteral("Bien") : QStringLiteral("Famille"), 5, false});
    if (!bienParBien)
        contenu.colonnes.push_back({QStringLiteral("Biens"), 1, true});
    // Six headings in both views, giving 1 + 6 = 7 columns per asset and 2 + 6 = 8 per family.
    // They hold accents in narrow strings, hence the conversion from UTF-8.
    for (const char *libelle :
         {"Valeur brute", "Cumul ouverture", "Dotation", "Cumul clôture", "Valeur nette", "Dérogatoire"})
        contenu.colonnes.push_back({QString::fromUtf8(libelle), 2, true});

    if (bienParBien) {
        for (const LigneTableauAmortissement &l : tableau.biens) {
            QString libelle = l.numero ? *l.numero + QStringLiteral(" · ") + l.libelle : l.libelle;
            if (l.sortie)
                libelle += QStringLiteral(" (sorti le ") + formaterDate(l.sortie) + u')';
            LigneRapport rangee{QStringList{libelle} + cellulesMontantsTableau(l), NiveauLigne::normal, {}};
            // A row reacts to touch only if it has an id and a callback was supplied. Both are
            // copied, as the row outlives this loop.
            if (l.id && ouvrirBien)
                rangee.surTouche = [ouvrirBien, id = *l.id] { ouvrirBien(id); };
            contenu.lignes.push_back(std::move(rangee));
        }
    } else {
        for (const LigneTableauAmortissement &l : tableau.familles)
            contenu.lignes.push_back(
                {QStringList{l.libelle, nombreBiens(l.biens)} + cellulesMontantsTableau(l), NiveauLigne::normal, {}});
    }
    // The count cell is added under the same condition as its column, otherwise the total's
    // amounts would shift by one. The figures come from tableau.total and are not summed here.
    QStringList total{QStringLiteral("Total")};
    if (!bienParBien)
        total << nombreBiens(tableau.total.biens);
    contenu.lignes.push_back({total + cellulesMontantsTableau(tableau.total), NiveauLigne::total, {}});
    contenu.note = QStringLiteral(
        "Cumul clôture : à la clôture, ou au jour de la sortie pour un bien sorti dans l’exercice. Dérogatoire : "
        "dotation (+) ou reprise (−) de l’exercice. L’Excel détaille aussi le plan fiscal, la méthode et la durée "
        "de chaque bien.");
    return contenu;
}

// Unreadable and out-of-range input give the same message. For an exercise covering 2025, 31
// December 2025 gives 2025-12-31, while 1 January 2026 gives the error.
std::variant<QString, ErreurDateArret> lireDateArret(const QString &saisie, const Exercice &exercice)
{
    const std::optional<QDateTime> date = lireDateSaisie(saisie.trimmed());
    // Only the calendar dates are compared, so a time of day in the bounds cannot exclude the
    // first or last day.
    if (date && date->date() >= exercice.debut.date() && date->date() <= exercice.fin.date())
        return formaterDateIso(date->date());
    return ErreurDateArret{QStringLiteral("Une date de l’exercice, du ") + formaterDate(exercice.debut) +
                           QStringLiteral(" au ") + formaterDate(exercice.fin) + u'.'};
}

QString texteSituationAu(const QString &au, const Exercice &exercice)
{
    // Expects the year-month-day form produced by lireDateArret(); other text would give an
    // invalid date.
    const QDate date = QDate::fromString(au, Qt::ISODate);
    return QStringLiteral("Situation au ") + formaterDate(QDateTime(date, QTime(0, 0))) +
           QStringLiteral(" : dotation courue depuis le ") + formaterDate(exercice.debut) +
           QStringLiteral(", au temps d’utilisation de chaque bien. Les dotations de l’exercice restent annuelles.");
}
