#pragma once

// La frise des étapes d'un bon (détail du bon) et l'explication des quatre étapes montrée
// quand aucun bon n'est en cours.

#include "locations/bon_textes.h"

#include <QList>
#include <QWidget>

class EtapesBon : public QWidget {
    Q_OBJECT
public:
    EtapesBon(QList<EtapeBon> etapes, bool bonAnnule, QWidget *parent = nullptr);

    const QList<EtapeBon> &etapes() const { return etapes_; }
    bool bonAnnule() const { return bonAnnule_; }
    // L'icône du disque de l'étape : "x" refusé, "check" franchie, "ban" annulée, "hourglass" à venir.
    QString iconeEtape(int indice) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QList<EtapeBon> etapes_;
    bool bonAnnule_;
};

// « Aucun bon en attente. Un bon passe par quatre étapes : » et les quatre étapes.
class AideEtapesBon : public QWidget {
    Q_OBJECT
public:
    explicit AideEtapesBon(QWidget *parent = nullptr);
};
