#pragma once

#include "socle/ui/hote_dialogues.h"

// Les dialogues des actions sur les exercices : premier exercice, simulation et résultat du
// recalcul, clôture.

#include "model/amortissements.h"
#include "model/exercice.h"
#include "socle/abonnement.h"
#include "ui/cadre_dialogue.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

#include <optional>

class Conteneur;
class QVBoxLayout;
class TuileExerciceOuvrable;

// « Ouvrir le premier exercice » : les exercices que le serveur propose. Résultat : ExerciceOuvrable.
class DialoguePremierExercice : public DialogueResultat<ExerciceOuvrable, CadreDialogue> {
    Q_OBJECT
public:
    explicit DialoguePremierExercice(Conteneur &conteneur, QWidget *parent = nullptr);

    void choisir(int index);
    QList<TuileExerciceOuvrable *> tuiles() const { return tuiles_; }
    std::optional<ExerciceOuvrable> retenu() const;

private:
    void afficher();

    Abonnement abonnement_;
    std::optional<QList<ExerciceOuvrable>> exercices_;
    std::optional<int> choisi_;
    QVBoxLayout *liste_;
    QList<TuileExerciceOuvrable *> tuiles_;
};

// Une tuile d'exercice proposé : cadre arrondi, marque de choix, titre et période.
class TuileExerciceOuvrable : public QWidget {
    Q_OBJECT
public:
    TuileExerciceOuvrable(const ExerciceOuvrable &exercice, bool enCours, bool choisie, QWidget *parent = nullptr);
    bool choisie() const { return choisie_; }

Q_SIGNALS:
    void touchee();

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    bool choisie_;
};

// La simulation du recalcul ; résultat vrai pour « Appliquer le recalcul ».
class DialogueSimulationRecalcul : public DialogueResultat<bool, CadreDialogue> {
    Q_OBJECT
public:
    explicit DialogueSimulationRecalcul(const RecalculDotations &simulation, QWidget *parent = nullptr);
};

// Le résultat du recalcul ; une anomalie qui nomme un bien mène à sa fiche (résultat : son id).
class DialogueResultatRecalcul : public DialogueResultat<qint64, CadreDialogue> {
    Q_OBJECT
public:
    explicit DialogueResultatRecalcul(const RecalculDotations &resultat, QWidget *parent = nullptr);
};

// « Clôturer l’exercice … » : les contrôles puis l'appel au serveur. Résultat : l'Exercice clos.
class DialogueClotureExercice : public DialogueResultat<Exercice, CadreDialogue> {
    Q_OBJECT
public:
    DialogueClotureExercice(Conteneur &conteneur, const Exercice &exercice, const QList<Exercice> &exercices,
                            const QList<Anomalie> &anomalies, QWidget *parent = nullptr);

    void confirmerClotureExercice();

private:
    QCoro::Task<> cloturer();

    Conteneur &conteneur_;
    Exercice exercice_;
};

QCoro::Task<std::optional<ExerciceOuvrable>> demanderPremierExercice(QWidget *contexte, Conteneur &conteneur);
QCoro::Task<bool> demanderConfirmationRecalcul(QWidget *contexte, const RecalculDotations &simulation);
QCoro::Task<> afficherResultatRecalcul(QWidget *contexte, Conteneur &conteneur, const RecalculDotations &resultat);
QCoro::Task<std::optional<Exercice>> demanderClotureExercice(QWidget *contexte, Conteneur &conteneur,
                                                             QList<Anomalie> anomalies, Exercice exercice,
                                                             QList<Exercice> exercices);
