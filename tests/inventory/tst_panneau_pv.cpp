// Le panneau du procès-verbal face au serveur factice : à établir selon les droits, les états
// d'un PV établi, un contenu altéré, l'empreinte groupée et copiée, le PDF enregistré ou
// imprimé, et l'archivage qui suit la dernière signature d'un valideur.

#include "banc_inventaire.h"

#include "api/issue_inconnue.h"
#include "inventory/dialogue_signature_pv.h"
#include "inventory/panneau_proces_verbal.h"
#include "ui/bouton_teinte.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"
#include "ui/vue_lecture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace banc_inventaire;

namespace {

// The id 1 in this path must match the one campagne() gives the panel, or the stubbed answers
// would not be found. The tests stub it before montrer(), with one fixed answer or with a sequence
// when the state has to change between reads.
const QString cheminPv = cheminApiCampagne(1, QStringLiteral("/pv"));
// Sixty-four hexadecimal digits, four times the run 0 to f. The grouping test counts on this
// length and on the absence of spaces, since it compares the displayed text with its spaces
// removed to this very string.
const std::string empreinte = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const QStringList valideur{"inventaires.valider"};

// Builds one signatory as the server would send it. An unsigned one has no "signe_le" key at all,
// rather than a null, so the signed state rests on the presence of the date. "moi" marks the
// signatory who is the current user, and "compte" says whether the person has an account.
Json signataireJson(qint64 id, const std::string &nom, bool moi, bool signe, bool compte = true)
{
    Json s{{"id", id}, {"nom", nom}, {"qualite", "Président"}, {"compte", compte}, {"moi", moi}};
    if (signe)
        s["signe_le"] = "2026-01-12T09:15:00Z";
    return s;
}

// Builds the server's answer for an established report. With integre at false the key is left out
// instead of being sent as false, so the altered case tests how the panel reads a missing flag.
// The overall "signe_le" goes with the status "signe" and does not depend on the signatures passed
// in, so callers must keep the two consistent.
Json pvJson(const std::string &statut, Json signatures, bool integre = true)
{
    Json pv{{"id", 5},
            {"numero", "PV-2025-001"},
            {"empreinte", empreinte},
            {"statut", statut},
            {"etabli_le", "2026-01-10T10:30:00Z"},
            {"etabli_par", "Awa Koné"},
            {"contenu", {{"campagne", {{"libelle", "Inventaire 2025/2026"}}}}},
            {"signatures", std::move(signatures)}};
    if (integre)
        pv["integre"] = true;
    if (statut == "signe")
        pv["signe_le"] = "2026-01-12T09:15:00Z";
    return pv;
}

// Goes through lireCampagneJson, so the panel receives a campaign read from JSON rather than one
// filled by hand. The slash in the label is deliberate data: the tests on file and print names
// check what becomes of it.
Campagne campagne()
{
    Json c = campagneJson(1, "validee");
    c["libelle"] = "Inventaire 2025/2026";
    return lireCampagneJson(c);
}

// Call it once the server answers are in place. Showing the panel is the only step the tests take
// before they wait for its first read of the report.
PanneauProcesVerbal *montrer(BancEcran &banc)
{
    auto *panneau = banc.montrer(new PanneauProcesVerbal(*banc.conteneur, campagne()));
    return panneau;
}

// Returns the marker ∅ when the widget does not exist. A panel still being built then gives a
// mismatch that QTRY_COMPARE can retry, and a final failure shows the marker instead of ending in
// a null dereference.
QString texte(BancEcran &banc, const QString &cle)
{
    auto *t = banc.trouver<TextePeint>(cle);
    return t ? t->texte() : QStringLiteral("∅");
}

// Same convention as texte() for a badge: ∅ differs from the labels the tests expect, so polling
// goes on until the badge is there.
QString badge(BancEcran &banc, const QString &cle)
{
    auto *p = banc.trouver<Pastille>(cle);
    return p ? p->texte() : QStringLiteral("∅");
}

// False covers two cases, a button that is missing and one that is disabled. A negated check
// therefore says that the action is not on offer, not that the button is present and greyed out.
// Visibility is a separate matter, asked of banc.visible().
bool actif(BancEcran &banc, const QString &cle)
{
    auto *b = banc.trouver<QAbstractButton>(cle);
    return b && b->isEnabled();
}

// « Signer » dans le panneau, la lecture cochée, puis l'envoi du dialogue.
void signer(BancEcran &banc, DialogueSignaturePv *&dialogue)
{
    // A failing QTRY_VERIFY returns from this helper only, not from the test that called it. The
    // pointer then stays null, which is why the callers check it with QVERIFY right after the
    // call.
    QTRY_VERIFY(actif(banc, QStringLiteral("signer")));
    banc.trouver<QAbstractButton>(QStringLiteral("signer"))->click();
    // The assignment sits inside the polled condition, so each try looks the dialog up again and
    // the last result is kept for the caller. The inner parentheses mark the assignment as
    // intended.
    QTRY_VERIFY((dialogue = dialogueOuvert<DialogueSignaturePv>(banc)));
    dialogue->caseLecture()->setChecked(true);
    dialogue->boutonAction()->click();
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name ending in _data, where there is one. Each test builds its own bench, so rights, server
// answers and recorded calls do not leak from one test or row to the next.
class TestPanneauPv : public QObject {
    Q_OBJECT

private slots:
    void aEtablirSelonLesDroits_data();
    void aEtablirSelonLesDroits();
    void suitLesDroits();
    void etatsDuPvEtabli_data();
    void etatsDuPvEtabli();
    void empreinteGroupeeEtCopiee();
    void pdfEnregistreEtImprime();
    void impressionQuiEchoueRendLaMain();
    void derniereSignature_data();
    void derniereSignature();
    void signatureAReponsePerdueRelitLePv();
    void carteArchivage_data();
    void carteArchivage();
    void apercuDuProjet_data();
    void apercuDuProjet();
    void archivageRefuse();
};

// Preview and establishment are separate columns because the rights split them: the manager row
// sees the preview without being able to establish, the counter row sees neither, and the
// validator row sees both.
void TestPanneauPv::aEtablirSelonLesDroits_data()
{
    QTest::addColumn<QStringList>("droits");
    QTest::addColumn<bool>("apercu");
    QTest::addColumn<bool>("etablir");
    QTest::addRow("valideur") << valideur << true << true;
    QTest::addRow("gestionnaire") << QStringList{"inventaires.gerer"} << true << false;
    QTest::addRow("compteur") << QStringList{"inventaires.compter"} << false << false;
}

void TestPanneauPv::aEtablirSelonLesDroits()
{
    QFETCH(QStringList, droits);
    QFETCH(bool, apercu);
    QFETCH(bool, etablir);
    BancEcran banc(options(droits));
    QVERIFY(banc.pret());
    // A 404 is the server's way of saying that no report exists yet. The panel must turn it into
    // the state "to be established" rather than show it as a failure.
    banc.serveur.repondre("GET", cheminPv, Reponse::erreur(404, QStringLiteral("Aucun procès-verbal.")));
    montrer(banc);
    QTRY_COMPARE(texte(banc, QStringLiteral("pv-titre")), QStringLiteral("Procès-verbal à établir"));
    // The wait on the title comes first because both buttons are also absent while nothing has
    // been loaded. Without it, the counter row could pass before the answer arrived.
    QCOMPARE(banc.visible(QStringLiteral("pv-apercu")), apercu);
    QCOMPARE(banc.visible(QStringLiteral("pv-etablir")), etablir);
    // The picture is taken for the validator row alone, the one where both buttons show.
    if (etablir)
        banc.capturerDeuxPalettes(QStringLiteral("pv-panneau-a-etablir"));
}

// Des droits changés en cours de route : le panneau se refait sans attendre une relecture.
void TestPanneauPv::suitLesDroits()
{
    BancEcran banc(options({QStringLiteral("inventaires.compter")}));
    QVERIFY(banc.pret());
    banc.serveur.repondre("GET", cheminPv, Reponse::erreur(404, QStringLiteral("Aucun procès-verbal.")));
    montrer(banc);
    QTRY_COMPARE(texte(banc, QStringLiteral("pv-titre")), QStringLiteral("Procès-verbal à établir"));
    QVERIFY(!banc.visible(QStringLiteral("pv-etablir")));
    // The stubbed answer remains the same 404, so the buttons that appear now can only be due to
    // the new rights.
    banc.changerDroits(valideur, true);
    QTRY_VERIFY(banc.visible(QStringLiteral("pv-etablir")));
    QVERIFY(banc.visible(QStringLiteral("pv-apercu")));
    banc.changerDroits({QStringLiteral("inventaires.compter")}, true);
    // Losing the right is tested as well as gaining it. The wait on the first button covers the
    // rebuild of the panel, so the second one is then read without waiting.
    QTRY_VERIFY(!banc.visible(QStringLiteral("pv-etablir")));
    QVERIFY(!banc.visible(QStringLiteral("pv-apercu")));
}

// The two rows differ in the "integre" flag alone. The status badge must stay the same in both,
// while the content badge changes and signing is withdrawn when the flag is missing.
void TestPanneauPv::etatsDuPvEtabli_data()
{
    QTest::addColumn<bool>("integre");
    QTest::addColumn<QString>("statut");
    QTest::addColumn<QString>("contenu");
    QTest::addColumn<bool>("signerActif");
    QTest::addRow("à signer, intact") << true << "À signer · 1/2"
                                      << "Contenu intact" << true;
    QTest::addRow("sans « integre » : altéré") << false << "À signer · 1/2"
                                               << "Contenu altéré" << false;
}

void TestPanneauPv::etatsDuPvEtabli()
{
    QFETCH(bool, integre);
    QFETCH(QString, statut);
    QFETCH(QString, contenu);
    QFETCH(bool, signerActif);
    BancEcran banc(options(valideur));
    QVERIFY(banc.pret());
    // The first signatory is the user and has not signed, so the state of the "signer" button
    // depends on the integrity flag alone. The second has signed and has no account, which gives
    // the count 1/2 in the status badge.
    banc.serveur.repondre(
        "GET", cheminPv,
        Reponse::json(Json{{"data", pvJson("a_signer",
                                           Json::array({signataireJson(1, "Awa Koné", true, false),
                                                        signataireJson(2, "Cabinet Ado", false, true, false)}),
                                           integre)}}));
    montrer(banc);
    QTRY_COMPARE(badge(banc, QStringLiteral("pv-badge-statut")), statut);
    // L'avis d'altération paraît au tour où la disposition se fait, pas forcément avec le badge.
    QTRY_COMPARE(badge(banc, QStringLiteral("pv-badge-contenu")), contenu);
    QTRY_COMPARE(banc.visible(QStringLiteral("pv-avis-altere")), !integre);
    QCOMPARE(actif(banc, QStringLiteral("signer")), signerActif);
    // Le PDF et l'impression restent offerts, même altéré : le document le dit sur chaque page.
    QVERIFY(actif(banc, QStringLiteral("pv-pdf")));
    QVERIFY(actif(banc, QStringLiteral("pv-imprimer")));
    // The server sends 10:30 in UTC and the panel shows local time, so the expected text goes
    // through the same conversion. On a machine at UTC+1 it reads 11:30. A fixed hour here would
    // make the test depend on the machine's time zone.
    QCOMPARE(texte(banc, QStringLiteral("pv-etabli")), QStringLiteral("Établi le ") +
                                                           QDateTime(QDate(2026, 1, 10), QTime(10, 30), Qt::UTC)
                                                               .toLocalTime()
                                                               .toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm")) +
                                                           QStringLiteral(" par Awa Koné"));
    banc.capturerDeuxPalettes(integre ? QStringLiteral("pv-panneau-a-signer") : QStringLiteral("pv-panneau-altere"));
}

void TestPanneauPv::empreinteGroupeeEtCopiee()
{
    BancEcran banc(options(valideur));
    QVERIFY(banc.pret());
    banc.serveur.repondre("GET", cheminPv, Reponse::json(Json{{"data", pvJson("a_signer", Json::array())}}));
    montrer(banc);
    QLabel *vue = nullptr;
    QTRY_VERIFY((vue = banc.trouver<QLabel>(QStringLiteral("pv-empreinte"))));
    // Eight pieces mean seven spaces between them. The next check removes those spaces and must
    // find the full 64 characters again, so the grouping neither loses nor adds any.
    QCOMPARE(vue->text().split(u' ').size(), 8);
    QCOMPARE(vue->text().remove(u' '), QString::fromStdString(empreinte));
    banc.trouver<QAbstractButton>(QStringLiteral("pv-copier-empreinte"))->click();
    // The clipboard must receive the raw value without the display spaces, so that it can be
    // compared or searched for as it is. The list comparison also proves that a single copy took
    // place.
    QCOMPARE(banc.services.pressePapiers->textes, QStringList{QString::fromStdString(empreinte)});
    QCOMPARE(texteBarre(banc), QStringLiteral("Empreinte copiée."));
}

void TestPanneauPv::pdfEnregistreEtImprime()
{
    BancEcran banc(options(valideur));
    QVERIFY(banc.pret());
    banc.serveur.repondre("GET", cheminPv, Reponse::json(Json{{"data", pvJson("a_signer", Json::array())}}));
    montrer(banc);
    QTRY_VERIFY(actif(banc, QStringLiteral("pv-pdf")));
    // The fake file service needs its answer queued before the click, since it stands in for the
    // path the user would choose. The same path must then come back in the bar's message.
    banc.services.fichiers->reponses.push_back(QStringLiteral("/tmp/pv.pdf"));
    banc.trouver<QAbstractButton>(QStringLiteral("pv-pdf"))->click();
    QTRY_COMPARE(texteBarre(banc), QStringLiteral("PDF enregistré : /tmp/pv.pdf"));
    // La barre oblique du libellé devient un tiret.
    QCOMPARE(banc.services.fichiers->nomsSuggeres, QStringList{"PV-2025-001 Inventaire 2025-2026.pdf"});

    // Saving may still hold the panel busy, and a click on a disabled button does nothing. The
    // test therefore waits for the print button before it goes on.
    QTRY_VERIFY(actif(banc, QStringLiteral("pv-imprimer")));
    banc.trouver<QAbstractButton>(QStringLiteral("pv-imprimer"))->click();
    QTRY_COMPARE(banc.services.impression->imprimes.size(), 1);
    // The print job bears the same name as the suggested file, without the .pdf ending.
    QCOMPARE(banc.services.impression->imprimes.at(0).first, QStringLiteral("PV-2025-001 Inventaire 2025-2026"));
    QVERIFY(banc.services.impression->imprimes.at(0).second.startsWith("%PDF"));
    QCOMPARE(banc.services.impression->formats.at(0).taille, QSizeF(595.28, 841.89));
    // The margin is a floating-point value, so it is compared to the nearest tenth: 56.69 times 10
    // is 566.9, which rounds to 567.
    QCOMPARE(qRound(banc.services.impression->formats.at(0).marges.left() * 10), 567);
}

void TestPanneauPv::impressionQuiEchoueRendLaMain()
{
    BancEcran banc(options(valideur));
    QVERIFY(banc.pret());
    banc.serveur.repondre("GET", cheminPv, Reponse::json(Json{{"data", pvJson("a_signer", Json::array())}}));
    auto *panneau = montrer(banc);
    QTRY_VERIFY(actif(banc, QStringLiteral("pv-imprimer")));
    // The error is set on the fake printer before the click, so the very first print attempt
    // fails.
    banc.services.impression->erreur = QStringLiteral("L’imprimante a refusé le document.");
    banc.trouver<QAbstractButton>(QStringLiteral("pv-imprimer"))->click();
    QTRY_VERIFY(texteBarre(banc).contains(QStringLiteral("L’imprimante a refusé le document.")));
    // Two things must recover after the failure: the panel's own busy flag, then the button that
    // depends on it. A flag left set would block the panel's other actions too.
    QTRY_VERIFY(!panneau->etat().enCours);
    QTRY_VERIFY(actif(banc, QStringLiteral("pv-imprimer")));
}

// The same last signature is played by two users. The right to validate alone decides whether
// archiving follows.
void TestPanneauPv::derniereSignature_data()
{
    QTest::addColumn<QStringList>("droits");
    QTest::addColumn<bool>("archive");
    QTest::addRow("valideur : archivé aussitôt") << QStringList{"inventaires.valider"} << true;
    QTest::addRow("non valideur : rien n'est envoyé") << QStringList{"inventaires.compter"} << false;
}

void TestPanneauPv::derniereSignature()
{
    QFETCH(QStringList, droits);
    QFETCH(bool, archive);
    BancEcran banc(options(droits));
    QVERIFY(banc.pret());
    const Json ouvert = pvJson("a_signer", Json::array({signataireJson(1, "Awa Koné", true, false)}));
    Json signe = pvJson("signe", Json::array({signataireJson(1, "Awa Koné", true, true)}));
    signe["ged_box"] = "Box Cabinet";
    Json archivePv = signe;
    archivePv["ged"] = Json{{"archive_le", "2026-01-12T09:16:00Z"}, {"par", "Awa Koné"}, {"box", "Box Cabinet"}};
    // Successive reads receive the open report, then the signed one, then the archived one. The
    // order of this list must follow the order of the steps, otherwise the panel would show a
    // state the scenario has not reached yet.
    banc.serveur.repondreSuite("GET", cheminPv,
                               {Reponse::json(Json{{"data", ouvert}}), Reponse::json(Json{{"data", signe}}),
                                Reponse::json(Json{{"data", archivePv}})});
    // The trailing 1 is the id of the signatory marked "moi" in the report. A signature sent for
    // someone else would miss this stub.
    banc.serveur.repondre("POST", cheminApiCampagne(1, QStringLiteral("/pv/signatures/1")),
                          Reponse::json(Json{{"data", signe}}));
    // The sending message is soon replaced by the final one, so polling from the test could miss
    // it. The handler notes it at the moment the archiving request arrives. The shared pointer
    // lets the lambda kept by the server and the test use the same string.
    auto messageAlEnvoi = std::make_shared<QString>();
    BancEcran *b = &banc;
    banc.serveur.repondreAvec("POST", cheminApiCampagne(1, QStringLiteral("/pv/archivage")),
                              [b, messageAlEnvoi, archivePv](const RequeteRecue &) {
                                  *messageAlEnvoi = texteBarre(*b);
                                  return Reponse::json(Json{{"data", archivePv}});
                              });
    montrer(banc);
    DialogueSignaturePv *d = nullptr;
    signer(banc, d);
    // signer() can give up without stopping this test, so the pointer is checked before anything
    // else is concluded.
    QVERIFY(d);
    if (archive) {
        QTRY_COMPARE(texteBarre(banc), QStringLiteral("Procès-verbal PV-2025-001 archivé dans Dossivo (Box Cabinet)."));
        QCOMPARE(*messageAlEnvoi, QStringLiteral("Procès-verbal signé par tous : envoi dans Dossivo…"));
        const QList<RequeteRecue> envois =
            banc.serveur.requetes("POST", cheminApiCampagne(1, QStringLiteral("/pv/archivage")));
        // Exactly one request: the automatic archiving must not be sent a second time when the
        // panel refreshes.
        QCOMPARE(envois.size(), 1);
        const PartieMultipart *pdf = envois.at(0).partie(QStringLiteral("pdf"));
        QVERIFY(pdf);
        // The uploaded file is named after the report number alone, unlike the file saved by the
        // user, whose name also carries the campaign label.
        QCOMPARE(pdf->nomFichier.value_or(QString()), QStringLiteral("PV-2025-001.pdf"));
        QCOMPARE(pdf->typeContenu, QByteArray("application/pdf"));
        QVERIFY(pdf->octets.startsWith("%PDF"));
        QTRY_COMPARE(badge(banc, QStringLiteral("pv-badge-archive")), QStringLiteral("Archivé dans Dossivo"));
    } else {
        // The message and the badge are awaited first. Checked any earlier, the empty list of
        // archiving requests would prove nothing, since the signature might not have been handled
        // yet.
        QTRY_COMPARE(texteBarre(banc), QStringLiteral("Procès-verbal signé par tous ses signataires."));
        QTRY_COMPARE(badge(banc, QStringLiteral("pv-badge-statut")), QStringLiteral("Signé"));
        QVERIFY(banc.serveur.requetes("POST", cheminApiCampagne(1, QStringLiteral("/pv/archivage"))).isEmpty());
        // Sans le droit de valider, pas de carte tant que le PV n'est pas archivé.
        QVERIFY(!banc.trouver<QWidget>(QStringLiteral("carte-archivage-pv")));
    }
}

// La réponse de la signature perdue : le PV est peut-être signé, le panneau le relit derrière le
// dialogue resté ouvert.
void TestPanneauPv::signatureAReponsePerdueRelitLePv()
{
    BancEcran banc(options({"inventaires.compter"}));
    QVERIFY(banc.pret());
    const Json ouvert = pvJson("a_signer", Json::array({signataireJson(1, "Awa Koné", true, false)}));
    const Json signe = pvJson("signe", Json::array({signataireJson(1, "Awa Koné", true, true)}));
    banc.serveur.repondreSuite("GET", cheminPv,
                               {Reponse::json(Json{{"data", ouvert}}), Reponse::json(Json{{"data", signe}})});
    // The connection is cut instead of an error being returned, so the client cannot know whether
    // the signature was recorded. The second answer to the GET above plays the case where it was.
    banc.serveur.repondre("POST", cheminApiCampagne(1, QStringLiteral("/pv/signatures/1")), Reponse::coupure());
    montrer(banc);
    DialogueSignaturePv *d = nullptr;
    signer(banc, d);
    QVERIFY(d);
    // The expected text is taken from the exception class itself, so rewording that message does
    // not break the test.
    QTRY_COMPARE(d->erreur().value_or(QString()), ErreurIssueInconnue().message());
    QVERIFY(dialogueOuvert<DialogueSignaturePv>(banc));
    QTRY_COMPARE(badge(banc, QStringLiteral("pv-badge-statut")), QStringLiteral("Signé"));
    // Two reads in all: the one made on display and the one made after the lost answer. A third
    // would mean that the panel reads the report more often than it needs.
    QCOMPARE(banc.lectures(cheminPv).size(), 2);
}

void TestPanneauPv::carteArchivage_data()
{
    QTest::addColumn<QStringList>("droits");
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("box");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<bool>("bouton");
    // The rows cover three cases: a box is known and the validator may archive; the report is
    // archived and the card shows even without that right; no box is known, so the title stays
    // general and the validator gets no button either.
    QTest::addRow("à archiver") << valideur << false << true << "À archiver dans Dossivo · Box Cabinet" << true;
    QTest::addRow("archivé, non valideur")
        << QStringList{"inventaires.compter"} << true << true << "Archivé dans Dossivo · Box Cabinet" << false;
    QTest::addRow("sans box") << valideur << false << false << "Archivage dans Dossivo" << false;
}

void TestPanneauPv::carteArchivage()
{
    QFETCH(QStringList, droits);
    QFETCH(bool, archive);
    QFETCH(bool, box);
    QFETCH(QString, titre);
    QFETCH(bool, bouton);
    BancEcran banc(options(droits));
    QVERIFY(banc.pret());
    Json pv = pvJson("signe", Json::array({signataireJson(1, "Awa Koné", true, true)}));
    // "ged_box" names the box the report would go to, while "ged" describes an archiving already
    // done. The first alone gives the title "to archive"; with the second added, the title says
    // archived.
    if (box)
        pv["ged_box"] = "Box Cabinet";
    if (archive)
        pv["ged"] = Json{{"archive_le", "2026-01-12T09:16:00Z"}, {"par", "Awa Koné"}, {"box", "Box Cabinet"}};
    banc.serveur.repondre("GET", cheminPv, Reponse::json(Json{{"data", pv}}));
    montrer(banc);
    QTRY_COMPARE(texte(banc, QStringLiteral("archivage-titre")), titre);
    QCOMPARE(actif(banc, QStringLiteral("archiver-pv")), bouton);
    // Only the end of the sentence is compared, from the author onwards. What comes before it is
    // left out of the check.
    if (archive)
        QVERIFY(
            texte(banc, QStringLiteral("archivage-texte"))
                .endsWith(QStringLiteral(
                    " par Awa Koné · classé sous Comptabilité › Immobilisations, conservé 10 ans après la clôture.")));
}

void TestPanneauPv::apercuDuProjet_data()
{
    QTest::addColumn<bool>("refuse");
    QTest::addRow("imprimé") << false;
    QTest::addRow("aperçu refusé") << true;
}

// « Aperçu » avant l'établissement : le projet lu sur le serveur, imprimé sous son nom de travail.
void TestPanneauPv::apercuDuProjet()
{
    QFETCH(bool, refuse);
    BancEcran banc(options(valideur));
    QVERIFY(banc.pret());
    banc.serveur.repondre("GET", cheminPv, Reponse::erreur(404, QStringLiteral("Aucun procès-verbal.")));
    const QString cheminApercu = cheminApiCampagne(1, QStringLiteral("/pv/apercu"));
    // The refusal's message must reach the bar word for word. The accepted answer is kept very
    // small, a name and empty lists, and that must be enough to build the draft.
    if (refuse)
        banc.serveur.repondre("GET", cheminApercu,
                              Reponse::erreur(422, QStringLiteral("Le constat de la campagne est introuvable.")));
    else
        banc.serveur.repondre(
            "GET", cheminApercu,
            Reponse::json(Json{{"data", {{"dossier", {{"nom", "Pharmacie du Plateau"}}}, {"ecarts", Json::array()}}},
                               {"comptes", Json::array()}}));
    montrer(banc);
    QTRY_VERIFY(actif(banc, QStringLiteral("pv-apercu")));
    banc.trouver<QAbstractButton>(QStringLiteral("pv-apercu"))->click();
    QTRY_COMPARE(banc.serveur.requetes("GET", cheminApercu).size(), 1);
    if (refuse) {
        QTRY_COMPARE(texteBarre(banc), QStringLiteral("Le constat de la campagne est introuvable."));
        QVERIFY(banc.barre()->erreurCourante());
        // The error message has been awaited by now, so an empty list really means that the
        // refused draft sent nothing to the printer.
        QVERIFY(banc.services.impression->imprimes.isEmpty());
    } else {
        QTRY_COMPARE(banc.services.impression->imprimes.size(), 1);
        // The draft keeps the slash of the label, 2025/2026, where the established report is
        // printed under a name with a hyphen.
        QCOMPARE(banc.services.impression->imprimes.at(0).first, QStringLiteral("Projet de PV Inventaire 2025/2026"));
        const QByteArray pdf = banc.services.impression->imprimes.at(0).second;
        QVERIFY(pdf.startsWith("%PDF"));
    }
    // Le panneau rend la main, toujours à établir.
    QTRY_VERIFY(actif(banc, QStringLiteral("pv-apercu")));
    QVERIFY(actif(banc, QStringLiteral("pv-etablir")));
    QCOMPARE(texte(banc, QStringLiteral("pv-titre")), QStringLiteral("Procès-verbal à établir"));
}

void TestPanneauPv::archivageRefuse()
{
    BancEcran banc(options(valideur));
    QVERIFY(banc.pret());
    Json pv = pvJson("signe", Json::array({signataireJson(1, "Awa Koné", true, true)}));
    pv["ged_box"] = "Box Cabinet";
    banc.serveur.repondre("GET", cheminPv, Reponse::json(Json{{"data", pv}}));
    // The answer is held back for a moment so that the busy state lasts long enough for the
    // polling below to see it.
    banc.serveur.repondre("POST", cheminApiCampagne(1, QStringLiteral("/pv/archivage")),
                          Reponse::erreur(502, QStringLiteral("La Box Dossivo ne répond pas.")).apres(50));
    montrer(banc);
    QTRY_VERIFY(actif(banc, QStringLiteral("archiver-pv")));
    // The number of reads is noted before the click, because the last checks require that a
    // refused archiving causes no new read of the report.
    const int lectures = banc.lectures(cheminPv).size();
    banc.trouver<QAbstractButton>(QStringLiteral("archiver-pv"))->click();
    // Pendant l'envoi, le panneau est occupé.
    QTRY_VERIFY(!actif(banc, QStringLiteral("pv-pdf")));
    QTRY_VERIFY(!texteBarre(banc).isEmpty());
    QVERIFY(banc.barre()->erreurCourante());
    QTRY_VERIFY(actif(banc, QStringLiteral("archiver-pv")));
    // Le PV reste à archiver, relu de rien : la carte offre encore l'archivage.
    QCOMPARE(texte(banc, QStringLiteral("archivage-titre")), QStringLiteral("À archiver dans Dossivo · Box Cabinet"));
    QCOMPARE(banc.lectures(cheminPv).size(), lectures);
    // One request only: after a refusal the panel waits for the user and does not try again by
    // itself.
    QCOMPARE(banc.serveur.requetes("POST", cheminApiCampagne(1, QStringLiteral("/pv/archivage"))).size(), 1);
}

// The test class is declared in this .cpp with Q_OBJECT, so the code moc generates for it has to
// be included here, after the declaration.
QTEST_MAIN(TestPanneauPv)
#include "tst_panneau_pv.moc"
