#pragma once

// Ce que la mise en page fait des blocs : des boîtes mesurées pour un appareil, découpées en
// tranches horizontales que la pagination répartit, puis peintes. Les longueurs sont en
// points ; le texte est mesuré et peint dans les unités de l'appareil (1200 points par pouce
// pour un PDF), où l'avance des lettres reste exacte.

#include "documents/blocs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QTransform>

#include <map>
#include <memory>
#include <optional>
#include <tuple>

class QPaintDevice;
class QPainter;
class QTextLayout;

namespace pdf {

struct PoliceMesuree {
    QFont police;
    QFontMetricsF mesures;
};

struct ContexteMiseEnPage {
    QPaintDevice *appareil = nullptr; // celui sur lequel les textes seront peints
    qreal parPoint = 1;               // unités de l'appareil par point
    QString familleRegulier;
    QString familleGras;
    // La valeur de QFont::setLetterSpacing qui écarte les lettres d'un point sur cet appareil :
    // Qt la rapporte à la résolution de l'écran, pas à celle de l'appareil.
    qreal espacementParPoint = 1;

    QFont police(const StyleTexte &style) const;
    // La police d'un style et ses mesures sur l'appareil, faites une fois par document.
    const PoliceMesuree &policeMesuree(const StyleTexte &style) const;
    // Mesure espacementParPoint sur l'appareil.
    void etalonnerEspacement();

private:
    mutable std::map<std::tuple<qreal, bool, qreal>, std::unique_ptr<PoliceMesuree>> polices_;
};

// Le peintre d'une page : la géométrie en points, le texte dans les unités de l'appareil.
class Peinture {
public:
    Peinture(QPainter &peintre, qreal parPoint);
    // Le peintre prêt à recevoir des coordonnées en points.
    QPainter &enPoints();
    // Le peintre dans les unités de l'appareil, pour les textes mesurés sur lui.
    QPainter &enUnitesAppareil();
    qreal parPoint() const { return parPoint_; }
    // Un rectangle plein (filets, fonds), sans changer de repère : le plus fréquent des dessins.
    void remplir(const QRectF &enPoints, const QColor &couleur);
    // La couleur et la police du texte, changées seulement quand elles changent.
    void couleurTexte(const QColor &couleur);
    void policeTexte(const PoliceMesuree &police);

private:
    QPainter &peintre_;
    qreal parPoint_;
    QTransform base_;
    bool enPoints_ = false;
    std::optional<QColor> couleurTexte_;
    const PoliceMesuree *policeTexte_ = nullptr;
};

class Boite;

// Une bande horizontale du flot : la pagination peut couper entre deux tranches.
struct Tranche {
    const Boite *boite = nullptr;
    int partie = 0; // la partie de la boîte que la tranche peint
    qreal hauteur = 0;
    qreal x = 0;
    bool vide = false;         // un espace, supprimé en haut d'une page
    bool saut = false;         // fin de page demandée ; la page suivante garde ses espaces du haut
    bool lieeSuivante = false; // ne pas couper entre elle et la suivante
    bool estEntete = false;    // l'en-tête d'un tableau
    int entete = -1;           // l'en-tête répété en haut d'une page où la tranche commence
};

class Boite {
public:
    explicit Boite(QSizeF dimensions) : taille(dimensions) {}
    virtual ~Boite() = default;
    Boite(const Boite &) = delete;
    Boite &operator=(const Boite &) = delete;

    QSizeF taille; // en points

    virtual void peindre(Peinture &peinture, QPointF origine) const = 0;
    // Ajoute les tranches de la boîte dans le flot ; par défaut une seule, insécable.
    virtual void trancher(QList<Tranche> &tranches, qreal x) const;
    virtual void peindrePartie(Peinture &peinture, int partie, QPointF origine) const;
};

} // namespace pdf
