// Le tableau : une tranche par ligne, l'en-tête répété en haut de chaque page où il continue.

#include "documents/blocs.h"
#include "documents/disposition.h"

#include <QPainter>

#include <numeric>
#include <vector>

namespace pdf {

namespace {

// Lays out a table in two stages: the block works out the column widths, lays out the cells at
// those widths, then moves the finished rows into a box. That box paints the table whole, or gives
// pagination one slice per row plus one for the header, told apart by a part number of -1. Header
// and body rows share the same layout and painting functions and the same widths, which keeps
// their columns aligned. The rows own their cell boxes, while slices merely point to the table
// box, which must outlive them.
struct Cellule {
    std::unique_ptr<Boite> boite;
    qreal x = 0; // bord gauche de la colonne
};

// The height includes the top and bottom cell margins. A row can be moved but not copied, because
// its cells own their boxes.
struct LigneDisposee {
    std::vector<Cellule> cellules;
    qreal hauteur = 0;
};

class BoiteTableau : public Boite {
public:
    BoiteTableau(QSizeF dimensions, std::optional<LigneDisposee> entete, std::vector<LigneDisposee> lignes,
                 const Tableau &d)
        : Boite(dimensions), entete_(std::move(entete)), lignes_(std::move(lignes)), marge_(d.margeCellule),
          trait_(d.trait), couleurTrait_(d.couleurTrait), fondEntete_(d.fondEntete), repeter_(d.repeterEntete)
    {
    }

    void peindre(Peinture &peinture, QPointF origine) const override
    {
        qreal y = origine.y();
        if (entete_) {
            peindreLigne(peinture, *entete_, QPointF(origine.x(), y), true);
            y += entete_->hauteur;
        }
        for (const LigneDisposee &l : lignes_) {
            peindreLigne(peinture, l, QPointF(origine.x(), y), false);
            y += l.hauteur;
        }
    }

    void trancher(QList<Tranche> &tranches, qreal x) const override
    {
        // This is a position in the shared slice list, not in the table: if five slices are
        // already there, the header is number 5 and the rows refer to 5. Slices inserted earlier
        // in the list would make it wrong.
        int indexEntete = -1;
        if (entete_) {
            Tranche t;
            t.boite = this;
            t.partie = -1;
            t.hauteur = entete_->hauteur;
            t.x = x;
            t.estEntete = true;
            t.lieeSuivante = true; // jamais seul en bas d'une page
            indexEntete = int(tranches.size());
            tranches << t;
        }
        for (std::size_t i = 0; i < lignes_.size(); ++i) {
            Tranche t;
            t.boite = this;
            t.partie = int(i);
            t.hauteur = lignes_[i].hauteur;
            t.x = x;
            // A value of -1 means that no header has to be repeated above this row, either because
            // there is none or because repetition is off.
            t.entete = repeter_ ? indexEntete : -1;
            tranches << t;
        }
    }

    void peindrePartie(Peinture &peinture, int partie, QPointF origine) const override
    {
        // A negative part comes from the header slice, which trancher adds just when entete_ is
        // set, so the dereference relies on that pairing.
        if (partie < 0)
            peindreLigne(peinture, *entete_, origine, true);
        else
            peindreLigne(peinture, lignes_[partie], origine, false);
    }

private:
    void peindreLigne(Peinture &peinture, const LigneDisposee &ligne, QPointF origine, bool entete) const
    {
        // The band spans the whole table, including columns left blank. Its background is painted
        // before the cells, which would otherwise be covered.
        const QRectF bande(origine, QSizeF(taille.width(), ligne.hauteur));
        if (entete && fondEntete_)
            peinture.remplir(bande, *fondEntete_);
        // Cell x is the edge of the column, so the margins are added here; disposerLigne has
        // already taken the same margins off the content width.
        for (const Cellule &c : ligne.cellules)
            c.boite->peindre(peinture, origine + QPointF(c.x + marge_.left(), marge_.top()));
        // Le trait sous la ligne, sur son bord bas : il ferme la page où le tableau s'arrête.
        if (trait_ > 0)
            peinture.remplir(QRectF(bande.left(), bande.bottom() - trait_ / 2, bande.width(), trait_), couleurTrait_);
    }

    std::optional<LigneDisposee> entete_;
    std::vector<LigneDisposee> lignes_;
    QMarginsF marge_;
    qreal trait_;
    QColor couleurTrait_;
    std::optional<QColor> fondEntete_;
    bool repeter_;
};

class BlocTableau : public Bloc {
public:
    // Header texts become blocks once, here, while body cells already arrive as blocks.
    explicit BlocTableau(Tableau d) : d_(std::move(d))
    {
        if (d_.entete)
            for (qsizetype i = 0; i < d_.entete->size(); ++i) {
                StyleTexte style = d_.styleEntete;
                // The alignment in styleEntete is overridden: end for the columns listed in
                // aDroite, centre for the others.
                style.alignement = d_.aDroite.count(int(i)) ? Alignement::fin : Alignement::centre;
                entete_ << texte(d_.entete->at(i), style);
            }
    }

    std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &c, qreal largeurMax, qreal) const override
    {
        const QList<qreal> largeurs = largeursColonnes(c, largeurMax);
        std::optional<LigneDisposee> entete;
        if (d_.entete)
            entete = disposerLigne(c, entete_, largeurs);
        std::vector<LigneDisposee> lignes;
        lignes.reserve(d_.lignes.size());
        qreal hauteur = entete ? entete->hauteur : 0;
        for (const QList<BlocPtr> &cellules : d_.lignes) {
            lignes.push_back(disposerLigne(c, cellules, largeurs));
            hauteur += lignes.back().hauteur;
        }
        return std::make_unique<BoiteTableau>(QSizeF(largeurMax, hauteur), std::move(entete), std::move(lignes), d_);
    }

private:
    int nombreColonnes() const
    {
        // The widest of the three sources wins: two shares, a header of three texts and a row of
        // four cells make four columns.
        qsizetype n = qMax(d_.largeurs.size(), d_.entete ? d_.entete->size() : 0);
        for (const auto &l : d_.lignes)
            n = qMax(n, l.size());
        return int(n);
    }

    // Les parts données, ou à défaut la largeur naturelle des contenus ; étirées à toute la largeur.
    QList<qreal> largeursColonnes(const ContexteMiseEnPage &c, qreal largeurMax) const
    {
        const int n = nombreColonnes();
        QList<qreal> parts(n, 1.0);
        if (!d_.largeurs.isEmpty()) {
            for (int i = 0; i < n; ++i)
                parts[i] = i < d_.largeurs.size() ? d_.largeurs[i] : 0;
        } else {
            const qreal marges = d_.margeCellule.left() + d_.margeCellule.right();
            // Starting from the margins keeps some width for a column whose cells are all empty.
            parts.fill(marges);
            // Cells are laid out here at the full table width just to read the width of their box,
            // which is then discarded; disposerLigne lays them out again at the final width.
            auto mesurer = [&](const QList<BlocPtr> &cellules) {
                for (qsizetype i = 0; i < cellules.size() && i < n; ++i)
                    parts[i] = qMax(parts[i], cellules[i]->disposer(c, largeurMax)->taille.width() + marges);
            };
            mesurer(entete_);
            for (const auto &l : d_.lignes)
                mesurer(l);
        }
        const qreal total = std::accumulate(parts.begin(), parts.end(), 0.0);
        // Shares are relative: 1 and 3 over a width of 200 give 50 and 150. If they add up to
        // zero, the columns are equal, and qMax avoids dividing by zero when there are no columns.
        QList<qreal> largeurs(n, total > 0 ? 0 : largeurMax / qMax(1, n));
        if (total > 0)
            for (int i = 0; i < n; ++i)
                largeurs[i] = largeurMax * parts[i] / total;
        return largeurs;
    }

    LigneDisposee disposerLigne(const ContexteMiseEnPage &c, const QList<BlocPtr> &cellules,
                                const QList<qreal> &largeurs) const
    {
        LigneDisposee ligne;
        const qreal margesH = d_.margeCellule.left() + d_.margeCellule.right();
        qreal x = 0;
        qreal contenu = 0;
        for (qsizetype i = 0; i < largeurs.size(); ++i) {
            if (i < cellules.size() && cellules[i]) {
                // Margins wider than the column would give a negative width, so the content width
                // stops at zero.
                std::unique_ptr<Boite> b = cellules[i]->disposer(c, qMax<qreal>(0, largeurs[i] - margesH));
                contenu = qMax(contenu, b->taille.height());
                ligne.cellules.push_back({std::move(b), x});
            }
            // The position advances even when the row has no cell for this column, so the
            // following cells stay under their headers.
            x += largeurs[i];
        }
        // The tallest cell sets the height: contents of 12 and 8 with margins of 2 above and below
        // give 16. A row without cells keeps the height of its margins.
        ligne.hauteur = contenu + d_.margeCellule.top() + d_.margeCellule.bottom();
        return ligne;
    }

    Tableau d_;
    QList<BlocPtr> entete_;
};

} // namespace

// The styles are read at the time of the call, so styleCorps and aDroite must be set before rows
// are added; a later change does not affect the rows already there.
void Tableau::ajouterLigne(const QStringList &cellules)
{
    QList<BlocPtr> ligne;
    for (qsizetype i = 0; i < cellules.size(); ++i) {
        StyleTexte style = styleCorps;
        if (aDroite.count(int(i)))
            style.alignement = Alignement::fin;
        ligne << texte(cellules[i], style);
    }
    lignes << ligne;
}

BlocPtr tableau(const Tableau &description)
{
    // The block keeps its own copy of the description, so rows added to the original afterwards do
    // not appear in it.
    return std::make_shared<BlocTableau>(description);
}

} // namespace pdf
