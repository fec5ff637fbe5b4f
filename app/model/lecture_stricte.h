#pragma once

// Mots de lecture plus exigeants que ceux de LecteurJson, pour les enregistrements
// dont le serveur garantit le genre : un genre inattendu y fait échouer toute la
// réponse au lieu de retomber sur le défaut.

#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>

// Texte strict : un texte, ou rien pour une clé absente ou nulle ; tout autre genre
// lève ErreurFormat.
std::optional<QString> texteStrict(const LecteurJson &l, std::string_view cle);

// Objet strict : l'objet, ou un objet vide pour une clé absente ou nulle ; tout autre
// genre lève ErreurFormat.
const Json &objetStrict(const LecteurJson &l, std::string_view cle);

// Date, défaut 1er janvier 2000 : pour les dates que les écrans supposent toujours là.
QDateTime date1erJanvier2000();
QDateTime dateOu1erJanvier2000(const LecteurJson &l, std::string_view cle);

// Toutes les entrées numériques d'un objet, tronquées en entiers, dans l'ordre du
// serveur, sauf les clés exclues. Un nombre hors des entiers 64 bits est écarté.
CarteOrdonnee<qint64> lireMontants(const Json &objet, std::initializer_list<std::string_view> exclues = {});

// Liste stricte de R : null donne une liste vide ; une valeur qui n'est pas une liste,
// ou un élément qui n'est pas un objet, lève ErreurFormat.
template <typename F>
auto lireListeStricte(const Json &valeur, const char *enregistrement, F lire)
    -> QList<std::invoke_result_t<F, const Json &>>
{
    QList<std::invoke_result_t<F, const Json &>> resultat;
    if (valeur.is_null())
        return resultat;
    if (!valeur.is_array())
        throw ErreurFormat(QStringLiteral("%1 : liste attendue").arg(QString::fromUtf8(enregistrement)));
    resultat.reserve(qsizetype(valeur.size()));
    for (const Json &e : valeur) {
        if (!e.is_object())
            throw ErreurFormat(
                QStringLiteral("%1 : élément de liste qui n’est pas un objet").arg(QString::fromUtf8(enregistrement)));
        resultat.append(lire(e));
    }
    return resultat;
}

template <typename F>
auto listeStricte(const LecteurJson &l, std::string_view cle, F lire) -> QList<std::invoke_result_t<F, const Json &>>
{
    const Json &v = l[cle];
    if (!v.is_null() && !v.is_array())
        l.echouer(cle, "n’est pas une liste");
    if (v.is_array())
        for (const Json &e : v)
            if (!e.is_object())
                l.echouer(cle, "contient un élément qui n’est pas un objet");
    return lireListeStricte(v, l.enregistrement(), lire);
}
