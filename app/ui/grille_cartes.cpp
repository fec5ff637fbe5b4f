#include "ui/grille_cartes.h"

#include <QLayout>

#include <cmath>

namespace {

class DispositionCartes : public QLayout {
public:
    explicit DispositionCartes(QWidget *parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    ~DispositionCartes() override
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
        const int largeur = GrilleCartes::largeurQuatreColonnes;
        return {largeur, heightForWidth(largeur)};
    }
    QSize minimumSize() const override { return {0, 0}; }
    void setGeometry(const QRect &zone) override
    {
        QLayout::setGeometry(zone);
        disposer(zone, true);
    }

private:
    int disposer(const QRect &zone, bool placer) const
    {
        const int n = GrilleCartes::colonnesPour(zone.width());
        const double largeur = double(zone.width() - (n - 1) * GrilleCartes::ecart) / n;
        QList<QLayoutItem *> visibles;
        for (QLayoutItem *e : elements_)
            if (!e->isEmpty())
                visibles.append(e);
        int y = zone.y();
        for (qsizetype debut = 0; debut < visibles.size(); debut += n) {
            const qsizetype fin = std::min<qsizetype>(debut + n, visibles.size());
            QList<QRect> cases;
            int hauteur = 0;
            for (qsizetype i = debut; i < fin; ++i) {
                const double gauche = double(i - debut) * (largeur + GrilleCartes::ecart);
                const int x0 = zone.x() + int(std::lround(gauche));
                const int x1 = zone.x() + int(std::lround(gauche + largeur));
                QLayoutItem *e = visibles.at(i);
                hauteur =
                    std::max(hauteur, e->hasHeightForWidth() ? e->heightForWidth(x1 - x0) : e->sizeHint().height());
                cases.append(QRect(x0, y, x1 - x0, 0));
            }
            if (placer)
                for (qsizetype i = debut; i < fin; ++i) {
                    QRect c = cases.at(i - debut);
                    c.setHeight(hauteur);
                    visibles.at(i)->setGeometry(c);
                }
            y += hauteur + (fin < visibles.size() ? GrilleCartes::ecart : 0);
        }
        return y - zone.y();
    }

    QList<QLayoutItem *> elements_;
};

} // namespace

GrilleCartes::GrilleCartes(const QList<QWidget *> &cartes, QWidget *parent) : QWidget(parent)
{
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
