#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;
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

// Une carte des paramètres dans `hote` : sa Carte en haut, l'en-tête, puis le corps (espacé de
// `espacement`), dont la colonne sans marge est rendue.
QVBoxLayout *poserCarteReglages(QWidget *hote, CarteReglages *entete, int espacement = 14);
