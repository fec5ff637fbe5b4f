// La reprise d'un registre tenu ailleurs : lecture du fichier (CSV seulement), analyse qui
// recalcule chaque ligne comme si le bien était au registre, puis import des lignes valides.
// Rien n'est gardé entre deux appels : chaque appel renvoie le fichier.

#include "contexte_essai.h"
#include "domaines/classeur_essai.h"
#include "domaines/domaines.h"
#include "domaines/etat_registre.h"
#include "domaines/lecture_json.h"

#include <QRegularExpression>
#include <QStringList>

#include <map>

namespace {

// The right asked by the three routes below, including the two that change nothing in the
// registry.
const QString proposer = QStringLiteral("biens.proposer");

// A column the import knows how to use. The key serves in three places: the proposal sent to the
// client, the colonnes[...] fields it sends back, and the lookups of analyserLigne.
struct Role {
    const char *cle;
    const char *libelle;
    // Without a column for such a role, analyserOuImporter analyses no line at all. The optional
    // roles may be needed by a given line all the same, such as a compte when no famille is known.
    bool obligatoire;
    QStringList motifs; // reconnus dans les titres, en minuscules
};

// The order matters, as proposerColonnes serves the roles from first to last. A title "Durée
// d’amortissement" matches both duree and cumul; duree comes first and takes it, if it has no
// column yet.
const QList<Role> &roles()
{
    static const QList<Role> liste{
        {"designation", "Désignation", true, {"désignation", "designation", "libellé", "libelle"}},
        {"valeur_origine", "Valeur d’origine", true, {"valeur", "montant", "coût", "cout"}},
        {"date_mise_en_service", "Date de mise en service", true, {"date", "service", "acquisition"}},
        {"ancien_numero", "Ancien numéro", false, {"numéro", "numero", "n°", "code"}},
        {"famille", "Famille", false, {"famille", "catégorie", "categorie"}},
        {"compte", "Compte", false, {"compte"}},
        {"duree", "Durée (années)", false, {"durée", "duree"}},
        {"cumul", "Amortissements cumulés", false, {"cumul", "amortissement"}},
        {"lieu", "Lieu", false, {"lieu", "emplacement"}},
    };
    return liste;
}

std::string s(const QString &t)
{
    return versStdString(t);
}

// Une ligne CSV : séparateur donné, champs entre guillemets doublés à l'intérieur.
QStringList cellulesCsv(const QString &ligne, QChar separateur)
{
    // Goes through the line once, with a flag for being inside quotes. With ';' as separator,
    // 12;"Table ""ronde"";bois" gives two cells: 12 and Table "ronde";bois. The line is already
    // cut from its neighbours, so a quoted field cannot contain a line break.
    QStringList cellules;
    QString courant;
    bool guillemets = false;
    for (qsizetype i = 0; i < ligne.size(); ++i) {
        const QChar c = ligne[i];
        if (guillemets) {
            // Must come before the closing case: two quotes in a row stand for one character, and
            // the index skips the second so that it does not close the field.
            if (c == u'"' && i + 1 < ligne.size() && ligne[i + 1] == u'"') {
                courant += u'"';
                ++i;
            } else if (c == u'"') {
                guillemets = false;
            } else {
                courant += c;
            }
        } else if (c == u'"') {
            guillemets = true;
        } else if (c == separateur) {
            cellules.append(courant.trimmed());
            courant.clear();
        } else {
            courant += c;
        }
    }
    // The last cell has no separator after it, so it is added here. A line ending with a separator
    // therefore gives a final empty cell.
    cellules.append(courant.trimmed());
    return cellules;
}

// The same form for both kinds of file, so what follows need not know which one was sent.
struct Fichier {
    QList<QStringList> lignes; // l'en-tête d'abord
    QString nom;
};

// Fills fichier and returns nothing on success, or returns the refusal to send back. After success
// there are at least two lines: the titles and one line of data.
std::optional<Reponse> lireFichier(const RequeteDossier &requete, Fichier &fichier)
{
    const PartieMultipart *partie = requete.requete.partie(QStringLiteral("fichier"));
    if (!partie || partie->octets.isEmpty())
        return erreurChamps(QStringLiteral("Aucun fichier reçu."),
                            {{QStringLiteral("fichier"), QStringLiteral("Choisissez le fichier à reprendre.")}});
    // A part sent without a name is read as CSV, because the name's extension alone picks the
    // branch.
    fichier.nom = partie->nomFichier.value_or(QStringLiteral("registre.csv"));
    if (fichier.nom.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        // La première feuille du classeur, ses lignes vides écartées comme celles d'un CSV.
        const std::optional<QList<QStringList>> classeur = lireClasseur(partie->octets);
        if (!classeur)
            return erreurChamps(QStringLiteral("Ce classeur ne se lit pas."),
                                {{QStringLiteral("fichier"), QStringLiteral("Choisissez un classeur Excel (.xlsx).")}});
        for (const QStringList &ligne : *classeur)
            if (!ligne.join(QString()).trimmed().isEmpty())
                fichier.lignes.append(ligne);
    } else {
        QString contenu = QString::fromUtf8(partie->octets);
        // A byte order mark left at the start would become part of the first title.
        if (contenu.startsWith(QChar(0xFEFF)))
            contenu.remove(0, 1);
        // Accepts Windows and Unix line ends. Empty lines are dropped here, but a line made of
        // separators alone is kept and will be analysed.
        const QStringList lignes = contenu.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
        const QString premiere = lignes.value(0);
        // The separator is guessed from the titles alone, and a tie goes to the semicolon.
        // "Désignation;Valeur, HT;Date" has two semicolons against one comma, so ';' is used for
        // the whole file.
        const QChar separateur = premiere.count(u';') >= premiere.count(u',') ? u';' : u',';
        for (const QString &ligne : lignes)
            fichier.lignes.append(cellulesCsv(ligne, separateur));
    }
    if (fichier.lignes.size() < 2)
        return erreurChamps(
            QStringLiteral("Le fichier n’a pas de ligne sous ses titres."),
            {{QStringLiteral("fichier"), QStringLiteral("Une ligne de titres, puis un bien par ligne.")}});
    return std::nullopt;
}

// Proposition : chaque rôle prend la première colonne libre dont le titre contient un motif.
Json proposerColonnes(const QStringList &entete)
{
    Json colonnes = Json::object();
    // Columns already given to a role, so that no column is proposed twice. A role with no
    // matching title is simply absent from the result.
    QList<int> prises;
    for (const Role &role : roles())
        for (int j = 0; j < entete.size() && !colonnes.contains(role.cle); ++j) {
            if (prises.contains(j))
                continue;
            const QString titre = entete[j].toLower();
            for (const QString &motif : role.motifs)
                if (titre.contains(motif)) {
                    colonnes[role.cle] = j;
                    prises.append(j);
                    break;
                }
        }
    return colonnes;
}

// First step of the import: shows what the file holds and proposes a column for each role it can
// match. The client may correct the proposal, then sends the file again with its choices.
Reponse lecture(ContexteEssai &contexte, const RequeteDossier &requete)
{
    if (!registreDuDossier(contexte, requete.dossier()))
        return introuvable();
    Fichier fichier;
    if (const auto refus = lireFichier(requete, fichier))
        return *refus;
    Json entete = Json::array();
    for (const QString &t : fichier.lignes[0])
        entete.push_back(s(t));
    Json listeRoles = Json::array();
    for (const Role &r : roles())
        listeRoles.push_back(Json{{"cle", r.cle}, {"libelle", r.libelle}, {"obligatoire", r.obligatoire}});
    Json apercu = Json::array();
    // Starts at 1 to pass over the titles and shows at most five lines of data.
    for (qsizetype i = 1; i < fichier.lignes.size() && i <= 5; ++i) {
        Json ligne = Json::array();
        for (const QString &t : fichier.lignes[i])
            ligne.push_back(s(t));
        apercu.push_back(ligne);
    }
    return Reponse::json(Json{{"ligne_entete", 0},
                              {"entete", entete},
                              {"colonnes", proposerColonnes(fichier.lignes[0])},
                              {"roles", listeRoles},
                              {"apercu", apercu},
                              {"lignes", fichier.lignes.size() - 1},
                              {"date_cumul", nullptr}});
}

// Reads a whole number written with spaces between its groups, "1 250 000" giving 1250000. Empty
// text, decimals such as "12,5" and letters give no value. A minus sign is accepted, so callers
// that need a positive number test it themselves.
std::optional<qint64> nombre(QString texte)
{
    // Besides the plain space, the two no-break spaces common in French number formats are
    // removed, as toLongLong would refuse them.
    texte.remove(u' ').remove(QChar(0x202F)).remove(QChar(0x00A0));
    bool ok = false;
    const qint64 n = texte.toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

// Tries 31/12/2024 first, then 2024-12-31. A day that does not exist, such as 31/02/2024, fails
// both and gives an invalid date, which the caller must test.
QDate date(const QString &texte)
{
    const QDate d = QDate::fromString(texte, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : QDate::fromString(texte, Qt::ISODate);
}

// The client's choices, read again at each call. A role missing from colonnes was not designated,
// and its cells read as empty.
struct Parametres {
    std::map<std::string, int> colonnes;
    QDate dateCumul;
    qint64 tolerance = 0;
    bool ignorerErreurs = false;
    bool numeroPrincipal = false;
};

Parametres lireParametres(const RequeteDossier &requete, const RegistreDossier &registre)
{
    Parametres p;
    const auto texte = [&](const QString &nom) {
        const PartieMultipart *partie = requete.requete.partie(nom);
        return partie ? partie->texte() : QString();
    };
    for (const Role &r : roles()) {
        bool ok = false;
        // A missing field gives an empty text, which toInt refuses, so the role stays out of the
        // map instead of pointing at column 0.
        const int j = texte(QStringLiteral("colonnes[%1]").arg(QLatin1String(r.cle))).toInt(&ok);
        if (ok)
            p.colonnes[r.cle] = j;
    }
    p.dateCumul = QDate::fromString(texte(QStringLiteral("date_cumul")), Qt::ISODate);
    // By default, accumulated depreciation is compared one year before the end of the current
    // year: an end on 2025-12-31 gives 2024-12-31.
    if (!p.dateCumul.isValid())
        p.dateCumul = registre.finExercice.addYears(-1);
    // With no readable tolerance, a difference of 1 is already a gap.
    p.tolerance = nombre(texte(QStringLiteral("tolerance"))).value_or(0);
    p.ignorerErreurs = texte(QStringLiteral("ignorer_erreurs")) == u"1";
    p.numeroPrincipal = texte(QStringLiteral("numero_principal")) == u"1";
    return p;
}

// The result for one line of the file, kept between the counting and the import so that both rely
// on the same calculation.
struct LigneAnalysee {
    Json bien;
    // Stays null for a line with nothing to report; is_object() is the test used later to tell
    // them apart.
    Json rapport;
    QString compte;
    // Empty if the file gives no cumul or one that cannot be read; the calculated figure then
    // stands in for it in the totals.
    std::optional<qint64> cumulFichier;
    qint64 cumulCalcule = 0;
    bool enErreur = false;
};

// Accepts the label or the code, whatever the case, and the first match wins. The pointer leads
// into the registry, so it holds while familles is not changed.
const Json *familleDe(const RegistreDossier &registre, const QString &texte)
{
    for (const Json &f : registre.familles)
        if (versQString(chaineDe(f, "libelle")).compare(texte, Qt::CaseInsensitive) == 0 ||
            versQString(chaineDe(f, "code")).compare(texte, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Turns the cells of one line into a bien, with its errors and warnings. It does not change the
// registry, so an analysis can be repeated freely. An error keeps the line out of the import; a
// warning does not.
LigneAnalysee analyserLigne(const RegistreDossier &registre, const Parametres &p, const QStringList &cellules,
                            qint64 rang)
{
    const auto cellule = [&](const char *role) {
        const auto it = p.colonnes.find(role);
        // value() returns an empty text beyond the end, so a short line or an absurd column number
        // ends in an ordinary missing-cell error.
        return it == p.colonnes.end() ? QString() : cellules.value(it->second);
    };
    LigneAnalysee l;
    Json erreurs = Json::array(), avertissements = Json::array();
    const QString designation = cellule("designation");
    const std::optional<qint64> valeur = nombre(cellule("valeur_origine"));
    const QDate service = date(cellule("date_mise_en_service"));
    if (designation.isEmpty())
        erreurs.push_back("Désignation absente.");
    if (!valeur || *valeur <= 0)
        erreurs.push_back("Valeur d’origine illisible.");
    if (!service.isValid())
        erreurs.push_back("Date de mise en service illisible (jj/mm/aaaa).");
    const Json *famille = familleDe(registre, cellule("famille"));
    if (!cellule("famille").isEmpty() && !famille)
        avertissements.push_back(s(QStringLiteral("Famille inconnue : ") + cellule("famille") + u'.'));
    // An account written in the file wins over that of the famille, which serves when the cell is
    // empty.
    l.compte = cellule("compte").isEmpty() && famille ? versQString(chaineDe(*famille, "compte")) : cellule("compte");
    if (l.compte.isEmpty())
        erreurs.push_back("Ni compte ni famille connue.");
    const std::optional<qint64> annees = nombre(cellule("duree"));
    // The file counts in years and the plans in months: 5 gives 60. A missing, unreadable or
    // non-positive duration falls back on that of the famille, and without one the null value
    // triggers the error below.
    const Json duree = annees && *annees > 0 ? Json(*annees * 12)
                       : famille             ? famille->value("duree_mois_comptable", Json())
                                             : Json();
    if (!duree.is_number_integer())
        erreurs.push_back("Durée absente : indiquez-la ou la famille.");
    // Built even when errors were found, because the numbering check and the report read it. An
    // unreadable value is then 0, and the line is never inscribed.
    l.bien = Json{{"designation", s(designation)},
                  {"valeur_origine", valeur.value_or(0)},
                  {"valeur_residuelle", 0},
                  {"date_mise_en_service", s(service.toString(Qt::ISODate))},
                  {"date_acquisition", s(service.toString(Qt::ISODate))},
                  {"statut", "actif"},
                  {"compte", s(l.compte)},
                  {"famille_id", famille ? famille->value("id", Json()) : Json()},
                  {"ancien_numero", cellule("ancien_numero").isEmpty() ? Json() : Json(s(cellule("ancien_numero")))}};
    Json plans = Json::array();
    // The file carries a single duration, so the accounting and tax plans start out identical and
    // linear.
    for (const char *nature : {"comptable", "fiscal"})
        plans.push_back(
            Json{{"nature", nature}, {"methode", "lineaire"}, {"duree_mois", duree}, {"coefficient", nullptr}});
    l.bien["plans"] = plans;
    // Une ligne que le modèle de numéro ne sait pas numéroter (un code qu'il demande manque) est en
    // erreur, sauf quand elle garde son ancien numéro.
    if (!(p.numeroPrincipal && !cellule("ancien_numero").isEmpty()))
        if (const auto refusNumero = registre.refusPour(l.bien))
            erreurs.push_back(s(refusNumero->first == u"famille_id"
                                    ? QStringLiteral("Le numéro d’inventaire du dossier prend le code de la famille : "
                                                     "indiquez une famille connue qui a un code, ou gardez l’ancien "
                                                     "numéro.")
                                : refusNumero->first == u"lieu_id"
                                    ? QStringLiteral("Le numéro d’inventaire du dossier prend le code du site, que "
                                                     "la reprise ne donne pas : gardez l’ancien numéro.")
                                    : refusNumero->second));
    // Set after the numbering check, the last place that can add an error; a test placed earlier
    // would let such a line through.
    l.enErreur = !erreurs.empty();
    // Skipped for a line in error, whose date or duration may be missing. Only the year of the
    // cumul date enters the calculation.
    if (!l.enErreur)
        l.cumulCalcule = amortissementCumule(l.bien, planDeNature(l.bien, "comptable"), p.dateCumul.year());
    if (!cellule("cumul").isEmpty())
        l.cumulFichier = nombre(cellule("cumul"));
    // A gap equal to the tolerance passes. With a tolerance of 10, a file cumul of 4012 against
    // 4000 calculated differs by 12 and gives a warning.
    const bool ecartHors = !l.enErreur && l.cumulFichier && std::abs(l.cumulCalcule - *l.cumulFichier) > p.tolerance;
    if (ecartHors)
        avertissements.push_back(
            s(QStringLiteral("Cumul du fichier %1, recalculé %2.").arg(*l.cumulFichier).arg(l.cumulCalcule)));
    // Lines with neither error nor warning get no report, which keeps the answer short for a large
    // file.
    if (l.enErreur || ecartHors || !avertissements.empty())
        l.rapport = Json{{"rang", rang},
                         {"designation", s(designation)},
                         {"statut", l.enErreur ? "erreur" : "avertissement"},
                         {"ancien_numero", l.bien["ancien_numero"]},
                         {"numero", nullptr},
                         {"erreurs", erreurs},
                         {"avertissements", avertissements}};
    return l;
}

// Analyse et import : le même calcul, l'import inscrit en plus les lignes valides.
Reponse analyserOuImporter(ContexteEssai &contexte, const RequeteDossier &requete, bool importer)
{
    // Works in two passes: the first adds up the lines and decides whether the import is allowed,
    // the second inscribes them. Nothing is written before that decision, so a refused import
    // leaves the registry as it was.
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    if (!registre)
        return introuvable();
    Fichier fichier;
    if (const auto refus = lireFichier(requete, fichier))
        return *refus;
    const Parametres p = lireParametres(requete, *registre);
    Json bloquants = Json::array();
    for (const Role &r : roles())
        if (r.obligatoire && !p.colonnes.contains(r.cle))
            bloquants.push_back(s(QStringLiteral("La colonne « %1 » n’est pas désignée.").arg(r.libelle)));
    QList<LigneAnalysee> lignes;
    // With a required column missing, no line is analysed: the totals stay at 0 and the answer
    // carries the reasons instead of an error on each line.
    if (bloquants.empty())
        for (qsizetype i = 1; i < fichier.lignes.size(); ++i)
            lignes.append(analyserLigne(*registre, p, fichier.lignes[i], i + 1));
    qint64 aImporter = 0, enErreur = 0, ecarts = 0, valeur = 0, cumulFichier = 0, cumulCalcule = 0;
    std::map<QString, Json> comptes;
    Json rapport = Json::array();
    for (LigneAnalysee &l : lignes) {
        if (l.enErreur) {
            ++enErreur;
        } else {
            ++aImporter;
            const qint64 v = l.bien["valeur_origine"].get<qint64>();
            valeur += v;
            cumulCalcule += l.cumulCalcule;
            // A line without a cumul adds the calculated figure to both sides, so it creates no
            // gap in the totals.
            cumulFichier += l.cumulFichier.value_or(l.cumulCalcule);
            if (l.cumulFichier && std::abs(*l.cumulFichier - l.cumulCalcule) > p.tolerance)
                ++ecarts;
            // Creates a null entry the first time an account is met, which the next test fills
            // with zeros before the additions read it.
            Json &c = comptes[l.compte];
            if (c.is_null())
                c = Json{{"compte", s(l.compte)}, {"biens", 0},         {"valeur_origine", 0},
                         {"cumul_fichier", 0},    {"cumul_calcule", 0}, {"ecart", 0}};
            c["biens"] = c["biens"].get<qint64>() + 1;
            c["valeur_origine"] = c["valeur_origine"].get<qint64>() + v;
            c["cumul_calcule"] = c["cumul_calcule"].get<qint64>() + l.cumulCalcule;
            c["cumul_fichier"] = c["cumul_fichier"].get<qint64>() + l.cumulFichier.value_or(l.cumulCalcule);
            // Positive when the calculation exceeds the file: 4000 against 4012 gives -12. Gaps of
            // opposite signs cancel out within an account, while ecarts counts the lines
            // concerned.
            c["ecart"] = c["cumul_calcule"].get<qint64>() - c["cumul_fichier"].get<qint64>();
        }
    }
    // Needs at least one valid line, and no line in error unless the client chose to leave those
    // out. An analysis goes on even when this is false, so that the client can see why.
    const bool permis = bloquants.empty() && aImporter > 0 && (enErreur == 0 || p.ignorerErreurs);
    if (importer && !permis)
        return Reponse::erreur(422, bloquants.empty() ? QStringLiteral("Des lignes sont en erreur : écartez-les ou "
                                                                       "corrigez le fichier.")
                                                      : versQString(bloquants[0].get<std::string>()));
    qint64 importes = 0;
    // Runs for an analysis too, since it also gathers the reports; only the inscription depends on
    // importer.
    for (LigneAnalysee &l : lignes) {
        if (importer && !l.enErreur) {
            // The first bien serves as a pattern for its keys: its values are set to null so that
            // the new bien has the same fields as the others. The defaults come next, then the
            // values of the line, each layer covering the one before.
            Json bien = registre->biens.empty() ? Json::object() : registre->biens.begin()->second;
            for (auto &[k, v] : bien.items())
                v = nullptr;
            static const Json defauts{{"quantite", 1},    {"etat", "bon"},         {"elements", 0},
                                      {"composants", 0},  {"date_estimee", false}, {"montants_masques", false},
                                      {"en_cours", false}};
            for (const auto &[k, v] : defauts.items())
                bien[k] = v;
            for (const auto &[k, v] : l.bien.items())
                bien[k] = v;
            const qint64 id = registre->prochainBien++;
            bien["id"] = id;
            const Json &ancien = l.bien["ancien_numero"];
            // The old number is kept if the client asked for it and nobody has it yet; otherwise
            // the dossier's model gives one. An old number already taken is therefore replaced
            // without stopping the import.
            if (p.numeroPrincipal && ancien.is_string() &&
                !registre->numeroPris(versQString(ancien.get<std::string>())))
                bien["numero"] = ancien;
            else
                bien["numero"] = s(registre->numeroPour(bien));
            // Comes after the values, plans and number are in place, and before the copy into the
            // registry, which would otherwise keep the figures from before the calculation.
            recalculerBien(bien, registre->finExercice);
            // Lets the client link a reported line to the bien it became; in an analysis, or for a
            // line in error, the number stays null.
            if (l.rapport.is_object())
                l.rapport["numero"] = bien["numero"];
            // Inscribed before the next line is handled, so the registry asked for the next number
            // already holds this bien.
            registre->biens[id] = bien;
            ++importes;
        }
        // The report is cut at 500 lines, errors and warnings together, in the order of the file.
        if (l.rapport.is_object() && rapport.size() < 500)
            rapport.push_back(l.rapport);
    }
    Json listeComptes = Json::array();
    for (const auto &[cle, c] : comptes)
        listeComptes.push_back(c);
    // Counts the reports before the cut, so the difference gives what was left out: 620 reports
    // give 120 in lignes_tronquees.
    const qint64 avecRapport = qint64(
        std::count_if(lignes.cbegin(), lignes.cend(), [](const LigneAnalysee &l) { return l.rapport.is_object(); }));
    // Analysis and import answer in the same form; importe stays at 0 for an analysis.
    return Reponse::json(Json{{"date_cumul", s(p.dateCumul.toString(Qt::ISODate))},
                              {"tolerance", p.tolerance},
                              {"importe", importes},
                              {"resume",
                               {{"lignes", lignes.size()},
                                {"a_importer", aImporter},
                                {"en_erreur", enErreur},
                                {"sorties", 0},
                                {"ecarts_cumul", ecarts},
                                {"valeur_origine", valeur},
                                {"cumul_fichier", cumulFichier},
                                {"cumul_calcule", cumulCalcule}}},
                              {"bloquants", bloquants},
                              {"lieux_crees", Json::array()},
                              {"comptes", listeComptes},
                              {"lignes", rapport},
                              {"lignes_tronquees", avecRapport - qint64(rapport.size())}});
}

} // namespace

void poserDomaineImportRegistre(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("import-registre");
    ContexteEssai *c = &contexte;
    // The three steps in the order a client follows them. They are linked by no stored state, so
    // the import can be called without the analysis and makes the same checks itself.
    routes.ecriture("POST", QStringLiteral("/api/dossiers/{dossier}/registre/import/lecture"), {proposer},
                    [c](const RequeteDossier &r) { return lecture(*c, r); });
    routes.ecriture("POST", QStringLiteral("/api/dossiers/{dossier}/registre/import/analyse"), {proposer},
                    [c](const RequeteDossier &r) { return analyserOuImporter(*c, r, false); });
    routes.ecriture("POST", QStringLiteral("/api/dossiers/{dossier}/registre/import"), {proposer},
                    [c](const RequeteDossier &r) { return analyserOuImporter(*c, r, true); });
}
