#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// Icône du jeu de l'application, teinte lue à chaque peinture. Carrée, centrée
// horizontalement ; verticalement centrée dans une boîte de hauteur `hauteurBoite()` quand
// elle est donnée (pour s'aligner sur la première ligne d'un texte), sinon en haut.
class IconePeinte : public QWidget {
    Q_OBJECT
public:
    IconePeinte(const QString &nom, std::function<QColor()> couleur, int taille, QWidget *parent = nullptr);
    void definirHauteurBoite(std::function<qreal()> hauteurBoite);
    QString nom() const { return nom_; }
    QColor couleur() const { return couleur_(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    QString nom_;
    std::function<QColor()> couleur_;
    std::function<qreal()> hauteurBoite_;
    int taille_;
};
