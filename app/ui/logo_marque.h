#pragma once

#include <QWidget>

// La marque : un carré orange aux coins arrondis tenant quatre tuiles.
class LogoMarque : public QWidget {
    Q_OBJECT
public:
    explicit LogoMarque(int taille, QWidget *parent = nullptr);
    int taille() const { return taille_; }
    QSize sizeHint() const override { return {taille_, taille_}; }

    // Dessine la marque dans un carré ; sert aussi aux images hors écran.
    static void peindre(QPainter &peintre, const QRectF &carre);

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    int taille_;
};
