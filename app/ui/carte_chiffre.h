#pragma once

#include "ui/carte.h"

#include <optional>

// Carte d'un chiffre : titre, valeur en grand (réduite pour tenir, jamais agrandie), barre de
// proportion facultative, sous-titre facultatif sur une ligne.
class CarteChiffre : public Carte {
    Q_OBJECT
public:
    CarteChiffre(const QString &titre, const QString &valeur, const std::optional<QString> &sousTitre = std::nullopt,
                 std::optional<double> ratio = std::nullopt, QWidget *parent = nullptr);

    QString titre() const { return titre_; }
    QString valeur() const { return valeur_; }
    std::optional<QString> sousTitre() const { return sousTitre_; }
    std::optional<double> ratio() const { return ratio_; }

private:
    QString titre_;
    QString valeur_;
    std::optional<QString> sousTitre_;
    std::optional<double> ratio_;
};
