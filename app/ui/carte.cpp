#include "ui/carte.h"

#include "ui/palette.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Avec rogner : la bordure repeinte par-dessus le contenu. Le contenu, masqué à l'intérieur de
// l'arrondi, a un bord en escalier ; le trait lissé de la bordure le recouvre. Un effet
// graphique ferait le même travail en repeignant tout le contenu à chaque mise à jour, ce que
// les longs tableaux ne supportent pas.
class BordureCarte : public QWidget {
public:
    explicit BordureCarte(QWidget *carte) : QWidget(carte)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(paletteCourante().bordure, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Carte::rayon - 0.5, Carte::rayon - 0.5);
    }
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
        if (rogner_) {
            enfant_->installEventFilter(this);
            bordure_ = new BordureCarte(this);
            bordure_->raise();
        }
    }
}

bool Carte::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == enfant_ && (evenement->type() == QEvent::Resize || evenement->type() == QEvent::Move))
        decouper();
    return QWidget::eventFilter(objet, evenement);
}

void Carte::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    if (bordure_) {
        bordure_->setGeometry(rect());
        bordure_->raise();
        decouper();
    }
}

void Carte::decouper()
{
    if (!enfant_ || !rogner_)
        return;
    // Les pixels du contenu entièrement dans l'arrondi extérieur de la carte.
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rayon - 0.5, rayon - 0.5);
    forme.translate(-QPointF(enfant_->pos()));
    enfant_->setMask(QRegion(forme.toFillPolygon().toPolygon()));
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

QVBoxLayout *colonneEnCarte(QWidget *hote, int espacement)
{
    auto *racine = new QVBoxLayout(hote);
    racine->setContentsMargins(0, 0, 0, 0);
    auto *interieur = new QWidget;
    auto *colonne = new QVBoxLayout(interieur);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(espacement);
    racine->addWidget(new Carte(interieur, 18, false, hote));
    // Seule dans une vue plus haute, la carte garde sa hauteur.
    racine->addStretch(1);
    return colonne;
}
