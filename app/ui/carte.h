#pragma once

#include <QWidget>

class QPainter;
class QVBoxLayout;

// Le panneau bordé qui encadre la plupart des contenus : fond `surface`, bordure fine
// `bordure`, coins arrondis. Avec rogner, le contenu est découpé selon l'arrondi (tableaux et
// listes dont les lignes vont jusqu'au bord, sans marge).
class Carte : public QWidget {
    Q_OBJECT
public:
    explicit Carte(QWidget *enfant = nullptr, int marge = 16, bool rogner = false, QWidget *parent = nullptr);

    QWidget *enfant() const { return enfant_; }
    int marge() const { return marge_; }
    bool rogner() const { return rogner_; }

    static constexpr qreal rayon = 16;
    // Fond et bordure d'une carte dans `zone` ; pour les pièces qui se peignent entières.
    static void peindreCadre(QPainter &peintre, const QRectF &zone);

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void decouper();
    QWidget *enfant_;
    QWidget *bordure_ = nullptr;
    int marge_;
    bool rogner_;
};

// Une carte qui occupe le haut de `hote` (marge intérieure 18) et garde sa hauteur quand la vue
// est plus haute ; la colonne de son contenu, où l'hôte range ses vues.
QVBoxLayout *colonneEnCarte(QWidget *hote, int espacement);
