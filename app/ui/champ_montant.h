#pragma once

#include <QWidget>

#include <optional>

class ControleurTexte;
class QLineEdit;
class TextePeint;

struct ArgumentsChampMontant {
    QString libelle;
    ControleurTexte *controleur = nullptr;
    std::optional<QString> erreur;
    bool obligatoire = false;
    std::optional<QString> aide;
};

// Champ de montant en francs entiers : chiffres seuls, 15 au plus, groupés à la française,
// aligné à droite et suivi de « F CFA ». Le formulaire le lit par lireMontantSaisi.
class ChampMontant : public QWidget {
    Q_OBJECT
public:
    explicit ChampMontant(ArgumentsChampMontant arguments, QWidget *parent = nullptr);

    void definirErreur(const std::optional<QString> &erreur);
    ControleurTexte *controleur() const { return controleur_; }
    QLineEdit *ligne() const { return ligne_; }
    TextePeint *texteErreur() const { return erreur_; }

private:
    ControleurTexte *controleur_;
    QLineEdit *ligne_;
    TextePeint *erreur_;
};
