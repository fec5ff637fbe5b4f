#pragma once

#include <QWidget>

// Rond de 36 aux initiales d'une personne, sur la teinte de l'accent.
class AvatarPersonne : public QWidget {
    Q_OBJECT
public:
    explicit AvatarPersonne(const QString &initiales, QWidget *parent = nullptr);
    QString initiales() const { return initiales_; }
    QSize sizeHint() const override { return {36, 36}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    static void peindre(QPainter &peintre, const QRectF &zone, const QString &initiales);

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QString initiales_;
};
