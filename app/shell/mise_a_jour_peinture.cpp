/*
 * Small widgets that paint themselves with QPainter: text, a tinted icon, a progress bar, a
 * spinner and an icon button. Setters store the new state and ask for a repaint, and return early
 * when nothing changed; paintEvent then draws from the stored state. The first four call their
 * colour functions inside paintEvent, while the button reads the current palette there. The bar
 * and the spinner pair a timer, which only triggers repaints, with an elapsed clock, which gives
 * the position, so a late tick skips ahead instead of slowing the motion.
 */
#include "shell/mise_a_jour_peinture.h"

#include "shell/palette.h"
#include "shell/theme.h"
#include "ui/icones.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Limits the preferred width of wrapped text only; a layout may still give the widget more.
constexpr int largeurTexteMax = 560;
constexpr int intervalleAnimation = 16;

} // namespace

// ---------------------------------------------------------------------------------------

TexteMaj::TexteMaj(CouleurPeinte couleur, double pixels, QFont::Weight poids, bool aLaLigne, QWidget *parent)
    : QWidget(parent), couleur_(std::move(couleur)), pixels_(pixels), poids_(poids), aLaLigne_(aLaLigne)
{
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts consult heightForWidth() only when the policy carries this flag, so wrapped text
    // needs it to get the height of all its lines.
    politique.setHeightForWidth(aLaLigne);
    setSizePolicy(politique);
}

QFont TexteMaj::policeTexte() const
{
    return police(pixels_, poids_);
}

void TexteMaj::definirTexte(const QString &texte)
{
    if (texte == texte_)
        return;
    texte_ = texte;
    // The size hints depend on the text, so the layout must be told; update() alone would repaint
    // inside the old geometry.
    updateGeometry();
    update();
}

QSize TexteMaj::sizeHint() const
{
    const QFontMetrics m(policeTexte());
    // The extra pixel keeps a single line laid out at exactly its hint from being elided.
    const int naturelle = m.horizontalAdvance(texte_) + 1;
    if (!aLaLigne_)
        return {naturelle, m.height()};
    // Text advancing 200 px asks for 201 px; text advancing 900 px asks for 560 px and the height
    // of its wrapped lines.
    const int largeur = std::min(naturelle, largeurTexteMax);
    return {largeur, heightForWidth(largeur)};
}

QSize TexteMaj::minimumSizeHint() const
{
    const QFontMetrics m(policeTexte());
    // Lets a layout squeeze long text down to 80 px, while shorter text never shrinks below its
    // own width.
    return {std::min(m.horizontalAdvance(texte_) + 1, 80), m.height()};
}

int TexteMaj::heightForWidth(int largeur) const
{
    const QFontMetrics m(policeTexte());
    if (texte_.isEmpty())
        return m.height();
    // The rectangle is far taller than needed so that only the width constrains wrapping. The
    // width is kept at 1 or more because a layout may probe with zero. The flags must match the
    // wrapping used in paintEvent, or the reserved height would not fit what is drawn.
    return m.boundingRect(QRect(0, 0, std::max(1, largeur), 100000), Qt::TextWordWrap, texte_).height();
}

void TexteMaj::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFont f = policeTexte();
    p.setFont(f);
    p.setPen(couleur_());
    if (aLaLigne_) {
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texte_);
        return;
    }
    // Elided at paint time because the cut depends on the current width; texte_ keeps the full
    // string.
    const QString coupe = QFontMetrics(f).elidedText(texte_, Qt::ElideRight, width());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, coupe);
}

// ---------------------------------------------------------------------------------------

IconeMaj::IconeMaj(int taille, CouleurPeinte couleur, QWidget *parent) : QWidget(parent), couleur_(std::move(couleur))
{
    setFixedSize(taille, taille);
}

void IconeMaj::definirNom(const QString &nom)
{
    if (nom == nom_)
        return;
    // The widget has a fixed size, so a new name needs a repaint but no new layout.
    nom_ = nom;
    update();
}

void IconeMaj::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    peindreIcone(p, QRectF(rect()), nom_, couleur_());
}

// ---------------------------------------------------------------------------------------

BarreMaj::BarreMaj(CouleurPeinte piste, CouleurPeinte remplissage, QWidget *parent)
    : QWidget(parent), piste_(std::move(piste)), remplissage_(std::move(remplissage))
{
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    animation_.setInterval(intervalleAnimation);
    // update() has several overloads; qOverload<>() picks the one without arguments.
    connect(&animation_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void BarreMaj::definir(double valeur, bool indeterminee)
{
    valeur = std::clamp(valeur, 0.0, 1.0);
    // Compared after clamping, so going from 1.0 to 1.3 counts as no change.
    if (valeur == valeur_ && indeterminee == indeterminee_)
        return;
    valeur_ = valeur;
    indeterminee_ = indeterminee;
    animerSiBesoin();
    update();
}

void BarreMaj::animerSiBesoin()
{
    if (indeterminee_ && isVisible()) {
        // The clock restarts only when the timer was stopped. Otherwise each call to definir()
        // during an indeterminate run would throw the segment back to its start.
        if (!animation_.isActive()) {
            temps_.start();
            animation_.start();
        }
    } else {
        animation_.stop();
    }
}

void BarreMaj::showEvent(QShowEvent *)
{
    // definir() may have been called while the bar was hidden, which leaves the timer stopped;
    // showing the bar is what starts it then.
    animerSiBesoin();
}
void BarreMaj::hideEvent(QHideEvent *)
{
    animation_.stop();
}

void BarreMaj::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF piste(rect());
    const qreal rayon = piste.height() / 2;
    p.setBrush(piste_());
    p.drawRoundedRect(piste, rayon, rayon);

    QRectF plein;
    if (indeterminee_) {
        // Un segment du tiers de la largeur qui traverse la piste en 1,4 s.
        const qreal phase = temps_.isValid() ? std::fmod(temps_.elapsed() / 1400.0, 1.0) : 0.0;
        const qreal longueur = piste.width() / 3;
        // The segment starts fully outside on the left and ends fully outside on the right. With a
        // 300 px track it is 100 px long and starts at -100 for phase 0, at 100 for phase 0.5, and
        // nears 300 just before the phase wraps, so the jump back is not seen.
        const qreal debut = -longueur + phase * (piste.width() + longueur);
        plein = QRectF(debut, 0, longueur, piste.height()).intersected(piste);
    } else {
        plein = QRectF(0, 0, piste.width() * valeur_, piste.height());
    }
    if (plein.width() <= 0)
        return;
    QPainterPath forme;
    forme.addRoundedRect(piste, rayon, rayon);
    // Clipping to the track's shape keeps a very short fill, or a segment cut by an edge, inside
    // the rounded ends.
    p.setClipPath(forme);
    p.setBrush(remplissage_());
    p.drawRoundedRect(plein, rayon, rayon);
}

// ---------------------------------------------------------------------------------------

RouetMaj::RouetMaj(int diametre, CouleurPeinte couleur, QWidget *parent)
    : QWidget(parent), diametre_(diametre), couleur_(std::move(couleur))
{
    setFixedSize(diametre, diametre);
    animation_.setInterval(intervalleAnimation);
    connect(&animation_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void RouetMaj::showEvent(QShowEvent *)
{
    // Restarting the clock at each show makes the arc begin again from angle zero.
    temps_.start();
    animation_.start();
}

void RouetMaj::hideEvent(QHideEvent *)
{
    animation_.stop();
}

void RouetMaj::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 16 px spinner gets a 2 px stroke; below 12 px the stroke stays at 1.5 px.
    const qreal epaisseur = std::max(1.5, diametre_ / 8.0);
    QPen stylo(couleur_(), epaisseur, Qt::SolidLine, Qt::RoundCap);
    p.setPen(stylo);
    // A pen straddles its path, so without this inset the outer half of the stroke would be cut by
    // the widget's edge.
    const QRectF cercle = QRectF(rect()).adjusted(epaisseur, epaisseur, -epaisseur, -epaisseur);
    const qreal tours = temps_.isValid() ? temps_.elapsed() / 900.0 : 0.0;
    // Qt counts arc angles in sixteenths of a degree, counterclockwise when positive, so the minus
    // sign turns the arc clockwise. After 225 ms, a quarter turn gives -1440, that is -90 degrees.
    const int depart = int(-std::fmod(tours, 1.0) * 360 * 16);
    p.drawArc(cercle, depart, 270 * 16);
}

// ---------------------------------------------------------------------------------------

BoutonIconeMaj::BoutonIconeMaj(const QString &icone, int taille, QWidget *parent)
    : QAbstractButton(parent), icone_(icone), taille_(taille)
{
    setFixedSize(taille, taille);
    setCursor(Qt::PointingHandCursor);
    // Focus comes from the Tab key and not from a click, so the ring drawn in paintEvent does not
    // appear after a mouse press.
    setFocusPolicy(Qt::TabFocus);
}

void BoutonIconeMaj::enterEvent(QEnterEvent *)
{
    survol_ = true;
    update();
}

void BoutonIconeMaj::leaveEvent(QEvent *)
{
    survol_ = false;
    update();
}

void BoutonIconeMaj::paintEvent(QPaintEvent *)
{
    const Palette &palette = paletteCourante();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px focus outline on whole pixels, which keeps it sharp.
    const QRectF cadre = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // isDown() also covers a press from the keyboard, when the pointer is elsewhere.
    if (survol_ || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette.surfaceNeutre);
        p.drawRoundedRect(cadre, 8, 8);
    }
    if (hasFocus()) {
        p.setPen(QPen(palette.bordureForte, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(cadre, 8, 8);
    }
    // A 28 px button gets a 15.4 px icon with 6.3 px of margin on each side.
    const qreal cote = taille_ * 0.55;
    const QRectF zone((width() - cote) / 2, (height() - cote) / 2, cote, cote);
    peindreIcone(p, zone, icone_, isEnabled() ? palette.texteSecondaire : palette.texteEteint);
}
