#pragma once

// L'imprimante d'étiquettes en réseau : une connexion TCP brute au port de l'imprimante (9100
// le plus souvent) par travail, où l'on écrit le ZPL puis que l'on ferme. Rien n'est relu de
// l'imprimante : un travail est envoyé quand ses octets sont écrits et vidés.

#include "socle/conteneur.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

struct ImprimanteReseau {
    QString hote; // sans blancs autour, jamais vide
    int port = 9100;

    friend bool operator==(const ImprimanteReseau &, const ImprimanteReseau &) = default;
};

// Sans réponse ni progrès pendant ce délai, la connexion ou l'écriture est abandonnée.
constexpr std::chrono::milliseconds delaiImprimanteReseau{10'000};

// Envoie les octets à hote:port, ferme la connexion dans tous les cas. Lève ErreurApi quand
// l'imprimante ne répond pas, quand l'écriture échoue et quand elle reste bloquée plus que
// `delai`.
QCoro::Task<> envoyerImprimanteReseau(QString hote, int port, QByteArray octets,
                                      std::chrono::milliseconds delai = delaiImprimanteReseau);

using EnvoiImprimante = std::function<QCoro::Task<>(QString hote, int port, QByteArray octets)>;
// Le seul chemin du travail vers le réseau ; les essais le remplacent.
extern const Provider<EnvoiImprimante> envoiImprimanteProvider;

// La dernière imprimante servie, en mémoire seulement, gardée d'un dossier à l'autre.
class NotificateurImprimanteReseau : public Notificateur<std::optional<ImprimanteReseau>> {
public:
    std::optional<ImprimanteReseau> construire() override { return std::nullopt; }
    void retenir(ImprimanteReseau imprimante) { definirEtat(std::move(imprimante)); }
};
extern const ProviderNotifier<NotificateurImprimanteReseau> imprimanteReseauProvider;

QString messageImprimanteMuette(const QString &hote, int port);
