// Le procès-verbal du serveur d'essai, par le vrai client : le PV semé répond à son empreinte ;
// d'une campagne validée, l'aperçu, l'établissement qui fige le contenu, les signatures dans
// l'application et sur papier, et les refus (empreinte périmée, second PV, archivage sans Box).

#include "api/client_api.h"
#include "outils_inventaire.h"
#include "processus_essai.h"

#include <QCryptographicHash>
#include <QTest>

// Checks the PV calls of the real client against a test server, in two scenarios. One reads a PV
// already present and recomputes its fingerprint; the other takes campaign 1 from its pending
// discrepancies through validation, preview, establishment, two signatures and archiving. Both
// talk to the single server started by initTestCase, so whatever one writes stays there for the
// other. The second scenario is a chain: etablirPv returns the signature ids and the fingerprint
// that signerPv needs, and the number of the signed PV names the archived PDF.
class TestDomaineProcesVerbal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(serveur_.demarrer(), "serveur d'essai introuvable ou muet"); }
    void pvSemeIntegre();
    void etablirEtSigner();

private:
    ProcessusEssai serveur_;
};

void TestDomaineProcesVerbal::pvSemeIntegre()
{
    const auto c = clientInventaire(serveur_.adresse());
    const std::optional<ProcesVerbal> pv = attendre(c->lirePv(1, 2));
    QVERIFY(pv);
    QCOMPARE(pv->numero, QStringLiteral("PV-2025-001"));
    QVERIFY(pv->integre);
    QCOMPARE(pv->empreinte.size(), 64);
    // The fingerprint is recomputed from the content as received: SHA-256 over the compact JSON
    // dump, in lowercase hex, hence 32 bytes giving the 64 characters checked above. A change in
    // key order or number formatting between server and client would break the equality.
    QCOMPARE(pv->empreinte,
             QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromStdString(pv->contenu.objet.dump()),
                                                          QCryptographicHash::Sha256)
                                     .toHex()));
}

void TestDomaineProcesVerbal::etablirEtSigner()
{
    const auto c = clientInventaire(serveur_.adresse());
    // La campagne au terrain clos : son écart décidé, puis validée.
    QVERIFY(!attendre(c->lirePv(1, 1)));
    // Validation is refused while a discrepancy has no decision, so they are settled first.
    for (const Ecart &e : attendre(c->listerEcarts(1, 1)))
        attendre(
            c->enregistrerDecisionEcart(1, 1, e.id, QStringLiteral("laisser"), QStringLiteral("Essai"), std::nullopt));
    attendre(c->validerCampagne(1, 1));

    const ApercuProcesVerbal apercu = attendre(c->lireApercuPv(1, 1));
    QVERIFY(!apercu.comptes.isEmpty());
    QCOMPARE(apercu.comptes.at(0).nom, QStringLiteral("Awa Koné"));
    QVERIFY(apercu.data["campagne"].is_object());

    // Two kinds of signatory: the first is tied to an account by userId, the second exists only by
    // name. The compte flags checked below tell them apart.
    const ProcesVerbal etabli = attendre(
        c->etablirPv(1, 1, QStringLiteral("Locaux tous visités."),
                     {{.userId = 1, .qualite = QStringLiteral("Président de la commission d’inventaire")},
                      {.nom = QStringLiteral("Cabinet Ado"), .qualite = QStringLiteral("Commissaire aux comptes")}}));
    QCOMPARE(etabli.statut, QStringLiteral("a_signer"));
    QVERIFY(etabli.integre);
    QCOMPARE(etabli.signatures.size(), 2);
    QVERIFY(etabli.signatures.at(0).moi);
    QVERIFY(etabli.signatures.at(0).compte);
    QVERIFY(!etabli.signatures.at(1).compte);
    QCOMPARE(etabli.contenu["observations"].get<std::string>(), "Locaux tous visités.");
    QVERIFY(!etabli.gedBox);
    // Reading the PV again must give the same fingerprint.
    QCOMPARE(attendre(c->lirePv(1, 1))->empreinte, etabli.empreinte);
    QCOMPARE(erreurApiDe(c->etablirPv(1, 1, {}, {{.userId = 1, .qualite = QStringLiteral("Président")}}))->statut(),
             409);

    // Une empreinte qui ne répond plus est refusée ; rien n'est signé.
    QVERIFY(erreurApiDe(
        c->signerPv(1, 1, etabli.signatures.at(0).id, QStringLiteral("00"), false, std::nullopt, std::nullopt)));
    // Signed in the application, with a reservation. One signature out of two leaves the status at
    // a_signer; the second one, on paper with its date, turns it to signe.
    const ProcesVerbal unSigne = attendre(c->signerPv(1, 1, etabli.signatures.at(0).id, etabli.empreinte, false,
                                                      QStringLiteral("Une chaise à revoir."), std::nullopt));
    QCOMPARE(unSigne.statut, QStringLiteral("a_signer"));
    QVERIFY(unSigne.signatures.at(0).signeLe);
    QCOMPARE(unSigne.signatures.at(0).reserve.value_or(QString()), QStringLiteral("Une chaise à revoir."));
    const ProcesVerbal signe = attendre(
        c->signerPv(1, 1, etabli.signatures.at(1).id, etabli.empreinte, true, std::nullopt, QDate::currentDate()));
    QCOMPARE(signe.statut, QStringLiteral("signe"));
    QVERIFY(signe.signeLe);
    QCOMPARE(signe.signatures.at(1).mode.value_or(QString()), QStringLiteral("papier"));
    QCOMPARE(signe.signatures.at(1).enregistrePar.value_or(QString()), QStringLiteral("Awa Koné"));
    // Signatures and the reservation must not disturb the match between the frozen content and its
    // fingerprint.
    QVERIFY(signe.integre);

    // Sans Box reliée, l'archivage est refusé.
    QVERIFY(erreurApiDe(c->envoyerArchivePv(1, 1, "%PDF-1.4", signe.numero + QStringLiteral(".pdf"))));

    // Une Box reliée : le PDF nommé d'après le numéro est archivé.
    attendre(
        c->envoyerPost(QStringLiteral("/dossiers/1/ged"), Json{{"adresse", "http://127.0.0.1:9"}, {"code", "123456"}}));
    // Same bytes as the accepted call below: only the file name differs.
    QVERIFY(erreurApiDe(c->envoyerArchivePv(1, 1, "%PDF-1.4", QStringLiteral("autre.pdf"))));
    const ProcesVerbal archive = attendre(c->envoyerArchivePv(1, 1, "%PDF-1.4", signe.numero + QStringLiteral(".pdf")));
    QVERIFY(archive.ged);
    QCOMPARE(archive.ged->box.value_or(QString()), QStringLiteral("Box Dossivo d’essai"));
    QCOMPARE(archive.gedBox.value_or(QString()), QStringLiteral("Box Dossivo d’essai"));
}

// No widgets here, so the test runs without a graphical session.
QTEST_GUILESS_MAIN(TestDomaineProcesVerbal)
#include "tst_domaine_proces_verbal.moc"
