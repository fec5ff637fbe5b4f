/*
 * Turns the state of the assistant into column labels, the parameters of a request, the permission
 * to import and the wording of the report. On the columns page the typed texts and chosen indices
 * go into the state; parametresImport checks and converts them, and the resulting analysis feeds
 * importAutorise and the badges. The functions keep nothing between calls, and parametresImport
 * alone writes to the state, to leave its refusal in erreur.
 */
#include "register/import_registre_etat.h"

#include "model/lecture.h"
#include "ui/formatage.h"
#include "ui/saisie.h"
#include "ui/tons.h"

#include <QDateTime>

namespace {

QString pluriel(qint64 n, const QString &mot)
{
    return QString::number(n) + u' ' + mot + (n >= 2 ? QStringLiteral("s") : QString());
}

} // namespace

QString lettreColonne(qint64 indice)
{
    // Numération bijective en base 26 : A…Z, AA…ZZ, AAA…, comme les tableurs.
    QString lettres;
    // A negative index is treated as 0 and so gives A. The + 1 moves to digits running from 1 to
    // 26, as this numbering has no zero.
    qint64 n = qMax<qint64>(0, indice) + 1;
    while (n > 0) {
        // The - 1 here and in the division keeps Z from carrying over. Index 27 gives n = 28:
        // remainder 1, so B, then n = 27 / 26 = 1: remainder 0, so A goes in front, for « AB ».
        const qint64 reste = (n - 1) % 26;
        lettres.prepend(QChar(u'A' + char16_t(reste)));
        n = (n - 1) / 26;
    }
    return lettres;
}

QString titreColonne(const QStringList &entete, qint64 indice)
{
    // An index outside the header, negative included, is handled like an empty title.
    const QString texte = indice >= 0 && indice < entete.size() ? entete.at(indice) : QString();
    return texte.isEmpty() ? QStringLiteral("Colonne ") + QString::number(indice + 1) : texte;
}

QString libelleColonne(const QStringList &entete, qint64 indice)
{
    return lettreColonne(indice) + QStringLiteral(" · ") + titreColonne(entete, indice);
}

bool numeroMappe(const EtatDialogueImportRegistre &etat)
{
    return etat.correspondances.contient(QStringLiteral("numero"));
}

// A successful call does not touch etat.erreur.
std::optional<ParametresImport> parametresImport(EtatDialogueImportRegistre &etat)
{
    if (!etat.lecture)
        return std::nullopt;
    // The missing columns are gathered into one message instead of stopping at the first. They
    // take precedence over an unreadable date, which is reported once the columns are complete.
    QStringList manquantes;
    for (const RoleColonne &role : etat.lecture->roles)
        if (role.obligatoire && !etat.correspondances.contient(role.cle))
            manquantes << role.libelle;
    // Either date is enough, a rule that the obligatoire flag of a single role cannot express.
    if (!etat.correspondances.contient(QStringLiteral("date_mise_en_service")) &&
        !etat.correspondances.contient(QStringLiteral("date_acquisition")))
        manquantes << QStringLiteral("Date de mise en service ou d’acquisition");
    const QString texteDate = etat.texteDateCumul.trimmed();
    std::optional<QDateTime> date;
    if (!texteDate.isEmpty())
        date = lireDateSaisie(texteDate);
    if (!manquantes.isEmpty()) {
        etat.erreur = QStringLiteral("Désignez la colonne : ") + manquantes.join(QStringLiteral(", ")) + u'.';
        return std::nullopt;
    }
    if (!texteDate.isEmpty() && !date) {
        etat.erreur = QStringLiteral("Date des cumuls : écrivez-la jj/mm/aaaa (une fin d’exercice).");
        return std::nullopt;
    }
    ParametresImport p;
    for (const auto &[cle, indice] : etat.correspondances)
        p.colonnes.inserer(cle, Json(indice));
    p.creerLieux = true;
    if (date)
        p.dateCumul = formaterDateIso(*date);
    p.ignorerErreurs = etat.ignorerErreurs;
    p.ligneEntete = etat.lecture->ligneEntete;
    p.numeroPrincipal = etat.numeroPrincipal && numeroMappe(etat);
    // Unlike the date, a tolerance that cannot be read does not stop the request: it is sent as 0.
    p.tolerance = QString::number(lireMontantSaisi(etat.texteTolerance).value_or(0));
    return p;
}

// With 10 assets to import and 2 lines in error, the answer is false until ignorerErreurs is set;
// with no line in error that flag has no effect.
bool importAutorise(const EtatDialogueImportRegistre &etat)
{
    if (!etat.analyse)
        return false;
    const AnalyseImport &a = *etat.analyse;
    return a.bloquants.isEmpty() && a.aImporter >= 1 && (a.enErreur == 0 || etat.ignorerErreurs);
}

QString libelleImporter(qint64 aImporter)
{
    if (aImporter == 0)
        return QStringLiteral("Importer");
    return QStringLiteral("Importer ") + pluriel(aImporter, QStringLiteral("bien"));
}

QString texteEcarterLignes(qint64 enErreur)
{
    if (enErreur == 1)
        return QStringLiteral("Écarter la ligne en erreur et importer les autres");
    return QStringLiteral("Écarter les ") + pluriel(enErreur, QStringLiteral("ligne")) +
           QStringLiteral(" en erreur et importer les autres");
}

// The first badge is present even at zero, then in the warning tone; the others appear from a
// count of 1.
QList<PastilleImport> pastillesRapport(const AnalyseImport &a)
{
    QList<PastilleImport> pastilles;
    pastilles.append({pluriel(a.aImporter, QStringLiteral("bien")) + QStringLiteral(" à importer"),
                      int(a.aImporter == 0 ? Ton::warn : Ton::ok)});
    if (a.enErreur > 0)
        pastilles.append({pluriel(a.enErreur, QStringLiteral("ligne")) + QStringLiteral(" en erreur"), int(Ton::err)});
    if (a.sorties > 0)
        pastilles.append({pluriel(a.sorties, QStringLiteral("sortie")) +
                              QStringLiteral(" avant la reprise, non importée") +
                              (a.sorties >= 2 ? QStringLiteral("s") : QString()),
                          int(Ton::info)});
    if (a.ecartsCumul > 0)
        pastilles.append({pluriel(a.ecartsCumul, QStringLiteral("cumul")) + QStringLiteral(" différent") +
                              (a.ecartsCumul >= 2 ? QStringLiteral("s") : QString()),
                          int(Ton::warn)});
    return pastilles;
}

QString texteLignesARegarder(const AnalyseImport &a)
{
    if (a.lignesTronquees == 0)
        return QStringLiteral("Écart de cumul admis : ") + formaterMontant(a.tolerance) + QStringLiteral(" par bien.");
    // The 500 is part of the wording and is not computed from a.lignes, so it must follow the
    // limit applied by the analysis.
    return QStringLiteral("Les 500 premières ; ") + QString::number(a.lignesTronquees) +
           QStringLiteral(" autres ne sont pas montrées.");
}
