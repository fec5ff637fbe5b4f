/*
 * Adds readers that reject a present value of the wrong type through echouer, next to lenient date
 * and amount readers built on LecteurJson and lireEntier.
 */
#include "model/lecture_stricte.h"
#include "model/lecteur_json.h"

#include <algorithm>

std::optional<QString> texteStrict(const LecteurJson &l, std::string_view cle)
{
    const simdjson::dom::element v = l[cle];
    if (v.is_null())
        return std::nullopt;
    const std::optional<std::string_view> texte = texteUtf8(v);
    if (!texte)
        l.echouer(cle, "n’est pas un texte");
    return versQString(*texte);
}

simdjson::dom::element objetStrict(const LecteurJson &l, std::string_view cle)
{
    const simdjson::dom::element v = l[cle];
    if (!v.is_null() && !v.is_object())
        l.echouer(cle, "n’est pas un objet");
    // Wrong types have already thrown, so null is the one case lireCarte replaces with an empty
    // object.
    return lireCarte(v);
}

QDateTime date1erJanvier2000()
{
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
}

QDateTime dateOu1erJanvier2000(const LecteurJson &l, std::string_view cle)
{
    return l.date(cle).value_or(date1erJanvier2000());
}

CarteOrdonnee<qint64> lireMontants(const ValeurLue &objet, std::initializer_list<std::string_view> exclues)
{
    CarteOrdonnee<qint64> montants;
    for (const auto [cle, valeur] : valeurDe<simdjson::dom::object>(lireCarte(objet))) {
        // A number written as text is skipped, though lireEntier could read it. 3.9 gives 3; a
        // repeated key keeps its first place and takes the last value.
        if (!valeur.is_number() || std::find(exclues.begin(), exclues.end(), cle) != exclues.end())
            continue;
        if (const auto v = lireEntier(valeur))
            montants.inserer(versQString(cle), *v);
    }
    return montants;
}
