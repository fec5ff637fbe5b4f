#pragma once

// Une écriture envoyée dont la réponse s'est perdue : le serveur l'a peut-être faite. Ce n'est
// pas « impossible de joindre » ; l'écran relit ce qu'elle aurait changé avant qu'on recommence.

#include "api/erreur_api.h"

#include <QString>

#include <optional>

class ErreurIssueInconnue : public ErreurApi {
public:
    ErreurIssueInconnue();
};

// Vrai pour une écriture dont on ne sait pas si le serveur l'a faite.
bool estIssueInconnue(std::exception_ptr erreur);

// La clé d'idempotence des écritures émises pendant qu'elle tient : une par action de
// l'utilisateur, la même sur ses reprises, pour qu'une reprise après une réponse perdue ne fasse
// rien deux fois. Chaque écriture de la portée reçoit "<clé>-<rang>", dans l'ordre d'émission,
// si bien qu'une reprise qui refait la même suite de requêtes retrouve les mêmes clés.
class PorteeIdempotence {
public:
    explicit PorteeIdempotence(QString cle);
    ~PorteeIdempotence();
    PorteeIdempotence(const PorteeIdempotence &) = delete;
    PorteeIdempotence &operator=(const PorteeIdempotence &) = delete;

    // La clé de la prochaine écriture émise, ou rien hors de toute portée.
    static std::optional<QByteArray> prendreCle();
    // La clé de la portée en cours, vide hors de toute portée : une tâche qui écrit encore après
    // une attente (la portée est alors close) en ouvre une dérivée.
    static QString cleCourante();

private:
    QString cle_;
    int rang_ = 0;
    PorteeIdempotence *precedente_;
};

// Une clé aléatoire neuve.
QString nouvelleCleIdempotence();
