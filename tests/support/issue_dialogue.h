#pragma once

// Ouvre un dialogue sur l'hôte et note comment il s'est fermé, pour les essais qui le mènent au
// clavier ou à la souris pendant que l'ouverture attend.

#include "socle/ui/hote_dialogues.h"

#include <QCoro/QCoroTask>

struct IssueDialogue {
    bool fini = false;
    bool avecResultat = false;
};

inline QCoro::Task<> ouvrirEtNoter(QWidget *fenetre, DialogueSuperpose *dialogue, IssueDialogue *issue)
{
    issue->avecResultat = co_await HoteDialogues::ouvrir(fenetre, dialogue);
    issue->fini = true;
}
