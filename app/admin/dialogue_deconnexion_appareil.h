#pragma once

#include "model/administration.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>

class BoutonOccupe;
class QCheckBox;
class QVBoxLayout;
class TextePeint;

struct ChoixDeconnexion {
    bool confirme = false;
    bool effacer = false;
};

// La confirmation de la déconnexion d'un appareil, avec l'ordre d'effacement à distance en
// option. Résultat : ChoixDeconnexion, rien quand on annule.
class DialogueDeconnexionAppareil : public DialogueResultat<ChoixDeconnexion, DialogueCompact> {
    Q_OBJECT
public:
    explicit DialogueDeconnexionAppareil(const AppareilTerrain &appareil, QWidget *parent = nullptr);

    bool effacer() const { return effacer_; }
    QCheckBox *caseEffacer() const { return case_; }
    BoutonOccupe *boutonDeconnecter() const { return deconnecter_; }

private:
    void actualiser();

    bool effacer_;
    QCheckBox *case_;
    TextePeint *sansEffacement_;
    BoutonOccupe *deconnecter_;
};

QCoro::Task<ChoixDeconnexion> demanderDeconnexionAppareil(QWidget *contexte, AppareilTerrain appareil);
