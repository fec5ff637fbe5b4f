/*
 * Builds, paints and measures the small widgets the dashboard cards are made of. Colours are
 * looked up in the current palette at paint time rather than stored, so a repaint is enough to
 * show another theme. VueDisposee reacts to resizes and to children's layout requests by calling
 * the subclass's disposer, the same routine that answers heightForWidth. TexteElement follows that
 * idea too: one disposer both measures and paints, which keeps the reserved height in step with
 * the lines drawn.
 */
#include "dashboard/tableau_de_bord_elements.h"

#include "ui/icone_peinte.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

TextePeint *texteTableau(const QString &contenu, double pixels, QFont::Weight poids, QColor Palette::*couleur,
                         int lignesMax, double interligne)
{
    auto *vue = new TextePeint(contenu, StyleTexte{pixels, poids, couleur, interligne});
    vue->definirLignesMax(lignesMax);
    return vue;
}

IconePeinte *iconeTableau(const QString &nom, QColor Palette::*couleur, int taille)
{
    // The lambda captures which palette role to use, not the colour itself, so each call reads the
    // palette current at that moment.
    return new IconePeinte(
        nom, [couleur] { return paletteCourante().*couleur; }, taille);
}

// --- VueDisposee

VueDisposee::VueDisposee(QWidget *parent) : QWidget(parent)
{
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
}

bool VueDisposee::event(QEvent *evenement)
{
    // Sans layout Qt, la demande d'un enfant dont la taille voulue change arrive ici.
    if (evenement->type() == QEvent::LayoutRequest) {
        // The parent learns that the wanted size may have changed, then the children are placed
        // again at the current width. The second step is needed because no resizeEvent comes if
        // the parent leaves this view at the same size.
        updateGeometry();
        disposer(width(), true);
        return true;
    }
    return QWidget::event(evenement);
}

void VueDisposee::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    disposer(width(), true);
}

// --- ZoneCliquable

ZoneCliquable::ZoneCliquable(bool cliquable, QWidget *parent) : BoutonPeint(parent), cliquable_(cliquable)
{
    // Without a click the zone must stay out of the tab order, and the transparent attribute lets
    // mouse events go through it and its children to whatever lies beneath.
    setFocusPolicy(cliquable_ ? Qt::StrongFocus : Qt::NoFocus);
    if (cliquable_)
        setCursor(Qt::PointingHandCursor);
    else
        setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

bool ZoneCliquable::hitButton(const QPoint &position) const
{
    // The entire rectangle counts as the button, and a zone that is not clickable refuses every
    // position.
    return cliquable_ && rect().contains(position);
}

void ZoneCliquable::paintEvent(QPaintEvent *)
{
    if (!cliquable_)
        return;
    const Palette &pal = paletteCourante();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (survole() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal.surfaceDouce);
        p.drawRect(rect());
    }
    if (anneauFocus()) {
        p.setPen(QPen(pal.accent, 2));
        p.setBrush(Qt::NoBrush);
        // The 2 px pen is centred on its path, so insetting by 2 keeps the ring between 1 and 3 px
        // from the edge, clear of clipping.
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
    }
}

// --- BarreProportion

BarreProportion::BarreProportion(double part, QWidget *parent)
    : QWidget(parent), part_(std::isfinite(part) ? qBound(0.0, part, 1.0) : 0.0)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BarreProportion::paintEvent(QPaintEvent *)
{
    const Palette &pal = paletteCourante();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal r = hauteur / 2.0;
    p.setBrush(pal.surfaceNeutre);
    p.drawRoundedRect(QRectF(0, 0, width(), hauteur), r, r);
    // part_ is already within 0..1, the constructor having turned NaN and infinities into 0, so
    // the fill cannot run past the track.
    const qreal rempli = part_ * width();
    if (rempli > 0) {
        p.setBrush(pal.accent);
        // The horizontal radius is capped at half the filled width: with 120 px and a part of
        // 0.02, the fill is 2.4 px wide and its radius 1.2 instead of 3.
        p.drawRoundedRect(QRectF(0, 0, rempli, hauteur), qMin(r, rempli / 2), r);
    }
}

// --- TexteElement

namespace {

constexpr double taillePolice = 13;
constexpr double interligne = 1.4;

QFont policeElement(QFont::Weight poids)
{
    return police(taillePolice, poids);
}

qreal hauteurLigneElement()
{
    // Rounded up to whole pixels, so the int conversions in the size hints lose nothing.
    return std::ceil(tailleTexte(taillePolice) * interligne);
}

} // namespace

TexteElement::TexteElement(const QString &texte, const QString &detail, QWidget *parent)
    : QWidget(parent), texte_(texte), detail_(detail)
{
    QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    setAccessibleName(detail_.isEmpty() ? texte_ : texte_ + QStringLiteral(" ") + detail_);
}

// Met le texte en page sur `largeur`, le peint quand un peintre est donné ; rend la hauteur.
qreal TexteElement::disposer(qreal largeur, QPainter *peintre) const
{
    const Palette &pal = paletteCourante();
    const QString complet = detail_.isEmpty() ? texte_ : texte_ + QStringLiteral("  ") + detail_;
    QTextCharFormat fort;
    fort.setFont(policeElement(QFont::DemiBold));
    fort.setForeground(pal.texte);
    QTextCharFormat discret;
    discret.setFont(policeElement(QFont::Normal));
    discret.setForeground(pal.texteDiscret);
    // With a texte_ of 10 characters, formats(6, 20) gives finFort = 10: bold covers 4 characters
    // from 0, discreet 16 from 4. From debut = 12 there is no bold range, and discreet covers
    // everything from 0.
    const auto formats = [&](qsizetype debut, qsizetype longueur) {
        // Les deux plages de `complet`, ramenées à la sous-chaîne [debut, debut + longueur).
        QList<QTextLayout::FormatRange> plages;
        const qsizetype finFort = qMin<qsizetype>(texte_.size(), debut + longueur);
        if (finFort > debut)
            plages.append({int(0), int(finFort - debut), fort});
        if (debut + longueur > finFort)
            plages.append({int(qMax(finFort, debut) - debut), int(debut + longueur - qMax(finFort, debut)), discret});
        return plages;
    };

    const qreal h = hauteurLigneElement();
    QTextLayout disposition(complet, policeElement(QFont::Normal));
    disposition.setFormats(formats(0, complet.size()));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposition.setTextOption(option);
    disposition.beginLayout();
    int lignes = 0;
    bool coupe = false;
    for (;;) {
        QTextLine ligne = disposition.createLine();
        if (!ligne.isValid())
            break;
        ligne.setLineWidth(largeur);
        // Each line is centred in a band of height h, so the spacing stays even whatever the
        // natural height of the line.
        ligne.setPosition(QPointF(0, lignes * h + (h - ligne.height()) / 2));
        ++lignes;
        if (lignes == 2) {
            // Layout stops at the second line; characters remaining after it mean that this line
            // has to be redone with an ellipsis.
            coupe = ligne.textStart() + ligne.textLength() < complet.size();
            break;
        }
    }
    disposition.endLayout();

    if (peintre) {
        const int entieres = coupe ? 1 : disposition.lineCount();
        for (int i = 0; i < entieres; ++i)
            disposition.lineAt(i).draw(peintre, QPointF(0, 0));
        if (coupe) {
            // La seconde ligne refaite seule, coupée d'une ellipse.
            const qsizetype debut = disposition.lineAt(1).textStart();
            const QString reste = complet.mid(debut);
            // elidedText measures with a single font, so the remainder is measured as bold as soon
            // as the line starts inside texte_, even if the detail follows on it.
            const QString court = QFontMetricsF(policeElement(debut < texte_.size() ? QFont::DemiBold : QFont::Normal))
                                      .elidedText(reste, Qt::ElideRight, largeur);
            QTextLayout fin(court, policeElement(QFont::Normal));
            // Eliding on the right leaves the leading characters in place, so offsets counted from
            // debut still find the boundary between the two styles.
            auto plages = formats(debut, court.size());
            fin.setFormats(plages);
            QTextOption sansRetour;
            sansRetour.setWrapMode(QTextOption::NoWrap);
            fin.setTextOption(sansRetour);
            fin.beginLayout();
            QTextLine ligne = fin.createLine();
            ligne.setLineWidth(largeur);
            ligne.setPosition(QPointF(0, h + (h - ligne.height()) / 2));
            fin.endLayout();
            peintre->save();
            // The clip holds the rebuilt line inside the second band, should its mixed fonts come
            // out wider than the elision measured.
            peintre->setClipRect(QRectF(0, h, largeur, h));
            fin.draw(peintre, QPointF(0, 0));
            peintre->restore();
        }
    }
    // A layout without lines still counts as one, so the height never falls to zero.
    return qMax(1, lignes) * h;
}

QSize TexteElement::sizeHint() const
{
    const qreal largeur = QFontMetricsF(policeElement(QFont::DemiBold)).horizontalAdvance(texte_) +
                          QFontMetricsF(policeElement(QFont::Normal)).horizontalAdvance(QStringLiteral("  ") + detail_);
    return {int(std::ceil(largeur)), int(hauteurLigneElement())};
}

QSize TexteElement::minimumSizeHint() const
{
    // The narrow minimum lets a layout squeeze the text, which then wraps and is elided instead of
    // forcing the card wider.
    return {40, int(hauteurLigneElement())};
}

int TexteElement::heightForWidth(int largeur) const
{
    // A null painter means measuring only, and the width is raised to at least 1 so that the
    // layout never gets zero or less.
    return int(std::ceil(disposer(qMax(1, largeur), nullptr)));
}

void TexteElement::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    disposer(width(), &p);
}

void TexteElement::changeEvent(QEvent *evenement)
{
    // A new style or font changes the metrics behind the hints, so the parent has to ask for them
    // again.
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(evenement);
}
