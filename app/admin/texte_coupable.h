#pragma once

#include "ui/styles_texte.h"

#include <QTextEdit>

// Texte en lecture seule qui se sélectionne à la souris et passe à la ligne n'importe où :
// une empreinte écrite d'un seul tenant reste lisible entière sur une largeur étroite, et ce
// qui se copie est le texte tel quel. Sa police et sa couleur suivent son style.
class TexteCoupable : public QTextEdit {
    Q_OBJECT
public:
    TexteCoupable(const QString &texte, StyleTexte style, QWidget *parent = nullptr);

    QString texte() const { return toPlainText(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;
    bool event(QEvent *evenement) override;

private:
    void synchroniser();
    void ajusterHauteur();

    StyleTexte style_;
    QString feuille_;
};
