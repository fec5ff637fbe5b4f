#pragma once

// Tâches asynchrones : lancement « sans attendre » sûr, reprise au tour suivant,
// garde de durée de vie des vues.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <coroutine>
#include <exception>
#include <functional>

// Ce qui reçoit les échecs des tâches lancées sans gestionnaire propre (la barre de messages
// l'installe ; par défaut, un avertissement dans le journal).
using RapporteurErreurs = std::function<void(std::exception_ptr)>;
void definirRapporteurErreurs(RapporteurErreurs rapporteur);
void rapporterErreur(std::exception_ptr erreur);

// Texte lisible d'une exception quelconque (le message français pour nos erreurs).
QString texteErreur(std::exception_ptr erreur);

// Lance une tâche sans l'attendre. Aucune exception ne s'en échappe : elle va à surErreur,
// sinon au rapporteur global.
void lancer(QCoro::Task<> tache, std::function<void(std::exception_ptr)> surErreur = {});

// Reprend la coroutine au prochain tour de la boucle d'événements. Sert après un co_await
// sur une réponse réseau : QCoro reprend en pleine émission de finished(), où détruire la
// réponse ou son gestionnaire serait une utilisation après libération.
struct TourSuivant {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
inline TourSuivant tourSuivant()
{
    return {};
}

// Garde d'une vue : « n'applique son résultat que si l'écran est encore affiché ».
// À revérifier après chaque co_await.
template <class T> QPointer<T> garde(T *objet)
{
    return QPointer<T>(objet);
}
