/*
 * Pins down how server JSON about roles, dossier access, field devices and enrolment becomes model
 * values, defaults and refusals included. For table-driven checks Qt Test first runs the function
 * with the _data suffix, then calls the slot of the same name once per row; QFETCH and QTEST find
 * the columns by name. Rows keep their JSON as text and json() parses it inside the slot. echoue()
 * turns an ErreurFormat into true and lets other exceptions through, so an unexpected kind of
 * failure is not mistaken for a refusal. The slots share no state.
 */
#include "model/administration.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestAdministration : public QObject {
    Q_OBJECT

private slots:
    void roles()
    {
        const auto roles = rolesAcces();
        QStringList cles;
        for (const RoleAcces &r : roles)
            cles << r.cle;
        // Order counts as much as content: the indexes 3, 7 and 2 used below point into this same
        // sequence, so inserting a role in the middle shifts them.
        QCOMPARE(cles,
                 (QStringList{u"administrateur"_s, u"comptable"_s, u"collaborateur_cabinet"_s, u"gestionnaire_actifs"_s,
                              u"valideur"_s, u"chef_inventaire"_s, u"agent"_s, u"auditeur"_s}));
        QCOMPARE(roles[3].libelle, u"Gestionnaire d\u2019actifs"_s);
        QCOMPARE(roles[7].libelle, u"Auditeur (lecture seule)"_s);
        QCOMPARE(roles[2].description, u"Les mêmes droits que le comptable, pour l\u2019équipe du cabinet."_s);
        // The lookup is case-sensitive: "Agent" finds nothing, "agent" finds the field agent.
        QVERIFY(!trouverRoleAcces(u"Agent"_s));
        QCOMPARE(trouverRoleAcces(u"agent"_s)->libelle, u"Agent de terrain"_s);
    }

    // Rows hold bare fields without braces, because libelleRole() wraps them in an object that
    // already has an id.
    void libelleRole_data()
    {
        QTest::addColumn<QByteArray>("champs");
        QTest::addColumn<QString>("libelle");

        // The j delimiter is needed here: the text contains a closing parenthesis followed by a
        // quote, which would end an ordinary raw string in the middle of "Agent (PDA)".
        QTest::addRow("libellé du serveur")
            << QByteArray(R"j("role": "agent", "role_libelle": "Agent (PDA)")j") << u"Agent (PDA)"_s;
        QTest::addRow("libellé de la table")
            << QByteArray(R"("role": "chef_inventaire")") << u"Chef d\u2019inventaire"_s;
        // A null label falls back to the role table, but the empty label of the next row is kept
        // as given: the fallback depends on absence, not on emptiness.
        QTest::addRow("libellé null") << QByteArray(R"("role": "comptable", "role_libelle": null)") << u"Comptable"_s;
        QTest::addRow("libellé vide") << QByteArray(R"("role": "comptable", "role_libelle": "")") << QString();
        // A key outside the table gives an empty label, not the key itself.
        QTest::addRow("rôle inconnu") << QByteArray(R"("role": "stagiaire")") << QString();
        QTest::addRow("sans rôle") << QByteArray(R"("voir_montants": true)") << QString();
    }

    void libelleRole()
    {
        QFETCH(QByteArray, champs);
        QTEST(lireAccesDossierJson(json(R"({"id": 1, )" + champs + "}")).roleLibelle, "libelle");
    }

    void perimetre_data()
    {
        QTest::addColumn<QByteArray>("perimetre");
        QTest::addColumn<bool>("echec");
        QTest::addColumn<QVariantList>("lieux"); // vide = tout le dossier

        // The slot writes the key in each case, so this row tests an explicit null. It ends like
        // the empty list, with no restriction.
        QTest::addRow("absent") << QByteArray("null") << false << QVariantList();
        QTest::addRow("liste vide") << QByteArray("[]") << false << QVariantList();
        QTest::addRow("deux lieux") << QByteArray(R"([3, "4"])") << false << QVariantList{3LL, 4LL};
        QTest::addRow("décimal tronqué") << QByteArray("[7.0]") << false << QVariantList{7LL};
        // A value that is not a list is ignored and leaves the access unrestricted, whereas one
        // unreadable element inside a list makes the read fail: [3, null] is refused, not reduced
        // to {3}.
        QTest::addRow("texte") << QByteArray(R"("3")") << false << QVariantList();
        QTest::addRow("objet") << QByteArray(R"({"lieu": 3})") << false << QVariantList();
        QTest::addRow("un texte non numérique") << QByteArray(R"([3, "siège"])") << true << QVariantList();
        QTest::addRow("un null") << QByteArray("[3, null]") << true << QVariantList();
        QTest::addRow("un objet") << QByteArray(R"([{"id": 3}])") << true << QVariantList();
    }

    void perimetre()
    {
        QFETCH(QByteArray, perimetre);
        QFETCH(bool, echec);
        QFETCH(QVariantList, lieux);
        // With nlohmann, a brace list made only of pairs that start with a string builds an
        // object, here {"id": 1, "perimetre": ...}, not an array.
        const Json j{{"id", 1}, {"perimetre", json(perimetre)}};
        QCOMPARE(echoue([&] { return lireAccesDossierJson(j); }), echec);
        // A refused row has no result to inspect, and the read below would throw out of the slot.
        if (echec)
            return;
        const AccesDossier a = lireAccesDossierJson(j);
        // An empty list must come back as an empty optional, not as an optional holding an empty
        // list; code that tests has_value() relies on this to tell "whole dossier" from a
        // restriction.
        QCOMPARE(a.perimetre.has_value(), !lieux.isEmpty());
        if (a.perimetre) {
            QVariantList lus;
            // The ids are wrapped in variants to match the column; qint64 and the LL literals of
            // the rows give the same variant type.
            for (qint64 id : *a.perimetre)
                lus << id;
            QCOMPARE(lus, lieux);
        }
    }

    void utilisateur()
    {
        // A user given as plain text is not an object, so its three fields keep their defaults and
        // the read still succeeds. The right to see amounts also defaults to false.
        const AccesDossier sans = lireAccesDossierJson(json(R"({"id": 5, "utilisateur": "Awa"})"));
        QCOMPARE(sans.utilisateurId, 0);
        QCOMPARE(sans.utilisateurNom, QString());
        QCOMPARE(sans.utilisateurEmail, QString());
        QVERIFY(!sans.voirMontants);

        const AccesDossier a = lireAccesDossierJson(json(R"({"id": 5, "utilisateur": {"id": 8, "nom": "Awa Koné",
            "email": "awa@exemple.ci"}, "role": "valideur", "voir_montants": true})"));
        QCOMPARE(a.id, 5);
        QCOMPARE(a.utilisateurId, 8);
        QCOMPARE(a.utilisateurNom, u"Awa Koné"_s);
        QCOMPARE(a.utilisateurEmail, u"awa@exemple.ci"_s);
        QCOMPARE(a.roleLibelle, u"Valideur"_s);
        QVERIFY(a.voirMontants);
        // The access needs its own id; the one nested in the user does not stand in for it.
        QVERIFY(echoue([] { return lireAccesDossierJson(json(R"({"utilisateur": {"id": 8}})")); }));
    }

    void appareil_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<bool>("signe");
        QTest::addColumn<QString>("etat");

        QTest::addRow("minimal") << QByteArray(R"({"id": 1})") << true << u"actif"_s;
        QTest::addRow("signe false") << QByteArray(R"({"id": 1, "signe": false, "etat": "effacer"})") << false
                                     << u"effacer"_s;
        // Only a JSON false clears the flag: the text "false" and the number 0 both leave it true.
        QTest::addRow("signe en texte false") << QByteArray(R"({"id": 1, "signe": "false"})") << true << u"actif"_s;
        QTest::addRow("signe 0") << QByteArray(R"({"id": 1, "signe": 0})") << true << u"actif"_s;
    }

    void appareil()
    {
        QFETCH(QByteArray, objet);
        const AppareilTerrain a = lireAppareilTerrainJson(json(objet));
        QTEST(a.signe, "signe");
        QTEST(a.etat, "etat");
        QCOMPARE(a.nom, QString());
        // None of the rows gives these fields, so the check holds for each of them.
        QVERIFY(!a.plateforme && !a.userId && !a.agent && !a.enroleLe && !a.derniereActivite);
    }

    void appareilComplet()
    {
        const AppareilTerrain a = lireAppareilTerrainJson(json(R"({"id": 3, "nom": "PDA-2", "plateforme": "Android",
            "user_id": "8", "agent": "Moussa", "enrole_le": "2026-01-04", "derniere_activite": "2026-03-02T07:45:00Z"})"));
        QCOMPARE(a.plateforme, u"Android"_s);
        QCOMPARE(a.userId, 8);
        QCOMPARE(a.agent, u"Moussa"_s);
        QCOMPARE(a.derniereActivite, QDateTime(QDate(2026, 3, 2), QTime(7, 45), Qt::UTC));
        QVERIFY(echoue([] { return lireAppareilTerrainJson(json(R"({"nom": "PDA"})")); }));
    }

    void enrolement_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<QDateTime>("expire");

        // « Maintenant » est 1 h 55 le jour du passage à l'heure d'été : dix minutes plus
        // tard, l'horloge marque 3 h 05.
        const QDateTime dixMinutesPlusTard(QDate(2026, 3, 29), QTime(3, 5), Qt::LocalTime);
        // The three fallback rows need a local time zone whose clocks jump from 2:00 to 3:00 on
        // that date. There 1:55 is 00:55 UTC, ten minutes more is 01:05 UTC, and the clock shows
        // 3:05; adding to the wall clock instead would give 2:05, an hour that does not exist that
        // day.
        QTest::addRow("sans échéance") << QByteArray(R"({"code": "AB12"})") << dixMinutesPlusTard;
        QTest::addRow("échéance illisible") << QByteArray(R"({"expire_le": "bientôt"})") << dixMinutesPlusTard;
        // A bare number is taken neither as a duration nor as a timestamp; it falls back like an
        // unreadable date.
        QTest::addRow("échéance en nombre") << QByteArray(R"({"expire_le": 600})") << dixMinutesPlusTard;
        QTest::addRow("échéance donnée") << QByteArray(R"({"expire_le": "2026-03-29T01:00:00Z"})")
                                         << QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC);
    }

    void enrolement()
    {
        QFETCH(QByteArray, reponse);
        // The current time is passed in, so the expected expiry does not depend on when the test
        // runs.
        const QDateTime maintenant(QDate(2026, 3, 29), QTime(1, 55), Qt::LocalTime);
        QTEST(lireEnrolementJson(json(reponse), maintenant).expireLe, "expire");
    }

    void enrolementTextes()
    {
        const QDateTime maintenant(QDate(2026, 5, 4), QTime(10, 0), Qt::LocalTime);
        const Enrolement vide = lireEnrolementJson(json("{}"), maintenant);
        QCOMPARE(vide.code, QString());
        QCOMPARE(vide.pin, QString());
        QCOMPARE(vide.qr, QString());
        QCOMPARE(vide.expireLe, QDateTime(QDate(2026, 5, 4), QTime(10, 10), Qt::LocalTime));
        // « \/ » dans le JSON : moc prendrait « // » d'une chaîne brute pour un commentaire.
        const Enrolement e = lireEnrolementJson(json(R"({"code": "K7Q2-99", "pin": 4821, "qr": "tavelin:\/\/e\/abc",
            "agent": "Moussa"})"),
                                                maintenant);
        QCOMPARE(e.code, u"K7Q2-99"_s);
        QCOMPARE(e.pin, u"4821"_s);
        QCOMPARE(e.qr, u"tavelin://e/abc"_s);
    }
};

QTEST_GUILESS_MAIN(TestAdministration)
#include "tst_administration.moc"
