#pragma once

// Où en est une campagne : la barre des quatre étapes et les chiffres de son avancement.

#include "model/inventaire.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class CarteChiffre;

// Une étape de la barre : son texte et son état.
struct EtapeCampagne {
    enum class Etat { faite, enCours, aVenir };
    QString texte; // « 2. Relevé terrain · en cours »
    Etat etat = Etat::aVenir;
};
QList<EtapeCampagne> etapesCampagne(StatutCampagne statut);

// Les quatre pilules côte à côte.
class EtapesCampagne : public QWidget {
    Q_OBJECT
public:
    explicit EtapesCampagne(StatutCampagne statut, QWidget *parent = nullptr);
    const QList<EtapeCampagne> &etapes() const { return etapes_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    QList<EtapeCampagne> etapes_;
};

// Le contenu d'une carte de chiffre de l'avancement.
struct ChiffreCampagne {
    QString titre;
    QString valeur;
    std::optional<QString> sousTitre;
    std::optional<double> ratio;
};
// Les quatre cartes ; aucune sans résumé.
QList<ChiffreCampagne> chiffresCampagne(const Campagne &campagne);

// Les cartes, quatre par rangée à partir de 760 de large, deux en deçà, 14 entre elles.
class ProgressionCampagne : public QWidget {
    Q_OBJECT
public:
    explicit ProgressionCampagne(const Campagne &campagne, QWidget *parent = nullptr);
    QList<CarteChiffre *> cartes() const { return cartes_; }
    static int colonnesPour(int largeur) { return largeur >= 760 ? 4 : 2; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *evenement) override;

private:
    int disposer(int largeur, bool placer) const;
    QList<CarteChiffre *> cartes_;
};
