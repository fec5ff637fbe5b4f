/*
 * Spreads up to five column titles over a header band by fixed weights. cellules computes the text
 * rectangles from the current width, inside the margins; placerSections derives the section widths
 * from them, and zoneTitre returns them as the place of the titles. The sections are set at
 * construction and again after each resize, so they follow the width.
 */
#include "ui/entete_tableau_admin.h"

#include "ui/palette.h"
#include "ui/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QStandardItemModel>

#include <cmath>
#include <stdexcept>

namespace {

constexpr int margeGauche = 20;
constexpr int margeDroite = 64;
constexpr int margeVerticale = 10;

QList<ColonneListe> colonnesAdministration(const QStringList &titres)
{
    // Checked before poids is indexed. This runs while the arguments of the base constructor are
    // prepared, so a throw leaves no half-built header.
    if (titres.size() > 5)
        throw std::invalid_argument("un en-tête de tableau d'administration a au plus cinq titres");
    QList<ColonneListe> resultat;
    for (int i = 0; i < titres.size(); ++i)
        resultat.append({.titre = titres.at(i), .poids = EnteteTableauAdministration::poids[i]});
    return resultat;
}

} // namespace

EnteteTableauAdministration::EnteteTableauAdministration(const QStringList &titres, QWidget *parent)
    : EnteteListe(colonnesAdministration(titres), parent,
                  {.fond = &Palette::surfaceDouce, .encre = &Palette::texteDiscret, .filet = false}),
      titres_(titres), modele_(new QStandardItemModel(0, int(titres.size()), this))
{
    // The model has no rows, only one column per title. It must be set before placerSections,
    // since resizeSection acts on sections that exist.
    setModel(modele_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    placerSections();
}

QList<QRectF> EnteteTableauAdministration::cellules() const
{
    const QRectF zone = QRectF(rect()).adjusted(margeGauche, margeVerticale, -margeDroite, -margeVerticale);
    // Only the weights in use are summed, so fewer titles still fill the zone. Three titles at
    // width 584 share 584 - 20 - 64 = 500 as 250, 150 and 100.
    int total = 0;
    for (int i = 0; i < titres_.size(); ++i)
        total += poids[i];
    QList<QRectF> resultat;
    qreal x = zone.left();
    for (int i = 0; i < titres_.size(); ++i) {
        const qreal largeur = qMax<qreal>(0, zone.width()) * poids[i] / total;
        resultat << QRectF(x, zone.top(), largeur, zone.height());
        x += largeur;
    }
    return resultat;
}

void EnteteTableauAdministration::placerSections()
{
    // Les sections couvrent toute la bande, marges comprises : la première prend la marge de
    // gauche, la dernière celle de droite ; les titres s'écrivent dans les cellules.
    const QList<QRectF> zones = cellules();
    int debut = 0;
    for (int i = 0; i < zones.size(); ++i) {
        // Widths are differences between rounded edges, so rounding errors do not add up. For
        // three titles at width 584, the edges 270, 420 and 584 give sections of 270, 150 and 164.
        const int fin = i + 1 == zones.size() ? width() : int(std::lround(zones.at(i).right()));
        resizeSection(i, qMax(0, fin - debut));
        debut = fin;
    }
}

QRectF EnteteTableauAdministration::zoneTitre(const QRect &, int section) const
{
    const QList<QRectF> zones = cellules();
    if (section < 0 || section >= zones.size())
        return {};
    // Un peu d'air entre deux titres trop longs.
    return zones.at(section).adjusted(0, 0, -8, 0);
}

QSize EnteteTableauAdministration::sizeHint() const
{
    const int hauteur = int(std::ceil(QFontMetricsF(police(12, QFont::DemiBold)).height())) + 2 * margeVerticale;
    return {margeGauche + margeDroite + 400, hauteur};
}

QSize EnteteTableauAdministration::minimumSizeHint() const
{
    return {margeGauche + margeDroite, sizeHint().height()};
}

void EnteteTableauAdministration::resizeEvent(QResizeEvent *evenement)
{
    EnteteListe::resizeEvent(evenement);
    placerSections();
}

void EnteteTableauAdministration::changeEvent(QEvent *evenement)
{
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
        updateGeometry();
    EnteteListe::changeEvent(evenement);
}
