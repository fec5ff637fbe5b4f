/*
 * Presents the entries of an exercise as a summary, titles and tables, and checks the export
 * settings before use. The table builder adds up the debit and credit of the lines while writing
 * them, then closes with a subtotal. Validation stops at the first failed check and otherwise
 * returns a copy of the user's choices completed with a normalised journal code and, if a period
 * was given, its two ISO dates.
 */
#include "closing/tables_ecritures.h"

#include "model/lecture.h"
#include "ui/formatage.h"
#include "ui/saisie.h"

#include <QRegularExpression>

namespace {

const QString tiret = QStringLiteral("—");

QString montantOuTiret(qint64 montant)
{
    return montant == 0 ? tiret : formaterNombreOuTiret(montant);
}

bool dansExercice(const QDate &date, const Exercice &exercice)
{
    return date >= exercice.debut.date() && date <= exercice.fin.date();
}

} // namespace

QString resumeEcritures(const EcrituresExercice &ecritures)
{
    // The plural starts at 2, so 0 and 1 both give the singular, as French requires.
    const qsizetype n = ecritures.ecritures.size();
    return QString::number(n) + QStringLiteral(" écriture") + (n >= 2 ? QStringLiteral("s") : QString()) +
           QStringLiteral(" · débit ") + formaterMontant(ecritures.totalDebit) + QStringLiteral(" · crédit ") +
           formaterMontant(ecritures.totalCredit);
}

QString titreEcriture(const Ecriture &ecriture)
{
    return (ecriture.date ? formaterDate(ecriture.date) : tiret) + QStringLiteral(" · ") + ecriture.libelle;
}

ContenuRapport construireTableEcriture(const Ecriture &ecriture)
{
    ContenuRapport contenu;
    contenu.colonnes = {{QStringLiteral("Compte"), 1, false},
                        {QStringLiteral("Libellé"), 6, false},
                        {QStringLiteral("Débit"), 2, true},
                        {QStringLiteral("Crédit"), 2, true}};
    // Summed from the displayed lines, so the subtotal matches the rows above it even if the entry
    // does not balance.
    qint64 debit = 0;
    qint64 credit = 0;
    for (const LigneEcriture &l : ecriture.lignes) {
        contenu.lignes.push_back(
            {{l.compte, l.libelle, montantOuTiret(l.debit), montantOuTiret(l.credit)}, NiveauLigne::normal, {}});
        debit += l.debit;
        credit += l.credit;
    }
    // Totals use the plain number formatter and so bypass the dash that montantOuTiret() puts for
    // a zero in the rows.
    contenu.lignes.push_back({{QString(), QStringLiteral("Total"), formaterNombre(debit), formaterNombre(credit)},
                              NiveauLigne::sousTotal,
                              {}});
    return contenu;
}

// The journal is checked before the period, so when both are wrong only the journal error is
// returned.
std::variant<ReglagesExportEcritures, ErreursExportEcritures> validerReglagesExport(const SaisieExportEcritures &saisie,
                                                                                    const Exercice &exercice)
{
    // Matched after trimming and upper-casing: " od " becomes "OD" and passes, while an empty or
    // 11-character code fails. Hyphen and underscore are accepted too.
    static const QRegularExpression motifJournal(QStringLiteral("^[A-Z0-9_-]{1,10}$"));
    const QString journal = saisie.journal.trimmed().toUpper();
    if (!motifJournal.match(journal).hasMatch())
        return ErreursExportEcritures{.journal = QStringLiteral("De 1 à 10 lettres ou chiffres, par exemple OD.")};

    const QString du = saisie.du.trimmed();
    const QString au = saisie.au.trimmed();
    // An empty start means the first day of the exercise. An unreadable one stays empty, which the
    // period check below rejects when an end is given.
    const std::optional<QDate> debut =
        du.isEmpty() ? std::optional<QDate>(exercice.debut.date()) : [&]() -> std::optional<QDate> {
        const auto d = lireDateSaisie(du);
        return d ? std::optional<QDate>(d->date()) : std::nullopt;
    }();
    std::optional<QDate> fin;
    if (!au.isEmpty()) {
        const auto a = lireDateSaisie(au);
        if (a)
            fin = a->date();
        // The order of the tests matters: each optional is checked before it is dereferenced. Both
        // bounds are inclusive and a single day is allowed. For an exercise covering 2025, an
        // empty start with an end of 30 June gives 2025-01-01 to 2025-06-30.
        if (!fin || !dansExercice(*fin, exercice) || !debut || !dansExercice(*debut, exercice) || *debut > *fin)
            return ErreursExportEcritures{.periode = QStringLiteral("Une période de l’exercice, entre le ") +
                                                     formaterDate(exercice.debut) + QStringLiteral(" et le ") +
                                                     formaterDate(exercice.fin) + u'.'};
    } else if (!du.isEmpty()) {
        // A start alone is refused, whereas an end alone is accepted; with both fields blank,
        // neither branch applies and no period is set.
        return ErreursExportEcritures{.periode = QStringLiteral("Indiquez aussi la fin de la période.")};
    }

    ReglagesExportEcritures reglages = saisie.choix;
    reglages.journal = journal;
    // Cleared because the copied choices may carry dates from elsewhere; without a period typed
    // now, none must remain.
    reglages.du = std::nullopt;
    reglages.au = std::nullopt;
    // An end that reaches this point has passed the check above, so debut is known to hold a
    // value.
    if (fin) {
        reglages.du = formaterDateIso(*debut);
        reglages.au = formaterDateIso(*fin);
    }
    return reglages;
}
