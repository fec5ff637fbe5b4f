#pragma once

#include <QWidget>

#include <optional>

class TextePeint;

// Un champ étiqueté : le libellé (suivi de " *" en `danger` quand il est obligatoire), la vue
// du champ, puis l'aide en petit `texteDiscret` quand elle est donnée.
class ChampLibelle : public QWidget {
    Q_OBJECT
public:
    ChampLibelle(const QString &libelle, QWidget *champ, const std::optional<QString> &aide = std::nullopt,
                 bool obligatoire = false, QWidget *parent = nullptr);

    QWidget *champ() const { return champ_; }
    TextePeint *etiquette() const { return libelle_; }
    // Nul sans aide.
    TextePeint *aide() const { return aide_; }

private:
    QWidget *champ_;
    TextePeint *libelle_;
    TextePeint *aide_ = nullptr;
};

// Le texte d'erreur sous un champ, caché quand il n'y en a pas ; marque aussi la bordure du
// champ en `danger` (propriété "erreur" de la feuille de style).
void afficherErreurChamp(QWidget *saisie, TextePeint *texte, const std::optional<QString> &erreur);
