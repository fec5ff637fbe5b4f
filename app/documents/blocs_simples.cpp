// Les blocs feuilles : texte, espace, trait, code.

#include "documents/blocs.h"
#include "documents/disposition.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace pdf {

namespace {

// Turns leaf content into boxes that can be painted: a block keeps the description, and its
// disposer works out a size in points and returns the matching box. Text is measured and drawn in
// device units, so the text boxes carry parPoint to convert their origins. For pagination,
// trancher adds slices that point back to the box without owning it, so a box must outlive its
// slices. The functions at the end build the blocks, and as disposer is const, one block can be
// laid out several times at different widths.
class BoiteTexte : public Boite {
public:
    BoiteTexte(QSizeF dimensions, std::unique_ptr<QTextLayout> layout, QColor couleur, qreal parPoint)
        : Boite(dimensions), layout_(std::move(layout)), couleur_(couleur), parPoint_(parPoint)
    {
    }

    void peindre(Peinture &peinture, QPointF origine) const override
    {
        for (int i = 0; i < layout_->lineCount(); ++i)
            peindreLigne(peinture, i, origine, 0);
    }

    // Une tranche par ligne : un long paragraphe se coupe entre deux lignes.
    void trancher(QList<Tranche> &tranches, qreal x) const override
    {
        // With zero or one line there is nothing to split, so the base class adds one slice for
        // the whole box; an empty layout therefore still yields a slice.
        const int n = layout_->lineCount();
        if (n <= 1) {
            Boite::trancher(tranches, x);
            return;
        }
        for (int i = 0; i < n; ++i) {
            Tranche t;
            t.boite = this;
            t.partie = i;
            t.hauteur = hauteurLigne(i);
            t.x = x;
            tranches << t;
        }
    }

    void peindrePartie(Peinture &peinture, int partie, QPointF origine) const override
    {
        // The line keeps its y from the full paragraph, so that offset is passed on to be
        // cancelled. With parPoint 2, a line at y 30 gives 15 points, and the line lands exactly
        // at origine.
        const QTextLine ligne = layout_->lineAt(partie);
        peindreLigne(peinture, partie, origine, ligne.y() / parPoint_);
    }

private:
    qreal hauteurLigne(int i) const
    {
        const qreal haut = layout_->lineAt(i).y();
        // A line's height runs to the top of the next one, and the last line uses its own height.
        // The slices therefore add up to the height of the box.
        const qreal bas =
            i + 1 < layout_->lineCount() ? layout_->lineAt(i + 1).y() : haut + layout_->lineAt(i).height();
        return (bas - haut) / parPoint_;
    }

    // Peint la ligne i ; decalage est la hauteur (en points) des lignes au-dessus d'elle qui ne
    // sont pas peintes avec elle.
    void peindreLigne(Peinture &peinture, int i, QPointF origine, qreal decalage) const
    {
        QPainter &p = peinture.enUnitesAppareil();
        peinture.couleurTexte(couleur_);
        // QTextLine::draw adds the line's own y to this position, which is why peindre passes a
        // decalage of 0 for all the lines.
        const QPointF position(origine.x() * parPoint_, (origine.y() - decalage) * parPoint_);
        layout_->lineAt(i).draw(&p, position);
    }

    // The QTextLine objects used above are mere handles into this layout, so it must live as long
    // as the box.
    std::unique_ptr<QTextLayout> layout_;
    QColor couleur_;
    qreal parPoint_;
};

// Un texte qui tient sur une ligne, le plus fréquent (cellules, libellés) : mesuré et peint
// comme QPainter::drawText le fait, sans mise en page de paragraphe.
class BoiteTexteSimple : public Boite {
public:
    BoiteTexteSimple(QSizeF dimensions, QString texte, const PoliceMesuree &police, QColor couleur, qreal x,
                     qreal parPoint)
        : Boite(dimensions), texte_(std::move(texte)), police_(police), couleur_(couleur), x_(x), parPoint_(parPoint)
    {
    }

    void peindre(Peinture &peinture, QPointF origine) const override
    {
        QPainter &p = peinture.enUnitesAppareil();
        peinture.couleurTexte(couleur_);
        peinture.policeTexte(police_);
        // drawText expects the baseline, not the top, hence the ascent, which is already in device
        // units and must not be scaled. With parPoint 2, an origin y of 100 and an ascent of 15,
        // the baseline is at 215.
        p.drawText(QPointF((origine.x() + x_) * parPoint_, origine.y() * parPoint_ + police_.mesures.ascent()), texte_);
    }

private:
    QString texte_;
    // Refers to an entry in the context's font cache, so the box must not outlive the
    // ContexteMiseEnPage that laid it out. Peinture::policeTexte also compares this address to
    // avoid setting the same font twice.
    const PoliceMesuree &police_;
    QColor couleur_;
    qreal x_;
    qreal parPoint_;
};

class BlocTexte : public Bloc {
public:
    BlocTexte(QString contenu, StyleTexte style) : contenu_(std::move(contenu)), style_(std::move(style))
    {
        // QTextLayout does not break lines at a newline character, but does at LineSeparator. The
        // one-line test in disposer searches for that same character.
        contenu_.replace(u'\n', QChar::LineSeparator);
    }

    std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &c, qreal largeurMax, qreal) const override
    {
        const PoliceMesuree &police = c.policeMesuree(style_);
        if (!contenu_.contains(QChar::LineSeparator)) {
            const qreal avance = police.mesures.horizontalAdvance(contenu_) / c.parPoint;
            // The thousandth of a point absorbs rounding, so that a text exactly as wide as its
            // space does not wrap.
            if (avance <= largeurMax + 1e-3) {
                const qreal hauteur = (police.mesures.ascent() + police.mesures.descent()) / c.parPoint;
                qreal x = 0;
                if (style_.alignement == Alignement::centre)
                    x = (largeurMax - avance) / 2;
                else if (style_.alignement == Alignement::fin)
                    x = largeurMax - avance;
                // Text aligned at the start takes its own width; the other alignments need the
                // full width, since x is counted inside it. For a width of 100 and an advance of
                // 40, x is 30 when centred and 60 at the end.
                const qreal largeur = style_.alignement == Alignement::debut ? avance : largeurMax;
                return std::make_unique<BoiteTexteSimple>(QSizeF(largeur, hauteur), contenu_, police, style_.couleur, x,
                                                          c.parPoint);
            }
        }
        auto layout = std::make_unique<QTextLayout>(contenu_, police.police, c.appareil);
        QTextOption option;
        option.setUseDesignMetrics(true);
        // Lines break between words, and inside a word when it is too long for the line.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        switch (style_.alignement) {
        case Alignement::debut:
            option.setAlignment(Qt::AlignLeft);
            break;
        case Alignement::centre:
            option.setAlignment(Qt::AlignHCenter);
            break;
        case Alignement::fin:
            option.setAlignment(Qt::AlignRight);
            break;
        }
        layout->setTextOption(option);
        const qreal largeur = qMax<qreal>(0, largeurMax) * c.parPoint;
        qreal y = 0;
        qreal naturelle = 0;
        layout->beginLayout();
        for (int n = 0;; ++n) {
            // A limit of zero or less means no limit. The test comes before createLine because a
            // created line would count in lineCount and be painted; text past the limit is
            // dropped.
            if (style_.lignesMax > 0 && n >= style_.lignesMax)
                break;
            QTextLine ligne = layout->createLine();
            if (!ligne.isValid())
                break;
            ligne.setLineWidth(largeur);
            // The layout does not stack lines by itself. Heights of 20, 20 and 20 give tops at 0,
            // 20 and 40 and a total of 60, or 30 points with parPoint 2; hauteurLigne relies on
            // these tops.
            ligne.setPosition(QPointF(0, y));
            y += ligne.height();
            naturelle = qMax(naturelle, ligne.naturalTextWidth());
        }
        layout->endLayout();
        // Same rule as for a single line, with the widest line as the natural width, capped at the
        // space available.
        const qreal largeurBoite =
            style_.alignement == Alignement::debut ? qMin(largeurMax, naturelle / c.parPoint) : largeurMax;
        return std::make_unique<BoiteTexte>(QSizeF(largeurBoite, y / c.parPoint), std::move(layout), style_.couleur,
                                            c.parPoint);
    }

private:
    QString contenu_;
    StyleTexte style_;
};

class BoiteVide : public Boite {
public:
    using Boite::Boite;
    void peindre(Peinture &, QPointF) const override {}
    void trancher(QList<Tranche> &tranches, qreal x) const override
    {
        // The base class must run first: it appends the slice that last() then marks as blank.
        Boite::trancher(tranches, x);
        tranches.last().vide = true;
    }
};

// A page break travels through pagination as a slice with nothing to paint, recognised by its saut
// flag.
class BoiteSaut : public Boite {
public:
    BoiteSaut() : Boite(QSizeF()) {}
    void peindre(Peinture &, QPointF) const override {}
    void trancher(QList<Tranche> &tranches, qreal x) const override
    {
        Boite::trancher(tranches, x);
        tranches.last().saut = true;
    }
};

class BlocSaut : public Bloc {
public:
    std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &, qreal, qreal) const override
    {
        return std::make_unique<BoiteSaut>();
    }
};

class BlocEspace : public Bloc {
public:
    BlocEspace(qreal largeur, qreal hauteur) : largeur_(largeur), hauteur_(hauteur) {}
    std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &, qreal largeurMax, qreal) const override
    {
        // The width is capped at the space available, but the height is kept as requested.
        return std::make_unique<BoiteVide>(QSizeF(qMin(largeur_, largeurMax), hauteur_));
    }

private:
    qreal largeur_;
    qreal hauteur_;
};

class BoiteTrait : public Boite {
public:
    BoiteTrait(QSizeF dimensions, QColor couleur) : Boite(dimensions), couleur_(couleur) {}
    void peindre(Peinture &peinture, QPointF origine) const override
    {
        // The rule is a filled rectangle and not a pen stroke, so its thickness is a length in
        // points like any other.
        peinture.remplir(QRectF(origine, taille), couleur_);
    }

private:
    QColor couleur_;
};

class BlocTrait : public Bloc {
public:
    BlocTrait(qreal epaisseur, QColor couleur) : epaisseur_(epaisseur), couleur_(couleur) {}
    std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &, qreal largeurMax, qreal) const override
    {
        return std::make_unique<BoiteTrait>(QSizeF(largeurMax, epaisseur_), couleur_);
    }

private:
    qreal epaisseur_;
    QColor couleur_;
};

class BoiteCode : public Boite {
public:
    BoiteCode(QSizeF dimensions, const CodeBarres &symbole, QColor encre)
        : Boite(dimensions), symbole_(symbole), encre_(encre)
    {
    }
    void peindre(Peinture &peinture, QPointF origine) const override
    {
        // The symbol is placed in points, so the painter is switched to them; the next text or
        // fill switches it back through enUnitesAppareil.
        symbole_.peindre(peinture.enPoints(), QRectF(origine, taille), encre_);
    }

private:
    CodeBarres symbole_;
    QColor encre_;
};

class BlocCode : public Bloc {
public:
    BlocCode(CodeBarres symbole, QSizeF taille, QColor encre)
        : symbole_(std::move(symbole)), taille_(taille), encre_(encre)
    {
    }
    std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &, qreal, qreal) const override
    {
        // The size is fixed whatever width is offered, so the caller must reserve enough room. The
        // box takes its own copy of the symbol and does not depend on the block.
        return std::make_unique<BoiteCode>(taille_, symbole_, encre_);
    }

private:
    CodeBarres symbole_;
    QSizeF taille_;
    QColor encre_;
};

} // namespace

BlocPtr texte(const QString &contenu, const StyleTexte &style)
{
    return std::make_shared<BlocTexte>(contenu, style);
}

BlocPtr sautDePage()
{
    return std::make_shared<BlocSaut>();
}

BlocPtr espace(qreal hauteur)
{
    // Zero width, so that a vertical space does not widen what contains it.
    return std::make_shared<BlocEspace>(0, hauteur);
}

BlocPtr espace(qreal largeur, qreal hauteur)
{
    return std::make_shared<BlocEspace>(largeur, hauteur);
}

BlocPtr trait(qreal epaisseur, const QColor &couleur)
{
    return std::make_shared<BlocTrait>(epaisseur, couleur);
}

BlocPtr code(const CodeBarres &symbole, QSizeF taille, const QColor &encre)
{
    return std::make_shared<BlocCode>(symbole, taille, encre);
}

} // namespace pdf
