#pragma once

// Lecteurs d'une réponse déballée (un objet JSON), pour les opérations du client. Une réponse
// se lit dans la foulée : ses éléments ne valent que tant que la ValeurLue rendue vit.

#include "model/lecteur_json.h"

#include <QList>
#include <QtGlobal>

#include <string_view>
#include <type_traits>
#include <vector>

// "data" quand c'est un objet, sinon un objet vide.
simdjson::dom::element lireMapData(simdjson::dom::element corps);
// "data" quand c'est un objet, sinon ErreurFormat.
simdjson::dom::element objetData(simdjson::dom::element corps);
// Rien donne une liste vide ; une liste donne ses objets, dans l'ordre (les autres éléments
// sont écartés) ; toute autre valeur lève ErreurFormat.
std::vector<simdjson::dom::element> lireListeMaps(simdjson::dom::element valeur);
std::vector<simdjson::dom::element> lireListeData(simdjson::dom::element corps);

// Une page plus longue que la taille demandée est coupée à celle-ci : un serveur qui en envoie
// des centaines de milliers ne fait pas tout montrer. Dit une fois au journal, par réponse.
template <typename Page> Page couperPage(Page page, qsizetype taille, const char *liste)
{
    if (page.data.size() > taille) {
        qWarning("Tavelin : page de %s de %lld éléments pour %lld demandés, coupée", liste,
                 static_cast<long long>(page.data.size()), static_cast<long long>(taille));
        page.data.resize(taille);
    }
    return page;
}

// Chaque objet de "data" lu par le lecteur, dans l'ordre du serveur.
template <typename F>
auto listeDepuisData(simdjson::dom::element corps, F lire)
    -> QList<std::decay_t<std::invoke_result_t<F, const simdjson::dom::element &>>>
{
    QList<std::decay_t<std::invoke_result_t<F, const simdjson::dom::element &>>> resultat;
    const std::vector<simdjson::dom::element> elements = lireListeData(corps);
    resultat.reserve(qsizetype(elements.size()));
    for (const simdjson::dom::element &element : elements)
        resultat.append(lire(element));
    return resultat;
}
