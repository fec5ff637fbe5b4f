// Les saisies autour des biens qui ne tiennent pas dans une seule fiche : les acomptes versés
// (liste, versement, imputation à la facture d'un bien, suppression motivée) et l'achat groupé,
// qui inscrit un bien par ligne d'une facture et la ventile au prorata des valeurs estimées.
// Les biens créés vont dans le registre du dossier : la page du registre les liste aussitôt.

#include "domaines/domaines.h"
#include "domaines/etat_lieux.h"
#include "domaines/lecture_json.h"
#include "domaines/registre_outils.h"

#include <QDate>
#include <QDateTime>

#include <map>

namespace {

using Erreurs = QList<std::pair<QString, QString>>;

// What one dossier keeps between requests: its acomptes and two independent counters. Imputation
// doesn't move an acompte out of this map. It fills in its "bien" field, so a null "bien" marks an
// acompte that is still free.
struct AcomptesDossier {
    std::map<qint64, Json> acomptes; // par id : l'ordre de la liste
    // Stays above the ids seeded or created so far. It never goes down, so deleting the newest
    // acompte doesn't free its id for the next one.
    qint64 prochain = 1;
    // Numbers the grouped purchases, separately from the acompte ids. Seeding leaves it alone, so
    // the first purchase of a dossier gets 1.
    qint64 prochainAchat = 1;
};

// Keyed by dossier id and held by the contexte, so every route below works on the same acomptes.
struct EtatSaisieBiens {
    std::map<qint64, AcomptesDossier> dossiers;
};

// Semés au premier appel depuis "dossiers/<id>/acomptes.json" du dossier d'exemple.
AcomptesDossier &acomptesDe(ContexteEssai &contexte, qint64 dossier)
{
    // A std::map keeps its nodes in place when others are inserted, so the reference returned here
    // stays good while other dossiers get seeded.
    auto &dossiers = contexte.etat<EtatSaisieBiens>().dossiers;
    if (const auto it = dossiers.find(dossier); it != dossiers.end())
        return it->second;
    // The entry is created before the data is read, so even a dossier with no seeds counts as
    // seeded. Later calls return above and don't bring back deleted acomptes.
    AcomptesDossier &semes = dossiers[dossier];
    const Json graines = contexte.lireDonnee(QStringLiteral("dossiers/%1/acomptes.json").arg(dossier));
    for (const Json &a : graines.value("data", Json::array()))
        if (a.value("id", Json()).is_number_integer()) {
            // Seeds without an integer id are skipped. Ids 3 and 7 leave the counter at 8,
            // whatever their order in the data.
            const qint64 id = a.at("id").get<qint64>();
            semes.acomptes[id] = a;
            semes.prochain = std::max(semes.prochain, id + 1);
        }
    return semes;
}

// An absent key, a null, a number and a blank string all come out as an empty QString, so callers
// need only isEmpty() to check a required field.
QString texte(const Json &corps, const char *cle)
{
    const Json &valeur = corps.value(cle, Json());
    return valeur.is_string() ? versQString(valeur.get<std::string>()).trimmed() : QString();
}

// Expects the ISO form: "2025-03-01" is read, while "01/03/2025", "2025-02-30" or a missing key
// give an invalid QDate, which callers test with isValid().
QDate dateIso(const Json &corps, const char *cle)
{
    return QDate::fromString(texte(corps, cle), Qt::ISODate);
}

// The list must not be empty, because the first error also supplies the general message. The order
// in which checks append therefore decides which message leads the reply.
Reponse refus(const Erreurs &erreurs)
{
    return erreurChamps(erreurs.first().second, erreurs);
}

Reponse sansMontants()
{
    return Reponse::erreur(403, QStringLiteral("Votre rôle ne montre pas les montants de ce dossier."));
}

Reponse listerAcomptes(ContexteEssai &contexte, const RequeteDossier &requete)
{
    if (!registreDuDossier(contexte, requete.dossier()))
        return introuvable();
    // With libres=1, only acomptes not yet imputed are listed. Any other value, or none, lists
    // them all.
    const bool libres = requete.parametre(QStringLiteral("libres")) == QStringLiteral("1");
    Json data = Json::array();
    for (const auto &[id, acompte] : acomptesDe(contexte, requete.dossier()).acomptes)
        if (!libres || acompte.value("bien", Json()).is_null()) {
            // Works on a copy: setting "montant" to null on the stored acompte would lose the
            // amount for the roles that may see it.
            Json vue = acompte;
            if (!requete.acces.voirMontants)
                vue["montant"] = nullptr;
            data.push_back(vue);
        }
    return Reponse::json(Json{{"data", data}});
}

Reponse creerAcompte(ContexteEssai &contexte, const RequeteDossier &requete)
{
    if (!requete.acces.voirMontants)
        return sansMontants();
    if (!registreDuDossier(contexte, requete.dossier()))
        return introuvable();
    const Json corps = requete.corps();
    // Errors pile up instead of stopping at the first, so one reply covers all the faulty fields.
    // The id is taken only once the list is known to be empty.
    Erreurs erreurs;
    if (!dateIso(corps, "date").isValid())
        erreurs.append({QStringLiteral("date"), QStringLiteral("Indiquez la date du versement.")});
    if (texte(corps, "fournisseur").isEmpty())
        erreurs.append({QStringLiteral("fournisseur"), QStringLiteral("Indiquez le fournisseur.")});
    const Json &montant = corps.value("montant", Json());
    // Only a JSON integer passes: 1500 is accepted, while "1500", 1500.5, 0 and a missing amount
    // are refused. The type test must come first, since get would throw on a string or null.
    if (!montant.is_number_integer() || montant.get<qint64>() <= 0)
        erreurs.append({QStringLiteral("montant"), QStringLiteral("Un acompte d’au moins 1 F.")});
    const QString compte = texte(corps, "compte");
    if (compte != QStringLiteral("251") && compte != QStringLiteral("252"))
        erreurs.append({QStringLiteral("compte"), QStringLiteral("Le compte d’un acompte est 251 ou 252.")});
    if (!erreurs.isEmpty())
        return refus(erreurs);
    AcomptesDossier &dossier = acomptesDe(contexte, requete.dossier());
    const qint64 id = dossier.prochain++;
    const QString piece = texte(corps, "piece");
    // The date is written back from the parsed QDate, so it is stored in ISO form. A blank piece
    // becomes null, and the null "bien" makes the acompte free for imputation or deletion.
    Json acompte{{"id", id},
                 {"date", versStdString(dateIso(corps, "date").toString(Qt::ISODate))},
                 {"fournisseur", versStdString(texte(corps, "fournisseur"))},
                 {"compte", versStdString(compte)},
                 {"montant", montant},
                 {"piece", piece.isEmpty() ? Json() : Json(versStdString(piece))},
                 {"bien", nullptr},
                 {"impute_le", nullptr}};
    dossier.acomptes[id] = acompte;
    return Reponse::json(Json{{"data", acompte}}, 201);
}

// Points straight into the stored map, so the caller's writes change the dossier itself. Null
// means an unreadable or unknown id; the pointer is good until that acompte is erased.
Json *acompteDeLaRequete(ContexteEssai &contexte, const RequeteDossier &requete)
{
    bool lu = false;
    const qint64 id = requete.variable(QStringLiteral("acompte")).toLongLong(&lu);
    auto &acomptes = acomptesDe(contexte, requete.dossier()).acomptes;
    const auto it = lu ? acomptes.find(id) : acomptes.end();
    return it == acomptes.end() ? nullptr : &it->second;
}

Reponse imputerAcompte(ContexteEssai &contexte, const RequeteDossier &requete)
{
    if (!requete.acces.voirMontants)
        return sansMontants();
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    // The acompte is looked up only when the registre exists, so one null test covers both an
    // unknown dossier and an unknown acompte, and registre can be used freely below.
    Json *acompte = registre ? acompteDeLaRequete(contexte, requete) : nullptr;
    if (!acompte)
        return introuvable();
    // An acompte is imputed once only. A second imputation would add it to another bien's list and
    // count the same payment twice.
    if (!acompte->value("bien", Json()).is_null())
        return Reponse::erreur(422, QStringLiteral("Cet acompte est déjà imputé."));
    const Json corps = requete.corps();
    const Json &idBien = corps.value("bien_id", Json());
    Json *bien = idBien.is_number_integer() ? registre->bien(idBien.get<qint64>()) : nullptr;
    if (!bien)
        return refus({{QStringLiteral("bien_id"), QStringLiteral("Bien inconnu.")}});
    if (chaineDe(*bien, "statut") == "sorti")
        return Reponse::erreur(422, QStringLiteral("Un bien sorti ne reçoit plus d’acompte."));
    (*acompte)["bien"] = Json{{"id", bien->at("id")},
                              {"numero", bien->value("numero", Json())},
                              {"designation", bien->value("designation", Json(""))}};
    (*acompte)["impute_le"] = versStdString(QDate::currentDate().toString(Qt::ISODate));
    // The link is kept on both sides: the acompte names its bien, and the bien gets a copy of the
    // acompte. The copy drops "bien", which would only repeat its holder, and is taken after
    // "impute_le" is set so that it carries the date.
    Json surLeBien = *acompte;
    surLeBien.erase("bien");
    // A bien whose "acomptes" is missing or null gets an empty array first, since push_back needs
    // one here.
    if (!bien->value("acomptes", Json()).is_array())
        (*bien)["acomptes"] = Json::array();
    (*bien)["acomptes"].push_back(surLeBien);
    return Reponse::json(Json{{"data", *acompte}});
}

Reponse supprimerAcompte(ContexteEssai &contexte, const RequeteDossier &requete)
{
    if (!requete.acces.voirMontants)
        return sansMontants();
    Json *acompte = acompteDeLaRequete(contexte, requete);
    if (!acompte)
        return introuvable();
    // An imputed acompte also has a copy on its bien, which this deletion wouldn't remove.
    // Refusing it keeps the two sides in agreement.
    if (!acompte->value("bien", Json()).is_null())
        return Reponse::erreur(422, QStringLiteral("Seul un acompte pas encore imputé se supprime."));
    if (texte(requete.corps(), "motif").isEmpty())
        return refus({{QStringLiteral("motif"), QStringLiteral("Indiquez le motif de la suppression.")}});
    // The id is copied out before the erase, because acompte points into the node being destroyed
    // and must not be used afterwards.
    acomptesDe(contexte, requete.dossier()).acomptes.erase(acompte->at("id").get<qint64>());
    return Reponse::json(Json{{"message", "Acompte supprimé."}});
}

// Le serveur d'essai ne se construit qu'avec GCC ou Clang.
__extension__ typedef unsigned __int128 Large;

// Même règle que l'aperçu du client : troncature, reste à la première des plus fortes.
QList<qint64> ventiler(qint64 total, const QList<qint64> &estimations)
{
    // Splits total so that the shares add up to it exactly, in the order of the estimates. For
    // 1000 over 300, 300 and 100, truncation gives 428, 428 and 142, which makes 998; the missing
    // 2 go to the first 300, giving 430, 428 and 142.
    QList<qint64> parts(estimations.size(), 0);
    // 128 bits are needed because the product of two 64-bit amounts can exceed 64 bits before the
    // division brings it back down.
    Large somme = 0;
    for (const qint64 e : estimations)
        somme += std::max<qint64>(e, 0);
    // Guards the division by zero. It also means that a zero total, or estimates without any
    // positive value, gives a share of 0 to each line.
    if (somme == 0 || total <= 0)
        return parts;
    qint64 reparti = 0;
    int plusForte = 0;
    for (int i = 0; i < estimations.size(); ++i) {
        parts[i] = qint64(Large(std::max<qint64>(estimations.at(i), 0)) * Large(total) / somme);
        reparti += parts.at(i);
        // The strict comparison keeps the first of equal estimates; with >= the remainder would go
        // to the last one.
        if (estimations.at(i) > estimations.at(plusForte))
            plusForte = i;
    }
    parts[plusForte] += total - reparti;
    return parts;
}

Json plansDeLaFamille(const Json *famille)
{
    // Without a famille the bien gets an empty list of plans, not plans with null durations.
    Json plans = Json::array();
    if (!famille)
        return plans;
    for (const auto &[nature, duree] :
         {std::pair{"comptable", "duree_mois_comptable"}, std::pair{"fiscal", "duree_mois_fiscale"}}) {
        Json mois = famille->value(duree, Json());
        // A famille with no fiscal duration uses the accounting one: 60 months comptable and
        // nothing fiscal gives two plans of 60 months. If both are missing, the duration stays
        // null.
        if (mois.is_null())
            mois = famille->value("duree_mois_comptable", Json());
        plans.push_back(Json{{"nature", nature},
                             {"methode", famille->value("methode", Json("lineaire"))},
                             {"duree_mois", mois},
                             {"coefficient", famille->value("coefficient", Json())}});
    }
    return plans;
}

Reponse creerAchatGroupe(ContexteEssai &contexte, const RequeteDossier &requete)
{
    if (!requete.acces.voirMontants)
        return sansMontants();
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    if (!registre)
        return introuvable();
    const Json corps = requete.corps();
    Erreurs erreurs;
    const QDate date = dateIso(corps, "date_acquisition");
    if (!date.isValid())
        erreurs.append({QStringLiteral("date_acquisition"), QStringLiteral("Date (jj/mm/aaaa).")});
    const Json &total = corps.value("montant_ht", Json());
    if (!total.is_number_integer() || total.get<qint64>() <= 0)
        erreurs.append({QStringLiteral("montant_ht"), QStringLiteral("Indiquez le total hors taxes de la facture.")});
    const Json lignes = corps.value("lignes", Json::array());
    if (!lignes.is_array() || lignes.size() < 2)
        erreurs.append({QStringLiteral("lignes"), QStringLiteral("Une facture groupée compte au moins deux biens.")});
    const LieuxDossier *lieux = lieuxDuDossier(contexte, requete.dossier());
    QList<qint64> estimations;
    qint64 somme = 0;
    // The array test is repeated because a wrong "lignes" has only been noted so far, not
    // returned. A single line is still checked, so its own errors come back with the one about the
    // count.
    for (std::size_t i = 0; lignes.is_array() && i < lignes.size(); ++i) {
        const Json &l = lignes.at(i);
        const QString cle = QStringLiteral("lignes.%1.").arg(i);
        // Remembers the error count before this line, so that the numbering check below runs only
        // if this line's own fields passed, whatever went wrong in the others.
        const qsizetype avant = erreurs.size();
        if (texte(l, "designation").isEmpty())
            erreurs.append({cle + QStringLiteral("designation"), QStringLiteral("Désignation.")});
        const Json &e = l.value("valeur_estimee", Json());
        if (!e.is_number_integer() || e.get<qint64>() < 0)
            erreurs.append({cle + QStringLiteral("valeur_estimee"), QStringLiteral("Valeur estimée.")});
        // A value is appended even for a faulty line, so that estimations keeps the same indexes
        // as lignes.
        estimations.append(e.is_number_integer() ? e.get<qint64>() : 0);
        somme += estimations.last();
        const Json &famille = l.value("famille_id", Json());
        if (!famille.is_null() && (!famille.is_number_integer() || !registre->famille(famille.get<qint64>())))
            erreurs.append({cle + QStringLiteral("famille_id"), QStringLiteral("Famille inconnue.")});
        const Json &lieu = l.value("lieu_id", Json());
        // A null famille or lieu is allowed, but a given one must exist. When the dossier has no
        // lieux at all, any given lieu is refused.
        if (!lieu.is_null() && (!lieu.is_number_integer() || !lieux || !lieux->lieu(lieu.get<qint64>())))
            erreurs.append({cle + QStringLiteral("lieu_id"), QStringLiteral("Lieu inconnu.")});
        // Une ligne que le modèle de numéro ne sait pas numéroter se refuse sous la famille ou le lieu.
        if (erreurs.size() == avant)
            if (const auto refusNumero = registre->refusPour(Json{{"famille_id", famille}, {"lieu_id", lieu}}))
                erreurs.append(
                    {cle + (refusNumero->first.isEmpty() ? QStringLiteral("designation") : refusNumero->first),
                     refusNumero->second});
    }
    // Checked last and only when nothing else is wrong. With all estimates at 0, ventiler would
    // hand out only zeros and the invoice total would be lost.
    if (erreurs.isEmpty() && somme == 0)
        erreurs.append({QStringLiteral("lignes.0.valeur_estimee"),
                        QStringLiteral("Donnez au moins une valeur estimée : elle sert de clé de répartition.")});
    // The goods are created only after this point, so a refused invoice doesn't leave part of its
    // lines in the registre.
    if (!erreurs.isEmpty())
        return refus(erreurs);

    const QList<qint64> parts = ventiler(total.get<qint64>(), estimations);
    const qint64 tva = corps.value("tva", Json(0)).is_number_integer() ? corps.at("tva").get<qint64>() : 0;
    // The tax uses the same estimates but rounds on its own. A tva of 180 over 300, 300 and 100
    // gives 77, 77 and 25, then the missing 1 goes to the first line, making 78.
    const QList<qint64> partsTva = ventiler(tva, estimations);
    const std::string iso = versStdString(date.toString(Qt::ISODate));
    // Serves only for its keys: each new bien starts with the same top-level fields as the first
    // one of the registre, all null. An empty registre gives no keys, and the bien then has just
    // the fields set below.
    const Json modele = registre->biens.empty() ? Json::object() : registre->biens.begin()->second;
    QList<qint64> crees;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        const Json &l = lignes.at(i);
        const qint64 id = registre->prochainBien++;
        Json bien = Json::object();
        for (const auto &[k, v] : modele.items())
            bien[k] = nullptr;
        const Json &idFamille = l.value("famille_id", Json());
        const Json *famille = idFamille.is_number_integer() ? registre->famille(idFamille.get<qint64>()) : nullptr;
        // The line's share of the invoice goes to both "montant_ht" and "valeur_origine". Without
        // a famille, "compte" is null, the plans are empty and the tax counts as deductible.
        const Json valeurs{
            {"id", id},
            {"numero", versStdString(registre->numeroPour(
                           Json{{"famille_id", idFamille}, {"lieu_id", l.value("lieu_id", Json())}}))},
            {"designation", versStdString(texte(l, "designation"))},
            {"famille_id", idFamille},
            {"lieu_id", l.value("lieu_id", Json())},
            {"compte", famille ? famille->value("compte", Json()) : Json()},
            {"quantite", 1},
            {"etat", "neuf"},
            {"statut", "actif"},
            {"date_acquisition", iso},
            {"date_mise_en_service", corps.value("date_mise_en_service", Json(iso))},
            {"fournisseur", corps.value("fournisseur", Json())},
            {"piece", corps.value("piece", Json())},
            {"montant_ht", parts.at(int(i))},
            {"tva", partsTva.at(int(i))},
            {"tva_deductible", famille ? famille->value("tva_deductible", Json(true)) : Json(true)},
            {"valeur_origine", parts.at(int(i))},
            {"valeur_residuelle", 0},
            {"methode_valorisation", "facture"},
            {"date_estimee", false},
            {"en_cours", false},
            {"elements", 0},
            {"composants", 0},
            {"montants_masques", false},
            {"plans", plansDeLaFamille(famille)},
            {"depenses", Json::array()},
            {"acomptes", Json::array()},
            {"etiquette", {{"imprimee_le", nullptr}, {"lue_le", nullptr}, {"a_refaire", false}, {"posee", nullptr}}}};
        // Laid over the null fields: keys named in valeurs take their value, while the others
        // taken from the model stay null.
        for (const auto &[k, v] : valeurs.items())
            bien[k] = v;
        recalculerBien(bien, registre->finExercice);
        registre->biens[id] = bien;
        crees.append(id);
    }
    // Chaque bien garde la facture et la méthode, pour l'annexe.
    Json references = Json::array();
    // A second pass is needed because each bien lists all the goods of the invoice, itself
    // included, and their numbers are known only once the last one is created.
    for (const qint64 id : crees) {
        const Json &b = registre->biens.at(id);
        references.push_back(Json{{"id", id}, {"numero", b.at("numero")}, {"designation", b.at("designation")}});
    }
    Json reponse = Json::array();
    // Taken once, outside the loop, so that all the goods of the invoice share the same purchase
    // id.
    const qint64 achat = acomptesDe(contexte, requete.dossier()).prochainAchat++;
    for (int i = 0; i < crees.size(); ++i) {
        Json &bien = registre->biens.at(crees.at(i));
        // Here "montant_ht" and "tva" are the totals of the invoice, while the fields of the same
        // name on the bien hold its share. With "valeur_estimee", they let the split be worked out
        // again.
        bien["achat_groupe"] = Json{{"id", achat},
                                    {"methode", "prorata_valeurs_estimees"},
                                    {"fournisseur", corps.value("fournisseur", Json())},
                                    {"montant_ht", total},
                                    {"tva", tva},
                                    {"piece", corps.value("piece", Json())},
                                    {"valeur_estimee", estimations.at(i)},
                                    {"biens", references}};
        // Built after "achat_groupe" is set, so that the view starts from the finished bien, and
        // given the caller's access rights instead of sending the stored Json as it is.
        reponse.push_back(vueBien(bien, requete.acces));
    }
    return Reponse::json(Json{{"biens", reponse}}, 201);
}

} // namespace

void poserDomaineSaisieBiens(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("saisie-biens");
    // The handlers copy this pointer and run after this function has returned, so the contexte
    // must outlive the routes.
    ContexteEssai *c = &contexte;
    const QString acomptes = QStringLiteral("/api/dossiers/{dossier}/acomptes");
    const QStringList qualifier{"biens.qualifier"};
    routes.lecture(acomptes, [c](const RequeteDossier &r) { return listerAcomptes(*c, r); });
    routes.ecriture("POST", acomptes, qualifier, [c](const RequeteDossier &r) { return creerAcompte(*c, r); });
    routes.ecriture("POST", acomptes + QStringLiteral("/{acompte}/imputation"), qualifier,
                    [c](const RequeteDossier &r) { return imputerAcompte(*c, r); });
    routes.ecriture("DELETE", acomptes + QStringLiteral("/{acompte}"), qualifier,
                    [c](const RequeteDossier &r) { return supprimerAcompte(*c, r); });
    routes.ecriture("POST", QStringLiteral("/api/dossiers/{dossier}/achats-groupes"),
                    {"biens.proposer", "biens.qualifier"},
                    [c](const RequeteDossier &r) { return creerAchatGroupe(*c, r); });
}
