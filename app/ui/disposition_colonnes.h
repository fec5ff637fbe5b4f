#pragma once

#include <QLayout>
#include <QList>

#include <functional>

// Des colonnes de même largeur : les éléments visibles coulent de gauche à droite et passent à
// la ligne ; les écarts ne séparent que des colonnes et des lignes présentes. Le nombre de
// colonnes dépend de la largeur donnée.
class DispositionColonnes : public QLayout {
public:
    struct Regles {
        std::function<int(int largeur)> colonnes;
        int ecartColonnes = 0;
        int ecartLignes = 0;
        // Chaque case prend la hauteur de la plus haute de sa ligne, sinon la sienne.
        bool etirerALaLigne = false;
    };

    DispositionColonnes(QWidget *parent, Regles regles);
    ~DispositionColonnes() override;

    void addItem(QLayoutItem *element) override { elements_.append(element); }
    int count() const override { return int(elements_.size()); }
    QLayoutItem *itemAt(int index) const override { return elements_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override { return disposer(QRect(0, 0, largeur, 0), false); }
    void setGeometry(const QRect &zone) override;

protected:
    const QList<QLayoutItem *> &elements() const { return elements_; }

private:
    // La hauteur occupée dans `zone` ; place les éléments quand `placer`.
    int disposer(const QRect &zone, bool placer) const;

    Regles regles_;
    QList<QLayoutItem *> elements_;
};
