#pragma once

// Petites pièces du tableau de bord : une zone cliquable qui porte une ligne entière, le carré
// teinté d'une icône, une barre de proportion et le texte d'un élément en deux styles.

#include "ui/palette.h"
#include "ui/tons.h"
#include "ui/tuile_icone.h"

#include "ui/bouton_peint.h"
#include <QFont>
#include <QString>
#include <QWidget>

class IconePeinte;
class TextePeint;

// Texte peint dont la taille, le poids et le rôle de couleur sont relus à chaque peinture ;
// lignesMax 0 : autant de lignes qu'il en faut.
TextePeint *texteTableau(const QString &contenu, double pixels, QFont::Weight poids, QColor Palette::*couleur,
                         int lignesMax = 0, double interligne = 1.35);
IconePeinte *iconeTableau(const QString &nom, QColor Palette::*couleur, int taille);

// Vue qui place elle-même ses enfants selon sa largeur, sa hauteur suivant la largeur. Elle se
// redispose quand un enfant change de taille voulue.
class VueDisposee : public QWidget {
    Q_OBJECT
public:
    explicit VueDisposee(QWidget *parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override { return disposer(largeur, false); }

protected:
    // Place les enfants sur `largeur` quand `placer` est vrai ; rend la hauteur occupée.
    virtual int disposer(int largeur, bool placer) const = 0;
    bool event(QEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
};

// Une ligne entière qui se clique (souris, Entrée ou Espace au clavier) et se met en valeur au
// survol. Sans clic, elle ne prend ni le focus ni la souris : ses enfants s'affichent seuls.
class ZoneCliquable : public BoutonPeint {
    Q_OBJECT
public:
    explicit ZoneCliquable(bool cliquable, QWidget *parent = nullptr);
    bool estCliquable() const { return cliquable_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    bool hitButton(const QPoint &position) const override;

private:
    bool cliquable_;
};

// Carré arrondi de 34 px au fond du ton, l'icône dans sa couleur.
class CarreIcone : public TuileIcone {
    Q_OBJECT
public:
    CarreIcone(const QString &icone, Ton ton, QWidget *parent = nullptr)
        : TuileIcone(icone, {.cote = cote, .icone = 18, .ton = ton}, parent)
    {
    }
    Ton ton() const { return *TuileIcone::ton(); }

    static constexpr int cote = 34;
};

// Barre de proportion en `accent` sur `surfaceNeutre` ; une part hors de 0..1 est bornée.
class BarreProportion : public QWidget {
    Q_OBJECT
public:
    explicit BarreProportion(double part, QWidget *parent = nullptr);
    double part() const { return part_; }
    QSize sizeHint() const override { return {120, hauteur}; }
    QSize minimumSizeHint() const override { return {10, hauteur}; }

    static constexpr int hauteur = 6;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    double part_;
};

// « texte  détail » : le texte en demi-gras, le détail en `texteDiscret`, sur deux lignes au
// plus, la seconde coupée d'une ellipse.
class TexteElement : public QWidget {
    Q_OBJECT
public:
    TexteElement(const QString &texte, const QString &detail, QWidget *parent = nullptr);
    QString texte() const { return texte_; }
    QString detail() const { return detail_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    qreal disposer(qreal largeur, QPainter *peintre) const;
    QString texte_;
    QString detail_;
};
