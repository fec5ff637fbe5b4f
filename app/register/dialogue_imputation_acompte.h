/*
 * Declares a dialog that holds a list of acomptes, the id of the one chosen and the state of the
 * send, and exposes them read-only next to the two actions that change them. The choice has to be
 * made before the send, which otherwise does nothing.
 */
#pragma once

// « Imputer un acompte » : un acompte pas encore imputé vient en déduction de la facture d'un
// bien. Résultat : vrai une fois imputé, faux sur « Annuler ».

#include "model/biens.h"
#include "socle/abonnement.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

#include <optional>

class BoutonOccupe;
class BoutonTeinte;
class Conteneur;
class ControleurFormulaire;
class QButtonGroup;
class QVBoxLayout;
class TextePeint;
class VueLecture;

class DialogueImputationAcompte : public DialogueResultat<bool, DialogueCompact> {
    Q_OBJECT
public:
    DialogueImputationAcompte(Conteneur &conteneur, Bien bien, QWidget *parent = nullptr);

    void choisirElement(qint64 acompte);
    void enregistrerImputation();

    std::optional<qint64> choisi() const { return choisi_; }
    bool enCours() const { return enCours_; }
    std::optional<QString> erreurGenerale() const { return erreurGenerale_; }
    BoutonOccupe *boutonImputer() const { return imputer_; }
    BoutonTeinte *boutonAnnuler() const { return annuler_; }
    VueLecture *vueAcomptes() const { return vue_; }

private:
    void afficher();
    void actualiserBoutons();
    void definirErreur(const std::optional<QString> &erreur);

    Conteneur &conteneur_;
    Bien bien_;
    Abonnement abonnement_;
    QList<Acompte> acomptes_;
    // Empty until a row is chosen, and emptied again when a newly read list no longer contains
    // this id.
    std::optional<qint64> choisi_;
    bool enCours_ = false;
    // Empty when there is nothing to report; the error line is shown exactly when this holds a
    // value.
    std::optional<QString> erreurGenerale_;
    QWidget *contenu_;
    VueLecture *vue_;
    QVBoxLayout *colonne_;
    QButtonGroup *groupe_;
    TextePeint *erreur_;
    ControleurFormulaire *formulaire_;
    BoutonTeinte *annuler_;
    BoutonOccupe *imputer_;
};
