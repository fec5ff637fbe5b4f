#pragma once

// Le tableau d'amortissement d'un exercice mis en tableau, par famille ou bien par bien, et la
// date d'arrêt d'une situation périodique.

#include "model/amortissements.h"
#include "model/exercice.h"
#include "ui/contenu_rapport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

qint64 lireMontantLigne(const LigneTableauAmortissement &ligne, const QString &cle);
// « — » pour 0 sauf avec toujours.
QString celluleMontant(qint64 montant, bool toujours = false);
// Valeur brute, cumul d'ouverture, dotation, cumul de clôture, valeur nette, dérogatoire.
QStringList cellulesMontantsTableau(const LigneTableauAmortissement &ligne);

// ouvrirBien : appelé avec l'id d'un bien dont la ligne est touchée (bien par bien).
ContenuRapport construireTableauAmortissement(const TableauAmortissement &tableau, bool bienParBien,
                                              std::function<void(qint64)> ouvrirBien = {});

// « Arrêter » : la date saisie écrite année-mois-jour quand elle tombe dans l'exercice (bornes
// comprises), sinon le message à montrer sous le champ.
struct ErreurDateArret {
    QString message;
};
std::variant<QString, ErreurDateArret> lireDateArret(const QString &saisie, const Exercice &exercice);

// L'avis qui accompagne une situation arrêtée à `au`.
QString texteSituationAu(const QString &au, const Exercice &exercice);
