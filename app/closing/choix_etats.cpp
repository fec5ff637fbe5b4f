/*
 * Supplies the closing screen's tab labels and keys, the rule for which exercise it shows, and the
 * providers that hold its choices. exerciceMontre takes an optional chosen id, the type
 * exerciceChoisiProvider holds, and falls back on exerciceParDefaut when that id is absent or
 * matches nothing.
 */
#include "closing/choix_etats.h"

#include "api/numero_page.h"

QString libelleOngletEtat(OngletEtat onglet, qsizetype biensSortis)
{
    switch (onglet) {
    case OngletEtat::dotations:
        return QStringLiteral("Dotations par compte");
    case OngletEtat::note3A:
        return QStringLiteral("Note 3A · Brut");
    case OngletEtat::note3C:
        return QStringLiteral("Note 3C · Amortissements");
    case OngletEtat::note3D:
        // A count of 3 gives « Note 3D · Cessions · 3 »; zero leaves the number out.
        return biensSortis == 0 ? QStringLiteral("Note 3D · Cessions")
                                : QStringLiteral("Note 3D · Cessions · %1").arg(biensSortis);
    case OngletEtat::amortissements:
        return QStringLiteral("Tableau d’amortissement");
    case OngletEtat::rapprochement:
        return QStringLiteral("Rapprochement balance");
    case OngletEtat::ecritures:
        return QStringLiteral("Écritures");
    }
    return {};
}

QString cleOngletEtat(OngletEtat onglet)
{
    // Indexed by the enum's integer value, so the order must follow OngletEtat: note3D is 3 and
    // gives "onglet-note3D".
    static const char *const cles[] = {"dotations",      "note3A",        "note3C",   "note3D",
                                       "amortissements", "rapprochement", "ecritures"};
    return QStringLiteral("onglet-") + QString::fromLatin1(cles[int(onglet)]);
}

std::optional<Exercice> exerciceParDefaut(const QList<Exercice> &exercices)
{
    // List order decides, no date is compared: with 2023 closed, 2024 and 2025 open, 2024 is
    // returned.
    for (const Exercice &e : exercices)
        if (!e.estCloture())
            return e;
    // last() requires a non-empty list, hence this test first.
    if (exercices.isEmpty())
        return std::nullopt;
    return exercices.last();
}

std::optional<Exercice> exerciceMontre(const QList<Exercice> &exercices, std::optional<qint64> choisi)
{
    if (choisi)
        for (const Exercice &e : exercices)
            if (e.id == *choisi)
                return e;
    return exerciceParDefaut(exercices);
}

std::optional<qint64> NotificateurExerciceChoisi::construire()
{
    // This dependency is what brings the choice back to nothing when the dossier changes.
    surveillerIdDossier(ref());
    return std::nullopt;
}

const ProviderNotifier<NotificateurExerciceChoisi> exerciceChoisiProvider{
    OptionsProvider{.nom = "exerciceChoisiProvider"}};
const ProviderNotifier<NotificateurOngletEtat> ongletEtatProvider{OptionsProvider{.nom = "ongletEtatProvider"}};
const ProviderNotifier<NotificateurLigneParBien> uneLigneParBienProvider{
    OptionsProvider{.nom = "uneLigneParBienProvider"}};
const ProviderNotifier<NotificateurReglagesExport> derniersReglagesExportProvider{
    OptionsProvider{.nom = "derniersReglagesExportProvider"}};
