// Les réglages du dossier en mémoire : réglages et modèle des numéros d'inventaire (le
// registre numérote ses nouveaux biens d'après lui), familles d'immobilisations, archive de
// remise du dossier, lien vers une Box documentaire. Aucune Box n'est jointe pour de vrai : la
// sonde répond d'après l'adresse, rien ne sort de la machine.

#include "contexte_essai.h"
#include "domaines/archive_zip.h"
#include "domaines/domaines.h"
#include "domaines/etat_lieux.h"
#include "domaines/etat_registre.h"
#include "domaines/etat_reglages.h"
#include "domaines/lecture_json.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

using Erreurs = QList<std::pair<QString, QString>>;

// An absent key, a null and a value of another type all give an empty string, so the checks below
// treat « not sent », « sent empty » and « wrong type » alike.
QString texte(const Json &objet, const char *cle)
{
    const Json &v = objet.value(cle, Json());
    return v.is_string() ? versQString(v.get<std::string>()) : QString();
}

// This default must itself pass refusModele: « - » is an accepted fixed text, the counter's 6
// digits lie between 1 and 10, and only the fixed text appears twice. The route that restores it
// does not run that check.
Json segmentsParDefaut()
{
    return Json::array({{{"type", "dossier"}},
                        {{"type", "texte"}, {"valeur", "-"}},
                        {{"type", "compteur"}, {"chiffres", 6}},
                        {{"type", "texte"}, {"valeur", "-"}},
                        {{"type", "cle"}}});
}

// Les contrôles du modèle, ceux que le client fait avant d'envoyer.
std::optional<QString> refusModele(const Json &segments)
{
    static const QSet<QString> genres{QStringLiteral("texte"),    QStringLiteral("dossier"), QStringLiteral("famille"),
                                      QStringLiteral("site"),     QStringLiteral("annee"),   QStringLiteral("annee2"),
                                      QStringLiteral("compteur"), QStringLiteral("cle")};
    // Only capitals, digits and the signs . / _ - are accepted, from 1 to 12 characters: « INV- »
    // passes, while « inv » and an empty text are refused.
    static const QRegularExpression motif(QStringLiteral("^[A-Z0-9./_-]{1,12}$"));
    // The array test comes first, so a null passed for absent segments is refused here before its
    // size is considered.
    if (!segments.is_array() || segments.empty() || segments.size() > 12)
        return QStringLiteral("Le modèle compte de 1 à 12 éléments.");
    QSet<QString> vus;
    for (const Json &s : segments) {
        // An element that is not an object gets an empty type, which is not among the known kinds,
        // so the next test refuses it and the lines below can read its keys.
        const QString type = s.is_object() ? texte(s, "type") : QString();
        if (!genres.contains(type))
            return QStringLiteral("Élément inconnu : « %1 ».").arg(type);
        if (type == u"texte" && !motif.match(texte(s, "valeur")).hasMatch())
            return QStringLiteral("Un texte fixe compte 1 à 12 lettres, chiffres ou signes - . / _.");
        if (type == u"compteur") {
            // A counter sent without « chiffres » reads as null and is refused: no width is
            // assumed for it.
            const Json &c = s.value("chiffres", Json());
            if (!c.is_number_integer() || c.get<qint64>() < 1 || c.get<qint64>() > 10)
                return QStringLiteral("Le compteur compte de 1 à 10 chiffres.");
        }
        // Fixed text is exempt because separators repeat, as the two dashes of the default model
        // do. A second « annee » or a second counter is refused here.
        if (type != u"texte" && vus.contains(type))
            return QStringLiteral("Chaque élément, sauf le texte fixe, ne figure qu’une fois.");
        vus.insert(type);
    }
    // Can only be decided once all the segments have been seen. Together with the test for
    // repeats, it guarantees exactly one counter in an accepted model.
    if (!vus.contains(QStringLiteral("compteur")))
        return QStringLiteral("Le modèle doit contenir un compteur.");
    // An empty result means the model is accepted; otherwise the text returned is the message
    // shown to the user.
    return std::nullopt;
}

// The sample number is added to a copy on each reading and is not stored with the settings. It is
// worked out from the context and not from this copy, so new settings must be stored before this
// is called.
Json vueReglages(ContexteEssai &contexte, qint64 dossier, ReglagesEssai &r)
{
    Json data = r.reglages;
    if (data.value("numerotation", Json()).is_object())
        data["numerotation"]["exemple"] = versStdString(exempleNumeroInventaire(contexte, dossier));
    return data;
}

Reponse lireReglages(ContexteEssai &contexte, const RequeteDossier &requete)
{
    ReglagesEssai *r = reglagesDuDossier(contexte, requete.dossier());
    if (!r)
        return introuvable();
    return Reponse::json(Json{{"data", vueReglages(contexte, requete.dossier(), *r)}});
}

Reponse modifierReglages(ContexteEssai &contexte, const RequeteDossier &requete)
{
    ReglagesEssai *r = reglagesDuDossier(contexte, requete.dossier());
    if (!r)
        return introuvable();
    const Json corps = requete.corps();
    // Changes are prepared on a copy while errors pile up. One bad field therefore leaves all the
    // settings as they were, and the answer still lists the problems of the other fields.
    Json suivant = r->reglages;
    Erreurs erreurs;
    // A key absent from the body leaves its setting alone, so a client may send only what changes.
    // An empty name is accepted, since only the type is checked.
    if (corps.contains("raison_sociale")) {
        if (!corps.at("raison_sociale").is_string())
            erreurs.append({QStringLiteral("raison_sociale"), QStringLiteral("Texte attendu.")});
        else
            suivant["raison_sociale"] = corps.at("raison_sociale");
    }
    if (corps.contains("seuil_immobilisation")) {
        const Json &seuil = corps.at("seuil_immobilisation");
        // The type is tested before the value is read. Zero is allowed; -1, "500" and 500.5 are
        // refused.
        if (!seuil.is_number_integer() || seuil.get<qint64>() < 0)
            erreurs.append({QStringLiteral("seuil_immobilisation"), QStringLiteral("Un montant entier, 0 ou plus.")});
        else
            suivant["seuil_immobilisation"] = seuil;
    }
    if (corps.contains("prorata")) {
        const QString prorata = texte(corps, "prorata");
        // The lock is read from the stored settings and not from the body, so a client cannot lift
        // it by sending the flag along. While it holds, even sending the current value again is an
        // error.
        if (!vraiDe(r->reglages, "prorata_modifiable", false))
            erreurs.append({QStringLiteral("prorata"), QStringLiteral("Ne change plus : un exercice est clôturé.")});
        else if (prorata != u"mois" && prorata != u"jours")
            erreurs.append({QStringLiteral("prorata"), QStringLiteral("« mois » ou « jours ».")});
        else
            suivant["prorata"] = versStdString(prorata);
    }
    if (corps.contains("mois_ouverture_exercice")) {
        const Json &mois = corps.at("mois_ouverture_exercice");
        // The lock is tested before the value, so a month of 13 sent while the setting is locked
        // gets the message about the open year and not the one about the range.
        if (!vraiDe(r->reglages, "mois_modifiable", false))
            erreurs.append({QStringLiteral("mois_ouverture_exercice"),
                            QStringLiteral("Ne change plus : un exercice est déjà ouvert.")});
        else if (!mois.is_number_integer() || mois.get<qint64>() < 1 || mois.get<qint64>() > 12)
            erreurs.append({QStringLiteral("mois_ouverture_exercice"), QStringLiteral("Un mois de 1 à 12.")});
        else
            suivant["mois_ouverture_exercice"] = mois;
    }
    if (corps.contains("numerotation")) {
        const Json &n = corps.at("numerotation");
        // Starts from the current numbering so that its other keys survive, notably « dossier »,
        // which the handover archive and the Box link read later.
        Json numerotation = suivant.value("numerotation", Json::object());
        // Asking for the default wins over any segments sent in the same body: they are neither
        // checked nor kept.
        if (n.is_object() && vraiDe(n, "defaut", false) == true) {
            numerotation["defaut"] = true;
            numerotation["segments"] = segmentsParDefaut();
            // A « numerotation » that is not an object is turned into null and refused by the
            // model check, so the last branch can rely on « segments » being present and valid.
            numerotation["compteur"] = "dossier";
        } else if (const std::optional<QString> refus =
                       refusModele(n.is_object() ? n.value("segments", Json()) : Json())) {
            erreurs.append({QStringLiteral("numerotation.segments"), *refus});
        } else {
            const QString compteur = texte(n, "compteur");
            numerotation["defaut"] = false;
            numerotation["segments"] = n.at("segments");
            // Anything other than « prefixe », including an absent value, falls back to « dossier
            // » without an error.
            numerotation["compteur"] = compteur == u"prefixe" ? "prefixe" : "dossier";
        }
        suivant["numerotation"] = numerotation;
    }
    // The first error found also serves as the general message, so the order of the checks above
    // decides which one the user reads first.
    if (!erreurs.isEmpty())
        return erreurChamps(erreurs.first().second, erreurs);
    // This is the only place where the new settings take effect. It comes before the view because
    // the sample number is computed from what is stored.
    r->reglages = suivant;
    return Reponse::json(Json{{"data", vueReglages(contexte, requete.dossier(), *r)}});
}

// --- Familles : celles du registre, qui propose leur compte aux biens.

Erreurs controlerFamille(const Json &corps, const RegistreDossier &registre, qint64 id)
{
    // Collects all the errors instead of stopping at the first. The id is that of the family being
    // changed, or 0 for a new one.
    Erreurs erreurs;
    // A 2, then a digit from 1 to 4, then one to six more digits, so 3 to 8 in all: « 2183 »
    // passes, while « 21 » is too short and « 2583 » has the wrong second digit.
    static const QRegularExpression compte(QStringLiteral("^2[1-4]\\d{1,6}$"));
    const QString code = texte(corps, "code");
    if (code.isEmpty())
        erreurs.append({QStringLiteral("code"), QStringLiteral("Indiquez un code court (INF, VEH…).")});
    // The family being changed is skipped by its id, otherwise saving it with its code untouched
    // would clash with itself. An empty code has already been reported and is not compared. The
    // comparison is exact, so « inf » and « INF » are two codes.
    for (const Json &f : registre.familles)
        if (!code.isEmpty() && texte(f, "code") == code && f.value("id", qint64(0)) != id)
            erreurs.append({QStringLiteral("code"), QStringLiteral("Ce code est déjà pris par une autre famille.")});
    if (texte(corps, "libelle").isEmpty())
        erreurs.append({QStringLiteral("libelle"), QStringLiteral("Indiquez le libellé.")});
    if (!compte.match(texte(corps, "compte")).hasMatch())
        erreurs.append(
            {QStringLiteral("compte"), QStringLiteral("Un compte d’immobilisation commence par 21, 22, 23 ou 24.")});
    const QString methode = texte(corps, "methode");
    if (methode != u"lineaire" && methode != u"degressif" && methode != u"non_amortissable")
        erreurs.append({QStringLiteral("methode"), QStringLiteral("Méthode inconnue.")});
    const Json &duree = corps.value("duree_mois_comptable", Json());
    // Only « non_amortissable » is spared a duration. An unknown method is therefore reported
    // along with a missing duration.
    if (methode != u"non_amortissable" && (!duree.is_number_integer() || duree.get<qint64>() < 1))
        erreurs.append({QStringLiteral("duree_mois_comptable"), QStringLiteral("Une durée d’un mois au moins.")});
    // The coefficient is required for the declining method alone, and any JSON number will do,
    // whole or decimal. The other methods keep whatever was sent.
    if (methode == u"degressif" && !corps.value("coefficient", Json()).is_number())
        erreurs.append({QStringLiteral("coefficient"), QStringLiteral("Indiquez le coefficient.")});
    return erreurs;
}

// Builds the whole record from the body without looking at the earlier one, so a change has to
// send all the fields: an omitted coefficient becomes null. It expects a body that
// controlerFamille has already accepted.
Json familleDuCorps(const Json &corps, qint64 id)
{
    const Json &fiscale = corps.value("duree_mois_fiscale", Json());
    const Json &comptable = corps.value("duree_mois_comptable", Json());
    return Json{{"id", id},
                {"code", corps.value("code", Json())},
                {"libelle", corps.value("libelle", Json())},
                {"compte", corps.value("compte", Json())},
                {"methode", corps.value("methode", Json())},
                {"duree_mois_comptable", comptable},
                // Sans durée fiscale, la comptable vaut.
                {"duree_mois_fiscale", fiscale.is_null() ? comptable : fiscale},
                {"coefficient", corps.value("coefficient", Json())},
                {"tva_deductible", vraiDe(corps, "tva_deductible", true)}};
}

Reponse listerFamilles(ContexteEssai &contexte, const RequeteDossier &requete)
{
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    if (!registre)
        return introuvable();
    Json data = Json::array();
    for (const Json &f : registre->familles)
        data.push_back(f);
    return Reponse::json(Json{{"data", data}});
}

// Serves both creation and change: without an id a family is added and answered with 201, with an
// id the matching one is replaced or the answer is not found.
Reponse enregistrerFamille(ContexteEssai &contexte, const RequeteDossier &requete, std::optional<qint64> id)
{
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    if (!registre)
        return introuvable();
    // Points at the family inside the register so that it can be replaced where it stands. The
    // pointer stays good because nothing is added to the list before it is used.
    Json *existante = nullptr;
    if (id) {
        for (Json &f : registre->familles)
            if (f.value("id", qint64(0)) == *id)
                existante = &f;
        if (!existante)
            return introuvable();
    }
    const Json corps = requete.corps();
    // Zero stands for « no family to skip » in the duplicate check; the ids given out below start
    // at 1.
    const qint64 cible = id.value_or(0);
    const Erreurs erreurs = controlerFamille(corps, *registre, cible);
    if (!erreurs.isEmpty())
        return erreurChamps(erreurs.first().second, erreurs);
    if (existante) {
        *existante = familleDuCorps(corps, *id);
        return Reponse::json(Json{{"data", *existante}});
    }
    // One more than the highest id in use, not the number of families: ids 1, 2 and 5 give 6, and
    // an empty list gives 1. Gaps are not filled.
    qint64 prochain = 1;
    for (const Json &f : registre->familles)
        prochain = std::max(prochain, f.value("id", qint64(0)) + 1);
    registre->familles.append(familleDuCorps(corps, prochain));
    return Reponse::json(Json{{"data", registre->familles.last()}}, 201);
}

// --- Archive de remise.

Reponse telechargerRemise(ContexteEssai &contexte, const RequeteDossier &requete)
{
    // The archive carries the records as stored, with no masking, so the right to see amounts is
    // required as well as the right to change settings. The test comes before the lookup, so a
    // caller without the rights gets 403 even for an unknown dossier.
    if (!requete.acces.possede(QStringLiteral("dossier.regler")) || !requete.acces.voirMontants)
        return Reponse::erreur(403,
                               QStringLiteral("La remise du dossier demande le réglage du dossier et ses montants."));
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    ReglagesEssai *r = reglagesDuDossier(contexte, requete.dossier());
    if (!registre || !r)
        return introuvable();
    Json biens = Json::array();
    for (const auto &[idBien, bien] : registre->biens)
        biens.push_back(bien);
    Json familles = Json::array();
    for (const Json &f : registre->familles)
        familles.push_back(f);
    // The text is produced once and the same bytes are both hashed and archived. Writing the JSON
    // out a second time for the archive would tie the digest to another buffer.
    const QByteArray registreJson = QByteArray::fromStdString(Json{{"biens", biens}, {"familles", familles}}.dump());
    const QByteArray reglagesJson = QByteArray::fromStdString(r->reglages.dump());
    // One line per file: the digest in hexadecimal, two spaces, then the name, the layout that «
    // sha256sum -c » reads. The names must stay those used in the archive below.
    const QByteArray empreintes =
        QCryptographicHash::hash(registreJson, QCryptographicHash::Sha256).toHex() + "  registre.json\n" +
        QCryptographicHash::hash(reglagesJson, QCryptographicHash::Sha256).toHex() + "  reglages.json\n";
    const QByteArray lisezmoi = QStringLiteral("Archive de remise du dossier (serveur d’essai).\n"
                                               "Import : php artisan tavelin:dossier:importer archive.zip\n")
                                    .toUtf8();
    const QByteArray archive = ecrireArchiveZip({{QStringLiteral("LISEZMOI.txt"), lisezmoi},
                                                 {QStringLiteral("registre.json"), registreJson},
                                                 {QStringLiteral("reglages.json"), reglagesJson},
                                                 {QStringLiteral("EMPREINTES.sha256"), empreintes}});
    // The dossier's code goes into the file name; when it is absent or empty the word « dossier »
    // takes its place, so the name does not end on a blank.
    const QString code = texte(r->reglages.value("numerotation", Json::object()), "dossier");
    return Reponse::octets(archive, "application/zip")
        .avecNomFichier(QStringLiteral("Tavelin remise %1.zip").arg(code.isEmpty() ? QStringLiteral("dossier") : code));
}

// --- Lien vers la Box.

// Une Box d'essai : en HTTPS, un certificat dont l'empreinte dérive de l'adresse ; sinon aucun.
Json sonde(const QString &adresse)
{
    const QUrl url(adresse.contains(QStringLiteral("://")) ? adresse : QStringLiteral("http://") + adresse);
    Json data{{"adresse", versStdString(url.toString(QUrl::StripTrailingSlash))},
              {"nom", "Box Dossivo d’essai"},
              {"version", "3.4"}};
    if (url.scheme() == u"https") {
        // Only the host enters the digest, so the port and the path do not change it. The same
        // host gives the same value on each call, which relierBox depends on.
        const QByteArray brute = QCryptographicHash::hash(url.host().toUtf8(), QCryptographicHash::Sha256).toHex();
        QStringList paires;
        // The full digest has 64 hexadecimal digits. The readable form takes the first 32, two by
        // two, which makes 16 pairs separated by colons; the comparison when linking uses the full
        // one.
        for (int i = 0; i < 32; i += 2)
            paires << QString::fromLatin1(brute.mid(i, 2)).toUpper();
        data["empreinte"] = brute.toStdString();
        data["empreinte_lisible"] = versStdString(paires.join(QLatin1Char(':')));
    } else {
        // Both keys are sent as null over plain http, so the answer has the same fields as over
        // https.
        data["empreinte"] = nullptr;
        data["empreinte_lisible"] = nullptr;
    }
    return data;
}

Reponse sonderBox(const RequeteDossier &requete)
{
    // An address that is absent, not text or made only of spaces ends up empty, and gets its own
    // message before the URL is examined.
    const QString adresse = texte(requete.corps(), "adresse").trimmed();
    if (adresse.isEmpty())
        return erreurChamps(QStringLiteral("Donnez l’adresse de la Box."),
                            {{QStringLiteral("adresse"), QStringLiteral("Donnez l’adresse de la Box.")}});
    // Applies the same scheme rule as the probe, so what is checked here is the very URL that the
    // probe will build.
    if (!QUrl(adresse.contains(QStringLiteral("://")) ? adresse : QStringLiteral("http://") + adresse).isValid())
        return erreurChamps(QStringLiteral("Cette adresse ne se lit pas."),
                            {{QStringLiteral("adresse"), QStringLiteral("Cette adresse ne se lit pas.")}});
    return Reponse::json(Json{{"data", sonde(adresse)}});
}

Reponse relierBox(ContexteEssai &contexte, const RequeteDossier &requete)
{
    ReglagesEssai *r = reglagesDuDossier(contexte, requete.dossier());
    if (!r)
        return introuvable();
    const Json corps = requete.corps();
    static const QRegularExpression sixChiffres(QStringLiteral("^\\d{6}$"));
    const QString code = texte(corps, "code");
    // Any six digits are accepted except 000000, which has the right form but is refused, so the
    // refusal can be obtained at will.
    if (!sixChiffres.match(code).hasMatch() || code == u"000000")
        return erreurChamps(
            QStringLiteral("Code refusé par la Box : il a expiré ou a déjà servi."),
            {{QStringLiteral("code"), QStringLiteral("Code refusé par la Box : il a expiré ou a déjà servi.")}});
    // The probe is run again instead of trusting the earlier answer, and the client must send back
    // the fingerprint it was shown. Changing the host between the two steps over https gives
    // another digest and stops the link. Over http both sides are null and match.
    const Json vue = sonde(texte(corps, "adresse"));
    if (vue.value("empreinte", Json()) != corps.value("empreinte", Json()))
        return erreurChamps(
            QStringLiteral("L’empreinte ne correspond plus au certificat de la Box."),
            {{QStringLiteral("empreinte"), QStringLiteral("L’empreinte ne correspond plus au certificat de la Box.")}});
    const QString dossier = texte(r->reglages.value("numerotation", Json::object()), "dossier");
    // The link is built from the fresh probe and from the caller's name, not from the body's own
    // text. Linking again simply replaces the previous link. The time is in UTC.
    r->lien = Json{{"adresse", vue.at("adresse")},
                   {"source", versStdString(QStringLiteral("Tavelin · ") + dossier)},
                   {"relie_le", versStdString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))},
                   {"box", vue.at("nom")},
                   {"version", vue.at("version")},
                   {"empreinte_lisible", vue.at("empreinte_lisible")},
                   {"relie_par", versStdString(requete.acces.nom)},
                   {"etat", "relie"}};
    return Reponse::json(Json{{"data", *r->lien}}, 201);
}

Reponse delierBox(ContexteEssai &contexte, const RequeteDossier &requete)
{
    ReglagesEssai *r = reglagesDuDossier(contexte, requete.dossier());
    if (!r)
        return introuvable();
    // With no link there is nothing to undo, so repeating the request answers 404 the second time.
    if (!r->lien)
        return Reponse::erreur(404, QStringLiteral("Ce dossier n’est relié à aucune Box."));
    r->lien.reset();
    return Reponse::json(Json{{"data", {{"box_prevenue", true}}}});
}

} // namespace

void poserDomaineReglages(ContexteEssai &contexte)
{
    ContexteEssai *c = &contexte;
    // Les biens qui entrent au registre sans numéro tapé prennent celui du modèle du dossier.
    for (const qint64 dossier : contexte.dossiers())
        if (RegistreDossier *registre = registreDuDossier(contexte, dossier)) {
            // The register calls back into the settings through this function, so a number follows
            // the model in force at the time of the call and not the one present at start-up. The
            // dossier id is copied because the loop variable is gone by then.
            registre->numeroteur = [c, dossier](const Json &bien) {
                return prochainNumeroInventaire(*c, dossier, bien);
            };
            // The companion of the function above: it lets the register ask, for a given record,
            // whether its number must be refused under the dossier's settings.
            registre->refusNumero = [c, dossier](const Json &bien) { return refusNumeroInventaire(*c, dossier, bien); };
        }

    RoutesDomaine routes = contexte.routes("reglages");
    const QString base = QStringLiteral("/api/dossiers/{dossier}");
    // The settings and Box writes share this right. Writes to families require « biens.qualifier »
    // instead.
    const QStringList regler{QStringLiteral("dossier.regler")};
    routes.lecture(base + QStringLiteral("/reglages"), [c](const RequeteDossier &r) { return lireReglages(*c, r); });
    routes.ecriture("PATCH", base + QStringLiteral("/reglages"), regler,
                    [c](const RequeteDossier &r) { return modifierReglages(*c, r); });
    routes.lecture(base + QStringLiteral("/familles"), [c](const RequeteDossier &r) { return listerFamilles(*c, r); });
    // Passing nullopt is what makes this a creation; the route below passes the id taken from the
    // path.
    routes.ecriture("POST", base + QStringLiteral("/familles"), {QStringLiteral("biens.qualifier")},
                    [c](const RequeteDossier &r) { return enregistrerFamille(*c, r, std::nullopt); });
    routes.ecriture("PATCH", base + QStringLiteral("/familles/{famille}"), {QStringLiteral("biens.qualifier")},
                    [c](const RequeteDossier &r) {
                        bool ok = false;
                        const qint64 id = r.variable(QStringLiteral("famille")).toLongLong(&ok);
                        // An id that is not a number is answered as not found. Passing it on as
                        // nullopt would have created a family instead of changing one.
                        return ok ? enregistrerFamille(*c, r, id) : introuvable();
                    });
    // Registered as a plain reading, with no right listed here: telechargerRemise tests the rights
    // itself.
    routes.lecture(base + QStringLiteral("/remise"), [c](const RequeteDossier &r) { return telechargerRemise(*c, r); });
    routes.lecture(base + QStringLiteral("/ged"), [c](const RequeteDossier &r) {
        ReglagesEssai *reglages = reglagesDuDossier(*c, r.dossier());
        if (!reglages)
            return introuvable();
        // A dossier without a link answers normally with null data, which keeps « not linked »
        // distinct from an unknown dossier, answered as not found.
        return Reponse::json(Json{{"data", reglages->lien ? *reglages->lien : Json()}});
    });
    // This handler captures nothing: the probe depends only on the address sent and stores
    // nothing, so the link is made only by the route that follows.
    routes.ecriture("POST", base + QStringLiteral("/ged/sonde"), regler,
                    [](const RequeteDossier &r) { return sonderBox(r); });
    routes.ecriture("POST", base + QStringLiteral("/ged"), regler,
                    [c](const RequeteDossier &r) { return relierBox(*c, r); });
    routes.ecriture("DELETE", base + QStringLiteral("/ged"), regler,
                    [c](const RequeteDossier &r) { return delierBox(*c, r); });
}
