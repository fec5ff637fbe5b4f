// Le procès-verbal des campagnes validées, en mémoire : l'aperçu tiré de la campagne, son
// établissement qui fige le contenu sous son empreinte SHA-256, les signatures et l'archivage
// dans la Box reliée au dossier. L'empreinte est recalculée à chaque lecture sur le contenu gardé.

#include "contexte_essai.h"
#include "domaines/domaines.h"
#include "domaines/etat_inventaire.h"
#include "domaines/etat_reglages.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>

#include <map>

namespace {

struct EtatProcesVerbal {
    // Par dossier puis par campagne ; une campagne semée garde son fichier tant qu'on n'écrit pas.
    std::map<std::pair<qint64, qint64>, Json> pvs;
    qint64 prochain = 1;
};

const QStringList valider{QStringLiteral("inventaires.valider")};

QString texte(const Json &objet, const char *cle)
{
    const Json &v = objet.value(cle, Json());
    return v.is_string() ? versQString(v.get<std::string>()) : QString();
}

std::string maintenant()
{
    return versStdString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
}

std::string empreinteDe(const Json &contenu)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(contenu.dump()), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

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
    const std::pair cle{r.dossier(), r.variable(QStringLiteral("campagne")).toLongLong()};
    auto it = etat.pvs.find(cle);
    if (it == etat.pvs.end()) {
        const Json seme =
            contexte.lireDonnee(QStringLiteral("dossiers/%1/campagnes/%2/pv.json").arg(cle.first).arg(cle.second));
        if (!seme.is_object() || !seme.value("data", Json()).is_object())
            return nullptr;
        Json pv = seme.at("data");
        // Un PV semé répond à son empreinte : elle est recalculée sur son contenu.
        pv["empreinte"] = empreinteDe(pv.value("contenu", Json::object()));
        it = etat.pvs.emplace(cle, std::move(pv)).first;
    }
    return &it->second;
}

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
    vue["integre"] = texte(pv, "empreinte").toStdString() == empreinteDe(pv.value("contenu", Json::object()));
    Json signatures = Json::array();
    for (Json s : pv.value("signatures", Json::array())) {
        s["moi"] = texte(s, "nom") == r.acces.nom && s.value("compte", false);
        signatures.push_back(std::move(s));
    }
    vue["signatures"] = std::move(signatures);
    const std::optional<QString> box = boxDuDossier(contexte, r.dossier());
    vue["ged_box"] = box ? Json(versStdString(*box)) : Json();
    return vue;
}

Reponse donnees(const Json &data, int statut = 200)
{
    return Reponse::json(Json{{"data", data}}, statut);
}

Reponse refus(const QString &message)
{
    return Reponse::erreur(422, message);
}

Json contenuDe(ContexteEssai &contexte, const RequeteDossier &r, const CampagneEssai &c)
{
    const Json vue = vueCampagne(c, true);
    Json zones = Json::array();
    Json equipe = Json::array();
    for (const Json &z : c.zones) {
        zones.push_back(Json{{"libelle", z.value("libelle", Json())},
                             {"attendus", z.value("attendus", Json(0))},
                             {"trouves", z.value("trouves", Json(0))}});
        for (const Json &m : z.value("equipe", Json::array()))
            equipe.push_back(Json{{"nom", m.value("nom", Json())}, {"zone", z.value("libelle", Json())}});
    }
    Json ecarts = Json::array();
    for (const Json &e : c.ecarts)
        ecarts.push_back(Json{{"numero", e.value("bien", Json::object()).value("numero", Json())},
                              {"designation", e.value("bien", Json::object()).value("designation", Json())},
                              {"libelle", e.value("libelle", Json())},
                              {"decision", e.value("decision", Json())}});
    (void)contexte;
    (void)r;
    return Json{{"campagne",
                 {{"id", vue.value("id", Json())},
                  {"libelle", vue.value("libelle", Json())},
                  {"date_arrete", vue.value("date_arrete", Json())}}},
                {"constat", vue.value("resume", Json::object())},
                {"zones", std::move(zones)},
                {"equipe", std::move(equipe)},
                {"ecarts", std::move(ecarts)}};
}

Reponse etablir(ContexteEssai &contexte, const RequeteDossier &r)
{
    CampagneEssai *c = campagneDe(contexte, r);
    if (!c)
        return introuvable();
    if (c->statut() != u"validee")
        return refus(QStringLiteral("Seule une campagne validée a un procès-verbal."));
    if (pvDe(contexte, r))
        return Reponse::erreur(409, QStringLiteral("Cette campagne a déjà son procès-verbal."));
    const Json corps = r.corps();
    InventaireDossier *inventaire = inventaireDuDossier(contexte, r.dossier());
    Json signatures = Json::array();
    qint64 id = 1;
    for (const Json &s : corps.value("signataires", Json::array())) {
        Json signataire{{"id", id++}, {"qualite", s.value("qualite", Json(""))}, {"compte", false}};
        if (s.value("user_id", Json()).is_number_integer()) {
            for (const Json &a : inventaire->agents)
                if (a.value("id", Json()) == s.at("user_id"))
                    signataire["nom"] = a.value("nom", Json(""));
            if (!signataire.contains("nom"))
                return refus(QStringLiteral("Ce compte n’est pas du dossier."));
            signataire["compte"] = true;
        } else {
            signataire["nom"] = s.value("nom", Json(""));
        }
        if (texte(signataire, "nom").trimmed().isEmpty() || texte(signataire, "qualite").trimmed().isEmpty())
            return refus(QStringLiteral("Chaque signataire a un nom et une qualité."));
        signataire["signe_le"] = nullptr;
        signatures.push_back(std::move(signataire));
    }
    if (signatures.empty())
        return refus(QStringLiteral("Ajoutez au moins un signataire."));
    Json contenu = contenuDe(contexte, r, *c);
    contenu["signataires"] = signatures;
    if (corps.contains("observations"))
        contenu["observations"] = corps.at("observations");
    EtatProcesVerbal &etat = contexte.etat<EtatProcesVerbal>();
    const QString numero =
        QStringLiteral("PV-%1-%2").arg(QDate::currentDate().year()).arg(etat.prochain++, 3, 10, QLatin1Char('0'));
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
    c->donnees["pv"] = Json{{"numero", versStdString(numero)}, {"statut", "a_signer"}};
    return donnees(vuePv(contexte, r, pv), 201);
}

Reponse signer(ContexteEssai &contexte, const RequeteDossier &r)
{
    Json *pv = pvDe(contexte, r);
    if (!pv)
        return introuvable();
    const Json corps = r.corps();
    if (texte(*pv, "empreinte") != texte(corps, "empreinte") ||
        texte(*pv, "empreinte").toStdString() != empreinteDe(pv->value("contenu", Json::object())))
        return refus(QStringLiteral("L’empreinte ne correspond plus au procès-verbal : relisez-le avant de signer."));
    const qint64 id = r.variable(QStringLiteral("signataire")).toLongLong();
    Json *signataire = nullptr;
    for (Json &s : (*pv)["signatures"])
        if (s.value("id", Json()) == Json(id))
            signataire = &s;
    if (!signataire)
        return introuvable();
    if (!signataire->value("signe_le", Json()).is_null())
        return refus(QStringLiteral("Ce signataire a déjà signé."));
    const bool papier = corps.value("papier", false) == true;
    if (papier) {
        if (!r.acces.possede(QStringLiteral("inventaires.valider")))
            return Reponse::erreur(403, QStringLiteral("Seul un valideur enregistre une signature sur papier."));
        const QDate date = QDate::fromString(texte(corps, "signe_le"), Qt::ISODate);
        if (!date.isValid())
            return refus(QStringLiteral("La date de signature n’est pas une date."));
        (*signataire)["signe_le"] = versStdString(QDateTime(date, QTime(12, 0), Qt::UTC).toString(Qt::ISODate));
        (*signataire)["mode"] = "papier";
        (*signataire)["enregistre_par"] = versStdString(r.acces.nom);
    } else {
        if (!signataire->value("compte", false) || texte(*signataire, "nom") != r.acces.nom)
            return Reponse::erreur(403, QStringLiteral("Seul ce signataire signe dans Tavelin."));
        (*signataire)["signe_le"] = maintenant();
        (*signataire)["mode"] = "tavelin";
    }
    if (corps.contains("reserve"))
        (*signataire)["reserve"] = corps.at("reserve");
    bool tous = true;
    for (const Json &s : pv->at("signatures"))
        tous = tous && !s.value("signe_le", Json()).is_null();
    if (tous) {
        (*pv)["statut"] = "signe";
        (*pv)["signe_le"] = maintenant();
    }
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
    const std::optional<QString> box = boxDuDossier(contexte, r.dossier());
    if (!box)
        return refus(QStringLiteral("Ce dossier n’est relié à aucune Box."));
    const PartieMultipart *pdf = r.requete.partie(QStringLiteral("pdf"));
    if (!pdf || !pdf->octets.startsWith("%PDF"))
        return refus(QStringLiteral("Le PDF du procès-verbal manque."));
    if (pdf->nomFichier.value_or(QString()) != texte(*pv, "numero") + QStringLiteral(".pdf"))
        return refus(QStringLiteral("Le fichier doit porter le numéro du procès-verbal."));
    (*pv)["ged"] =
        Json{{"archive_le", maintenant()}, {"par", versStdString(r.acces.nom)}, {"box", versStdString(*box)}};
    return donnees(vuePv(contexte, r, *pv));
}

} // namespace

void poserDomaineProcesVerbal(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("proces-verbal");
    ContexteEssai *x = &contexte;
    const QString base = QStringLiteral("/api/dossiers/{dossier}/campagnes/{campagne}/pv");
    routes.lecture(base, [x](const RequeteDossier &r) {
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
        for (const Json &a : inventaireDuDossier(*x, r.dossier())->agents)
            comptes.push_back(a);
        return Reponse::json(Json{{"data", contenuDe(*x, r, *c)}, {"comptes", std::move(comptes)}});
    });
    routes.ecriture("POST", base, valider, [x](const RequeteDossier &r) { return etablir(*x, r); });
    routes.ecriture("POST", base + QStringLiteral("/signatures/{signataire}"), {},
                    [x](const RequeteDossier &r) { return signer(*x, r); });
    routes.ecriture("POST", base + QStringLiteral("/archivage"), valider,
                    [x](const RequeteDossier &r) { return archiver(*x, r); });
}
