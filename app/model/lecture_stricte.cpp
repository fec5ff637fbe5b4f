#include "model/lecture_stricte.h"

#include <algorithm>

std::optional<QString> texteStrict(const LecteurJson &l, std::string_view cle)
{
    const Json &v = l[cle];
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        l.echouer(cle, "n’est pas un texte");
    return versQString(v.get_ref<const std::string &>());
}

const Json &objetStrict(const LecteurJson &l, std::string_view cle)
{
    const Json &v = l[cle];
    if (!v.is_null() && !v.is_object())
        l.echouer(cle, "n’est pas un objet");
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

CarteOrdonnee<qint64> lireMontants(const Json &objet, std::initializer_list<std::string_view> exclues)
{
    CarteOrdonnee<qint64> montants;
    for (const auto &[cle, valeur] : lireCarte(objet).items()) {
        if (!valeur.is_number() || std::find(exclues.begin(), exclues.end(), cle) != exclues.end())
            continue;
        if (const auto v = lireEntier(valeur))
            montants.inserer(versQString(cle), *v);
    }
    return montants;
}
