/*
 * Turns journal entries about an asset into readable French: a name for the event and a list of
 * detail lines. lignesDetailJournalBien chooses which keys to report, and valeurChampJournal
 * formats each value, using the families, places and amount permission carried by the context.
 * Exit events report only the values after the event, while the other events that have details
 * report each field as before and after. The label tables are constant and built on first use.
 */
#include "register/fiche/journal_bien.h"

#include "closing/tables_notes.h"
#include "model/enumerations.h"
#include "model/lecture.h"
#include "ui/formatage.h"

#include <QSet>

#include <utility>

namespace {

// Searched from top to bottom by libelleEvenementBien; a code missing here gets the general
// journal label instead.
const QList<std::pair<QString, QString>> &evenements()
{
    static const QList<std::pair<QString, QString>> table{
        {QStringLiteral("bien.propose"), QStringLiteral("Fiche créée")},
        {QStringLiteral("bien.qualifie"), QStringLiteral("Inscrit au registre")},
        {QStringLiteral("bien.modifie"), QStringLiteral("Fiche modifiée")},
        {QStringLiteral("bien.deplace"), QStringLiteral("Transféré")},
        {QStringLiteral("bien.comptabilite_modifiee"), QStringLiteral("Données comptables modifiées")},
        {QStringLiteral("bien.brouillon_supprime"), QStringLiteral("Fiche de terrain supprimée")},
        {QStringLiteral("sortie.demandee"), QStringLiteral("Sortie demandée")},
        {QStringLiteral("piece.ajoutee"), QStringLiteral("Pièce jointe ajoutée")},
        {QStringLiteral("piece.retiree"), QStringLiteral("Pièce jointe retirée")},
        {QStringLiteral("sortie.validee"), QStringLiteral("Sortie validée")},
        {QStringLiteral("sortie.refusee"), QStringLiteral("Sortie refusée")},
        {QStringLiteral("dotations.recalculees"), QStringLiteral("Dotations recalculées")},
    };
    return table;
}

// This table is also a filter: outside exit events, a changed key that is not listed here produces
// no detail line at all.
const QHash<QString, QString> &champs()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("designation"), QStringLiteral("Désignation")},
        {QStringLiteral("famille_id"), QStringLiteral("Famille")},
        {QStringLiteral("lieu_id"), QStringLiteral("Lieu")},
        {QStringLiteral("compte"), QStringLiteral("Compte")},
        {QStringLiteral("detenteur"), QStringLiteral("Détenteur")},
        {QStringLiteral("valeur_origine"), QStringLiteral("Valeur d’origine")},
        {QStringLiteral("ensemble_id"), QStringLiteral("Ensemble")},
        {QStringLiteral("valeur_residuelle"), QStringLiteral("Valeur résiduelle")},
        {QStringLiteral("etat"), QStringLiteral("État")},
        {QStringLiteral("date_acquisition"), QStringLiteral("Date d’acquisition")},
        {QStringLiteral("statut"), QStringLiteral("Statut")},
        {QStringLiteral("date_mise_en_service"), QStringLiteral("Mise en service")},
        {QStringLiteral("numero"), QStringLiteral("N° d’étiquette")},
        {QStringLiteral("fournisseur"), QStringLiteral("Fournisseur")},
        {QStringLiteral("numero_serie"), QStringLiteral("N° de série")},
        {QStringLiteral("piece"), QStringLiteral("Pièce")},
        {QStringLiteral("marque"), QStringLiteral("Marque")},
        {QStringLiteral("montant_ht"), QStringLiteral("Montant HT")},
        {QStringLiteral("modele"), QStringLiteral("Modèle")},
        {QStringLiteral("tva"), QStringLiteral("TVA")},
        {QStringLiteral("quantite"), QStringLiteral("Quantité")},
        {QStringLiteral("tva_deductible"), QStringLiteral("TVA récupérable")},
        {QStringLiteral("note"), QStringLiteral("Note")},
        {QStringLiteral("parent_id"), QStringLiteral("Bien parent")},
    };
    return table;
}

// Le texte brut d'une valeur JSON : une chaîne telle quelle, un nombre en chiffres.
QString texteDeValeur(const Json &valeur)
{
    // Strings are taken out directly because dump() would keep their quotes and escapes. A null
    // becomes an empty text, which is later shown as a dash, and anything else appears as its JSON
    // form, such as true.
    if (valeur.is_string())
        return versQString(valeur.get<std::string>());
    if (valeur.is_null())
        return {};
    return versQString(valeur.dump());
}

// Identifiers and amounts may come as a number or as text. 42, 42.9 and " 42 " all give 42, since
// decimals are dropped and spaces around text ignored; "42 F", a boolean or a null gives nothing.
std::optional<qint64> entier(const Json &valeur)
{
    if (valeur.is_number_integer())
        return valeur.get<qint64>();
    if (valeur.is_number_float())
        return qint64(valeur.get<double>());
    if (valeur.is_string()) {
        bool ok = false;
        const qint64 n = versQString(valeur.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// Returns a pointer into the journal entry itself, valid only as long as that entry lives
// unchanged. A null pointer means the key is absent, whereas a key holding a JSON null still gives
// a pointer.
const Json *cleDe(const std::optional<Json> &objet, const std::string &cle)
{
    if (!objet || !objet->is_object())
        return nullptr;
    const auto it = objet->find(cle);
    return it == objet->end() ? nullptr : &*it;
}

} // namespace

QString libelleEvenementBien(const QString &code)
{
    for (const auto &[c, libelle] : evenements())
        if (c == code)
            return libelle;
    return libelleActionJournal(code);
}

std::optional<QString> libelleChampBien(const QString &cle)
{
    const auto it = champs().constFind(cle);
    return it == champs().constEnd() ? std::nullopt : std::optional<QString>(*it);
}

// The keys hidden from users who may not see amounts. A new amount field must be added here, or
// its value would be displayed to them. The sale price is included although champs() lacks it,
// because exit events print it.
bool estCleMontantJournal(const QString &cle)
{
    return cle == QStringLiteral("valeur_origine") || cle == QStringLiteral("valeur_residuelle") ||
           cle == QStringLiteral("prix_cession") || cle == QStringLiteral("montant_ht") || cle == QStringLiteral("tva");
}

// The mask comes before any look at the value, so even a missing amount shows dots and does not
// reveal that it was empty. After that, the key alone decides the formatting.
QString valeurChampJournal(const QString &cle, const Json *valeur, const ContexteJournalBien &contexte)
{
    // Un montant se tait pour qui ne voit pas les montants, comme partout ailleurs.
    if (!contexte.voirMontants && estCleMontantJournal(cle))
        return QStringLiteral("•••");
    const QString brut = valeur ? texteDeValeur(*valeur) : QString();
    // An absent key, a JSON null and an empty string all end up as the same dash.
    if (!valeur || brut.isEmpty())
        return QStringLiteral("—");
    // Without a loaded index of places, this test fails and the raw identifier is returned at the
    // very end.
    if (cle == QStringLiteral("lieu_id") && contexte.lieux)
        return contexte.lieux->libelleCheminLieu(entier(*valeur));
    // The raw value also stands in when the families are not loaded, the identifier cannot be read
    // or no family matches, so the change remains traceable.
    if (cle == QStringLiteral("famille_id")) {
        const std::optional<qint64> id = entier(*valeur);
        if (contexte.familles && id)
            for (const Famille &famille : *contexte.familles)
                if (famille.id == *id)
                    return famille.libelle;
        return brut;
    }
    if (cle == QStringLiteral("etat"))
        return libelle(lireEtatBien(*valeur));
    if (cle == QStringLiteral("statut"))
        return libelle(lireStatutBien(*valeur));
    if (cle == QStringLiteral("motif"))
        return libelleMotifSortie(brut);
    if (cle == QStringLiteral("valeur_origine") || cle == QStringLiteral("valeur_residuelle") ||
        cle == QStringLiteral("prix_cession")) {
        // Text that is not a whole number gives a dash rather than a wrong amount.
        const std::optional<qint64> montant = entier(*valeur);
        return montant ? formaterMontant(montant) : QStringLiteral("—");
    }
    if (cle == QStringLiteral("date") || cle == QStringLiteral("date_acquisition") ||
        cle == QStringLiteral("date_mise_en_service")) {
        // A date that cannot be parsed gives a dash, not the raw text.
        const std::optional<QDateTime> date = analyserDate(QStringView(brut));
        return date ? formaterDate(date) : QStringLiteral("—");
    }
    return brut;
}

QStringList lignesDetailJournalBien(const LigneJournal &ligne, const ContexteJournalBien &contexte)
{
    QStringList details;
    // Exit events use their own fixed order, reason, date, then price, and look only at the state
    // after the event. A key that is absent adds no line, but one present with a null gives a line
    // ending in a dash.
    if (ligne.action.startsWith(QStringLiteral("sortie."))) {
        const std::pair<const char *, QString> cles[] = {{"motif", QStringLiteral("Motif : ")},
                                                         {"date", QStringLiteral("Date : ")},
                                                         {"prix_cession", QStringLiteral("Prix de cession : ")}};
        for (const auto &[cle, libelle] : cles)
            if (const Json *v = cleDe(ligne.apres, cle))
                details << libelle + valeurChampJournal(QString::fromLatin1(cle), v, contexte);
        return details;
    }
    // For these two events the label says it all, so no fields are listed.
    if (ligne.action == QStringLiteral("bien.propose") || ligne.action == QStringLiteral("dotations.recalculees"))
        return details;
    // Les clés d'avant dans leur ordre, puis les nouvelles d'après dans le leur.
    QStringList cles;
    // The set answers whether a key was already met, and the list keeps the order. A key present
    // on both sides thus gives a single line.
    QSet<QString> vues;
    // A side that is missing or is not a JSON object is skipped, so an entry with only one of the
    // two still gets its details.
    for (const std::optional<Json> *objet : {&ligne.avant, &ligne.apres})
        if (*objet && (*objet)->is_object())
            for (auto it = (*objet)->begin(); it != (*objet)->end(); ++it) {
                const QString cle = versQString(it.key());
                if (!vues.contains(cle)) {
                    vues.insert(cle);
                    cles << cle;
                }
            }
    for (const QString &cle : cles) {
        const std::optional<QString> libelle = libelleChampBien(cle);
        if (!libelle)
            continue;
        const std::string c = versStdString(cle);
        // A field found on one side only has a dash on the other, so a note just added reads "Note
        // : — → " followed by its text. Without the right to see amounts, an original value reads
        // "••• → •••": the change is visible, the figures are not.
        details << *libelle + QStringLiteral(" : ") + valeurChampJournal(cle, cleDe(ligne.avant, c), contexte) +
                       QStringLiteral(" → ") + valeurChampJournal(cle, cleDe(ligne.apres, c), contexte);
    }
    return details;
}
