#pragma once

#include <QString>
#include <QWidget>

class TextePeint;

// L'en-tête d'une carte des paramètres : une tuile teintée de 40 × 40 avec l'icône, le titre au
// dessus de son explication, puis l'action de la carte quand elle en a une. La carte place cet
// en-tête en haut de sa Carte, son corps dessous.
class CarteReglages : public QWidget {
    Q_OBJECT
public:
    CarteReglages(const QString &icone, const QString &titre, const QString &sousTitre, QWidget *action = nullptr,
                  QWidget *parent = nullptr);

    TextePeint *titre() const { return titre_; }
    TextePeint *sousTitre() const { return sousTitre_; }
    QWidget *action() const { return action_; }

private:
    TextePeint *titre_;
    TextePeint *sousTitre_;
    QWidget *action_;
};

// La tuile teintée seule, pour les cartes qui composent leur en-tête autrement.
class TuileIcone : public QWidget {
    Q_OBJECT
public:
    explicit TuileIcone(const QString &icone, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {40, 40}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    QString icone() const { return icone_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QString icone_;
};
