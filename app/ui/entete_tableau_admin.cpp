#include "ui/entete_tableau_admin.h"

#include "ui/palette.h"
#include "ui/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <stdexcept>

namespace {

constexpr int margeGauche = 20;
constexpr int margeDroite = 64;
constexpr int margeVerticale = 10;

QFont policeTitres()
{
    return police(12, QFont::DemiBold);
}

QStringList verifier(const QStringList &titres)
{
    if (titres.size() > 5)
        throw std::invalid_argument("un en-tête de tableau d'administration a au plus cinq titres");
    return titres;
}

} // namespace

EnteteTableauAdministration::EnteteTableauAdministration(const QStringList &titres, QWidget *parent)
    : QWidget(parent), titres_(verifier(titres))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QList<QRectF> EnteteTableauAdministration::cellules() const
{
    const QRectF zone = QRectF(rect()).adjusted(margeGauche, margeVerticale, -margeDroite, -margeVerticale);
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

QSize EnteteTableauAdministration::sizeHint() const
{
    const int hauteur = int(std::ceil(QFontMetricsF(policeTitres()).height())) + 2 * margeVerticale;
    return {margeGauche + margeDroite + 400, hauteur};
}

QSize EnteteTableauAdministration::minimumSizeHint() const
{
    return {margeGauche + margeDroite, sizeHint().height()};
}

void EnteteTableauAdministration::paintEvent(QPaintEvent *)
{
    const Palette &pal = paletteCourante();
    QPainter p(this);
    p.fillRect(rect(), pal.surfaceDouce);
    const QFont f = policeTitres();
    const QFontMetricsF fm(f);
    p.setFont(f);
    p.setPen(pal.texteDiscret);
    const QList<QRectF> zones = cellules();
    for (int i = 0; i < zones.size(); ++i) {
        // Un peu d'air entre deux titres trop longs.
        const QRectF zone = zones.at(i).adjusted(0, 0, -8, 0);
        p.drawText(zone, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(titres_.at(i), Qt::ElideRight, zone.width() + 0.5));
    }
}

void EnteteTableauAdministration::changeEvent(QEvent *evenement)
{
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(evenement);
}
