#pragma once

#include "ui/tons.h"

#include <QFont>
#include <QList>
#include <QStringList>
#include <QWidget>

class TextePeint;

// Encadré d'avis teinté : une icône dans la couleur du ton, puis les textes l'un sous
// l'autre sur la largeur restante, dans la couleur du ton.
class EncadreAvis : public QWidget {
    Q_OBJECT
public:
    // Sans icône donnée, l'icône vient du ton (iconeParDefaut).
    EncadreAvis(Ton ton, const QStringList &textes, const QString &icone = {}, QWidget *parent = nullptr);
    // Des vues quelconques (un bouton, un texte en demi-gras…) ; texte() en fabrique dans le ton.
    EncadreAvis(Ton ton, const QList<QWidget *> &vues, const QString &icone = {}, QWidget *parent = nullptr);

    // Un texte brut dans la couleur du ton, à la taille des textes d'avis.
    static TextePeint *texte(Ton ton, const QString &texte, QFont::Weight poids = QFont::Normal);
    // Triangle pour warn, croix cerclée pour err, coche pour ok, « i » pour les autres tons.
    static QString iconeParDefaut(Ton ton);

    Ton ton() const { return ton_; }
    // L'icône affichée.
    QString icone() const { return icone_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    void construire(const QList<QWidget *> &vues);
    Ton ton_;
    QString icone_;
};
