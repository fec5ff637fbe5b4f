#include "ui/grille_champs.h"

#include <QLayout>

#include <cmath>

namespace {

class DispositionGrille : public QLayout {
public:
    DispositionGrille(QWidget *parent, int colonnes) : QLayout(parent), colonnes_(colonnes)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~DispositionGrille() override
    {
        while (QLayoutItem *element = takeAt(0))
            delete element;
    }

    void addItem(QLayoutItem *element) override { elements_.append(element); }
    int count() const override { return int(elements_.size()); }
    QLayoutItem *itemAt(int index) const override { return elements_.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < elements_.size() ? elements_.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override { return disposer(QRect(0, 0, largeur, 0), false); }

    QSize sizeHint() const override
    {
        int largeur = 0;
        for (QLayoutItem *e : elements_)
            if (!e->isEmpty())
                largeur = qMax(largeur, e->sizeHint().width());
        const int n = colonnes_;
        const int totale =
            qMax(GrilleChamps::largeurMinimaleColonnes, n * largeur + (n - 1) * GrilleChamps::ecartColonnes);
        return {totale, heightForWidth(totale)};
    }
    QSize minimumSize() const override
    {
        int largeur = 0;
        for (QLayoutItem *e : elements_)
            if (!e->isEmpty())
                largeur = qMax(largeur, e->minimumSize().width());
        return {largeur, 0};
    }
    void setGeometry(const QRect &zone) override
    {
        QLayout::setGeometry(zone);
        disposer(zone, true);
    }

private:
    int disposer(const QRect &zone, bool placer) const
    {
        const int w = zone.width();
        const int n = GrilleChamps::colonnesPour(w, colonnes_);
        const double largeur = double(w - (n - 1) * GrilleChamps::ecartColonnes) / n;
        int y = zone.y();
        int hauteurLigne = 0;
        int colonne = 0;
        bool premiere = true;
        for (QLayoutItem *e : elements_) {
            if (e->isEmpty())
                continue;
            if (colonne == n) {
                y += hauteurLigne + GrilleChamps::ecartLignes;
                hauteurLigne = 0;
                colonne = 0;
            }
            premiere = false;
            const int x0 = zone.x() + int(std::lround(colonne * (largeur + GrilleChamps::ecartColonnes)));
            const int x1 = zone.x() + int(std::lround(colonne * (largeur + GrilleChamps::ecartColonnes) + largeur));
            const int l = x1 - x0;
            const int h = e->hasHeightForWidth() ? e->heightForWidth(l) : e->sizeHint().height();
            if (placer)
                e->setGeometry(QRect(x0, y, l, h));
            hauteurLigne = qMax(hauteurLigne, h);
            ++colonne;
        }
        if (premiere)
            return 0;
        return y + hauteurLigne - zone.y();
    }

    int colonnes_;
    QList<QLayoutItem *> elements_;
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
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    for (QWidget *enfant : enfants)
        disposition->addWidget(enfant);
}

void GrilleChamps::ajouter(QWidget *enfant)
{
    layout()->addWidget(enfant);
}
