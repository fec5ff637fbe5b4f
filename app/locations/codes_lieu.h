#pragma once

// Les codes des lieux tels que le client les propose ou les montre : initiales d'un nom, modèle
// d'un type, exemples de codes, code complet sous un parent et suivi du code pendant la frappe
// du nom. Le serveur reste juge de l'unicité.

#include "model/lieux.h"

#include <QChar>
#include <QString>

#include <optional>

class IndexLieux;

// Les lettres accentuées du français ramenées à leur lettre de base (à â ä → a…) ; toute autre
// lettre reste telle quelle.
QChar replierAccent(QChar c);

// SIEGE pour « Siège », B104 pour « Bureau 104 », UDY pour « Usine de Yopougon ».
QString initialesDuNom(const QString &nom);

// « B01 », « 001 », « S + d’après le nom », « d’après le nom ».
QString modeleCodeType(const TypeLieu &type);

// L'exemple du formulaire de type : « B01, B02, B03 », ou « SSIEGE pour un lieu nommé « Siège » ».
QString exempleCodesType(const QString &prefixe, int chiffres);

// Le code complet montré sous le champ : celui du parent, « - », puis le code saisi en capitales.
QString codeCompletPropose(const IndexLieux &index, std::optional<qint64> parent, const QString &code);

// Ce que le code devient quand le nom change et que l'utilisateur n'a pas touché au code.
struct SuiviCodeLieu {
    bool dApresLeNom = true;
    // Le code du serveur, gardé tant que le nom finit par un numéro.
    std::optional<QString> codeProposeRetenu;
};
QString codeSuivantLeNom(const QString &nom, const QString &codeActuel, const TypeLieu *type, SuiviCodeLieu &suivi);

// Les corps des modifications d'un lieu : {"parent_id": id ou null}, {"actif": …}.
Json corpsParentLieu(std::optional<qint64> parent);
Json corpsActifLieu(bool actif);
