/*
 * Turns the JSON route tables of a data folder into handlers on the test server, each answering
 * with the content of a file. Loading happens once: every table entry is checked and turned into a
 * route record, and handlers are registered only when all the tables have passed. At request time
 * a handler runs the guard if its path calls for one, fills the path variables into the file name
 * and reads that file again. Edited data files therefore show up at once, while a changed table
 * needs a new load.
 */
#include "routes_fichiers.h"

#include "support/serveur_factice.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// One checked table entry. Each handler keeps its own copy, so it does not depend on the list
// built during loading.
struct RouteFichier {
    QByteArray methode;
    QString chemin;
    QString fichier; // modèle relatif au dossier de données
    // Kept when the entry is a bare file name or an object without "statut".
    int statut = 200;
    EntetesHttp entetes;
};

// Only the text after the last dot counts, whatever its case: "plan.v2.PDF" gives application/pdf.
// JSON files never get here, since servirFichier handles them first.
QByteArray typeSelonExtension(const QString &fichier)
{
    const QString extension = fichier.section(u'.', -1).toLower();
    if (extension == QStringLiteral("pdf"))
        return "application/pdf";
    if (extension == QStringLiteral("csv") || extension == QStringLiteral("txt"))
        return "text/csv";
    if (extension == QStringLiteral("xlsx"))
        return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    if (extension == QStringLiteral("png"))
        return "image/png";
    if (extension == QStringLiteral("jpg") || extension == QStringLiteral("jpeg"))
        return "image/jpeg";
    return "application/octet-stream";
}

Reponse servirFichier(const RouteFichier &route, const QString &dossierDonnees, const RequeteRecue &requete)
{
    // Neither dots nor slashes pass, so a value such as "../x" ends in a 404, and so does an empty
    // one.
    static const QRegularExpression valeurSure(QStringLiteral("^[A-Za-z0-9_-]+$"));
    QString relatif = route.fichier;
    for (auto it = requete.variablesChemin.cbegin(); it != requete.variablesChemin.cend(); ++it) {
        // Une variable ne sort jamais du dossier de données.
        if (!valeurSure.match(it.value()).hasMatch())
            return Reponse::erreur(404, QStringLiteral("Ressource introuvable."));
        // With bien = "b12", "biens/{bien}.json" becomes "biens/b12.json". A variable the file
        // name does not use is still checked above, but changes nothing here.
        relatif.replace(u'{' + it.key() + u'}', it.value());
    }
    QFile fichier(QDir(dossierDonnees).filePath(relatif));
    if (!fichier.open(QIODevice::ReadOnly))
        return Reponse::erreur(404, QStringLiteral("Ressource introuvable."));
    const QByteArray octets = fichier.readAll();

    Reponse reponse;
    if (relatif.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) {
        try {
            // Relu puis réécrit sans espaces : l'ordre des clés du fichier est gardé.
            reponse = Reponse::json(analyserJson(octets), route.statut);
        } catch (const Json::exception &) {
            // A broken data file gives 500, so a test can tell it from a missing one, which gives
            // 404.
            return Reponse::erreur(500, QStringLiteral("Donnée d’essai illisible : %1.").arg(relatif));
        }
    } else {
        reponse = Reponse::octets(octets, typeSelonExtension(relatif), route.statut);
    }
    // Only successful answers carry the table's headers and status; the error answers have already
    // returned.
    for (const auto &[nom, valeur] : route.entetes)
        reponse = reponse.avecEntete(nom, valeur);
    return reponse;
}

// Checks one table entry and fills the route as it goes. On false, erreur names the faulty key and
// the route may be half filled, so the caller must drop it.
bool lireRoute(const std::string &cle, const Json &valeur, RouteFichier &route, QString &erreur)
{
    // "GET /api" and "GET /api/biens/{bien}" match; a lowercase method, a trailing slash or a
    // space in the path does not.
    static const QRegularExpression forme(QStringLiteral("^(GET|POST|PATCH|PUT|DELETE) (/api(/[^/\\s]+)*)$"));
    const QString texteCle = versQString(cle);
    const QRegularExpressionMatch correspondance = forme.match(texteCle);
    if (!correspondance.hasMatch()) {
        erreur = QStringLiteral("route « %1 » : la clé doit avoir la forme « GET /api/chemin ».").arg(texteCle);
        return false;
    }
    route.methode = correspondance.captured(1).toLatin1();
    route.chemin = correspondance.captured(2);

    // The value is either the file name itself or an object holding it under "fichier". A missing
    // key leaves a null pointer, which the check after this block reports.
    const Json *fichier = &valeur;
    if (valeur.is_object()) {
        fichier = valeur.contains("fichier") ? &valeur.at("fichier") : nullptr;
        if (valeur.contains("statut")) {
            if (!valeur.at("statut").is_number_integer()) {
                erreur = QStringLiteral("route « %1 » : « statut » doit être un entier.").arg(texteCle);
                return false;
            }
            route.statut = valeur.at("statut").get<int>();
        }
        if (valeur.contains("entetes")) {
            if (!valeur.at("entetes").is_object()) {
                erreur = QStringLiteral("route « %1 » : « entetes » doit être un objet.").arg(texteCle);
                return false;
            }
            for (const auto &[nom, texte] : valeur.at("entetes").items()) {
                if (!texte.is_string()) {
                    erreur = QStringLiteral("route « %1 » : l’en-tête « %2 » doit être un texte.")
                                 .arg(texteCle, versQString(nom));
                    return false;
                }
                route.entetes.append(
                    {QByteArray::fromStdString(nom), QByteArray::fromStdString(texte.get<std::string>())});
            }
        }
    }
    if (!fichier || !fichier->is_string() || fichier->get<std::string>().empty()) {
        erreur = QStringLiteral("route « %1 » : il faut un nom de fichier.").arg(texteCle);
        return false;
    }
    route.fichier = versQString(fichier->get<std::string>());
    // The comparison is made on whole segments: "a/../b.json" is refused, "a..b.json" is accepted.
    if (QDir::isAbsolutePath(route.fichier) || route.fichier.split(u'/').contains(QStringLiteral(".."))) {
        erreur = QStringLiteral("route « %1 » : le fichier doit rester dans le dossier de données.").arg(texteCle);
        return false;
    }
    static const QRegularExpression variable(QStringLiteral("\\{([^}/]+)\\}"));
    // A variable absent from the path would never be replaced, and each request would look for a
    // file with braces in its name. The braces are part of the comparison, so {biens} in the path
    // does not satisfy {bien} in the file.
    for (const QRegularExpressionMatch &m : variable.globalMatch(route.fichier)) {
        if (!route.chemin.contains(m.captured(0))) {
            erreur = QStringLiteral("route « %1 » : la variable %2 du fichier n’est pas dans le chemin.")
                         .arg(texteCle, m.captured(0));
            return false;
        }
    }
    return true;
}

} // namespace

// Returns false with erreur set at the first bad table or entry, before any handler is registered,
// so the server gets all the routes or none. An empty garde leaves every route open.
bool poserRoutesFichiers(ServeurFactice &serveur, const QString &dossierDonnees, QString &erreur, GardeRoute garde)
{
    // "routes.json", puis chaque "routes-*.json" par ordre de nom : un domaine, un tableau.
    QStringList tableaux{QStringLiteral("routes.json")};
    // The hyphen in the pattern keeps "routes.json" from being loaded twice. That table is
    // required, whereas having no "routes-*.json" at all is fine.
    QStringList autres = QDir(dossierDonnees).entryList({QStringLiteral("routes-*.json")}, QDir::Files, QDir::Name);
    tableaux += autres;
    QList<RouteFichier> routes;
    for (const QString &nom : tableaux) {
        const QString cheminTableau = QDir(dossierDonnees).filePath(nom);
        QFile fichier(cheminTableau);
        if (!fichier.open(QIODevice::ReadOnly)) {
            erreur = QStringLiteral("tableau des routes introuvable : %1").arg(cheminTableau);
            return false;
        }
        Json tableau;
        try {
            tableau = analyserJson(fichier.readAll());
        } catch (const Json::exception &e) {
            erreur = QStringLiteral("tableau des routes illisible (%1) : %2")
                         .arg(cheminTableau, QString::fromUtf8(e.what()));
            return false;
        }
        if (!tableau.is_object()) {
            erreur = QStringLiteral("le tableau des routes doit être un objet JSON : %1").arg(cheminTableau);
            return false;
        }
        for (const auto &[cle, valeur] : tableau.items()) {
            RouteFichier route;
            if (!lireRoute(cle, valeur, route, erreur))
                return false;
            routes.append(route);
        }
    }
    for (const RouteFichier &route : routes) {
        // The final slash matters: "/api/dossiers/{id}" is guarded, but "/api/dossiers" itself is
        // not.
        const bool gardee = garde && route.chemin.startsWith(QStringLiteral("/api/dossiers/"));
        serveur.repondreAvec(
            route.methode, route.chemin,
            [route, dossierDonnees, garde = gardee ? garde : GardeRoute()](const RequeteRecue &requete) {
                // The captured guard is empty for unguarded routes. Otherwise a returned answer is
                // sent as the refusal before any file is opened, and nullopt lets the request
                // through.
                if (garde)
                    if (std::optional<Reponse> refus = garde(requete))
                        return *refus;
                return servirFichier(route, dossierDonnees, requete);
            });
    }
    return true;
}
