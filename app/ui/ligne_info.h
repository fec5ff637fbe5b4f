#pragma once

#include <QWidget>

#include <optional>

class TexteSelectionnable;

// Ligne en lecture seule : le libellé dans une colonne de 150, la valeur sélectionnable sur le
// reste. Une valeur absente ou blanche s'écrit « — ».
class LigneInfo : public QWidget {
    Q_OBJECT
public:
    LigneInfo(const QString &libelle, const std::optional<QString> &valeur, bool chasseFixe = false,
              QWidget *parent = nullptr);

    QString libelle() const { return libelle_; }
    // Le texte affiché comme valeur.
    QString texteValeur() const;
    // Vrai quand la valeur est écrite en chasse fixe.
    bool enChasseFixe() const { return enChasseFixe_; }

    static constexpr int largeurLibelle = 150;

protected:
    bool event(QEvent *evenement) override;

private:
    QString libelle_;
    bool enChasseFixe_;
    TexteSelectionnable *valeur_;
};
