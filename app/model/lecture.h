#pragma once

// Lecture indulgente des réponses du serveur.
//
// Chaque enregistrement a son lecteur, écrit avec LecteurJson (model/lecteur_json.h) sur
// une ValeurLue, un élément du DOM de simdjson : une ligne par clé,
// avec le mot de lecture (entier, texte, drapeau, date...) et la valeur par défaut.
// Une clé absente, nulle ou du mauvais genre donne le défaut ; seuls les identifiants
// et quelques valeurs sont requis, et leur absence lève ErreurFormat, qui fait échouer
// toute la réponse (un élément fautif fait échouer toute la liste).

#include "socle/json.h"
#include "socle/valeur_lue.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Réponse dont un enregistrement manque d'une valeur requise ou tient une valeur refusée.
// Ce n'est pas une erreur de l'API : l'appelant décide de ce qu'il montre.
class ErreurFormat : public std::exception {
public:
    explicit ErreurFormat(QString message);
    const QString &message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// Nombre JSON qui garde son genre : entier (2) ou décimal (2.0).
struct Nombre {
    std::variant<qint64, double> valeur;

    static Nombre entier(qint64 v) { return Nombre{v}; }
    static Nombre decimal(double v) { return Nombre{v}; }
    bool estEntier() const { return std::holds_alternative<qint64>(valeur); }
    bool estDecimal() const { return std::holds_alternative<double>(valeur); }
    double enDouble() const;

    friend bool operator==(const Nombre &, const Nombre &) = default;
};

// Table associative qui garde l'ordre du serveur (jamais triée).
template <typename V> struct CarteOrdonnee {
    QList<std::pair<QString, V>> entrees;

    qsizetype taille() const { return entrees.size(); }
    bool estVide() const { return entrees.isEmpty(); }
    auto begin() const { return entrees.begin(); }
    auto end() const { return entrees.end(); }

    const V *trouver(const QString &cle) const
    {
        for (const auto &[k, v] : entrees)
            if (k == cle)
                return &v;
        return nullptr;
    }
    bool contient(const QString &cle) const { return trouver(cle) != nullptr; }
    V valeur(const QString &cle, const V &defaut = V{}) const
    {
        const V *v = trouver(cle);
        return v ? *v : defaut;
    }
    // Une clé déjà présente garde sa place et prend la nouvelle valeur.
    void inserer(const QString &cle, V v)
    {
        for (auto &[k, ancienne] : entrees)
            if (k == cle) {
                ancienne = std::move(v);
                return;
            }
        entrees.append({cle, std::move(v)});
    }

    friend bool operator==(const CarteOrdonnee &, const CarteOrdonnee &) = default;
};

// Objets d'une liste d'un Json possédé, sans copie : valables tant que la valeur vit.
using ListeCartes = std::vector<std::reference_wrapper<const Json>>;

// --- Lecteurs de valeurs -----------------------------------------------------------
// Les mêmes règles sur un Json possédé (ici) et sur un élément d'une réponse
// (model/lecteur_json.h). Aucun n'échoue, sauf lireListeTextes sur une valeur qui n'est
// ni nulle ni une liste.

// Nombre tronqué vers zéro, ou texte entier (signe, chiffres, blancs autour) ;
// rien hors de l'intervalle des entiers signés 64 bits.
std::optional<qint64> lireEntier(const Json &valeur);
// Nombre tel quel, ou texte lu comme entier puis comme décimal (point, exposant).
std::optional<Nombre> lireNombre(const Json &valeur);
// Null donne rien, un texte reste lui-même, le reste donne sa forme texte.
std::optional<QString> lireTexte(const Json &valeur);
// Forme texte de toute valeur, jamais rien : null donne "null".
QString texteBrut(const Json &valeur);
// Texte non vide analysé par analyserDate ; toute autre valeur donne rien.
std::optional<QDateTime> lireDate(const Json &valeur);
// Date ISO 8601 / RFC 3339. Avec zone : l'instant en UTC ; sans zone : heure locale ;
// une date seule est minuit local. Les champs hors limites débordent (30 février →
// 2 mars). Les fractions de seconde sont gardées à la milliseconde (tronquées).
std::optional<QDateTime> analyserDate(QStringView texte);
std::optional<QDateTime> analyserDate(std::string_view texte);
// La valeur si c'est un objet, sinon un objet vide.
const Json &lireCarte(const Json &valeur);
const Json &lireCarte(Json &&) = delete;
// Les éléments objets d'une liste, dans l'ordre ; sinon une liste vide.
ListeCartes lireListeCartes(const Json &valeur);
ListeCartes lireListeCartes(Json &&) = delete;
// Null donne une liste vide ; une liste donne la forme texte de chaque élément
// (un texte tel quel, null donne "null") ; toute autre valeur lève ErreurFormat.
QStringList lireListeTextes(const Json &valeur);

// L'unique écriture des dates envoyées au serveur : année-mois-jour, sur les champs
// de la date dans sa propre zone (aucune conversion), l'heure ignorée.
QString formaterDateIso(const QDateTime &date);
QString formaterDateIso(const QDate &date);
