// Les écritures du registre que font les écrans du registre et de la fiche : création,
// modification, qualification, composants, mise en service, dépenses, pièces. Chacune change
// l'état en mémoire ; les contrôles sont ceux d'un serveur prudent, pas tous ceux du vrai.

#include "domaines/etat_lieux.h"
#include "domaines/historique_bien.h"
#include "domaines/lecture_json.h"
#include "domaines/registre_outils.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

using Erreurs = QList<std::pair<QString, QString>>;

// The keys appliquerIdentite copies from a request; other keys in the body, such as "statut" or
// "numero", have no effect there.
const QStringList clesIdentite{"designation", "famille_id",   "lieu_id", "quantite",  "marque",
                               "modele",      "numero_serie", "etat",    "detenteur", "note"};
// The keys appliquerValorisation copies as sent. "en_cours", "compose", "numero" and "plans" are
// absent because they are handled by separate code.
const QStringList clesValorisation{"compte",
                                   "montant_ht",
                                   "tva",
                                   "tva_deductible",
                                   "valeur_origine",
                                   "methode_valorisation",
                                   "valeur_a_neuf",
                                   "taux_vetuste",
                                   "date_estimee",
                                   "valeur_residuelle",
                                   "date_mise_en_service",
                                   "date_acquisition",
                                   "fournisseur",
                                   "piece"};

// A missing or null status reads as an empty string and therefore does not count as a draft.
bool estBrouillon(const Json &bien)
{
    return chaineDe(bien, "statut") == "brouillon";
}

std::string cle(const QString &texte)
{
    return versStdString(texte);
}

// Needs at least one error: the first one's text also serves as the general message, and first()
// may not be called on an empty list.
Reponse refus(const Erreurs &erreurs)
{
    return erreurChamps(erreurs.first().second, erreurs);
}

// For refusals that come from the state of the asset or piece and not from one field of the form.
Reponse refusMessage(const QString &message)
{
    return Reponse::erreur(422, message);
}

// Les champs d'identité présents dans le corps, contrôlés puis recopiés.
void appliquerIdentite(ContexteEssai &contexte, const RequeteDossier &requete, RegistreDossier &registre, Json &bien,
                       const Json &corps, Erreurs &erreurs)
{
    // Checks run on the keys that are present, so a PATCH may send a single field. They add up all
    // errors before anything is copied; creerBien checks for itself that the designation is there.
    if (corps.contains("designation")) {
        const Json &d = corps.at("designation");
        if (!d.is_string() || versQString(d.get<std::string>()).trimmed().isEmpty())
            erreurs.append({QStringLiteral("designation"), QStringLiteral("Indiquez la désignation du bien.")});
    }
    // Null is accepted and clears the family. The type is tested before get, which would throw on
    // a string.
    if (corps.contains("famille_id") && !corps.at("famille_id").is_null() &&
        (!corps.at("famille_id").is_number_integer() || !registre.famille(corps.at("famille_id").get<qint64>())))
        erreurs.append({QStringLiteral("famille_id"), QStringLiteral("Famille inconnue.")});
    // Null clears the place. Otherwise it must exist in this dossier and be open; a place without
    // an "actif" field counts as open.
    if (corps.contains("lieu_id") && !corps.at("lieu_id").is_null()) {
        const LieuxDossier *lieux = lieuxDuDossier(contexte, requete.dossier());
        const Json *lieu =
            lieux && corps.at("lieu_id").is_number_integer() ? lieux->lieu(corps.at("lieu_id").get<qint64>()) : nullptr;
        if (!lieu || !vraiDe(*lieu, "actif", true))
            erreurs.append({QStringLiteral("lieu_id"), QStringLiteral("Lieu inconnu ou fermé.")});
    }
    // Unlike the family and the place, a null quantity is refused, since it is not an integer.
    if (corps.contains("quantite") &&
        (!corps.at("quantite").is_number_integer() || corps.at("quantite").get<int>() < 1))
        erreurs.append({QStringLiteral("quantite"), QStringLiteral("Une quantité d’au moins 1.")});
    static const QStringList etats{"neuf", "bon", "moyen", "hors_service"};
    if (corps.contains("etat") &&
        (!corps.at("etat").is_string() || !etats.contains(versQString(corps.at("etat").get<std::string>()))))
        erreurs.append({QStringLiteral("etat"), QStringLiteral("État inconnu.")});
    // The list may already hold errors from the caller; in either case the asset is left
    // untouched.
    if (!erreurs.isEmpty())
        return;
    // The designation is stored trimmed, the other values as received, null included.
    for (const QString &c : clesIdentite)
        if (corps.contains(cle(c)))
            bien[cle(c)] = c == QStringLiteral("designation")
                               ? Json(versStdString(versQString(corps.at("designation").get<std::string>()).trimmed()))
                               : corps.at(cle(c));
    // The family's account only fills a gap: an account already set stays when the family changes.
    if (bien.value("compte", Json()).is_null() && bien.value("famille_id", Json()).is_number_integer())
        if (const Json *famille = registre.famille(bien.at("famille_id").get<qint64>()))
            bien["compte"] = famille->value("compte", Json());
}

// Returns nothing when the plan is not an object, and lets the caller decide what that means. A
// faulty plan is still returned, with its errors in the list, so the caller must test the list
// before storing the result.
std::optional<Json> lirePlan(const Json &plan, const char *nature, const QString &prefixe, Erreurs &erreurs)
{
    if (!plan.is_object())
        return std::nullopt;
    // A plan without a method is taken as linear.
    const std::string methode = chaineDe(plan, "methode", "lineaire");
    static const QStringList methodes{"lineaire", "degressif", "accelere", "non_amortissable"};
    if (!methodes.contains(versQString(methode)))
        erreurs.append({prefixe + QStringLiteral(".methode"), QStringLiteral("Méthode inconnue.")});
    // value returns a temporary; binding it to a const reference keeps it alive until the function
    // ends.
    const Json &duree = plan.value("duree_mois", Json());
    // Un plan amortissable dure au moins un mois.
    if (methode != "non_amortissable" && (!duree.is_number_integer() || duree.get<int>() < 1))
        erreurs.append({prefixe + QStringLiteral(".duree_mois"), QStringLiteral("Une durée d’au moins un mois.")});
    // The coefficient is required for the "degressif" method alone; with the others, whatever was
    // sent is dropped below.
    const Json &coefficient = plan.value("coefficient", Json());
    if (methode == "degressif" && !coefficient.is_number())
        erreurs.append({prefixe + QStringLiteral(".coefficient"), QStringLiteral("Indiquez le coefficient.")});
    // Rebuilt from known fields, so extra keys do not reach the asset. A linear plan sent with 60
    // months and coefficient 2 is kept with 60 and null; a "non_amortissable" plan gets 0 months
    // whatever was sent.
    return Json{{"nature", nature},
                {"methode", methode},
                {"duree_mois", methode == "non_amortissable" ? Json(0) : duree},
                {"coefficient", methode == "degressif" ? coefficient : Json()}};
}

// Les plans envoyés ({"comptable", "fiscal" ou null}), sinon ceux de la famille.
Json plansDuCorps(const RegistreDossier &registre, const Json &bien, const Json &corps, Erreurs &erreurs)
{
    const Json &plans = corps.value("plans", Json());
    // As soon as "plans" is an object, the family's settings are no longer consulted, even if one
    // of its plans is wrong.
    if (plans.is_object()) {
        const std::optional<Json> comptable =
            lirePlan(plans.value("comptable", Json()), "comptable", QStringLiteral("plans.comptable"), erreurs);
        std::optional<Json> fiscal =
            lirePlan(plans.value("fiscal", Json()), "fiscal", QStringLiteral("plans.fiscal"), erreurs);
        if (!comptable) {
            erreurs.append({QStringLiteral("plans.comptable.methode"), QStringLiteral("Indiquez le plan comptable.")});
            return Json::array();
        }
        // Without a fiscal plan the accounting one is duplicated and only its nature changes: 60
        // linear months on one side give 60 linear months on the other.
        if (!fiscal) {
            fiscal = *comptable;
            (*fiscal)["nature"] = "fiscal";
        }
        return Json::array({*comptable, *fiscal});
    }
    // Reads the family on the asset itself, so identity fields must be applied before this call,
    // as creerBien does.
    const Json *famille = bien.value("famille_id", Json()).is_number_integer()
                              ? registre.famille(bien.at("famille_id").get<qint64>())
                              : nullptr;
    // Stays empty, without an error, when neither the request nor a known family provides plans.
    Json liste = Json::array();
    // Both plans share the family's method and coefficient and differ by their duration. These
    // values are copied as they stand, without passing through lirePlan.
    if (famille)
        for (const auto &[nature, duree] :
             {std::pair{"comptable", "duree_mois_comptable"}, {"fiscal", "duree_mois_fiscale"}})
            liste.push_back(Json{{"nature", nature},
                                 {"methode", famille->value("methode", Json("lineaire"))},
                                 {"duree_mois", famille->value(duree, Json())},
                                 {"coefficient", famille->value("coefficient", Json())}});
    return liste;
}

// La valorisation d'un bien qui entre au registre ; les clés d'erreur portent le préfixe.
void appliquerValorisation(RegistreDossier &registre, Json &bien, const Json &v, const QString &prefixe,
                           Erreurs &erreurs)
{
    // An asset under construction needs neither a service date nor an original value yet;
    // mettreEnService asks for the date later.
    const bool enCours = vraiDe(v, "en_cours", false);
    // Reads the ISO form, such as 2026-03-31. A missing field gives an empty text, hence an
    // invalid date that the next test reports.
    const QDate service = QDate::fromString(versQString(chaineDe(v, "date_mise_en_service")), Qt::ISODate);
    if (!enCours && !service.isValid())
        erreurs.append({prefixe + QStringLiteral("date_mise_en_service"),
                        QStringLiteral("Indiquez la date de mise en service (jj/mm/aaaa).")});
    // The value is looked for in three places, in order: the original value, the amount before
    // tax, then the replacement value less wear. The first integer found is used.
    Json valeur = v.value("valeur_origine", Json());
    if (!valeur.is_number_integer() && v.value("montant_ht", Json()).is_number_integer())
        valeur = v.at("montant_ht");
    // Multiplies before dividing so that integer arithmetic loses only the final fraction: 100001
    // with 30 percent wear gives 7000070 / 100, thus 70000. A missing rate counts as 0.
    if (!valeur.is_number_integer() && v.value("valeur_a_neuf", Json()).is_number_integer())
        valeur = v.at("valeur_a_neuf").get<qint64>() * (100 - entierOu(v, "taux_vetuste")) / 100;
    // A split asset may come without a value, because recalculerParent fills it in from the
    // components.
    if (!enCours && !vraiDe(v, "compose", false) && !valeur.is_number_integer())
        erreurs.append({prefixe + QStringLiteral("valeur_origine"),
                        QStringLiteral("Indiquez la valeur d’origine (prix d’achat HT et frais).")});
    // Three to eight digits in all, the second from 1 to 4: "215" and "2183" pass, "21" is too
    // short and "205" is refused. An account that is null or absent skips this test.
    static const QRegularExpression compte(QStringLiteral("^2[1-4]\\d{1,6}$"));
    if (v.value("compte", Json()).is_string() &&
        !compte.match(versQString(v.at("compte").get<std::string>())).hasMatch())
        erreurs.append({prefixe + QStringLiteral("compte"),
                        QStringLiteral("Un compte d’immobilisation commence par 21, 22, 23 ou 24.")});
    // The caller's earlier errors count too, so a component without a name has no valuation
    // written either.
    if (!erreurs.isEmpty())
        return;
    for (const QString &c : clesValorisation)
        if (v.contains(cle(c)))
            bien[cle(c)] = v.at(cle(c));
    // Must follow the copy loop, which may have put a null or missing value here; the value worked
    // out above replaces it, or 0 when there is none.
    bien["valeur_origine"] = valeur.is_number_integer() ? valeur : Json(0);
    if (bien.value("valeur_residuelle", Json()).is_null())
        bien["valeur_residuelle"] = 0;
    bien["en_cours"] = enCours;
    // Kept apart from "compte", which mettreEnService may replace with the final account while
    // this one stays.
    if (enCours)
        bien["compte_en_cours"] = v.value("compte", bien.value("compte", Json()));
    // Repeated after the identity step because the loop above may just have copied a null account.
    if (bien.value("compte", Json()).is_null() && bien.value("famille_id", Json()).is_number_integer())
        if (const Json *famille = registre.famille(bien.at("famille_id").get<qint64>()))
            bien["compte"] = famille->value("compte", Json());
}

// Numéro tapé (unique) ou suivant du dossier ; le suivant n'est pris que pour un bien accepté,
// sans quoi un refus ferait sauter un numéro et l'exemple annoncé mentirait. À appeler en dernier.
void numeroter(RegistreDossier &registre, Json &bien, const Json &v, const QString &cleErreur, Erreurs &erreurs)
{
    const Json &tape = v.value("numero", Json());
    if (tape.is_string() && !tape.get<std::string>().empty()) {
        // Trimmed and put in capitals before the duplicate test, so " ab-7 " is compared and
        // stored as "AB-7".
        const QString numero = versQString(tape.get<std::string>()).trimmed().toUpper();
        if (registre.numeroPris(numero))
            erreurs.append({cleErreur, QStringLiteral("Ce numéro est déjà pris.")});
        else
            bien["numero"] = versStdString(numero);
    } else if (bien.value("numero", Json()).is_null()) {
        // Un modèle qui demande un code absent donnerait une pièce vide (« S01--2026-0001 ») : refusé
        // sous le champ du numéro, où l'on peut en taper un.
        if (const auto refusNumero = registre.refusPour(bien))
            erreurs.append({cleErreur, refusNumero->second});
        else if (erreurs.isEmpty())
            bien["numero"] = versStdString(registre.numeroPour(bien));
    }
}

// Un bien découpé vaut la somme de ses composants.
void recalculerParent(RegistreDossier &registre, qint64 parent)
{
    Json *bien = registre.bien(parent);
    if (!bien)
        return;
    // Totals are rebuilt from the whole register and not adjusted, so calling this twice gives the
    // same result. Two components worth 300000 and 200000 make 500000, and one with status "sorti"
    // is left out.
    qint64 valeur = 0, nette = 0;
    int combien = 0;
    for (const auto &[id, autre] : registre.biens)
        if (autre.value("parent_id", Json()) == parent && chaineDe(autre, "statut") != "sorti") {
            ++combien;
            // A component whose value is null or not a number adds 0; it still counts in the
            // number of components.
            valeur += autre.value("valeur_origine", Json(0)).is_number() ? autre.at("valeur_origine").get<qint64>() : 0;
            nette += autre.value("vnc", Json(0)).is_number() ? autre.at("vnc").get<qint64>() : 0;
        }
    (*bien)["composants"] = combien;
    // With no component left, the asset keeps its last values and does not drop to 0.
    if (combien > 0) {
        (*bien)["valeur_origine"] = valeur;
        (*bien)["vnc"] = nette;
    }
}

Reponse creerBien(RegistreDossier &registre, ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Json corps = requete.corps();
    const Json &comptabilite = corps.value("comptabilite", Json());
    // The accounting block is what makes the new asset active, so it takes both the right to
    // qualify and the right to see amounts. Without the block a draft is created and this test
    // does not apply.
    if (comptabilite.is_object() &&
        !(requete.acces.possede(QStringLiteral("biens.qualifier")) && requete.acces.voirMontants))
        return Reponse::erreur(403, QStringLiteral("Votre rôle ne permet pas d’inscrire un bien au registre."));
    // The id is only read here; the counter moves once everything is accepted, so a refusal does
    // not use one up.
    Json bien{{"id", registre.prochainBien}};
    // Une fiche neuve part des mêmes clés que les autres.
    if (!registre.biens.empty())
        for (const auto &[k, v] : registre.biens.begin()->second.items())
            if (k != "id")
                bien[k] = nullptr;
    // Applied after the null keys copied from an existing asset, which would otherwise leave null
    // where lists, counters and flags are expected.
    const Json defauts =
        Json{{"quantite", 1},
             {"etat", "bon"},
             {"statut", "brouillon"},
             {"elements", 0},
             {"composants", 0},
             {"plans", Json::array()},
             {"date_estimee", false},
             {"montants_masques", false},
             {"en_cours", false},
             {"depenses", Json::array()},
             {"acomptes", Json::array()},
             {"etiquette", {{"imprimee_le", nullptr}, {"lue_le", nullptr}, {"a_refaire", false}, {"posee", nullptr}}}};
    for (const auto &[k, v] : defauts.items())
        bien[k] = v;
    Erreurs erreurs;
    if (!corps.contains("designation"))
        erreurs.append({QStringLiteral("designation"), QStringLiteral("Indiquez la désignation du bien.")});
    appliquerIdentite(contexte, requete, registre, bien, corps, erreurs);
    // Accounting waits until the identity is correct, because the default account, the plans and
    // the number are worked out from the asset. A form wrong in both parts therefore gets its
    // identity errors first.
    if (comptabilite.is_object() && erreurs.isEmpty()) {
        // "compose" sits at the root of the request while appliquerValorisation looks for it in
        // the block it receives, so it is added to a copy of that block.
        Json v = comptabilite;
        if (vraiDe(corps, "compose", false))
            v["compose"] = true;
        appliquerValorisation(registre, bien, v, QStringLiteral("comptabilite."), erreurs);
        // A split asset and one under construction keep the empty list from the defaults: the
        // first is carried by its components, the second gets its plans in mettreEnService.
        if (!vraiDe(corps, "compose", false) && !vraiDe(bien, "en_cours", false))
            bien["plans"] = plansDuCorps(registre, bien, corps, erreurs);
        numeroter(registre, bien, comptabilite, QStringLiteral("comptabilite.numero"), erreurs);
        // Set on the local asset, which is thrown away if the test below finds an error.
        bien["statut"] = "actif";
    }
    if (!erreurs.isEmpty())
        return refus(erreurs);
    recalculerBien(bien, registre.finExercice);
    const qint64 id = registre.prochainBien++;
    registre.biens[id] = bien;
    return resultatEnregistrement(bien, requete.acces, 201);
}

Reponse modifierBien(RegistreDossier &registre, Json &bien, ContexteEssai &contexte, const RequeteDossier &requete)
{
    // The route also admits people who may only propose or qualify; they can edit a draft, but an
    // asset already entered takes "biens.modifier".
    if (!estBrouillon(bien) && !requete.acces.possede(QStringLiteral("biens.modifier")))
        return Reponse::erreur(403, QStringLiteral("Votre rôle ne permet pas de modifier un bien inscrit."));
    const Json corps = requete.corps();
    // Changes go to a copy that replaces the asset once all checks have passed, so a refused
    // request leaves no half-applied fields.
    Json copie = bien;
    Erreurs erreurs;
    appliquerIdentite(contexte, requete, registre, copie, corps, erreurs);
    if (corps.contains("ensemble_id")) {
        const Json &e = corps.at("ensemble_id");
        const Json *tete = e.is_number_integer() ? registre.bien(e.get<qint64>()) : nullptr;
        // The head of a group must exist, must not be the asset itself (compared by address in the
        // register) and must not be a component. Null is valid and takes the asset out of its
        // group.
        if (!e.is_null() && (!tete || tete == &bien || !tete->value("parent_id", Json()).is_null()))
            erreurs.append({QStringLiteral("ensemble_id"), QStringLiteral("Ce bien ne peut pas porter d’ensemble.")});
        else if (tete)
            copie["ensemble"] = Json{{"id", tete->at("id")},
                                     {"numero", tete->value("numero", Json())},
                                     {"designation", tete->value("designation", Json(""))}};
        else
            copie["ensemble"] = nullptr;
        copie["ensemble_id"] = e;
    }
    if (!erreurs.isEmpty())
        return refus(erreurs);
    // Read before the move below, which overwrites the former group.
    const Json ancienEnsemble = bien.value("ensemble_id", Json());
    bien = std::move(copie);
    // Les nombres d'éléments des ensembles quittés et rejoints.
    for (const Json &e : {ancienEnsemble, bien.value("ensemble_id", Json())})
        if (e.is_number_integer())
            if (Json *tete = registre.bien(e.get<qint64>())) {
                // Counted again over the register once the asset has its new group, so the group
                // it left no longer includes it. If the group did not change, the same count is
                // simply written twice.
                int n = 0;
                for (const auto &[id, autre] : registre.biens)
                    n += autre.value("ensemble_id", Json()) == e ? 1 : 0;
                (*tete)["elements"] = n;
            }
    return resultatEnregistrement(bien, requete.acces);
}

Reponse qualifierBien(RegistreDossier &registre, Json &bien, const RequeteDossier &requete)
{
    // Sur un bien en service, le même formulaire corrige la valeur et l'amortissement : ni numéro
    // ni statut ne changent.
    const bool correction = chaineDe(bien, "statut") == "actif";
    // Drafts and active assets pass; other statuses stop here.
    if (!estBrouillon(bien) && !correction)
        return refusMessage(QStringLiteral("Un bien sorti du registre ne se corrige plus."));
    const Json corps = requete.corps();
    Json copie = bien;
    Erreurs erreurs;
    appliquerValorisation(registre, copie, corps, QString(), erreurs);
    // Tests "en_cours" on the copy, where appliquerValorisation has just set it. When the
    // condition fails, the plans already present are kept.
    if (!vraiDe(corps, "compose", false) && !vraiDe(copie, "en_cours", false))
        copie["plans"] = plansDuCorps(registre, copie, corps, erreurs);
    // Comes last, since numeroter draws the next number only while the error list is empty. On a
    // correction, a number sent in the request is ignored.
    if (!correction)
        numeroter(registre, copie, corps, QStringLiteral("numero"), erreurs);
    if (!erreurs.isEmpty())
        return refus(erreurs);
    // For a correction this changes nothing; for a draft it is the entry into the register, which
    // noterEcriture detects by comparing the status before and after.
    copie["statut"] = "actif";
    recalculerBien(copie, registre.finExercice);
    bien = std::move(copie);
    return resultatEnregistrement(bien, requete.acces);
}

Reponse creerComposant(RegistreDossier &registre, Json &parent, const RequeteDossier &requete)
{
    // Allows a single level of splitting: a component cannot have components of its own.
    if (estBrouillon(parent) || !parent.value("parent_id", Json()).is_null())
        return refusMessage(QStringLiteral("Seul un bien inscrit, qui n’est pas lui-même un composant, reçoit des "
                                           "composants."));
    const Json corps = requete.corps();
    // Starts as a copy of the parent, so family, place and the other fields carry over unless the
    // request replaces them. The lines that follow reset what must not be shared: id, number,
    // counters and group.
    Json composant = parent;
    composant["id"] = registre.prochainBien;
    composant["numero"] = nullptr;
    composant["parent_id"] = parent.at("id");
    composant["composants"] = 0;
    composant["elements"] = 0;
    composant["ensemble_id"] = nullptr;
    composant["ensemble"] = nullptr;
    Erreurs erreurs;
    const Json &designation = corps.value("designation", Json());
    if (!designation.is_string() || versQString(designation.get<std::string>()).trimmed().isEmpty())
        erreurs.append({QStringLiteral("designation"), QStringLiteral("Indiquez le nom du composant.")});
    else
        composant["designation"] = versStdString(versQString(designation.get<std::string>()).trimmed());
    appliquerValorisation(registre, composant, corps, QString(), erreurs);
    // Without plans in the request, those of the family inherited from the parent are used.
    composant["plans"] = plansDuCorps(registre, composant, corps, erreurs);
    // The numbering refusal is reported only when the fields are correct; otherwise the field
    // errors go back first.
    if (const auto refusNumero = registre.refusPour(composant); erreurs.isEmpty() && refusNumero)
        return refusMessage(refusNumero->second);
    if (!erreurs.isEmpty())
        return refus(erreurs);
    // The number comes from the register's own sequence, after the last check that can refuse the
    // request.
    composant["numero"] = versStdString(registre.numeroPour(composant));
    // Overrides what was copied from the parent or set by the valuation: a component is stored as
    // in service.
    composant["en_cours"] = false;
    recalculerBien(composant, registre.finExercice);
    const qint64 id = registre.prochainBien++;
    registre.biens[id] = composant;
    // Must follow the insertion, because the total is taken from the components present in the
    // register.
    recalculerParent(registre, parent.at("id").get<qint64>());
    return resultatEnregistrement(composant, requete.acces, 201);
}

Reponse mettreEnService(RegistreDossier &registre, Json &bien, const RequeteDossier &requete)
{
    if (!vraiDe(bien, "en_cours", false))
        return refusMessage(QStringLiteral("Ce bien n’est pas une immobilisation en cours."));
    const Json corps = requete.corps();
    const QDate date = QDate::fromString(versQString(chaineDe(corps, "date_mise_en_service")), Qt::ISODate);
    if (!date.isValid())
        return refus({{QStringLiteral("date_mise_en_service"),
                       QStringLiteral("Indiquez la date de mise en service (jj/mm/aaaa).")}});
    Erreurs erreurs;
    Json copie = bien;
    // Written back from the parsed date, so the asset holds the standard ISO form.
    copie["date_mise_en_service"] = versStdString(date.toString(Qt::ISODate));
    if (corps.value("compte", Json()).is_string())
        copie["compte"] = corps.at("compte");
    // Works on the copy, so a faulty plan leaves the asset under construction. With no plans in
    // the request, the family's are taken at this point.
    copie["plans"] = plansDuCorps(registre, copie, corps, erreurs);
    if (!erreurs.isEmpty())
        return refus(erreurs);
    // From here on ajouterDepense and a second call to this function refuse the asset.
    copie["en_cours"] = false;
    recalculerBien(copie, registre.finExercice);
    bien = std::move(copie);
    return resultatEnregistrement(bien, requete.acces);
}

// Adds the amounts before tax; the tax stored with each expense is not included. An expense whose
// amount is not a number counts as 0.
qint64 totalDepenses(const Json &bien)
{
    qint64 total = 0;
    for (const Json &d : bien.value("depenses", Json::array()))
        total += d.value("montant_ht", Json(0)).is_number() ? d.at("montant_ht").get<qint64>() : 0;
    return total;
}

Reponse ajouterDepense(RegistreDossier &registre, Json &bien, const RequeteDossier &requete)
{
    if (!vraiDe(bien, "en_cours", false))
        return refusMessage(QStringLiteral("Seule une immobilisation en cours reçoit des dépenses."));
    const Json corps = requete.corps();
    Erreurs erreurs;
    if (!QDate::fromString(versQString(chaineDe(corps, "date")), Qt::ISODate).isValid())
        erreurs.append({QStringLiteral("date"), QStringLiteral("Indiquez la date de la dépense (jj/mm/aaaa).")});
    if (versQString(chaineDe(corps, "libelle")).trimmed().isEmpty())
        erreurs.append({QStringLiteral("libelle"), QStringLiteral("Indiquez le libellé de la dépense.")});
    // The type test comes first and stops the evaluation, since at would throw on a missing key.
    // Zero and negative amounts are refused.
    if (!corps.value("montant_ht", Json()).is_number_integer() || corps.at("montant_ht").get<qint64>() <= 0)
        erreurs.append({QStringLiteral("montant_ht"), QStringLiteral("Indiquez le montant hors taxes.")});
    // All checks must be over by now: this function writes straight to the asset and not to a
    // copy.
    if (!erreurs.isEmpty())
        return refus(erreurs);
    // The expense id is taken only for an accepted expense; supprimerDepense finds the line again
    // by this id.
    bien["depenses"].push_back(Json{{"id", registre.prochaineDepense++},
                                    {"date", corps.at("date")},
                                    {"libelle", corps.at("libelle")},
                                    {"montant_ht", corps.at("montant_ht")},
                                    {"tva", corps.value("tva", Json(0))},
                                    {"tva_deductible", corps.value("tva_deductible", Json(true))},
                                    {"piece", corps.value("piece", Json())}});
    // Recomputed from the full list, which replaces an original value entered earlier: expenses of
    // 100000 and 50000 give 150000.
    bien["valeur_origine"] = totalDepenses(bien);
    recalculerBien(bien, registre.finExercice);
    return Reponse::json(Json{{"data", vueBien(bien, requete.acces)}}, 201);
}

Reponse supprimerDepense(RegistreDossier &registre, Json &bien, const RequeteDossier &requete)
{
    // The reason is required but not kept on the asset; noterEcriture reads it from the request
    // and puts it in the journal line.
    if (versQString(chaineDe(requete.corps(), "motif")).trimmed().isEmpty())
        return refus({{QStringLiteral("motif"), QStringLiteral("Indiquez le motif de la suppression.")}});
    bool ok = false;
    const qint64 id = requete.variable(QStringLiteral("depense")).toLongLong(&ok);
    Json &depenses = bien["depenses"];
    // With an id that is not a number, ok is false, the loop does not start and the answer is
    // "introuvable", as for an unknown expense.
    for (auto it = depenses.begin(); ok && it != depenses.end(); ++it)
        if (it->value("id", qint64(0)) == id) {
            // Erasing invalidates the iterator, so the function finishes the work and returns
            // without going on with the loop.
            depenses.erase(it);
            bien["valeur_origine"] = totalDepenses(bien);
            recalculerBien(bien, registre.finExercice);
            return Reponse::json(Json{{"data", vueBien(bien, requete.acces)}});
        }
    return introuvable();
}

Reponse ajouterPiece(RegistreDossier &registre, const Json &bien, const RequeteDossier &requete)
{
    // A draft accepts pieces from each role the route lets in, including those who may only
    // propose; an asset already entered takes one of the two rights named here.
    const bool peut = requete.acces.possede(QStringLiteral("biens.modifier")) ||
                      requete.acces.possede(QStringLiteral("biens.qualifier")) || estBrouillon(bien);
    if (!peut)
        return Reponse::erreur(403, QStringLiteral("Votre rôle ne permet pas de joindre une pièce à ce bien."));
    const PartieMultipart *fichier = requete.requete.partie(QStringLiteral("fichier"));
    // The part must carry a file name and at least one byte, so a plain text field called
    // "fichier" is refused.
    if (!fichier || !fichier->nomFichier || fichier->octets.isEmpty())
        return refus({{QStringLiteral("fichier"), QStringLiteral("Choisissez un fichier.")}});
    const PartieMultipart *nature = requete.requete.partie(QStringLiteral("nature"));
    // Without a nature the piece is filed under "autre". An unknown nature is kept and, having no
    // label in the table, shows its own key.
    const QString cleNature = nature ? nature->texte() : QStringLiteral("autre");
    static const QHash<QString, QString> libelles{
        {"photo", "Photo"}, {"facture", "Facture"}, {"bon_livraison", "Bon de livraison"}, {"autre", "Autre"}};
    const qint64 id = registre.prochainePiece++;
    // A null "retiree_le" marks a piece still in use; retirerPiece relies on it.
    const Json piece{{"id", id},
                     {"nom", versStdString(*fichier->nomFichier)},
                     {"nature", versStdString(cleNature)},
                     {"nature_libelle", versStdString(libelles.value(cleNature, cleNature))},
                     {"mime", fichier->typeContenu.isEmpty() ? std::string("application/octet-stream")
                                                             : fichier->typeContenu.toStdString()},
                     {"taille", fichier->octets.size()},
                     {"vignette", cleNature == QStringLiteral("photo")},
                     {"origine", "bien"},
                     {"ajoutee_par", versStdString(requete.acces.nom)},
                     {"ajoutee_le", versStdString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))},
                     {"retiree_le", nullptr},
                     {"retiree_par", nullptr},
                     {"motif_retrait", nullptr},
                     {"bien_id", bien.at("id")},
                     {"fichier", nullptr}};
    // Description and content live in two tables under the same id, so the two entries must be
    // written together.
    registre.pieces[id] = piece;
    registre.octetsPieces[id] = fichier->octets;
    return Reponse::json(Json{{"data", vuePiece(piece)}}, 201);
}

Reponse retirerPiece(RegistreDossier &registre, const RequeteDossier &requete)
{
    bool ok = false;
    const qint64 id = requete.variable(QStringLiteral("piece")).toLongLong(&ok);
    if (!ok || !registre.pieces.count(id))
        return introuvable();
    Json &piece = registre.pieces.at(id);
    // Refusing a second withdrawal keeps the date, author and reason of the first.
    if (!piece.value("retiree_le", Json()).is_null())
        return refusMessage(QStringLiteral("Cette pièce est déjà retirée."));
    const QString motif = versQString(chaineDe(requete.corps(), "motif")).trimmed();
    if (motif.isEmpty())
        return refus({{QStringLiteral("motif"), QStringLiteral("Indiquez le motif du retrait.")}});
    // Withdrawing only marks the piece: its description and its bytes stay in the register.
    piece["retiree_le"] = versStdString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    piece["retiree_par"] = versStdString(requete.acces.nom);
    piece["motif_retrait"] = versStdString(motif);
    return Reponse::json(Json{{"data", vuePiece(piece)}});
}

} // namespace

void poserEcrituresRegistre(ContexteEssai &contexte, RoutesDomaine &routes)
{
    // The routes keep this pointer and use it on each request, so the context must outlive them.
    ContexteEssai *c = &contexte;
    const QString biens = QStringLiteral("/api/dossiers/{dossier}/biens");
    const QString bien = biens + QStringLiteral("/{bien}");
    // The lists given to the routes are a first filter; creerBien, modifierBien and ajouterPiece
    // then apply finer rules that depend on the request or on the asset's status.
    const QStringList proposer{"biens.proposer", "biens.qualifier"};
    const QStringList qualifier{"biens.qualifier"};

    routes.ecriture("POST", biens, proposer, [c](const RequeteDossier &r) {
        RegistreDossier *registre = registreDuDossier(*c, r.dossier());
        return registre ? creerBien(*registre, *c, r) : introuvable();
    });
    routes.ecriture("PATCH", bien, {"biens.modifier", "biens.proposer", "biens.qualifier"},
                    [c](const RequeteDossier &r) {
                        const CibleBien cible = trouverBien(*c, r);
                        if (cible.erreur)
                            return *cible.erreur;
                        // A real copy is needed, since modifierBien changes the asset in place and
                        // noterModificationBien receives both states. This route has no row in the
                        // journal table, so it makes that call itself.
                        const Json avant = *cible.bien;
                        Reponse reponse = modifierBien(*cible.registre, *cible.bien, *c, r);
                        noterModificationBien(*c, r, avant, *cible.bien);
                        return reponse;
                    });
    routes.ecriture("DELETE", bien, proposer, [c](const RequeteDossier &r) {
        const CibleBien cible = trouverBien(*c, r);
        if (cible.erreur)
            return *cible.erreur;
        // An asset entered in the register cannot be removed this way; it leaves through an exit.
        if (!estBrouillon(*cible.bien))
            return refusMessage(QStringLiteral("Seule une fiche à compléter peut être supprimée."));
        // The entry is destroyed here, so cible.bien must not be used afterwards. The id is read
        // before the erasure starts.
        cible.registre->biens.erase(cible.bien->at("id").get<qint64>());
        return Reponse::json(Json{{"message", "Fiche supprimée."}});
    });
    // Les écritures qui demandent de voir les montants.
    const auto avecMontants = [c](Reponse (*action)(RegistreDossier &, Json &, const RequeteDossier &)) {
        // Captures by value because the returned function lives on after avecMontants has
        // finished.
        return [c, action](const RequeteDossier &r) {
            // Tested before the asset is looked up, so someone without access to amounts gets 403
            // whether or not the asset exists.
            if (!r.acces.voirMontants)
                return Reponse::erreur(403, QStringLiteral("Votre rôle ne montre pas les montants de ce dossier."));
            const CibleBien cible = trouverBien(*c, r);
            return cible.erreur ? *cible.erreur : action(*cible.registre, *cible.bien, r);
        };
    };
    routes.ecriture("POST", bien + QStringLiteral("/qualification"), qualifier, avecMontants(qualifierBien));
    routes.ecriture("POST", bien + QStringLiteral("/composants"), qualifier, avecMontants(creerComposant));
    routes.ecriture("POST", bien + QStringLiteral("/mise-en-service"), qualifier, avecMontants(mettreEnService));
    routes.ecriture("POST", bien + QStringLiteral("/depenses"), qualifier, avecMontants(ajouterDepense));
    routes.ecriture("DELETE", bien + QStringLiteral("/depenses/{depense}"), qualifier, avecMontants(supprimerDepense));
    routes.ecriture("POST", bien + QStringLiteral("/pieces"), {"biens.modifier", "biens.proposer", "biens.qualifier"},
                    [c](const RequeteDossier &r) {
                        const CibleBien cible = trouverBien(*c, r);
                        return cible.erreur ? *cible.erreur : ajouterPiece(*cible.registre, *cible.bien, r);
                    });
    // The path names the piece without its asset, so retirerPiece searches the dossier's whole
    // table of pieces.
    routes.ecriture("POST", QStringLiteral("/api/dossiers/{dossier}/pieces/{piece}/retrait"),
                    {"biens.modifier", "biens.qualifier", "sorties.valider"}, [c](const RequeteDossier &r) {
                        RegistreDossier *registre = registreDuDossier(*c, r.dossier());
                        return registre ? retirerPiece(*registre, r) : introuvable();
                    });
}
