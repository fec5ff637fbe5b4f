/*
 * Produces the French wording and the colour tones used to show inventory campaigns, their zones
 * and their validation. The functions keep no state: they take model objects or counts and return
 * ready-made strings, tones or a filled list row. Fixed key-and-label tables serve as shared
 * vocabulary, and compterAvecS handles the regular plurals. The row and the description are
 * assembled from these smaller pieces, so a change of wording there shows in both.
 */
#include "inventory/textes_campagne.h"

#include "ui/formatage.h"

// Pairs of stored key and displayed label, in a fixed order. The list is built at the first call
// and then shared, hence the constant reference.
const QList<std::pair<QString, QString>> &typesCampagne()
{
    static const QList<std::pair<QString, QString>> types{
        {QStringLiteral("primaire"), QStringLiteral("Inventaire primaire")},
        {QStringLiteral("annuelle"), QStringLiteral("Inventaire annuel")},
        {QStringLiteral("tournante"), QStringLiteral("Inventaire tournant")},
        {QStringLiteral("sondage"), QStringLiteral("Sondage")},
    };
    return types;
}

QString libelleTypeCampagne(const QString &type)
{
    for (const auto &[cle, libelle] : typesCampagne())
        if (cle == type)
            return libelle;
    // An unknown type is shown as its raw key, so a campaign of a type not listed above still has
    // a readable label.
    return type;
}

Ton tonStatutCampagne(StatutCampagne statut)
{
    switch (statut) {
    case StatutCampagne::brouillon:
        return Ton::neutre;
    case StatutCampagne::ouverte:
        return Ton::info;
    case StatutCampagne::terrainClos:
        return Ton::warn;
    case StatutCampagne::validee:
        return Ton::ok;
    }
    // Reached only by a value outside the four states. With no default branch in the switch, the
    // compiler can warn when a new state is added and not handled.
    return Ton::neutre;
}

// Follows French usage, where zero takes the singular: "0 zone", "1 zone", "2 zones". It only adds
// an s to the end of the word, so "nouveau" and "lieu", which take an x, are handled separately.
QString compterAvecS(qint64 nombre, const QString &mot)
{
    return QString::number(nombre) + QLatin1Char(' ') + mot + (nombre >= 2 ? QStringLiteral("s") : QString());
}

LigneCampagne construireLigneCampagne(const Campagne &c)
{
    LigneCampagne l;
    l.id = c.id;
    l.libelle = c.libelle;
    l.detail = libelleTypeCampagne(c.type) + QStringLiteral(" · arrêté au ") + formaterDate(c.dateArrete);
    // The zone count is optional in the model: when unknown, it is left out rather than shown as
    // 0.
    if (c.nbZones)
        l.detail += QStringLiteral(" · ") + compterAvecS(*c.nbZones, QStringLiteral("zone"));
    switch (c.statut) {
    case StatutCampagne::brouillon:
        l.etat = c.creePar ? QStringLiteral("Préparée par ") + *c.creePar : QStringLiteral("En préparation");
        break;
    case StatutCampagne::ouverte:
        l.etat = QStringLiteral("Ouverte le ") + formaterDate(c.ouverteLe);
        break;
    case StatutCampagne::terrainClos:
        l.etat = QStringLiteral("Terrain clos le ") + formaterDate(c.terrainClosLe);
        break;
    case StatutCampagne::validee:
        l.etat = QStringLiteral("Validée le ") + formaterDate(c.valideeLe);
        if (c.valideePar)
            l.etat += QStringLiteral(" par ") + *c.valideePar;
        // The absence of a report is tested first, since the next branch reads through it. Only a
        // validated campaign gets this badge; for the other states l.pv keeps its initial value.
        if (!c.pv)
            l.pv = {QStringLiteral("PV à établir"), Ton::warn};
        else if (!c.pv->signe)
            l.pv = {QStringLiteral("PV à signer"), Ton::warn};
        else
            l.pv = {QStringLiteral("PV signé"), Ton::ok};
        break;
    }
    // In progress covers the period from opening to validation, including the time when the field
    // work is closed but decisions remain to be taken.
    l.enCours = c.statut == StatutCampagne::ouverte || c.statut == StatutCampagne::terrainClos;
    l.statut = libelle(c.statut);
    l.tonStatut = tonStatutCampagne(c.statut);
    return l;
}

// An agent assigned to several zones counts once, because the set keeps each user id a single
// time: zones with agents {1, 2} and {2, 3} give 3 agents, not 4.
QSet<qint64> agentsDistincts(const Campagne &campagne)
{
    QSet<qint64> agents;
    for (const ZoneCampagne &zone : campagne.zones)
        for (const MembreEquipe &membre : zone.equipe)
            agents.insert(membre.userId);
    return agents;
}

QString descriptionCampagne(const Campagne &c)
{
    QStringList parties{libelleTypeCampagne(c.type), QStringLiteral("arrêté au ") + formaterDate(c.dateArrete),
                        compterAvecS(c.zones.size(), QStringLiteral("zone")),
                        compterAvecS(agentsDistincts(c).size(), QStringLiteral("agent"))};
    // These parts depend on the dates being present and not on the status, so a validated campaign
    // shows both the closing of the field work and the validation.
    if (c.terrainClosLe)
        parties << QStringLiteral("terrain clos le ") + formaterDate(c.terrainClosLe);
    if (c.valideeLe) {
        QString validee = QStringLiteral("validée le ") + formaterDate(c.valideeLe);
        if (c.valideePar)
            validee += QStringLiteral(" par ") + *c.valideePar;
        parties << validee;
    }
    return parties.join(QStringLiteral(" · "));
}

QString messageOuvertureCampagne(const Campagne &campagne)
{
    QString message = QStringLiteral("Les agents affectés la verront sur leur appareil et pourront compter. Les "
                                     "zones ne se changeront plus.");
    qint64 sansAgent = 0;
    for (const ZoneCampagne &zone : campagne.zones)
        if (zone.equipe.isEmpty())
            ++sansAgent;
    // The paragraph appears only if a zone has no agent. Verb and noun must agree together: "1
    // zone n’a pas", "3 zones n’ont pas". It informs without blocking, as agents can still be
    // assigned after opening.
    if (sansAgent > 0)
        message += QStringLiteral("\n\n") + QString::number(sansAgent) + QStringLiteral(" zone") +
                   (sansAgent == 1 ? QStringLiteral(" n’a") : QStringLiteral("s n’ont")) +
                   QStringLiteral(" pas encore d’agent : vous pourrez en affecter pendant le terrain.");
    return message;
}

QString messageValidationCampagne(qint64 ecarts)
{
    // Une seule décision : le singulier de tout le message, comme les autres comptes.
    if (ecarts == 1)
        return QStringLiteral("La décision sera appliquée au registre (transferts, états, sorties, fiches nouvelles), "
                              "avec son auteur. Une campagne validée ne se rouvre pas.");
    return QStringLiteral("Les ") + compterAvecS(ecarts, QStringLiteral("décision")) +
           QStringLiteral(" seront appliquées au registre (transferts, états, sorties, fiches nouvelles), chacune "
                          "avec son auteur. Une campagne validée ne se rouvre pas.");
}

QString infoBulleValidation(qint64 enAttente)
{
    // An empty string means nothing is waiting for a decision, and so there is nothing to explain.
    if (enAttente <= 0)
        return {};
    return QString::number(enAttente) + QStringLiteral(" écart") +
           (enAttente == 1 ? QStringLiteral(" attend") : QStringLiteral("s attendent")) +
           QStringLiteral(" encore une décision");
}

QString avisHorsZones(qint64 n)
{
    // One flag drives the noun, the verb and the pronoun, so that the sentence agrees throughout.
    // The limit is the same as in compterAvecS: 0 and 1 are singular, 2 is plural.
    const bool un = n < 2;
    return compterAvecS(n, QStringLiteral("bien")) + QStringLiteral(" du registre ") +
           (un ? QStringLiteral("est rangé") : QStringLiteral("sont rangés")) +
           QStringLiteral(" hors des zones choisies : ") +
           (un ? QStringLiteral("il ne sera pas attendu") : QStringLiteral("ils ne seront pas attendus")) +
           QStringLiteral(" pendant ce comptage.");
}

// The keys that count as discrepancies. sommeEcartsResume goes through this list, so a category
// missing from it would be left out of the total.
const QStringList &categoriesEcart()
{
    static const QStringList categories{
        QStringLiteral("non_trouve"), QStringLiteral("deplace"),     QStringLiteral("non_inscrit"),
        QStringLiteral("degrade"),    QStringLiteral("doublon"),     QStringLiteral("etiquette"),
        QStringLiteral("sorti"),      QStringLiteral("description"),
    };
    return categories;
}

qint64 sommeEcartsResume(const ResumeCampagne &resume)
{
    qint64 somme = 0;
    // Adds up the listed categories only: other counters that the summary may hold, such as the
    // expected goods, do not enter the total.
    for (const QString &categorie : categoriesEcart())
        somme += resume.valeur(categorie);
    return somme;
}

// The same eight keys, in the same order, as the table of effects in the PDF, but with other
// wording. A key added to one has to be added to the other to appear in both places.
const QList<std::pair<QString, QString>> &libellesBilanValidation()
{
    static const QList<std::pair<QString, QString>> libelles{
        {QStringLiteral("transferts"), QStringLiteral("bien(s) transféré(s) dans leur vrai lieu")},
        {QStringLiteral("etats"), QStringLiteral("état(s) mis à jour")},
        {QStringLiteral("sorties"), QStringLiteral("sortie(s) du registre")},
        {QStringLiteral("fiches_gardees"), QStringLiteral("fiche(s) nouvelle(s), à compléter au bureau")},
        {QStringLiteral("fiches_ecartees"), QStringLiteral("fiche(s) écartée(s)")},
        {QStringLiteral("a_reetiqueter"), QStringLiteral("étiquette(s) à refaire")},
        {QStringLiteral("fiches_corrigees"), QStringLiteral("fiche(s) corrigée(s) selon le relevé")},
        {QStringLiteral("rapprochements"), QStringLiteral("bien(s) manquant(s) retrouvé(s) par rapprochement")},
    };
    return libelles;
}

QString nomZone(const ZoneCampagne &zone)
{
    // Keeps the last level of a path: "Site › Bâtiment › Salle 2" gives "Salle 2". A label without
    // the separator is returned whole. Splitting always gives at least one part, even for an empty
    // label, so constLast has something to read.
    return zone.libelle.split(QStringLiteral(" › ")).constLast();
}

std::pair<QString, Ton> etatZoneCampagne(const ZoneCampagne &zone, StatutCampagne statut)
{
    // The recount comes before the zone's own status: a closed zone sent back for a recount must
    // show that it is pending, not "Close". Once the recount has its date, the next test takes
    // over.
    if (zone.recomptage && !zone.recompteLe)
        return {QStringLiteral("Contre-comptage"), Ton::warn};
    if (zone.recomptage)
        return {QStringLiteral("Contre-comptée"), Ton::ok};
    if (zone.statut == u"close")
        return {QStringLiteral("Close"), Ton::ok};
    if (zone.statut == u"en_cours")
        return {QStringLiteral("En cours"), Ton::info};
    // The same untouched zone reads differently depending on the campaign: still to be counted
    // while it is being prepared, not started once it has been opened.
    if (statut == StatutCampagne::brouillon)
        return {QStringLiteral("À compter"), Ton::neutre};
    return {QStringLiteral("Pas commencée"), Ton::neutre};
}

double remplissageZone(const ZoneCampagne &zone)
{
    // Avoids dividing by zero. With nothing expected there is no ratio, so the bar is full if the
    // zone is closed and empty otherwise.
    if (zone.attendus <= 0)
        return zone.statut == u"close" ? 1.0 : 0.0;
    // Converted to double first, since an integer division would give 0 until everything was
    // found: 5 out of 20 gives 0.25. The bounds keep the result within the bar, so 12 found for 10
    // expected stays at 1.0.
    return qBound(0.0, double(zone.trouves) / double(zone.attendus), 1.0);
}

// Only the counts above zero are mentioned, and a zone without any gives an empty string. The
// plural goes on "venu" before "d’ailleurs" is added, as the s would otherwise land on the wrong
// word.
QString detailZone(const ZoneCampagne &zone)
{
    QStringList parties;
    if (zone.manquants > 0)
        parties << compterAvecS(zone.manquants, QStringLiteral("manquant"));
    if (zone.entrants > 0)
        parties << compterAvecS(zone.entrants, QStringLiteral("venu")) + QStringLiteral(" d’ailleurs");
    if (zone.nouveaux > 0)
        parties << QString::number(zone.nouveaux) +
                       (zone.nouveaux >= 2 ? QStringLiteral(" nouveaux") : QStringLiteral(" nouveau"));
    return parties.join(QStringLiteral(" · "));
}

QString sousTitreZonesChoisies(qint64 nombre)
{
    // Noun and participle agree together, with different endings: "1 lieu choisi", "2 lieux
    // choisis".
    const bool plusieurs = nombre >= 2;
    return QString::number(nombre) + (plusieurs ? QStringLiteral(" lieux") : QStringLiteral(" lieu")) +
           (plusieurs ? QStringLiteral(" choisis") : QStringLiteral(" choisi"));
}
