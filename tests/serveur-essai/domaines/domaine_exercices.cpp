// Les exercices et la clôture : ouvrir, simuler puis recalculer, clôturer changent les exercices
// servis ; les états sont calculés sur le registre du moment, et chaque état se télécharge au
// format demandé ("format" = "xlsx", ou "csv" pour les écritures).

#include "contexte_essai.h"
#include "domaines/chiffres_dossier.h"
#include "domaines/classeur_essai.h"
#include "domaines/domaines.h"
#include "domaines/etat_exercices.h"
#include "domaines/etat_registre.h"
#include "domaines/lecture_json.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Serves the financial years of a dossier: opening, calculation, closing, statements and the
// import of a balance. The handlers start with trouver, which gathers the years and the registry
// or gives the error to return. Statements are built from a calculerExercice result computed for
// the request, then sent as JSON or turned into a file. Opening, a real calculation, closing and
// the import change the shared state of the dossier. Years follow one another: a new one opens
// only after the last is closed, and a year closes only after the earlier ones.
const QString calculer = QStringLiteral("amortissements.calculer");
const QString cloturer = QStringLiteral("exercices.cloturer");
const QString exporter = QStringLiteral("ecritures.exporter");

std::string s(const QString &t)
{
    return versStdString(t);
}

// A missing key or a value that is not a number gives 0, so amounts can be added up without a
// test. A decimal value loses its fractional part.
qint64 entier(const Json &objet, const char *cle)
{
    const Json &valeur = objet.value(cle, Json());
    return valeur.is_number() ? valeur.get<qint64>() : 0;
}

QString texte(const Json &objet, const char *cle)
{
    const Json &valeur = objet.value(cle, Json());
    return valeur.is_string() ? versQString(valeur.get<std::string>()) : QString();
}

// The pointers lead to shared state that this type does not own. When erreur is set some of them
// may be null, so a handler must return it before using the rest. A const Cible protects only the
// pointers: the years and the registry can still be changed through them.
struct Cible {
    ExercicesDossier *dossier = nullptr;
    ExerciceEssai *exercice = nullptr;
    RegistreDossier *registre = nullptr;
    std::optional<Reponse> erreur;
};

// Pass false for routes that have no {exercice} in their path; exercice then stays null without an
// error. A missing dossier is answered before the year is looked up.
Cible trouver(ContexteEssai &contexte, const RequeteDossier &requete, bool avecExercice = true)
{
    Cible c;
    c.dossier = exercicesDuDossier(contexte, requete.dossier());
    c.registre = registreDuDossier(contexte, requete.dossier());
    if (!c.dossier || !c.registre) {
        c.erreur = introuvable();
        return c;
    }
    if (avecExercice) {
        c.exercice = c.dossier->exercice(requete.variable(QStringLiteral("exercice")).toLongLong());
        if (!c.exercice)
            c.erreur = Reponse::erreur(404, QStringLiteral("Exercice introuvable."));
    }
    return c;
}

// Only the presence of the parameter counts, not its value. The notes, amortissements and
// rapprochement handlers give a workbook for whatever format is asked.
bool veutFichier(const RequeteDossier &requete)
{
    return requete.parametre(QStringLiteral("format")).has_value();
}

Reponse classeur(const QString &nom, const QString &feuille, const QList<LigneClasseur> &lignes)
{
    return Reponse::octets(ecrireClasseur(feuille, lignes),
                           "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
        .avecNomFichier(nom);
}

// Un objet JSON à plat en lignes de classeur : une clé par colonne, dans l'ordre.
QList<LigneClasseur> lignesDe(const Json &liste, const QStringList &cles)
{
    // The first row holds the keys themselves as headings. Whole numbers stay numbers so that a
    // spreadsheet can add them up; text is copied, and any other value, null included, gives an
    // empty cell. Each row therefore has as many cells as there are headings.
    QList<LigneClasseur> lignes{LigneClasseur(cles.cbegin(), cles.cend())};
    for (const Json &o : liste) {
        LigneClasseur ligne;
        for (const QString &cle : cles) {
            const Json &v = o.value(s(cle), Json());
            ligne << (v.is_number_integer() ? QVariant(v.get<qint64>()) : QVariant(texte(o, s(cle).c_str())));
        }
        lignes << ligne;
    }
    return lignes;
}

Reponse lister(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Cible c = trouver(contexte, requete, false);
    if (c.erreur)
        return *c.erreur;
    Json data = Json::array();
    for (const ExerciceEssai &e : c.dossier->exercices)
        data.push_back(e.enJson());
    return Reponse::json(Json{{"data", data}});
}

Reponse ouvrables(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Cible c = trouver(contexte, requete, false);
    if (c.erreur)
        return *c.erreur;
    // Une fois le premier exercice ouvert, les suivants s'ouvrent après la clôture.
    return Reponse::json(Json{{"data", c.dossier->exercices.isEmpty() ? c.dossier->ouvrables : Json::array()}});
}

// Opening has two cases. The first year must start on one of the dates proposed in ouvrables; a
// later one must start the day after the last year ends, and that year must be closed. Checking
// only the last element is enough because years are appended in order of date.
Reponse ouvrir(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Cible c = trouver(contexte, requete, false);
    if (c.erreur)
        return *c.erreur;
    const QDate debut = QDate::fromString(texte(requete.corps(), "date"), Qt::ISODate);
    if (!debut.isValid())
        return erreurChamps(QStringLiteral("La date d’ouverture est invalide."),
                            {{QStringLiteral("date"), QStringLiteral("Une date année-mois-jour.")}});
    if (c.dossier->exercices.isEmpty()) {
        bool propose = false;
        for (const Json &o : c.dossier->ouvrables)
            propose = propose || texte(o, "debut") == debut.toString(Qt::ISODate);
        if (!propose)
            return erreurChamps(QStringLiteral("Cet exercice n’est pas proposé à l’ouverture."),
                                {{QStringLiteral("date"), QStringLiteral("Choisissez un exercice proposé.")}});
    } else {
        const ExerciceEssai &dernier = c.dossier->exercices.last();
        if (!dernier.clos)
            return Reponse::erreur(422,
                                   QStringLiteral("L’exercice %1 est encore ouvert : clôturez-le avant d’ouvrir le "
                                                  "suivant.")
                                       .arg(dernier.libelle));
        // If the last year ends on 2024-12-31, only 2025-01-01 is accepted. The expected date is
        // sent back in the error, so the user can correct the entry.
        if (debut != dernier.fin.addDays(1))
            return erreurChamps(
                QStringLiteral("L’exercice suivant commence le lendemain de la clôture."),
                {{QStringLiteral("date"), dernier.fin.addDays(1).toString(QStringLiteral("dd/MM/yyyy"))}});
    }
    ExerciceEssai e;
    // The id is taken once the checks have passed, so a refused opening does not use one up.
    e.id = c.dossier->prochainId++;
    e.debut = debut;
    // One year later, less a day: a start on 2024-07-01 ends on 2025-06-30 and is named
    // "2024-2025". A start on 1 January, such as 2025-01-01, ends on 2025-12-31 and is named
    // "2025".
    e.fin = debut.addYears(1).addDays(-1);
    e.libelle = debut.month() == 1 && debut.day() == 1 ? QString::number(debut.year())
                                                       : QStringLiteral("%1-%2").arg(debut.year()).arg(e.fin.year());
    c.dossier->exercices.append(e);
    // Called after the year is added, so that it works on the updated list. Closing a year makes
    // the same call once its state has changed.
    suivreExerciceCourant(contexte, requete.dossier());
    return Reponse::json(Json{{"data", e.enJson()}}, 201);
}

// Un calcul réel enregistre les dotations des exercices ouverts ; une simulation compare seulement.
Reponse recalculer(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Cible c = trouver(contexte, requete, false);
    if (c.erreur)
        return *c.erreur;
    const bool simulation = vraiDe(requete.corps(), "simulation", false) == true;
    Json changements = Json::array(), totaux = Json::array(), ecarts = Json::array();
    // biens grows for each asset in each open year, so an asset present in two open years counts
    // twice. nombre counts all the changes found, even those left out of the list.
    qint64 nombre = 0, biens = 0;
    Json anomalies = Json::array();
    for (ExerciceEssai &e : c.dossier->exercices) {
        const CalculExercice calcul = calculerExercice(*c.registre, e);
        anomalies = calcul.anomalies;
        // Closed years leave the loop here, before the totals and the saving step, which is what
        // keeps their stored amounts unchanged. An asset with no stored amount for the year is not
        // reported as a difference.
        if (e.clos) {
            // Un exercice clos ne change plus : ses écarts sont seulement signalés.
            for (const LigneBienExercice &l : calcul.biens) {
                const auto it = e.enregistrees.find(l.id);
                if (it != e.enregistrees.end() && it->second != l.dotation)
                    ecarts.push_back(Json{{"bien", l.id},
                                          {"numero", s(l.numero)},
                                          {"exercice", s(e.libelle)},
                                          {"nature", "comptable"},
                                          {"enregistre", it->second},
                                          {"calcule", l.dotation}});
            }
            continue;
        }
        qint64 avant = 0, apres = 0, fiscalAvant = 0, fiscalApres = 0;
        for (const LigneBienExercice &l : calcul.biens) {
            ++biens;
            // Tests for the key before reading it, because operator[] on the map would add a zero
            // entry and a simulation would then alter the stored amounts. An asset calculated for
            // the first time has 0 as its old amount.
            const qint64 ancienne = e.enregistrees.count(l.id) ? e.enregistrees[l.id] : 0;
            avant += ancienne;
            apres += l.dotation;
            fiscalAvant += e.enregistreesFiscales.count(l.id) ? e.enregistreesFiscales[l.id] : 0;
            fiscalApres += l.dotationFiscale;
            // The order of the two tests matters: nombre goes up only when the amount has changed,
            // and the list stops at 20. With 25 changes, the answer gives nb_changements = 25 and
            // the first 20 in detail.
            if (ancienne != l.dotation && ++nombre <= 20)
                changements.push_back(Json{{"bien", l.id},
                                           {"numero", s(l.numero)},
                                           {"designation", s(l.designation)},
                                           {"exercice", s(e.libelle)},
                                           {"nature", "comptable"},
                                           {"avant", ancienne},
                                           {"apres", l.dotation}});
        }
        totaux.push_back(Json{{"exercice", s(e.libelle)},
                              {"comptable_avant", avant},
                              {"comptable_apres", apres},
                              {"fiscal_avant", fiscalAvant},
                              {"fiscal_apres", fiscalApres}});
        // The stored amounts are replaced as a whole. Clearing them first removes assets that are
        // no longer part of the calculation, which a plain overwrite would leave behind.
        if (!simulation) {
            e.enregistrees.clear();
            e.enregistreesFiscales.clear();
            for (const LigneBienExercice &l : calcul.biens) {
                e.enregistrees[l.id] = l.dotation;
                e.enregistreesFiscales[l.id] = l.dotationFiscale;
            }
        }
    }
    return Reponse::json(Json{{"simulation", simulation},
                              {"biens", biens},
                              {"anomalies", anomalies},
                              {"ecarts", ecarts},
                              {"nb_changements", nombre},
                              {"changements", changements},
                              {"totaux", totaux}});
}

// All the refusals come before the first write, so a failed closing leaves the year as it was. The
// amounts stored here are the ones recalculer later compares with a new calculation to report
// differences.
Reponse cloturerExercice(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Cible c = trouver(contexte, requete);
    if (c.erreur)
        return *c.erreur;
    if (c.exercice->clos)
        return Reponse::erreur(422, QStringLiteral("L’exercice %1 est déjà clôturé.").arg(c.exercice->libelle));
    // Earlier years are recognised by their start date. With 2023 still open, closing 2024 is
    // refused and the message names 2023.
    for (const ExerciceEssai &e : c.dossier->exercices)
        if (e.debut < c.exercice->debut && !e.clos)
            return Reponse::erreur(
                422, QStringLiteral("L’exercice %1 est encore ouvert : clôturez-le d’abord.").arg(e.libelle));
    // Dernier calcul, puis les dotations sont figées ; un bien qui ne se calcule pas l'empêche.
    const CalculExercice calcul = calculerExercice(*c.registre, *c.exercice);
    if (!calcul.anomalies.empty())
        return Reponse::json(
            Json{{"message", versStdString(QStringLiteral("%1 bien(s) ne se calculent pas : corrigez-les avant de "
                                                          "clôturer l’exercice %2.")
                                               .arg(calcul.anomalies.size())
                                               .arg(c.exercice->libelle))},
                 {"anomalies", calcul.anomalies}},
            422);
    c.exercice->enregistrees.clear();
    for (const LigneBienExercice &l : calcul.biens)
        c.exercice->enregistrees[l.id] = l.dotation;
    c.exercice->clos = true;
    c.exercice->clotureLe = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    suivreExerciceCourant(contexte, requete.dossier());
    return Reponse::json(Json{{"data", c.exercice->enJson()}});
}

Reponse totaux(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Cible c = trouver(contexte, requete);
    if (c.erreur)
        return *c.erreur;
    return Reponse::json(totauxJson(calculerExercice(*c.registre, *c.exercice)));
}

// The file puts three tables one below the other on a single sheet. Each has its own headings,
// because their columns differ, and an empty row separates it from the one before. The JSON answer
// carries the whole result, while the file keeps only the columns listed here.
Reponse notes(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Cible c = trouver(contexte, requete);
    if (c.erreur)
        return *c.erreur;
    const Json corps = notesJson(calculerExercice(*c.registre, *c.exercice), *c.exercice);
    if (!veutFichier(requete))
        return Reponse::json(corps);
    const QStringList cles{"poste", "libelle", "ouverture", "acquisitions", "cessions_hors_service", "cloture"};
    QList<LigneClasseur> lignes = lignesDe(corps["note_3a"]["lignes"], cles);
    lignes << LigneClasseur{}
           << lignesDe(corps["note_3c"]["lignes"],
                       {"poste", "libelle", "ouverture", "dotations", "sorties", "cloture"});
    lignes << LigneClasseur{}
           << lignesDe(corps["note_3d"]["biens"], {"poste", "numero", "designation", "date_sortie", "brut",
                                                   "amortissements", "vnc", "prix_cession", "plus_ou_moins_value"});
    return classeur(QStringLiteral("Notes annexes %1.xlsx").arg(c.exercice->libelle), QStringLiteral("Notes"), lignes);
}

Reponse amortissements(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Cible c = trouver(contexte, requete);
    if (c.erreur)
        return *c.erreur;
    // Left empty when the request gives no stopping date, and passed on as such to the
    // calculation. Both ends of the year are allowed: for 2024, 2024-12-31 is accepted and
    // 2025-01-01 is refused. Validity is tested first, so that an unreadable date is never
    // compared.
    std::optional<QDate> au;
    if (const auto texteAu = requete.parametre(QStringLiteral("au"))) {
        au = QDate::fromString(*texteAu, Qt::ISODate);
        if (!au->isValid() || *au < c.exercice->debut || *au > c.exercice->fin)
            return erreurChamps(QStringLiteral("La date d’arrêt doit tomber dans l’exercice."),
                                {{QStringLiteral("au"), QStringLiteral("Une date de l’exercice.")}});
    }
    const Json corps = tableauAmortissementJson(calculerExercice(*c.registre, *c.exercice, au));
    if (!veutFichier(requete))
        return Reponse::json(corps);
    return classeur(QStringLiteral("Tableau d’amortissement %1.xlsx").arg(c.exercice->libelle),
                    QStringLiteral("Amortissements"),
                    lignesDe(corps["biens"], {"numero", "designation", "brut", "cumul_ouverture", "dotation",
                                              "cumul_fin", "vnc", "derogatoire"}));
}

// For 2024-03-05, "aaaa-mm-jj" gives 2024-03-05, "jjmmaa" gives 050324, and any other format falls
// back to 05/03/2024. A text that is not a date gives an empty string.
QString dateEcriture(const QString &iso, const QString &format)
{
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    if (format == u"aaaa-mm-jj")
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    if (format == u"jjmmaa")
        return d.toString(QStringLiteral("ddMMyy"));
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The same route shows the entries and exports them. The rows are first built as text, without
// regard to the file type, then written as a workbook or as CSV; a change to the columns thus
// applies to both.
Reponse ecritures(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Cible c = trouver(contexte, requete);
    if (c.erreur)
        return *c.erreur;
    const QString detail = requete.parametre(QStringLiteral("detail")).value_or(QStringLiteral("compte"));
    const Json corps = ecrituresJson(calculerExercice(*c.registre, *c.exercice), *c.exercice, detail);
    const std::optional<QString> format = requete.parametre(QStringLiteral("format"));
    if (!format)
        return Reponse::json(corps);
    // The permission is checked here and not on the route, because it concerns only the file: a
    // user without it can still read the entries as JSON.
    if (!requete.acces.possede(exporter))
        return Reponse::erreur(403, QStringLiteral("Votre rôle ne permet pas d’exporter les écritures."));
    const QString journal = requete.parametre(QStringLiteral("journal")).value_or(QStringLiteral("OD"));
    const QString formatDate = requete.parametre(QStringLiteral("date")).value_or(QStringLiteral("jj/mm/aaaa"));
    const bool sens = requete.parametre(QStringLiteral("presentation")) == QStringLiteral("sens");
    QList<QStringList> lignes{sens ? QStringList{"Journal", "Date", "Pièce", "Compte", "Libellé", "Montant", "Sens"}
                                   : QStringList{"Journal", "Date", "Pièce", "Compte", "Libellé", "Débit", "Crédit"}};
    // Numbered from 1 within each export, one number per entry. All the lines of an entry share
    // it: the first gives IMMO-1 on each of its lines, the second IMMO-2.
    int piece = 0;
    for (const Json &e : corps["ecritures"]) {
        ++piece;
        for (const Json &l : e["lignes"]) {
            const qint64 debit = entier(l, "debit"), credit = entier(l, "credit");
            QStringList ligne{journal, dateEcriture(texte(e, "date"), formatDate), QStringLiteral("IMMO-%1").arg(piece),
                              texte(l, "compte"), texte(l, "libelle")};
            // A single amount column followed by its side: a debit of 1500 becomes "1500", "D" and
            // a credit of 1500 becomes "1500", "C". A line with both amounts at zero comes out as
            // "0", "C". The headings chosen above must follow the same test.
            if (sens)
                ligne << QString::number(debit ? debit : credit) << (debit ? QStringLiteral("D") : QStringLiteral("C"));
            else
                ligne << QString::number(debit) << QString::number(credit);
            lignes << ligne;
        }
    }
    const QString nom = QStringLiteral("Ecritures immobilisations %1.%2").arg(c.exercice->libelle, *format);
    // Only "xlsx" gives a workbook; any other value is written as CSV, with that value as the file
    // extension. The cells stay text in the workbook, since they come from the same rows.
    if (*format == u"xlsx") {
        QList<LigneClasseur> cellules;
        for (const QStringList &l : lignes)
            cellules << LigneClasseur(l.cbegin(), l.cend());
        return classeur(nom, QStringLiteral("Écritures"), cellules);
    }
    const QString separateur =
        requete.parametre(QStringLiteral("separateur")) == QStringLiteral("virgule")      ? QStringLiteral(",")
        : requete.parametre(QStringLiteral("separateur")) == QStringLiteral("tabulation") ? QStringLiteral("\t")
                                                                                          : QStringLiteral(";");
    // Lines end with a carriage return and a line feed, and the content starts with the UTF-8 byte
    // order mark, by which spreadsheet programs recognise the encoding and show accents correctly.
    QString csv;
    for (const QStringList &l : lignes)
        csv += l.join(separateur) + QStringLiteral("\r\n");
    return Reponse::octets("\xEF\xBB\xBF" + csv.toUtf8(), "text/csv; charset=utf-8").avecNomFichier(nom);
}

// Only the exact text "4" selects level 4; a missing or different value gives 3.
int niveauDe(const RequeteDossier &requete)
{
    return requete.parametre(QStringLiteral("niveau")) == QStringLiteral("4") ? 4 : 3;
}

// The dossier is passed along with the year because it holds the imported balances, stored under
// the id of the year.
Reponse rapprochement(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Cible c = trouver(contexte, requete);
    if (c.erreur)
        return *c.erreur;
    const Json corps =
        rapprochementJson(calculerExercice(*c.registre, *c.exercice), *c.dossier, *c.exercice, niveauDe(requete));
    if (!veutFichier(requete))
        return Reponse::json(corps);
    return classeur(QStringLiteral("Rapprochement balance %1.xlsx").arg(c.exercice->libelle),
                    QStringLiteral("Rapprochement"),
                    lignesDe(corps["lignes"], {"compte", "nature", "registre", "balance", "ecart"}));
}

// Une balance CSV ou Excel : en-tête sur la première ligne, colonnes reconnues à leur nom ou données.
Reponse importerBalance(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Cible c = trouver(contexte, requete);
    if (c.erreur)
        return *c.erreur;
    const PartieMultipart *fichier = requete.requete.partie(QStringLiteral("fichier"));
    if (!fichier || fichier->octets.isEmpty())
        return erreurChamps(QStringLiteral("Aucun fichier reçu."),
                            {{QStringLiteral("fichier"), QStringLiteral("Choisissez la balance à importer.")}});
    // The name decides how the content is read. A file sent without a name is treated as CSV, like
    // any name that does not end in .xlsx.
    const QString nom = fichier->nomFichier.value_or(QStringLiteral("balance.csv"));
    // Les lignes du fichier, cellule par cellule : CSV (séparateur deviné) ou première feuille d'un classeur.
    QList<QStringList> lignes;
    if (nom.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        const std::optional<QList<QStringList>> classeur = lireClasseur(fichier->octets);
        if (!classeur)
            return erreurChamps(QStringLiteral("Ce classeur ne se lit pas."),
                                {{QStringLiteral("fichier"), QStringLiteral("Choisissez un classeur Excel (.xlsx).")}});
        lignes = *classeur;
    } else {
        QString contenu = QString::fromUtf8(fichier->octets);
        if (contenu.startsWith(QChar(0xFEFF)))
            contenu.remove(0, 1);
        const QStringList textes = contenu.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
        // Guessed from the heading line alone, where a tie goes to the semicolon:
        // "Compte;Débit;Crédit" has two semicolons and no comma. An empty file has no first line;
        // it passes through here and is refused later for want of columns.
        const QChar separateur = textes.value(0).count(u';') >= textes.value(0).count(u',') ? u';' : u',';
        for (const QString &t : textes)
            lignes.append(t.split(separateur));
    }
    const QStringList entete = lignes.value(0);
    Json colonnes = Json::object();
    const QStringList roles{"compte", "libelle", "debit", "credit", "solde"};
    // Column positions sent with the request start at 0. As soon as one is given, the names in the
    // heading are no longer searched, so the request must then supply all the columns it needs.
    for (const QString &role : roles)
        if (const PartieMultipart *p = requete.requete.partie(QStringLiteral("colonnes[%1]").arg(role)))
            colonnes[s(role)] = p->texte().toInt();
    if (colonnes.empty()) {
        // Each group of patterns matches the role at the same index in roles, so the two lists
        // must keep the same order. The leftmost matching column wins: with "N° compte", "Intitulé
        // du compte", "Débit", "Crédit", the account is column 0 although column 1 also contains
        // "compte". A single column may receive several roles.
        const QList<QStringList> motifs{
            {"compte", "n°"}, {"intitul", "libell"}, {"débit", "debit"}, {"crédit", "credit"}, {"solde"}};
        for (int j = 0; j < entete.size(); ++j)
            for (int r = 0; r < roles.size(); ++r)
                for (const QString &m : motifs[r])
                    if (entete[j].toLower().contains(m) && !colonnes.contains(s(roles[r])))
                        colonnes[s(roles[r])] = j;
    }
    // Returns -1 for a role without a column, which the tests below use to mean "absent".
    const auto colonne = [&](const char *role) { return colonnes.contains(role) ? colonnes[role].get<int>() : -1; };
    if (colonne("compte") < 0 || (colonne("solde") < 0 && (colonne("debit") < 0 || colonne("credit") < 0)))
        return erreurChamps(QStringLiteral("Colonnes introuvables : indiquez le compte et les montants."),
                            {{QStringLiteral("colonnes"), QStringLiteral("Compte, débit et crédit, ou solde.")}});
    Json soldes = Json::object();
    qint64 comptes = 0;
    for (int i = 1; i < lignes.size(); ++i) {
        const QStringList cellules = lignes[i];
        const QString compte = cellules.value(colonne("compte")).trimmed();
        // Only accounts starting with 2 or 151 are kept; the other rows of the balance, blank ones
        // included, do not count.
        if (!compte.startsWith(u'2') && !compte.startsWith(QStringLiteral("151")))
            continue;
        // Removes ordinary spaces and narrow no-break spaces used between thousands, so "1 500"
        // reads as 1500. An empty cell, or one missing at the end of a short row, counts as 0.
        const auto nombre = [&](int j) { return cellules.value(j).remove(u' ').remove(QChar(0x202F)).toLongLong(); };
        // The balance column is used only when there is no debit column. This matters for a
        // heading such as "Solde débiteur", which matches both roles: the debit less the credit is
        // then taken. A debit of 0 and a credit of 4000 give -4000, stored as 4000.
        qint64 solde = colonne("solde") >= 0 && colonne("debit") < 0
                           ? nombre(colonne("solde"))
                           : nombre(colonne("debit")) - nombre(colonne("credit"));
        // Les amortissements, au crédit, se comparent en valeur absolue.
        soldes[s(compte)] = entier(soldes, s(compte).c_str()) + std::abs(solde);
        // Counts the rows kept, not the distinct accounts: an account present on two rows, with
        // 1000 and 500, is stored once with 1500 but counts for 2.
        ++comptes;
    }
    // Returns the headings and the columns retained, which shows how the file was understood and
    // which positions can be sent in a new import.
    Json lecture{{"entete", Json::array()}, {"colonnes", colonnes}, {"comptes", comptes}};
    for (const QString &t : entete)
        lecture["entete"].push_back(s(t.trimmed()));
    // Stored under the id of the year, so a new import replaces the previous balance instead of
    // adding to it. This must come before the final answer, which reads the balance from the
    // dossier.
    c.dossier->balances.insert(c.exercice->id,
                               Json{{"balance",
                                     {{"fichier", s(nom)},
                                      {"comptes", comptes},
                                      {"importee_le", s(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))},
                                      {"importee_par", s(requete.acces.nom)}}},
                                    {"lecture", lecture},
                                    {"soldes", soldes}});
    // The level arrives here as a part of the form, next to the file, whereas niveauDe reads it
    // from the request parameters. The rule is the same: 4 if asked for, otherwise 3.
    const int niveau = requete.requete.partie(QStringLiteral("niveau")) &&
                               requete.requete.partie(QStringLiteral("niveau"))->texte() == u"4"
                           ? 4
                           : 3;
    return Reponse::json(
        rapprochementJson(calculerExercice(*c.registre, *c.exercice), *c.dossier, *c.exercice, niveau));
}

} // namespace

void poserDomaineExercices(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("exercices");
    ContexteEssai *c = &contexte;
    // The inner function copies the context pointer and the handler address, because it runs on
    // later requests, when the variables of this method no longer exist. The context itself must
    // outlive the routes.
    const auto lire = [&](const char *chemin, Reponse (*f)(ContexteEssai &, const RequeteDossier &)) {
        routes.lecture(QString::fromLatin1(chemin), [c, f](const RequeteDossier &r) { return f(*c, r); });
    };
    const auto ecrire = [&](const char *chemin, QStringList permissions,
                            Reponse (*f)(ContexteEssai &, const RequeteDossier &)) {
        routes.ecriture("POST", QString::fromLatin1(chemin), std::move(permissions),
                        [c, f](const RequeteDossier &r) { return f(*c, r); });
    };
    lire("/api/dossiers/{dossier}/exercices", lister);
    lire("/api/dossiers/{dossier}/exercices/ouvrables", ouvrables);
    lire("/api/dossiers/{dossier}/exercices/{exercice}/totaux", totaux);
    lire("/api/dossiers/{dossier}/exercices/{exercice}/notes", notes);
    lire("/api/dossiers/{dossier}/exercices/{exercice}/ecritures", ecritures);
    lire("/api/dossiers/{dossier}/exercices/{exercice}/amortissements", amortissements);
    lire("/api/dossiers/{dossier}/exercices/{exercice}/rapprochement", rapprochement);
    ecrire("/api/dossiers/{dossier}/exercices", {calculer}, ouvrir);
    // Simulation and real calculation share this route, so a simulation also requires the
    // permission in calculer.
    ecrire("/api/dossiers/{dossier}/exercices/calcul", {calculer}, recalculer);
    ecrire("/api/dossiers/{dossier}/exercices/{exercice}/cloture", {cloturer}, cloturerExercice);
    // Importing a balance asks for the same permission as exporting the entries.
    ecrire("/api/dossiers/{dossier}/exercices/{exercice}/balance", {exporter}, importerBalance);
}
