#pragma once

// Les avis montrés après l'enregistrement d'un bien : les exercices clôturés dont le calcul
// donne désormais d'autres dotations, puis les remarques du pack fiscal du dossier.

#include "model/biens.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class BoutonOccupe;

// Un avis : titre, textes, « J’ai compris ». Un clic à côté le ferme aussi.
class DialogueAvisBien : public DialogueResultat<bool, DialogueCompact> {
    Q_OBJECT
public:
    DialogueAvisBien(const QString &titre, const QList<QWidget *> &contenu, QWidget *parent = nullptr);
    BoutonOccupe *boutonCompris() const { return compris_; }

    static constexpr int largeurContenu = 520;

private:
    BoutonOccupe *compris_;
};

// « <exercice> · <nature> : enregistré <n> F, recalculé <n> F »
QString ligneEcartExercice(const EcartExerciceClos &ecart);

// Rien quand la liste est vide ou que la page de l'appelant n'est plus montrée ; sinon l'avis,
// attendu jusqu'à sa fermeture.
QCoro::Task<> afficherExercicesClotures(QWidget *contexte, QList<EcartExerciceClos> ecarts);
QCoro::Task<> afficherAvertissementsPack(QWidget *contexte, QStringList avertissements);

// Après qu'un choix a montré ou caché des lignes : la carte reprend sa hauteur au tour suivant,
// une fois la disposition refaite.
void replacerApresChangement(DialogueSuperpose *dialogue);

// La fin d'un enregistrement de bien : l'avis des exercices clôturés, puis (quand demandé) les
// remarques du pack, puis la fermeture du dialogue avec son résultat, s'il est encore montré.
QCoro::Task<> conclureEnregistrementBien(QPointer<DialogueSuperpose> dialogue, ResultatEnregistrementBien resultat,
                                         bool avecAvertissements, std::function<void()> fermer);
