#include "ui/carte.h"

#include "shell/palette.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Découpe le rendu du contenu selon l'intérieur arrondi de la carte. Un effet plutôt qu'un
// masque : le bord reste lissé, et le contenu garde ses clics et son focus.
class EffetArrondi : public QGraphicsEffect {
public:
    EffetArrondi(QWidget *carte, QWidget *enfant) : QGraphicsEffect(enfant), carte_(carte), enfant_(enfant) {}

protected:
    void draw(QPainter *p) override
    {
        QPoint decalage;
        const QPixmap rendu = sourcePixmap(Qt::LogicalCoordinates, &decalage, QGraphicsEffect::NoPad);
        if (rendu.isNull() || !carte_ || !enfant_)
            return;
        QRectF interieur = QRectF(carte_->rect()).adjusted(1, 1, -1, -1);
        interieur.translate(-QPointF(enfant_->pos()));
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        QBrush pinceau(rendu);
        pinceau.setTransform(QTransform::fromTranslate(decalage.x(), decalage.y()));
        p->setBrush(pinceau);
        p->drawRoundedRect(interieur, Carte::rayon - 1, Carte::rayon - 1);
        p->restore();
    }

private:
    QPointer<QWidget> carte_;
    QPointer<QWidget> enfant_;
};

} // namespace

Carte::Carte(QWidget *enfant, int marge, bool rogner, QWidget *parent)
    : QWidget(parent), enfant_(enfant), marge_(marge), rogner_(rogner)
{
    auto *disposition = new QVBoxLayout(this);
    // La bordure d'un pixel reste visible même sans marge.
    const int m = qMax(1, marge);
    disposition->setContentsMargins(m, m, m, m);
    disposition->setSpacing(0);
    if (enfant_) {
        disposition->addWidget(enfant_);
        if (rogner_)
            enfant_->setGraphicsEffect(new EffetArrondi(this, enfant_));
    }
}

void Carte::peindreCadre(QPainter &p, const QRectF &zone)
{
    const Palette &pal = paletteCourante();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(pal.bordure, 1));
    p.setBrush(pal.surface);
    p.drawRoundedRect(zone.adjusted(0.5, 0.5, -0.5, -0.5), rayon - 0.5, rayon - 0.5);
    p.restore();
}

void Carte::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    peindreCadre(p, rect());
}
