#pragma once

#include "closing/choix_etats.h"
#include "model/amortissements.h"
#include "model/exercice.h"
#include "model/notes_annexes.h"
#include "socle/abonnement.h"

#include <QList>
#include <QWidget>

#include <optional>

class CarteChiffre;
class Conteneur;
class Emplacement;
class PuceChoix;
class VueLecture;

// Les quatre cartes de chiffres : quatre par rangée à partir de 900 de large, sinon deux.
class GrilleChiffres : public QWidget {
    Q_OBJECT
public:
    explicit GrilleChiffres(QList<CarteChiffre *> cartes, QWidget *parent = nullptr);
    // Une carte de plus, de préférence bâtie dans la grille.
    void ajouter(CarteChiffre *carte);
    static int colonnesPour(int largeur) { return largeur >= 900 ? 4 : 2; }
    QList<CarteChiffre *> cartes() const { return cartes_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override { return disposer(largeur, false); }
    QSize sizeHint() const override { return {900, heightForWidth(900)}; }
    QSize minimumSizeHint() const override { return {200, heightForWidth(200)}; }

protected:
    void resizeEvent(QResizeEvent *evenement) override;

private:
    int disposer(int largeur, bool placer) const;
    QList<CarteChiffre *> cartes_;
};

// Les états d'un exercice : chiffres, anomalies, puces des onglets et corps de l'onglet choisi.
class VueEtatsExercice : public QWidget {
    Q_OBJECT
public:
    VueEtatsExercice(Conteneur &conteneur, const Exercice &exercice, QWidget *parent = nullptr);

    qint64 idExercice() const { return exercice_.id; }
    // Le même exercice relu (statut, dates) : les onglets qui lisent eux-mêmes restent.
    void mettreAJour(const Exercice &exercice);
    QList<PuceChoix *> puces() const { return puces_; }
    QWidget *corpsOnglet() const;

private:
    void remplir(const TotauxDotations &totaux, const NotesAnnexes &notes);
    void afficherOnglets(bool refaireCorps);
    void exporterNotesExcel();

    Conteneur &conteneur_;
    Exercice exercice_;
    Abonnement abonnement_;
    QWidget *contenu_;
    VueLecture *lecture_ = nullptr;
    Emplacement *chiffres_;
    Emplacement *anomalies_;
    Emplacement *bandeOnglets_;
    Emplacement *corps_;
    QList<PuceChoix *> puces_;
    std::optional<OngletEtat> ongletMontre_;
};
