// Le serveur d'essai raconte une seule histoire : une journée de travail faite par son interface
// HTTP (biens inscrits, mise en service, transfert reçu, sortie, lieu, campagne décidée et validée,
// son procès-verbal, un exercice clos et le suivant ouvert), puis chaque lecture qui montre ces faits
// relue contre eux ; et chaque code qu'il émet est l'un de ceux que le client sait nommer.

#include "essai_domaine.h"
#include "inventory/textes_ecarts.h"
#include "model/enumerations.h"
#include "model/journal_audit.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

Json corpsValorisation(const char *service)
{
    // In these nested braces, a list made of pairs that start with a string becomes a JSON object,
    // which is how "plans" gets its "comptable" and "fiscal" keys; nullptr is sent as null. The
    // value of 1200000 over 36 months comes to 400000 a year, and a plan begun on 2024-07-01
    // covers the whole of 2025.
    return Json{{"compte", "2442"},
                {"valeur_origine", 1200000},
                {"methode_valorisation", nullptr},
                {"date_estimee", false},
                {"valeur_residuelle", 0},
                {"date_mise_en_service", service},
                {"date_acquisition", "2024-06-20"},
                {"fournisseur", "Bureautique Services CI"},
                {"piece", "FA-2024-0999"},
                {"plans", {{"comptable", {{"methode", "lineaire"}, {"duree_mois", 36}}}, {"fiscal", nullptr}}}};
}

// Tous les éléments de "data" d'une lecture paginée.
QList<Json> toutesLesPages(ClientEssai &c, const QString &chemin, Parametres requete = {})
{
    QList<Json> tout;
    for (qint64 page = 1;; ++page) {
        // A fresh copy of the caller's filters for each page, so that the page number is added to
        // the original query and not to the previous one.
        Parametres p = requete;
        p.avec(QStringLiteral("page"), page);
        const Json lu = attendre(c.envoyerGet(chemin, p));
        for (const Json &e : lu.value("data", Json::array()))
            tout.append(e);
        // With "last_page" at 3, pages 1, 2 and 3 are read. An answer without "meta" counts as a
        // single page, which keeps the loop finite.
        if (page >= lu.value("meta", Json::object()).value("last_page", qint64(1)))
            return tout;
    }
}

// A missing key, null or a value that is not an integer reads as 0. Comparing two such readings
// does not prove that the keys exist, so a check that needs a real figure must also ask for more
// than 0. The argument must be a JSON object, otherwise value() throws.
qint64 entier(const Json &objet, const char *cle)
{
    const Json &v = objet.value(cle, Json());
    return v.is_number_integer() ? v.get<qint64>() : 0;
}

// Text counterpart of entier: whatever is not a string, null included, reads as empty.
QString texte(const Json &objet, const char *cle)
{
    const Json &v = objet.value(cle, Json());
    return v.is_string() ? versQString(v.get<std::string>()) : QString();
}

// What the day leaves behind for the checks that follow. The identifiers at 0 are filled in along
// the way, and the action codes must be in the order the server logs them, since the journal is
// compared with them entry by entry.
struct Journee {
    qint64 bienNeuf = 0;
    qint64 bienEnCours = 0;
    qint64 bienSorti = 3; // le Toyota Hilux du dossier d'exemple
    QStringList actions;  // les écritures faites, dans l'ordre
};

// La journée de travail d'Awa, par le vrai client.
void faireLaJournee(ClientEssai &c, Journee &j)
{
    // The steps depend on one another: the new item must exist before it is valued and
    // transferred, and the entries dated 2024 must be made before the financial year is closed at
    // the end. An added step must also add its code to the action list, in the right place, or the
    // journal comparison fails.
    const ResultatEnregistrementBien cree =
        attendre(c.creerBien(1, Json{{"designation", "Vidéoprojecteur Epson"}, {"famille_id", 1}, {"lieu_id", 6}}));
    j.bienNeuf = cree.data.id;
    attendre(c.qualifierBien(1, j.bienNeuf, corpsValorisation("2024-07-01")));
    j.actions << "bien.propose"
              << "bien.qualifie";

    // Une immobilisation en cours du registre, mise en service.
    for (const Json &b : toutesLesPages(c, QStringLiteral("/dossiers/1/biens")))
        if (b.value("en_cours", false) == true && texte(b, "statut") == u"actif" && entier(b, "composants") == 0) {
            // The first item under construction that is active and has no components is enough. If
            // the data holds none, the identifier stays at 0 and the check after the loop stops
            // the day here.
            j.bienEnCours = entier(b, "id");
            break;
        }
    // On failure this macro returns from this function alone; the calling test goes on, which is
    // why callers look at currentTestFailed() right after the day.
    QVERIFY(j.bienEnCours > 0);
    attendre(c.mettreEnService(
        1, j.bienEnCours,
        Json{{"date_mise_en_service", "2024-11-01"},
             {"plans", {{"comptable", {{"methode", "lineaire"}, {"duree_mois", 240}}}, {"fiscal", nullptr}}}}));
    j.actions << "bien.comptabilite_modifiee";

    const BonTransfert bon = attendre(c.creerTransfert(1, false, {j.bienNeuf}, std::nullopt, std::nullopt, qint64(4),
                                                       QStringLiteral("Salle de réunion")));
    // The transfer may come back already approved; approving it, and expecting a line for that in
    // the journal, is done only when it does not. The local copy keeps the status it had at
    // creation, so the later test of it still tells the two cases apart.
    if (bon.statut != StatutBon::approuve) {
        attendre(c.approuverTransfert(1, bon.id));
        j.actions << "transfert.approuve";
    }
    attendre(c.executerTransfert(1, bon.id));
    // The request precedes the approval in the journal but is recorded here after it, so it is
    // slipped in one place before the end when an approval was added. With four actions, the last
    // being "transfert.approuve", it goes in at index 3 and pushes the approval to index 4;
    // without an approval it is simply appended.
    j.actions.insert(j.actions.size() - (bon.statut != StatutBon::approuve ? 1 : 0), "transfert.demande");
    j.actions << "transfert.execute";

    attendre(c.creerSortie(1, j.bienSorti,
                           Json{{"motif", "cession"},
                                {"date_sortie", "2024-12-15"},
                                {"prix_cession", 9000000},
                                {"indemnite", nullptr},
                                {"cession_taxee", false},
                                {"note", "Garage Adjamé"}},
                           FichierNomme{QStringLiteral("Facture de cession.pdf"), QByteArrayLiteral("%PDF-1.4")}));
    j.actions << "sortie.validee";

    attendre(c.creerLieu(1, Json{{"libelle", "Site de Yopougon"}, {"code", "SYP"}, {"parent_id", nullptr}}));
    j.actions << "lieu.cree";

    // La campagne au terrain clos : son écart décidé, validée, son procès-verbal établi.
    for (const Ecart &e : attendre(c.listerEcarts(1, 1))) {
        // One decision, and one expected journal line, per discrepancy. The number of actions
        // therefore follows the sample data, and no check may rely on a fixed total.
        attendre(c.enregistrerDecisionEcart(1, 1, e.id, QStringLiteral("laisser"), QStringLiteral("Vu sur place"),
                                            std::nullopt));
        j.actions << "ecart.decide";
    }
    // Validation comes after the decisions and before the official record, the same order in which
    // their codes are added below.
    attendre(c.validerCampagne(1, 1));
    attendre(c.etablirPv(1, 1, QStringLiteral("Locaux tous visités."),
                         {{.userId = 1, .qualite = QStringLiteral("Directrice générale")}}));
    j.actions << "campagne.validee"
              << "pv.etabli";

    // Closing comes first, then the next year opens on the day after it. From here on the current
    // year is 2025, which the dashboard and statistics checks count on.
    attendre(c.cloturerExercice(1, 1));
    attendre(c.ouvrirExercice(1, QDate(2025, 1, 1)));
    j.actions << "exercice.cloture"
              << "exercice.ouvert";
}

// Le catalogue du client lu dans ses sources : chaque appel d'une primitive d'envoi, son chemin
// reconstitué depuis les littéraux (les fonctions de chemin des fichiers dépliées, chaque
// identifiant numérique valant 1).
struct Appel {
    QByteArray methode;
    QString chemin;
    QString source;
};

// Du texte à la parenthèse fermante qui répond à celle d'indice debut : les arguments, découpés.
QStringList arguments(const QString &texte, qsizetype debut, qsizetype *fin = nullptr)
{
    // Walks the text once, keeping the bracket depth and whether it is inside a string literal. A
    // comma splits at depth 0 only, so f(a, g(b, c), "x)") gives three arguments: a, g(b, c) and
    // "x)". Round and curly brackets share one counter.
    QStringList liste;
    QString courant;
    int profondeur = 0;
    bool chaine = false;
    for (qsizetype i = debut + 1; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (chaine) {
            courant += c;
            // A backslash takes the next character along with it, so an escaped quote does not end
            // the literal.
            if (c == u'\\' && i + 1 < texte.size())
                courant += texte[++i];
            else if (c == u'"')
                chaine = false;
            continue;
        }
        if (c == u'"')
            chaine = true;
        if (c == u'(' || c == u'{')
            ++profondeur;
        if ((c == u')' || c == u'}') && profondeur == 0) {
            // The last argument is added only if it holds something, so an empty pair of brackets
            // gives an empty list and not one blank argument.
            if (!courant.trimmed().isEmpty())
                liste << courant.trimmed();
            if (fin)
                *fin = i;
            return liste;
        }
        if (c == u')' || c == u'}')
            --profondeur;
        if (c == u',' && profondeur == 0) {
            liste << courant.trimmed();
            courant.clear();
            continue;
        }
        courant += c;
    }
    // Reached when the closing bracket is missing: the unfinished argument is dropped and fin is
    // left as the caller set it.
    return liste;
}

// A path helper found in the client's sources. The lists of parameters and defaults run in
// parallel, with an empty default where none is written, so the same index is valid in both.
struct Fonction {
    QStringList parametres;
    QStringList defauts;
    QString retour;
};

// Turns a C++ expression into the text it would build, without compiling it. It appends literals,
// known variables and expanded helpers in the order they appear and skips the rest, which is
// enough for concatenations. QStringLiteral("/dossiers/%1/biens").arg(id) gives
// /dossiers/%1/biens, and the caller replaces the placeholder. Helpers are expanded in place, so
// one that called itself would never finish.
QString evaluer(const QString &expression, const QHash<QString, QString> &liees,
                const QHash<QString, Fonction> &fonctions)
{
    static const QRegularExpression identifiant(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*(::[A-Za-z_][A-Za-z_0-9]*)*"));
    QString resultat;
    for (qsizetype i = 0; i < expression.size();) {
        const QChar c = expression[i];
        if (c == u'"') {
            qsizetype j = i + 1;
            // Jumps over the character after a backslash, so that j stops on the real closing
            // quote.
            for (; j < expression.size() && expression[j] != u'"'; ++j)
                if (expression[j] == u'\\')
                    ++j;
            resultat += expression.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c == u'.') {
            // Une méthode (.arg, .data…) : ses arguments ne font pas le chemin.
            const QRegularExpressionMatch m = identifiant.match(expression.mid(i + 1));
            i += 1 + (m.hasMatch() ? m.capturedLength() : 0);
            if (i < expression.size() && expression[i] == u'(') {
                // Starts at the opening bracket, so that if no closing one is found the scan still
                // moves on by one character and cannot loop forever.
                qsizetype fin = i;
                arguments(expression, i, &fin);
                i = fin + 1;
            }
        } else if (const QRegularExpressionMatch m = identifiant.match(expression.mid(i)); m.hasMatch()) {
            const QString nom = m.captured(0);
            i += m.capturedLength();
            if (i < expression.size() && expression[i] == u'(') {
                qsizetype fin = i;
                const QStringList args = arguments(expression, i, &fin);
                i = fin + 1;
                if (nom == u"QString::number") {
                    resultat += QStringLiteral("1");
                } else if (fonctions.contains(nom)) {
                    // Binds the arguments to the helper's parameters, then evaluates its return
                    // expression with those names alone. A helper returning
                    // QStringLiteral("/dossiers/%1/lieux").arg(d) + suite, called with "/3" for
                    // suite, gives /dossiers/%1/lieux/3. A missing argument takes its default,
                    // evaluated without the caller's variables.
                    const Fonction &f = fonctions[nom];
                    QHash<QString, QString> parametres;
                    for (qsizetype k = 0; k < f.parametres.size(); ++k)
                        parametres.insert(f.parametres[k], k < args.size() ? evaluer(args[k], liees, fonctions)
                                                                           : evaluer(f.defauts[k], {}, fonctions));
                    resultat += evaluer(f.retour, parametres, fonctions);
                } else if (!args.isEmpty()) {
                    // For a call that is not a known helper, the first argument stands for the
                    // result, which suits wrappers around a literal.
                    resultat += evaluer(args.first(), liees, fonctions); // QStringLiteral, QLatin1String…
                }
            } else {
                // A name with no binding adds nothing. A path that depended on it from its first
                // character then no longer starts with a slash, and the catalogue reports it.
                resultat += liees.value(nom);
            }
        } else {
            // Operators, spaces and digits are passed over; pieces joined with + end up side by
            // side simply because they are read in order.
            ++i;
        }
    }
    return resultat;
}

QList<Appel> catalogueDuClient(QString &erreur)
{
    // The source folder comes from an environment variable. If it is not set, or holds no matching
    // file, the catalogue is empty with no error message, so the caller must also check that it is
    // not empty.
    const QDir dossier(QString::fromLocal8Bit(qgetenv("TAVELIN_SOURCES")) + QStringLiteral("/app/api"));
    QHash<QString, QString> textes;
    for (const QString &nom : dossier.entryList({QStringLiteral("client_api*.cpp")}, QDir::Files)) {
        QFile f(dossier.filePath(nom));
        if (f.open(QIODevice::ReadOnly))
            textes.insert(nom, QString::fromUtf8(f.readAll()));
    }
    // Les fonctions qui font un chemin : « QString nom(paramètres) { return …; } ».
    // Chaque fichier voit ses fonctions et celles de client_api.cpp.
    QHash<QString, QHash<QString, Fonction>> fonctionsDe;
    // Recognises only functions whose whole body is a single return, with no closing bracket among
    // the parameters. A path helper written otherwise is not expanded, and calls through it then
    // resolve to their first argument.
    static const QRegularExpression definition(
        QStringLiteral("QString\\s+(?:ClientApi::)?(\\w+)\\(([^)]*)\\)\\s*\\{\\s*return\\s+([^;]*);\\s*\\}"));
    for (auto t = textes.cbegin(); t != textes.cend(); ++t)
        for (const QRegularExpressionMatch &m : definition.globalMatch(*t)) {
            Fonction f;
            for (const QString &p : m.captured(2).split(u',', Qt::SkipEmptyParts)) {
                const QString sansDefaut = p.section(u'=', 0, 0).trimmed();
                // Keeps the last word of the declaration: "const QString &suite = {}" loses its
                // default, then gives "suite", with {} stored as the default beside it.
                f.parametres << sansDefaut.section(QRegularExpression(QStringLiteral("[\\s&*]+")), -1);
                f.defauts << (p.contains(u'=') ? p.section(u'=', 1).trimmed() : QString());
            }
            f.retour = m.captured(3);
            fonctionsDe[t.key()].insert(m.captured(1), f);
        }
    static const QRegularExpression appel(QStringLiteral(
        "\\b(envoyerGet|envoyerPost|envoyerPatch|envoyerPut|envoyerDelete|envoyerFichier|envoyerFormulaire|"
        "envoyerImportRegistre|telechargerOctets)\\("));
    QList<Appel> appels;
    for (auto it = textes.cbegin(); it != textes.cend(); ++it) {
        // These two files still contributed their helpers above; they are skipped here only as
        // places where calls are looked for.
        if (it.key() == u"client_api.cpp" || it.key() == u"client_api_http.cpp")
            continue; // les primitives elles-mêmes
        const QString &texte = *it;
        QHash<QString, Fonction> fonctions = fonctionsDe.value(QStringLiteral("client_api.cpp"));
        // The file's own helpers are inserted second, so they replace those of client_api.cpp that
        // have the same name.
        fonctions.insert(fonctionsDe.value(it.key()));
        for (const QRegularExpressionMatch &m : appel.globalMatch(texte)) {
            // The match ends just after the opening bracket, so one position back is the bracket
            // that arguments() expects.
            const QStringList args = arguments(texte, m.capturedEnd() - 1);
            QString expression = args.value(0);
            // Une variable locale : sa définition la plus proche avant l'appel.
            if (QRegularExpression(QStringLiteral("^\\w+$")).match(expression).hasMatch()) {
                const QRegularExpression locale(QStringLiteral("QString\\s+%1\\s*=\\s*([^;]*);").arg(expression));
                QString trouvee;
                // Searches the text before the call and keeps the last match, hence the nearest
                // definition. If none is found the expression becomes empty and the call is
                // reported below as unreadable.
                for (const QRegularExpressionMatch &d : locale.globalMatch(texte.left(m.capturedStart())))
                    trouvee = d.captured(1);
                expression = trouvee;
            }
            QString chemin = evaluer(expression, {}, fonctions);
            // The placeholders left by skipped .arg() calls become identifiers:
            // /dossiers/%1/biens/%2 turns into /dossiers/1/biens/1.
            chemin.replace(QRegularExpression(QStringLiteral("%\\d")), QStringLiteral("1"));
            const QString nom = m.captured(1);
            // Whatever is not listed here is sent as POST, file, form and register uploads
            // included. A new primitive added to the search pattern with another verb needs its
            // own case.
            const QByteArray methode = nom == u"envoyerGet" || nom == u"telechargerOctets" ? "GET"
                                       : nom == u"envoyerPatch"                            ? "PATCH"
                                       : nom == u"envoyerPut"                              ? "PUT"
                                       : nom == u"envoyerDelete"                           ? "DELETE"
                                                                                           : "POST";
            // File name and line of the call: the line breaks before it are counted, plus one
            // because lines start at 1.
            const QString source = it.key() + u':' + QString::number(texte.left(m.capturedStart()).count(u'\n') + 1);
            if (!chemin.startsWith(u'/')) {
                // One unreadable path discards the whole catalogue, so the test cannot pass on a
                // partial list.
                erreur = QStringLiteral("chemin illisible en %1 : « %2 »").arg(source, args.value(0));
                return {};
            }
            appels.append({methode, QStringLiteral("/api") + chemin, source});
        }
    }
    return appels;
}

} // namespace

class TestCoherenceEssai : public QObject {
    Q_OBJECT

private slots:
    void uneJourneeVueDePartout();
    void codesConnusDuClient();
    void apercuDeSortieSansFacture();
    void clotureRefuseeSiUnBienNeSeCalculePas();
    void chaqueOperationDuCatalogueASaRoute();
    void resumeDesCampagnesSemees();
};

void TestCoherenceEssai::uneJourneeVueDePartout()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    auto c = client(*essai);
    // Counted before the day begins: the sample journal already has lines, and the check further
    // down compares the growth, not an absolute number.
    const qint64 lignesAvant = entier(attendre(c->envoyerGet(QStringLiteral("/dossiers/1/journal")))["meta"], "total");
    const qint64 sortisAvant = attendre(c->lireStatistiquesBiens(1)).sortis;

    Journee j;
    faireLaJournee(*c, j);
    // A failed check inside the day returns from that function only; without this test, the
    // readings below would run on a half-finished day.
    if (QTest::currentTestFailed())
        return;

    // Le journal : une ligne par écriture, dans l'ordre, chaque code nommé par le client ; la chaîne tient.
    const QList<Json> journal = toutesLesPages(*c, QStringLiteral("/dossiers/1/journal"));
    QCOMPARE(journal.size(), lignesAvant + j.actions.size());
    QStringList recentes;
    // The journal lists the newest line first, so reading it from index size - 1 down to 0
    // restores the order in which the actions were made.
    for (qsizetype i = j.actions.size() - 1; i >= 0; --i)
        recentes << texte(journal.at(i), "action");
    QCOMPARE(recentes, j.actions);
    // An unknown code is recognised by its label being equal to the code itself.
    for (const Json &l : journal)
        QVERIFY2(libelleActionJournal(texte(l, "action")) != texte(l, "action"), qPrintable(texte(l, "action")));
    // "bien.qualifie" is the second action, index 1 in order of time; counted from the newest
    // line, that is size - 2.
    const Json &qualification = journal.at(j.actions.size() - 2);
    QCOMPARE(entier(qualification, "objet_id"), j.bienNeuf);
    QVERIFY(qualification["avant"]["statut"] == Json("brouillon"));
    QVERIFY(qualification["apres"]["statut"] == Json("actif"));
    QCOMPARE(attendre(c->verifierJournal(1)).integre, true);

    // L'historique des mouvements : l'entrée du bien neuf, son transfert reçu, la sortie.
    const QList<Json> mouvements = toutesLesPages(*c, QStringLiteral("/dossiers/1/mouvements"));
    // Guards the three accesses by index below. The newest movement comes first, so the disposal
    // is expected before the transfer, and the transfer before the entry.
    QVERIFY(mouvements.size() >= 3);
    QCOMPARE(texte(mouvements.at(0), "type"), QStringLiteral("sortie"));
    QCOMPARE(entier(mouvements.at(0)["bien"], "id"), j.bienSorti);
    QCOMPARE(texte(mouvements.at(1), "type"), QStringLiteral("transfert"));
    QCOMPARE(entier(mouvements.at(1)["bien"], "id"), j.bienNeuf);
    QCOMPARE(entier(mouvements.at(1)["vers"], "lieu_id"), qint64(4));
    QCOMPARE(texte(mouvements.at(2), "type"), QStringLiteral("entree"));
    QCOMPARE(entier(mouvements.at(2)["bien"], "id"), j.bienNeuf);

    // Le registre : le bien sorti n'est plus en service, le bien neuf est au lieu du bon reçu.
    const Json neuf = attendre(c->envoyerGet(QStringLiteral("/dossiers/1/biens/%1").arg(j.bienNeuf)))["data"];
    QCOMPARE(entier(neuf, "lieu_id"), qint64(4));
    Parametres enService;
    enService.avec(QStringLiteral("statut"), QStringLiteral("actif"));
    qint64 valeurEnService = 0;
    for (const Json &b : toutesLesPages(*c, QStringLiteral("/dossiers/1/biens"), enService)) {
        QVERIFY2(entier(b, "id") != j.bienSorti, "le bien sorti est encore listé en service");
        QVERIFY2(b.value("en_cours", false) != true && b.value("date_mise_en_service", Json()).is_string(),
                 qPrintable(texte(b, "numero")));
        // Items that have components are left out of the sum, and their components are counted as
        // lines of their own. The dashboard must reach the same total from its own side.
        if (entier(b, "composants") == 0)
            valeurEnService += entier(b, "valeur_origine");
    }

    // Une seule façon de compter : tableau de bord, statistiques, notes et totaux de l'exercice courant.
    const Json tableau = attendre(c->envoyerGet(QStringLiteral("/dossiers/1/tableau-de-bord")));
    QCOMPARE(texte(tableau["exercice"], "libelle"), QStringLiteral("2025"));
    QCOMPARE(texte(tableau["exercice"], "statut"), QStringLiteral("ouvert"));
    const Json stats = attendre(c->envoyerGet(QStringLiteral("/dossiers/1/biens/statistiques")));
    QCOMPARE(texte(stats, "fin_exercice"), QStringLiteral("2025-12-31"));
    QCOMPARE(entier(stats, "sortis"), sortisAvant + 1);
    const Json &chiffres = tableau["chiffres"];
    QCOMPARE(entier(chiffres, "valeur_origine"), entier(stats, "valeur_origine"));
    QCOMPARE(entier(chiffres, "valeur_nette"), entier(stats, "valeur_nette"));
    QCOMPARE(entier(chiffres, "valeur_origine"), valeurEnService);
    // Year 2 is the one the day opened last, hence the current one, so its notes and totals can be
    // compared with the dashboard.
    const Json notes = attendre(c->envoyerGet(QStringLiteral("/dossiers/1/exercices/2/notes")));
    QCOMPARE(entier(chiffres, "valeur_origine"), entier(notes["note_3a"]["total"], "cloture"));
    // Net value is the closing gross value of note 3A less the closing total of note 3C: 1000 and
    // 300 would give 700.
    QCOMPARE(entier(chiffres, "valeur_nette"),
             entier(notes["note_3a"]["total"], "cloture") - entier(notes["note_3c"]["total"], "cloture"));
    const Json totaux = attendre(c->envoyerGet(QStringLiteral("/dossiers/1/exercices/2/totaux")));
    QCOMPARE(entier(chiffres, "dotations"), entier(totaux["total"], "comptable"));
    // Since a missing figure reads as 0 on both sides, the equality above could hold with nothing
    // there; this rules that out.
    QVERIFY(entier(chiffres, "dotations") > 0);
    for (const Json &poste : chiffres["postes"]) {
        bool trouve = false;
        for (const Json &ligne : notes["note_3a"]["lignes"])
            if (texte(ligne, "poste") == texte(poste, "code")) {
                trouve = true;
                QCOMPARE(entier(poste, "brut"), entier(ligne, "cloture"));
            }
        // A heading absent from the note would skip the comparison inside the loop without a word,
        // so its presence is checked separately.
        QVERIFY2(trouve, qPrintable(texte(poste, "code")));
    }
    // La valeur nette d'une fiche est celle de la fin de l'exercice courant.
    const Json planNeuf = attendre(c->envoyerGet(QStringLiteral("/dossiers/1/biens/%1/plan").arg(j.bienNeuf)));
    for (const Json &ligne : planNeuf["lignes"])
        if (texte(ligne, "exercice") == u"2025")
            QCOMPARE(entier(neuf, "vnc"), entier(ligne, "vnc"));

    // L'activité récente est le journal ; plus aucune campagne en cours.
    QVERIFY(!tableau["activite"].empty());
    // Opening the new year is the last thing the day does, so it must head both the journal and
    // the recent activity.
    QCOMPARE(entier(tableau["activite"][0], "id"), entier(journal.at(0), "id"));
    QCOMPARE(texte(tableau["activite"][0], "libelle"), libelleActionJournal(QStringLiteral("exercice.ouvert")));
    // The campaign was validated during the day, so neither reading may still show an inventory in
    // progress.
    QVERIFY(tableau["inventaire"].is_null());
    QVERIFY(stats["inventaire"].is_null());
}

void TestCoherenceEssai::codesConnusDuClient()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    auto c = client(*essai);
    Journee j;
    faireLaJournee(*c, j);
    if (QTest::currentTestFailed())
        return;

    // Builds the set of codes from the client's own enumerations through texteJson, so a check
    // fails as soon as the server sends a value the enumeration does not write.
    const auto connus = [](auto... valeurs) {
        QSet<QString> s;
        (s.insert(texteJson(valeurs)), ...);
        return s;
    };
    const QSet<QString> statutsBien = connus(StatutBien::brouillon, StatutBien::actif, StatutBien::sorti);
    const QSet<QString> typesMouvement =
        connus(TypeMouvement::entree, TypeMouvement::transfert, TypeMouvement::affectation, TypeMouvement::sortie);
    const QSet<QString> statutsBon =
        connus(StatutBon::soumis, StatutBon::approuve, StatutBon::refuse, StatutBon::execute, StatutBon::annule);

    for (const Json &b : toutesLesPages(*c, QStringLiteral("/dossiers/1/biens")))
        QVERIFY2(statutsBien.contains(texte(b, "statut")), qPrintable(texte(b, "statut")));
    for (const Json &m : toutesLesPages(*c, QStringLiteral("/dossiers/1/mouvements")))
        QVERIFY2(typesMouvement.contains(texte(m, "type")), qPrintable(texte(m, "type")));
    for (const char *termines : {"0", "1"}) {
        Parametres p;
        // Compares the contents, not the pointers. The first pass sends no filter and the second
        // asks for the finished transfers, so both lists are checked.
        if (QByteArray(termines) == "1")
            p.avec(QStringLiteral("statut"), QStringLiteral("termines"));
        const Json bons = attendre(c->envoyerGet(QStringLiteral("/dossiers/1/transferts"), p));
        for (const Json &bon : bons["data"])
            QVERIFY2(statutsBon.contains(texte(bon, "statut")), qPrintable(texte(bon, "statut")));
    }
    for (const Json &l : toutesLesPages(*c, QStringLiteral("/dossiers/1/journal")))
        QVERIFY2(libelleActionJournal(texte(l, "action")) != texte(l, "action"), qPrintable(texte(l, "action")));
    const Json tableau = attendre(c->envoyerGet(QStringLiteral("/dossiers/1/tableau-de-bord")));
    for (const Json &a : tableau["activite"])
        QVERIFY2(libelleActionJournal(texte(a, "action")) != texte(a, "action"), qPrintable(texte(a, "action")));

    // Les écarts de chaque campagne : catégories et décisions que le client sait dire.
    const Json campagnes = attendre(c->envoyerGet(QStringLiteral("/dossiers/1/campagnes")));
    for (const Json &campagne : campagnes["data"]) {
        for (const Ecart &e : attendre(c->listerEcarts(1, entier(campagne, "id")))) {
            // The two label functions are judged differently: a category is unknown when its label
            // is null or false, a decision when its label is just the code handed back.
            QVERIFY2(libelleCategorieEcart(e.categorie), qPrintable(e.categorie));
            for (const QString &d : e.decisionsPossibles)
                QVERIFY2(libelleBoutonDecision(e, d) != d, qPrintable(e.categorie + u' ' + d));
        }
    }
}

void TestCoherenceEssai::apercuDeSortieSansFacture()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    auto c = client(*essai);
    // Inscrit sans sa section facture : « tva_deductible » reste nul.
    const ResultatEnregistrementBien cree = attendre(c->creerBien(1, Json{{"designation", "Climatiseur LG"}}));
    Json valorisation = corpsValorisation("2024-03-01");
    // Without supplier and document number the item has no invoice details, the case this preview
    // must handle without failing. It must report no deducted tax and still show the full original
    // value.
    valorisation.erase("fournisseur");
    valorisation.erase("piece");
    attendre(c->qualifierBien(1, cree.data.id, valorisation));
    const Json apercu =
        attendre(c->envoyerPost(QStringLiteral("/dossiers/1/biens/%1/sortie/apercu").arg(cree.data.id),
                                Json{{"motif", "cession"}, {"date_sortie", "2024-12-01"}, {"prix_cession", 100000}}));
    QVERIFY(apercu["data"]["tva"]["deduite"] == Json(false));
    QCOMPARE(entier(apercu["data"]["comptable"], "valeur_origine"), qint64(1200000));

    // Une vraie faute du serveur répond en français, sans le texte de l'exception.
    essai->serveur->serveur().repondreAvec(
        "GET", QStringLiteral("/api/dossiers/1/panne"),
        [](const RequeteRecue &) -> Reponse { throw std::runtime_error("[json.exception.type_error.302]"); });
    // The handler added above throws on purpose. The answer must come from the server's fault
    // response: status 500, with a message that does not carry the word "json" found in the
    // exception text.
    const std::optional<ErreurApi> erreur = erreurApiDe(c->envoyerGet(QStringLiteral("/dossiers/1/panne")));
    QVERIFY(erreur);
    QCOMPARE(erreur->statut(), 500);
    QVERIFY2(!erreur->message().contains(QStringLiteral("json")), qPrintable(erreur->message()));
}

void TestCoherenceEssai::clotureRefuseeSiUnBienNeSeCalculePas()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    auto c = client(*essai);
    // Un bien du registre sans famille ni plan d'amortissement ne se calcule pas : la clôture le refuse.
    const ResultatEnregistrementBien cree = attendre(c->creerBien(1, Json{{"designation", "Chaise"}}));
    Json valorisation = corpsValorisation("2024-03-01");
    attendre(c->qualifierBien(1, cree.data.id, valorisation));
    // The item was first put into service with a plan; sending the same valuation without "plans"
    // leaves it in service with nothing to compute from. It must stay active and keep its number.
    valorisation.erase("plans");
    // Corriger la valeur d'un bien en service : une correction, pas une qualification.
    const ResultatEnregistrementBien corrige = attendre(c->qualifierBien(1, cree.data.id, valorisation));
    QCOMPARE(corrige.data.statut, StatutBien::actif);
    QCOMPARE(corrige.data.numero, attendre(c->lireBien(1, cree.data.id)).numero);

    const Json notes = attendre(c->envoyerGet(QStringLiteral("/dossiers/1/exercices/1/notes")));
    // Exactly one anomaly is expected, the item made here, so the sample data must not contain
    // another one that cannot be computed.
    QCOMPARE(notes["anomalies"].size(), size_t(1));
    QCOMPARE(entier(notes["anomalies"][0], "bien"), cree.data.id);
    const std::optional<ErreurApi> refus = erreurApiDe(c->cloturerExercice(1, 1));
    QVERIFY(refus);
    QCOMPARE(refus->statut(), 422);
    // The refusal must leave no trace: the year is read again to make sure it is still open.
    QVERIFY(!attendre(c->listerExercices(1)).at(0).estCloture());
}

void TestCoherenceEssai::chaqueOperationDuCatalogueASaRoute()
{
    QString erreur;
    const QList<Appel> catalogue = catalogueDuClient(erreur);
    // The error is checked before the emptiness test, because a path that cannot be read also
    // gives an empty list and its message says where the call is.
    QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
    QVERIFY(!catalogue.isEmpty());
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    // Signs in through the real client, then keeps just the token for the raw requests sent below.
    const QString jeton = [&] {
        auto anonyme = std::make_shared<ClientEssai>(essai->adresse);
        return attendre(anonyme->connecter(QStringLiteral("essai"), QStringLiteral("awa@exemple.ci"),
                                           QStringLiteral("Awa-Essai-2026")))
            .jeton;
    }();
    QNetworkAccessManager reseau;
    QStringList sansRoute;
    for (const Appel &a : catalogue) {
        QNetworkRequest requete(QUrl(essai->adresse + a.chemin));
        requete.setRawHeader("Authorization", "Bearer " + jeton.toUtf8());
        requete.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // Requests bypass the client, so its own handling of answers does not interfere. The body
        // is an empty object whatever the verb, since the aim is to find a route and not to
        // succeed.
        QNetworkReply *reponse = reseau.sendCustomRequest(requete, a.methode, QByteArrayLiteral("{}"));
        QEventLoop boucle;
        // The reply finishes through the event loop, so connecting before exec() is soon enough
        // not to miss the signal.
        QObject::connect(reponse, &QNetworkReply::finished, &boucle, &QEventLoop::quit);
        boucle.exec();
        // A missing route is recognised by the text of the server's default answer; the two
        // wordings must stay in step. Any other answer, even 401, 404 or 422, shows that a route
        // exists. Failures are gathered so that one run lists them all.
        if (QString::fromUtf8(reponse->readAll()).contains(QStringLiteral("Aucune route d’essai")))
            sansRoute << QString::fromLatin1(a.methode) + u' ' + a.chemin + QStringLiteral(" (") + a.source + u')';
        reponse->deleteLater();
    }
    QVERIFY2(sansRoute.isEmpty(), qPrintable(sansRoute.join(u'\n')));
}

void TestCoherenceEssai::resumeDesCampagnesSemees()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    auto c = client(*essai);
    // Avant tout changement, le résumé d'une campagne semée se compte de ses zones et de ses
    // écarts, sous les seuls noms que lit le client.
    const QSet<QString> noms{"attendus", "hors_zones", "non_trouve", "deplace", "non_inscrit",
                             "degrade",  "doublon",    "etiquette",  "sorti",   "description"};
    const Json liste = attendre(c->envoyerGet(QStringLiteral("/dossiers/1/campagnes")));
    // With an empty list the loop below would check nothing and the test would still pass.
    QVERIFY(!liste["data"].empty());
    for (const Json &resumee : liste["data"]) {
        const qint64 id = entier(resumee, "id");
        const Json campagne = attendre(c->envoyerGet(QStringLiteral("/dossiers/1/campagnes/%1").arg(id)))["data"];
        const Json &resume = campagne["resume"];
        QVERIFY(resume.is_object());
        // Rejects names the client does not read, while the counts below are compared one by one.
        for (const auto &[cle, valeur] : resume.items())
            QVERIFY2(noms.contains(versQString(cle)), cle.c_str());
        qint64 attendus = 0;
        for (const Json &z : campagne["zones"])
            attendus += entier(z, "attendus");
        // Two zones expecting 12 and 8 items must give a summary of 20.
        QCOMPARE(entier(resume, "attendus"), attendus);
        QMap<QString, qint64> categories;
        const Json ecarts = attendre(c->envoyerGet(QStringLiteral("/dossiers/1/campagnes/%1/ecarts").arg(id)));
        for (const Json &e : ecarts["data"])
            ++categories[versQString(e.value("categorie", std::string()))];
        // A category without discrepancies counts as 0 here, and a name absent from the summary
        // also reads as 0, so the server may leave out empty categories.
        for (const QString &cle :
             {QStringLiteral("non_trouve"), QStringLiteral("deplace"), QStringLiteral("non_inscrit")})
            QCOMPARE(entier(resume, versStdString(cle).c_str()), categories.value(cle));
        // La liste dit la même chose que la page.
        QVERIFY(resumee["resume"] == resume);
    }
}

QTEST_GUILESS_MAIN(TestCoherenceEssai)
#include "tst_coherence.moc"
