/*
 * Feeds literal JSON to the profile and session readers, then checks the fields they yield, the
 * inputs they refuse, the text a session is written to and the copies made from one. The fixtures
 * are one complete profile and a function that wraps it in a session, so both levels are tested on
 * the same data. Slots ending in _data fill a table, and Qt Test runs the slot of the same name
 * once for each row. The tests share constants only, so they can run alone or in another order.
 */
#include "model/session.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The first dossier sets its optional fields, the second has an id alone, so one read covers both
// the values and the defaults. The permissions mix a duplicate and a number on purpose. The text
// is also pasted into larger documents below, so it has to stay one complete JSON object.
const QByteArray profilComplet = R"({
    "utilisateur": {"id": 5, "nom": "Awa Traoré", "email": "awa@exemple.ci", "administrateur": true,
                    "mot_de_passe_provisoire": true},
    "dossiers": [
        {"id": 12, "code": "SOTRA", "nom": "Sotra SA", "role": "comptable", "role_libelle": "Comptable",
         "voir_montants": false, "permissions": ["biens.voir", "biens.voir", 3], "exemple": true},
        {"id": 13}
    ],
    "espace": {"id": 2, "nom": "Cabinet", "statut": "suspendu"}
})";

// Both arguments are pasted as raw JSON, not as values: session("12") gives the number 12, while
// session("\"12\"") gives the text "12". The tests on wrong types rely on this.
QByteArray session(const QByteArray &dossier, const QByteArray &empreinte = "null")
{
    return R"({"adresse": "https://immo.exemple.ci", "jeton": "t0k", "profil": )" + profilComplet + R"(, "dossier": )" +
           dossier + R"(, "empreinte": )" + empreinte + "}";
}

// Compares contents, because a profile holds its dossiers through pointers and two separate reads
// give distinct objects. A field added to DossierAutorise must be added here too, or the round
// trip will not notice its loss.
bool memesDossiers(const DossierAutorise &a, const DossierAutorise &b)
{
    return a.id == b.id && a.code == b.code && a.nom == b.nom && a.role == b.role && a.roleLibelle == b.roleLibelle &&
           a.voirMontants == b.voirMontants && a.permissions == b.permissions && a.exemple == b.exemple;
}

bool memesProfils(const Profil &a, const Profil &b)
{
    const auto &ua = a.utilisateur, &ub = b.utilisateur;
    // Sizes and the presence of espace are settled here, before the loop indexes both lists with
    // one counter and before both espaces are dereferenced.
    if (ua.id != ub.id || ua.nom != ub.nom || ua.email != ub.email || ua.administrateur != ub.administrateur ||
        ua.motDePasseProvisoire != ub.motDePasseProvisoire || a.dossiers.size() != b.dossiers.size() ||
        a.espace.has_value() != b.espace.has_value())
        return false;
    // Position counts: the same dossiers in another order make the profiles differ.
    for (qsizetype i = 0; i < a.dossiers.size(); ++i)
        if (!memesDossiers(*a.dossiers[i], *b.dossiers[i]))
            return false;
    // Testing a alone is enough, since the check above has already returned when only one side has
    // an espace. Two absent ones are equal.
    return !a.espace ||
           (a.espace->id == b.espace->id && a.espace->nom == b.espace->nom && a.espace->statut == b.espace->statut);
}

} // namespace

class TestSession : public QObject {
    Q_OBJECT

private slots:
    void profil()
    {
        const Json j = json(profilComplet);
        const ProfilPtr p = lireProfilJson(j);
        // The second argument of these comparisons comes straight from the fixture, so changing
        // profilComplet means changing this slot as well.
        QCOMPARE(p->utilisateur.id, 5);
        QCOMPARE(p->utilisateur.nom, u"Awa Traoré"_s);
        QVERIFY(p->utilisateur.administrateur);
        QVERIFY(p->utilisateur.motDePasseProvisoire);
        QCOMPARE(p->dossiers.size(), 2);
        const DossierAutorise &d = *p->dossiers[0];
        QCOMPARE(d.roleLibelle, u"Comptable"_s);
        QVERIFY(!d.voirMontants);
        // Three entries in the JSON become two: the set merges the repeated "biens.voir", and the
        // number 3 is kept as the text "3".
        QCOMPARE(d.permissions, (QSet<QString>{u"biens.voir"_s, u"3"_s}));
        QVERIFY(d.exemple);
        // The dossier reduced to its id shows the defaults: amounts are visible unless refused,
        // while the exemple flag is off unless given.
        const DossierAutorise &vide = *p->dossiers[1];
        // A null QString equals an empty one in Qt, so this accepts either.
        QCOMPARE(vide.code, QString());
        QVERIFY(vide.voirMontants);
        QVERIFY(vide.permissions.isEmpty());
        QVERIFY(!vide.exemple);
        QCOMPARE(p->espace->statut, u"suspendu"_s);
    }

    // Each row gives a profile and what reading it should produce. When echec is true, champs()
    // stops after checking the failure, so the last three columns are mere fillers there.
    void champs_data()
    {
        QTest::addColumn<QByteArray>("profil");
        QTest::addColumn<bool>("echec");
        QTest::addColumn<bool>("voirMontants");
        QTest::addColumn<bool>("administrateur");
        QTest::addColumn<QString>("espace"); // « id|nom|statut », vide = pas d'espace

        // Left open after the id, so that a row can either close the user at once with "}" or add
        // a field to it first, as the "administrateur" row does.
        const QByteArray u = R"({"utilisateur": {"id": 1)";
        QTest::addRow("voir_montants absent") << u + R"(}, "dossiers": [{"id": 1}]})" << false << true << false << "";
        QTest::addRow("voir_montants false")
            << u + R"(}, "dossiers": [{"id": 1, "voir_montants": false}]})" << false << false << false << "";
        // The number 0 is not taken as false: the amounts stay visible, as when the key is absent.
        QTest::addRow("voir_montants 0") << u + R"(}, "dossiers": [{"id": 1, "voir_montants": 0}]})" << false << true
                                         << false << "";
        // The text "true" does not grant the right; the flag stays false and the read still
        // succeeds.
        QTest::addRow("administrateur en texte")
            << u + R"(, "administrateur": "true"}, "dossiers": [{"id": 1}]})" << false << true << false << "";
        // An espace that is not an object counts as absent, whereas the empty object of the next
        // row counts as an espace with default values: id 0, no name, statut "actif".
        QTest::addRow("espace en texte") << u + R"(}, "dossiers": [{"id": 1}], "espace": "x"})" << false << true
                                         << false << "";
        QTest::addRow("espace vide") << u + R"(}, "dossiers": [{"id": 1}], "espace": {}})" << false << true << false
                                     << "0||actif";
        // Scalars are converted both ways: the text "8" becomes the id 8 and the number 4 becomes
        // the name "4".
        QTest::addRow("espace lisible") << u + R"(}, "dossiers": [{"id": 1}], "espace": {"id": "8", "nom": 4}})"
                                        << false << true << false << "8|4|actif";
        // Unlike a badly typed espace, permissions that are not a list make the whole profile
        // fail.
        QTest::addRow("permissions en texte")
            << u + R"(}, "dossiers": [{"id": 1, "permissions": "biens.voir"}]})" << true << true << false << "";
        QTest::addRow("dossier sans id") << u + R"(}, "dossiers": [{"code": "A"}]})" << true << true << false << "";
        QTest::addRow("utilisateur sans id")
            << QByteArray(R"({"utilisateur": {"nom": "A"}, "dossiers": [{"id": 1}]})") << true << true << false << "";
        QTest::addRow("utilisateur absent")
            << QByteArray(R"({"dossiers": [{"id": 1}]})") << true << true << false << "";
        // A user id given as text is accepted; only its absence makes the read fail in this table.
        QTest::addRow("id utilisateur en texte")
            << QByteArray(R"({"utilisateur": {"id": "5"}, "dossiers": [{"id": 1}]})") << false << true << false << "";
    }

    void champs()
    {
        QFETCH(QByteArray, profil);
        QFETCH(bool, echec);
        const Json j = json(profil);
        // The read is made inside the lambda so that echoue can observe its failure. The early
        // return matters, since the same read below would fail again.
        if (echec) {
            QVERIFY(echoue([&] { return lireProfilJson(j); }));
            return;
        }
        const ProfilPtr p = lireProfilJson(j);
        // QTEST compares with the named column of the current row. Using at(0) requires each row
        // that succeeds to hold at least one dossier.
        QTEST(p->dossiers.at(0)->voirMontants, "voirMontants");
        QTEST(p->utilisateur.administrateur, "administrateur");
        QFETCH(QString, espace);
        // An empty cell means that no espace is expected. An espace without content still gives
        // "0||actif", so the two cases cannot be confused.
        if (espace.isEmpty())
            QVERIFY(!p->espace);
        else
            QCOMPARE(u"%1|%2|%3"_s.arg(p->espace->id).arg(p->espace->nom, p->espace->statut), espace);
    }

    // An invalid QVariant in the last column means that no dossier is expected. It also fills that
    // column in the failing rows, where it is not read.
    void sessionStricte_data()
    {
        QTest::addColumn<QByteArray>("texte");
        QTest::addColumn<bool>("echec");
        QTest::addColumn<QVariant>("dossier");

        QTest::addRow("complète") << session("12", "\"AB12\"") << false << QVariant(12LL);
        QTest::addRow("dossier null") << session("null") << false << QVariant();
        // The dossier of a session is read more strictly than the ids of a profile: the text "12"
        // is refused here, although "5" is accepted as a user id.
        QTest::addRow("dossier en texte") << session("\"12\"") << true << QVariant();
        QTest::addRow("dossier décimal") << session("12.5") << true << QVariant();
        QTest::addRow("empreinte nombre") << session("12", "5") << true << QVariant();
        // This row and the next ones are written by hand because session() always supplies a valid
        // address, token and profile.
        QTest::addRow("jeton nombre") << QByteArray(R"({"adresse": "a", "jeton": 5, "profil": )" + profilComplet + "}")
                                      << true << QVariant();
        QTest::addRow("adresse absente") << QByteArray(R"({"jeton": "t", "profil": )" + profilComplet + "}") << true
                                         << QVariant();
        QTest::addRow("profil absent") << QByteArray(R"({"adresse": "a", "jeton": "t"})") << true << QVariant();
        QTest::addRow("profil en texte") << QByteArray(R"({"adresse": "a", "jeton": "t", "profil": "p"})") << true
                                         << QVariant();
        QTest::addRow("pas un objet") << QByteArray("[1]") << true << QVariant();
    }

    void sessionStricte()
    {
        QFETCH(QByteArray, texte);
        QFETCH(bool, echec);
        const Json j = json(texte);
        if (echec) {
            QVERIFY(echoue([&] { return lireSessionJson(j); }));
            return;
        }
        const Session s = lireSessionJson(j);
        QFETCH(QVariant, dossier);
        // Presence is compared first, so a missing dossier fails here instead of being skipped by
        // the condition below.
        QCOMPARE(s.dossier.has_value(), dossier.isValid());
        if (s.dossier)
            QCOMPARE(*s.dossier, dossier.toLongLong());
    }

    // Writes a session and reads it back twice: once complete, through encoded text, then with its
    // optional parts removed, directly from the JSON tree.
    void allerRetour()
    {
        const Session s = lireSessionJson(json(session("12", "\"AB12\"")));
        const Json ecrit = versJson(s);
        // Clés exactes, dans l'ordre.
        std::vector<std::string> cles;
        for (const auto &[cle, v] : ecrit.items())
            cles.push_back(cle);
        // The order is part of the check: sorted keys would give adresse, dossier, empreinte,
        // jeton, profil and fail.
        QCOMPARE(cles, (std::vector<std::string>{"adresse", "jeton", "profil", "dossier", "empreinte"}));
        std::vector<std::string> clesDossier;
        for (const auto &[cle, v] : ecrit["profil"]["dossiers"][0].items())
            clesDossier.push_back(cle);
        QCOMPARE(clesDossier, (std::vector<std::string>{"id", "code", "nom", "role", "role_libelle", "voir_montants",
                                                        "permissions", "exemple"}));

        // Encoding then parsing again also covers what could be lost in the text itself, such as
        // the accent in "Traoré".
        const Session relue = lireSessionJson(analyserJson(encoderJson(ecrit)));
        QCOMPARE(relue.adresse, s.adresse);
        QCOMPARE(relue.jeton, s.jeton);
        QCOMPARE(relue.dossier, s.dossier);
        QCOMPARE(relue.empreinte, s.empreinte);
        QVERIFY(memesProfils(*relue.profil, *s.profil));

        // Sans dossier ni empreinte ni espace : écrits null, relus absents.
        Profil sansEspace = *s.profil;
        // Cleared on a copy of the profile, so the one held by s keeps its espace.
        sansEspace.espace.reset();
        const Session nue =
            copierSession(s, {.profil = std::make_shared<const Profil>(sansEspace), .sansDossier = true});
        // The call above removes the dossier but leaves the empreinte, so it is cleared by hand on
        // a copy that is not const.
        Session nueSansEmpreinte = nue;
        nueSansEmpreinte.empreinte.reset();
        const Json ecritNu = versJson(nueSansEmpreinte);
        // The absent parts must be present as null keys in the written JSON, not left out.
        QVERIFY(ecritNu["dossier"].is_null());
        QVERIFY(ecritNu["empreinte"].is_null());
        QVERIFY(ecritNu["profil"]["espace"].is_null());
        const Session relueNue = lireSessionJson(ecritNu);
        QVERIFY(!relueNue.dossier && !relueNue.empreinte && !relueNue.profil->espace);
    }

    void copie()
    {
        const Session s = lireSessionJson(json(session("12", "\"AB12\"")));
        // A profile without a "dossiers" key is expected to be readable; only the user id is given
        // here.
        const ProfilPtr autre = lireProfilJson(json(R"({"utilisateur": {"id": 9}})"));

        // Options left out of the braces keep the value of the source session. Only the dossier
        // changes here, and the profile stays shared instead of being duplicated.
        const Session a = copierSession(s, {.dossier = 13});
        QCOMPARE(a.dossier, 13);
        QCOMPARE(a.profil, s.profil); // le même objet
        QCOMPARE(a.adresse, s.adresse);
        QCOMPARE(a.jeton, s.jeton);
        QCOMPARE(a.empreinte, s.empreinte);

        const Session b = copierSession(s, {.profil = autre});
        QCOMPARE(b.profil, autre);
        // The dossier stays 12 even though the new profile lists no dossiers: the copy does not
        // match one against the other.
        QCOMPARE(b.dossier, 12);

        // sansDossier l'emporte sur un dossier donné.
        QCOMPARE(copierSession(s, {.dossier = 13, .sansDossier = true}).dossier, std::nullopt);
    }
};

// No window is needed, so the test runs on a QCoreApplication. The .moc include that follows is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
