/*
 * Declares the export settings dialog and the coroutine that runs it through to the saved file.
 * The dialog works on its own copy of the settings and returns them as its result once they pass
 * validation.
 */
#pragma once

#include "socle/ui/hote_dialogues.h"

#include "model/ecritures.h"
#include "model/exercice.h"
#include "ui/cadre_dialogue.h"

#include <QCoro/QCoroTask>

#include <optional>

class ChampDate;
class ChampTexte;
class Conteneur;
class ControleurTexte;
class QCheckBox;
class TextePeint;
template <class V> class ChampChoix;

// « Exporter les écritures » : les réglages de l'export, préremplis par le dernier export
// validé. Résultat : ReglagesExportEcritures.
class DialogueExportEcritures : public DialogueResultat<ReglagesExportEcritures, CadreDialogue> {
    Q_OBJECT
public:
    DialogueExportEcritures(Conteneur &conteneur, const Exercice &exercice, QWidget *parent = nullptr);

    // Reads the fields and ends the dialog only if they are valid; otherwise it stays open with
    // its errors shown.
    void validerExportEcritures();

    ChampChoix<QString> *champFormat() const { return format_; }
    ChampChoix<QString> *champSeparateur() const { return separateur_; }
    ChampTexte *champJournal() const { return journal_; }
    ChampDate *champDu() const { return du_; }
    ChampDate *champAu() const { return au_; }
    QCheckBox *caseAcquisitions() const { return acquisitions_; }
    const ReglagesExportEcritures &choix() const { return choix_; }

private:
    void appliquerFormat();

    // Held by reference, so the container must outlive the dialog.
    Conteneur &conteneur_;
    Exercice exercice_;
    // Must stay declared before texteJournal_, whose initialiser reads choix_.journal: members are
    // initialised in declaration order.
    ReglagesExportEcritures choix_;
    ControleurTexte *texteJournal_;
    ControleurTexte *texteDu_;
    ControleurTexte *texteAu_;
    ChampChoix<QString> *format_;
    ChampChoix<QString> *separateur_;
    ChampTexte *journal_;
    ChampDate *du_;
    ChampDate *au_;
    QCheckBox *acquisitions_;
    TextePeint *noteFormat_;
};

// Le dialogue, puis le téléchargement et l'enregistrement du fichier des écritures.
QCoro::Task<> lancerExportEcritures(QWidget *contexte, Conteneur &conteneur, Exercice exercice);
