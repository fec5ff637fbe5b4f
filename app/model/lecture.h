#pragma once

// Lecture indulgente des réponses du serveur.
//
// Chaque enregistrement a son lecteur, écrit avec LecteurJson : une ligne par clé,
// avec le mot de lecture (entier, texte, drapeau, date...) et la valeur par défaut.
// Une clé absente, nulle ou du mauvais genre donne le défaut ; seuls les identifiants
// et quelques valeurs sont requis, et leur absence lève ErreurFormat, qui fait échouer
// toute la réponse (un élément fautif fait échouer toute la liste).

#include "socle/json.h"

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

// Objets d'une liste JSON, sans copie : valables tant que la valeur lue vit.
using ListeCartes = std::vector<std::reference_wrapper<const Json>>;

// --- Lecteurs de valeurs -----------------------------------------------------------
// Aucun n'échoue, sauf lireListeTextes sur une valeur qui n'est ni nulle ni une liste.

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

// --- Lecteur déclaratif d'un enregistrement -----------------------------------------
//
//     Lieu lireLieuJson(const Json &valeur)
//     {
//         const LecteurJson l(valeur, "Lieu");
//         return {
//             .id = l.entierRequis("id"),
//             .libelle = l.texte("libelle", {}),
//             .actif = l.drapeau("actif", true),
//         };
//     }
//
// Une valeur qui n'est pas un objet se lit comme un objet vide. Le lecteur ne copie
// rien : la valeur doit vivre aussi longtemps que lui.
class LecteurJson {
public:
    LecteurJson(const Json &valeur, const char *enregistrement);
    LecteurJson(Json &&, const char *) = delete;

    // La valeur sous la clé ; null quand elle manque.
    const Json &operator[](std::string_view cle) const;
    const char *enregistrement() const { return enregistrement_; }

    // entier facultatif / entier, défaut N / entier requis
    std::optional<qint64> entier(std::string_view cle) const;
    qint64 entier(std::string_view cle, qint64 defaut) const;
    qint64 entierRequis(std::string_view cle) const;
    // décimal facultatif
    std::optional<Nombre> nombre(std::string_view cle) const;
    // texte facultatif / texte, défaut X (X pour null) / texte tel qu'envoyé ("null" pour null)
    std::optional<QString> texte(std::string_view cle) const;
    QString texte(std::string_view cle, const QString &defaut) const;
    QString texteBrut(std::string_view cle) const;
    // date facultative / date requise / date d'un texte / date telle qu'envoyée (requise)
    std::optional<QDateTime> date(std::string_view cle) const;
    QDateTime dateRequise(std::string_view cle) const;
    std::optional<QDateTime> dateDuTexte(std::string_view cle) const;
    QDateTime dateTelleQuelle(std::string_view cle) const;
    // drapeau, défaut faux : vrai seulement pour le littéral true ;
    // drapeau, défaut vrai : faux seulement pour le littéral false.
    bool drapeau(std::string_view cle, bool defaut) const;
    // valeur de vérité ou rien
    std::optional<bool> booleen(std::string_view cle) const;
    // objet ou rien / objet requis / objet, défaut vide (lu plus loin par un sous-lecteur)
    const Json *objetOuRien(std::string_view cle) const;
    const Json &objetRequis(std::string_view cle) const;
    LecteurJson sous(std::string_view cle) const;
    // liste de textes (lève ErreurFormat sur ce qui n'est ni null ni une liste)
    QStringList listeTextes(std::string_view cle) const;

    // R quand la valeur est un objet, sinon rien.
    template <typename F>
    auto objet(std::string_view cle, F lire) const -> std::optional<std::invoke_result_t<F, const Json &>>
    {
        if (const Json *o = objetOuRien(cle))
            return lire(*o);
        return std::nullopt;
    }

    // Liste de R : les éléments objets, dans l'ordre du serveur, les autres écartés.
    template <typename F> auto liste(std::string_view cle, F lire) const -> QList<std::invoke_result_t<F, const Json &>>
    {
        QList<std::invoke_result_t<F, const Json &>> resultat;
        const Json &v = (*this)[cle];
        if (v.is_array()) {
            resultat.reserve(qsizetype(v.size()));
            for (const Json &e : v)
                if (e.is_object())
                    resultat.append(lire(e));
        }
        return resultat;
    }

    // Liste dont chaque élément est lu comme un objet (un non-objet comme un objet vide) ;
    // null donne une liste vide, toute autre valeur lève ErreurFormat.
    template <typename F>
    auto listeObjets(std::string_view cle, F lire) const -> QList<std::invoke_result_t<F, const Json &>>
    {
        const Json &v = (*this)[cle];
        if (v.is_null())
            return {};
        if (!v.is_array())
            echouer(cle, "n’est pas une liste");
        return lireElements(v, lire);
    }

    // Comme listeObjets, mais rien quand la valeur n'est pas une liste.
    template <typename F>
    auto listeObjetsOuRien(std::string_view cle, F lire) const
        -> std::optional<QList<std::invoke_result_t<F, const Json &>>>
    {
        const Json &v = (*this)[cle];
        if (!v.is_array())
            return std::nullopt;
        return lireElements(v, lire);
    }

    [[noreturn]] void echouer(std::string_view cle, const char *raison) const;

private:
    template <typename F>
    static auto lireElements(const Json &liste, F lire) -> QList<std::invoke_result_t<F, const Json &>>
    {
        QList<std::invoke_result_t<F, const Json &>> resultat;
        resultat.reserve(qsizetype(liste.size()));
        for (const Json &e : liste)
            resultat.append(lire(e.is_object() ? e : lireCarte(e)));
        return resultat;
    }

    const Json::object_t *objet_ = nullptr;
    const char *enregistrement_;
    // Les clés arrivent d'ordinaire dans l'ordre où on les lit : la recherche reprend
    // là où la précédente s'est arrêtée.
    mutable std::size_t curseur_ = 0;
};
