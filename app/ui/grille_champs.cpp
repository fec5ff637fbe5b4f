/*
 * Configures the shared column layout for form fields, with a column count that drops to one in a
 * narrow space. The layout asks colonnesPour at each width, while its size hints come from the
 * widest field.
 */
#include "ui/grille_champs.h"

#include "ui/disposition_colonnes.h"

namespace {

class DispositionGrille : public DispositionColonnes {
public:
    DispositionGrille(QWidget *parent, int colonnes)
        : DispositionColonnes(
              parent, {.colonnes = [colonnes](int largeur) { return GrilleChamps::colonnesPour(largeur, colonnes); },
                       .ecartColonnes = GrilleChamps::ecartColonnes,
                       .ecartLignes = GrilleChamps::ecartLignes}),
          colonnes_(colonnes)
    {
    }

    QSize sizeHint() const override
    {
        int largeur = 0;
        for (QLayoutItem *e : elements())
            if (!e->isEmpty())
                largeur = qMax(largeur, e->sizeHint().width());
        const int n = colonnes_;
        // With two columns and a widest field of 300, this gives 2 × 300 + 16 = 616. With 200, the
        // 416 is raised to 520, the least width that keeps the columns.
        const int totale =
            qMax(GrilleChamps::largeurMinimaleColonnes, n * largeur + (n - 1) * GrilleChamps::ecartColonnes);
        return {totale, heightForWidth(totale)};
    }
    QSize minimumSize() const override
    {
        // One column is the narrowest form, so the widest field alone sets the minimum.
        int largeur = 0;
        for (QLayoutItem *e : elements())
            if (!e->isEmpty())
                largeur = qMax(largeur, e->minimumSize().width());
        return {largeur, 0};
    }

private:
    int colonnes_;
};

} // namespace

int GrilleChamps::colonnesPour(int largeur, int colonnes)
{
    return largeur >= largeurMinimaleColonnes ? qMax(1, colonnes) : 1;
}

GrilleChamps::GrilleChamps(const QList<QWidget *> &enfants, int colonnes, QWidget *parent)
    : QWidget(parent), colonnes_(qBound(1, colonnes, 3))
{
    auto *disposition = new DispositionGrille(this, colonnes_);
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on the width: six fields in two columns make three rows, but six rows
    // below 520.
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    for (QWidget *enfant : enfants)
        disposition->addWidget(enfant);
}

void GrilleChamps::ajouter(QWidget *enfant)
{
    layout()->addWidget(enfant);
}
