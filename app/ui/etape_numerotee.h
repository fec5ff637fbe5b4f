#pragma once

#include <QWidget>

// Une consigne numérotée d'une courte procédure : le numéro dans une pastille ronde, puis le
// texte qui passe à la ligne.
class EtapeNumerotee : public QWidget {
    Q_OBJECT
public:
    EtapeNumerotee(int numero, const QString &texte, QWidget *parent = nullptr);

    int numero() const { return numero_; }
    QString texte() const { return texte_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    int numero_;
    QString texte_;
};
