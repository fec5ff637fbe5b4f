/*
 * Composes the French sentences, figures and labels of the year-end closing screen from the models
 * it is given. Alongside the texts it makes the small decisions behind them: whether the next year
 * can be opened, when it starts, and which earlier year is still open. The functions keep no
 * state, so each result depends on the arguments and on the shared formatters. Where there may be
 * nothing to say, some return an empty optional so that the caller can leave the line out.
 */
#include "closing/textes_exercice.h"

#include "ui/formatage.h"

namespace {

// Returns the suffix from 2 on and nothing for 0 or 1, as French requires. The suffix can be
// replaced for verbs: "nt" turns "calcule" into "calculent".
QString pluriel(qint64 n, const char *s = "s")
{
    return n >= 2 ? QString::fromLatin1(s) : QString();
}

} // namespace

QString periodeExercice(const Exercice &exercice)
{
    return QStringLiteral("du ") + formaterDate(exercice.debut) + QStringLiteral(" au ") + formaterDate(exercice.fin);
}

QString titreBandeauExercice(const Exercice &exercice)
{
    if (!exercice.estCloture())
        return QStringLiteral("Exercice ") + exercice.libelle + QStringLiteral(" ouvert, ") + periodeExercice(exercice);
    QString titre = QStringLiteral("Exercice ") + exercice.libelle + QStringLiteral(" clôturé");
    // The closing time is converted to local time before the date is written, because the day can
    // differ: 23:30 UTC on 31 January is already 1 February in Paris. A closed year without a
    // closing time is announced without a date.
    if (exercice.clotureLe)
        titre += QStringLiteral(" le ") + formaterDate(exercice.clotureLe->toLocalTime());
    return titre + QStringLiteral(", ") + periodeExercice(exercice);
}

QString texteBandeauExercice(const Exercice &exercice)
{
    return exercice.estCloture()
               ? QStringLiteral("Ses dotations ne changent plus. Les Notes et les écritures restent exportables.")
               : QStringLiteral("Les dotations suivent le registre : une acquisition, une sortie ou une fiche corrigée "
                                "les recalcule. La clôture les fige.");
}

QString libelleOuvrirSuivant(const Exercice &exercice)
{
    const QDate debut = exercice.debut.date();
    // A start on 1 January is enough to name the next year by number, taken from the end date: a
    // year ending on 31/12/2025 gives 2026. Any other start gets the neutral wording, as a single
    // number would not describe the period.
    if (debut.day() == 1 && debut.month() == 1)
        return QStringLiteral("Ouvrir l’exercice ") + QString::number(exercice.fin.date().year() + 1);
    return QStringLiteral("Ouvrir l’exercice suivant");
}

// The list must be in chronological order, since its last entry is taken as the latest year. The
// emptiness test has to come before last(), which requires an element.
bool peutOuvrirSuivant(const Exercice &exercice, const QList<Exercice> &exercices, bool peutCalculer)
{
    return peutCalculer && exercice.estCloture() && !exercices.isEmpty() && exercices.last().id == exercice.id;
}

QDate debutExerciceSuivant(const Exercice &exercice)
{
    // addDays carries over months and years: 31/12/2025 gives 01/01/2026.
    return exercice.fin.date().addDays(1);
}

QList<CarteChiffreEtat> cartesChiffresExercice(const TotauxDotations &totaux, const NotesAnnexes &notes)
{
    const qint64 derogatoire = totaux.total.derogatoire;
    // The word carries the sign, so the amount is written without it: -500 reads as a "reprise" of
    // 500 and 500 as a "dotation" of 500.
    const QString sousTitreDotations =
        derogatoire == 0 ? QStringLiteral("sans amortissement dérogatoire")
                         : QStringLiteral("dérogatoire : ") +
                               (derogatoire < 0 ? QStringLiteral("reprise") : QStringLiteral("dotation")) +
                               QStringLiteral(" de ") + formaterMontant(qAbs(derogatoire));
    // The first two cards read the closing figure from the totals of Notes 3A and 3C, the same
    // figures as column D of those tables. The net value is taken from controleValeurNette and not
    // subtracted here.
    return {
        {QStringLiteral("Valeur brute à la clôture"),
         formaterMontant(notes.note3a.total.montants.valeur(QStringLiteral("cloture"), 0)),
         QStringLiteral("Note 3A, colonne D")},
        {QStringLiteral("Amortissements cumulés"),
         formaterMontant(notes.note3c.total.montants.valeur(QStringLiteral("cloture"), 0)),
         QStringLiteral("Note 3C, colonne D")},
        {QStringLiteral("Valeur nette comptable"), formaterMontant(notes.controleValeurNette),
         QStringLiteral("brut − amortissements")},
        {QStringLiteral("Dotations de l’exercice"), formaterMontant(totaux.total.comptable), sousTitreDotations},
    };
}

// The record number wins over the internal identifier, even when it is an empty string; the
// identifier is used only when no number is present.
QString libelleFiche(const std::optional<QString> &numero, const std::optional<qint64> &bien)
{
    if (numero)
        return *numero;
    return QStringLiteral("Fiche n° ") + (bien ? QString::number(*bien) : QString());
}

QStringList textesAnomalies(const QList<Anomalie> &anomalies)
{
    const qsizetype n = anomalies.size();
    // The suffixes keep the sentence in agreement: 1 gives "1 bien ne se calcule pas : absent des
    // états", 3 gives "3 biens ne se calculent pas : absents des états". The title is produced for
    // an empty list too, so a caller wanting silence must test for that itself.
    QStringList textes{QString::number(n) + QStringLiteral(" bien") + pluriel(n) + QStringLiteral(" ne se calcule") +
                       pluriel(n, "nt") + QStringLiteral(" pas : absent") + pluriel(n) + QStringLiteral(" des états")};
    // Seven anomalies give the title, five detail lines and "… et 2 autre(s).".
    for (qsizetype i = 0; i < qMin<qsizetype>(n, 5); ++i)
        textes << libelleFiche(anomalies[i].numero, anomalies[i].bien) + QStringLiteral(" : ") + anomalies[i].message;
    if (n > 5)
        textes << QStringLiteral("… et ") + QString::number(n - 5) + QStringLiteral(" autre(s).");
    return textes;
}

QString formaterChangement(qint64 avant, qint64 apres)
{
    if (avant == apres)
        return QStringLiteral("inchangé");
    return formaterMontant(avant) + QStringLiteral(" → ") + formaterMontant(apres);
}

QString titreSimulation(const RecalculDotations &simulation)
{
    // The announced count is used, not the size of the changements list, which may hold fewer
    // entries; resteChangements reports the difference.
    const qint64 n = simulation.nbChangements;
    if (n == 0)
        return QStringLiteral("Simulation : le recalcul ne changerait aucune dotation des exercices ouverts.");
    return QStringLiteral("Simulation : ") + formaterNombre(n) + QStringLiteral(" dotation") +
           (n < 2 ? QStringLiteral(" changerait") : QStringLiteral("s changeraient")) +
           QStringLiteral(" sur les exercices ouverts. Rien n’est encore enregistré.");
}

std::optional<QString> anomaliesSimulation(const RecalculDotations &simulation)
{
    const qsizetype k = simulation.anomalies.size();
    if (k == 0)
        return std::nullopt;
    return QString::number(k) + QStringLiteral(" fiche") + pluriel(k) + QStringLiteral(" ne se calcule") +
           pluriel(k, "nt") + QStringLiteral(" pas.");
}

// Writes both amounts even when they are equal, unlike formaterChangement.
QString ligneChangement(const ChangementDotation &c)
{
    return libelleFiche(c.numero, c.bien) + u' ' + c.designation.value_or(QString()) + QStringLiteral(" · ") +
           c.exercice + QStringLiteral(" · ") + c.nature + QStringLiteral(" : ") + formaterMontant(c.avant) +
           QStringLiteral(" → ") + formaterMontant(c.apres);
}

std::optional<QString> resteChangements(const RecalculDotations &simulation)
{
    // With 40 changes announced and 25 listed, 15 remain. A list as long as the count, or longer,
    // gives nothing.
    const qint64 reste = simulation.nbChangements - simulation.changements.size();
    if (reste <= 0)
        return std::nullopt;
    return QStringLiteral("… et ") + formaterNombre(reste) + QStringLiteral(" autres.");
}

// Recalculated assets and anomalies are two separate counts, each with its own agreement: 12 and 1
// give "12 biens recalculés ; 1 ne se calcule pas.".
QString titreResultatRecalcul(const RecalculDotations &resultat)
{
    const qint64 b = resultat.biens;
    const qsizetype k = resultat.anomalies.size();
    QString titre =
        formaterNombre(b) + QStringLiteral(" bien") + pluriel(b) + QStringLiteral(" recalculé") + pluriel(b);
    if (k == 0)
        return titre + QStringLiteral(", sans anomalie.");
    return titre + QStringLiteral(" ; ") + QString::number(k) + QStringLiteral(" ne se calcule") + pluriel(k, "nt") +
           QStringLiteral(" pas.");
}

QString titreEcartsRecalcul(qsizetype e)
{
    return QStringLiteral("Exercices clôturés : ") + QString::number(e) + QStringLiteral(" dotation") + pluriel(e) +
           QStringLiteral(" différente") + pluriel(e);
}

// The recorded amount comes first and the recalculated one second; both are labelled because the
// line reports a difference, not a change made.
QString ligneEcartRecalcul(const EcartRecalcul &e)
{
    return libelleFiche(e.numero, e.bien) + QStringLiteral(" · ") + e.exercice + QStringLiteral(" · ") + e.nature +
           QStringLiteral(" : enregistré ") + formaterMontant(e.enregistre) + QStringLiteral(", calculé ") +
           formaterMontant(e.calcule);
}

QString messageExerciceOuvert(const Exercice &ouvert, const RecalculDotations &calcul)
{
    QString message = QStringLiteral("Exercice ") + ouvert.libelle +
                      QStringLiteral(" ouvert ; dotations calculées pour ") + formaterNombre(calcul.biens) +
                      QStringLiteral(" biens");
    // The count of anomalies is added in brackets only when there are some; otherwise a full stop
    // ends the sentence.
    if (!calcul.anomalies.isEmpty())
        return message + QStringLiteral(" (") + QString::number(calcul.anomalies.size()) +
               QStringLiteral(" anomalie(s)).");
    return message + u'.';
}

std::optional<Exercice> exerciceOuvertAvant(const Exercice &exercice, const QList<Exercice> &exercices)
{
    // The comparison is strict, so the year itself and any other with the same start are left out.
    // The first match in list order is returned, which is the earliest only if the list is sorted
    // by date.
    for (const Exercice &e : exercices)
        if (e.debut < exercice.debut && !e.estCloture())
            return e;
    return std::nullopt;
}

// Takes a result such as that of exerciceOuvertAvant: nothing means the check passes, a value
// names the year to close first.
QString verificationExercicesPrecedents(const std::optional<Exercice> &ouvertAvant)
{
    if (!ouvertAvant)
        return QStringLiteral("Les exercices précédents sont clôturés.");
    return QStringLiteral("L’exercice ") + ouvertAvant->libelle +
           QStringLiteral(" est encore ouvert : clôturez-le d’abord.");
}

QString verificationAnomalies(qsizetype anomalies)
{
    if (anomalies == 0)
        return QStringLiteral("Tous les biens du registre se calculent.");
    return QString::number(anomalies) +
           QStringLiteral(" bien(s) ne se calculent pas : corrigez-les, sinon la clôture sera refusée.");
}
