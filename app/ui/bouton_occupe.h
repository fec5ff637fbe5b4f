#pragma once

#include "ui/bouton_teinte.h"

#include <QElapsedTimer>
#include <QTimer>

// Le bouton qui montre son travail en cours : un bouton du thème (variante "" pleine,
// "contour", "texte", "danger") dont l'icône, ou le libellé s'il n'a pas d'icône, laisse place
// à un petit cercle qui tourne. Il est alors désactivé ; plein, il garde sa couleur sous un
// cercle blanc.
class BoutonOccupe : public BoutonTeinte {
    Q_OBJECT
public:
    // Le bouton principal plein, sans icône, d'un dialogue ou d'un panneau.
    explicit BoutonOccupe(const QString &texte, QWidget *parent = nullptr);
    BoutonOccupe(const QString &texte, const QString &variante, const QString &icone,
                 QColor Palette::*couleurIcone = nullptr, QWidget *parent = nullptr);

    void definirEnCours(bool enCours);
    bool enCours() const { return enCours_; }
    // Plein en `danger` plutôt qu'en accent.
    void definirDanger(bool danger);
    bool danger() const { return variante() == QLatin1String("danger"); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    bool enCours_ = false;
    QTimer rotation_;
    QElapsedTimer horloge_;
};
