/*
 * Links layout, which counts in points, to the units of the paint device. The context turns styles
 * into measured fonts, kept in a cache, and calibrates letter spacing; Peinture wraps the painter
 * and remembers its unit mode, pen and font to skip needless changes. That memory stays right as
 * long as direct users of the painter restore what they alter. The base box supplies the default
 * slicing, as one indivisible piece.
 */
#include "documents/disposition.h"

#include <QPainter>
#include <QTextLayout>

namespace pdf {

QFont ContexteMiseEnPage::police(const StyleTexte &style) const
{
    QFont f(style.gras ? familleGras : familleRegulier);
    f.setPointSizeF(style.taille);
    f.setWeight(style.gras ? QFont::Bold : QFont::Normal);
    f.setKerning(true);
    // Les polices du modèle seules : aucune autre ne doit entrer dans le document.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline | QFont::PreferNoShaping));
    f.setHintingPreference(QFont::PreferNoHinting);
    // The factor comes from etalonnerEspacement, which must run before spaced fonts are cached.
    if (style.espacement != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, style.espacement * espacementParPoint);
    return f;
}

const PoliceMesuree &ContexteMiseEnPage::policeMesuree(const StyleTexte &style) const
{
    // The key holds what changes the font, so colour and alignment are left out; a new style field
    // that police reads must be added to it. Entries sit behind pointers, so returned references
    // survive later insertions.
    std::unique_ptr<PoliceMesuree> &p = polices_[{style.taille, style.gras, style.espacement}];
    if (!p) {
        const QFont f = police(style);
        p = std::make_unique<PoliceMesuree>(PoliceMesuree{f, QFontMetricsF(f, appareil)});
    }
    return *p;
}

void ContexteMiseEnPage::etalonnerEspacement()
{
    // The factor returns to 1 because police applies it during the measurement. Calling police
    // directly also keeps these trial fonts out of the cache.
    espacementParPoint = 1;
    const auto largeur = [this](qreal espacement) {
        StyleTexte style{10};
        style.espacement = espacement;
        QTextLayout layout(QStringLiteral("MM"), police(style), appareil);
        layout.beginLayout();
        QTextLine ligne = layout.createLine();
        layout.endLayout();
        return ligne.isValid() ? ligne.horizontalAdvance() : 0.0;
    };
    // Deux lettres, donc deux écarts, pour un espacement demandé de 10.
    const qreal ecart = (largeur(10) - largeur(0)) / 20.0;
    // If a spacing of 10 widens the two letters by 40 units, ecart is 2; with parPoint 8 the
    // factor is 4, and a spacing of 1 point then gives 8 units. Without a measurable gap, the
    // factor stays at 1.
    if (ecart > 0)
        espacementParPoint = parPoint / ecart;
}

Peinture::Peinture(QPainter &peintre, qreal parPoint)
    : peintre_(peintre), parPoint_(parPoint), base_(peintre.transform())
{
}

QPainter &Peinture::enPoints()
{
    if (!enPoints_) {
        // Qt applies the left matrix first: points are scaled to device units, then go through the
        // transform the painter had when Peinture was built.
        peintre_.setTransform(QTransform::fromScale(parPoint_, parPoint_) * base_);
        enPoints_ = true;
    }
    return peintre_;
}

QPainter &Peinture::enUnitesAppareil()
{
    if (enPoints_) {
        peintre_.setTransform(base_);
        enPoints_ = false;
    }
    return peintre_;
}

void Peinture::remplir(const QRectF &r, const QColor &couleur)
{
    enUnitesAppareil().fillRect(
        QRectF(r.x() * parPoint_, r.y() * parPoint_, r.width() * parPoint_, r.height() * parPoint_), couleur);
}

void Peinture::couleurTexte(const QColor &couleur)
{
    if (couleurTexte_ != couleur) {
        peintre_.setPen(couleur);
        couleurTexte_ = couleur;
    }
}

void Peinture::policeTexte(const PoliceMesuree &police)
{
    // Comparing addresses is enough, since the cache holds one entry per key.
    if (policeTexte_ != &police) {
        peintre_.setFont(police.police);
        policeTexte_ = &police;
    }
}

void Boite::trancher(QList<Tranche> &tranches, qreal x) const
{
    Tranche t;
    t.boite = this;
    t.hauteur = taille.height();
    t.x = x;
    tranches << t;
}

void Boite::peindrePartie(Peinture &peinture, int, QPointF origine) const
{
    // The part number is ignored because the default slicing makes a single slice, the whole box.
    peindre(peinture, origine);
}

} // namespace pdf
