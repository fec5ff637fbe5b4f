/*
 * Supplies the labels of the log's filter menus and turns a field's JSON value into display text.
 * texteValeurJournal tries the cases from most to least specific: no value, structured value,
 * identifier that can be named, then raw text. An identifier that cannot be named ends up as raw
 * text, so the value stays visible.
 */
#include "admin/journal_valeurs.h"

#include "locations/index_lieux.h"

#include <QRegularExpression>

#include <optional>

const QList<QPair<QString, QString>> &familleActionsJournal()
{
    // Built once on the first call, so the returned reference stays valid. The order of entries is
    // the menu order, and the final dot is part of each prefix.
    static const QList<QPair<QString, QString>> familles{
        {QStringLiteral("bien."), QStringLiteral("Biens")},
        {QStringLiteral("sortie."), QStringLiteral("Sorties")},
        {QStringLiteral("transfert."), QStringLiteral("Bons de mouvement")},
        {QStringLiteral("campagne."), QStringLiteral("Campagnes")},
        {QStringLiteral("zone."), QStringLiteral("Zones d’inventaire")},
        {QStringLiteral("ecart."), QStringLiteral("Écarts")},
        {QStringLiteral("pv."), QStringLiteral("Procès-verbaux")},
        {QStringLiteral("exercice."), QStringLiteral("Exercices")},
        {QStringLiteral("piece."), QStringLiteral("Pièces jointes")},
        {QStringLiteral("acces."), QStringLiteral("Accès")},
        {QStringLiteral("lieu."), QStringLiteral("Lieux")},
        {QStringLiteral("journal."), QStringLiteral("Journal")},
    };
    return familles;
}

const QList<QPair<QString, QString>> &periodesJournal()
{
    static const QList<QPair<QString, QString>> periodes{
        {QStringLiteral("mois"), QStringLiteral("Ce mois-ci")},
        {QStringLiteral("30j"), QStringLiteral("30 derniers jours")},
        {QStringLiteral("annee"), QStringLiteral("Cette année")},
        {QStringLiteral("annee_prec"), QStringLiteral("L’an dernier")},
    };
    return periodes;
}

namespace {

// Un entier JSON, ou un texte qui n'écrit qu'un nombre entier.
std::optional<qint64> identifiant(const Json &valeur)
{
    // A number written with a decimal part, such as 12.0, is not an integer for the JSON library
    // and yields no identifier.
    if (valeur.is_number_integer())
        return valeur.get<qint64>();
    if (valeur.is_string()) {
        // toLongLong alone would also accept surrounding spaces or a plus sign. The pattern
        // refuses " 12" and "+12", while "12" and "-3" pass.
        static const QRegularExpression entier(QStringLiteral("^-?[0-9]+$"));
        const QString texte = versQString(valeur.get<std::string>());
        bool ok = false;
        const qint64 id = texte.toLongLong(&ok);
        // ok is false for digits that overflow 64 bits, so such a text is treated as no
        // identifier.
        if (ok && entier.match(texte).hasMatch())
            return id;
    }
    return std::nullopt;
}

QString texteBrutValeur(const Json &valeur)
{
    // Strings are taken out directly because dump would put JSON quotes around them and escape
    // some characters.
    if (valeur.is_string())
        return versQString(valeur.get<std::string>());
    return versQString(valeur.dump());
}

} // namespace

QString texteValeurJournal(const QString &champ, const Json *valeur, const ContexteValeursJournal &contexte)
{
    // The pointer is tested first, as an absent field arrives as a null pointer and a JSON null as
    // a real value.
    if (!valeur || valeur->is_null())
        return QStringLiteral("—");
    if (valeur->is_object() || valeur->is_array())
        return versQString(valeur->dump(2));
    if (champ == u"lieu_id") {
        // While the index is missing, a lieu_id of 12 falls through and is shown as 12.
        if (const std::optional<qint64> id = identifiant(*valeur); id && contexte.lieux)
            return contexte.lieux->libelleCheminLieu(*id);
    } else if (champ == u"famille_id") {
        // An id absent from the table, or a table still empty, also falls through to the raw
        // value.
        if (const std::optional<qint64> id = identifiant(*valeur))
            if (const auto it = contexte.familles.constFind(*id); it != contexte.familles.constEnd())
                return *it;
    }
    return texteBrutValeur(*valeur);
}
