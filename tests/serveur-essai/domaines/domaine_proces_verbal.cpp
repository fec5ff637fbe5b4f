// Le procès-verbal des campagnes validées, en mémoire : l'aperçu tiré de la campagne, son
// établissement qui fige le contenu sous son empreinte SHA-256, les signatures et l'archivage
// dans la Box reliée au dossier. L'empreinte est recalculée à chaque lecture sur le contenu gardé.

#include "contexte_essai.h"
#include "domaines/domaines.h"
#include "domaines/etat_administration.h"
#include "domaines/etat_inventaire.h"
#include "domaines/etat_reglages.h"
#include "domaines/lecture_json.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QMap>

#include <map>

namespace {

// Builds the official report of an inventory campaign, freezes it, collects its signatures and
// records its archiving, with the reports kept in memory by folder and campaign. contenuDe
// assembles the content, either for a preview that is not stored or for etablir, which hashes it
// and saves it. From then on signer and archiver find the report through pvDe and modify it in
// place, outside the hashed content. The order is fixed: validated campaign, establishment,
// signature by all, then archiving. vuePv prepares the answers for the account that asks.
struct EtatProcesVerbal {
    // Par dossier puis par campagne ; une campagne semée garde son fichier tant qu'on n'écrit pas.
    std::map<std::pair<qint64, qint64>, Json> pvs;
    // One counter for all folders and campaigns, so two reports established here never share a
    // number.
    qint64 prochain = 1;
};

const QStringList valider{QStringLiteral("inventaires.valider")};

// Reads a missing, null or non-text field as empty text, so a blank check also covers fields that
// were never sent.
QString texte(const Json &objet, const char *cle)
{
    const Json &v = objet.value(cle, Json());
    return v.is_string() ? versQString(v.get<std::string>()) : QString();
}

std::string maintenant()
{
    return versStdString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
}

// Hashes the serialized text of the content and returns 64 hexadecimal characters. The slightest
// change in a value gives another result, so nothing may be written into "contenu" once the report
// is established.
std::string empreinteDe(const Json &contenu)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(contenu.dump()), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Null covers both a folder without inventory and an unknown campaign. A non-null result thus
// proves that inventaireDuDossier succeeds, which etablir and the preview route rely on.
CampagneEssai *campagneDe(ContexteEssai &contexte, const RequeteDossier &r)
{
    InventaireDossier *inventaire = inventaireDuDossier(contexte, r.dossier());
    if (!inventaire)
        return nullptr;
    const auto it = inventaire->campagnes.find(r.variable(QStringLiteral("campagne")).toLongLong());
    return it == inventaire->campagnes.end() ? nullptr : &it->second;
}

// Le PV gardé, ou celui du fichier semé, ou nul.
Json *pvDe(ContexteEssai &contexte, const RequeteDossier &r)
{
    EtatProcesVerbal &etat = contexte.etat<EtatProcesVerbal>();
    // etablir stores under this same pair, so a report created there is found here before any file
    // is consulted.
    const std::pair cle{r.dossier(), r.variable(QStringLiteral("campagne")).toLongLong()};
    auto it = etat.pvs.find(cle);
    if (it == etat.pvs.end()) {
        const Json seme =
            contexte.lireDonnee(QStringLiteral("dossiers/%1/campagnes/%2/pv.json").arg(cle.first).arg(cle.second));
        // Nothing is remembered when there is no seeded report, so the next call looks again. This
        // null is also how etablir knows that the campaign has no report yet.
        if (!seme.is_object() || !seme.value("data", Json()).is_object())
            return nullptr;
        Json pv = seme.at("data");
        // Un PV semé répond à son empreinte : elle est recalculée sur son contenu.
        pv["empreinte"] = empreinteDe(pv.value("contenu", Json::object()));
        // Once copied into the map, the seeded report lives there and the file is no longer read
        // for it; signatures are added to this copy.
        it = etat.pvs.emplace(cle, std::move(pv)).first;
    }
    // Elements of a std::map do not move when others are inserted, so the caller can modify the
    // report through this pointer.
    return &it->second;
}

// No value means that the folder has no link at all, which blocks archiving; a link without a name
// still counts and is shown as "Box".
std::optional<QString> boxDuDossier(ContexteEssai &contexte, qint64 dossier)
{
    ReglagesEssai *reglages = reglagesDuDossier(contexte, dossier);
    if (!reglages || !reglages->lien)
        return std::nullopt;
    const QString nom = texte(*reglages->lien, "box");
    return nom.isEmpty() ? QStringLiteral("Box") : nom;
}

// Le PV tel que le client le lit : l'intégrité vérifiée, « moi » et la Box du moment.
Json vuePv(ContexteEssai &contexte, const RequeteDossier &r, const Json &pv)
{
    Json vue = pv;
    // Computed at each reading and never stored, so a content that no longer matches its hash
    // shows up at the next request.
    vue["integre"] = texte(pv, "empreinte").toStdString() == empreinteDe(pv.value("contenu", Json::object()));
    Json signatures = Json::array();
    // Each signature is copied on purpose: "moi" depends on who is asking and must not reach the
    // stored report.
    for (Json s : pv.value("signatures", Json::array())) {
        // The name alone is not enough. An outside signatory who happens to bear the name of the
        // connected user has compte at false and is not marked as "moi".
        s["moi"] = texte(s, "nom") == r.acces.nom && vraiDe(s, "compte", false);
        signatures.push_back(std::move(s));
    }
    vue["signatures"] = std::move(signatures);
    const std::optional<QString> box = boxDuDossier(contexte, r.dossier());
    vue["ged_box"] = box ? Json(versStdString(*box)) : Json();
    return vue;
}

// Wraps the answer in the "data" envelope; 201 is passed only when a report is created.
Reponse donnees(const Json &data, int statut = 200)
{
    return Reponse::json(Json{{"data", data}}, statut);
}

// 422 is used when the request or the state of the report breaks a rule; 403, 404 and 409 are
// written out where they apply.
Reponse refus(const QString &message)
{
    return Reponse::erreur(422, message);
}

// Ce que dit une décision, en clair, comme la commission l'a prise.
std::string libelleDecision(const Json &ecart)
{
    static const std::pair<const char *, const char *> libelles[] = {
        {"transferer", "Transféré à la zone où il a été vu"},
        {"laisser", "Laissé tel quel"},
        {"reinscrire", "Réinscrit : fiche nouvelle à qualifier"},
        {"corriger_fiche", "Fiche corrigée selon le relevé"},
        {"mettre_a_jour", "Passé hors service"},
        {"demander_sortie", "Sortie du registre"},
        {"maintenir_en_recherche", "Recherche maintenue"},
        {"inscrire", "Fiche gardée, à compléter"},
        {"ecarter", "Écarté"},
        {"reetiqueter", "Étiquette à refaire"},
        {"rapprocher", "Rapproché d’un manquant"},
        {"retrouve", "Retrouvé par rapprochement"},
    };
    // A code absent from the table is returned as it stands, so a new decision appears under its
    // raw code instead of disappearing from the report.
    const std::string code = chaineDe(ecart, "decision");
    for (const auto &[cle, libelle] : libelles)
        if (code == cle)
            return libelle;
    return code;
}

// Le contenu que lit le procès-verbal, tiré de l'état de la campagne et du journal du dossier.
Json contenuDe(ContexteEssai &contexte, const RequeteDossier &r, const CampagneEssai &c)
{
    // Reads the state of the campaign at the time of the call and modifies nothing, which lets the
    // preview and the establishment share it.
    const Json vue = vueCampagne(c, true);
    Json dossier = Json::object();
    // The name and code of the folder come from the profile of the connected account. If the token
    // gives no account, or the folder is not in its profile, the object stays empty.
    if (const std::optional<Json> compte = contexte.compteDuJeton(r.requete))
        for (const Json &d : compte->value("profil", Json::object()).value("dossiers", Json::array()))
            if (entierOu(d, "id") == r.dossier())
                dossier = Json{{"nom", d.value("nom", Json())}, {"code", d.value("code", Json())}};

    Json zones = Json::array();
    // Keyed by name, so a person present in several zones gets a single line, and the lines come
    // out sorted by name.
    QMap<QString, std::pair<QStringList, qint64>> equipe; // nom → zones, comptages
    qint64 attendus = 0, trouves = 0;
    for (const Json &z : c.zones) {
        const qint64 id = entierOu(z, "id");
        // Number of readings recorded for the zone, zero if it has none.
        const qint64 comptages = c.releves.value(id).size();
        attendus += entierOu(z, "attendus");
        trouves += entierOu(z, "trouves");
        // A zone counts as recounted, with the result "concordant", as soon as recompte_le holds
        // text; otherwise the field is null.
        zones.push_back(
            Json{{"libelle", z.value("libelle", Json())},
                 {"attendus", entierOu(z, "attendus")},
                 {"trouves", entierOu(z, "trouves")},
                 {"manquants", entierOu(z, "manquants")},
                 {"entrants", entierOu(z, "entrants")},
                 {"nouveaux", entierOu(z, "nouveaux")},
                 {"comptages", comptages},
                 {"close_par", z.value("close_par", Json())},
                 {"close_le", z.value("close_le", Json())},
                 {"contre_comptage", z.value("recompte_le", Json()).is_string() ? Json("concordant") : Json()}});
        // Keeps the last part of the path only: "Siège › Étage 2" becomes "Étage 2".
        const QString libelle = texte(z, "libelle").section(QStringLiteral(" › "), -1);
        for (const Json &m : z.value("equipe", Json::array())) {
            auto &membre = equipe[texte(m, "nom")];
            membre.first.append(libelle);
            // Readings are counted by zone and not by person: with 40 readings in a zone and two
            // members, each is credited with 40. The sum over the team can therefore exceed the
            // total of the zones.
            membre.second += comptages;
        }
    }
    Json personnes = Json::array();
    for (auto it = equipe.cbegin(); it != equipe.cend(); ++it) {
        Json liste = Json::array();
        for (const QString &z : it->first)
            liste.push_back(versStdString(z));
        personnes.push_back(Json{{"nom", versStdString(it.key())}, {"zones", liste}, {"comptages", it->second}});
    }

    // Le constat : les attendus et les trouvés des zones, un compte par catégorie d'écart.
    Json constat{{"attendus", attendus}, {"conformes", trouves}};
    // The categories are set to zero first, so that one without any discrepancy appears as 0 in
    // the report and is not missing.
    for (const char *cle : {"deplace", "degrade", "non_inscrit", "non_trouve", "doublon", "etiquette"})
        constat[cle] = 0;
    constat["biens_de_tiers"] = 0;
    Json ecarts = Json::array();
    for (const Json &e : c.ecarts) {
        const std::string categorie = chaineDe(e, "categorie");
        constat[categorie] = entierOu(constat, categorie.c_str()) + 1;
        // The decision stays null until one has been taken; libelleDecision is called only on a
        // text code, so an open discrepancy does not get an empty label.
        ecarts.push_back(Json{{"libelle", e.value("libelle", Json())},
                              {"numero", e.value("bien", Json::object()).value("numero", Json())},
                              {"designation", e.value("bien", Json::object()).value("designation", Json())},
                              {"zone", e.value("zone", Json())},
                              {"constat", e.value("libelle", Json())},
                              {"decision", e.value("decision", Json()).is_string() ? Json(libelleDecision(e)) : Json()},
                              {"motif", e.value("motif", Json())},
                              {"decide_par", e.value("decide_par", Json())},
                              {"decide_le", e.value("decide_le", Json())}});
    }
    // Replaces the provisional value set above, since an asset found damaged or with a label
    // problem is not compliant: 50 found, 3 "degrade" and 2 "etiquette" give 45. The floor at zero
    // prevents a negative count.
    constat["conformes"] = std::max<qint64>(0, trouves - entierOu(constat, "degrade") - entierOu(constat, "etiquette"));

    // Le bilan de la validation, tel que le journal l'a gardé.
    Json bilan;
    // Takes the first journal line that concerns the validation of this very campaign and carries
    // an object in "apres". Without one, the balance stays null.
    for (const Json &l : etatAdministration(contexte).journaux.value(r.dossier()))
        if (chaineDe(l, "action") == "campagne.validee" && chaineDe(l, "objet_type") == "Campagne" &&
            entierOu(l, "objet_id") == entierOu(vue, "id") && l.value("apres", Json()).is_object()) {
            bilan = l["apres"];
            break;
        }
    // The labelling codes "avant" and "apres" are put into words, any other value passes
    // unchanged. Signatories and observations are not set here: etablir adds them, so the preview
    // does not have them.
    return Json{{"dossier", dossier},
                {"campagne",
                 {{"id", vue.value("id", Json())},
                  {"libelle", vue.value("libelle", Json())},
                  {"type", vue.value("type", Json())},
                  {"date_arrete", vue.value("date_arrete", Json())},
                  {"etiquetage", chaineDe(vue, "etiquetage") == "avant"   ? Json("Posées pendant le comptage")
                                 : chaineDe(vue, "etiquetage") == "apres" ? Json("Posées après la validation")
                                                                          : vue.value("etiquetage", Json())},
                  {"ouverte_le", vue.value("ouverte_le", Json())},
                  {"terrain_clos_le", vue.value("terrain_clos_le", Json())},
                  {"validee_le", vue.value("validee_le", Json())},
                  {"validee_par", vue.value("validee_par", Json())}}},
                {"constat", constat},
                {"zones", std::move(zones)},
                {"equipe", std::move(personnes)},
                {"ecarts", std::move(ecarts)},
                {"biens_de_tiers", Json::array()},
                {"bilan", bilan}};
}

// Refusals all come before the first write, so a rejected request neither uses up a number nor
// leaves a partial report.
Reponse etablir(ContexteEssai &contexte, const RequeteDossier &r)
{
    CampagneEssai *c = campagneDe(contexte, r);
    if (!c)
        return introuvable();
    if (c->statut() != u"validee")
        return refus(QStringLiteral("Seule une campagne validée a un procès-verbal."));
    // A seeded report counts as well, since pvDe loads it during this test. A report is never
    // replaced by this route.
    if (pvDe(contexte, r))
        return Reponse::erreur(409, QStringLiteral("Cette campagne a déjà son procès-verbal."));
    const Json corps = r.corps();
    InventaireDossier *inventaire = inventaireDuDossier(contexte, r.dossier());
    Json signatures = Json::array();
    // Ids start at 1 within each report and serve as the {signataire} part of the signature route;
    // they are not user ids.
    qint64 id = 1;
    for (const Json &s : corps.value("signataires", Json::array())) {
        Json signataire{{"id", id++}, {"qualite", s.value("qualite", Json(""))}, {"compte", false}};
        // With a user_id, the name comes from the folder's agents and a name sent alongside is
        // ignored. signer compares this name with that of the connected account.
        if (s.value("user_id", Json()).is_number_integer()) {
            for (const Json &a : inventaire->agents)
                if (a.value("id", Json()) == s.at("user_id"))
                    signataire["nom"] = a.value("nom", Json(""));
            if (!signataire.contains("nom"))
                return refus(QStringLiteral("Ce compte n’est pas du dossier."));
            // Decides how the person can sign: true allows a signature from their own account,
            // false leaves only a paper signature recorded by a validator.
            signataire["compte"] = true;
        } else {
            signataire["nom"] = s.value("nom", Json(""));
        }
        // Checked after both branches, so a blank name is refused whether it was typed or comes
        // from an agent.
        if (texte(signataire, "nom").trimmed().isEmpty() || texte(signataire, "qualite").trimmed().isEmpty())
            return refus(QStringLiteral("Chaque signataire a un nom et une qualité."));
        // Null means not signed yet; signer tests this field to refuse a second signature and to
        // know when the report is complete.
        signataire["signe_le"] = nullptr;
        signatures.push_back(std::move(signataire));
    }
    if (signatures.empty())
        return refus(QStringLiteral("Ajoutez au moins un signataire."));
    Json contenu = contenuDe(contexte, r, *c);
    // The content receives its own copy of the list, as it stood unsigned. Signatures are then
    // written to the separate "signatures" array, so signing does not change the hash.
    contenu["signataires"] = signatures;
    if (corps.contains("observations"))
        contenu["observations"] = corps.at("observations");
    EtatProcesVerbal &etat = contexte.etat<EtatProcesVerbal>();
    // The year followed by the counter on three digits: the first report established in 2025 is
    // PV-2025-001. The counter does not restart with the year.
    const QString numero =
        QStringLiteral("PV-%1-%2").arg(QDate::currentDate().year()).arg(etat.prochain++, 3, 10, QLatin1Char('0'));
    // Must come after the last addition to the content and before it is moved into the report just
    // below, which would leave nothing to hash.
    const std::string empreinte = empreinteDe(contenu);
    Json pv{{"id", etat.prochain},
            {"numero", versStdString(numero)},
            {"empreinte", empreinte},
            {"statut", "a_signer"},
            {"etabli_le", maintenant()},
            {"etabli_par", versStdString(r.acces.nom)},
            {"contenu", std::move(contenu)},
            {"signatures", std::move(signatures)},
            {"ged", nullptr}};
    const std::pair cle{r.dossier(), r.variable(QStringLiteral("campagne")).toLongLong()};
    etat.pvs[cle] = pv;
    // The campaign carries a short copy of number and status, separate from the report; signer has
    // to refresh it when the status changes.
    c->donnees["pv"] = Json{{"numero", versStdString(numero)}, {"statut", "a_signer"}};
    return donnees(vuePv(contexte, r, pv), 201);
}

Reponse signer(ContexteEssai &contexte, const RequeteDossier &r)
{
    Json *pv = pvDe(contexte, r);
    if (!pv)
        return introuvable();
    const Json corps = r.corps();
    // Two checks in one: the client must send the hash of the version it has read, and the stored
    // content must still give that hash. Otherwise the signature would bear on a text other than
    // the one displayed.
    if (texte(*pv, "empreinte") != texte(corps, "empreinte") ||
        texte(*pv, "empreinte").toStdString() != empreinteDe(pv->value("contenu", Json::object())))
        return refus(QStringLiteral("L’empreinte ne correspond plus au procès-verbal : relisez-le avant de signer."));
    const qint64 id = r.variable(QStringLiteral("signataire")).toLongLong();
    Json *signataire = nullptr;
    // Loops by reference to obtain a pointer into the stored report; the fields written below go
    // straight into it.
    for (Json &s : (*pv)["signatures"])
        if (s.value("id", Json()) == Json(id))
            signataire = &s;
    if (!signataire)
        return introuvable();
    if (!signataire->value("signe_le", Json()).is_null())
        return refus(QStringLiteral("Ce signataire a déjà signé."));
    const bool papier = vraiDe(corps, "papier", false) == true;
    if (papier) {
        // The route asks for no permission, so recording on behalf of someone else is restricted
        // here.
        if (!r.acces.possede(QStringLiteral("inventaires.valider")))
            return Reponse::erreur(403, QStringLiteral("Seul un valideur enregistre une signature sur papier."));
        // The date on the paper is supplied by the client, without a time. It is stored at noon
        // UTC, 2025-03-04 becoming 2025-03-04T12:00:00Z, so that a shift of a few hours in local
        // time keeps the same day.
        const QDate date = QDate::fromString(texte(corps, "signe_le"), Qt::ISODate);
        if (!date.isValid())
            return refus(QStringLiteral("La date de signature n’est pas une date."));
        (*signataire)["signe_le"] = versStdString(QDateTime(date, QTime(12, 0), Qt::UTC).toString(Qt::ISODate));
        (*signataire)["mode"] = "papier";
        (*signataire)["enregistre_par"] = versStdString(r.acces.nom);
    } else {
        // Electronic signature is personal: even an account allowed to validate cannot sign for
        // another, nor for a signatory without an account.
        if (!vraiDe(*signataire, "compte", false) || texte(*signataire, "nom") != r.acces.nom)
            return Reponse::erreur(403, QStringLiteral("Seul ce signataire signe dans Tavelin."));
        (*signataire)["signe_le"] = maintenant();
        (*signataire)["mode"] = "tavelin";
    }
    // The reservation is kept as received on the signature, outside the hashed content, so it does
    // not invalidate the report for those who sign next.
    if (corps.contains("reserve"))
        (*signataire)["reserve"] = corps.at("reserve");
    bool tous = true;
    for (const Json &s : pv->at("signatures"))
        tous = tous && !s.value("signe_le", Json()).is_null();
    // The last missing signature closes the report, and signe_le is then the moment of that
    // recording, not the date written on a paper copy. archiver accepts no other status.
    if (tous) {
        (*pv)["statut"] = "signe";
        (*pv)["signe_le"] = maintenant();
    }
    // The campaign may be absent although the report exists, since pvDe reads its file without
    // checking the campaign; the short copy is then left out.
    if (CampagneEssai *c = campagneDe(contexte, r))
        c->donnees["pv"] = Json{{"numero", pv->at("numero")}, {"statut", pv->at("statut")}};
    return donnees(vuePv(contexte, r, *pv));
}

Reponse archiver(ContexteEssai &contexte, const RequeteDossier &r)
{
    Json *pv = pvDe(contexte, r);
    if (!pv)
        return introuvable();
    if (texte(*pv, "statut") != u"signe")
        return refus(QStringLiteral("Seul un procès-verbal signé par tous s’archive."));
    // The name of the Box is noted in "ged" at the time of archiving, whereas ged_box in vuePv
    // follows the current link.
    const std::optional<QString> box = boxDuDossier(contexte, r.dossier());
    if (!box)
        return refus(QStringLiteral("Ce dossier n’est relié à aucune Box."));
    const PartieMultipart *pdf = r.requete.partie(QStringLiteral("pdf"));
    // Only the first bytes are examined, to tell a PDF from another file. The document itself is
    // not kept, just the record of its archiving.
    if (!pdf || !pdf->octets.startsWith("%PDF"))
        return refus(QStringLiteral("Le PDF du procès-verbal manque."));
    // The name must match exactly: PV-2025-001 requires PV-2025-001.pdf, and a missing name is
    // treated as empty and refused.
    if (pdf->nomFichier.value_or(QString()) != texte(*pv, "numero") + QStringLiteral(".pdf"))
        return refus(QStringLiteral("Le fichier doit porter le numéro du procès-verbal."));
    (*pv)["ged"] =
        Json{{"archive_le", maintenant()}, {"par", versStdString(r.acces.nom)}, {"box", versStdString(*box)}};
    return donnees(vuePv(contexte, r, *pv));
}

} // namespace

// Connects the routes to the functions above. The handlers capture a pointer to the context, which
// must remain alive as long as they do.
void poserDomaineProcesVerbal(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("proces-verbal");
    ContexteEssai *x = &contexte;
    const QString base = QStringLiteral("/api/dossiers/{dossier}/campagnes/{campagne}/pv");
    routes.lecture(base, [x](const RequeteDossier &r) {
        // Separates two 404 answers: an unknown campaign, and a known campaign whose report has
        // not been established, which has its own message.
        if (!campagneDe(*x, r))
            return introuvable();
        Json *pv = pvDe(*x, r);
        return pv ? donnees(vuePv(*x, r, *pv)) : Reponse::erreur(404, QStringLiteral("Pas encore de procès-verbal."));
    });
    routes.lecture(base + QStringLiteral("/apercu"), [x](const RequeteDossier &r) {
        CampagneEssai *c = campagneDe(*x, r);
        if (!c)
            return introuvable();
        Json comptes = Json::array();
        // The agents accompany the preview because their ids are what etablir expects as user_id.
        // The pointer needs no test here, as campagneDe has already gone through the same
        // inventory.
        for (const Json &a : inventaireDuDossier(*x, r.dossier())->agents)
            comptes.push_back(a);
        return Reponse::json(Json{{"data", contenuDe(*x, r, *c)}, {"comptes", std::move(comptes)}});
    });
    routes.ecriture("POST", base, valider, [x](const RequeteDossier &r) { return etablir(*x, r); });
    // The permission list is empty because a signatory is not necessarily a validator; signer does
    // its own checks according to the kind of signature.
    routes.ecriture("POST", base + QStringLiteral("/signatures/{signataire}"), {},
                    [x](const RequeteDossier &r) { return signer(*x, r); });
    routes.ecriture("POST", base + QStringLiteral("/archivage"), valider,
                    [x](const RequeteDossier &r) { return archiver(*x, r); });
}
