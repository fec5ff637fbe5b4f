#pragma once

#include <QAbstractButton>

// Base des boutons que nous peignons nous-mêmes. Elle tient ce que chacun referait : le survol
// (WA_Hover), l'anneau de focus montré seulement après un focus venu du clavier, Entrée et
// Retour qui activent comme Espace, la taille voulue refaite quand le thème ou la police change.
// La sous-classe peint avec survole(), anneauFocus(), isDown() et isEnabled().
class BoutonPeint : public QAbstractButton {
    Q_OBJECT
public:
    explicit BoutonPeint(QWidget *parent = nullptr);

    bool survole() const { return survol_; }
    // Le focus est là et il est venu du clavier (Tab, raccourci, touche pressée depuis).
    bool anneauFocus() const { return hasFocus() && focusClavier_; }

protected:
    bool event(QEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    void focusInEvent(QFocusEvent *evenement) override;
    void focusOutEvent(QFocusEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    bool survol_ = false;
    bool focusClavier_ = false;
};

// Vrai pour un focus donné par le clavier (Tab, Maj+Tab, raccourci).
bool focusVenuDuClavier(const QFocusEvent *evenement);
