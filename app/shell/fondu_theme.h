#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

// Fondu d'un changement de thème : l'image de la fenêtre avant le changement, posée par-dessus
// la fenêtre repeinte, s'efface en 200 ms. Les clics la traversent.
class FonduTheme : public QWidget {
    Q_OBJECT
public:
    static constexpr int dureeMs = 200;

    // Photographie `fenetre` telle qu'elle est à l'écran et lance le fondu au-dessus d'elle ;
    // rien quand elle n'est pas affichée. Un fondu encore en cours est remplacé.
    static FonduTheme *demarrer(QWidget *fenetre);

    qreal opacite() const { return opacite_; }
    const QPixmap &imageAvant() const { return avant_; }
    QVariantAnimation *animation() const { return animation_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    FonduTheme(const QPixmap &avant, QWidget *fenetre);

    QPixmap avant_;
    qreal opacite_ = 1;
    QVariantAnimation *animation_;
};
