#pragma once

#include <QWidget>

// Ce que l'on voit pendant la restauration de la session : la marque seule, au centre.
class EcranDemarrage : public QWidget {
    Q_OBJECT
public:
    explicit EcranDemarrage(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evenement) override;
};
