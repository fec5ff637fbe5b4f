#pragma once

// La pose d'une étiquette vierge sur un bien : le numéro scanné ou tapé, rendu normalisé.

#include "model/biens.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class BoutonOccupe;
class ChampTexte;

// Sans ses blancs de bord, en capitales.
QString normaliserNumeroEtiquette(const QString &texte);
// Vrai quand le texte normalisé a la forme d'un numéro d'étiquette vierge.
bool numeroEtiquetteValide(const QString &normalise);
QString explicationPoseEtiquette(const Bien &bien);

class DialoguePoseEtiquette : public DialogueResultat<QString, DialogueCompact> {
    Q_OBJECT
public:
    explicit DialoguePoseEtiquette(const Bien &bien, QWidget *parent = nullptr);

    ChampTexte *champ() const { return champ_; }
    BoutonOccupe *boutonPoser() const { return poser_; }

private:
    void valider();
    ChampTexte *champ_;
    BoutonOccupe *poser_;
};

// Le numéro normalisé, ou rien quand le dialogue est quitté.
QCoro::Task<std::optional<QString>> ouvrirPoseEtiquette(QWidget *contexte, Bien bien);
