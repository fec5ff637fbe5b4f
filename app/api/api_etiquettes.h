#pragma once

// Les opérations des étiquettes : compteurs, biens à étiqueter, lots d'étiquettes vierges,
// pose et impression.
// Une facette du client (api/client_api.h), qui en est le seul type concret.

#include "model/biens.h"
#include "model/etiquettes.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ClientApi;

class ApiEtiquettes {
public:
    QCoro::Task<CompteursEtiquettes> lireCompteursEtiquettes(qint64 dossier);
    // Les biens présents, 100 par page, selon l'état de leur étiquette.
    QCoro::Task<PageBiens> listerBiensEtiquettes(qint64 dossier, QString etiquette, std::optional<qint64> lieu,
                                                 qint64 page, QString recherche);
    QCoro::Task<QList<LotEtiquettes>> listerLotsEtiquettes(qint64 dossier);
    struct LotCree {
        qint64 lot = 0;
        QStringList numeros;
    };
    QCoro::Task<LotCree> creerLotEtiquettes(qint64 dossier, qint64 quantite);
    // Toutes les pages du lot, une requête à la fois, dans l'ordre des pages ; un lot qui
    // annonce plus de pagesEtiquettesViergesMax pages est refusé (ErreurFormat).
    static constexpr qint64 pagesEtiquettesViergesMax = 500;
    QCoro::Task<QList<EtiquetteVierge>> listerEtiquettesVierges(qint64 dossier, qint64 lot,
                                                                std::optional<QString> statutEtiquette = std::nullopt);
    // Le nombre d'étiquettes annulées.
    QCoro::Task<qint64> annulerEtiquettesVierges(qint64 dossier, QStringList numeros, QString motif);
    QCoro::Task<> poserEtiquette(qint64 dossier, QString numero, qint64 bien);
    // Le nombre d'étiquettes notées imprimées ; 0 quand le serveur n'en dit rien.
    QCoro::Task<qint64> noterEtiquettesImprimees(qint64 dossier, QList<qint64> biens);

protected:
    ApiEtiquettes() = default;
    ~ApiEtiquettes() = default;

private:
    ClientApi &client();
};

// Le client de la session (clientApiProvider) vu par les étiquettes, sans le reste du client.
std::shared_ptr<ApiEtiquettes> apiEtiquettes(const std::shared_ptr<ClientApi> &client);
