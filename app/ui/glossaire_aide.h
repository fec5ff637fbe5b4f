#pragma once

#include "ui/champ_elements.h"

#include <QWidget>

#include <optional>

class TextePeint;

// Petite icône d'aide ("aide-<clé>") qui explique un terme du glossaire : l'infobulle donne
// titre et définition, un clic ouvre le glossaire sur l'entrée. Absente, et sans place, pour
// une clé sans entrée.
class BoutonAide : public BoutonIcone {
    Q_OBJECT
public:
    explicit BoutonAide(const QString &cle, QWidget *parent = nullptr);
    QString cle() const { return cle_; }
    bool present() const { return present_; }
    QSize sizeHint() const override;

private:
    QString cle_;
    bool present_;
};

// Un texte (qui peut passer à la ligne) suivi de l'aide de sa clé.
class TexteAvecGlossaire : public QWidget {
    Q_OBJECT
public:
    TexteAvecGlossaire(const QString &texte, const QString &cle, StyleTexte style = {}, QWidget *parent = nullptr);
    TextePeint *texte() const { return texte_; }
    BoutonAide *aide() const { return aide_; }

private:
    TextePeint *texte_;
    BoutonAide *aide_;
};
