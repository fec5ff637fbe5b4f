// Le journal d'audit de chaque dossier : lignes filtrées (famille d'actions, période, recherche)
// et paginées comme le client le demande, vérification de la chaîne des empreintes.

#include "contexte_essai.h"
#include "domaines/domaines.h"
#include "domaines/etat_administration.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace {

// Serves the audit journal of a dossier through three read routes: a filtered and paged list, a
// CSV export, and a check of the fingerprint chain. The routes read the same per-dossier list held
// by etatAdministration, stored newest first, and change none of its rows. The list passes each
// row through retenue before cutting out the page, so totals count the filtered rows, while the
// export and the check take the whole journal. The check walks the list backwards, because each
// fingerprint depends on the one before it.
QString texte(const Json &objet, const char *cle)
{
    const Json &v = objet.value(cle, Json());
    return v.is_string() ? versQString(v.get<std::string>()) : QString();
}

qint64 parametreEntier(const RequeteDossier &r, const char *cle, qint64 defaut)
{
    // A missing, non-numeric, zero or negative value falls back to the default, so callers can
    // divide by the result: "abc" or "0" for par_page gives 50.
    bool ok = false;
    const qint64 n = r.parametre(QString::fromLatin1(cle)).value_or(QString()).toLongLong(&ok);
    return ok && n > 0 ? n : defaut;
}

bool retenue(const Json &ligne, const RequeteDossier &r)
{
    // L'historique d'un objet : ses seules lignes.
    if (const std::optional<QString> type = r.parametre(QStringLiteral("objet_type")))
        if (texte(ligne, "objet_type") != *type)
            return false;
    // A row without objet_id yields null here, which equals no number, so it is dropped as soon as
    // this filter is given.
    if (const std::optional<QString> objet = r.parametre(QStringLiteral("objet_id")))
        if (ligne.value("objet_id", Json()) != Json(objet->toLongLong()))
            return false;
    // Matched as a prefix, so one value covers a whole family: "lieu" keeps "lieu.cree" as well as
    // "lieu.ferme".
    if (const std::optional<QString> action = r.parametre(QStringLiteral("action")))
        if (!texte(ligne, "action").startsWith(*action))
            return false;
    // Days are compared in UTC, both bounds included: a row at 2024-05-01T00:30:00+02:00 belongs
    // to 30 April.
    const QDate jour = QDateTime::fromString(texte(ligne, "quand"), Qt::ISODate).toUTC().date();
    if (const std::optional<QString> du = r.parametre(QStringLiteral("du")))
        if (jour < QDate::fromString(*du, Qt::ISODate))
            return false;
    if (const std::optional<QString> au = r.parametre(QStringLiteral("au")))
        if (jour > QDate::fromString(*au, Qt::ISODate))
            return false;
    if (const std::optional<QString> q = r.parametre(QStringLiteral("q"))) {
        const QString cherche = q->trimmed();
        const bool trouve =
            std::any_of(std::begin({"utilisateur_nom", "appareil", "motif", "objet"}),
                        std::end({"utilisateur_nom", "appareil", "motif", "objet"}),
                        [&](const char *cle) { return texte(ligne, cle).contains(cherche, Qt::CaseInsensitive); });
        // A search made only of spaces is trimmed to nothing and filters nothing.
        if (!cherche.isEmpty() && !trouve)
            return false;
    }
    return true;
}

} // namespace

void poserDomaineJournal(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("journal");
    ContexteEssai *c = &contexte;
    routes.lecture(QStringLiteral("/api/dossiers/{dossier}/journal"), [c](const RequeteDossier &r) {
        const QList<Json> &journal = etatAdministration(*c).journaux[r.dossier()];
        QList<Json> retenues;
        for (const Json &ligne : journal)
            if (retenue(ligne, r))
                retenues.append(ligne);
        const qint64 parPage = parametreEntier(r, "par_page", 50);
        const qint64 total = retenues.size();
        // Rounds up: 101 rows by 50 give (101 + 49) / 50 = 3 pages. An empty result still reports
        // page 1 as the last.
        const qint64 derniere = qMax<qint64>(1, (total + parPage - 1) / parPage);
        const qint64 page = parametreEntier(r, "page", 1);
        Json data = Json::array();
        // Page 3 of those 101 rows runs from index 100 up to min(101, 150), so one row. A page
        // past the end returns an empty array.
        for (qint64 i = (page - 1) * parPage; i < qMin(total, page * parPage); ++i)
            data.push_back(retenues[i]);
        return Reponse::json(
            Json{{"data", data}, {"meta", {{"current_page", page}, {"last_page", derniere}, {"total", total}}}});
    });

    // L'export pour le commissaire aux comptes : tout le journal en CSV, la plus récente d'abord.
    routes.lecture(QStringLiteral("/api/dossiers/{dossier}/journal/export"), [c](const RequeteDossier &r) {
        QString csv = QStringLiteral("id;quand;utilisateur;action;objet;motif;rang;empreinte\r\n");
        for (const Json &l : etatAdministration(*c).journaux[r.dossier()]) {
            QStringList cellules;
            // These keys must stay in the order of the header columns written above.
            for (const char *cle :
                 {"id", "quand", "utilisateur_nom", "action", "objet", "motif", "rang", "empreinte"}) {
                const Json &v = l.value(cle, Json());
                // Cells are not quoted, so a semicolon inside a text becomes a comma to keep the
                // columns aligned. Null and other types give an empty cell.
                cellules << (v.is_string()           ? versQString(v.get<std::string>()).replace(u';', u',')
                             : v.is_number_integer() ? QString::number(v.get<qint64>())
                                                     : QString());
            }
            csv += cellules.join(u';') + QStringLiteral("\r\n");
        }
        return Reponse::octets(csv.toUtf8(), "text/csv; charset=utf-8")
            .avecNomFichier(QStringLiteral("Journal d’audit.csv"));
    });

    routes.lecture(QStringLiteral("/api/dossiers/{dossier}/journal/verification"), [c](const RequeteDossier &r) {
        EtatAdministration &etat = etatAdministration(*c);
        const QList<Json> &journal = etat.journaux[r.dossier()];
        const qint64 semes = etat.rangsSemes.value(r.dossier());
        qint64 anterieures = 0;
        QString precedente;
        Json rupture = nullptr;
        // De la plus ancienne à la plus récente : chaque empreinte suit de la précédente.
        for (auto it = journal.crbegin(); it != journal.crend(); ++it) {
            const Json &ligne = *it;
            const Json &rang = ligne.value("rang", Json());
            // Rows without an integer rank are outside the chain: they are counted apart and leave
            // the previous fingerprint untouched.
            if (!rang.is_number_integer()) {
                ++anterieures;
                continue;
            }
            const QString empreinte = texte(ligne, "empreinte");
            // Rows ranked up to semes are not recomputed; they only hand their fingerprint on.
            // Only the oldest mismatch is kept.
            if (rang.get<qint64>() > semes && rupture.is_null() && empreinteLigne(precedente, ligne) != empreinte)
                rupture = Json{{"id", ligne["id"]}, {"raison", "empreinte différente de celle attendue"}};
            // The stored fingerprint is carried forward, not the recomputed one, so each row is
            // judged against what its predecessor actually holds.
            precedente = empreinte;
        }
        Json data{{"integre", rupture.is_null()},
                  {"lignes", journal.size()},
                  {"anterieures", anterieures},
                  {"sceau", journal.isEmpty() ? Json(nullptr) : Json(versStdString(precedente))},
                  {"rupture", rupture},
                  {"verifie_le", versStdString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))}};
        return Reponse::json(Json{{"data", data}});
    });
}
