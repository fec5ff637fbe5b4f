#pragma once

// Les pièces jointes d'un bien : leur lecture, la vignette de chaque photo, les droits de la
// fiche sur elles et leurs textes. Le serveur garde les pièces ; le client les montre.

#include "model/biens.h"
#include "model/session.h"
#include "socle/conteneur.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Les pièces du bien, dans l'ordre du serveur, retirées comprises.
extern const ProviderFamille<qint64, ProviderAsync<QList<PieceJointe>>> piecesBienProvider;
// La vignette d'une photo, lue une fois par pièce tant qu'une vue la montre.
extern const ProviderFamille<qint64, ProviderAsync<QByteArray>> vignettePieceProvider;

// Une photo se reconnaît à son type de média seul, jamais à sa nature.
bool estPhoto(const PieceJointe &piece);
bool estRetiree(const PieceJointe &piece);

// « 2,5 Mo » dès 1 048 576 octets, sinon des Ko arrondis au-dessus ; rien sans taille.
QString formaterTaillePiece(std::optional<qint64> taille);
// La ligne sous chaque pièce : nature, origine, auteur, date, taille.
QString resumePiece(const PieceJointe &piece);
// « Retirée par <qui> : <motif> ».
QString ligneRetraitPiece(const PieceJointe &piece);

// Qui peut ajouter une pièce à ce bien, joindre la facture, retirer une pièce donnée.
bool peutAjouterPiece(const DossierAutorise &acces, const Bien &bien);
bool peutJoindreFacture(const DossierAutorise &acces);
bool peutRetirerPiece(const DossierAutorise &acces, const PieceJointe &piece);
