// Les sorties du registre en mémoire : demandes (JSON ou multipart avec la pièce), aperçu calculé
// sur les valeurs du bien (avant la demande comme pour une sortie en attente), pièce jointe après
// coup, validation qui sort le bien, refus qui le laisse au registre.

#include "domaines/domaines.h"
#include "domaines/lecture_json.h"
#include "domaines/registre_outils.h"

#include <QDate>

#include <map>

namespace {

// The two request routes, the preview and the attachment route carry both rights; the validation
// and refusal routes carry the shorter list below.
const QStringList demander{QStringLiteral("sorties.demander"), QStringLiteral("sorties.valider")};
const QStringList valider{QStringLiteral("sorties.valider")};

// What the server remembers of one request. The asset is kept by id and looked up again in the
// register at each use, and `json` is the form sent back to clients.
struct SortieEssai {
    qint64 bien = 0;
    Json json;
    Json champs; // ceux de la demande : l'effet se recalcule dessus
};

// The dossier is part of the key, so a sortie asked for under another dossier is not found. The
// counter is shared by all dossiers and also numbers the attachments.
struct EtatSorties {
    std::map<std::pair<qint64, qint64>, SortieEssai> sorties; // (dossier, sortie)
    qint64 prochaine = 1001;                                  // loin des sorties des données
};

// Les champs d'une demande, qu'elle vienne en JSON ou en parties de formulaire.
Json champsDemande(const RequeteDossier &r)
{
    // A JSON body already has its types and is returned as it is. Form parts are plain text, so
    // the loop below has to rebuild integers and booleans.
    if (r.requete.parties.isEmpty())
        return r.corps();
    Json champs = Json::object();
    for (const PartieMultipart &partie : r.requete.parties) {
        // The file itself is no field of the request; demanderSortie() looks for that part
        // separately.
        if (partie.nom == QLatin1String("piece"))
            continue;
        const std::string texte = partie.octets.toStdString();
        bool entier = false;
        // "1500000" converts in full and is stored as an integer, while "2026-03-31" fails the
        // conversion and stays text. Without this step entier() would read a price sent by form as
        // 0, since it accepts integers alone.
        const qint64 n = QString::fromStdString(texte).toLongLong(&entier);
        if (entier)
            champs[versStdString(partie.nom)] = n;
        else if (texte == "true" || texte == "false")
            champs[versStdString(partie.nom)] = texte == "true";
        else
            champs[versStdString(partie.nom)] = texte;
    }
    return champs;
}

qint64 entier(const Json &objet, const char *cle)
{
    // A missing key, a null, a decimal or a text all give 0, so the caller cannot tell an absent
    // amount from a zero one.
    const auto it = objet.find(cle);
    return it != objet.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// Les écritures de la sortie : l'actif soldé contre ses amortissements et sa valeur nette, puis
// le produit, au compte d'amortissement du compte du bien (2451 → 2845).
Json ecrituresSortie(const Json &bien, const std::string &date, qint64 origine, qint64 vnc, qint64 produit)
{
    const std::string compte = chaineDe(bien, "compte", "2441");
    // With position 0, rfind() tests the prefix: "2151" matches, "2441" does not. The result
    // chooses 811 and 821 or else 812 and 822.
    const bool incorporel = compte.rfind("21", 0) == 0;
    const std::string numero = chaineDe(bien, "numero");
    auto ligne = [](const std::string &c, qint64 debit, qint64 credit) {
        return Json{{"compte", c}, {"debit", debit}, {"credit", credit}};
    };
    Json lignes = Json::array();
    // An asset with no depreciation yet has origine equal to vnc, and the 28x line is then left
    // out instead of being written with a zero.
    if (origine > vnc)
        lignes.push_back(ligne("28" + compte.substr(1, 2), origine - vnc, 0));
    // The debits add up to the credit below: with an origin of 5 000 000 and a net value of 1 200
    // 000, 3 800 000 goes to the 28x account and 1 200 000 here, against 5 000 000 credited.
    lignes.push_back(ligne(incorporel ? "811" : "812", vnc, 0));
    lignes.push_back(ligne(compte, 0, origine));
    // Json::array() is spelled out so that the outer braces stay a list of entries; the inner
    // pairs form a single object.
    Json ecritures = Json::array({{{"date", date}, {"libelle", "Sortie de l’actif – " + numero}, {"lignes", lignes}}});
    // The proceeds make a second entry, balanced by itself; with no proceeds there is only the
    // first one.
    if (produit > 0)
        ecritures.push_back({{"date", date},
                             {"libelle", "Produit de la sortie – " + numero},
                             {"lignes", {ligne("485", produit, 0), ligne(incorporel ? "821" : "822", 0, produit)}}});
    return ecritures;
}

// Works on the two JSON values it receives and changes neither, which lets both preview routes
// share it.
Json apercu(const Json &bien, const Json &champs)
{
    const qint64 origine = entier(bien, "valeur_origine");
    // An asset whose net value is missing or not an integer counts as not depreciated: the net
    // value is the origin value and the cumulative depreciation is 0.
    const qint64 vnc = bien.contains("vnc") && bien["vnc"].is_number_integer() ? bien["vnc"].get<qint64>() : origine;
    const std::string motif = chaineDe(champs, "motif", "cession");
    // The motive decides which field holds the proceeds: a sale or a scrapping reads
    // "prix_cession", any other motive reads "indemnite".
    const bool prix = motif == "cession" || motif == "mise_au_rebut";
    const qint64 produit = entier(champs, prix ? "prix_cession" : "indemnite");
    const std::string date = chaineDe(champs, "date_sortie");
    const QDate jour = QDate::fromString(versQString(date), Qt::ISODate);
    Json p = Json::object();
    // For a motive outside these five, "produit" stays an empty object.
    if (prix || motif == "vol" || motif == "perte" || motif == "destruction")
        p = Json{{"nature", prix ? "prix" : "indemnite"}, {"montant", produit}};
    const bool deduite = vraiDe(bien, "tva_deductible", false) == true;
    const bool taxee = motif == "cession" && vraiDe(champs, "cession_taxee", false) == true;
    // The order of the tests matters: VAT that was not deducted is settled first, whether or not
    // the sale is taxed.
    const char *raison = !deduite ? "TVA non déduite à l’achat : rien à reverser."
                         : taxee  ? "Cession soumise à la TVA : la TVA déduite reste acquise."
                                  : "TVA déduite à l’achat : le serveur d’essai ne calcule pas de reversement.";
    // An unreadable date does not stop the preview, which then shows the current year. The gain is
    // proceeds minus net value: 1 500 000 against 1 200 000 gives 300 000, and no proceeds gives a
    // loss of 1 200 000.
    return Json{{"exercice", std::to_string((jour.isValid() ? jour : QDate::currentDate()).year())},
                {"comptable",
                 {{"valeur_origine", origine}, {"dotation_complementaire", 0}, {"cumul", origine - vnc}, {"vnc", vnc}}},
                {"produit", p},
                {"plus_value_comptable", produit - vnc},
                {"tva", {{"deduite", deduite}, {"reversee", 0}, {"raison", raison}}},
                {"ecritures", ecrituresSortie(bien, date, origine, vnc, produit)},
                {"avertissements", Json::array()}};
}

// Points into the std::map, where adding other sorties does not move the entry. A variable that is
// not a number converts to 0, below the first id given out, so it ends in a null pointer.
SortieEssai *trouverSortie(ContexteEssai &c, const RequeteDossier &r)
{
    auto &sorties = c.etat<EtatSorties>().sorties;
    const auto it = sorties.find({r.dossier(), r.variable(QStringLiteral("sortie")).toLongLong()});
    return it == sorties.end() ? nullptr : &it->second;
}

// Le bien sort : statut « sorti », motif, date et prix de la sortie, plus de demande en attente.
void sortirBien(Json &bien, const Json &sortie)
{
    // Reads the sortie's JSON alone, so an immediate validation and a later one leave the asset in
    // the same state. A field the sortie lacks is written as null.
    bien["statut"] = "sorti";
    bien["date_sortie"] = sortie.value("date_sortie", Json());
    bien["motif_sortie"] = sortie.value("motif", Json());
    bien["prix_cession"] = sortie.value("prix_cession", Json());
    bien["sortie_en_attente"] = nullptr;
}

// Les fiches portent "sortie_en_attente": null tant que rien n'attend.
bool enAttente(const Json &bien)
{
    const auto it = bien.find("sortie_en_attente");
    return it != bien.end() && it->is_object();
}

Reponse demanderSortie(ContexteEssai &c, const RequeteDossier &r)
{
    // Every check comes before the first write and before an id is taken, so a refused request
    // leaves the state as it was.
    CibleBien cible = trouverBien(c, r);
    if (cible.erreur)
        return *cible.erreur;
    Json &bien = *cible.bien;
    // The second condition keeps a single pending sortie per asset, because the asset has room for
    // one copy.
    if (chaineDe(bien, "statut") != "actif" || enAttente(bien))
        return erreurChamps(QStringLiteral("Ce bien ne peut pas sortir du registre."), {});
    const Json champs = champsDemande(r);
    const QString date = versQString(chaineDe(champs, "date_sortie"));
    if (!QDate::fromString(date, Qt::ISODate).isValid())
        return erreurChamps(QStringLiteral("La date de sortie est obligatoire."),
                            {{"date_sortie", "Indiquez la date de sortie."}});
    EtatSorties &etat = c.etat<EtatSorties>();
    const qint64 id = etat.prochaine++;
    const bool piece = r.requete.partie(QStringLiteral("piece")) != nullptr;
    Json sortie{{"id", id},
                {"motif", chaineDe(champs, "motif", "cession")},
                {"statut", "en_attente"},
                {"date_sortie", versStdString(date)},
                {"prix_cession", champs.value("prix_cession", Json())},
                {"note", champs.value("note", Json())},
                {"demandee_par", versStdString(r.acces.nom)},
                {"a_une_piece", piece}};
    // With the document attached and the right to validate, the request is accepted at once and
    // the asset leaves the register; in the other cases it waits for a decision.
    if (piece && r.acces.possede(QStringLiteral("sorties.valider"))) {
        sortie["statut"] = "validee";
        sortirBien(bien, sortie);
    } else {
        bien["sortie_en_attente"] = sortie;
    }
    // Stored last, once the status is final. The request fields are kept beside the JSON because
    // some of them, such as "indemnite" or "cession_taxee", are not copied into it and
    // apercuSortie() needs them.
    etat.sorties[{r.dossier(), id}] = SortieEssai{.bien = entier(bien, "id"), .json = sortie, .champs = champs};
    return Reponse::json(Json{{"sortie", sortie}}, 201);
}

Reponse apercuDemande(ContexteEssai &c, const RequeteDossier &r)
{
    CibleBien cible = trouverBien(c, r);
    if (cible.erreur)
        return *cible.erreur;
    return Reponse::json(Json{{"data", apercu(*cible.bien, r.corps())}});
}

// L'effet d'une sortie créée ici, sur les valeurs du bien au moment de la lecture ; une sortie
// des données garde l'aperçu de son fichier.
Reponse apercuSortie(ContexteEssai &c, const RequeteDossier &r)
{
    // Sorties created in memory come first; an id unknown there is looked up among the data files,
    // whose content is sent as read, with no "data" wrapper added.
    if (const SortieEssai *sortie = trouverSortie(c, r)) {
        RegistreDossier *registre = registreDuDossier(c, r.dossier());
        const Json *bien = registre ? registre->bien(sortie->bien) : nullptr;
        if (!bien)
            return introuvable();
        return Reponse::json(Json{{"data", apercu(*bien, sortie->champs)}});
    }
    const Json fichier = c.lireDonnee(QStringLiteral("dossiers/%1/apercus-sortie/%2.json")
                                          .arg(r.dossier())
                                          .arg(r.variable(QStringLiteral("sortie"))));
    if (!fichier.is_object())
        return introuvable();
    return Reponse::json(fichier);
}

// Les décisions sur une sortie en attente ; `agir` change la sortie et le bien.
Reponse decider(ContexteEssai &c, const RequeteDossier &r,
                const std::function<std::optional<Reponse>(SortieEssai &, Json &)> &agir)
{
    // An unknown sortie, a dossier without register and an asset gone from it all end in the same
    // "not found" answer.
    SortieEssai *sortie = trouverSortie(c, r);
    RegistreDossier *registre = registreDuDossier(c, r.dossier());
    Json *bien = sortie && registre ? registre->bien(sortie->bien) : nullptr;
    if (!bien)
        return introuvable();
    // A sortie is decided once: after a validation or a refusal, a second decision or a late
    // attachment stops here.
    if (chaineDe(sortie->json, "statut") != "en_attente")
        return erreurChamps(QStringLiteral("Cette sortie n’est plus en attente."), {});
    // `agir` must do its checks before it changes anything, since a refusal returned here undoes
    // nothing.
    if (auto refus = agir(*sortie, *bien))
        return *refus;
    // The asset holds a copy of the sortie, not a reference. When `agir` leaves it pending, as an
    // attachment does, the copy is refreshed; otherwise it would still show "a_une_piece" as
    // false.
    if (chaineDe(sortie->json, "statut") == "en_attente")
        (*bien)["sortie_en_attente"] = sortie->json;
    return Reponse::json(Json{{"sortie", sortie->json}});
}

} // namespace

void poserDomaineSorties(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("sorties");
    // The handlers keep this pointer after the function returns, so the context has to outlive its
    // routes.
    ContexteEssai *c = &contexte;
    const QString biens = QStringLiteral("/api/dossiers/{dossier}/biens/{bien}/sortie");
    const QString sorties = QStringLiteral("/api/dossiers/{dossier}/sorties/{sortie}");
    routes.ecriture("POST", biens, demander, [c](const RequeteDossier &r) { return demanderSortie(*c, r); });
    routes.ecriture("POST", biens + QStringLiteral("/apercu"), demander,
                    [c](const RequeteDossier &r) { return apercuDemande(*c, r); });
    routes.lecture(sorties + QStringLiteral("/apercu"), [c](const RequeteDossier &r) { return apercuSortie(*c, r); });
    routes.ecriture("POST", sorties + QStringLiteral("/validation"), valider, [c](const RequeteDossier &r) {
        return decider(*c, r, [](SortieEssai &sortie, Json &bien) -> std::optional<Reponse> {
            // The document may have come with the request or later through the "/pieces" route;
            // both set this flag.
            if (vraiDe(sortie.json, "a_une_piece", false) != true)
                return erreurChamps(QStringLiteral("Une sortie n’est validée qu’avec sa pièce."), {});
            sortie.json["statut"] = "validee";
            sortirBien(bien, sortie.json);
            return std::nullopt;
        });
    });
    routes.ecriture("POST", sorties + QStringLiteral("/refus"), valider, [c](const RequeteDossier &r) {
        const std::string motif = chaineDe(r.corps(), "motif_refus");
        return decider(*c, r, [motif](SortieEssai &sortie, Json &bien) -> std::optional<Reponse> {
            // Tested inside decider(), so an unknown or already decided sortie is reported before
            // a missing motive. Spaces alone count as empty.
            if (QString::fromStdString(motif).trimmed().isEmpty())
                return erreurChamps(QStringLiteral("Indiquez le motif du refus."),
                                    {{"motif_refus", "Indiquez le motif du refus."}});
            sortie.json["statut"] = "refusee";
            sortie.json["motif_refus"] = motif;
            // The asset's own status is not touched: it is still "actif", and with nothing pending
            // a new request can be made.
            bien["sortie_en_attente"] = nullptr;
            return std::nullopt;
        });
    });
    routes.ecriture("POST", sorties + QStringLiteral("/pieces"), demander, [c](const RequeteDossier &r) {
        // Either part name is accepted, "fichier" first.
        const PartieMultipart *fichier = r.requete.partie(QStringLiteral("fichier"));
        if (!fichier)
            fichier = r.requete.partie(QStringLiteral("piece"));
        const QString nom = fichier ? fichier->nomFichier.value_or(QString()) : QString();
        Reponse reponse = decider(*c, r, [fichier](SortieEssai &sortie, Json &) -> std::optional<Reponse> {
            if (!fichier)
                return erreurChamps(QStringLiteral("Joignez un fichier."), {});
            sortie.json["a_une_piece"] = true;
            return std::nullopt;
        });
        // A refusal from decider() goes out unchanged. On success its answer is replaced by the
        // description of the attachment, of which the sortie keeps the flag alone, neither name
        // nor bytes.
        if (reponse.statut != 200)
            return reponse;
        return Reponse::json(
            Json{{"data",
                  {{"id", c->etat<EtatSorties>().prochaine++}, {"nom", versStdString(nom)}, {"origine", "sortie"}}}},
            201);
    });
}
