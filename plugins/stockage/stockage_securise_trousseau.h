#pragma once

// Le stockage sécurisé du système par QtKeychain : Gestionnaire d'identifiants sous Windows,
// Secret Service sous Linux ; service "Tavelin", une entrée par clé. Jamais le repli en
// clair de QtKeychain.

#include "socle/services_plateforme.h"

#include <memory>
#include <stdexcept>

// Échec du coffre lui-même (refus, coffre verrouillé, aucun service) : il fait échouer
// l'opération appelante.
class ErreurStockageSecurise : public std::runtime_error {
public:
    explicit ErreurStockageSecurise(const QString &message);
};

class StockageSecuriseTrousseau : public StockageSecurise {
public:
    explicit StockageSecuriseTrousseau(QString service = QStringLiteral("Tavelin"));

    QCoro::Task<std::optional<QString>> lire(QString cle) override;
    QCoro::Task<> ecrire(QString cle, QString valeur) override;
    QCoro::Task<> supprimer(QString cle) override;

private:
    QString service_;
};

// Ce que le programme enregistre pour stockageSecuriseProvider : le trousseau du système,
// les valeurs longues rangées en parties.
std::shared_ptr<StockageSecurise> creerStockageSecuriseSysteme();
