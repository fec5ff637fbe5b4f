#pragma once

#include "ui/tons.h"

#include <QWidget>

// Pastille arrondie : icône facultative puis texte demi-gras, dans les couleurs d'un ton.
// Aussi étroite que son contenu ; le texte reste sur une ligne, coupé d'une ellipse.
class Pastille : public QWidget {
    Q_OBJECT
public:
    Pastille(const QString &texte, Ton ton, const QString &icone = {}, QWidget *parent = nullptr);

    QString texte() const { return texte_; }
    Ton ton() const { return ton_; }
    QString icone() const { return icone_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    QString texte_;
    Ton ton_;
    QString icone_;
};
