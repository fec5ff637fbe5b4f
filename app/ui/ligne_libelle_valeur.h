#pragma once

#include <QString>
#include <QWidget>

class TextePeint;
class TexteSelectionnable;

// Une ligne d'une fiche en lecture seule : le libellé dans sa colonne, la valeur sélectionnable
// sur le reste, les deux alignés en haut, 6 sous la ligne. Rien n'est remplacé ni rogné : une
// valeur vide reste vide.
class LigneLibelleValeur : public QWidget {
    Q_OBJECT
public:
    LigneLibelleValeur(const QString &libelle, const QString &valeur, bool chasseFixe = false,
                       int largeurLibelle = largeurParDefaut, QWidget *parent = nullptr);

    QString libelle() const;
    QString valeur() const;
    bool chasseFixe() const { return chasseFixe_; }
    TextePeint *vueLibelle() const { return libelle_; }
    TexteSelectionnable *vueValeur() const { return valeur_; }

    static constexpr int largeurParDefaut = 190;

private:
    TextePeint *libelle_;
    TexteSelectionnable *valeur_;
    bool chasseFixe_;
};

// La ligne de la fiche d'un lien (colonne de 190).
LigneLibelleValeur *ligneLibelleValeur(const QString &libelle, const QString &valeur, bool chasseFixe = false);
