#pragma once

// Le rapprochement avec la balance mis en tableau, et la lecture des colonnes de la balance :
// leur description, les colonnes offertes au dialogue et ce qu'une relecture envoie.

#include "model/rapprochement.h"
#include "ui/contenu_rapport.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

struct GroupeRapprochement {
    QString cle; // la nature des lignes et la clé de leur total
    QString libelle;
};
// Valeurs brutes, amortissements, dépréciations, amortissements dérogatoires.
const QList<GroupeRapprochement> &groupesRapprochement();

struct RoleColonneBalance {
    QString cle;
    QString libelle;
};
// Compte, intitulé, débit, crédit, solde.
const QList<RoleColonneBalance> &rolesColonnesBalance();

QString constatRapprochement(const LigneRapprochement &ligne);
ContenuRapport construireTableRapprochement(const Rapprochement &rapprochement);
// « Balance « fichier » · n comptes · importée le … par … ».
QString texteBalanceImportee(const BalanceImportee &balance);

// « Compte = « N° » , Débit = « colonne 4 » » dans l'ordre lu par le serveur.
QString decrireColonnesLues(const LectureBalance &lecture);
// « Balance lue : n compte(s) de la classe 2 et 151. » suivi des colonnes lues.
QString messageBalanceLue(const LectureBalance &lecture);

// Le nombre de colonnes que le dialogue offre : la plus grande de l'en-tête et du plus grand
// indice lu plus un.
int nombreColonnesOffertes(const LectureBalance &lecture);
// « 3. Débit », ou « Colonne 3 » sans en-tête pour elle.
QString libelleColonneOfferte(const LectureBalance &lecture, int colonne);

// Les colonnes choisies, rôle par rôle (rien : pas de colonne).
using ChoixColonnes = QList<std::pair<QString, std::optional<int>>>;
ChoixColonnes choixInitiaux(const LectureBalance &lecture);
// Ce que « Relire le fichier » envoie : rien tant que le compte et soit le solde soit débit et
// crédit n'ont pas de colonne ; le solde est laissé quand débit et crédit sont là.
std::optional<CarteOrdonnee<qint64>> colonnesARelire(const ChoixColonnes &choix);
