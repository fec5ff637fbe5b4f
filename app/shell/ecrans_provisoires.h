#pragma once

// Pages d'attente des écrans que la table des routes nomme mais qui ne sont pas encore
// construits : une page sur le fond, avec le titre de l'écran (et l'id qu'il reçoit).

#include "socle/ui/routeur.h"

#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

class EcranProvisoire : public QWidget {
    Q_OBJECT
public:
    // cle : l'objectName de la page ("ecran-registre"…).
    EcranProvisoire(const QString &titre, const QString &cle, std::optional<qint64> identifiant = std::nullopt,
                    QWidget *parent = nullptr);

    const QString &titre() const { return titre_; }
    std::optional<qint64> identifiant() const { return identifiant_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QString titre_;
    std::optional<qint64> identifiant_;
};

// Le cadre d'attente des écrans de dossier : il montre la page seule, sans menu.
class CadreProvisoire : public QWidget, public CadreMiseEnPage {
    Q_OBJECT
public:
    explicit CadreProvisoire(QWidget *parent = nullptr);

    QWidget *vueCadre() override { return this; }
    void afficherPage(QWidget *page, const Correspondance &correspondance) override;

    QString location() const { return location_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QVBoxLayout *disposition_;
    QWidget *page_ = nullptr;
    QString location_;
};
