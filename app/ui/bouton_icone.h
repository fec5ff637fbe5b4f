#pragma once

#include "ui/bouton_peint.h"
#include "ui/palette.h"

#include <QColor>
#include <QString>

// Bouton fait d'une seule icône, teinte dans le rôle donné ; un fond léger au survol.
class BoutonIcone : public BoutonPeint {
    Q_OBJECT
public:
    BoutonIcone(const QString &icone, QColor Palette::*couleur, int cote = 32, int taille = 18,
                QWidget *parent = nullptr);
    QString icone() const { return icone_; }
    QSize sizeHint() const override { return {cote_, cote_}; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QString icone_;
    QColor Palette::*couleur_;
    int cote_;
    int taille_;
};
