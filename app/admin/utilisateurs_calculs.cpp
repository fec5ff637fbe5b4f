/*
 * Works out what the users screen writes, counts and sorts from the lists of accesses and devices,
 * keeping no state between calls. A null list pointer stands for a list not yet loaded:
 * nombreAppareils answers nullopt for it and 0 for an empty list, and texteNombreAppareils then
 * writes both as a dash.
 */
#include "admin/utilisateurs_calculs.h"

#include "locations/index_lieux.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

Ton tonRole(const QString &role)
{
    if (role == u"administrateur")
        return Ton::marque;
    if (role == u"agent" || role == u"chef_inventaire")
        return Ton::info;
    if (role == u"comptable" || role == u"collaborateur_cabinet" || role == u"valideur")
        return Ton::ok;
    // A role code not listed above, an empty one included, gets the neutral tone.
    return Ton::neutre;
}

QString initialesPersonne(const AccesDossier &acces)
{
    static const QRegularExpression blancs(QStringLiteral("\\s+"));
    const QStringList mots = acces.utilisateurNom.trimmed().split(blancs, Qt::SkipEmptyParts);
    // Empty parts were skipped, so a name made of blanks ends here, and the lambda below can read
    // the first character of each word without a check.
    if (mots.isEmpty())
        return QStringLiteral("?");
    // Un caractère au sens de l'utilisateur : une paire de substitution reste entière.
    const auto premier = [](const QString &mot) { return mot.left(mot.at(0).isHighSurrogate() ? 2 : 1); };
    // Middle words are left out: "un deux trois" gives "UT", and "un" alone gives "U".
    QString initiales = premier(mots.first());
    if (mots.size() >= 2)
        initiales += premier(mots.last());
    return initiales.toUpper();
}

QString libellePerimetre(const AccesDossier &acces, const IndexLieux *index)
{
    // No perimeter means everything, whereas an empty perimeter gives an empty text.
    if (!acces.perimetre)
        return QStringLiteral("Tout le dossier");
    QStringList libelles;
    for (qint64 id : *acces.perimetre) {
        const std::optional<Lieu> lieu = index ? (*index)[id] : std::nullopt;
        libelles << (lieu ? lieu->libelle : QStringLiteral("Lieu n° ") + QString::number(id));
    }
    return libelles.join(QStringLiteral(", "));
}

QList<AppareilTerrain> appareilsMontres(const QList<AppareilTerrain> &appareils, const QList<AccesDossier> *acces)
{
    if (!acces)
        return {};
    // A person who appears in several accesses counts once here, so a device cannot come out twice
    // because of it.
    QSet<qint64> utilisateurs;
    for (const AccesDossier &a : *acces)
        utilisateurs.insert(a.utilisateurId);
    QList<AppareilTerrain> montres;
    // A device without a user is left out; the others keep their order.
    for (const AppareilTerrain &appareil : appareils)
        if (appareil.userId && utilisateurs.contains(*appareil.userId))
            montres.append(appareil);
    return montres;
}

std::optional<qint64> nombreAppareils(const QList<AppareilTerrain> *appareils, qint64 utilisateurId)
{
    if (!appareils)
        return std::nullopt;
    // An empty userId never equals a number, so devices without a user are not counted.
    return std::count_if(appareils->begin(), appareils->end(),
                         [utilisateurId](const AppareilTerrain &a) { return a.userId == utilisateurId; });
}

QString texteNombreAppareils(std::optional<qint64> nombre)
{
    if (!nombre || *nombre == 0)
        return QStringLiteral("—");
    return QString::number(*nombre) + (*nombre >= 2 ? QStringLiteral(" appareils") : QStringLiteral(" appareil"));
}

QList<AccesDossier> trierPersonnesEnrolement(QList<AccesDossier> acces)
{
    const auto groupe = [](const AccesDossier &a) {
        if (a.role == u"agent")
            return 0;
        if (a.role == u"chef_inventaire")
            return 1;
        return 2;
    };
    // Stable, so two people with the same role group and the same name keep the order they came
    // in. The list was received by value: the caller's own is untouched.
    std::stable_sort(acces.begin(), acces.end(), [&groupe](const AccesDossier &a, const AccesDossier &b) {
        const int ga = groupe(a);
        const int gb = groupe(b);
        // The name only decides within a group. Compared by character code, "Z" comes before "a",
        // and "É" after both.
        if (ga != gb)
            return ga < gb;
        // Caractère par caractère, sans règle de langue.
        return QString::compare(a.utilisateurNom, b.utilisateurNom, Qt::CaseSensitive) < 0;
    });
    return acces;
}
