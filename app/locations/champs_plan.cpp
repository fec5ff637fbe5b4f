/*
 * Moves an amortisation plan between its stored form, the text typed in a form and the JSON sent
 * to the server. chargerPlan fills the fields, proposerCoefficient completes an empty coefficient,
 * and versJsonPlan reads the fields back, writing what is missing into a map of errors keyed by
 * field path. Durations are typed in years but stored and sent in months, and decimals are shown
 * with a comma. The text controllers are held through QPointer and tested before use, because they
 * can be destroyed before the plan that refers to them. libellePlan needs no form: it writes a
 * plan as one line of text.
 */
#include "locations/champs_plan.h"

#include "ui/champ_controleur.h"
#include "ui/formatage.h"
#include "ui/saisie.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// A controller that is already destroyed reads as empty text, so callers handle it like a field
// left blank.
QString texteDe(const QPointer<ControleurTexte> &controleur)
{
    return controleur ? controleur->texte() : QString();
}

// Le coefficient tapé : rien quand il est vide ou n'est pas un nombre fini.
std::optional<Json> lireCoefficient(const QString &texte)
{
    QString normalise = texte.trimmed();
    normalise.replace(QLatin1Char(','), QLatin1Char('.'));
    // Tried before the decimal pattern so that "3" leaves as an integer, while "2,0" fails here
    // and leaves as 2.0. The anchors cover the whole text, so "2,5x" matches neither pattern.
    static const QRegularExpression entier(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    static const QRegularExpression decimal(
        QStringLiteral("\\A[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    if (entier.match(normalise).hasMatch()) {
        bool ok = false;
        const qint64 valeur = normalise.toLongLong(&ok);
        // A whole number too long for 64 bits does not stop here: it also matches the decimal
        // pattern and is sent as a double.
        if (ok)
            return Json(valeur);
    }
    if (!decimal.match(normalise).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double valeur = normalise.toDouble(&ok);
    // A text such as "1e999" has the right shape but exceeds what a double can hold, so it is
    // refused.
    if (!ok || !std::isfinite(valeur))
        return std::nullopt;
    return Json(valeur);
}

} // namespace

const OptionsMethodes &methodesPlanComptable()
{
    // Built once, at the first call, so the returned reference stays valid. The first text of each
    // pair is the code that versJsonPlan and libellePlan compare against; the second is for
    // display.
    static const OptionsMethodes methodes{
        {QStringLiteral("lineaire"), QStringLiteral("Linéaire")},
        {QStringLiteral("degressif"), QStringLiteral("Dégressif fiscal")},
        {QStringLiteral("non_amortissable"), QStringLiteral("Non amortissable (terrain…)")}};
    return methodes;
}

const OptionsMethodes &methodesPlanFiscal()
{
    static const OptionsMethodes methodes{
        {QStringLiteral("lineaire"), QStringLiteral("Linéaire")},
        {QStringLiteral("degressif"), QStringLiteral("Dégressif fiscal")},
        {QStringLiteral("accelere"), QStringLiteral("Accéléré (1re annuité doublée)")},
        {QStringLiteral("non_amortissable"), QStringLiteral("Non amortissable (terrain…)")}};
    return methodes;
}

ChampsPlan::ChampsPlan(const ArgumentsChampsPlan &a)
    : methode(a.methode), duree(new ControleurTexte(a.duree, a.parent)),
      coefficient(new ControleurTexte(a.coefficient, a.parent))
{
}

void chargerPlan(ChampsPlan &plan, const std::optional<PlanAmortissement> &stocke)
{
    if (!stocke)
        return;
    plan.methode = stocke->methode;
    if (plan.duree)
        plan.duree->definirTexte(
            moisVersAnnees(stocke->dureeMois ? std::optional<int>(int(*stocke->dureeMois)) : std::nullopt));
    // Unlike a missing plan, a missing coefficient empties its field, so that older text does not
    // remain beside the method just loaded.
    if (plan.coefficient)
        plan.coefficient->definirTexte(stocke->coefficient ? texteNombreRecu(*stocke->coefficient) : QString());
}

void proposerCoefficient(ChampsPlan &plan)
{
    // Text already in the coefficient field is never replaced, so a second call changes nothing
    // once a value has been proposed.
    if (plan.methode != QStringLiteral("degressif") || !plan.coefficient || !plan.coefficient->texte().isEmpty())
        return;
    const int mois = anneesVersMois(texteDe(plan.duree)).value_or(60);
    // Whole years only, the extra months are dropped: 54 months count as 4 and give "1,5", 60
    // count as 5 and give "2", 84 count as 7 and give "2,5".
    const int annees = mois / 12;
    plan.coefficient->definirTexte(annees <= 4   ? QStringLiteral("1,5")
                                   : annees <= 6 ? QStringLiteral("2")
                                                 : QStringLiteral("2,5"));
}

std::optional<Json> versJsonPlan(const ChampsPlan &plan, const QString &prefixe, QMap<QString, QString> &erreurs)
{
    // Returns before the other fields are read, so text left there under another method neither
    // raises an error nor gets sent.
    if (plan.methode == QStringLiteral("non_amortissable"))
        return Json{{"methode", "non_amortissable"}, {"duree_mois", 0}};
    // anneesVersMois ne rend jamais moins d'un mois : 0,04 an est refusé comme 0.
    const std::optional<int> mois = anneesVersMois(texteDe(plan.duree));
    // Stops at the first problem: a missing duration is reported alone, even if the coefficient is
    // missing too. Errors are only added to the map, so clearing old ones is up to the caller.
    if (!mois) {
        erreurs.insert(prefixe + QStringLiteral(".duree_mois"),
                       QStringLiteral("Indiquez la durée en années (par exemple 5)."));
        return std::nullopt;
    }
    const bool degressif = plan.methode == QStringLiteral("degressif");
    const std::optional<Json> coefficient = lireCoefficient(texteDe(plan.coefficient));
    // The coefficient counts for this method alone; with the others, whatever the field holds is
    // ignored.
    if (degressif && !coefficient) {
        erreurs.insert(prefixe + QStringLiteral(".coefficient"),
                       QStringLiteral("Indiquez le coefficient (1,5, 2 ou 2,5)."));
        return std::nullopt;
    }
    Json resultat{{"methode", versStdString(plan.methode)}, {"duree_mois", *mois}};
    if (degressif)
        resultat["coefficient"] = *coefficient;
    return resultat;
}

void libererChampsPlan(ChampsPlan &plan)
{
    // Plus tard : une saisie encore reliée peut écrire une dernière fois dans son contrôleur.
    for (QPointer<ControleurTexte> *controleur : {&plan.duree, &plan.coefficient}) {
        // deleteLater leaves the object alive for a while, so the pointer is cleared by hand: from
        // here on texteDe reads empty text and a second call finds nothing to free.
        if (*controleur)
            (*controleur)->deleteLater();
        *controleur = nullptr;
    }
}

QString texteNombreRecu(const Nombre &nombre)
{
    if (nombre.estEntier())
        return QString::number(std::get<qint64>(nombre.valeur));
    // Le texte le plus court qui relit la même valeur, comme le JSON reçu : 2.0, 1.5, 2.25.
    return QString::fromStdString(Json(std::get<double>(nombre.valeur)).dump())
        .replace(QLatin1Char('.'), QLatin1Char(','));
}

QString libellePlan(const QString &methode, std::optional<qint64> dureeMois, const std::optional<Nombre> &coefficient)
{
    QString duree;
    // The leading space lets the duration follow the method name directly. 18 gives " 18 mois", 12
    // gives " 1 an" and 24 gives " 2 ans"; with no duration the text stays empty.
    if (dureeMois) {
        if (*dureeMois % 12 != 0)
            duree = QStringLiteral(" %1 mois").arg(*dureeMois);
        else
            duree =
                QStringLiteral(" %1 an%2").arg(*dureeMois / 12).arg(*dureeMois >= 24 ? QStringLiteral("s") : QString());
    }
    if (methode == QStringLiteral("lineaire"))
        return QStringLiteral("linéaire") + duree;
    if (methode == QStringLiteral("degressif")) {
        QString texte = QStringLiteral("dégressif") + duree;
        if (coefficient)
            texte += QStringLiteral(" (coef. %1)").arg(texteNombreRecu(*coefficient));
        return texte;
    }
    if (methode == QStringLiteral("accelere"))
        return QStringLiteral("accéléré") + duree + QStringLiteral(" (durée normale)");
    // Also the answer for a method code not handled above; the duration is left out.
    return QStringLiteral("non amortissable");
}

QString libellePlan(const PlanAmortissement &plan)
{
    return libellePlan(plan.methode, plan.dureeMois, plan.coefficient);
}
