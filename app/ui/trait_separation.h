#pragma once

#include <QWidget>

// Trait horizontal de 1 px en `bordure`.
class TraitSeparation : public QWidget {
    Q_OBJECT
public:
    explicit TraitSeparation(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent *evenement) override;
};
