#pragma once

#include "ui/styles_texte.h"

#include <QLabel>
#include <QWidget>

#include <QFont>
#include <QMargins>
#include <QSize>

#include <array>
#include <functional>
#include <optional>

class QPainter;
class QTextLayout;

// Texte peint par nous, toujours brut (jamais lu comme du texte riche). Son style nomme un rôle
// de couleur, relu à chaque peinture, et une taille passée par le facteur de texte à chaque
// mesure : il suit le thème et la taille du texte. Il passe à la ligne par défaut ; avec un
// nombre de lignes maximal, la dernière est coupée d'une ellipse. Un suffixe d'une autre
// couleur peut le suivre (" *").
class TextePeint : public QWidget {
    Q_OBJECT
public:
    explicit TextePeint(const QString &texte, StyleTexte style = {}, QWidget *parent = nullptr);

    QString texte() const { return texte_; }
    void definirTexte(const QString &texte);
    StyleTexte style() const { return style_; }
    void definirStyle(const StyleTexte &style);
    QString suffixe() const { return suffixe_; }
    void definirSuffixe(const QString &suffixe, RoleCouleur couleur);
    // 0 : autant de lignes qu'il en faut.
    void definirLignesMax(int lignes);
    int lignesMax() const { return lignesMax_; }
    // Une seule ligne qui prend la largeur qu'on lui donne, coupée d'une ellipse.
    void definirUneLigne(bool oui);
    // Alignement horizontal des lignes ; verticalement le texte est en haut, ou centré
    // avec Qt::AlignVCenter.
    void definirAlignement(Qt::Alignment alignement);
    // Vrai quand le rendu à cette largeur doit couper le texte.
    bool estCoupe(int largeur) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return lignesMax_ != 1; }
    int heightForWidth(int largeur) const override;

    // Met en page et peint `texte` dans `zone` ; rend la hauteur occupée. Sert aussi aux
    // pièces qui peignent leurs textes elles-mêmes.
    static qreal peindre(QPainter *peintre, const QRectF &zone, const QString &texte, const StyleTexte &style,
                         int lignesMax = 0, Qt::Alignment alignement = Qt::AlignLeft, bool *coupe = nullptr);
    static qreal hauteur(const QString &texte, const StyleTexte &style, qreal largeur, int lignesMax = 0);
    static qreal largeurNaturelle(const QString &texte, const StyleTexte &style);
    // Hauteur d'une ligne de ce style.
    static qreal hauteurLigne(const StyleTexte &style);

protected:
    bool event(QEvent *evenement) override;
    void paintEvent(QPaintEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    // Les dispositions redemandent les mêmes mesures à chaque passe : chacune met le texte en
    // page. Elles sont gardées jusqu'au prochain changement du texte, du style ou de la police.
    struct Mesures {
        QFont police;
        std::optional<QSize> taille;
        std::optional<QSize> minimum;
        std::optional<qreal> naturelle;  // largeur de la plus longue ligne, mise en page une fois
        std::optional<qreal> ligne;      // hauteur d'une ligne du style
        std::array<QSize, 4> hauteurs{}; // largeur, hauteur ; largeur négative : place libre
        int suivante = 0;
    };
    Mesures &mesures() const;
    void oublierMesures();
    // Les mêmes mesures que les statiques, sans refaire la mise en forme déjà gardée.
    qreal largeurNaturelle(Mesures &m) const;
    qreal hauteurLigne(Mesures &m) const;
    qreal hauteur(Mesures &m, int largeur) const;

    mutable std::optional<Mesures> mesures_;
    QString texte_;
    QString suffixe_;
    RoleCouleur couleurSuffixe_ = &Palette::danger;
    StyleTexte style_;
    int lignesMax_ = 0;
    bool uneLigne_ = false;
    Qt::Alignment alignement_ = Qt::AlignLeft;
};

// Étiquette Qt au texte sélectionnable, brute, dont la police et la couleur suivent son style :
// sa feuille est refaite quand la palette ou le thème change, jamais pendant une peinture.
class TexteSelectionnable : public QLabel {
    Q_OBJECT
public:
    TexteSelectionnable(const QString &texte, StyleTexte style, QWidget *parent = nullptr);
    StyleTexte style() const { return style_; }

    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    void synchroniser();

    // QLabel remet son texte en page à chaque hauteur demandée, et les dispositions demandent
    // les mêmes largeurs à chaque passe : gardées tant que ce qui compte dans la mesure reste.
    struct Cle {
        QString texte;
        QFont police;
        QMargins marges;
        Qt::Alignment alignement;
        bool repli = false;
        int marge = 0;
        int retrait = 0;
        int cadre = 0;
        QSize minimum;
        QSize maximum;
        QSizePolicy politique;
        bool operator==(const Cle &) const = default;
    };
    // Ce qu'un texte d'une ligne dans la police de l'étiquette permet de savoir sans document.
    struct Ligne {
        qreal avance = -1;      // largeur sur une ligne quand le texte s'y prête, sinon < 0
        qreal depasse = 0;      // ce que le dessin d'un caractère peut déborder de son avance à droite
        bool secable = true;    // une occasion de passer à la ligne dans le texte
        bool finBlanche = true; // le texte finit par une espace
        int hauteur = 0;        // hauteur d'une ligne du document de l'étiquette
        int nombreDor = 0;      // la largeur que le document essaie pour sa taille idéale
    };
    struct Mesures {
        Cle cle;
        std::optional<Ligne> ligne;
        std::optional<QSize> taille;
        std::optional<QSize> minimum;
        std::array<QSize, 4> hauteurs{}; // largeur, hauteur
        int suivante = 0;
    };
    Mesures &mesures() const;
    const Ligne &ligne(Mesures &m) const;
    // La hauteur sans document quand le texte tient sur une ligne à cette largeur, sinon -1.
    int hauteurUneLigne(Mesures &m, int largeur) const;
    // La taille d'une ligne que QLabel donnerait, quand le texte ne peut pas passer à la ligne
    // ou tient sur une ligne à la largeur que QLabel essaie.
    std::optional<QSize> tailleUneLigne(Mesures &m) const;
    // La taille minimale que QLabel donnerait à un tel texte : son plus long morceau insécable.
    std::optional<QSize> minimumUneLigne(Mesures &m) const;
    bool tientAuNombreDor(Mesures &m) const;
    // La taille que QLabel donnerait pour cette largeur (négative : sa taille idéale), le
    // document refait en une mise en page par largeur essayée ; rien quand le texte ne s'y prête
    // pas.
    std::optional<QSize> tailleCommeDocument(Mesures &m, int largeur) const;

    StyleTexte style_;
    QString feuille_;
    mutable std::optional<Mesures> mesures_;
};
