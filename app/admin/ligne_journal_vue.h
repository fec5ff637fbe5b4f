#pragma once

#include "model/journal_audit.h"
#include "ui/delegue_liste.h"

#include <QList>
#include <QString>

// Les textes d'une ligne du journal, dans l'ordre des colonnes ; vides quand la colonne n'a rien.
QString texteHeureJournal(const LigneJournal &ligne);
QString texteTitreJournal(const LigneJournal &ligne);
QString texteDetailsJournal(const LigneJournal &ligne);
QString textePersonneJournal(const LigneJournal &ligne);
QString texteAppareilJournal(const LigneJournal &ligne);

// Une ligne de la liste du journal et sa clé : son rang dans la chaîne, unique dans le dossier ;
// une ligne d'avant le chaînage, sans rang, prend une clé négative, sa place dans la page.
struct LigneJournalListee {
    LigneJournal ligne;
    qint64 cle = 0;
};
QList<LigneJournalListee> listerLignesJournal(const QList<LigneJournal> &lignes);

// Une ligne du journal dans la liste, ouverte d'un clic sur toute sa largeur : l'heure, le
// libellé de l'action et ses détails (objet, motif), la personne et le poste, un chevron.
class LigneJournalVue : public DelegueEnregistrement<LigneJournalListee> {
public:
    explicit LigneJournalVue(QObject *parent = nullptr);

    // Deux lignes de texte et les marges, à la taille de texte du moment.
    static int hauteurLigne();
    // La colonne de l'heure : 130, ou plus quand la taille du texte le demande (une date coupée
    // se lirait comme une autre) ; 8 d'air compris.
    static qreal largeurHeure();

protected:
    void peindre(QPainter &peintre, const QRect &zone, const LigneJournalListee &listee, int colonne) const override;
};
