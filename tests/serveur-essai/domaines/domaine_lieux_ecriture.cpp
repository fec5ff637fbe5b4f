// Les écritures des lieux et des types de lieu : création, modification (nom, code, type, zone),
// déplacement, fermeture et réouverture d'un sous-arbre, suppression d'un lieu vide, proposition
// de code, et les types avec la nomenclature proposée. Tout se relit par les routes de lecture.

#include "contexte_essai.h"
#include "domaines/domaines.h"
#include "domaines/etat_lieux.h"
#include "domaines/etat_registre.h"
#include "domaines/lecture_json.h"

#include <QRegularExpression>

namespace {

using Erreurs = QList<std::pair<QString, QString>>;

// Handles the changes to places and place types, and suggests a code for a place about to be
// created. The handlers work on the lists returned by lieuxDuDossier, the same ones the read
// routes serve. Creating or modifying fills a separate JSON object, gathers the field errors, and
// touches the list only when there are none. After a place is stored, recalculer rebuilds "chemin"
// and "code_complet" for it and everything below, since both derive from the parent. The write
// routes are all registered with this list of rights; the suggestion is a plain read.
const QStringList gerer{QStringLiteral("lieux.gerer")};

Reponse refus(const Erreurs &erreurs)
{
    // The first error doubles as the general message, so the list must not be empty.
    return erreurChamps(erreurs.first().second, erreurs);
}

QString texte(const Json &objet, const char *cle)
{
    // Absent, null, non-string and blank values all come out as an empty string, so one isEmpty()
    // test covers them.
    const Json valeur = objet.value(cle, Json());
    return valeur.is_string() ? versQString(valeur.get<std::string>()).trimmed() : QString();
}

std::optional<qint64> entier(const Json &valeur)
{
    // Only JSON integers pass: null, "3" and 3.0 all give nullopt.
    if (valeur.is_number_integer())
        return valeur.get<qint64>();
    return std::nullopt;
}

qint64 idDe(const Json &objet)
{
    return objet.at("id").get<qint64>();
}

Json *lieuModifiable(LieuxDossier &lieux, qint64 id)
{
    // Searches from the end like LieuxDossier::lieu, so that both reach the same element when an
    // id appears twice. The pointer is valid only until the list is next resized.
    for (auto it = lieux.lieux.rbegin(); it != lieux.lieux.rend(); ++it)
        if (idDe(*it) == id)
            return &*it;
    return nullptr;
}

const Json *typeDe(const LieuxDossier &lieux, std::optional<qint64> id)
{
    if (!id)
        return nullptr;
    for (const Json &type : lieux.types)
        if (idDe(type) == *id)
            return &type;
    return nullptr;
}

std::optional<qint64> parentDe(const Json &lieu)
{
    // nullopt stands for the top level, and two nullopt compare equal, so top-level places are
    // siblings of one another.
    return entier(lieu.value("parent_id", Json()));
}

// Les initiales d'un nom, comme les propose le client : SIEGE, B104, UDY.
QString initiales(const QString &nom)
{
    // Decomposition separates each accent from its letter so the next line can remove it. This has
    // to come before the split, where a leftover accent would cut the word: "Siège" becomes
    // "siege", then SIEGE.
    QString replie = nom.normalized(QString::NormalizationForm_D).toLower();
    replie.remove(QRegularExpression(QStringLiteral("[\\x{0300}-\\x{036f}]")));
    const QStringList mots = replie.split(QRegularExpression(QStringLiteral("[^a-z0-9]+")), Qt::SkipEmptyParts);
    // A single word is kept up to 8 characters instead of being reduced to one letter.
    if (mots.size() == 1)
        return mots.first().toUpper().left(8);
    QString code;
    // Numbers are kept whole and other words give their first letter: "Bâtiment 104" gives B104. A
    // name without letters or digits gives an empty code.
    for (const QString &mot : mots)
        code += mot.contains(QRegularExpression(QStringLiteral("^\\d+$"))) ? mot : mot.left(1);
    return code.toUpper().left(12);
}

bool codePris(const LieuxDossier &lieux, std::optional<qint64> parent, const QString &code, qint64 sauf)
{
    // Uniqueness holds among siblings only, closed ones included and ignoring case. The place
    // whose id is sauf is skipped so that it does not clash with itself.
    for (const Json &autre : lieux.lieux)
        if (idDe(autre) != sauf && parentDe(autre) == parent &&
            texte(autre, "code").compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Chemin et code complet d'un lieu et de tout son sous-arbre, refaits depuis son parent.
void recalculer(LieuxDossier &lieux, qint64 id)
{
    Json *lieu = lieuModifiable(lieux, id);
    if (!lieu)
        return;
    const std::optional<qint64> parent = parentDe(*lieu);
    // A parent id that matches no place is treated like no parent, and the place gets a top-level
    // path.
    const Json *p = parent ? lieux.lieu(*parent) : nullptr;
    // Place 12 with code B01, under a parent of path "3" and full code SIEGE, gets "3/12" and
    // "SIEGE-B01". The parent must already be correct, hence the order from top to bottom.
    const QString code = texte(*lieu, "code");
    (*lieu)["chemin"] =
        versStdString((p ? texte(*p, "chemin") + QStringLiteral("/") : QString()) + QString::number(id));
    (*lieu)["code_complet"] = versStdString(p ? texte(*p, "code_complet") + QStringLiteral("-") + code : code);
    // Children are found by parent_id, because their paths still carry the old prefix at this
    // point. The recursion ends because modifierLieu refuses to move a place into its own subtree.
    QList<qint64> enfants;
    for (const Json &autre : lieux.lieux)
        if (parentDe(autre) == id)
            enfants.append(idDe(autre));
    for (const qint64 enfant : enfants)
        recalculer(lieux, enfant);
}

// Nom, code, type et zone d'un corps, contrôlés puis recopiés.
void appliquerChamps(const LieuxDossier &lieux, Json &lieu, const Json &corps, std::optional<qint64> parent,
                     Erreurs &erreurs)
{
    // Only the keys present in the body are touched, which allows partial changes. A faulty value
    // is written all the same, so the caller must pass an object it can discard when errors come
    // back.
    if (corps.contains("libelle")) {
        const QString libelle = texte(corps, "libelle");
        if (libelle.isEmpty())
            erreurs.append({QStringLiteral("libelle"), QStringLiteral("Indiquez le nom du lieu.")});
        lieu["libelle"] = versStdString(libelle);
    }
    if (corps.contains("code")) {
        const QString code = texte(corps, "code").toUpper();
        // The code is compared among the children of the parent passed in, which during a move is
        // the new parent.
        if (code.isEmpty())
            erreurs.append({QStringLiteral("code"), QStringLiteral("Indiquez un code court.")});
        else if (codePris(lieux, parent, code, lieu.value("id", qint64(0))))
            erreurs.append({QStringLiteral("code"), QStringLiteral("Ce code est déjà pris à cet endroit.")});
        lieu["code"] = versStdString(code);
    }
    if (corps.contains("type_lieu_id")) {
        // Null or a non-integer clears the type; only an integer that matches no type is an error.
        const std::optional<qint64> type = entier(corps.at("type_lieu_id"));
        if (type && !typeDe(lieux, type))
            erreurs.append({QStringLiteral("type_lieu_id"), QStringLiteral("Ce type de lieu n’existe pas.")});
        lieu["type_lieu_id"] = type ? Json(*type) : Json(nullptr);
    }
    if (corps.contains("zone_inventaire"))
        lieu["zone_inventaire"] = corps.at("zone_inventaire").is_boolean() && corps.at("zone_inventaire").get<bool>();
}

std::optional<Reponse> parentValable(const LieuxDossier &lieux, std::optional<qint64> parent)
{
    // Returns nullopt when the parent is acceptable, and no parent at all is acceptable: the place
    // goes to the top level.
    if (!parent)
        return std::nullopt;
    const Json *p = lieux.lieu(*parent);
    if (!p)
        return refus({{QStringLiteral("parent_id"), QStringLiteral("Ce lieu parent n’existe pas.")}});
    if (!vraiDe(*p, "actif", true))
        return refus({{QStringLiteral("parent_id"), QStringLiteral("Ce lieu parent est fermé.")}});
    return std::nullopt;
}

Reponse creerLieu(ContexteEssai &contexte, const RequeteDossier &requete)
{
    // Le registre se sème sur les lieux ouverts du moment : semé d'abord, il ne range aucun bien
    // engendré dans un lieu créé ici.
    registreDuDossier(contexte, requete.dossier());
    LieuxDossier *lieux = lieuxDuDossier(contexte, requete.dossier());
    if (!lieux)
        return introuvable();
    const Json corps = requete.corps();
    const std::optional<qint64> parent = entier(corps.value("parent_id", Json()));
    if (std::optional<Reponse> erreur = parentValable(*lieux, parent))
        return *erreur;
    // One above the highest id, without filling gaps: ids 1 and 4 give 5. An empty list gives 1.
    qint64 id = 1;
    for (const Json &lieu : lieux->lieux)
        id = std::max(id, idDe(lieu) + 1);
    Json lieu{{"id", id},
              {"parent_id", parent ? Json(*parent) : Json(nullptr)},
              {"code", ""},
              {"code_complet", ""},
              {"type_lieu_id", nullptr},
              {"libelle", ""},
              {"chemin", ""},
              {"zone_inventaire", false},
              {"actif", true}};
    // Adding the missing required fields as empty strings makes appliquerChamps report them just
    // like blank ones.
    Json complet = corps;
    for (const char *cle : {"libelle", "code"})
        if (!complet.contains(cle))
            complet[cle] = "";
    Erreurs erreurs;
    appliquerChamps(*lieux, lieu, complet, parent, erreurs);
    if (!erreurs.isEmpty())
        return refus(erreurs);
    // The place must be in the list before recalculer, which looks it up by id and writes to the
    // stored element. The answer therefore rereads the list instead of using the local object.
    lieux->lieux.append(lieu);
    recalculer(*lieux, id);
    return Reponse::json(Json{{"data", *lieux->lieu(id)}}, 201);
}

Reponse modifierLieu(ContexteEssai &contexte, const RequeteDossier &requete)
{
    // Seeds the registry before the change for the same reason as in creation: closing a place
    // first would alter the set of open places it is seeded on.
    registreDuDossier(contexte, requete.dossier());
    LieuxDossier *lieux = lieuxDuDossier(contexte, requete.dossier());
    const qint64 id = requete.variable(QStringLiteral("lieu")).toLongLong();
    Json *existant = lieux ? lieuModifiable(*lieux, id) : nullptr;
    if (!existant)
        return introuvable();
    const Json corps = requete.corps();
    // All checks run on this copy, so a refusal leaves the stored place as it was.
    Json lieu = *existant;
    std::optional<qint64> parent = parentDe(lieu);
    const bool deplace = corps.contains("parent_id");
    if (deplace) {
        // Null or a non-integer moves the place to the top level; leaving the key out keeps the
        // current parent.
        parent = entier(corps.at("parent_id"));
        if (!vraiDe(lieu, "actif", true))
            return Reponse::erreur(422, QStringLiteral("Un lieu fermé ne se déplace pas."));
        // sousArbre includes the place itself, so naming it as its own parent is refused too. This
        // keeps the tree free of loops.
        if (parent && lieux->sousArbre(id).contains(*parent))
            return Reponse::erreur(422, QStringLiteral("Un lieu ne peut pas aller dans un lieu qu’il contient."));
        if (std::optional<Reponse> erreur = parentValable(*lieux, parent))
            return *erreur;
        lieu["parent_id"] = parent ? Json(*parent) : Json(nullptr);
        // Le code doit rester unique parmi ses nouveaux frères.
        if (!corps.contains("code") && codePris(*lieux, parent, texte(lieu, "code"), id))
            return Reponse::erreur(
                422, QStringLiteral("Un lieu de code %1 est déjà à cet endroit.").arg(texte(lieu, "code")));
    }
    Erreurs erreurs;
    // Receives the parent after the move, so a code sent along with it is checked against the new
    // siblings.
    appliquerChamps(*lieux, lieu, corps, parent, erreurs);
    if (!erreurs.isEmpty())
        return refus(erreurs);
    if (corps.contains("actif")) {
        // Anything but an explicit false counts as a request to open.
        const bool actif = !corps.at("actif").is_boolean() || corps.at("actif").get<bool>();
        if (actif) {
            // An open place may not sit under a closed one. Reopening affects this place alone:
            // what it contains stays closed until reopened in turn, from the top down.
            const Json *p = parent ? lieux->lieu(*parent) : nullptr;
            if (p && !vraiDe(*p, "actif", true))
                return Reponse::erreur(422, QStringLiteral("Rouvrez d’abord le lieu qui le contient."));
            lieu["actif"] = true;
        } else {
            // Fermer un lieu ferme tout ce qu'il contient.
            for (const qint64 dessous : lieux->sousArbre(id))
                if (Json *autre = lieuModifiable(*lieux, dessous))
                    (*autre)["actif"] = false;
            // The copy has to be closed as well, since it overwrites the stored element just below
            // and would otherwise reopen it.
            lieu["actif"] = false;
        }
    }
    *lieuModifiable(*lieux, id) = lieu;
    // Runs after the copy is stored, because it reads the parent and the code from the list. A new
    // code or parent thus reaches the whole subtree.
    recalculer(*lieux, id);
    return Reponse::json(Json{{"data", *lieux->lieu(id)}});
}

Reponse supprimerLieu(ContexteEssai &contexte, const RequeteDossier &requete)
{
    LieuxDossier *lieux = lieuxDuDossier(contexte, requete.dossier());
    const qint64 id = requete.variable(QStringLiteral("lieu")).toLongLong();
    if (!lieux || !lieux->lieu(id))
        return introuvable();
    // The subtree always counts the place itself, so a size above 1 means there is something
    // below.
    if (lieux->sousArbre(id).size() > 1)
        return Reponse::erreur(422, QStringLiteral("Ce lieu contient d’autres lieux : fermez-le plutôt."));
    // Every asset pointing here blocks the removal, including those with status "sorti" that the
    // listing leaves out of its count.
    if (const RegistreDossier *registre = registreDuDossier(contexte, requete.dossier()))
        for (const auto &[bienId, bien] : registre->biens)
            if (entier(bien.value("lieu_id", Json())) == id)
                return Reponse::erreur(422, QStringLiteral("Des biens ont été rangés ici : fermez le lieu plutôt."));
    // Removes every entry with this id, so that an earlier duplicate does not resurface.
    lieux->lieux.removeIf([id](const Json &lieu) { return idDe(lieu) == id; });
    return Reponse::json(Json{{"message", "Lieu supprimé."}});
}

Reponse proposerCode(ContexteEssai &contexte, const RequeteDossier &requete)
{
    LieuxDossier *lieux = lieuxDuDossier(contexte, requete.dossier());
    if (!lieux)
        return introuvable();
    const std::optional<QString> texteParent = requete.parametre(QStringLiteral("parent_id"));
    // An absent or empty parent_id both mean the top level.
    const std::optional<qint64> parent =
        texteParent && !texteParent->isEmpty() ? std::optional<qint64>(texteParent->toLongLong()) : std::nullopt;
    const QString libelle = requete.parametre(QStringLiteral("libelle")).value_or(QString()).trimmed();
    std::optional<qint64> type;
    if (const std::optional<QString> choisi = requete.parametre(QStringLiteral("type_lieu_id"))) {
        // An explicit but empty choice means no type, and nothing is then guessed from the
        // siblings or the level.
        if (!choisi->isEmpty())
            type = choisi->toLongLong();
    } else {
        // Le type des frères, sinon celui du niveau : la profondeur du lieu à créer.
        for (const Json &frere : lieux->lieux)
            if (parentDe(frere) == parent && entier(frere.value("type_lieu_id", Json()))) {
                // The first sibling that has a type decides, in list order.
                type = entier(frere.at("type_lieu_id"));
                break;
            }
        if (!type) {
            const Json *p = parent ? lieux->lieu(*parent) : nullptr;
            // The depth of the parent is the level of its child: 0 at the top, 2 under a place of
            // path "3/12". It is matched against the "ordre" of the types.
            const qint64 niveau = p ? idsChemin(*p).size() : 0;
            for (const Json &t : lieux->types)
                if (t.value("ordre", qint64(0)) == niveau) {
                    type = idDe(t);
                    break;
                }
        }
    }
    const Json *t = typeDe(*lieux, type);
    const QString prefixe = t ? texte(*t, "prefixe") : QString();
    const std::optional<qint64> chiffres = t ? entier(t->value("chiffres", Json())) : std::nullopt;
    QString code;
    if (chiffres) {
        // Le premier numéro libre parmi les frères de même préfixe.
        qint64 numero = 1;
        // With prefix B and 2 digits, B01 and B03 taken give B02. The width is a minimum, so B99
        // is followed by B100. Passing 0 as sauf is meant to exclude no sibling, as ids handed out
        // here start at 1.
        while (codePris(*lieux, parent, prefixe + QString::number(numero).rightJustified(int(*chiffres), u'0'), 0))
            ++numero;
        code = prefixe + QString::number(numero).rightJustified(int(*chiffres), u'0');
    } else if (!libelle.isEmpty()) {
        // Built from the name without looking at the siblings; creerLieu is where a clash gets
        // refused.
        code = prefixe + initiales(libelle);
    }
    const Json *p = parent ? lieux->lieu(*parent) : nullptr;
    // With no code to suggest, the full code stays empty too, rather than the parent's code with a
    // trailing dash.
    const QString complet = p && !code.isEmpty() ? texte(*p, "code_complet") + QStringLiteral("-") + code : code;
    return Reponse::json(Json{{"code", versStdString(code)},
                              {"code_complet", versStdString(complet)},
                              {"d_apres_le_nom", !chiffres.has_value()},
                              {"type_lieu_id", type ? Json(*type) : Json(nullptr)}});
}

// Nom, niveau, préfixe et chiffres d'un type, contrôlés puis recopiés.
Erreurs appliquerType(Json &type, const Json &corps)
{
    Erreurs erreurs;
    // Unlike for places, every field is rewritten even if the body omits it: a missing name is an
    // error, while a missing prefix or digit count becomes null and a missing level 0.
    const QString libelle = texte(corps, "libelle");
    if (libelle.isEmpty())
        erreurs.append({QStringLiteral("libelle"), QStringLiteral("Indiquez le nom du type.")});
    const QString prefixe = texte(corps, "prefixe").toUpper();
    // The prefix is put in capitals before this test, so "b" is accepted as B, and an empty prefix
    // passes.
    static const QRegularExpression motif(QStringLiteral("^[A-Z0-9]{0,6}$"));
    if (!motif.match(prefixe).hasMatch())
        erreurs.append({QStringLiteral("prefixe"), QStringLiteral("Jusqu’à 6 lettres ou chiffres.")});
    const std::optional<qint64> chiffres = entier(corps.value("chiffres", Json()));
    // Absent digits are allowed: proposerCode then builds the code from the name instead of a
    // number.
    if (chiffres && (*chiffres < 1 || *chiffres > 6))
        erreurs.append({QStringLiteral("chiffres"), QStringLiteral("De 1 à 6 chiffres.")});
    const qint64 ordre = entier(corps.value("ordre", Json())).value_or(0);
    type["libelle"] = versStdString(libelle);
    // An out-of-range level is brought back to the nearest bound without an error: 9 becomes 4 and
    // -1 becomes 0.
    type["ordre"] = std::clamp<qint64>(ordre, 0, 4);
    type["prefixe"] = prefixe.isEmpty() ? Json(nullptr) : Json(versStdString(prefixe));
    type["chiffres"] = chiffres ? Json(*chiffres) : Json(nullptr);
    return erreurs;
}

qint64 prochainType(const LieuxDossier &lieux)
{
    // Same rule as for places: one above the highest id, or 1 for an empty list.
    qint64 id = 1;
    for (const Json &type : lieux.types)
        id = std::max(id, idDe(type) + 1);
    return id;
}

Reponse creerType(ContexteEssai &contexte, const RequeteDossier &requete)
{
    LieuxDossier *lieux = lieuxDuDossier(contexte, requete.dossier());
    if (!lieux)
        return introuvable();
    Json type{{"id", prochainType(*lieux)}};
    // The type joins the list only after this check, so a refused one leaves no trace.
    const Erreurs erreurs = appliquerType(type, requete.corps());
    if (!erreurs.isEmpty())
        return refus(erreurs);
    lieux->types.append(type);
    return Reponse::json(Json{{"data", type}}, 201);
}

Reponse modifierType(ContexteEssai &contexte, const RequeteDossier &requete)
{
    LieuxDossier *lieux = lieuxDuDossier(contexte, requete.dossier());
    const qint64 id = requete.variable(QStringLiteral("type")).toLongLong();
    if (!lieux)
        return introuvable();
    for (Json &type : lieux->types)
        if (idDe(type) == id) {
            // Edited as a copy because appliquerType writes the fields even when it finds errors.
            Json copie = type;
            const Erreurs erreurs = appliquerType(copie, requete.corps());
            if (!erreurs.isEmpty())
                return refus(erreurs);
            // Places of this type keep their present codes; a new prefix or digit count only
            // affects later suggestions.
            type = copie;
            return Reponse::json(Json{{"data", type}});
        }
    return introuvable();
}

Reponse supprimerType(ContexteEssai &contexte, const RequeteDossier &requete)
{
    LieuxDossier *lieux = lieuxDuDossier(contexte, requete.dossier());
    const qint64 id = requete.variable(QStringLiteral("type")).toLongLong();
    if (!lieux || !typeDe(*lieux, id))
        return introuvable();
    lieux->types.removeIf([id](const Json &type) { return idDe(type) == id; });
    // Les lieux de ce type le perdent et gardent leur code.
    for (Json &lieu : lieux->lieux)
        if (entier(lieu.value("type_lieu_id", Json())) == id)
            lieu["type_lieu_id"] = nullptr;
    return Reponse::json(Json{{"message", "Type de lieu retiré."}});
}

Reponse ajouterProposes(ContexteEssai &contexte, const RequeteDossier &requete)
{
    LieuxDossier *lieux = lieuxDuDossier(contexte, requete.dossier());
    if (!lieux)
        return introuvable();
    // The levels in "ordre" are those proposerCode compares with the depth, and where "chiffres"
    // is null the code comes from the name.
    const QList<Json> proposes{
        Json{{"libelle", "Site"}, {"ordre", 0}, {"prefixe", nullptr}, {"chiffres", nullptr}},
        Json{{"libelle", "Bâtiment"}, {"ordre", 1}, {"prefixe", "B"}, {"chiffres", 2}},
        Json{{"libelle", "Magasin ou dépôt"}, {"ordre", 1}, {"prefixe", "M"}, {"chiffres", 2}},
        Json{{"libelle", "Zone extérieure"}, {"ordre", 1}, {"prefixe", "Z"}, {"chiffres", 2}},
        Json{{"libelle", "Étage"}, {"ordre", 2}, {"prefixe", "E"}, {"chiffres", 1}},
        Json{{"libelle", "Bureau ou salle"}, {"ordre", 3}, {"prefixe", nullptr}, {"chiffres", 3}}};
    qint64 ajoutes = 0;
    for (Json propose : proposes) {
        bool present = false;
        // Types are recognised by their exact name, so a second call adds nothing, but a proposed
        // type that was renamed is added again.
        for (const Json &type : lieux->types)
            present = present || chaineDe(type, "libelle") == propose.at("libelle").get<std::string>();
        if (present)
            continue;
        // Computed inside the loop, after the previous append, so that each added type gets its
        // own id.
        propose["id"] = prochainType(*lieux);
        lieux->types.append(propose);
        ++ajoutes;
    }
    return Reponse::json(Json{{"ajoutes", ajoutes}});
}

} // namespace

void poserDomaineLieuxEcriture(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("lieux");
    // The handlers keep this pointer, so the context must outlive the routes.
    ContexteEssai *c = &contexte;
    const QString lieux = QStringLiteral("/api/dossiers/{dossier}/lieux");
    const QString lieu = lieux + QStringLiteral("/{lieu}");
    const QString types = QStringLiteral("/api/dossiers/{dossier}/types-lieu");
    const QString type = types + QStringLiteral("/{type}");
    // Registered as a read since proposerCode changes nothing: a suggested code is not reserved.
    routes.lecture(lieux + QStringLiteral("/proposition"),
                   [c](const RequeteDossier &r) { return proposerCode(*c, r); });
    routes.ecriture("POST", lieux, gerer, [c](const RequeteDossier &r) { return creerLieu(*c, r); });
    routes.ecriture("PATCH", lieu, gerer, [c](const RequeteDossier &r) { return modifierLieu(*c, r); });
    routes.ecriture("DELETE", lieu, gerer, [c](const RequeteDossier &r) { return supprimerLieu(*c, r); });
    routes.ecriture("POST", types + QStringLiteral("/proposes"), gerer,
                    [c](const RequeteDossier &r) { return ajouterProposes(*c, r); });
    routes.ecriture("POST", types, gerer, [c](const RequeteDossier &r) { return creerType(*c, r); });
    routes.ecriture("PATCH", type, gerer, [c](const RequeteDossier &r) { return modifierType(*c, r); });
    routes.ecriture("DELETE", type, gerer, [c](const RequeteDossier &r) { return supprimerType(*c, r); });
}
