#pragma once

#include "api/envoi.h" // FichierNomme

// Les fichiers que l'utilisateur enregistre, choisit ou ouvre, et l'impression des PDF par le
// dialogue du système. Chaque service est une fonction tenue par un provider ; les écrans la
// lisent et l'appellent. Les services ne rattrapent rien : une lecture ou une écriture qui
// échoue lève ErreurFichier, que l'appelant rapporte. Un dialogue annulé n'est jamais une
// erreur : le résultat est « rien ».

#include "socle/conteneur.h"
#include "socle/services_plateforme.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class QWidget;

// Un fichier nommé en mémoire.

// Échec du système de fichiers : messageSysteme est le message du système d'exploitation.
class ErreurFichier : public std::runtime_error {
public:
    explicit ErreurFichier(const QString &messageSysteme);
    QString messageSysteme() const { return messageSysteme_; }

private:
    QString messageSysteme_;
};

using EnregistrerFichier = std::function<QCoro::Task<std::optional<QString>>(FichierNomme)>;
using ChoisirBalance = std::function<QCoro::Task<std::optional<FichierNomme>>()>;
using ChoisirPiece = std::function<QCoro::Task<std::optional<FichierNomme>>(bool photosSeulement)>;
using OuvrirDocument = std::function<QCoro::Task<>(FichierNomme)>;
using ImprimerPdf = std::function<QCoro::Task<bool>(QByteArray octets, QString titre, FormatPage format)>;

// Enregistre là où l'utilisateur choisit : le chemin écrit, ou rien s'il annule.
extern const Provider<EnregistrerFichier> enregistrerFichierProvider;
// Choisit une balance (CSV ou Excel) : son nom sans dossier et tout son contenu, ou rien.
extern const Provider<ChoisirBalance> choisirBalanceProvider;
// Choisit une pièce jointe (photos, et PDF sauf photosSeulement), ou rien.
extern const Provider<ChoisirPiece> choisirPieceProvider;
// Ouvre un document avec l'application par défaut du système ; un type qui n'est pas un
// document (un programme, un script, un raccourci…) est proposé à l'enregistrement à la place.
extern const Provider<OuvrirDocument> ouvrirDocumentProvider;
// Retire les dossiers temporaires des documents ouverts ; appelé quand l'application se
// termine (ce qui ne peut être retiré reste).
void effacerDocumentsOuverts();
// Imprime un PDF par le dialogue du système, ouvert sur le format donné : vrai quand il est
// imprimé ou envoyé. Lève ErreurImpression quand le document ne se lit pas ou que l'impression
// échoue.
extern const Provider<ImprimerPdf> impressionPdfProvider;

// Groupes de types du dialogue d'enregistrement, d'après l'extension du nom.
QList<GroupeTypes> groupesEnregistrement(const QString &nom);
QList<GroupeTypes> groupesBalance();
QList<GroupeTypes> groupesPiece(bool photosSeulement);

// Le dernier segment d'un nom venu du serveur (après le dernier « / » ou « \ »).
QString nomSansDossier(const QString &nom);
// Le nom sans contrôles C0 ni contrôles bidirectionnels (U+202A à U+202E, U+2066 à U+2069).
QString nomSansControles(const QString &nom);
// Le nom d'un document à ouvrir, sans contrôles, chaque \ / : * ? " < > | remplacé par « _ ».
QString nettoyerNomFichier(const QString &nom);
// Vrai pour les seuls types de documents que le système peut ouvrir sans rien exécuter :
// pdf, png, jpg, jpeg, webp, xlsx, csv, txt (casse indifférente).
bool estDocumentOuvrable(const QString &nom);

// Ce qui fournit le fichier d'un export, le plus souvent un téléchargement du serveur.
using ChargeurFichier = std::function<QCoro::Task<FichierNomme>()>;

// L'action d'export des écrans : attend le fichier, le passe au service d'enregistrement et dit
// « Fichier enregistré : <chemin> ». Un échec du serveur montre son message, un échec du
// système de fichiers « Le fichier n’a pas pu être enregistré : … », en erreur, et seulement si
// l'écran est encore affiché.
QCoro::Task<> exporterFichier(QWidget *contexte, Conteneur &conteneur, ChargeurFichier chargeur);
