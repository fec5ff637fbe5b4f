/*
 * Draws a breadcrumb trail and turns a click on one of its links into navigation. disposer
 * rebuilds the positioned elements for a width, and measuring, painting and hit testing all go
 * through it, so the clickable zones are the painted ones. The mouse handlers keep two segment
 * indexes, the hovered and the pressed link, with -1 for none. A click counts when press and
 * release land on the same link, and the router is called after the event ends.
 */
#include "ui/fil_ariane.h"

#include "socle/ui/navigation.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

constexpr qreal ecart = 6;
constexpr qreal ecartLignes = 2;

QFont policeFil()
{
    return police(13, QFont::Medium);
}
QString separateur()
{
    return QStringLiteral("›");
}

} // namespace

FilAriane::FilAriane(Conteneur &conteneur, std::vector<SegmentAriane> segments, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), segments_(std::move(segments))
{
    setObjectName(QStringLiteral("fil-ariane"));
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    // Without tracking, move events come only while a button is held, and hovering would not
    // underline the links.
    setMouseTracking(true);
    QStringList libelles;
    for (const auto &s : segments_)
        libelles << s.libelle;
    setAccessibleName(libelles.join(QStringLiteral(" › ")));
}

std::vector<FilAriane::Element> FilAriane::disposer(qreal largeur) const
{
    const QFont police = policeFil();
    const QFontMetricsF fm(police);
    const qreal hauteur = std::ceil(fm.height());
    std::vector<Element> elements;
    for (int i = 0; i < int(segments_.size()); ++i) {
        if (i > 0)
            elements.push_back({separateur(), {}, true, -1});
        elements.push_back({segments_[size_t(i)].libelle, {}, false, i});
    }
    // Widths are cached because disposer runs on each mouse move and paint. They are keyed on the
    // pixel size and the element count alone, so code that changes a label in place must also
    // clear avances_.
    if (tailleAvances_ != police.pixelSize() || avances_.size() != elements.size()) {
        avances_.clear();
        for (const Element &e : elements)
            avances_.push_back(std::ceil(fm.horizontalAdvance(e.texte)));
        tailleAvances_ = police.pixelSize();
    }
    // Rangées successives, comme un texte : un élément qui ne tient plus va à la ligne.
    qreal x = 0;
    qreal y = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        Element &e = elements[i];
        qreal l = avances_[i];
        // At width 100, elements of 40, 8 and 60 with gaps of 6 would start at 0, 46 and 60; 60 +
        // 60 exceeds 100, so the third opens a new row and the separator stays at the end of the
        // first.
        if (x > 0 && x + l > largeur) {
            x = 0;
            y += hauteur + ecartLignes;
        }
        // Tested after wrapping, so the segment has the full row. Its width is measured again to
        // make the zone fit the shortened text, while the cache keeps the full width.
        if (l > largeur && !e.separateur) {
            // Un segment plus large que toute la rangée est coupé d'une ellipse.
            e.texte = fm.elidedText(e.texte, Qt::ElideRight, largeur);
            l = std::ceil(fm.horizontalAdvance(e.texte));
        }
        e.zone = QRectF(x, y, l, hauteur);
        x += l + ecart;
    }
    return elements;
}

int FilAriane::heightForWidth(int largeur) const
{
    const auto elements = disposer(qMax(1, largeur));
    qreal bas = std::ceil(QFontMetricsF(policeFil()).height());
    for (const auto &e : elements)
        bas = qMax(bas, e.zone.bottom());
    return int(std::ceil(bas));
}

QSize FilAriane::sizeHint() const
{
    const auto elements = disposer(1e6);
    const qreal largeur = elements.empty() ? 0 : elements.back().zone.right();
    return {int(std::ceil(largeur)), heightForWidth(int(std::ceil(largeur)) + 1)};
}

QSize FilAriane::minimumSizeHint() const
{
    return {60, sizeHint().height()};
}

int FilAriane::lienSous(const QPointF &point) const
{
    // A separator carries segment -1, so it has to be ruled out before segments_ is indexed.
    for (const auto &e : disposer(width()))
        if (!e.separateur && segments_[size_t(e.segment)].route && e.zone.contains(point))
            return e.segment;
    return -1;
}

void FilAriane::paintEvent(QPaintEvent *)
{
    const Palette &pal = paletteCourante();
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont base = policeFil();
    for (const auto &e : disposer(width())) {
        const bool lien = !e.separateur && segments_[size_t(e.segment)].route;
        QFont f = base;
        f.setUnderline(lien && e.segment == survole_);
        p.setFont(f);
        p.setPen(lien ? pal.accentTexte : pal.texteDiscret);
        p.drawText(e.zone, Qt::AlignLeft | Qt::AlignVCenter, e.texte);
    }
}

void FilAriane::mouseMoveEvent(QMouseEvent *evenement)
{
    const int survole = lienSous(evenement->position());
    if (survole != survole_) {
        survole_ = survole;
        if (survole_ >= 0)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
        update();
    }
    QWidget::mouseMoveEvent(evenement);
}

void FilAriane::mousePressEvent(QMouseEvent *evenement)
{
    appuye_ = evenement->button() == Qt::LeftButton ? lienSous(evenement->position()) : -1;
    QWidget::mousePressEvent(evenement);
}

void FilAriane::mouseReleaseEvent(QMouseEvent *evenement)
{
    const int lien = evenement->button() == Qt::LeftButton ? lienSous(evenement->position()) : -1;
    const bool active = lien >= 0 && lien == appuye_;
    appuye_ = -1;
    if (!active) {
        QWidget::mouseReleaseEvent(evenement);
        return;
    }
    // Copied now, because the segment may be gone with this widget when the timer fires.
    const QString location = *segments_[size_t(lien)].route;
    const std::shared_ptr<Routeur> routeur = conteneur_.lire(routeurProvider);
    // Hors de l'événement : la navigation remplace la page qui porte ce fil.
    const std::weak_ptr<Routeur> faible = routeur;
    // The router is the timer's context, so the call is dropped if it is destroyed first; the weak
    // pointer avoids keeping it alive just for this call.
    QTimer::singleShot(0, routeur.get(), [faible, location] {
        if (const auto r = faible.lock())
            r->aller(location);
    });
}

void FilAriane::leaveEvent(QEvent *evenement)
{
    if (survole_ >= 0) {
        survole_ = -1;
        unsetCursor();
        update();
    }
    QWidget::leaveEvent(evenement);
}

void FilAriane::changeEvent(QEvent *evenement)
{
    // A new font or style can alter the row height, so the parent layout has to ask for the sizes
    // again.
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(evenement);
}
