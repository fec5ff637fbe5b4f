/*
 * Configures the shared column layout for cards: the column count comes from the width, and the
 * gap is the same both ways. Cards enter through ajouter(), in the order given.
 */
#include "ui/grille_cartes.h"

#include "ui/disposition_colonnes.h"

namespace {

class DispositionCartes : public DispositionColonnes {
public:
    explicit DispositionCartes(QWidget *parent)
        : DispositionColonnes(parent, {.colonnes = &GrilleCartes::colonnesPour,
                                       .ecartColonnes = GrilleCartes::ecart,
                                       .ecartLignes = GrilleCartes::ecart,
                                       .etirerALaLigne = true})
    {
    }
    QSize sizeHint() const override
    {
        // Prefers the narrowest width that gives four columns, with the height needed there.
        const int largeur = GrilleCartes::largeurQuatreColonnes;
        return {largeur, heightForWidth(largeur)};
    }
    // A zero minimum lets the grid shrink below 900 and fall to two columns.
    QSize minimumSize() const override { return {0, 0}; }
};

} // namespace

GrilleCartes::GrilleCartes(const QList<QWidget *> &cartes, QWidget *parent) : QWidget(parent)
{
    // Must come before the loop, since ajouter() goes through layout().
    new DispositionCartes(this);
    for (QWidget *carte : cartes)
        ajouter(carte);
}

void GrilleCartes::ajouter(QWidget *carte)
{
    layout()->addWidget(carte);
}

int GrilleCartes::colonnesPour(int largeur)
{
    return largeur >= largeurQuatreColonnes ? 4 : 2;
}

GrilleCartes *grilleCartesAdaptative(const QList<QWidget *> &cartes, QWidget *parent)
{
    return new GrilleCartes(cartes, parent);
}
