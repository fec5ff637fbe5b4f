#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class BoutonOccupe;
class Conteneur;
class QVBoxLayout;

struct ResultatRemise {
    QString chemin;
    QString empreinte; // SHA-256, 64 chiffres hexadécimaux en minuscules
};

struct EtatCarteRemiseDossier {
    bool occupe = false;
    std::optional<ResultatRemise> resultat;
};

// La carte « Remettre le dossier au client » : l'archive scellée du dossier, enregistrée où
// l'utilisateur veut, et son empreinte à donner au client.
class CarteRemiseDossier : public QWidget {
    Q_OBJECT
public:
    explicit CarteRemiseDossier(Conteneur &conteneur, QWidget *parent = nullptr);

    QCoro::Task<> preparerRemise();
    const EtatCarteRemiseDossier &etat() const { return etat_; }
    BoutonOccupe *bouton() const { return bouton_; }

private:
    void definirOccupe(bool occupe);
    void construireCorps();

    Conteneur &conteneur_;
    EtatCarteRemiseDossier etat_;
    BoutonOccupe *bouton_;
    QVBoxLayout *corps_;
};
