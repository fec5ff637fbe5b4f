#pragma once

#include <QPushButton>
#include <QString>
#include <QTimer>

// Bouton secondaire à icône dont l'icône devient un petit cercle qui tourne pendant un calcul ;
// il est alors désactivé.
class BoutonEnCours : public QPushButton {
    Q_OBJECT
public:
    BoutonEnCours(const QString &texte, const QString &icone, QWidget *parent = nullptr);
    void definirEnCours(bool enCours);
    bool enCours() const { return enCours_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QString icone_;
    QString iconeAppliquee_;
    bool enCours_ = false;
    QTimer tour_;
    qreal phase_ = 0;
};
