#pragma once

#include "socle/ui/hote_dialogues.h"

// Une signature du procès-verbal : le signataire connecté signe dans l'application, ou un
// valideur enregistre qu'il a signé le PV imprimé, à sa date. L'une et l'autre peuvent porter
// une réserve.

#include "model/inventaire.h"
#include "model/proces_verbal.h"
#include "ui/cadre_dialogue.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

class BoutonTeinte;
class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;
class QCheckBox;

// L'empreinte en groupes de 8 caractères séparés d'une espace ; seul l'affichage les porte.
QString grouperEmpreinte(const QString &empreinte);

struct EtatDialogueSignaturePv {
    ControleurTexte *reserve = nullptr;
    bool avecReserve = false;
    bool luEtApprouve = false;
    QDate datePapier;
};

class DialogueSignaturePv : public DialogueResultat<ProcesVerbal, CadreDialogue> {
    Q_OBJECT
public:
    DialogueSignaturePv(Conteneur &conteneur, Campagne campagne, ProcesVerbal pv, Signataire signataire, bool papier,
                        QWidget *parent = nullptr);

    static constexpr int largeur = 620;

    QCoro::Task<> choisirDateSignaturePapier();
    void validerSignaturePv();

    const EtatDialogueSignaturePv &etat() const { return etat_; }
    QCheckBox *caseLecture() const { return lecture_; }
    QCheckBox *caseReserve() const { return caseReserve_; }
    ChampTexte *champReserve() const { return champReserve_; }
    BoutonTeinte *boutonDate() const { return boutonDate_; }

private:
    void mettreAJourEnvoi();

    Conteneur &conteneur_;
    Campagne campagne_;
    ProcesVerbal pv_;
    Signataire signataire_;
    bool papier_;
    EtatDialogueSignaturePv etat_;
    ControleurFormulaire *formulaire_;
    QCheckBox *lecture_ = nullptr;
    QCheckBox *caseReserve_ = nullptr;
    ChampTexte *champReserve_ = nullptr;
    BoutonTeinte *boutonDate_ = nullptr;
};

// Rend le procès-verbal mis à jour, ou rien (« Annuler », Échap, clic à côté).
QCoro::Task<std::optional<ProcesVerbal>> ouvrirDialogueSignaturePv(QWidget *contexte, Conteneur &conteneur,
                                                                   Campagne campagne, ProcesVerbal pv,
                                                                   Signataire signataire, bool papier);
