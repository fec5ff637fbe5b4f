#pragma once

#include <QAbstractButton>
#include <QString>

// Puce de choix : un libellé (et une icône facultative) dans une pilule, mise en avant quand
// elle est choisie. Elle ne se coche pas d'elle-même : l'écran lui repasse l'état choisi.
class PuceChoix : public QAbstractButton {
    Q_OBJECT
public:
    PuceChoix(const QString &libelle, bool choisie, const QString &icone = {}, QWidget *parent = nullptr);

    void definirChoisie(bool choisie);
    bool choisie() const { return choisie_; }
    QString libelle() const { return text(); }
    QString icone() const { return icone_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void enterEvent(QEnterEvent *evenement) override;
    void leaveEvent(QEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    QString icone_;
    bool choisie_;
    bool survol_ = false;
};
