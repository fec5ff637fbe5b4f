/*
 * Builds an in-memory register of assets for each dossier from JSON files, then serves lookups and
 * fresh numbers from it. The first call to registreDuDossier seeds every dossier the context
 * lists: semerFiches loads the files and advances the counters, then generated assets are added
 * where families and active places exist. Later calls return a pointer into that same shared
 * state, so changes made through it are seen by the next caller.
 */
#include "domaines/etat_registre.h"
#include "domaines/lecture_json.h"

#include "contexte_essai.h"
#include "domaines/etat_lieux.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

struct EtatRegistre {
    // Set once seeding has started; it covers all dossiers together, not one at a time.
    bool seme = false;
    QHash<qint64, RegistreDossier> dossiers;
};

void semerFiches(const ContexteEssai &contexte, qint64 dossier, RegistreDossier &registre)
{
    const QString base = QStringLiteral("dossiers/%1/").arg(dossier);
    const Json familles = contexte.lireDonnee(base + QStringLiteral("familles.json"));
    if (familles.is_object() && familles.value("data", Json()).is_array())
        for (const Json &famille : familles.at("data"))
            registre.familles.append(famille);
    const Json tableau = contexte.lireDonnee(base + QStringLiteral("tableau-de-bord.json"));
    const Json &fin = tableau.is_object() ? tableau.value("exercice", Json::object()).value("fin", Json()) : Json();
    // Without a text date in the dashboard file, the year end falls back to 31 December 2024.
    registre.finExercice =
        fin.is_string() ? QDate::fromString(versQString(fin.get<std::string>()), Qt::ISODate) : QDate(2024, 12, 31);

    const QDir fiches(QDir(contexte.dossierDonnees()).filePath(base + QStringLiteral("biens")));
    for (const QString &nom : fiches.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        const Json fiche = contexte.lireDonnee(base + QStringLiteral("biens/") + nom);
        // A file with no object under "data", or without an integer id, is skipped and moves no
        // counter.
        const Json &bien = fiche.is_object() ? fiche.value("data", Json()) : Json();
        if (!bien.is_object() || !bien.value("id", Json()).is_number_integer())
            continue;
        const qint64 id = bien.at("id").get<qint64>();
        registre.biens[id] = bien;
        // Keeps the next id above every id read: files with ids 3 and 7 leave it at 8 or more.
        registre.prochainBien = std::max(registre.prochainBien, id + 1);
        static const QRegularExpression numero(QStringLiteral("^([A-Z0-9]+)-(\\d+)$"));
        const QRegularExpressionMatch m = numero.match(versQString(
            bien.value("numero", Json("")).is_string() ? bien.at("numero").get<std::string>() : std::string()));
        if (m.hasMatch()) {
            // The last matching file read decides the prefix, while the counter keeps the highest
            // number seen under any prefix.
            registre.prefixeNumero = m.captured(1);
            registre.prochainNumero = std::max(registre.prochainNumero, m.captured(2).toInt() + 1);
        }
        const Json pieces = contexte.lireDonnee(base + QStringLiteral("pieces-biens/%1.json").arg(id));
        if (pieces.is_object() && pieces.value("data", Json()).is_array())
            for (Json piece : pieces.at("data")) {
                const qint64 idPiece = piece.value("id", qint64(0));
                // The owner and the file path are set here, replacing whatever the JSON held for
                // these keys.
                piece["bien_id"] = id;
                piece["fichier"] = versStdString(base + QStringLiteral("pieces/%1.pdf").arg(idPiece));
                registre.pieces[idPiece] = piece;
                registre.prochainePiece = std::max(registre.prochainePiece, idPiece + 1);
            }
    }
}

} // namespace

Json *RegistreDossier::bien(qint64 id)
{
    const auto it = biens.find(id);
    return it == biens.end() ? nullptr : &it->second;
}

const Json *RegistreDossier::famille(qint64 id) const
{
    for (const Json &f : familles)
        if (f.value("id", qint64(0)) == id)
            return &f;
    return nullptr;
}

QString RegistreDossier::nouveauNumero()
{
    // The number is padded to six digits and the counter then advances: prefix AB with counter 42
    // gives AB-000042 and leaves 43.
    return QStringLiteral("%1-%2").arg(prefixeNumero).arg(prochainNumero++, 6, 10, QLatin1Char('0'));
}

bool RegistreDossier::numeroPris(const QString &numero) const
{
    const std::string texte = versStdString(numero);
    // The match is exact and scans the whole register; an asset without "numero" yields null,
    // which equals no text.
    return std::any_of(biens.cbegin(), biens.cend(),
                       [&](const auto &paire) { return paire.second.value("numero", Json()) == texte; });
}

RegistreDossier *registreDuDossier(ContexteEssai &contexte, qint64 dossier)
{
    EtatRegistre &etat = contexte.etat<EtatRegistre>();
    if (!etat.seme) {
        // Raised before the loop, so a nested call during seeding would not start it again.
        etat.seme = true;
        for (const qint64 id : contexte.dossiers()) {
            RegistreDossier registre;
            registre.base = QStringLiteral("dossiers/%1/").arg(id);
            semerFiches(contexte, id, registre);
            // Des biens engendrés seulement là où il y a de quoi les ranger.
            QList<qint64> ouverts;
            if (const LieuxDossier *lieux = lieuxDuDossier(contexte, id))
                for (const Json &lieu : lieux->lieux)
                    if (vraiDe(lieu, "actif", true))
                        ouverts.append(lieu.at("id").get<qint64>());
            // Runs after semerFiches, so the counters already stand past the ids and numbers read
            // from files.
            if (!registre.familles.isEmpty() && !ouverts.isEmpty())
                engendrerBiens(registre, ouverts, biensEngendres);
            etat.dossiers.insert(id, std::move(registre));
        }
    }
    const auto it = etat.dossiers.find(dossier);
    // An unlisted dossier gives null, which callers must test.
    return it == etat.dossiers.end() ? nullptr : &*it;
}
