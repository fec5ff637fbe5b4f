#pragma once

// Les dotations par compte et les Notes annexes 3A, 3C et 3D mises en tableaux : le serveur
// calcule les chiffres, on ajoute les intitulés, le partage incorporel / corporel, les colonnes
// facultatives et la mise en forme des cellules.

#include "model/amortissements.h"
#include "model/notes_annexes.h"
#include "ui/contenu_rapport.h"

#include <QString>
#include <QStringList>

#include <optional>

// L'intitulé SYSCOHADA d'un compte d'immobilisation de trois chiffres, sinon rien.
std::optional<QString> intituleCompte(const QString &compte);
// Le libellé d'un motif de sortie, sinon le motif lui-même.
QString libelleMotifSortie(const QString &motif);

qint64 lireMontantNote(const LigneNote &ligne, const QString &cle);
// [poste, libellé], puis un montant par clé : « — » pour 0 sauf avec zero.
QStringList cellulesNote(const LigneNote &ligne, const QStringList &cles, bool zero = false);
bool estPosteIncorporel(const LigneNote &ligne);
// Les cinq groupes de lignes des Notes 3A et 3C.
std::vector<LigneRapport> lignesNote(const NoteMouvements &note, const QStringList &cles);
QStringList cellulesTotalCessions(const LigneNote &ligne);

ContenuRapport construireTableDotationsParCompte(const TotauxDotations &totaux);
ContenuRapport construireNote3A(const NoteMouvements &note);
ContenuRapport construireNote3C(const NoteMouvements &note);
ContenuRapport construireNote3D(const NoteCessions &note);
