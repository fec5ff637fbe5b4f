/*
 * Answers HTTP requests on the loopback interface with replies prepared by a test, and keeps a log
 * of what it received. repondreA decodes each request, picks a route or the default handler, logs
 * the request and emits requeteRecue, then hands the reply to a timer or to the list of held
 * replies. partir later cuts the connection or calls envoyer, which writes the HTTP text itself.
 * generation_ ties every pending reply to the moment it was planned: raising it cancels those
 * still waiting. Routes may be set before or after demarrer, but adresse is empty until the server
 * listens.
 */
#include "support/serveur_factice.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHttpServerRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

// The names are in upper case to match routes, whose methods are raised to upper case when set.
QByteArray nomMethode(QHttpServerRequest::Method methode)
{
    switch (methode) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "INCONNUE";
    }
}

// The text is only informative to a client, so a status missing from the list gets a neutral word
// rather than an error.
QByteArray raison(int statut)
{
    switch (statut) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 419:
        return "Page Expired";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

// HTTP gives these statuses no body at all, so envoyer leaves out both the body and its
// Content-Length.
bool sansCorps(int statut)
{
    return (statut >= 100 && statut < 200) || statut == 204 || statut == 304;
}

// Type de média sans ses paramètres, en minuscules.
QByteArray typeMedia(const QByteArray &typeContenu)
{
    // Also used on content-disposition, where the part before the first semicolon is the
    // disposition: "form-data; name=x" gives "form-data".
    const qsizetype pointVirgule = typeContenu.indexOf(';');
    return (pointVirgule < 0 ? typeContenu : typeContenu.left(pointVirgule)).trimmed().toLower();
}

bool estTypeJson(const QByteArray &typeContenu)
{
    const QByteArray type = typeMedia(typeContenu);
    // The suffix test accepts derived types such as "application/problem+json".
    return type == "application/json" || type.endsWith("+json");
}

// Décodage d'une valeur de formulaire : "+" vaut une espace, comme le lisent les serveurs.
QString decoderComposant(QByteArray brut)
{
    // Done before the percent decoding, or an encoded plus would become a space as well: "a+b%2Bc"
    // must give "a b+c".
    brut.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(brut));
}

// Order and repeated keys are kept. "a=1&&b" gives a with "1" and b with no value, the empty piece
// being skipped; only the first equals sign separates, so "x=1=2" gives x the value "1=2".
QList<QPair<QString, QString>> decoderRequete(const QByteArray &brute)
{
    QList<QPair<QString, QString>> paires;
    for (const QByteArray &morceau : brute.split('&')) {
        if (morceau.isEmpty())
            continue;
        const qsizetype egal = morceau.indexOf('=');
        if (egal < 0)
            paires.append({decoderComposant(morceau), QString()});
        else
            paires.append({decoderComposant(morceau.left(egal)), decoderComposant(morceau.mid(egal + 1))});
    }
    return paires;
}

// Paramètres d'un en-tête structuré (content-type, content-disposition) : clé en minuscules → valeur
// sans guillemets ni échappements. Le premier élément (avant le premier ";") est ignoré.
QList<QPair<QByteArray, QByteArray>> parametresEntete(const QByteArray &valeur)
{
    // A hand-written scan rather than a split on semicolons, since a quoted value may contain one:
    // `form-data; name="a;b"; filename=x` gives name "a;b" and filename "x".
    QList<QPair<QByteArray, QByteArray>> resultat;
    qsizetype i = valeur.indexOf(';');
    if (i < 0)
        return resultat;
    ++i;
    const qsizetype n = valeur.size();
    while (i < n) {
        while (i < n && (valeur[i] == ' ' || valeur[i] == '\t' || valeur[i] == ';'))
            ++i;
        const qsizetype debutCle = i;
        while (i < n && valeur[i] != '=' && valeur[i] != ';')
            ++i;
        const QByteArray cle = valeur.mid(debutCle, i - debutCle).trimmed().toLower();
        QByteArray val;
        if (i < n && valeur[i] == '=') {
            ++i;
            while (i < n && (valeur[i] == ' ' || valeur[i] == '\t'))
                ++i;
            if (i < n && valeur[i] == '"') {
                ++i;
                while (i < n && valeur[i] != '"') {
                    // A backslash is dropped and the character after it kept as is, so an escaped
                    // quote does not end the value.
                    if (valeur[i] == '\\' && i + 1 < n)
                        ++i;
                    val += valeur[i];
                    ++i;
                }
                ++i; // guillemet fermant
                // Anything between the closing quote and the next semicolon is ignored. If the
                // quote was never closed, the index is already past the end and every loop stops.
                while (i < n && valeur[i] != ';')
                    ++i;
            } else {
                const qsizetype debutVal = i;
                while (i < n && valeur[i] != ';')
                    ++i;
                val = valeur.mid(debutVal, i - debutVal).trimmed();
            }
        }
        // A key without an equals sign is kept with an empty value; an empty key, as after a
        // trailing semicolon, is dropped.
        if (!cle.isEmpty())
            resultat.append({cle, val});
    }
    return resultat;
}

// Keys were lowered by parametresEntete, so the one asked for must be in lower case. The optional
// separates a missing parameter from an empty one.
std::optional<QByteArray> parametre(const QList<QPair<QByteArray, QByteArray>> &parametres, const QByteArray &cle)
{
    for (const auto &[k, v] : parametres)
        if (k == cle)
            return v;
    return std::nullopt;
}

// Returns the first match, and an empty value when there is none; contientEntete tells a missing
// header from an empty one.
QByteArray enteteDe(const EntetesHttp &entetes, const QByteArray &nom)
{
    for (const auto &[k, v] : entetes)
        if (k.compare(nom, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool contientEntete(const EntetesHttp &entetes, const QByteArray &nom)
{
    for (const auto &entete : entetes)
        if (entete.first.compare(nom, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Splits one part at its first blank line and keeps what follows byte for byte. It fails if there
// is no blank line, if a header line is malformed, if the disposition is not form-data or if the
// name is missing.
bool analyserPartie(const QByteArray &bloc, PartieMultipart &partie)
{
    const qsizetype finEntetes = bloc.indexOf("\r\n\r\n");
    if (finEntetes < 0)
        return false;
    const QByteArray entetes = bloc.left(finEntetes);
    partie.octets = bloc.mid(finEntetes + 4);
    for (const QByteArray &ligne : entetes.split('\n')) {
        const QByteArray propre = ligne.endsWith('\r') ? ligne.chopped(1) : ligne;
        if (propre.isEmpty())
            continue;
        const qsizetype deuxPoints = propre.indexOf(':');
        // Refuses a line with no colon as well as one with nothing before it.
        if (deuxPoints <= 0)
            return false;
        partie.entetes.append({propre.left(deuxPoints).trimmed(), propre.mid(deuxPoints + 1).trimmed()});
    }
    const QByteArray disposition = enteteDe(partie.entetes, "content-disposition");
    if (typeMedia(disposition) != "form-data")
        return false;
    const auto parametres = parametresEntete(disposition);
    const auto nom = parametre(parametres, "name");
    if (!nom)
        return false;
    partie.nom = QString::fromUtf8(*nom);
    // The encoded form wins over the plain filename when both are present.
    if (const auto etendu = parametre(parametres, "filename*")) {
        // RFC 5987 : jeu de caractères ' langue ' valeur encodée pour cent.
        const QList<QByteArray> morceaux = etendu->split('\'');
        // "UTF-8''caf%C3%A9.txt" splits into three pieces and gives "café.txt". The declared
        // charset is not consulted: the bytes are read as UTF-8. With another number of pieces,
        // the plain filename is tried instead.
        if (morceaux.size() == 3)
            partie.nomFichier = QString::fromUtf8(QByteArray::fromPercentEncoding(morceaux[2]));
    }
    if (!partie.nomFichier) {
        if (const auto simple = parametre(parametres, "filename"))
            partie.nomFichier = QString::fromUtf8(*simple);
    }
    partie.typeContenu = enteteDe(partie.entetes, "content-type");
    return true;
}

} // namespace

// Moves from one boundary to the next and succeeds only on reaching the closing one. On failure,
// parties still holds the parts read before the error.
bool analyserMultipart(const QByteArray &typeContenu, const QByteArray &corps, QList<PartieMultipart> &parties)
{
    parties.clear();
    const auto limite = parametre(parametresEntete(typeContenu), "boundary");
    if (!limite || limite->isEmpty())
        return false;
    const QByteArray separateur = "--" + *limite;
    // Whatever precedes the first boundary is skipped.
    qsizetype position = corps.indexOf(separateur);
    if (position < 0)
        return false;
    while (true) {
        position += separateur.size();
        if (corps.mid(position, 2) == "--")
            return true; // limite finale
        // A boundary must be followed by a line break. At the end of a truncated body, mid returns
        // fewer than two bytes and the check fails here.
        if (corps.mid(position, 2) != "\r\n")
            return false;
        position += 2;
        // The line break before a boundary belongs to the boundary, not to the part. Searching for
        // both together also keeps dashes in the middle of a line from ending the part.
        const qsizetype suivante = corps.indexOf("\r\n" + separateur, position);
        if (suivante < 0)
            return false;
        PartieMultipart partie;
        if (!analyserPartie(corps.mid(position, suivante - position), partie))
            return false;
        parties.append(partie);
        // Skips only the line break, leaving the position on the dashes that the top of the loop
        // steps over.
        position = suivante + 2;
    }
}

// ---- RequeteRecue ----

QByteArray RequeteRecue::entete(const QByteArray &nom) const
{
    return enteteDe(entetes, nom);
}

bool RequeteRecue::aEntete(const QByteArray &nom) const
{
    return contientEntete(entetes, nom);
}

// A repeated key yields its first value; the others remain in parametres. Case matters here,
// unlike for headers.
std::optional<QString> RequeteRecue::parametre(const QString &cle) const
{
    for (const auto &[k, v] : parametres)
        if (k == cle)
            return v;
    return std::nullopt;
}

// The pointer leads into this request's own list, so it must not be used after the request is
// destroyed or its parts change.
const PartieMultipart *RequeteRecue::partie(const QString &nom) const
{
    for (const PartieMultipart &p : parties)
        if (p.nom == nom)
            return &p;
    return nullptr;
}

// ---- Reponse ----

Reponse Reponse::json(const Json &valeur, int statut)
{
    return octets(encoderJson(valeur), "application/json", statut);
}

Reponse Reponse::octets(const QByteArray &corps, const QByteArray &typeContenu, int statut)
{
    Reponse r;
    r.statut = statut;
    r.corps = corps;
    // An empty type means no Content-Type header at all, not an empty one.
    if (!typeContenu.isEmpty())
        r.entetes.append({"Content-Type", typeContenu});
    return r;
}

Reponse Reponse::texte(const QString &corps, const QByteArray &typeContenu, int statut)
{
    return octets(corps.toUtf8(), typeContenu, statut);
}

Reponse Reponse::vide(int statut)
{
    Reponse r;
    r.statut = statut;
    return r;
}

Reponse Reponse::erreur(int statut, const QString &message)
{
    return json(Json{{"message", versStdString(message)}}, statut);
}

// The status is 0 because nothing will be sent: repondreA logs the request and leaves the
// connection open without a reply.
Reponse Reponse::jamais()
{
    Reponse r;
    r.sorte = Sorte::jamais;
    r.statut = 0;
    return r;
}

// partir aborts the socket for this kind, so the client sees the connection drop instead of a
// status.
Reponse Reponse::coupure()
{
    Reponse r;
    r.sorte = Sorte::coupure;
    r.statut = 0;
    return r;
}

// Like the other modifiers below, works on a copy, so one base reply can serve several routes with
// variations.
Reponse Reponse::avecStatut(int valeur) const
{
    Reponse r = *this;
    r.statut = valeur;
    return r;
}

Reponse Reponse::avecEntete(const QByteArray &nom, const QByteArray &valeur) const
{
    Reponse r = *this;
    // Any header of that name goes first, whatever its case, so exactly one remains: setting
    // "content-type" replaces the "Content-Type" added by octets.
    r.entetes.removeIf([&nom](const auto &e) { return e.first.compare(nom, Qt::CaseInsensitive) == 0; });
    r.entetes.append({nom, valeur});
    return r;
}

Reponse Reponse::avecNomFichier(const QString &nom) const
{
    return avecEntete("Content-Disposition", "attachment; filename=\"" + nom.toUtf8() + "\"");
}

// The delay counts from the moment the request is handled or, for a held reply, from the call to
// relacher.
Reponse Reponse::apres(int millisecondes) const
{
    Reponse r = *this;
    r.delaiMs = millisecondes;
    return r;
}

Reponse Reponse::retenir() const
{
    Reponse r = *this;
    r.retenue = true;
    return r;
}

// ---- ServeurFactice ----

ServeurFactice::ServeurFactice(QObject *parent) : QAbstractHttpServer(parent) {}

ServeurFactice::~ServeurFactice() = default;

bool ServeurFactice::demarrer(quint16 port, const QHostAddress &hote)
{
    // Refuses a second start, and any address that other machines could reach.
    if (port_ != 0 || !hote.isLoopback())
        return false;
    // Port 0 lets the system choose, and listen returns the port obtained, or 0 on failure. port_
    // then stays 0 and another start can be tried.
    port_ = listen(hote, port);
    if (port_ != 0)
        hote_ = hote;
    return port_ != 0;
}

bool ServeurFactice::demarrerTls(const QSslCertificate &certificat, const QSslKey &cle, quint16 port,
                                 const QHostAddress &hote)
{
    if (port_ != 0 || certificat.isNull() || cle.isNull())
        return false;
    // Has to come before the listen call inside demarrer, because sslSetup takes effect on the
    // next listen.
    sslSetup(certificat, cle);
    tls_ = true;
    if (demarrer(port, hote))
        return true;
    // Restored so that adresse gives an http scheme if the server is later started without TLS.
    tls_ = false;
    return false;
}

void ServeurFactice::changerCertificat(const QSslCertificate &certificat, const QSslKey &cle)
{
    sslSetup(certificat, cle);
    // sslSetup does not touch servers already listening, so each one gets the new certificate
    // directly. Connections already established keep the one they negotiated with.
    for (QTcpServer *serveur : servers()) {
        if (auto *ssl = qobject_cast<QSslServer *>(serveur)) {
            QSslConfiguration configuration = ssl->sslConfiguration();
            configuration.setLocalCertificate(certificat);
            configuration.setPrivateKey(cle);
            ssl->setSslConfiguration(configuration);
        }
    }
}

QString ServeurFactice::adresse() const
{
    if (port_ == 0)
        return {};
    QUrl url;
    url.setScheme(tls_ ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(hote_.toString());
    // port_ is the port actually obtained, so the address is right even when the system chose it.
    url.setPort(port_);
    return url.toString();
}

void ServeurFactice::poserRoute(Route route)
{
    // Segments are filled only for patterns, and trouverRoute relies on that: an empty list marks
    // a route compared as a whole. "/a/{id}" gives "", "a" and "{id}".
    if (route.chemin.contains(u'{') || route.chemin.endsWith(QStringLiteral("/**")))
        route.segments = route.chemin.split(u'/');
    // Setting the same method and path again replaces the whole route, its call count included, so
    // a new series starts from its first reply.
    for (Route &existante : routes_) {
        if (existante.methode == route.methode && existante.chemin == route.chemin) {
            existante = std::move(route);
            return;
        }
    }
    routes_.append(std::move(route));
}

void ServeurFactice::repondre(const QByteArray &methode, const QString &chemin, const Reponse &reponse)
{
    repondreSuite(methode, chemin, {reponse});
}

void ServeurFactice::repondreSuite(const QByteArray &methode, const QString &chemin, const QList<Reponse> &suite)
{
    Route route;
    route.methode = methode.toUpper();
    route.chemin = chemin;
    // An empty series becomes a single empty reply, because repondreA takes the last element once
    // the series runs out and needs at least one.
    route.suite = suite.isEmpty() ? QList<Reponse>{Reponse::vide()} : suite;
    poserRoute(std::move(route));
}

void ServeurFactice::repondreAvec(const QByteArray &methode, const QString &chemin, Gestionnaire gestionnaire)
{
    Route route;
    route.methode = methode.toUpper();
    route.chemin = chemin;
    route.gestionnaire = std::move(gestionnaire);
    poserRoute(std::move(route));
}

void ServeurFactice::definirReponseParDefaut(const Reponse &reponse)
{
    // Wrapped as a handler, so repondreA has one kind of default to deal with.
    parDefaut_ = [reponse](const RequeteRecue &) { return reponse; };
}

void ServeurFactice::definirReponseParDefaut(Gestionnaire gestionnaire)
{
    parDefaut_ = std::move(gestionnaire);
}

// Tries exact paths first, then keeps the pattern with the most fixed segments. The result points
// into routes_ and is good only until the routes change; variables is written only when a pattern
// wins.
ServeurFactice::Route *ServeurFactice::trouverRoute(const QByteArray &methode, const QString &chemin,
                                                    QHash<QString, QString> &variables)
{
    for (Route &route : routes_)
        if (route.segments.isEmpty() && route.methode == methode && route.chemin == chemin)
            return &route;
    const QStringList segments = chemin.split(u'/');
    // Un segment fixe l'emporte sur une variable, quel que soit l'ordre de pose des routes.
    Route *meilleure = nullptr;
    qsizetype meilleurScore = -1;
    QHash<QString, QString> meilleuresVariables;
    for (Route &route : routes_) {
        if (route.segments.isEmpty() || route.methode != methode)
            continue;
        const bool reste = route.segments.last() == QStringLiteral("**");
        const qsizetype fixes = reste ? route.segments.size() - 1 : route.segments.size();
        if (reste ? segments.size() <= fixes : segments.size() != fixes)
            continue;
        QHash<QString, QString> trouvees;
        bool accord = true;
        for (qsizetype i = 0; i < fixes && accord; ++i) {
            const QString &motif = route.segments[i];
            // A variable needs a name: a bare "{}" is compared as ordinary text.
            if (motif.size() > 2 && motif.startsWith(u'{') && motif.endsWith(u'}')) {
                // A variable does not accept an empty segment, so "/a/{id}" does not match "/a/".
                if (segments[i].isEmpty())
                    accord = false;
                else
                    trouvees.insert(motif.mid(1, motif.size() - 2), segments[i]);
            } else {
                accord = motif == segments[i];
            }
        }
        if (!accord)
            continue;
        const qsizetype score = fixes - trouvees.size();
        if (score > meilleurScore) {
            meilleure = &route;
            meilleurScore = score;
            meilleuresVariables = trouvees;
        }
    }
    if (meilleure)
        variables = meilleuresVariables;
    return meilleure;
}

bool ServeurFactice::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    repondreA(request, socket);
    // True tells Qt that the request is taken, even though the reply leaves later.
    return true;
}

void ServeurFactice::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // handleRequest prend toute requête ; ceci ne sert qu'en cas de changement de Qt.
    repondreA(request, socket);
}

void ServeurFactice::repondreA(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RequeteRecue requete;
    requete.methode = nomMethode(request.method());
    const QUrl url = request.url();
    // Both forms are kept: routes are matched on the decoded path, while the raw one still shows
    // how the client escaped it.
    requete.cheminBrut = url.path(QUrl::FullyEncoded).toUtf8();
    requete.chemin = url.path(QUrl::FullyDecoded);
    requete.requeteBrute = url.query(QUrl::FullyEncoded).toUtf8();
    requete.parametres = decoderRequete(requete.requeteBrute);
    requete.entetes = request.headers();
    requete.corps = request.body();

    const QByteArray typeContenu = requete.entete("content-type");
    // An unreadable body is flagged rather than refused, so the test's handler decides what to
    // answer. An empty JSON body sets neither the value nor the flag.
    if (estTypeJson(typeContenu) && !requete.corps.isEmpty()) {
        try {
            requete.json = analyserJson(requete.corps);
        } catch (const Json::exception &) {
            requete.jsonInvalide = true;
        }
    } else if (typeMedia(typeContenu) == "multipart/form-data") {
        requete.multipartInvalide = !analyserMultipart(typeContenu, requete.corps, requete.parties);
    }

    // Le gestionnaire est copié avant l'appel : il peut lui-même poser des routes.
    Reponse reponse;
    Gestionnaire gestionnaire;
    if (Route *route = trouverRoute(requete.methode, requete.chemin, requete.variablesChemin)) {
        // Once a series is exhausted its last reply repeats: with two replies, calls 1, 2 and 3
        // get the first, the second and the second again.
        if (route->gestionnaire)
            gestionnaire = route->gestionnaire;
        else
            reponse = route->suite[std::min<qsizetype>(route->appels, route->suite.size() - 1)];
        // Counted before the handler runs, since the handler may set routes and leave this pointer
        // dangling.
        ++route->appels;
    } else if (parDefaut_) {
        gestionnaire = parDefaut_;
    } else {
        reponse = Reponse::erreur(404, QStringLiteral("Aucune réponse prévue pour %1 %2.")
                                           .arg(QString::fromLatin1(requete.methode), requete.chemin));
    }
    if (gestionnaire) {
        // Une exception d'un gestionnaire de test finirait le processus dans la boucle d'événements.
        try {
            reponse = gestionnaire(requete);
        } catch (const std::exception &e) {
            reponse = enFaute_
                          ? enFaute_(requete, e)
                          : Reponse::erreur(
                                500, QStringLiteral("Gestionnaire en échec : %1").arg(QString::fromUtf8(e.what())));
        }
    }

    // Applied after the handler, so while connections are cut, requests are still handled and
    // logged but none gets a reply.
    if (coupe_)
        reponse = Reponse::coupure();
    // 0 in the log means that no status went out, either through silence or through a cut.
    requete.statutRepondu = reponse.sorte == Reponse::Sorte::normale ? reponse.statut : 0;
    const bool fermer = requete.entete("connection").trimmed().compare("close", Qt::CaseInsensitive) == 0;
    const bool tete = requete.methode == "HEAD";
    // Logged before the signal, because attendreRequetes checks the size of the log from its slot.
    // The reply has not left yet at that point.
    journal_.append(requete);
    emit requeteRecue(journal_.last());

    if (reponse.sorte == Reponse::Sorte::jamais)
        return;
    // Toujours différé : couper ou écrire pendant que Qt analyse encore la requête de ce socket
    // détruirait la requête sous ses pieds.
    Retenue r{QPointer<QTcpSocket>(socket), reponse, fermer, tete, generation_};
    if (reponse.retenue) {
        retenues_.append(std::move(r));
        return;
    }
    // Even a zero delay goes through the timer. With this server as context, the call is dropped
    // if the server is destroyed first.
    QTimer::singleShot(reponse.delaiMs, this, [this, r] { partir(r); });
}

void ServeurFactice::partir(const Retenue &r)
{
    // The socket may have been destroyed or closed during the wait, and a change of generation
    // means the reply was cancelled by couperConnexions or reinitialiser.
    if (!r.socket || r.generation != generation_ || r.socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (r.reponse.sorte == Reponse::Sorte::coupure)
        r.socket->abort();
    else
        envoyer(r.socket, r.reponse, r.fermer, r.tete);
}

int ServeurFactice::relacher()
{
    // The list is emptied before anything is scheduled; a reply held after this call waits for the
    // next one. Each released reply still observes its own delay.
    const QList<Retenue> parties = std::exchange(retenues_, {});
    for (const Retenue &r : parties)
        QTimer::singleShot(r.reponse.delaiMs, this, [this, r] { partir(r); });
    return int(parties.size());
}

void ServeurFactice::envoyer(QTcpSocket *socket, const Reponse &reponse, bool fermer, bool tete)
{
    QByteArray texte = "HTTP/1.1 " + QByteArray::number(reponse.statut) + ' ' + raison(reponse.statut) + "\r\n";
    for (const auto &[nom, valeur] : reponse.entetes)
        texte += nom + ": " + valeur + "\r\n";
    // A length set by the test is left alone, so it can announce a size that differs from the
    // body.
    if (!sansCorps(reponse.statut) && !contientEntete(reponse.entetes, "content-length"))
        texte += "Content-Length: " + QByteArray::number(reponse.corps.size()) + "\r\n";
    if (fermer)
        texte += "Connection: close\r\n";
    texte += "\r\n";
    // A HEAD reply announces the length of the body it would have had, but does not send it.
    if (!tete && !sansCorps(reponse.statut))
        texte += reponse.corps;
    socket->write(texte);
    // disconnectFromHost lets pending data go out before closing, whereas abort would discard it.
    if (fermer)
        socket->disconnectFromHost();
}

QList<RequeteRecue> ServeurFactice::requetes(const QByteArray &methode, const QString &chemin) const
{
    QList<RequeteRecue> choisies;
    // The path is compared in its decoded form, exactly and without patterns: a route with
    // variables has to be queried by the real path requested.
    for (const RequeteRecue &r : journal_)
        if (r.methode == methode.toUpper() && r.chemin == chemin)
            choisies.append(r);
    return choisies;
}

RequeteRecue ServeurFactice::derniere() const
{
    return journal_.isEmpty() ? RequeteRecue{} : journal_.last();
}

bool ServeurFactice::attendreRequetes(int n, int delaiMs)
{
    // n is the total in the log since it was last cleared, not a number of new requests, so
    // earlier ones count.
    if (journal_.size() >= n)
        return true;
    QEventLoop boucle;
    QTimer limite;
    limite.setSingleShot(true);
    connect(&limite, &QTimer::timeout, &boucle, &QEventLoop::quit);
    // The loop is the context object, so this connection ends with it when the function returns.
    // The size is tested on each signal because several requests may be needed.
    connect(this, &ServeurFactice::requeteRecue, &boucle, [this, n, &boucle] {
        if (journal_.size() >= n)
            boucle.quit();
    });
    limite.start(delaiMs);
    boucle.exec();
    // Checked again because the loop also ends on the timeout.
    return journal_.size() >= n;
}

void ServeurFactice::effacerJournal()
{
    // Routes and their call counts are untouched, so a series of replies continues where it was.
    journal_.clear();
}

void ServeurFactice::couperConnexions()
{
    // Held replies are dropped, and the new generation cancels those already on a timer. coupe_
    // then cuts every later request until it is cleared, as reinitialiser does; the server itself
    // keeps listening.
    retenues_.clear();
    coupe_ = true;
    ++generation_;
    for (QTcpSocket *socket : findChildren<QTcpSocket *>())
        socket->abort();
}

void ServeurFactice::reinitialiser()
{
    journal_.clear();
    routes_.clear();
    parDefaut_ = nullptr;
    retenues_.clear();
    coupe_ = false;
    enFaute_ = nullptr;
    // Replies planned before the reset are cancelled, so none reaches a client of the next test.
    // The port, the address and the TLS setup are kept.
    ++generation_;
}
