#pragma once

// Le bandeau de chiffres du registre : biens suivis, valeurs d'origine et nette, fiches à
// compléter ou avancement de l'inventaire ouvert. La lecture passe par la vue partagée : rouet,
// avis d'erreur avec « Réessayer », et une relecture en échec dite au-dessus des chiffres gardés.

#include "model/tableau_de_bord.h"
#include "socle/etat_async.h"

#include <QList>
#include <QWidget>

#include <functional>

#include <optional>

class CarteChiffre;
class QVBoxLayout;
class VueLecture;

// Ce qu'une carte montre, avant d'être peinte.
struct ChiffreRegistre {
    QString titre;
    QString valeur;
    std::optional<QString> sousTitre;
    std::optional<double> ratio;

    friend bool operator==(const ChiffreRegistre &, const ChiffreRegistre &) = default;
};

QList<ChiffreRegistre> chiffresRegistre(const StatistiquesBiens &statistiques, bool voirMontants);

class BandeauChiffresRegistre : public QWidget {
    Q_OBJECT
public:
    explicit BandeauChiffresRegistre(QWidget *parent = nullptr);

    // Un échec se dit avec son « Réessayer » (qui relit aussi les autres lectures en échec).
    void afficher(const EtatAsync<StatistiquesBiens> &etat, bool voirMontants, std::function<void()> reessayer = {});
    QList<CarteChiffre *> cartes() const { return cartes_; }
    VueLecture *lecture() const { return lecture_; }

    static constexpr int hauteurAttente = 96;

private:
    void remplir(const QList<ChiffreRegistre> &chiffres);

    VueLecture *lecture_;
    QVBoxLayout *colonne_;
    QList<CarteChiffre *> cartes_;
    QList<ChiffreRegistre> montres_;
    std::optional<bool> voirMontants_;
};
