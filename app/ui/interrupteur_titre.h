#pragma once

#include "ui/bouton_peint.h"
#include <QWidget>

#include <functional>
#include <optional>

class TextePeint;

struct ArgumentsInterrupteur {
    QString titre;
    std::optional<QString> explication;
    bool valeur = false;
    // Sans action, la ligne est désactivée.
    std::function<void(bool)> surChangement;
    QFont::Weight poidsTitre = QFont::Normal;
};

// L'interrupteur lui-même : une piste arrondie et son curseur, `accent` quand il est mis.
class Interrupteur : public BoutonPeint {
    Q_OBJECT
public:
    explicit Interrupteur(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {52, 32}; }

protected:
    void paintEvent(QPaintEvent *evenement) override;
};

// Ligne d'interrupteur : titre, explication dessous, interrupteur à droite ; un clic sur la
// ligne entière bascule la valeur.
class InterrupteurTitre : public QWidget {
    Q_OBJECT
public:
    explicit InterrupteurTitre(ArgumentsInterrupteur arguments, QWidget *parent = nullptr);

    bool valeur() const;
    // Sans appeler l'action.
    void definirValeur(bool valeur);
    Interrupteur *interrupteur() const { return interrupteur_; }
    TextePeint *titre() const { return titre_; }

protected:
    void mouseReleaseEvent(QMouseEvent *evenement) override;

private:
    Interrupteur *interrupteur_;
    TextePeint *titre_;
    std::function<void(bool)> surChangement_;
};
