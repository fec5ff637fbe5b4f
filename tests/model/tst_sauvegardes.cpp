/*
 * Checks how three server answers are read from JSON: the state of the backups, the link with a
 * box and the probe of a box. For the first two, a table lists which wrong types fail the reading,
 * and a separate slot checks the values read from a full answer and from an empty one; the probe
 * has a single slot for both. Optional texts are strict about their type, while fields with a
 * fallback are more tolerant. The slots share no state and can run in any order.
 */
#include "model/liaison_boite.h"
#include "model/sauvegardes.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSauvegardes : public QObject {
    Q_OBJECT

private slots:
    // Optional texts such as the alert, the reason or the message accept null but not a number, a
    // boolean or an object. Lists must be real lists, and one bad entry fails the whole answer.
    void etat_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<bool>("echec");

        QTest::addRow("vide") << QByteArray("{}") << false;
        QTest::addRow("alerte en nombre") << QByteArray(R"({"alerte": 3})") << true;
        QTest::addRow("alerte null") << QByteArray(R"({"alerte": null})") << false;
        QTest::addRow("passages avec un texte") << QByteArray(R"({"passages": [{"id": 1}, "hier"]})") << true;
        // Runs and dossiers need an id. A destination has none, and etatLu() even accepts an empty
        // one.
        QTest::addRow("passage sans id") << QByteArray(R"({"passages": [{"statut": "ok"}]})") << true;
        QTest::addRow("destinations en objet") << QByteArray(R"({"destinations": {"destination": "local"}})") << true;
        QTest::addRow("dossier sans id") << QByteArray(R"({"dossiers": [{"code": "SB"}]})") << true;
        QTest::addRow("raison en nombre") << QByteArray(R"({"destinations": [{"raison": 404}]})") << true;
        QTest::addRow("dernière erreur en objet")
            << QByteArray(R"({"destinations": [{"derniere_erreur": {}}]})") << true;
        QTest::addRow("message en nombre") << QByteArray(R"({"passages": [{"id": 1, "message": 0}]})") << true;
        QTest::addRow("demande_par en vrai") << QByteArray(R"({"passages": [{"id": 1, "demande_par": true}]})") << true;
        // These keys hold wrong types on purpose. The reader does not look at them, so they must
        // not make it fail.
        QTest::addRow("clés non gardées") << QByteArray(R"({"alerte_jours": "x", "demandee": 3,
            "passages": [{"id": 1, "fin": 5, "envoyes": "x", "inchanges": []}]})")
                                          << false;
    }

    void etat()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(bool, echec);
        const Json j = json(reponse);
        QCOMPARE(echoue([&] { return lireEtatSauvegardesJson(j); }), echec);
    }

    void etatLu()
    {
        // The entries are uneven by design: in each list a fuller one checks the conversions, and
        // a sparse one checks the fallbacks.
        const EtatSauvegardes e = lireEtatSauvegardesJson(json(R"({"mot_de_passe": true,
            "alerte": "Aucune sauvegarde en ligne depuis 3 jours.",
            "destinations": [{"destination": "local", "libelle": "Disque local", "reglee": true, "disponible": true,
            "derniere_reussie": "2026-03-01T02:00:00Z"}, {"destination": "en_ligne", "en_retard": true,
            "raison": "Hors ligne", "derniere_erreur": "Délai dépassé"}, {}],
            "dossiers": [{"id": 4, "code": "SB", "nom": "SARL Bâtir", "local": "2026-03-01T02:00:00Z"}, {"id": 5}],
            "passages": [{"id": 9, "destination": "local", "statut": "ok", "debut": "2026-03-01T02:00:00Z",
            "octets_ajoutes": "2048"}, {"id": 10, "type": "essai", "demande_par": "Kofi"}]})"));
        QVERIFY(e.motDePasse);
        QCOMPARE(e.alerte, u"Aucune sauvegarde en ligne depuis 3 jours."_s);

        QCOMPARE(e.destinations.size(), 3);
        QCOMPARE(e.destinations[0].libelle, u"Disque local"_s);
        QVERIFY(e.destinations[0].reglee && e.destinations[0].disponible && !e.destinations[0].enCours);
        QCOMPARE(e.destinations[0].derniereReussie, QDateTime(QDate(2026, 3, 1), QTime(2, 0), Qt::UTC));
        // Sans libellé, la destination prend sa clé ; sans l'un ni l'autre, « null ».
        QCOMPARE(e.destinations[1].libelle, u"en_ligne"_s);
        QVERIFY(e.destinations[1].enRetard);
        QCOMPARE(e.destinations[1].raison, u"Hors ligne"_s);
        QCOMPARE(e.destinations[1].derniereErreur, u"Délai dépassé"_s);
        // The key of a destination has no default, so its absence is turned into the text "null",
        // and the label then copies that text.
        QCOMPARE(e.destinations[2].destination, u"null"_s);
        QCOMPARE(e.destinations[2].libelle, u"null"_s);

        QCOMPARE(e.dossiers[0].nom, u"SARL Bâtir"_s);
        // Each place has its own date: only "local" was sent, so the online one stays empty.
        QVERIFY(e.dossiers[0].local && !e.dossiers[0].enLigne);
        QCOMPARE(e.dossiers[1].code, u"null"_s);

        // A run without a type is a "sauvegarde". Its status has no such default and becomes
        // "null", as the second run shows.
        QCOMPARE(e.passages[0].type, u"sauvegarde"_s);
        // The size was sent as the text "2048" and is converted to a number.
        QCOMPARE(e.passages[0].octetsAjoutes, 2048);
        QCOMPARE(e.passages[1].type, u"essai"_s);
        QCOMPARE(e.passages[1].statut, u"null"_s);
        QCOMPARE(e.passages[1].demandePar, u"Kofi"_s);
        QVERIFY(!e.passages[1].message);

        // An empty object is a valid answer: flags are false, the alert is absent and the lists
        // are empty.
        const EtatSauvegardes vide = lireEtatSauvegardesJson(json("{}"));
        QVERIFY(!vide.motDePasse && !vide.alerte);
        QVERIFY(vide.destinations.isEmpty() && vide.dossiers.isEmpty() && vide.passages.isEmpty());
    }

    // The address is the tolerant field here, since a number does not fail it. The box, the
    // fingerprint, the state and the author of the link must be texts when they are given.
    void liaison_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<bool>("echec");

        QTest::addRow("vide") << QByteArray("{}") << false;
        QTest::addRow("box en nombre") << QByteArray(R"({"box": 12})") << true;
        // liaisonLue() compares no raw fingerprint, so this row and the next are what show that
        // its type is checked.
        QTest::addRow("empreinte en nombre") << QByteArray(R"({"empreinte": 12})") << true;
        QTest::addRow("empreinte en texte") << QByteArray(R"({"empreinte": "AB:CD"})") << false;
        QTest::addRow("etat en vrai") << QByteArray(R"({"etat": true})") << true;
        QTest::addRow("relie_par en liste") << QByteArray(R"({"relie_par": ["Kofi"]})") << true;
        QTest::addRow("adresse en nombre") << QByteArray(R"({"adresse": 8443})") << false;
    }

    void liaison()
    {
        QFETCH(QByteArray, objet);
        QFETCH(bool, echec);
        const Json j = json(objet);
        QCOMPARE(echoue([&] { return lireLiaisonBoiteJson(j); }), echec);
    }

    void liaisonLue()
    {
        const LiaisonBoite vide = lireLiaisonBoiteJson(json("{}"));
        QCOMPARE(vide.adresse, QString());
        QCOMPARE(vide.source, QString());
        // The link date has a fallback, local midnight on 1 January 2000, whereas the fields
        // tested on the next line stay empty when absent.
        QCOMPARE(vide.relieLe, QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime));
        QVERIFY(!vide.box && !vide.version && !vide.empreinteLisible && !vide.reliePar && !vide.etat);

        // « \/ » dans le JSON : moc prendrait « // » d'une chaîne brute pour un commentaire.
        const LiaisonBoite l = lireLiaisonBoiteJson(json(R"({"adresse": "https:\/\/ged.exemple.ci", "source": "Tavelin",
            "relie_le": "2026-02-10T09:30:00Z", "box": "Boîte RH", "version": "4.2", "empreinte": "abcd",
            "empreinte_lisible": "AB CD", "relie_par": "Kofi", "etat": "revoque"})"));
        // JSON decodes the escaped slashes, so the address comes out with plain ones.
        QCOMPARE(l.adresse, u"https://ged.exemple.ci"_s);
        QCOMPARE(l.relieLe, QDateTime(QDate(2026, 2, 10), QTime(9, 30), Qt::UTC));
        QCOMPARE(l.box, u"Boîte RH"_s);
        QCOMPARE(l.empreinteLisible, u"AB CD"_s);
        QCOMPARE(l.etat, u"revoque"_s);
        // A date written as free text does not fail the reading; it gives the same fallback as an
        // absent one.
        QCOMPARE(lireLiaisonBoiteJson(json(R"({"relie_le": "le 10 février"})")).relieLe,
                 QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime));
    }

    void sonde()
    {
        // Unlike the test of the link, this one compares both forms of the fingerprint, the raw
        // one and the readable one.
        const SondeBoite s = lireSondeBoiteJson(json(R"({"adresse": "https:\/\/ged.exemple.ci", "nom": "Boîte RH",
            "version": "4.2", "empreinte": "ab:cd", "empreinte_lisible": "AB CD", "mode": "tls"})"));
        QCOMPARE(s.nom, u"Boîte RH"_s);
        QCOMPARE(s.empreinte, u"ab:cd"_s);
        QCOMPARE(s.empreinteLisible, u"AB CD"_s);
        const SondeBoite vide = lireSondeBoiteJson(json("{}"));
        QCOMPARE(vide.adresse, QString());
        QVERIFY(!vide.nom && !vide.version && !vide.empreinte && !vide.empreinteLisible);
        // "mode" is not compared anywhere in this test, yet a number in it must still fail the
        // reading.
        QVERIFY(echoue([] { return lireSondeBoiteJson(json(R"({"mode": 1})")); }));
        QVERIFY(echoue([] { return lireSondeBoiteJson(json(R"({"empreinte": ["ab"]})")); }));
    }
};

// The dates expected in this class are either UTC or built in local time like the fallback, so
// this program does not need a particular time zone.
QTEST_GUILESS_MAIN(TestSauvegardes)
#include "tst_sauvegardes.moc"
