#pragma once

#include "ui/styles_texte.h"

#include <QFont>
#include <QMargins>
#include <QSize>
#include <QString>
#include <QTextEdit>
#include <QWidget>

#include <array>
#include <optional>

class TextePeint;

// La valeur d'une ligne : du texte à sélectionner à la souris et à copier tel quel, qui passe à
// la ligne entre les mots et, pour une suite sans espace (une empreinte), n'importe où, avec
// la hauteur de ligne de son style. Ni curseur, ni focus, ni défilement à elle : la molette
// revient à la page.
class ValeurSelectionnable : public QTextEdit {
    Q_OBJECT
public:
    ValeurSelectionnable(const QString &texte, StyleTexte style, QWidget *parent = nullptr);

    QString texte() const { return toPlainText(); }
    StyleTexte style() const { return style_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    void wheelEvent(QWheelEvent *evenement) override;

private:
    void synchroniser();
    int mesurerHauteur(int largeur) const;

    // Les dispositions redemandent la hauteur aux mêmes largeurs, et chaque mesure met une
    // copie du document en page : gardées tant que le texte, sa police et les marges restent.
    struct Mesures {
        QString texte;
        QFont police;
        QMargins marges;
        std::optional<qreal> avance;     // largeur du texte sur une ligne, sans mise en page
        std::array<QSize, 4> hauteurs{}; // largeur, hauteur
        int suivante = 0;
    };
    // La hauteur d'une ligne seule, sans document quand le style fixe sa hauteur de ligne.
    int hauteurUneLigne() const;

    StyleTexte style_;
    QString feuille_;
    mutable std::optional<Mesures> mesures_;
};

// Une ligne d'une fiche en lecture seule : le libellé dans sa colonne, la valeur sélectionnable
// sur le reste, les deux alignés en haut, 6 sous la ligne. Rien n'est remplacé ni rogné : une
// valeur vide reste vide.
class LigneLibelleValeur : public QWidget {
    Q_OBJECT
public:
    LigneLibelleValeur(const QString &libelle, const QString &valeur, bool chasseFixe = false,
                       int largeurLibelle = largeurParDefaut, QWidget *parent = nullptr);

    QString libelle() const;
    QString valeur() const;
    bool chasseFixe() const { return chasseFixe_; }
    TextePeint *vueLibelle() const { return libelle_; }
    ValeurSelectionnable *vueValeur() const { return valeur_; }

    static constexpr int largeurParDefaut = 190;

private:
    TextePeint *libelle_;
    ValeurSelectionnable *valeur_;
    bool chasseFixe_;
};

// La ligne de la fiche d'un lien (colonne de 190).
LigneLibelleValeur *ligneLibelleValeur(const QString &libelle, const QString &valeur, bool chasseFixe = false);
