#pragma once

#include "model/sauvegardes.h"
#include "socle/abonnement.h"
#include "ui/tons.h"

#include <QMargins>
#include <QString>
#include <QWidget>

#include <optional>

class EncadreAvis;

// L'alerte des sauvegardes du serveur ; ne prend aucune place sans alerte.
class BandeauSauvegardes : public QWidget {
    Q_OBJECT
public:
    BandeauSauvegardes(Conteneur &conteneur, QMargins marges, QWidget *parent = nullptr);

    // Nul tant qu'aucune alerte n'a été montrée.
    EncadreAvis *encadre() const { return encadre_; }

protected:
    bool event(QEvent *evenement) override;

private:
    void recevoir(const EtatAsync<std::optional<EtatSauvegardes>> &etat);
    void afficher();

    Abonnement abonnement_;
    std::optional<QString> alerte_;
    Ton ton_ = Ton::warn;
    EncadreAvis *encadre_ = nullptr;
};
