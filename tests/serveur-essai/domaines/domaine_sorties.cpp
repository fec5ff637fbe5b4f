// Les sorties du registre en mémoire : demandes (JSON ou multipart avec la pièce), aperçu calculé
// sur les valeurs du bien, pièce jointe après coup, validation qui sort le bien, refus qui le
// laisse au registre.

#include "domaines/domaines.h"
#include "domaines/registre_outils.h"

#include <QDate>

#include <map>

namespace {

const QStringList demander{QStringLiteral("sorties.demander"), QStringLiteral("sorties.valider")};
const QStringList valider{QStringLiteral("sorties.valider")};

struct SortieEssai {
    qint64 bien = 0;
    Json json;
};

struct EtatSorties {
    std::map<std::pair<qint64, qint64>, SortieEssai> sorties; // (dossier, sortie)
    qint64 prochaine = 1001;                                  // loin des sorties des données
};

// Les champs d'une demande, qu'elle vienne en JSON ou en parties de formulaire.
Json champsDemande(const RequeteDossier &r)
{
    if (r.requete.parties.isEmpty())
        return r.corps();
    Json champs = Json::object();
    for (const PartieMultipart &partie : r.requete.parties) {
        if (partie.nom == QLatin1String("piece"))
            continue;
        const std::string texte = partie.octets.toStdString();
        bool entier = false;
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
    const auto it = objet.find(cle);
    return it != objet.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

Json apercu(const Json &bien, const Json &champs)
{
    const qint64 origine = entier(bien, "valeur_origine");
    const qint64 vnc = bien.contains("vnc") && bien["vnc"].is_number_integer() ? bien["vnc"].get<qint64>() : origine;
    const std::string motif = champs.value("motif", std::string("cession"));
    const bool prix = motif == "cession" || motif == "mise_au_rebut";
    const qint64 produit = entier(champs, prix ? "prix_cession" : "indemnite");
    Json p = Json::object();
    if (prix || motif == "vol" || motif == "perte" || motif == "destruction")
        p = Json{{"nature", prix ? "prix" : "indemnite"}, {"montant", produit}};
    return Json{{"exercice", std::to_string(QDate::currentDate().year())},
                {"comptable",
                 {{"valeur_origine", origine}, {"dotation_complementaire", 0}, {"cumul", origine - vnc}, {"vnc", vnc}}},
                {"produit", p},
                {"plus_value_comptable", produit - vnc},
                {"tva", {{"reversee", 0}, {"raison", ""}}},
                {"ecritures", Json::array()},
                {"avertissements", Json::array()}};
}

SortieEssai *trouverSortie(ContexteEssai &c, const RequeteDossier &r)
{
    auto &sorties = c.etat<EtatSorties>().sorties;
    const auto it = sorties.find({r.dossier(), r.variable(QStringLiteral("sortie")).toLongLong()});
    return it == sorties.end() ? nullptr : &it->second;
}

// Le bien sort : statut « sorti », plus de demande en attente.
void sortirBien(Json &bien, const Json &sortie)
{
    bien["statut"] = "sorti";
    bien["date_sortie"] = sortie.value("date_sortie", Json());
    bien.erase("sortie_en_attente");
}

Reponse demanderSortie(ContexteEssai &c, const RequeteDossier &r)
{
    CibleBien cible = trouverBien(c, r);
    if (cible.erreur)
        return *cible.erreur;
    Json &bien = *cible.bien;
    if (bien.value("statut", std::string()) != "actif" || bien.contains("sortie_en_attente"))
        return erreurChamps(QStringLiteral("Ce bien ne peut pas sortir du registre."), {});
    const Json champs = champsDemande(r);
    const QString date = versQString(champs.value("date_sortie", std::string()));
    if (!QDate::fromString(date, Qt::ISODate).isValid())
        return erreurChamps(QStringLiteral("La date de sortie est obligatoire."),
                            {{"date_sortie", "Indiquez la date de sortie."}});
    EtatSorties &etat = c.etat<EtatSorties>();
    const qint64 id = etat.prochaine++;
    const bool piece = r.requete.partie(QStringLiteral("piece")) != nullptr;
    Json sortie{{"id", id},
                {"motif", champs.value("motif", std::string("cession"))},
                {"statut", "en_attente"},
                {"date_sortie", versStdString(date)},
                {"prix_cession", champs.value("prix_cession", Json())},
                {"note", champs.value("note", Json())},
                {"demandee_par", versStdString(r.acces.nom)},
                {"a_une_piece", piece}};
    if (piece && r.acces.possede(QStringLiteral("sorties.valider"))) {
        sortie["statut"] = "validee";
        sortirBien(bien, sortie);
    } else {
        bien["sortie_en_attente"] = sortie;
    }
    etat.sorties[{r.dossier(), id}] = SortieEssai{.bien = entier(bien, "id"), .json = sortie};
    return Reponse::json(Json{{"sortie", sortie}}, 201);
}

Reponse apercuDemande(ContexteEssai &c, const RequeteDossier &r)
{
    CibleBien cible = trouverBien(c, r);
    if (cible.erreur)
        return *cible.erreur;
    return Reponse::json(Json{{"data", apercu(*cible.bien, r.corps())}});
}

// Les décisions sur une sortie en attente ; `agir` change la sortie et le bien.
Reponse decider(ContexteEssai &c, const RequeteDossier &r,
                const std::function<std::optional<Reponse>(SortieEssai &, Json &)> &agir)
{
    SortieEssai *sortie = trouverSortie(c, r);
    RegistreDossier *registre = registreDuDossier(c, r.dossier());
    Json *bien = sortie && registre ? registre->bien(sortie->bien) : nullptr;
    if (!bien)
        return introuvable();
    if (sortie->json.value("statut", std::string()) != "en_attente")
        return erreurChamps(QStringLiteral("Cette sortie n’est plus en attente."), {});
    if (auto refus = agir(*sortie, *bien))
        return *refus;
    if (sortie->json.value("statut", std::string()) == "en_attente")
        (*bien)["sortie_en_attente"] = sortie->json;
    return Reponse::json(Json{{"sortie", sortie->json}});
}

} // namespace

void poserDomaineSorties(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("sorties");
    ContexteEssai *c = &contexte;
    const QString biens = QStringLiteral("/api/dossiers/{dossier}/biens/{bien}/sortie");
    const QString sorties = QStringLiteral("/api/dossiers/{dossier}/sorties/{sortie}");
    routes.ecriture("POST", biens, demander, [c](const RequeteDossier &r) { return demanderSortie(*c, r); });
    routes.ecriture("POST", biens + QStringLiteral("/apercu"), demander,
                    [c](const RequeteDossier &r) { return apercuDemande(*c, r); });
    routes.ecriture("POST", sorties + QStringLiteral("/validation"), valider, [c](const RequeteDossier &r) {
        return decider(*c, r, [](SortieEssai &sortie, Json &bien) -> std::optional<Reponse> {
            if (sortie.json.value("a_une_piece", false) != true)
                return erreurChamps(QStringLiteral("Une sortie n’est validée qu’avec sa pièce."), {});
            sortie.json["statut"] = "validee";
            sortirBien(bien, sortie.json);
            return std::nullopt;
        });
    });
    routes.ecriture("POST", sorties + QStringLiteral("/refus"), valider, [c](const RequeteDossier &r) {
        const std::string motif = r.corps().value("motif_refus", std::string());
        return decider(*c, r, [motif](SortieEssai &sortie, Json &bien) -> std::optional<Reponse> {
            if (QString::fromStdString(motif).trimmed().isEmpty())
                return erreurChamps(QStringLiteral("Indiquez le motif du refus."),
                                    {{"motif_refus", "Indiquez le motif du refus."}});
            sortie.json["statut"] = "refusee";
            sortie.json["motif_refus"] = motif;
            bien.erase("sortie_en_attente");
            return std::nullopt;
        });
    });
    routes.ecriture("POST", sorties + QStringLiteral("/pieces"), demander, [c](const RequeteDossier &r) {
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
        if (reponse.statut != 200)
            return reponse;
        return Reponse::json(
            Json{{"data",
                  {{"id", c->etat<EtatSorties>().prochaine++}, {"nom", versStdString(nom)}, {"origine", "sortie"}}}},
            201);
    });
}
