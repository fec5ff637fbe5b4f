#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class ChampLibelle;
class ControleurTexte;
class QLineEdit;
class QPlainTextEdit;
class TextePeint;

struct ArgumentsChampTexte {
    QString libelle;
    // Tenu par le formulaire ; nul : le champ en crée un à lui.
    ControleurTexte *controleur = nullptr;
    std::optional<QString> erreur;
    bool obligatoire = false;
    std::optional<QString> aide;
    // Texte indicatif du champ vide.
    std::optional<QString> indice;
    // Nombre exact de lignes ; 1 : une seule ligne.
    int lignes = 1;
    bool autofocus = false;
    bool chasseFixe = false;
    // Appelé avec le nouveau texte à chaque changement fait par l'utilisateur.
    std::function<void(const QString &)> surChangement;
};

// Champ de texte étiqueté, d'une ou de plusieurs lignes.
class ChampTexte : public QWidget {
    Q_OBJECT
public:
    explicit ChampTexte(ArgumentsChampTexte arguments, QWidget *parent = nullptr);

    void definirErreur(const std::optional<QString> &erreur);
    ControleurTexte *controleur() const { return controleur_; }
    // La saisie : un QLineEdit pour une ligne, un QPlainTextEdit sinon.
    QWidget *saisie() const { return saisie_; }
    QLineEdit *ligne() const;
    QPlainTextEdit *zone() const;
    TextePeint *texteErreur() const { return erreur_; }
    ChampLibelle *cadre() const { return cadre_; }

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    ControleurTexte *controleur_;
    QWidget *saisie_;
    TextePeint *erreur_;
    ChampLibelle *cadre_;
    bool autofocus_;
    bool focusDonne_ = false;
};

// Corps commun des champs d'une ligne : la saisie puis son texte d'erreur.
QWidget *corpsChamp(QWidget *saisie, TextePeint **erreur);
// Relie un QLineEdit à un contrôleur, dans les deux sens.
void lierControleur(QLineEdit *ligne, ControleurTexte *controleur, std::function<void(const QString &)> surSaisie = {});
