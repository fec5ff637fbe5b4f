#pragma once

#include <QCheckBox>

// Une case à cocher dont le libellé (un nom de lieu, par exemple) se coupe d'une ellipse quand la
// place manque, au lieu de pousser la case et ce qui la suit hors du cadre. Le libellé entier
// reste en bulle d'aide et pour l'accessibilité. Un retrait posé par feuille de style
// (margin-left) est compté.
class CaseCocherElidee : public QCheckBox {
public:
    explicit CaseCocherElidee(const QString &texte, QWidget *parent = nullptr);

    QString texteComplet() const { return complet_; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    void elider();

    QString complet_;
};
