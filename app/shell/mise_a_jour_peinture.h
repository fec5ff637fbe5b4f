#pragma once

// Petites pièces peintes du bandeau de mise à jour et du pied de version. Chaque couleur
// est redemandée à chaque peinture, si bien qu'un changement de palette les repeint juste.

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFont>
#include <QTimer>
#include <QWidget>

#include <functional>

using CouleurPeinte = std::function<QColor()>;

// Texte brut peint par nous, sur une ligne (coupée d'une ellipse) ou à la ligne.
class TexteMaj : public QWidget {
    Q_OBJECT
public:
    TexteMaj(CouleurPeinte couleur, double pixels, QFont::Weight poids, bool aLaLigne, QWidget *parent = nullptr);

    QString texte() const { return texte_; }
    void definirTexte(const QString &texte);
    QColor couleur() const { return couleur_(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return aLaLigne_; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QFont policeTexte() const;

    CouleurPeinte couleur_;
    double pixels_;
    QFont::Weight poids_;
    bool aLaLigne_;
    QString texte_;
};

// Icône teinte, carrée.
class IconeMaj : public QWidget {
    Q_OBJECT
public:
    IconeMaj(int taille, CouleurPeinte couleur, QWidget *parent = nullptr);
    QString nom() const { return nom_; }
    void definirNom(const QString &nom);

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    CouleurPeinte couleur_;
    QString nom_;
};

// Barre de progression fine : déterminée de 0 à 1, ou indéterminée (un segment qui court).
class BarreMaj : public QWidget {
    Q_OBJECT
public:
    BarreMaj(CouleurPeinte piste, CouleurPeinte remplissage, QWidget *parent = nullptr);
    double valeur() const { return valeur_; }
    bool indeterminee() const { return indeterminee_; }
    void definir(double valeur, bool indeterminee);

    QSize sizeHint() const override { return {160, 6}; }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;

private:
    void animerSiBesoin();

    CouleurPeinte piste_;
    CouleurPeinte remplissage_;
    double valeur_ = 0;
    bool indeterminee_ = false;
    QTimer animation_;
    QElapsedTimer temps_;
};

// Petit rouet qui tourne tant qu'il est visible.
class RouetMaj : public QWidget {
    Q_OBJECT
public:
    RouetMaj(int diametre, CouleurPeinte couleur, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {diametre_, diametre_}; }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;

private:
    int diametre_;
    CouleurPeinte couleur_;
    QTimer animation_;
    QElapsedTimer temps_;
};

// Bouton fait d'une seule icône, fond discret au survol.
class BoutonIconeMaj : public QAbstractButton {
    Q_OBJECT
public:
    BoutonIconeMaj(const QString &icone, int taille, QWidget *parent = nullptr);
    QString icone() const { return icone_; }
    QSize sizeHint() const override { return {taille_, taille_}; }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void enterEvent(QEnterEvent *evenement) override;
    void leaveEvent(QEvent *evenement) override;

private:
    QString icone_;
    int taille_;
    bool survol_ = false;
};
