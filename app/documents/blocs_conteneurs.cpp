// Les blocs qui en contiennent d'autres : rangée, colonne, enveloppe, cadre, marge, ensemble.

#include "documents/blocs.h"
#include "documents/disposition.h"

#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace pdf {

namespace {

// Owns a child's box; the position is relative to the top left corner of the parent box, which
// lets the parent be painted at any origin.
struct Place {
    std::unique_ptr<Boite> boite;
    QPointF position;
};

// Des enfants placés dans la boîte ; peints tous ensemble.
class BoiteComposee : public Boite {
public:
    BoiteComposee(QSizeF dimensions, std::vector<Place> enfants) : Boite(dimensions), enfants_(std::move(enfants)) {}
    void peindre(Peinture &peinture, QPointF origine) const override
    {
        for (const Place &e : enfants_)
            e.boite->peindre(peinture, origine + e.position);
    }

protected:
    std::vector<Place> enfants_;
};

// For 30 points left over, the offsets are 0, 15 and 30. A negative remainder gives a negative
// offset for centre and fin, so oversized content sticks out before the start edge.
qreal decalage(Alignement a, qreal libre)
{
    switch (a) {
    case Alignement::debut:
        return 0;
    case Alignement::centre:
        return libre / 2;
    case Alignement::fin:
        return libre;
    }
    return 0;
}

// Children of natural width are laid out first, then the flexible ones share what is left. With a
// width of 210, a gap of 10, a natural child of 40 and flexes 1 and 2: 190 remains after the gaps,
// 150 after the natural child, so the shares are 50 and 100, placed at x = 50 and x = 110.
class BlocRangee : public Bloc {
public:
    BlocRangee(QList<ElementFlexible> enfants, qreal ecart, Alignement vertical)
        : enfants_(std::move(enfants)), ecart_(ecart), vertical_(vertical)
    {
    }

    std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &c, qreal largeurMax, qreal) const override
    {
        const qsizetype n = enfants_.size();
        std::vector<std::unique_ptr<Boite>> boites(n);
        // The qMax covers the empty list, where n - 1 would be -1 and would add a gap to the free
        // width.
        qreal libre = largeurMax - ecart_ * qMax<qsizetype>(0, n - 1);
        qreal flexTotal = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (enfants_[i].flex > 0) {
                flexTotal += enfants_[i].flex;
                // The box stays null until the second pass, because the share is unknown before
                // all natural widths have been subtracted.
                continue;
            }
            boites[i] = enfants_[i].bloc->disposer(c, qMax<qreal>(0, libre));
            libre -= boites[i]->taille.width();
        }
        // Natural children wider than the row leave zero to the flexible ones, not a negative
        // width. Dividing by flexTotal is sound below since it is only reached for a child with
        // flex above 0.
        libre = qMax<qreal>(0, libre);
        for (qsizetype i = 0; i < n; ++i)
            if (enfants_[i].flex > 0)
                boites[i] = enfants_[i].bloc->disposer(c, libre * enfants_[i].flex / flexTotal);
        qreal hauteur = 0;
        for (const auto &b : boites)
            hauteur = qMax(hauteur, b->taille.height());
        std::vector<Place> places;
        qreal x = 0;
        for (qsizetype i = 0; i < n; ++i) {
            // A flexible child uses up its whole share even when its box is narrower, which keeps
            // the following children at their expected x. The sizes must be read before the box is
            // moved into places, as the move leaves boites[i] null.
            const qreal largeur =
                enfants_[i].flex > 0 ? libre * enfants_[i].flex / flexTotal : boites[i]->taille.width();
            const qreal y = decalage(vertical_, hauteur - boites[i]->taille.height());
            places.push_back({std::move(boites[i]), QPointF(x, y)});
            x += largeur + ecart_;
        }
        // The row reports the full width offered, even if its children fill only part of it.
        return std::make_unique<BoiteComposee>(QSizeF(largeurMax, hauteur), std::move(places));
    }

private:
    QList<ElementFlexible> enfants_;
    qreal ecart_;
    Alignement vertical_;
};

// Une colonne se coupe entre ses enfants dans le flot ; les écarts deviennent des espaces.
class BoiteColonne : public BoiteComposee {
public:
    BoiteColonne(QSizeF dimensions, std::vector<Place> enfants, qreal ecart)
        : BoiteComposee(dimensions, std::move(enfants)), ecart_(ecart)
    {
    }
    // Only x is passed down to the children: their y is dropped, since the slices follow one
    // another in the list and carry their own heights.
    void trancher(QList<Tranche> &tranches, qreal x) const override
    {
        for (std::size_t i = 0; i < enfants_.size(); ++i) {
            if (i > 0 && ecart_ > 0) {
                Tranche t;
                // The slice keeps a plain pointer to this box, so the box has to outlive the list
                // of slices.
                t.boite = this;
                t.partie = -1;
                t.hauteur = ecart_;
                t.x = x;
                t.vide = true;
                tranches << t;
            }
            // Each child cuts itself, so a column nested in a column can also be split between its
            // own children.
            enfants_[i].boite->trancher(tranches, x + enfants_[i].position.x());
        }
    }
    // The only slices that name this box are the empty gaps; the children's slices point to the
    // children's boxes.
    void peindrePartie(Peinture &, int, QPointF) const override {}

private:
    qreal ecart_;
};

// Flex counts only when a height is imposed; otherwise flexible children take their natural
// height. With 110 imposed, a gap of 5, a natural child of 20 and flexes 1 and 3: 30 is occupied,
// 80 is free, the shares are 20 and 60, and the children start at y = 0, 25 and 50.
class BlocColonne : public Bloc {
public:
    BlocColonne(QList<ElementFlexible> enfants, qreal ecart, Alignement horizontal)
        : enfants_(std::move(enfants)), ecart_(ecart), horizontal_(horizontal)
    {
    }

    std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &c, qreal largeurMax, qreal hauteurImposee) const override
    {
        const qsizetype n = enfants_.size();
        std::vector<std::unique_ptr<Boite>> boites(n);
        qreal occupee = ecart_ * qMax<qsizetype>(0, n - 1);
        qreal flexTotal = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (enfants_[i].flex > 0 && hauteurImposee >= 0) {
                flexTotal += enfants_[i].flex;
                continue;
            }
            boites[i] = enfants_[i].bloc->disposer(c, largeurMax);
            occupee += boites[i]->taille.height();
        }
        const qreal libre = hauteurImposee >= 0 ? qMax<qreal>(0, hauteurImposee - occupee) : 0;
        // The boxes still null are exactly the flexible ones skipped above, so flexTotal is
        // positive here. Each receives its share as an imposed height, which a nested column can
        // share out in turn.
        for (qsizetype i = 0; i < n; ++i)
            if (!boites[i])
                boites[i] = enfants_[i].bloc->disposer(c, largeurMax, libre * enfants_[i].flex / flexTotal);
        // Aligned at the start, the column is as wide as its widest child; centred or at the end,
        // it takes the full width so that there is room to shift the children.
        qreal largeur = horizontal_ == Alignement::debut ? 0 : largeurMax;
        for (const auto &b : boites)
            largeur = qMax(largeur, b->taille.width());
        std::vector<Place> places;
        qreal y = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const bool flexible = enfants_[i].flex > 0 && hauteurImposee >= 0;
            // A child taller than its share keeps its real height and pushes the next ones down
            // instead of overlapping them.
            const qreal hauteur = flexible ? qMax(boites[i]->taille.height(), libre * enfants_[i].flex / flexTotal)
                                           : boites[i]->taille.height();
            const qreal x = decalage(horizontal_, largeur - boites[i]->taille.width());
            places.push_back({std::move(boites[i]), QPointF(x, y)});
            // No gap follows the last child, so y ends up as the total height of the column.
            y += hauteur + (i + 1 < n ? ecart_ : 0);
        }
        return std::make_unique<BoiteColonne>(QSizeF(qMin(largeur, largeurMax), y), std::move(places), ecart_);
    }

private:
    QList<ElementFlexible> enfants_;
    qreal ecart_;
    Alignement horizontal_;
};

// Les lignes d'une enveloppe sont autant de tranches.
class BoiteEnveloppe : public BoiteComposee {
public:
    // A half-open range [premier, fin) of indexes into enfants_, with the top of the line measured
    // from the top of the box.
    struct Ligne {
        std::size_t premier = 0;
        std::size_t fin = 0;
        qreal y = 0;
        qreal hauteur = 0;
    };
    BoiteEnveloppe(QSizeF dimensions, std::vector<Place> enfants, QList<Ligne> lignes, qreal ecart)
        : BoiteComposee(dimensions, std::move(enfants)), lignes_(std::move(lignes)), ecart_(ecart)
    {
    }
    void trancher(QList<Tranche> &tranches, qreal x) const override
    {
        for (qsizetype i = 0; i < lignes_.size(); ++i) {
            Tranche t;
            t.boite = this;
            t.x = x;
            if (i > 0 && ecart_ > 0) {
                t.partie = -1;
                t.hauteur = ecart_;
                t.vide = true;
                tranches << t;
            }
            // The same slice object served for the gap just before, so partie, hauteur and vide
            // must all be set again, or the line would be treated as empty.
            t.partie = int(i);
            t.hauteur = lignes_[i].hauteur;
            t.vide = false;
            tranches << t;
        }
    }
    void peindrePartie(Peinture &peinture, int partie, QPointF origine) const override
    {
        if (partie < 0)
            return;
        const Ligne &l = lignes_[partie];
        // origine is the top of the slice, while child positions count from the top of the whole
        // box, hence the subtraction: in a line at y = 30, a child at (40, 30) is painted at
        // origine + (40, 0).
        for (std::size_t i = l.premier; i < l.fin; ++i)
            enfants_[i].boite->peindre(peinture, origine + enfants_[i].position - QPointF(0, l.y));
    }

private:
    QList<Ligne> lignes_;
    qreal ecart_;
};

// Fills lines greedily from left to right. With a width of 100, a gap of 10 and children of 40, 50
// and 30, the second ends exactly at 100 and stays; the third would start at 110 and opens a new
// line.
class BlocEnveloppe : public Bloc {
public:
    BlocEnveloppe(QList<BlocPtr> enfants, qreal ecartH, qreal ecartV)
        : enfants_(std::move(enfants)), ecartH_(ecartH), ecartV_(ecartV)
    {
    }

    std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &c, qreal largeurMax, qreal) const override
    {
        std::vector<Place> places;
        QList<BoiteEnveloppe::Ligne> lignes;
        BoiteEnveloppe::Ligne ligne;
        qreal x = 0;
        for (const BlocPtr &bloc : enfants_) {
            // Each child is measured against the full width, not the space left on the line, so
            // its size does not depend on where it falls.
            std::unique_ptr<Boite> b = bloc->disposer(c, largeurMax);
            const qreal w = b->taille.width();
            // A line needs at least one child before it can be closed, so a child wider than the
            // box gets a line to itself without an empty one before it. The 1e-6 absorbs rounding
            // when the widths add up exactly.
            if (ligne.fin > ligne.premier && x + w > largeurMax + 1e-6) {
                lignes << ligne;
                // Both bounds start at places.size(), the index the current child receives just
                // below.
                ligne = {places.size(), places.size(), ligne.y + ligne.hauteur + ecartV_, 0};
                x = 0;
            }
            ligne.hauteur = qMax(ligne.hauteur, b->taille.height());
            places.push_back({std::move(b), QPointF(x, ligne.y)});
            ++ligne.fin;
            x += w + ecartH_;
        }
        // The loop closes a line only when the next one begins, so the last is added here; with no
        // children there is no line and the height is 0.
        if (ligne.fin > ligne.premier)
            lignes << ligne;
        const qreal hauteur = lignes.isEmpty() ? 0 : lignes.last().y + lignes.last().hauteur;
        return std::make_unique<BoiteEnveloppe>(QSizeF(largeurMax, hauteur), std::move(places), lignes, ecartV_);
    }

private:
    QList<BlocPtr> enfants_;
    qreal ecartH_;
    qreal ecartV_;
};

// Does not redefine trancher, so a frame is sliced by Boite's own version, the one BoiteEnveloppee
// calls for unbreakable content.
class BoiteCadre : public Boite {
public:
    BoiteCadre(QSizeF dimensions, std::unique_ptr<Boite> contenu, QPointF position, StyleCadre style)
        : Boite(dimensions), contenu_(std::move(contenu)), position_(position), style_(std::move(style))
    {
    }
    void peindre(Peinture &peinture, QPointF origine) const override
    {
        const QRectF rect(origine, taille);
        if (style_.fond) {
            QPainter &p = peinture.enPoints();
            QPainterPath chemin;
            chemin.addRoundedRect(rect, style_.rayon, style_.rayon);
            p.fillPath(chemin, *style_.fond);
        }
        // Painting goes background, content, border: the fill cannot hide the content, and the
        // content cannot cover the border.
        contenu_->peindre(peinture, origine + position_);
        if (style_.bordure > 0) {
            QPainter &p = peinture.enPoints();
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(style_.couleurBordure, style_.bordure));
            p.setBrush(Qt::NoBrush);
            // A stroke is centred on its path, so the path moves in by half the thickness: a
            // border of 2 is inset by 1 and its ink stays inside the frame.
            const qreal d = style_.bordure / 2;
            p.drawRoundedRect(rect.adjusted(d, d, -d, -d), style_.rayon, style_.rayon);
            p.restore();
        }
    }

private:
    std::unique_ptr<Boite> contenu_;
    QPointF position_;
    StyleCadre style_;
};

class BlocCadre : public Bloc {
public:
    BlocCadre(BlocPtr contenu, StyleCadre style) : contenu_(std::move(contenu)), style_(std::move(style)) {}

    std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &c, qreal largeurMax, qreal) const override
    {
        const QMarginsF &m = style_.marge;
        // A fixed width is used as it is, even beyond largeurMax.
        const qreal largeur = style_.largeur ? *style_.largeur : largeurMax;
        const qreal interieure = qMax<qreal>(0, largeur - m.left() - m.right());
        // -1 tells the content that no height is imposed. A frame of 50 with margins of 5 above
        // and 10 below imposes 35; content 15 high and centred then has 20 spare and lands at y =
        // 5 + 10 = 15.
        const qreal hauteurInterieure = style_.hauteur ? qMax<qreal>(0, *style_.hauteur - m.top() - m.bottom()) : -1;
        std::unique_ptr<Boite> b = contenu_->disposer(c, interieure, hauteurInterieure);
        const qreal hauteur = style_.hauteur ? *style_.hauteur : b->taille.height() + m.top() + m.bottom();
        const qreal y =
            m.top() + (style_.hauteur ? decalage(style_.vertical, hauteurInterieure - b->taille.height()) : 0);
        return std::make_unique<BoiteCadre>(QSizeF(largeur, hauteur), std::move(b), QPointF(m.left(), y), style_);
    }

private:
    BlocPtr contenu_;
    StyleCadre style_;
};

// Une marge : ses bords haut et bas deviennent des espaces du flot, le contenu garde ses tranches.
class BoiteMarge : public Boite {
public:
    BoiteMarge(QSizeF dimensions, std::unique_ptr<Boite> contenu, QMarginsF marges)
        : Boite(dimensions), contenu_(std::move(contenu)), marges_(marges)
    {
    }
    void peindre(Peinture &peinture, QPointF origine) const override
    {
        contenu_->peindre(peinture, origine + QPointF(marges_.left(), marges_.top()));
    }
    void trancher(QList<Tranche> &tranches, qreal x) const override
    {
        // The top and bottom margins become empty slices around the content's own, while the left
        // margin only shifts the content's x.
        ajouterVide(tranches, marges_.top(), x);
        contenu_->trancher(tranches, x + marges_.left());
        ajouterVide(tranches, marges_.bottom(), x);
    }
    void peindrePartie(Peinture &, int, QPointF) const override {}

private:
    void ajouterVide(QList<Tranche> &tranches, qreal hauteur, qreal x) const
    {
        // A zero or negative margin adds no slice at all.
        if (hauteur <= 0)
            return;
        Tranche t;
        t.boite = this;
        t.hauteur = hauteur;
        t.x = x;
        t.vide = true;
        tranches << t;
    }

    std::unique_ptr<Boite> contenu_;
    QMarginsF marges_;
};

class BlocMarge : public Bloc {
public:
    BlocMarge(BlocPtr contenu, QMarginsF marges) : contenu_(std::move(contenu)), marges_(marges) {}
    std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &c, qreal largeurMax, qreal hauteurImposee) const override
    {
        // An imposed height is passed on less the margins, so a column inside can still share it
        // out; -1 stays -1 rather than turning into a real height.
        const qreal h = hauteurImposee >= 0 ? qMax<qreal>(0, hauteurImposee - marges_.top() - marges_.bottom()) : -1;
        std::unique_ptr<Boite> b =
            contenu_->disposer(c, qMax<qreal>(0, largeurMax - marges_.left() - marges_.right()), h);
        // The size is built up from the content's box, so narrow content gives a narrow box rather
        // than one of largeurMax.
        const QSizeF taille(b->taille.width() + marges_.left() + marges_.right(),
                            b->taille.height() + marges_.top() + marges_.bottom());
        return std::make_unique<BoiteMarge>(taille, std::move(b), marges_);
    }

private:
    BlocPtr contenu_;
    QMarginsF marges_;
};

// Ensemble : une seule tranche ; lié au suivant : ses tranches, la dernière liée à la suite.
class BoiteEnveloppee : public Boite {
public:
    // The base class is initialised before the members, so contenu->taille is read before contenu
    // is moved away.
    BoiteEnveloppee(std::unique_ptr<Boite> contenu, bool insecable)
        : Boite(contenu->taille), contenu_(std::move(contenu)), insecable_(insecable)
    {
    }
    void peindre(Peinture &peinture, QPointF origine) const override { contenu_->peindre(peinture, origine); }
    void trancher(QList<Tranche> &tranches, qreal x) const override
    {
        if (insecable_) {
            Boite::trancher(tranches, x);
            return;
        }
        // The list already holds slices of earlier blocks; starting from this index leaves their
        // links untouched.
        const qsizetype debut = tranches.size();
        contenu_->trancher(tranches, x);
        // Every slice of the content is linked, not just the last, so a title of several slices
        // also holds together.
        for (qsizetype i = debut; i < tranches.size(); ++i)
            tranches[i].lieeSuivante = true;
    }

private:
    std::unique_ptr<Boite> contenu_;
    bool insecable_;
};

class BlocEnveloppant : public Bloc {
public:
    BlocEnveloppant(BlocPtr contenu, bool insecable) : contenu_(std::move(contenu)), insecable_(insecable) {}
    std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &c, qreal largeurMax, qreal hauteurImposee) const override
    {
        // The imposed height goes through unchanged, so wrapping a column does not stop its
        // flexible children from stretching.
        return std::make_unique<BoiteEnveloppee>(contenu_->disposer(c, largeurMax, hauteurImposee), insecable_);
    }

private:
    BlocPtr contenu_;
    bool insecable_;
};

} // namespace

// The block keeps its own list of children, and disposer is const and builds new boxes on each
// call, so one block can be laid out several times at different widths.
BlocPtr rangee(const QList<ElementFlexible> &enfants, qreal ecart, Alignement vertical)
{
    return std::make_shared<BlocRangee>(enfants, ecart, vertical);
}

BlocPtr colonne(const QList<ElementFlexible> &enfants, qreal ecart, Alignement horizontal)
{
    return std::make_shared<BlocColonne>(enfants, ecart, horizontal);
}

BlocPtr colonne(const QList<BlocPtr> &enfants, qreal ecart, Alignement horizontal)
{
    QList<ElementFlexible> elements;
    // With flex 0, these children keep their natural height even when a frame imposes one on the
    // column.
    for (const BlocPtr &b : enfants)
        elements << ElementFlexible{b, 0};
    return colonne(elements, ecart, horizontal);
}

BlocPtr enveloppe(const QList<BlocPtr> &enfants, qreal ecartHorizontal, qreal ecartVertical)
{
    return std::make_shared<BlocEnveloppe>(enfants, ecartHorizontal, ecartVertical);
}

// contenu must not be null, because disposer dereferences it without a test; the same holds for
// marge, ensemble and lieAuSuivant.
BlocPtr cadre(BlocPtr contenu, const StyleCadre &style)
{
    return std::make_shared<BlocCadre>(std::move(contenu), style);
}

BlocPtr marge(BlocPtr contenu, const QMarginsF &marges)
{
    return std::make_shared<BlocMarge>(std::move(contenu), marges);
}

BlocPtr ensemble(BlocPtr contenu)
{
    return std::make_shared<BlocEnveloppant>(std::move(contenu), true);
}

BlocPtr lieAuSuivant(BlocPtr contenu)
{
    // false keeps the content divisible and links its slices to what follows, whereas ensemble
    // passes true to get a single slice.
    return std::make_shared<BlocEnveloppant>(std::move(contenu), false);
}

} // namespace pdf
