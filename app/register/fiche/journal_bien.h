#pragma once

// Les mots de l'historique d'un bien : le libellé de chaque événement et, pour chaque champ
// changé, son libellé et ses valeurs avant et après en clair (chemins de lieux, familles,
// états, montants, dates). Les clés sont lues dans l'ordre où le serveur les a écrites.

#include "locations/index_lieux.h"
#include "model/journal_audit.h"
#include "model/lieux.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Ce qui sert à dire les valeurs : l'index des lieux et les familles, quand ils sont lus.
struct ContexteJournalBien {
    const IndexLieux *lieux = nullptr;
    const QList<Famille> *familles = nullptr;
    // Sans les montants, les valeurs, prix, montant HT et TVA se lisent « ••• ».
    bool voirMontants = true;
};

// Les clés dont la valeur est un montant.
bool estCleMontantJournal(const QString &cle);

// Le libellé d'un événement de bien ; les autres codes passent par libelleActionJournal.
QString libelleEvenementBien(const QString &code);
// Le libellé d'un champ montré, ou rien pour une clé qui ne se montre pas.
std::optional<QString> libelleChampBien(const QString &cle);
// Le texte d'une valeur d'une clé.
QString valeurChampJournal(const QString &cle, const Json *valeur, const ContexteJournalBien &contexte);
// Les détails d'une ligne, dans l'ordre d'affichage.
QStringList lignesDetailJournalBien(const LigneJournal &ligne, const ContexteJournalBien &contexte);
