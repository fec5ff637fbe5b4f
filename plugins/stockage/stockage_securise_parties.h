#pragma once

// Le Gestionnaire d'identifiants de Windows refuse une valeur de plus de 2 560 octets, et
// "tavelin.session" tient tout le profil. Une valeur trop longue est donc rangée en parties
// numérotées ("<clé>.partie-1", ...), la clé elle-même ne gardant qu'une marque et leur
// nombre. Une valeur courte reste telle quelle sous sa clé. Les opérations passent une à une,
// dans l'ordre des appels : une lecture ne voit jamais une écriture à moitié faite, et la
// dernière écriture demandée est celle qui reste.

#include "socle/file_serie.h"
#include "socle/services_plateforme.h"

#include <memory>

class StockageSecuriseParParties : public StockageSecurise {
public:
    // Budget UTF-8 d'une partie : 1 280 octets tiennent dans 2 560 octets que le coffre
    // compte les caractères en UTF-8 ou en UTF-16.
    static constexpr qsizetype octetsParPartieParDefaut = 1280;

    explicit StockageSecuriseParParties(std::shared_ptr<StockageSecurise> coffre,
                                        qsizetype octetsParPartie = octetsParPartieParDefaut);

    QCoro::Task<std::optional<QString>> lire(QString cle) override;
    QCoro::Task<> ecrire(QString cle, QString valeur) override;
    QCoro::Task<> supprimer(QString cle) override;

    static QString clePartie(const QString &cle, int numero);

private:
    std::shared_ptr<StockageSecurise> coffre_;
    qsizetype octetsParPartie_;
    FileSerie file_;
};
