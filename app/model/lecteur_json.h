#pragma once

// Les lecteurs sur les éléments d'une réponse (DOM de simdjson), aux mêmes règles que ceux
// de model/lecture.h sur un Json possédé. Seul le code qui lit inclut cet en-tête.

#include "model/lecture.h"
#include "socle/json_dom.h"

// --- Lecteurs de valeurs ------------------------------------------------------------

std::optional<qint64> lireEntier(simdjson::dom::element valeur);
std::optional<Nombre> lireNombre(simdjson::dom::element valeur);
std::optional<QString> lireTexte(simdjson::dom::element valeur);
QString texteBrut(simdjson::dom::element valeur);
std::optional<QDateTime> lireDate(simdjson::dom::element valeur);
// La valeur si c'est un objet, sinon un objet vide.
simdjson::dom::element lireCarte(simdjson::dom::element valeur);
// Les éléments objets d'une liste, dans l'ordre ; sinon une liste vide.
std::vector<simdjson::dom::element> lireListeCartes(simdjson::dom::element valeur);
QStringList lireListeTextes(simdjson::dom::element valeur);

inline QString versQString(std::string_view texte)
{
    return QString::fromUtf8(texte.data(), qsizetype(texte.size()));
}

// Le texte d'un élément texte, rien pour tout autre genre.
inline std::optional<std::string_view> texteUtf8(simdjson::dom::element valeur)
{
    std::string_view texte;
    if (valeur.get(texte) != simdjson::SUCCESS)
        return std::nullopt;
    return texte;
}

// La valeur sous la clé d'un objet ; null quand elle manque ou que ce n'est pas un objet.
simdjson::dom::element valeurSous(simdjson::dom::element objet, std::string_view cle);
// Les entrées d'un objet, dans l'ordre du serveur ; aucune pour un non-objet.
simdjson::dom::object entrees(simdjson::dom::element valeur);
// Le nombre d'éléments d'une liste ; rien pour une non-liste.
std::optional<std::size_t> tailleListe(simdjson::dom::element valeur);

// --- Lecteur déclaratif d'un enregistrement -----------------------------------------
//
//     Lieu lireLieuJson(const ValeurLue &valeur)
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
// rien : il garde ce qui fait vivre la valeur, mais ses éléments ne valent que pendant
// la lecture.
class LecteurJson {
public:
    using Element = simdjson::dom::element;

    LecteurJson(const ValeurLue &valeur, const char *enregistrement);

    // La valeur sous la clé ; null quand elle manque.
    Element operator[](std::string_view cle) const;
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
    std::optional<Element> objetOuRien(std::string_view cle) const;
    Element objetRequis(std::string_view cle) const;
    LecteurJson sous(std::string_view cle) const;
    // liste de textes (lève ErreurFormat sur ce qui n'est ni null ni une liste)
    QStringList listeTextes(std::string_view cle) const;

    // R quand la valeur est un objet, sinon rien.
    template <typename F>
    auto objet(std::string_view cle, F lire) const -> std::optional<std::invoke_result_t<F, const Element &>>
    {
        if (const std::optional<Element> o = objetOuRien(cle))
            return lire(*o);
        return std::nullopt;
    }

    // Liste de R : les éléments objets, dans l'ordre du serveur, les autres écartés.
    template <typename F>
    auto liste(std::string_view cle, F lire) const -> QList<std::invoke_result_t<F, const Element &>>
    {
        QList<std::invoke_result_t<F, const Element &>> resultat;
        simdjson::dom::array v;
        if ((*this)[cle].get(v) == simdjson::SUCCESS) {
            resultat.reserve(qsizetype(v.size()));
            for (const Element e : v)
                if (e.is_object())
                    resultat.emplaceBack(EnPlace<F>{lire, e});
        }
        return resultat;
    }

    // Liste dont chaque élément est lu comme un objet (un non-objet comme un objet vide) ;
    // null donne une liste vide, toute autre valeur lève ErreurFormat.
    template <typename F>
    auto listeObjets(std::string_view cle, F lire) const -> QList<std::invoke_result_t<F, const Element &>>
    {
        const Element v = (*this)[cle];
        if (v.is_null())
            return {};
        simdjson::dom::array liste;
        if (v.get(liste) != simdjson::SUCCESS)
            echouer(cle, "n’est pas une liste");
        return lireElements(liste, lire);
    }

    // Comme listeObjets, mais rien quand la valeur n'est pas une liste.
    template <typename F>
    auto listeObjetsOuRien(std::string_view cle, F lire) const
        -> std::optional<QList<std::invoke_result_t<F, const Element &>>>
    {
        simdjson::dom::array liste;
        if ((*this)[cle].get(liste) != simdjson::SUCCESS)
            return std::nullopt;
        return lireElements(liste, lire);
    }

    [[noreturn]] void echouer(std::string_view cle, const char *raison) const;

private:
    // Ce que lit F, construit à sa place dans la liste (l'élision passe par la conversion) :
    // un enregistrement n'y est ni déplacé ni laissé vide à détruire.
    template <typename F> struct EnPlace {
        F &lire;
        Element element;
        operator std::invoke_result_t<F, const Element &>() const { return lire(element); }
    };

    template <typename F>
    static auto lireElements(simdjson::dom::array liste, F lire) -> QList<std::invoke_result_t<F, const Element &>>
    {
        QList<std::invoke_result_t<F, const Element &>> resultat;
        resultat.reserve(qsizetype(liste.size()));
        for (const Element e : liste)
            resultat.emplaceBack(EnPlace<F>{lire, e.is_object() ? e : objetVideDom()});
        return resultat;
    }

    simdjson::dom::object objet_;
    bool estObjet_ = false;
    const char *enregistrement_;
    std::shared_ptr<const void> proprietaire_;
    // Les clés arrivent d'ordinaire dans l'ordre où on les lit : la recherche reprend
    // là où la précédente s'est arrêtée.
    mutable simdjson::dom::object::iterator curseur_;
    simdjson::dom::object::iterator fin_;
};
