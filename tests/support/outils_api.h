#pragma once

// Outils communs des tests de la couche API.

#include "api/client_api_http.h"
#include "api/erreur_api.h"
#include "api/lecture_reponse.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

// Le client HTTP avec ses primitives à portée des tests. Elles rendent ici une copie
// possédée de la réponse (copierJson), que l'essai garde aussi longtemps qu'il veut.
class ClientEssai : public ClientApiHttp {
public:
    using ClientApi::telechargerOctets;
    using ClientApiHttp::ClientApiHttp;

    // La réponse telle que le client la lit, dans son document.
    QCoro::Task<ValeurLue> envoyerGetLu(QString chemin) { return ClientApi::envoyerGet(std::move(chemin)); }

    QCoro::Task<Json> envoyerGet(QString chemin, Parametres requete = {})
    {
        co_return copierJson(co_await ClientApi::envoyerGet(std::move(chemin), std::move(requete)));
    }
    QCoro::Task<Json> envoyerPost(QString chemin)
    {
        co_return copierJson(co_await ClientApi::envoyerPost(std::move(chemin)));
    }
    QCoro::Task<Json> envoyerPost(QString chemin, Json corps)
    {
        co_return copierJson(co_await ClientApi::envoyerPost(std::move(chemin), std::move(corps)));
    }
    QCoro::Task<Json> envoyerPost(QString chemin, Formulaire formulaire)
    {
        co_return copierJson(co_await ClientApi::envoyerPost(std::move(chemin), std::move(formulaire)));
    }
    QCoro::Task<Json> envoyerPatch(QString chemin, Json corps)
    {
        co_return copierJson(co_await ClientApi::envoyerPatch(std::move(chemin), std::move(corps)));
    }
    QCoro::Task<Json> envoyerPut(QString chemin, Json corps)
    {
        co_return copierJson(co_await ClientApi::envoyerPut(std::move(chemin), std::move(corps)));
    }
    QCoro::Task<Json> envoyerDelete(QString chemin, std::optional<Json> corps = std::nullopt)
    {
        co_return copierJson(co_await ClientApi::envoyerDelete(std::move(chemin), std::move(corps)));
    }
    QCoro::Task<Json> envoyerFichier(QString chemin, FichierNomme fichier, CarteOrdonnee<QString> champs = {})
    {
        co_return copierJson(
            co_await ClientApi::envoyerFichier(std::move(chemin), std::move(fichier), std::move(champs)));
    }
    QCoro::Task<Json> envoyerImportRegistre(QString chemin, FichierNomme fichier, ParametresImport parametres)
    {
        co_return copierJson(
            co_await ClientApi::envoyerImportRegistre(std::move(chemin), std::move(fichier), std::move(parametres)));
    }
    QCoro::Task<Json> envoyerFormulaire(QString chemin, Formulaire formulaire, DelaisEchange delais)
    {
        co_return copierJson(co_await ClientApi::envoyerFormulaire(std::move(chemin), std::move(formulaire), delais));
    }
};

namespace detail_essai {

// Partagée avec la coroutine de suivi : quand le délai d'essai échoit, la tâche suivie
// peut finir bien plus tard (au démontage du test) et doit encore trouver où écrire.
template <typename T> struct Attente {
    QEventLoop boucle;
    bool fini = false;
    std::exception_ptr erreur;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> resultat{};
};

template <typename T> QCoro::Task<> suivre(std::shared_ptr<Attente<T>> attente, QCoro::Task<T> tache)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(tache);
        else
            attente->resultat = co_await std::move(tache);
    } catch (...) {
        attente->erreur = std::current_exception();
    }
    attente->fini = true;
    attente->boucle.quit();
}

} // namespace detail_essai

// Attend la fin d'une tâche dans une boucle imbriquée, au plus `delaiMs` ; relance son
// exception. (QCoro::waitFor ne revient jamais d'une tâche qui échoue.)
template <typename T> T attendre(QCoro::Task<T> tache, int delaiMs = 15000)
{
    const auto attente = std::make_shared<detail_essai::Attente<T>>();
    auto suivi = detail_essai::suivre(attente, std::move(tache));
    if (!attente->fini) {
        QTimer::singleShot(delaiMs, &attente->boucle, [boucle = &attente->boucle] { boucle->quit(); });
        attente->boucle.exec();
    }
    if (!attente->fini)
        throw std::runtime_error("tâche toujours en cours à la fin du délai d'essai");
    if (attente->erreur)
        std::rethrow_exception(attente->erreur);
    if constexpr (!std::is_void_v<T>)
        return std::move(*attente->resultat);
}

// L'ErreurApi d'une tâche qui doit échouer ; rien si elle réussit ou échoue autrement.
template <typename T> std::optional<ErreurApi> erreurApiDe(QCoro::Task<T> tache)
{
    try {
        attendre(std::move(tache));
    } catch (const ErreurApi &erreur) {
        return erreur;
    } catch (...) {
    }
    return std::nullopt;
}

// Vrai quand la tâche échoue par ErreurFormat (une réponse qu'un lecteur refuse).
template <typename T> bool echoueParFormat(QCoro::Task<T> tache)
{
    try {
        attendre(std::move(tache));
    } catch (const ErreurFormat &) {
        return true;
    } catch (...) {
    }
    return false;
}

// Fait tourner la boucle d'événements un moment (les signaux du fil HTTP arrivent).
inline void laisserTourner(int millisecondes = 30)
{
    QTest::qWait(millisecondes);
}

inline QString texteUtf8(const char *texte)
{
    return QString::fromUtf8(texte);
}

// QCOMPARE ne sait pas comparer deux Json (conversions implicites) : on compare leur texte,
// ordre des clés compris.
#define COMPARER_JSON(reel, attendu)                                                                                   \
    QCOMPARE(QString::fromStdString((reel).dump()), QString::fromStdString(Json(attendu).dump()))

namespace QTest {
template <> inline char *toString(const ErreurApi &erreur)
{
    return qstrdup(erreur.what());
}
} // namespace QTest
