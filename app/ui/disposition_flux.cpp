/*
 * Two Qt layouts that compute their geometry by hand: one wraps its items into rows, the other
 * holds two groups at opposite ends of a row. In both, one private routine walks the items for a
 * given zone and returns the height used; heightForWidth and minimumSize run it to measure only,
 * and setGeometry runs it again to place. Measured and placed heights agree because they come from
 * the same routine.
 */
#include "ui/disposition_flux.h"

#include <QWidget>

namespace {

// Items that wrap, such as a paragraph, only know their height once the width is fixed; the others
// answer with their preferred height whatever the width.
int hauteurPour(QLayoutItem *element, int largeur)
{
    return element->hasHeightForWidth() ? element->heightForWidth(largeur) : element->sizeHint().height();
}

bool visible(QLayoutItem *element)
{
    return !element->isEmpty();
}

} // namespace

DispositionFlux::DispositionFlux(int ecartH, int ecartV, QWidget *parent)
    : QLayout(parent), ecartH_(ecartH), ecartV_(ecartV)
{
    setContentsMargins(0, 0, 0, 0);
}

DispositionFlux::~DispositionFlux()
{
    qDeleteAll(elements_);
}

void DispositionFlux::addItem(QLayoutItem *element)
{
    elements_.append(element);
}

QLayoutItem *DispositionFlux::takeAt(int index)
{
    // QList::takeAt needs a valid index, while Qt may ask a layout for one past the end and
    // expects nullptr there. The caller becomes the owner of the item.
    return index >= 0 && index < elements_.size() ? elements_.takeAt(index) : nullptr;
}

QSize DispositionFlux::sizeHint() const
{
    int largeur = 0;
    int hauteur = 0;
    for (QLayoutItem *e : elements_) {
        if (!visible(e))
            continue;
        const QSize t = e->sizeHint();
        largeur += (largeur > 0 ? ecartH_ : 0) + t.width();
        hauteur = qMax(hauteur, t.height());
    }
    return {largeur, hauteur};
}

QSize DispositionFlux::minimumSize() const
{
    int largeur = 0;
    for (QLayoutItem *e : elements_)
        if (visible(e))
            largeur = qMax(largeur, e->minimumSize().width());
    // The widest minimum sets the width; the height is then what the rows take at that width,
    // often one item per row.
    return {largeur, disposer(QRect(0, 0, largeur, 0), false)};
}

void DispositionFlux::setGeometry(const QRect &zone)
{
    QLayout::setGeometry(zone);
    disposer(zone, true);
}

int DispositionFlux::disposer(const QRect &zone, bool placer) const
{
    struct Place {
        QLayoutItem *element;
        QSize taille;
    };
    // Starts with one empty row so that last() is valid for the first item. If nothing is visible
    // it stays empty, the loop below skips it and the height is 0.
    QList<QList<Place>> lignes{{}};
    int x = 0;
    for (QLayoutItem *e : elements_) {
        if (!visible(e))
            continue;
        QSize t = e->sizeHint();
        t.setWidth(qMin(t.width(), zone.width()));
        t.setHeight(hauteurPour(e, t.width()));
        // In a zone of 100 with a gap of 10, items of 40 and 50 fill the row exactly (40 + 10 + 50
        // = 100) and a third of 30 wraps. The empty-row test lets an item as wide as the zone take
        // a row without leaving a blank one above.
        if (!lignes.last().isEmpty() && x + ecartH_ + t.width() > zone.width()) {
            lignes.append(QList<Place>());
            x = 0;
        }
        x += (lignes.last().isEmpty() ? 0 : ecartH_) + t.width();
        lignes.last().append({e, t});
    }
    int y = zone.y();
    bool premiere = true;
    for (const QList<Place> &ligne : lignes) {
        if (ligne.isEmpty())
            continue;
        int hauteur = 0;
        for (const Place &p : ligne)
            hauteur = qMax(hauteur, p.taille.height());
        if (!premiere)
            y += ecartV_;
        premiere = false;
        if (placer) {
            int xi = zone.x();
            if (droite_) {
                // Starting at minus one gap cancels the one added after the last item: widths 40
                // and 50 with a gap of 10 give -10 + 50 + 60 = 100.
                int largeur = -ecartH_;
                for (const Place &p : ligne)
                    largeur += p.taille.width() + ecartH_;
                xi = zone.x() + qMax(0, zone.width() - largeur);
            }
            for (const Place &p : ligne) {
                const int dy = centrer_ ? (hauteur - p.taille.height()) / 2 : 0;
                p.element->setGeometry(QRect(QPoint(xi, y + dy), p.taille));
                xi += p.taille.width() + ecartH_;
            }
        }
        y += hauteur;
    }
    return y - zone.y();
}

// --- DispositionExtremites

DispositionExtremites::DispositionExtremites(QWidget *gauche, QWidget *droite, int ecartH, int ecartV, QWidget *parent)
    : QLayout(parent), ecartH_(ecartH), ecartV_(ecartV)
{
    setContentsMargins(0, 0, 0, 0);
    // The order matters: disposer reads index 0 as the left group and index 1 as the right one.
    addWidget(gauche);
    addWidget(droite);
}

DispositionExtremites::~DispositionExtremites()
{
    qDeleteAll(elements_);
}

void DispositionExtremites::addItem(QLayoutItem *element)
{
    elements_.append(element);
}

QLayoutItem *DispositionExtremites::takeAt(int index)
{
    return index >= 0 && index < elements_.size() ? elements_.takeAt(index) : nullptr;
}

QSize DispositionExtremites::sizeHint() const
{
    int largeur = 0;
    int hauteur = 0;
    for (QLayoutItem *e : elements_) {
        if (!visible(e))
            continue;
        largeur += (largeur > 0 ? ecartH_ : 0) + e->sizeHint().width();
        hauteur = qMax(hauteur, e->sizeHint().height());
    }
    return {largeur, hauteur};
}

QSize DispositionExtremites::minimumSize() const
{
    int largeur = 0;
    for (QLayoutItem *e : elements_)
        if (visible(e))
            largeur = qMax(largeur, e->minimumSize().width());
    return {largeur, disposer(QRect(0, 0, largeur, 0), false)};
}

void DispositionExtremites::setGeometry(const QRect &zone)
{
    QLayout::setGeometry(zone);
    disposer(zone, true);
}

int DispositionExtremites::disposer(const QRect &zone, bool placer) const
{
    QLayoutItem *gauche = elements_.value(0);
    QLayoutItem *droite = elements_.value(1);
    const bool avecGauche = gauche && visible(gauche);
    const bool avecDroite = droite && visible(droite);
    const int lg = avecGauche ? qMin(gauche->sizeHint().width(), zone.width()) : 0;
    const int ld = avecDroite ? qMin(droite->sizeHint().width(), zone.width()) : 0;
    // In a zone of 300 starting at 0, groups of 120 and 80 with a gap of 10 need 210 and fit: the
    // right one starts at 220 and the left one is stretched to 210. In a zone of 200 they are
    // stacked. A lone group counts as fitting.
    const bool cote = !avecGauche || !avecDroite || lg + ecartH_ + ld <= zone.width();
    if (cote) {
        // Le groupe de gauche prend la place que le droit laisse.
        const int largeurGauche = avecDroite ? zone.width() - ld - ecartH_ : zone.width();
        const int hg = avecGauche ? hauteurPour(gauche, qMax(lg, largeurGauche)) : 0;
        const int hd = avecDroite ? hauteurPour(droite, ld) : 0;
        const int h = qMax(hg, hd);
        if (placer) {
            const auto y = [&](int hi) { return zone.y() + (bas_ ? h - hi : (h - hi) / 2); };
            if (avecGauche)
                gauche->setGeometry(QRect(zone.x(), y(hg), qMax(lg, largeurGauche), hg));
            if (avecDroite)
                droite->setGeometry(QRect(zone.right() + 1 - ld, y(hd), ld, hd));
        }
        return h;
    }
    // Both groups are present and visible here, since a missing one makes cote true, so the
    // pointers need no test.
    const int hg = hauteurPour(gauche, zone.width());
    const int hd = hauteurPour(droite, zone.width());
    if (placer) {
        gauche->setGeometry(QRect(zone.x(), zone.y(), zone.width(), hg));
        droite->setGeometry(
            QRect(zone.x(), zone.y() + hg + ecartV_, qMin(droite->sizeHint().width(), zone.width()), hd));
    }
    return hg + ecartV_ + hd;
}
