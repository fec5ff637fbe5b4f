/*
 * Turns a dossier's numbering template, a JSON list of segments, into inventory numbers. Settings
 * are loaded for the known dossiers on first access and then live in state held by the context,
 * beside the counters kept per prefix. To number an asset, the code resolves its family and site
 * codes, picks a counter, composes candidates until the register holds no equal one, and stores
 * the value to start from next. The refusal check reads the same template and codes without moving
 * a counter, and numbering does not repeat it. The example number runs the real numbering, then
 * puts the counters back.
 */
#include "domaines/etat_reglages.h"

#include "contexte_essai.h"
#include "domaines/etat_lieux.h"
#include "domaines/etat_registre.h"

#include <algorithm>

namespace {

struct EtatReglages {
    bool seme = false;
    QHash<qint64, ReglagesEssai> dossiers;
};

// Gives an empty string for a missing key, a null or a non-string value. The object test comes
// first because value() throws on JSON that is not an object.
QString texte(const Json &objet, const char *cle)
{
    const Json &v = objet.is_object() ? objet.value(cle, Json()) : Json();
    return v.is_string() ? versQString(v.get<std::string>()) : QString();
}

// Reduces a code to A-Z and 0-9: upper case first, then accents folded, then the rest dropped, so
// "Éq-12" becomes "EQ12". Upper-casing must come first because the accent table only lists
// capitals. The result can be empty, which the refusal check treats as no code.
QString normaliser(const QString &code)
{
    static const QList<std::pair<QString, QChar>> accents{
        {QStringLiteral("ÀÂÄ"), u'A'}, {QStringLiteral("Ç"), u'C'},  {QStringLiteral("ÉÈÊË"), u'E'},
        {QStringLiteral("ÎÏ"), u'I'},  {QStringLiteral("ÔÖ"), u'O'}, {QStringLiteral("ÙÛÜ"), u'U'},
    };
    QString resultat;
    for (QChar c : code.toUpper()) {
        for (const auto &[groupe, lettre] : accents)
            if (groupe.contains(c))
                c = lettre;
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            resultat.append(c);
    }
    return resultat;
}

// Luhn check digit: from the right, every second digit starting with the last is doubled, and 9 is
// taken off when that exceeds 9. For "000017", 7 gives 14 then 5, plus 1 makes 6, so the key is 4.
int cleLuhn(const QString &chiffres)
{
    int somme = 0;
    bool doubler = true;
    for (qsizetype i = chiffres.size() - 1; i >= 0; --i) {
        int c = chiffres.at(i).digitValue();
        if (doubler && (c *= 2) > 9)
            c -= 9;
        somme += c;
        doubler = !doubler;
    }
    // The outer modulo turns 10 into 0 when the sum is already a multiple of 10.
    return (10 - somme % 10) % 10;
}

// Les codes d'un bien : sa famille et la racine de son lieu.
std::pair<QString, QString> codesDuBien(ContexteEssai &contexte, qint64 dossier, const Json &bien)
{
    QString famille, site;
    if (RegistreDossier *registre = registreDuDossier(contexte, dossier))
        if (bien.value("famille_id", Json()).is_number_integer())
            if (const Json *f = registre->famille(bien.at("famille_id").get<qint64>()))
                famille = texte(*f, "code");
    if (LieuxDossier *lieux = lieuxDuDossier(contexte, dossier))
        if (bien.value("lieu_id", Json()).is_number_integer())
            if (const Json *lieu = lieux->lieu(bien.at("lieu_id").get<qint64>())) {
                // The site code comes from the first place on the path. The asset's own place
                // stands in when the path is empty or its first id is not found.
                const QList<qint64> chemin = idsChemin(*lieu);
                const Json *racine = chemin.isEmpty() ? lieu : lieux->lieu(chemin.first());
                site = texte(racine ? *racine : *lieu, "code");
            }
    return {famille, site};
}

// Le préfixe d'un numéro : ce que rendent les éléments avant le compteur.
QString prefixe(const Json &segments, const QString &dossier, const QString &famille, const QString &site)
{
    // Segments after the first counter do not take part in the key, so they share one count. A
    // year segment placed before it does, so the count starts again at 1 when the year changes.
    Json avant = Json::array();
    for (const Json &s : segments) {
        if (texte(s, "type") == u"compteur")
            break;
        avant.push_back(s);
    }
    return composerNumeroEssai(avant, dossier, famille, site, 0);
}

} // namespace

ReglagesEssai *reglagesDuDossier(ContexteEssai &contexte, qint64 dossier)
{
    EtatReglages &etat = contexte.etat<EtatReglages>();
    if (!etat.seme) {
        etat.seme = true;
        for (const qint64 id : contexte.dossiers()) {
            ReglagesEssai r;
            const QString base = QStringLiteral("dossiers/%1/").arg(id);
            const Json reglages = contexte.lireDonnee(base + QStringLiteral("reglages.json"));
            if (reglages.is_object() && reglages.value("data", Json()).is_object())
                r.reglages = reglages.at("data");
            const Json ged = contexte.lireDonnee(base + QStringLiteral("ged.json"));
            if (ged.is_object() && ged.value("data", Json()).is_object())
                r.lien = ged.at("data");
            // An entry is inserted even when neither file gave usable data, leaving empty settings
            // and no link. A null result therefore means an id outside the context's list of
            // dossiers.
            etat.dossiers.insert(id, std::move(r));
        }
    }
    const auto it = etat.dossiers.find(dossier);
    return it == etat.dossiers.end() ? nullptr : &*it;
}

QString composerNumeroEssai(const Json &segments, const QString &dossier, const QString &famille, const QString &site,
                            qint64 compteur, const QDate &jour)
{
    // The width is looked up before composing because a "cle" segment may stand ahead of the
    // counter and needs the padded digits. It is kept between 1 and 10, and is 6 when the template
    // has no counter.
    qint64 largeur = 6;
    for (const Json &s : segments)
        if (texte(s, "type") == u"compteur") {
            largeur = std::clamp<qint64>(
                s.value("chiffres", Json(6)).is_number_integer() ? s.at("chiffres").get<qint64>() : 6, 1, 10);
            break;
        }
    // Padding only lengthens: 42 on five digits gives "00042", while a counter longer than the
    // width keeps all its digits.
    const QString chiffres = QString::number(compteur).rightJustified(int(largeur), u'0');
    const QString annee = QString::number(jour.year());
    QString numero;
    for (const Json &s : segments) {
        const QString type = texte(s, "type");
        if (type == u"texte" || type.isEmpty())
            numero += texte(s, "valeur");
        else if (type == u"dossier")
            numero += normaliser(dossier);
        else if (type == u"famille")
            numero += normaliser(famille);
        else if (type == u"site")
            numero += normaliser(site);
        else if (type == u"annee")
            numero += annee;
        else if (type == u"annee2")
            numero += annee.right(2);
        else if (type == u"compteur")
            numero += chiffres;
        else if (type == u"cle")
            numero += QString::number(cleLuhn(chiffres));
    }
    return numero;
}

std::optional<std::pair<QString, QString>> refusNumeroInventaire(ContexteEssai &contexte, qint64 dossier,
                                                                 const Json &bien)
{
    RegistreDossier *registre = registreDuDossier(contexte, dossier);
    ReglagesEssai *r = reglagesDuDossier(contexte, dossier);
    if (!registre || !r)
        return std::nullopt;
    const Json numerotation = r->reglages.value("numerotation", Json::object());
    if (!numerotation.is_object() || !numerotation.value("segments", Json()).is_array())
        return std::nullopt;
    bool famille = false, site = false, codeDossier = false;
    for (const Json &s : numerotation.at("segments")) {
        const QString type = texte(s, "type");
        famille = famille || type == u"famille";
        site = site || type == u"site";
        codeDossier = codeDossier || type == u"dossier";
    }
    const auto [codeFamille, codeSite] = codesDuBien(contexte, dossier, bien);
    // The code is tested after normalisation, so one made only of punctuation counts as missing.
    // Family, then site, then dossier are checked, and just the first obstacle is reported.
    if (famille && normaliser(codeFamille).isEmpty()) {
        const Json &id = bien.value("famille_id", Json());
        // Separates an asset with no known family, where the user must choose one, from a family
        // that exists but has no usable code.
        const Json *f = id.is_number_integer() ? registre->famille(id.get<qint64>()) : nullptr;
        if (!f)
            return std::pair{QStringLiteral("famille_id"),
                             QStringLiteral("Le numéro d’inventaire du dossier commence par le code de la famille : "
                                            "choisissez la famille du bien, ou tapez son numéro.")};
        return std::pair{QStringLiteral("famille_id"),
                         QStringLiteral("La famille « %1 » n’a pas de code, et le numéro d’inventaire du dossier "
                                        "en demande un : donnez-lui un code, ou tapez le numéro du bien.")
                             .arg(texte(*f, "libelle"))};
    }
    if (site && normaliser(codeSite).isEmpty())
        return std::pair{QStringLiteral("lieu_id"),
                         QStringLiteral("Le numéro d’inventaire du dossier demande le code du site du bien : "
                                        "rangez le bien dans un site qui a un code, ou tapez son numéro.")};
    if (codeDossier && normaliser(texte(numerotation, "dossier")).isEmpty())
        return std::pair{QString(),
                         QStringLiteral("Le dossier n’a pas de code, et son numéro d’inventaire en demande un : "
                                        "tapez le numéro du bien.")};
    return std::nullopt;
}

QString prochainNumeroInventaire(ContexteEssai &contexte, qint64 dossier, const Json &bien)
{
    RegistreDossier *registre = registreDuDossier(contexte, dossier);
    ReglagesEssai *r = reglagesDuDossier(contexte, dossier);
    if (!registre)
        return {};
    const Json numerotation = r ? r->reglages.value("numerotation", Json::object()) : Json::object();
    // Without a usable template the register's own numbering takes over.
    if (!r || !numerotation.is_object() || !numerotation.value("segments", Json()).is_array())
        return registre->nouveauNumero();
    const Json &segments = numerotation.at("segments");
    const QString code = texte(numerotation, "dossier");
    const auto [famille, site] = codesDuBien(contexte, dossier, bien);
    const bool parPrefixe = texte(numerotation, "compteur") == u"prefixe";
    const QString cle = prefixe(segments, code, famille, site);
    // Two scopes: one counter per prefix, starting at 1 for a prefix not met before, or the
    // register's single counter whatever the prefix.
    qint64 compteur = parPrefixe ? r->compteursPrefixe.value(cle, 1) : registre->prochainNumero;
    QString numero = composerNumeroEssai(segments, code, famille, site, compteur);
    // Skips numbers already in the register, for instance typed by hand. From counter 7 with 7 and
    // 8 taken, the asset gets 9 and 10 is stored.
    while (registre->numeroPris(numero))
        numero = composerNumeroEssai(segments, code, famille, site, ++compteur);
    if (parPrefixe)
        r->compteursPrefixe.insert(cle, compteur + 1);
    else
        registre->prochainNumero = int(compteur + 1);
    return numero;
}

QString exempleNumeroInventaire(ContexteEssai &contexte, qint64 dossier)
{
    RegistreDossier *registre = registreDuDossier(contexte, dossier);
    ReglagesEssai *r = reglagesDuDossier(contexte, dossier);
    if (!registre || !r)
        return {};
    // Le calcul du prochain numéro, sur une copie des compteurs.
    const int prochain = registre->prochainNumero;
    const QHash<QString, qint64> compteurs = r->compteursPrefixe;
    Json bien = Json::object();
    if (!registre->familles.isEmpty())
        bien["famille_id"] = registre->familles.first().value("id", Json());
    if (LieuxDossier *lieux = lieuxDuDossier(contexte, dossier))
        if (!lieux->lieux.isEmpty())
            bien["lieu_id"] = lieux->lieux.first().value("id", Json());
    const QString numero = prochainNumeroInventaire(contexte, dossier, bien);
    // Both counters are restored because the template's scope decides which one the call moved.
    registre->prochainNumero = prochain;
    r->compteursPrefixe = compteurs;
    return numero;
}
