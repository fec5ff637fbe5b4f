#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// Petit indicateur circulaire de chargement, centré dans la place qu'on lui donne. Il ne
// tourne que tant qu'il est visible.
class Chargement : public QWidget {
    Q_OBJECT
public:
    explicit Chargement(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {48, 48}; }
    QSize minimumSizeHint() const override { return {diametre + 4, diametre + 4}; }
    bool tourne() const { return minuterie_.isActive(); }

    // Peint l'arc à l'instant `phase` (en secondes) dans un carré ; sert aussi aux boutons.
    static void peindre(QPainter &peintre, const QRectF &carre, const QColor &couleur, qreal phase);

    static constexpr int diametre = 28;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;

private:
    QTimer minuterie_;
    QElapsedTimer horloge_;
};
