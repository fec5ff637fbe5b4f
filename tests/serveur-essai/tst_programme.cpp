/*
 * Launches the test server as a child process and checks it from outside, through its HTTP
 * answers, its exit code and what it writes on stderr. Programme owns the process and gathers its
 * log; the address is read from that log, so a test waits for attendreAdresse before sending
 * anything. Requests then go through envoyer or envoyerJson, which run the event loop until the
 * reply is finished and return a plain Reponse, and connecter obtains the token that protected
 * routes ask for. Tests share no process, so a password changed or a session closed in one run is
 * not seen by the next.
 */
#include "socle/json.h"
#include "support/processus_lie.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Both macros have to expand to string literals, because QStringLiteral builds its data at compile
// time and does not accept a variable.
const QString programme = QStringLiteral(TAVELIN_PROGRAMME_ESSAI);
const QString donneesLivrees = QStringLiteral(TAVELIN_DONNEES_ESSAI);

// Le programme lancé pour un test, arrêté à la fin.
class Programme {
public:
    // Everything is set up before start(): the link to the parent process, the arguments and the
    // log handler. start() does not wait for a result, so a program that cannot be launched shows
    // up later, as a NotRunning state with no address in the log. The lambda captures this, so the
    // object must stay where it was built.
    explicit Programme(const QStringList &arguments)
    {
        processus_.setProgram(programme);
        lierAuParent(processus_);
        processus_.setArguments(arguments);
        QObject::connect(&processus_, &QProcess::readyReadStandardError,
                         [this] { journal_ += QString::fromUtf8(processus_.readAllStandardError()); });
        processus_.start();
    }
    // The process is asked to stop, given 5 seconds, then killed. Doing this in the destructor
    // body matters: the log handler can still fire while waiting, and at that point both members
    // are alive. Once the body ends, journal_ is destroyed before processus_.
    ~Programme()
    {
        if (processus_.state() != QProcess::NotRunning) {
            processus_.terminate();
            if (!processus_.waitForFinished(5000)) {
                processus_.kill();
                processus_.waitForFinished();
            }
        }
    }

    // Adresse annoncée au démarrage (avec "/api"), vide si le programme n'écoute pas dans le délai.
    QString attendreAdresse(int delaiMs = 15000)
    {
        static const QRegularExpression annonce(QStringLiteral("à l’écoute sur (http://\\S+/api)"));
        QElapsedTimer chrono;
        chrono.start();
        while (chrono.elapsed() < delaiMs) {
            // The whole log is searched again on each turn because stderr arrives in pieces. If
            // the announcement is cut in the middle, it does not match yet, and the next piece
            // completes it.
            const QRegularExpressionMatch m = annonce.match(journal_);
            if (m.hasMatch())
                return m.captured(1);
            // A program that has already stopped ends the wait at once with an empty address,
            // instead of using up the full delay.
            if (processus_.state() == QProcess::NotRunning && !processus_.waitForReadyRead(0))
                return {};
            // qWait runs the event loop, and that is what delivers readyReadStandardError and
            // fills journal_. With a plain sleep the log would stay empty and the loop would run
            // until the timeout.
            QTest::qWait(10);
        }
        return {};
    }

    // Code de sortie, ou -1 si le programme tourne encore après le délai.
    int attendreFin(int delaiMs = 15000)
    {
        // The wait runs the event loop too, so the log keeps growing while the program shuts down.
        // The program must end by itself: nothing here stops it, and one still running after the
        // delay is left to the destructor.
        QElapsedTimer chrono;
        chrono.start();
        while (processus_.state() != QProcess::NotRunning && chrono.elapsed() < delaiMs)
            QTest::qWait(10);
        if (processus_.state() != QProcess::NotRunning)
            return -1;
        // Picks up what was written just before the exit and not yet handed over by the signal, so
        // that a test can look for the final error message as soon as this method returns.
        journal_ += QString::fromUtf8(processus_.readAllStandardError());
        // The exit code has a meaning only after a normal exit. A crash therefore gives -1, the
        // same value as a timeout, and cannot be mistaken for an expected code such as 1 or 2.
        return processus_.exitStatus() == QProcess::NormalExit ? processus_.exitCode() : -1;
    }

    QString journal() const { return journal_; }

private:
    QProcess processus_;
    // Accumulates stderr from the start and is never cleared, so searching it answers "was this
    // ever written", not "was this just written".
    QString journal_;
};

// The fields are filled by position in lireReponse. Three neighbours have the same type, so
// reordering them here without changing that function would compile and silently swap the headers.
// A header missing from the answer leaves its field empty.
struct Reponse {
    int statut = 0;
    QByteArray corps;
    QByteArray typeContenu;
    QByteArray disposition;
    QByteArray domaine; // "X-Essai-Domaine" : servi par un domaine en mémoire
};

// Waits at most 10 seconds while running the event loop, which the network code needs in order to
// progress. Error statuses such as 404 or 422 are ordinary results here, and their body is read
// like the others. If no HTTP answer came at all, the status attribute is invalid and converts to
// 0, which fails the status checks. The caller keeps ownership of the reply.
Reponse lireReponse(QNetworkReply *r)
{
    QElapsedTimer chrono;
    chrono.start();
    while (!r->isFinished() && chrono.elapsed() < 10000)
        QTest::qWait(5);
    return {r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->readAll(), r->rawHeader("Content-Type"),
            r->rawHeader("Content-Disposition"), r->rawHeader("X-Essai-Domaine")};
}

// Une requête sans corps, avec le jeton "Bearer" quand il est donné.
Reponse envoyer(const QByteArray &methode, const QString &url, const QString &jeton = {})
{
    // The manager is declared before the reply so that it is destroyed after it. Using a new one
    // for each request also means that no cookie or open connection passes from one request to the
    // next: the token is the only link between them.
    QNetworkAccessManager reseau;
    QNetworkRequest requete{QUrl(url)};
    if (!jeton.isEmpty())
        requete.setRawHeader("Authorization", "Bearer " + jeton.toLatin1());
    std::unique_ptr<QNetworkReply> r(reseau.sendCustomRequest(requete, methode));
    return lireReponse(r.get());
}

// Une requête JSON, avec le jeton "Bearer" quand il est donné.
Reponse envoyerJson(const QByteArray &methode, const QString &url, const Json &corps = Json(),
                    const QString &jeton = {})
{
    QNetworkAccessManager reseau;
    QNetworkRequest requete{QUrl(url)};
    requete.setRawHeader("Accept", "application/json");
    if (!jeton.isEmpty())
        requete.setRawHeader("Authorization", "Bearer " + jeton.toLatin1());
    QByteArray octets;
    // A null Json, the default, means no body and no Content-Type header. An empty object is not
    // null and would be sent as a body.
    if (!corps.is_null()) {
        requete.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        octets = encoderJson(corps);
    }
    std::unique_ptr<QNetworkReply> r(reseau.sendCustomRequest(requete, methode, octets));
    return lireReponse(r.get());
}

// Parsing is done with exceptions turned off: a body that is not JSON gives a discarded value, for
// which is_object() is false. Calling at() on such a value throws, so callers that expect a
// possible failure check the type first.
Json corpsJson(const Reponse &r)
{
    return Json::parse(r.corps.toStdString(), nullptr, false);
}

// Le jeton d'une connexion réussie, vide sinon.
QString connecter(const QString &api, const char *email = "awa@exemple.ci", const char *motDePasse = "Awa-Essai-2026")
{
    // A braced list made of pairs that each begin with a string becomes a JSON object, not an
    // array of arrays. The request bodies in the tests rely on this rule.
    const Json corps{{"email", email}, {"mot_de_passe", motDePasse}, {"appareil", "x"}};
    const Json lu = corpsJson(envoyerJson("POST", api + QStringLiteral("/connexion"), corps));
    // The order of the two conditions matters, since value() throws on anything but an object.
    // With an object that has no token, value() returns the null default, is_string() is false and
    // the result is an empty string.
    return lu.is_object() && lu.value("jeton", Json()).is_string() ? versQString(lu["jeton"].get<std::string>())
                                                                   : QString();
}

// A file that cannot be opened gives a null Json rather than an error. Callers notice it by
// checking is_object() on the result.
Json lireFichierJson(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return Json();
    return analyserJson(fichier.readAll());
}

Json lireDonnee(const QString &relatif)
{
    return lireFichierJson(QDir(donneesLivrees).filePath(relatif));
}

// A partial write counts as a failure, because the number of bytes written is compared with the
// size asked for.
bool ecrireFichier(const QString &chemin, const QByteArray &octets)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::WriteOnly) && fichier.write(octets) == octets.size();
}

// Un montant en francs entiers : un entier JSON, ou null.
bool estMontant(const Json &valeur)
{
    // The test is on the JSON type, not on the value: 1500 passes, while 1500.0 is a
    // floating-point number and "1500" a string, and both are refused.
    return valeur.is_null() || valeur.is_number_integer();
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows
// for the slot of the same name. That slot then runs once per row, so a test with eight rows
// starts eight processes. A new _data slot has to carry exactly the name of its test plus the
// suffix.
class TestProgrammeEssai : public QObject {
    Q_OBJECT

private slots:
    void demarreEtSertLeDossier();
    void chaqueDonneeEstServie();
    void dossierCoherent();
    void gardeDesDossiers_data();
    void gardeDesDossiers();
    void reponsesDeRepli_data();
    void reponsesDeRepli();
    void routesDecritesParLesDonnees();
    void argumentsRefuses_data();
    void argumentsRefuses();
    void tableauDesRoutesIllisible_data();
    void tableauDesRoutesIllisible();
    void portDejaPris();
    void connexionDesComptes_data();
    void connexionDesComptes();
    void motDePasseFaux_data();
    void motDePasseFaux();
    void deconnexionRevoqueLeJeton();
    void changementDuMotDePasse();
};

void TestProgrammeEssai::demarreEtSertLeDossier()
{
    // Port 0 lets the system choose a free port, so tests running side by side do not compete for
    // one. The real number is then known only from the announcement in the log.
    Programme serveur({QStringLiteral("--port"), QStringLiteral("0")});
    const QString api = serveur.attendreAdresse();
    // This one check also covers a failed start: an empty address does not begin with the loopback
    // prefix, and the log is printed to explain why.
    QVERIFY2(api.startsWith(QStringLiteral("http://127.0.0.1:")), qPrintable(serveur.journal()));

    // This route is read without a token, before any login, while the settings further down are
    // requested with one. The body is compared byte for byte, so a space added by the encoder
    // would fail the test.
    const Reponse installation = envoyer("GET", api + QStringLiteral("/installation"));
    QCOMPARE(installation.statut, 200);
    QCOMPARE(installation.corps, QByteArray(R"({"neuf":false})"));
    QCOMPARE(installation.typeContenu, QByteArray("application/json"));

    const QString jeton = connecter(api);
    QVERIFY(!jeton.isEmpty());
    const Reponse reglages = envoyer("GET", api + QStringLiteral("/dossiers/1/reglages"), jeton);
    QCOMPARE(reglages.statut, 200);
    const Json corps = analyserJson(reglages.corps);
    QCOMPARE(versQString(corps.at("data").at("raison_sociale").get<std::string>()),
             QStringLiteral("Société Exemple SARL"));
    QCOMPARE(versQString(corps.at("data").at("devise").get<std::string>()), QStringLiteral("XOF"));

    // Chaque requête est tracée sur la sortie d'erreur avec son statut.
    envoyer("GET", api + QStringLiteral("/dossiers/1/biens?page=1&racines=1"), jeton);
    // The log travels through a pipe separate from the HTTP reply and may arrive after it.
    // QTRY_VERIFY2 repeats the check while running the event loop, where a single check could fail
    // for a mere delay. The second search also shows that the query string is kept in the trace.
    QTRY_VERIFY2(serveur.journal().contains(QStringLiteral("GET /api/installation → 200")),
                 qPrintable(serveur.journal()));
    QTRY_VERIFY2(serveur.journal().contains(QStringLiteral("GET /api/dossiers/1/biens?page=1&racines=1 → 200")),
                 qPrintable(serveur.journal()));
}

void TestProgrammeEssai::chaqueDonneeEstServie()
{
    Programme serveur({QStringLiteral("--port"), QStringLiteral("0")});
    const QString api = serveur.attendreAdresse();
    QVERIFY2(!api.isEmpty(), qPrintable(serveur.journal()));
    const QString base = api.chopped(4);
    const QString jeton = connecter(api);
    QVERIFY(!jeton.isEmpty());

    // Chaque fichier du dossier doit être atteint par une route GET, et servi tel quel, sauf
    // quand un domaine en mémoire en a fait sa graine (il répond alors à sa place).
    QSet<QString> fichiers;
    QDirIterator parcours(donneesLivrees, QDir::Files, QDirIterator::Subdirectories);
    while (parcours.hasNext())
        fichiers.insert(QDir(donneesLivrees).relativeFilePath(parcours.next()));
    // Les comptes sont lus par les routes de la session (voir connexionDesComptes).
    QVERIFY(fichiers.remove(QStringLiteral("comptes.json")));
    // Les tableaux des routes : "routes.json" et un "routes-<domaine>.json" par domaine.
    QStringList tableaux{QStringLiteral("routes.json")};
    // The pattern requires a dash after "routes", so the main table is not listed a second time.
    // The tables are merged in name order, and when two of them define the same key, update()
    // keeps the value from the later one.
    tableaux += QDir(donneesLivrees).entryList({QStringLiteral("routes-*.json")}, QDir::Files, QDir::Name);
    Json routes = Json::object();
    for (const QString &tableau : std::as_const(tableaux)) {
        fichiers.remove(tableau);
        const Json lu = lireDonnee(tableau);
        QVERIFY2(lu.is_object(), qPrintable(tableau));
        routes.update(lu);
    }
    // With nothing left to check, the search for orphans at the end would succeed without having
    // proved anything.
    QVERIFY(!fichiers.isEmpty());

    static const QRegularExpression variable(QStringLiteral("\\{([^}/]+)\\}"));
    QSet<QString> servis;
    for (const auto &[cle, valeur] : routes.items()) {
        const QString route = versQString(cle);
        if (!route.startsWith(QStringLiteral("GET ")))
            continue;
        const QString chemin = route.mid(4);
        // A route is described either by a bare file name or by an object whose "fichier" entry
        // holds that name.
        const QString modele =
            versQString(valeur.is_object() ? valeur.at("fichier").get<std::string>() : valeur.get<std::string>());
        // Le modèle de fichier devient une expression : {x} vaut un segment.
        QStringList noms;
        // The name is escaped first, then its variables are replaced; the other way round, the
        // inserted group would be escaped as well. For example "biens/{id}.json" has its escaped
        // "{id}" replaced by a group, and the result matches "biens/12.json" with 12 captured. The
        // names are stored in order of appearance, which is also the order of the groups.
        QString motif = QRegularExpression::escape(modele);
        for (const QRegularExpressionMatch &m : variable.globalMatch(modele)) {
            noms << m.captured(1);
            motif.replace(QRegularExpression::escape(m.captured(0)), QStringLiteral("([A-Za-z0-9_-]+)"));
        }
        // The anchors force the whole relative path to match, so a template does not accept a
        // longer name that merely contains it.
        const QRegularExpression expression(QRegularExpression::anchoredPattern(motif));
        for (const QString &fichier : std::as_const(fichiers)) {
            const QRegularExpressionMatch m = expression.match(fichier);
            if (!m.hasMatch())
                continue;
            // Goes back from file to URL: each captured value takes the place of its variable in
            // the route. With "/api/biens/{id}" and 12 captured, the request goes to
            // "/api/biens/12". Capture 0 is the whole match, hence the i + 1.
            QString concret = chemin;
            for (int i = 0; i < noms.size(); ++i)
                concret.replace(u'{' + noms[i] + u'}', m.captured(i + 1));
            const Reponse r = envoyer("GET", base + concret, jeton);
            QVERIFY2(r.statut == 200, qPrintable(concret));
            // The content is compared only for JSON files not answered by an in-memory domain,
            // which is recognised by its header. Other files are held to status 200 alone. The
            // file is parsed and encoded again before comparing, since its layout on disk may
            // differ from the encoder's.
            if (fichier.endsWith(QStringLiteral(".json")) && r.domaine.isEmpty()) {
                const Json attendu = lireDonnee(fichier);
                QVERIFY2(attendu.is_object(), qPrintable(fichier));
                QCOMPARE(r.corps, encoderJson(attendu)); // même ordre des clés
            }
            servis.insert(fichier);
        }
    }
    // What remains are files that no GET route reached. They are listed in the failure message so
    // that the missing route can be added or the stray file removed.
    const QSet<QString> orphelins = fichiers - servis;
    QVERIFY2(orphelins.isEmpty(), qPrintable(QStringList(orphelins.cbegin(), orphelins.cend()).join(u' ')));
}

// Rebuilds the totals of the register from the full list of assets, then compares them with what
// the other routes announce: places, place types, statistics and dashboard. Editing one data file
// without adjusting the related ones makes it fail. Values are mostly read with at(), which throws
// on a missing key, so the presence of the keys is checked along the way.
void TestProgrammeEssai::dossierCoherent()
{
    Programme serveur({QStringLiteral("--port"), QStringLiteral("0")});
    const QString api = serveur.attendreAdresse();
    QVERIFY2(!api.isEmpty(), qPrintable(serveur.journal()));
    const QString jeton = connecter(api);
    const auto lire = [&](const QString &chemin) { return corpsJson(envoyer("GET", api + chemin, jeton)); };

    // Tout le registre, page après page, tous statuts, composants compris.
    QList<Json> biens;
    // The first page is read once to learn how many there are, then again in the loop, so that it
    // goes through the same page number check as the others. Requiring more than three pages makes
    // sure that paging is really exercised.
    const Json premiere = lire(QStringLiteral("/dossiers/1/biens?page=1"));
    const int pages = premiere.at("meta").at("last_page").get<int>();
    QVERIFY(pages > 3);
    for (int page = 1; page <= pages; ++page) {
        const Json lu = lire(QStringLiteral("/dossiers/1/biens?page=%1").arg(page));
        QCOMPARE(lu.at("meta").at("current_page").get<int>(), page);
        for (const Json &bien : lu.at("data"))
            biens.append(bien);
    }
    QCOMPARE(qsizetype(premiere.at("meta").at("total").get<int>()), biens.size());
    QVERIFY(biens.size() >= 300);

    const Json lieux = lire(QStringLiteral("/dossiers/1/lieux?inactifs=1&avec_biens=1")).at("data");
    const Json familles = lire(QStringLiteral("/dossiers/1/familles")).at("data");
    const Json types = lire(QStringLiteral("/dossiers/1/types-lieu")).at("data");
    QHash<qint64, Json> parId;
    // These counters start from nothing: operator[] creates a zero on first use, and value()
    // returns 0 for an absent id without adding it. An asset without components or a place without
    // assets is therefore compared with 0 and needs no special case.
    QHash<int, int> biensParLieu, lieuxParType, composantsParParent, elementsParEnsemble;
    QSet<int> idsLieux, idsFamilles, idsTypes;
    QSet<QString> statuts, numeros;
    for (const Json &l : lieux)
        idsLieux.insert(l.at("id").get<int>());
    for (const Json &f : familles)
        idsFamilles.insert(f.at("id").get<int>());
    for (const Json &t : types)
        idsTypes.insert(t.at("id").get<int>());
    // The index is complete before any check begins, because a component may come earlier in the
    // list than the asset it belongs to.
    for (const Json &bien : biens)
        parId.insert(bien.at("id").get<qint64>(), bien);

    qint64 actifs = 0, composants = 0, brouillons = 0, sortis = 0, valeurOrigine = 0, valeurNette = 0;
    for (const Json &bien : biens) {
        const int id = bien.at("id").get<int>();
        const QString statut = versQString(bien.at("statut").get<std::string>());
        statuts.insert(statut);
        // A number must be unique across the register, and only a draft may lack one: any other
        // status without a number fails in the else branch.
        if (bien.at("numero").is_string()) {
            const QString numero = versQString(bien.at("numero").get<std::string>());
            QVERIFY2(!numeros.contains(numero), qPrintable(numero));
            numeros.insert(numero);
        } else
            QCOMPARE(statut, QStringLiteral("brouillon"));
        // An asset may have no place, but a place it names must exist. Assets with status "sorti"
        // are left out of the count for their place, whereas drafts are included; the comparison
        // with each place's "biens" further down depends on this.
        if (!bien.at("lieu_id").is_null()) {
            QVERIFY2(idsLieux.contains(bien.at("lieu_id").get<int>()), qPrintable(QString::number(id)));
            if (statut != QStringLiteral("sorti"))
                ++biensParLieu[bien.at("lieu_id").get<int>()];
        }
        if (!bien.at("famille_id").is_null())
            QVERIFY2(idsFamilles.contains(bien.at("famille_id").get<int>()), qPrintable(QString::number(id)));
        for (const char *cle : {"valeur_origine", "valeur_residuelle", "montant_ht", "tva", "vnc", "prix_cession"})
            QVERIFY2(estMontant(bien.at(cle)), cle);
        // Counts the components of each parent whatever their status, unlike the composants total
        // below, which takes only those that are neither drafts nor "sorti".
        if (!bien.at("parent_id").is_null()) {
            QVERIFY(parId.contains(bien.at("parent_id").get<qint64>()));
            ++composantsParParent[bien.at("parent_id").get<int>()];
        }
        if (!bien.at("ensemble_id").is_null()) {
            QVERIFY(parId.contains(bien.at("ensemble_id").get<qint64>()));
            ++elementsParEnsemble[bien.at("ensemble_id").get<int>()];
        }
        // Drafts and "sorti" assets are set aside, and anything else counts as active. This is
        // sound only because the set of statuses is checked after the loop to contain exactly the
        // three known ones.
        if (statut == QStringLiteral("brouillon"))
            ++brouillons;
        else if (statut == QStringLiteral("sorti"))
            ++sortis;
        else {
            ++actifs;
            // The boolean adds 1 when there is a parent and 0 otherwise. A component is thus
            // counted both in actifs and in composants.
            composants += !bien.at("parent_id").is_null();
            // Les valeurs sont celles des biens en service à la fin de l'exercice, comme les états.
            const bool enService = bien.at("en_cours") != true && bien.at("date_mise_en_service").is_string() &&
                                   bien.at("date_mise_en_service").get<std::string>() <= "2024-12-31";
            // An asset that has components adds nothing itself; its components appear in the same
            // list and bring their own values, so adding both would count twice. Dates are
            // compared as text, which works because year, month and day come in that order with
            // fixed widths: "2024-12-31" is accepted and "2025-01-01" is not.
            if (bien.at("composants").get<int>() == 0 && enService) {
                valeurOrigine += bien.at("valeur_origine").get<qint64>();
                valeurNette += bien.at("vnc").get<qint64>();
            }
        }
    }
    // Equality of the sets works both ways: an unknown status fails, and so does a register in
    // which one of the three no longer appears. The next two checks likewise make sure that there
    // are components and grouped elements to compare.
    QCOMPARE(statuts, (QSet<QString>{"brouillon", "actif", "sorti"}));
    QVERIFY(!composantsParParent.isEmpty());
    QVERIFY(!elementsParEnsemble.isEmpty());
    for (const Json &bien : biens) {
        const int id = bien.at("id").get<int>();
        QCOMPARE(bien.at("composants").get<int>(), composantsParParent.value(id));
        QCOMPARE(bien.at("elements").get<int>(), elementsParEnsemble.value(id));
    }
    // Quelques fiches : celle du bien est celle de la liste ; des pièces sont jointes.
    int avecPieces = 0;
    // One asset in seven is enough to compare the detail route with the list without doubling the
    // run time: 300 assets give 43 samples, with two requests each. The comparison covers the
    // whole object, so a field that differs in only one of the two answers is detected.
    for (qsizetype i = 0; i < biens.size(); i += 7) {
        const int id = biens.at(i).at("id").get<int>();
        QVERIFY2(lire(QStringLiteral("/dossiers/1/biens/%1").arg(id)).at("data") == biens.at(i),
                 qPrintable(QString::number(id)));
        avecPieces += !lire(QStringLiteral("/dossiers/1/biens/%1/pieces").arg(id)).at("data").empty();
    }
    QVERIFY(avecPieces > 0);

    for (const Json &l : lieux) {
        const int id = l.at("id").get<int>();
        QCOMPARE(l.at("biens").get<int>(), biensParLieu.value(id));
        if (!l.at("type_lieu_id").is_null()) {
            QVERIFY(idsTypes.contains(l.at("type_lieu_id").get<int>()));
            ++lieuxParType[l.at("type_lieu_id").get<int>()];
        }
        // Le chemin est celui du parent suivi de l'identifiant.
        QString cheminAttendu = QString::number(id);
        // A place's path extends its parent's: if place 2 has the path "1/2", its child 5 must
        // have "1/2/5", and a place without a parent has just its own id. Only one level is looked
        // up here, but the parent's path is checked in its own turn, so the whole chain is
        // covered.
        if (!l.at("parent_id").is_null()) {
            const int parent = l.at("parent_id").get<int>();
            QVERIFY(idsLieux.contains(parent));
            for (const Json &p : lieux)
                if (p.at("id").get<int>() == parent)
                    cheminAttendu = versQString(p.at("chemin").get<std::string>()) + u'/' + cheminAttendu;
        }
        QCOMPARE(versQString(l.at("chemin").get<std::string>()), cheminAttendu);
    }
    for (const Json &t : types)
        QCOMPARE(t.at("lieux").get<int>(), lieuxParType.value(t.at("id").get<int>()));

    // Statistiques et tableau de bord comptent le même registre.
    const Json statistiques = lire(QStringLiteral("/dossiers/1/biens/statistiques"));
    const Json chiffres = lire(QStringLiteral("/dossiers/1/tableau-de-bord")).at("chiffres");
    // Both summaries must give the same six figures. "biens" is compared with actifs, which
    // includes components, so "composants" is a part of that number and not an addition to it.
    for (const Json &resume : {statistiques, chiffres}) {
        QCOMPARE(resume.at("biens").get<qint64>(), actifs);
        QCOMPARE(resume.at("composants").get<qint64>(), composants);
        QCOMPARE(resume.at("a_qualifier").get<qint64>(), brouillons);
        QCOMPARE(resume.at("sortis").get<qint64>(), sortis);
        QCOMPARE(resume.at("valeur_origine").get<qint64>(), valeurOrigine);
        QCOMPARE(resume.at("valeur_nette").get<qint64>(), valeurNette);
    }
    // The net values of the dashboard headings must add up exactly to the total. Their asset
    // counts need only stay within the number of active assets, since some of those, such as
    // assets not yet in service, bring nothing to the total value.
    qint64 biensDesPostes = 0, vncDesPostes = 0;
    for (const Json &poste : chiffres.at("postes")) {
        biensDesPostes += poste.at("biens").get<qint64>();
        vncDesPostes += poste.at("vnc").get<qint64>();
    }
    QCOMPARE(vncDesPostes, valeurNette);
    QVERIFY(biensDesPostes <= actifs);
}

void TestProgrammeEssai::gardeDesDossiers_data()
{
    // The method column holds a QByteArray, so it has to be built explicitly in each row: Qt Test
    // stores a bare string literal as a QString, which is what the other text columns expect.
    QTest::addColumn<QByteArray>("methode");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("compte"); // vide : sans jeton ; "révoqué" : un jeton inconnu
    QTest::addColumn<int>("statut");

    const QString reglages = QStringLiteral("/api/dossiers/1/reglages");
    const QString biens = QStringLiteral("/api/dossiers/1/biens?page=1&racines=1");
    // The rows separate two refusals: 401 when the token is missing or unknown, 403 when the
    // account is recognised but lacks the right to the folder or the action. The same POST appears
    // for both accounts, with 403 for one and 201 for the other, so the difference can come only
    // from the account.
    QTest::addRow("fichier sans jeton") << QByteArray("GET") << reglages << QString() << 401;
    QTest::addRow("registre sans jeton") << QByteArray("GET") << biens << QString() << 401;
    QTest::addRow("jeton inconnu") << QByteArray("GET") << biens << QStringLiteral("révoqué") << 401;
    QTest::addRow("dossier d'un autre") << QByteArray("GET") << QStringLiteral("/api/dossiers/2/biens") << "awa" << 403;
    QTest::addRow("lecture de l'agent") << QByteArray("GET") << biens << "koffi" << 200;
    QTest::addRow("écriture sans la permission")
        << QByteArray("POST") << QStringLiteral("/api/dossiers/1/biens") << "koffi" << 403;
    QTest::addRow("suppression sans la permission")
        << QByteArray("DELETE") << QStringLiteral("/api/dossiers/1/biens/4") << "koffi" << 403;
    QTest::addRow("écriture permise") << QByteArray("POST") << QStringLiteral("/api/dossiers/1/biens") << "awa" << 201;
}

void TestProgrammeEssai::gardeDesDossiers()
{
    QFETCH(QByteArray, methode);
    QFETCH(QString, chemin);
    QFETCH(QString, compte);
    QFETCH(int, statut);
    Programme serveur({QStringLiteral("--port"), QStringLiteral("0")});
    const QString api = serveur.attendreAdresse();
    QVERIFY2(!api.isEmpty(), qPrintable(serveur.journal()));
    QString jeton;
    if (compte == QStringLiteral("awa"))
        jeton = connecter(api);
    else if (compte == QStringLiteral("koffi"))
        jeton = connecter(api, "koffi@exemple.ci", "Koffi-Essai-2026");
    else if (!compte.isEmpty())
        jeton = QStringLiteral("0123456789abcdef0123456789abcdef");
    // Stops the test if a login failed. Otherwise the request would leave without a token, and a
    // row expecting a refusal would be judged on the wrong cause.
    QVERIFY(compte.isEmpty() || !jeton.isEmpty());

    // The same body goes with all the rows, reads included; it is there for the creation row. The
    // paths in the rows already contain "/api", hence the shortened address.
    const Reponse r = envoyerJson(methode, api.chopped(4) + chemin, Json{{"designation", "Tablette de saisie"}}, jeton);
    QCOMPARE(r.statut, statut);
    const Json lu = corpsJson(r);
    // A refusal must carry a readable message, not just a status.
    if (statut >= 400)
        QVERIFY(lu["message"].is_string() && !lu["message"].get<std::string>().empty());
    // Un agent qui ne voit pas les montants n'en reçoit aucun.
    if (compte == QStringLiteral("koffi") && statut == 200)
        for (const Json &bien : lu.at("data"))
            QVERIFY(bien.at("valeur_origine").is_null() && bien.at("vnc").is_null() &&
                    bien.at("montants_masques").get<bool>());
}

void TestProgrammeEssai::reponsesDeRepli_data()
{
    QTest::addColumn<QByteArray>("methode");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("message");

    QTest::addRow("route inconnue") << QByteArray("GET") << "/api/inconnue"
                                    << QStringLiteral("Aucune route d’essai pour GET /api/inconnue.");
    QTest::addRow("méthode sans route") << QByteArray("DELETE") << "/api/installation"
                                        << QStringLiteral("Aucune route d’essai pour DELETE /api/installation.");
    QTest::addRow("hors de /api") << QByteArray("GET") << "/installation"
                                  << QStringLiteral("Aucune route d’essai pour GET /installation.");
    QTest::addRow("bien absent") << QByteArray("GET") << "/api/dossiers/1/biens/99999"
                                 << QStringLiteral("Ressource introuvable.");
    // "%2E" is an encoded dot, so the variable is worth "1.json" once decoded. Such a value gets
    // the same 404 as an id that does not exist, and not the message about an unknown route.
    QTest::addRow("variable non sûre") << QByteArray("GET") << "/api/dossiers/1/biens/1%2Ejson"
                                       << QStringLiteral("Ressource introuvable.");
}

void TestProgrammeEssai::reponsesDeRepli()
{
    QFETCH(QByteArray, methode);
    QFETCH(QString, chemin);
    QFETCH(QString, message);

    Programme serveur({QStringLiteral("--port"), QStringLiteral("0")});
    const QString api = serveur.attendreAdresse();
    QVERIFY2(!api.isEmpty(), qPrintable(serveur.journal()));
    // The request is made with a valid token so that a 401 does not hide the 404 being tested.
    const Reponse r = envoyer(methode, api.chopped(4) + chemin, connecter(api));
    QCOMPARE(r.statut, 404);
    QCOMPARE(r.typeContenu, QByteArray("application/json"));
    QCOMPARE(r.corps, encoderJson(Json{{"message", versStdString(message)}}));
}

void TestProgrammeEssai::routesDecritesParLesDonnees()
{
    // Declared before the server so that it is destroyed after it: the folder still exists for as
    // long as the process may read from it.
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    // The table shows the forms a route can take: a bare file name, an object with extra headers,
    // and an object with its own status. The variable in the second path is not used in the file
    // name, so 5 or another value leads to the same file.
    QVERIFY(ecrireFichier(dossier.filePath(QStringLiteral("routes.json")), R"({
      "GET /api/casse": "casse.json",
      "GET /api/exports/{d}/registre": {"fichier": "registre.xlsx",
        "entetes": {"Content-Disposition": "attachment; filename=\"Registre 2025.xlsx\""}},
      "POST /api/exemples": {"fichier": "cree.json", "statut": 201}
    })"));
    // This JSON is cut short on purpose. The table itself is valid, so the server starts, and the
    // problem appears only when the route is called, as a 500 that names the file.
    QVERIFY(ecrireFichier(dossier.filePath(QStringLiteral("casse.json")), "{\"a\":"));
    // The length is given explicitly because the content ends with a zero byte. Built from the
    // literal alone, the array would stop before it and hold 4 bytes instead of 5.
    QVERIFY(ecrireFichier(dossier.filePath(QStringLiteral("registre.xlsx")), QByteArray("PK\x03\x04\x00", 5)));
    QVERIFY(ecrireFichier(dossier.filePath(QStringLiteral("cree.json")), "{ \"id\" : 7, \"b\": 2.0 }"));

    Programme serveur({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--donnees"), dossier.path()});
    const QString api = serveur.attendreAdresse();
    QVERIFY2(!api.isEmpty(), qPrintable(serveur.journal()));

    const Reponse casse = envoyer("GET", api + QStringLiteral("/casse"));
    QCOMPARE(casse.statut, 500);
    QCOMPARE(casse.corps, encoderJson(Json{{"message", "Donnée d’essai illisible : casse.json."}}));

    const Reponse registre = envoyer("GET", api + QStringLiteral("/exports/5/registre"));
    QCOMPARE(registre.statut, 200);
    QCOMPARE(registre.corps, QByteArray("PK\x03\x04\x00", 5));
    // The route table gives no content type for this file, so the value comes from the server.
    // Only the Content-Disposition checked next is written in the table.
    QCOMPARE(registre.typeContenu, QByteArray("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
    QCOMPARE(registre.disposition, QByteArray("attachment; filename=\"Registre 2025.xlsx\""));

    const Reponse cree = envoyer("POST", api + QStringLiteral("/exemples"));
    QCOMPARE(cree.statut, 201);
    // The answer is the file encoded again, not a copy of its bytes: the spaces are gone, while
    // the order of the keys and the decimal form of 2.0 are kept.
    QCOMPARE(cree.corps, QByteArray(R"({"id":7,"b":2.0})"));
}

void TestProgrammeEssai::argumentsRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // The first three are well-formed addresses that are not loopback, and the fourth is not an
    // address at all; all four must be refused with the same message.
    QTest::addRow("toutes les interfaces") << QStringList{"--adresse", "0.0.0.0"} << QStringLiteral("Adresse refusée");
    QTest::addRow("réseau local") << QStringList{"--adresse", "192.168.1.20"} << QStringLiteral("Adresse refusée");
    QTest::addRow("IPv6 globale") << QStringList{"--adresse", "::"} << QStringLiteral("Adresse refusée");
    QTest::addRow("pas une adresse") << QStringList{"--adresse", "serveur"} << QStringLiteral("Adresse refusée");
    QTest::addRow("port non numérique") << QStringList{"--port", "abc"} << QStringLiteral("Port invalide");
    // Port numbers fit in 16 bits, so 65535 is the highest possible.
    QTest::addRow("port trop grand") << QStringList{"--port", "70000"} << QStringLiteral("Port invalide");
    QTest::addRow("argument en trop") << QStringList{"en-trop"} << QStringLiteral("Argument inattendu");
}

void TestProgrammeEssai::argumentsRefuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    Programme serveur(arguments);
    // Exit code 2 stands for a bad command line, while unreadable data and an unavailable port
    // give 1 in the tests below. The absence of the announcement then shows that the server did
    // not open its port before refusing.
    QCOMPARE(serveur.attendreFin(), 2);
    QVERIFY2(serveur.journal().contains(message), qPrintable(serveur.journal()));
    QVERIFY(!serveur.journal().contains(QStringLiteral("à l’écoute")));
}

void TestProgrammeEssai::tableauDesRoutesIllisible_data()
{
    QTest::addColumn<QByteArray>("routes"); // vide : pas de fichier routes.json

    // An empty value means that the file is not created at all, which differs from an unreadable
    // one. The first three rows concern the table as a whole; each of the others breaks one rule
    // in a single route.
    QTest::addRow("absent") << QByteArray();
    QTest::addRow("pas du JSON") << QByteArray("{\"GET /api/a\": ");
    QTest::addRow("une liste") << QByteArray("[]");
    QTest::addRow("hors de /api") << QByteArray(R"({"GET /a": "a.json"})");
    QTest::addRow("méthode inconnue") << QByteArray(R"({"FETCH /api/a": "a.json"})");
    QTest::addRow("sort du dossier") << QByteArray(R"({"GET /api/a": "../a.json"})");
    // The file name uses a variable that the path does not define, so there would be no value to
    // put in its place.
    QTest::addRow("variable absente du chemin") << QByteArray(R"({"GET /api/a": "{id}.json"})");
    QTest::addRow("sans fichier") << QByteArray(R"({"GET /api/a": {"statut": 200}})");
    QTest::addRow("statut non entier") << QByteArray(R"({"GET /api/a": {"fichier": "a.json", "statut": "200"}})");
}

void TestProgrammeEssai::tableauDesRoutesIllisible()
{
    QFETCH(QByteArray, routes);

    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    if (!routes.isEmpty())
        QVERIFY(ecrireFichier(dossier.filePath(QStringLiteral("routes.json")), routes));
    Programme serveur({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--donnees"), dossier.path()});
    // A bad table must stop the program at startup rather than appear later in the answers to
    // requests, unlike a damaged data file, which costs only its own route.
    QCOMPARE(serveur.attendreFin(), 1);
    QVERIFY2(serveur.journal().contains(QStringLiteral("Données d’essai illisibles")), qPrintable(serveur.journal()));
}

void TestProgrammeEssai::portDejaPris()
{
    Programme premier({QStringLiteral("--port"), QStringLiteral("0")});
    const QString api = premier.attendreAdresse();
    QVERIFY2(!api.isEmpty(), qPrintable(premier.journal()));
    // QUrl returns -1 when an address has no port, and the string then stays empty and fails the
    // next check. The port is taken from the first server because it was chosen by the system and
    // is certainly in use.
    const QString port = QUrl(api).port() > 0 ? QString::number(QUrl(api).port()) : QString();
    QVERIFY(!port.isEmpty());

    Programme second({QStringLiteral("--port"), port});
    QCOMPARE(second.attendreFin(), 1);
    QVERIFY2(second.journal().contains(QStringLiteral("Écoute impossible")), qPrintable(second.journal()));
    // Le premier sert toujours.
    QCOMPARE(envoyer("GET", api + QStringLiteral("/installation")).statut, 200);
}

void TestProgrammeEssai::connexionDesComptes_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("motDePasse");
    QTest::addColumn<bool>("administrateur");
    QTest::addColumn<bool>("voirMontants");
    QTest::addColumn<QStringList>("permissions");
    // The list is in alphabetical order because the permissions received are sorted before being
    // compared. A new permission has to be inserted at its place, not added at the end.
    const QStringList toutes{"acces.gerer",       "amortissements.calculer", "biens.modifier",
                             "biens.proposer",    "biens.qualifier",         "biens.voir",
                             "dossier.regler",    "ecritures.exporter",      "etats.voir",
                             "etiquettes.gerer",  "exercices.cloturer",      "inventaires.compter",
                             "inventaires.gerer", "inventaires.valider",     "journal.voir",
                             "lieux.gerer",       "sorties.demander",        "sorties.valider"};
    // L'e-mail est lu sans ses blancs ni ses capitales, comme le client l'envoie d'ailleurs.
    QTest::addRow("administratrice") << "awa@exemple.ci"
                                     << "Awa-Essai-2026" << true << true << toutes;
    QTest::addRow("agent d'inventaire") << " Koffi@Exemple.CI "
                                        << "Koffi-Essai-2026" << false << false << QStringList{"inventaires.compter"};
}

void TestProgrammeEssai::connexionDesComptes()
{
    QFETCH(QString, email);
    QFETCH(QString, motDePasse);
    QFETCH(bool, administrateur);
    QFETCH(bool, voirMontants);
    QFETCH(QStringList, permissions);
    Programme serveur({QStringLiteral("--port"), QStringLiteral("0")});
    const QString api = serveur.attendreAdresse();
    QVERIFY2(!api.isEmpty(), qPrintable(serveur.journal()));

    const Json corps{{"email", versStdString(email)},
                     {"mot_de_passe", versStdString(motDePasse)},
                     {"appareil", "Tavelin bureau · PC Windows POSTE-ESSAI"}};
    const Reponse premiere = envoyerJson("POST", api + QStringLiteral("/connexion"), corps);
    QCOMPARE(premiere.statut, 200);
    const Json lu = corpsJson(premiere);
    QVERIFY(lu.is_object() && lu["jeton"].is_string());
    const QString jeton = versQString(lu["jeton"].get<std::string>());
    QVERIFY(jeton.size() >= 32);
    QCOMPARE(lu["utilisateur"]["email"].get<std::string>(), email.trimmed().toLower().toStdString());
    QCOMPARE(lu["utilisateur"]["administrateur"].get<bool>(), administrateur);
    QVERIFY(lu["espace"].is_null());
    QCOMPARE(lu["dossiers"].size(), std::size_t(1));
    const Json &dossier = lu["dossiers"][0];
    QCOMPARE(dossier["id"].get<int>(), 1);
    QCOMPARE(versQString(dossier["nom"].get<std::string>()), QStringLiteral("Société Exemple SARL"));
    QCOMPARE(dossier["voir_montants"].get<bool>(), voirMontants);
    QStringList recues;
    for (const Json &p : dossier["permissions"])
        recues << versQString(p.get<std::string>());
    recues.sort();
    QCOMPARE(recues, permissions);

    // Le jeton ouvre /moi, qui rend le même profil.
    const Reponse moi = envoyerJson("GET", api + QStringLiteral("/moi"), Json(), jeton);
    QCOMPARE(moi.statut, 200);
    // Apart from the token, /moi must return exactly the login answer. The comparison is made on
    // the encoded bytes, so the order of the keys counts too.
    Json attendu = lu;
    attendu.erase("jeton");
    QCOMPARE(moi.corps, encoderJson(attendu));

    // Le tableau de bord ne porte des montants que pour qui peut les voir.
    const Reponse tableau = envoyerJson("GET", api + QStringLiteral("/dossiers/1/tableau-de-bord"), Json(), jeton);
    QCOMPARE(tableau.statut, 200);
    const Json chiffres = corpsJson(tableau)["chiffres"];
    // Without the right to see amounts, the key is absent here, whereas in the asset list it is
    // present with a null value, as gardeDesDossiers checks. A reader of these answers has to
    // handle both forms.
    QCOMPARE(chiffres.contains("valeur_origine"), voirMontants);
    QCOMPARE(chiffres["postes"][0].contains("vnc"), voirMontants);
    // Les mêmes comptes que les statistiques du registre.
    const Json statistiques =
        corpsJson(envoyerJson("GET", api + QStringLiteral("/dossiers/1/biens/statistiques"), Json(), jeton));
    QVERIFY(chiffres["biens"].get<int>() > 200);
    QCOMPARE(chiffres["biens"].get<int>(), statistiques["biens"].get<int>());
    QCOMPARE(statistiques.contains("valeur_origine"), voirMontants);

    // Un nouveau jeton à chaque connexion.
    const Reponse seconde = envoyerJson("POST", api + QStringLiteral("/connexion"), corps);
    QCOMPARE(seconde.statut, 200);
    QVERIFY(versQString(corpsJson(seconde)["jeton"].get<std::string>()) != jeton);
}

void TestProgrammeEssai::motDePasseFaux_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("motDePasse");
    QTest::addColumn<QString>("champ");
    // The password used here is valid, but for another account, so the check must bear on the
    // pair. A wrong password and an unknown address both give an error under the same field.
    QTest::addRow("mot de passe faux") << "awa@exemple.ci"
                                       << "Koffi-Essai-2026"
                                       << "mot_de_passe";
    QTest::addRow("compte inconnu") << "personne@exemple.ci"
                                    << "Awa-Essai-2026"
                                    << "mot_de_passe";
    // An address made of spaces counts as missing, and the error is then reported under the e-mail
    // field instead of the password.
    QTest::addRow("sans e-mail") << "  "
                                 << "Awa-Essai-2026"
                                 << "email";
}

void TestProgrammeEssai::motDePasseFaux()
{
    QFETCH(QString, email);
    QFETCH(QString, motDePasse);
    QFETCH(QString, champ);
    Programme serveur({QStringLiteral("--port"), QStringLiteral("0")});
    const QString api = serveur.attendreAdresse();
    QVERIFY2(!api.isEmpty(), qPrintable(serveur.journal()));

    const Json corps{{"email", versStdString(email)}, {"mot_de_passe", versStdString(motDePasse)}, {"appareil", "x"}};
    const Reponse r = envoyerJson("POST", api + QStringLiteral("/connexion"), corps);
    QCOMPARE(r.statut, 422);
    const Json lu = corpsJson(r);
    QVERIFY(!lu.contains("jeton"));
    QVERIFY(lu["message"].is_string() && !lu["message"].get<std::string>().empty());
    QVERIFY(lu["errors"][champ.toStdString()].is_array());
    // Together with the previous check, this requires the expected field to be the only one
    // reported.
    QCOMPARE(lu["errors"].size(), std::size_t(1));
    // Sans jeton, /moi refuse.
    QCOMPARE(envoyerJson("GET", api + QStringLiteral("/moi")).statut, 401);
}

void TestProgrammeEssai::deconnexionRevoqueLeJeton()
{
    Programme serveur({QStringLiteral("--port"), QStringLiteral("0")});
    const QString api = serveur.attendreAdresse();
    QVERIFY2(!api.isEmpty(), qPrintable(serveur.journal()));
    const Json corps{{"email", "koffi@exemple.ci"}, {"mot_de_passe", "Koffi-Essai-2026"}, {"appareil", "x"}};
    // Two logins for one account give two separate sessions, which is needed to show that closing
    // the first leaves the second untouched.
    const QString premier = versQString(
        corpsJson(envoyerJson("POST", api + QStringLiteral("/connexion"), corps))["jeton"].get<std::string>());
    const QString second = versQString(
        corpsJson(envoyerJson("POST", api + QStringLiteral("/connexion"), corps))["jeton"].get<std::string>());

    const Reponse fin = envoyerJson("POST", api + QStringLiteral("/deconnexion"), Json(), premier);
    QCOMPARE(fin.statut, 200);
    QVERIFY(corpsJson(fin).is_object());
    QCOMPARE(envoyerJson("GET", api + QStringLiteral("/moi"), Json(), premier).statut, 401);
    // Logging out again with the same token gives 401, not a second success: a revoked token is
    // treated like an unknown one.
    QCOMPARE(envoyerJson("POST", api + QStringLiteral("/deconnexion"), Json(), premier).statut, 401);
    // L'autre connexion du même compte reste ouverte.
    QCOMPARE(envoyerJson("GET", api + QStringLiteral("/moi"), Json(), second).statut, 200);
}

void TestProgrammeEssai::changementDuMotDePasse()
{
    Programme serveur({QStringLiteral("--port"), QStringLiteral("0")});
    const QString api = serveur.attendreAdresse();
    QVERIFY2(!api.isEmpty(), qPrintable(serveur.journal()));
    const Json corps{{"email", "awa@exemple.ci"}, {"mot_de_passe", "Awa-Essai-2026"}, {"appareil", "x"}};
    const QString jeton = versQString(
        corpsJson(envoyerJson("POST", api + QStringLiteral("/connexion"), corps))["jeton"].get<std::string>());

    // The refused attempt comes first and uses the same token as the successful one, so it also
    // shows that a wrong current password does not close the session.
    const Reponse refuse = envoyerJson("POST", api + QStringLiteral("/mot-de-passe"),
                                       Json{{"actuel", "pas-le-bon"}, {"nouveau", "Nouveau-2026-x"}}, jeton);
    QCOMPARE(refuse.statut, 422);
    QVERIFY(corpsJson(refuse)["errors"]["actuel"].is_array());

    const Reponse change = envoyerJson("POST", api + QStringLiteral("/mot-de-passe"),
                                       Json{{"actuel", "Awa-Essai-2026"}, {"nouveau", "Nouveau-2026-x"}}, jeton);
    QCOMPARE(change.statut, 200);
    const Json profil = corpsJson(change);
    QCOMPARE(profil["utilisateur"]["mot_de_passe_provisoire"].get<bool>(), false);
    QCOMPARE(profil["utilisateur"]["id"].get<int>(), 1);
    // L'ancien mot de passe ne sert plus, le nouveau oui.
    QCOMPARE(envoyerJson("POST", api + QStringLiteral("/connexion"), corps).statut, 422);
    // A copy of the first login body in which only the password changes. The old body gets 422
    // just before and this one 200, so the difference comes from the password alone.
    Json nouveau = corps;
    nouveau["mot_de_passe"] = "Nouveau-2026-x";
    QCOMPARE(envoyerJson("POST", api + QStringLiteral("/connexion"), nouveau).statut, 200);
}

// Creates a QCoreApplication without any graphical part, which provides the event loop needed by
// QProcess and the network classes. The .moc file is included afterwards because the class using
// Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProgrammeEssai)
#include "tst_programme.moc"
