#pragma once

// Le modèle des numéros d'inventaire vu du client : son vocabulaire (genres d'éléments,
// modèles proposés, portées du compteur), ses contrôles avant l'envoi, et le rendu des
// numéros d'exemple, qui suit celui du serveur (chiffre de contrôle, codes normalisés).

#include "model/parametres_dossier.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

class Conteneur;

struct LibelleSegment {
    QString type;
    QString libelle;
};

// Les huit genres, dans l'ordre du menu d'ajout.
const QList<LibelleSegment> &libellesSegments();
// Le libellé d'un genre, ou le genre lui-même quand il est inconnu.
QString libelleSegment(const QString &type);

// (valeur, libellé) des portées du compteur : « prefixe », puis « dossier ».
const QList<std::pair<QString, QString>> &porteesCompteur();

struct ModelePropose {
    QString libelle;
    QList<SegmentNumero> elements;
    QString portee;
};
const QList<ModelePropose> &modelesProposes();

// Le chiffre de contrôle (Luhn, mod 10) d'une suite de chiffres décimaux.
int calculerCleLuhn(const QString &chiffres);
// Capitales sans accent, puis seuls A à Z et 0 à 9 restent.
QString normaliserCode(const QString &code);

// Le numéro que donne le modèle pour ces valeurs ; l'année est celle du jour donné.
QString composerNumero(const QList<SegmentNumero> &elements, const QString &dossier, const QString &famille,
                       qint64 compteur, const QString &site, const QDate &jour = QDate::currentDate());

// Le message du premier contrôle qui échoue, ou rien pour un modèle valable.
std::optional<QString> validerModeleNumero(const QList<SegmentNumero> &elements);

// Ce que la carte de numérotation écrit pour un élément.
QString resumerSegment(const SegmentNumero &segment);

// (famille, site) des numéros d'exemple : le premier code non vide des familles du dossier
// (sinon « INF ») et des lieux racines (sinon « ABJ »).
std::pair<QString, QString> codesExemple(Conteneur &conteneur);

// Les largeurs de compteur admises.
inline constexpr qint64 chiffresMin = 1;
inline constexpr qint64 chiffresMax = 10;
