#pragma once

// Ouvre un dialogue sur l'hôte et note comment il s'est fermé, pour les essais qui le mènent au
// clavier ou à la souris pendant que l'ouverture attend.

#include "socle/ui/hote_dialogues.h"

#include <QCoro/QCoroTask>

#include <memory>

// L'issue vit dans le tas : un essai qui échoue en chemin quitte sa fonction, et la fermeture du
// dialogue, qui vient après, écrirait sinon dans une pile déjà rendue.
struct IssueDialogue {
    struct Etat {
        bool fini = false;
        bool avecResultat = false;
    };
    IssueDialogue() = default;
    IssueDialogue(const IssueDialogue &) = delete;
    IssueDialogue &operator=(const IssueDialogue &) = delete;

    std::shared_ptr<Etat> etat = std::make_shared<Etat>();
    bool &fini = etat->fini;
    bool &avecResultat = etat->avecResultat;
};

inline QCoro::Task<> noterIssue(QWidget *fenetre, DialogueSuperpose *dialogue,
                                std::shared_ptr<IssueDialogue::Etat> etat)
{
    etat->avecResultat = co_await HoteDialogues::ouvrir(fenetre, dialogue);
    etat->fini = true;
}

inline QCoro::Task<> ouvrirEtNoter(QWidget *fenetre, DialogueSuperpose *dialogue, IssueDialogue *issue)
{
    return noterIssue(fenetre, dialogue, issue->etat);
}
