#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// Barre de progression fine du bandeau de mise à jour (le kit n'en a pas) : déterminée de
// 0 à 1, ou indéterminée (un segment qui court). Couleurs du ton « marque », lues à chaque
// peinture.
class BarreProgressionMaj : public QWidget {
    Q_OBJECT
public:
    explicit BarreProgressionMaj(QWidget *parent = nullptr);
    double valeur() const { return valeur_; }
    bool indeterminee() const { return indeterminee_; }
    void definir(double valeur, bool indeterminee);

    QSize sizeHint() const override { return {160, 6}; }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;

private:
    void animerSiBesoin();

    double valeur_ = 0;
    bool indeterminee_ = false;
    QTimer animation_;
    QElapsedTimer temps_;
};
