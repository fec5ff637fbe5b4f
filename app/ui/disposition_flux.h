#pragma once

#include <QLayout>
#include <QList>

// Rangée qui passe à la ligne : les éléments à la suite, de gauche à droite, à leur taille
// préférée, une nouvelle ligne quand la largeur manque.
class DispositionFlux : public QLayout {
public:
    DispositionFlux(int ecartH, int ecartV, QWidget *parent = nullptr);
    ~DispositionFlux() override;

    void addItem(QLayoutItem *element) override;
    int count() const override { return int(elements_.size()); }
    QLayoutItem *itemAt(int index) const override { return elements_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override { return disposer(QRect(0, 0, largeur, 0), false); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &zone) override;
    // Centre chaque élément dans la hauteur de sa ligne (sinon en haut).
    void definirCentrage(bool oui) { centrer_ = oui; }
    // Cale chaque ligne à droite (une barre d'actions) plutôt qu'à gauche.
    void definirCalageDroite(bool oui) { droite_ = oui; }

private:
    int disposer(const QRect &zone, bool placer) const;
    QList<QLayoutItem *> elements_;
    int ecartH_;
    int ecartV_;
    bool centrer_ = true;
    bool droite_ = false;
};

// Deux groupes poussés aux deux bouts d'une rangée ; quand ils ne tiennent pas côte à côte,
// le second passe dessous, à gauche.
class DispositionExtremites : public QLayout {
public:
    DispositionExtremites(QWidget *gauche, QWidget *droite, int ecartH, int ecartV, QWidget *parent = nullptr);
    ~DispositionExtremites() override;

    void addItem(QLayoutItem *element) override;
    int count() const override { return int(elements_.size()); }
    QLayoutItem *itemAt(int index) const override { return elements_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override { return disposer(QRect(0, 0, largeur, 0), false); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &zone) override;
    // Aligne les deux groupes sur leur bas quand ils sont côte à côte (sinon au centre).
    void definirAlignementBas(bool oui) { bas_ = oui; }

private:
    int disposer(const QRect &zone, bool placer) const;
    QList<QLayoutItem *> elements_;
    int ecartH_;
    int ecartV_;
    bool bas_ = false;
};
