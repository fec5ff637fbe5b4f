#pragma once

// Mots de lecture plus exigeants que ceux de LecteurJson, pour les enregistrements
// dont le serveur garantit le genre : un genre inattendu y fait échouer toute la
// réponse au lieu de retomber sur le défaut.

#include "model/lecteur_json.h"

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
simdjson::dom::element objetStrict(const LecteurJson &l, std::string_view cle);

// Date, défaut 1er janvier 2000 : pour les dates que les écrans supposent toujours là.
QDateTime date1erJanvier2000();
QDateTime dateOu1erJanvier2000(const LecteurJson &l, std::string_view cle);

// Toutes les entrées numériques d'un objet, tronquées en entiers, dans l'ordre du
// serveur, sauf les clés exclues. Un nombre hors des entiers 64 bits est écarté.
CarteOrdonnee<qint64> lireMontants(const ValeurLue &objet, std::initializer_list<std::string_view> exclues = {});

// Liste stricte de R : null donne une liste vide ; une valeur qui n'est pas une liste,
// ou un élément qui n'est pas un objet, lève ErreurFormat.
template <typename F>
auto lireListeStricte(simdjson::dom::element valeur, const char *enregistrement, F lire)
    -> QList<std::invoke_result_t<F, const simdjson::dom::element &>>
{
    QList<std::invoke_result_t<F, const simdjson::dom::element &>> resultat;
    if (valeur.is_null())
        return resultat;
    simdjson::dom::array liste;
    if (valeur.get(liste) != simdjson::SUCCESS)
        throw ErreurFormat(QStringLiteral("%1 : liste attendue").arg(QString::fromUtf8(enregistrement)));
    resultat.reserve(qsizetype(liste.size()));
    for (const simdjson::dom::element e : liste) {
        if (!e.is_object())
            throw ErreurFormat(
                QStringLiteral("%1 : élément de liste qui n’est pas un objet").arg(QString::fromUtf8(enregistrement)));
        resultat.append(lire(e));
    }
    return resultat;
}

template <typename F>
auto listeStricte(const LecteurJson &l, std::string_view cle, F lire)
    -> QList<std::invoke_result_t<F, const simdjson::dom::element &>>
{
    const simdjson::dom::element v = l[cle];
    simdjson::dom::array liste;
    const bool estListe = v.get(liste) == simdjson::SUCCESS;
    if (!v.is_null() && !estListe)
        l.echouer(cle, "n’est pas une liste");
    if (estListe)
        for (const simdjson::dom::element e : liste)
            if (!e.is_object())
                l.echouer(cle, "contient un élément qui n’est pas un objet");
    return lireListeStricte(v, l.enregistrement(), lire);
}
