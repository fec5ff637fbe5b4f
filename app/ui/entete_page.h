#pragma once

#include <QList>
#include <QWidget>

class TextePeint;

// L'en-tête d'une page d'écran : le titre, un sous-titre, puis les boutons de la page à droite
// du titre ; quand la page est trop étroite, les boutons passent sous les textes. Les vues se
// nomment d'après la clé de l'écran : "<cle>-entete", "<cle>-titre", "<cle>-sous-titre".
class EntetePage : public QWidget {
    Q_OBJECT
public:
    EntetePage(const QString &titre, const QString &cle, QWidget *parent = nullptr);

    TextePeint *titre() const { return titre_; }
    TextePeint *sousTitre() const { return sousTitre_; }
    void definirSousTitre(const QString &texte);
    // Les boutons, de gauche à droite ; un bouton caché ne prend pas de place.
    void ajouterBouton(QWidget *bouton);
    const QList<QWidget *> &boutons() const { return boutons_; }
    // Vrai quand les boutons tiennent à droite du titre sur cette largeur.
    bool surUneRangee(int largeur) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override { return disposer(largeur, false); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int ecartBoutons = 10;

protected:
    bool event(QEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;

private:
    int disposer(int largeur, bool placer) const;
    int largeurTitres() const;
    int largeurBoutons() const;
    QList<QWidget *> boutonsMontres() const;

    TextePeint *titre_;
    TextePeint *sousTitre_;
    QList<QWidget *> boutons_;
};
