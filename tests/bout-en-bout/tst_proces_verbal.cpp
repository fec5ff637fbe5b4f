// Le procès-verbal de bout en bout, contre le serveur d'essai : d'une campagne validée, le PV
// établi avec un signataire extérieur, signé dans l'application puis sur papier, imprimé sur
// l'imprimante factice et archivé dans la Box reliée au dossier (captures en clair et en sombre).

#include "application_essai.h"
#include "inventory/dialogue_etablissement_pv.h"
#include "inventory/dialogue_signature_pv.h"
#include "inventory/ecran_campagne.h"
#include "inventory/panneau_proces_verbal.h"
#include "outils_inventaire.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "ui/barre_messages.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/pastille.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QStandardPaths>
#include <QTest>

namespace {

// Takes a campaign's report from creation to archiving, after preparing the data through the API
// and before logging in through the window. The scenario then follows the badges on the report
// panel, which go from no signature to one and then to signed and archived. The helper here reads
// a badge by its key and returns an empty string when there is none, so a waiting comparison
// simply tries again while the panel is being rebuilt. The order matters: the campaign is
// validated and the Box linked first, and the second signature is what triggers the archiving.
QString badge(QWidget *racine, const QString &cle)
{
    auto *p = racine->findChild<Pastille *>(cle);
    return p ? p->texte() : QString();
}

} // namespace

class TestProcesVerbal : public QObject {
    Q_OBJECT

private slots:
    // Keeps this run's standard paths apart from the user's.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void etablirSignerImprimerArchiver();

private:
    ApplicationEssai app_;
};

void TestProcesVerbal::etablirSignerImprimerArchiver()
{
    // Starts without logging in, which leaves room to prepare the server's data before the window
    // loads any of it.
    app_.demarrer({1440, 1100});
    if (QTest::currentTestFailed())
        return;
    // La campagne au terrain clos du dossier d'exemple est validée, et le dossier relié à une Box.
    {
        const auto c = clientInventaire(app_.serveur->adresse());
        // Each discrepancy gets a decision before the campaign is validated. With none to settle,
        // the loop does nothing and validation follows directly.
        for (const Ecart &e : attendre(c->listerEcarts(1, 1)))
            attendre(c->enregistrerDecisionEcart(1, 1, e.id, QStringLiteral("laisser"), QStringLiteral("Essai"),
                                                 std::nullopt));
        attendre(c->validerCampagne(1, 1));
        attendre(c->envoyerPost(QStringLiteral("/dossiers/1/ged"),
                                Json{{"adresse", "http://127.0.0.1:9"}, {"code", "123456"}}));
    }
    app_.seConnecter();
    // Checked again because a login failure inside seConnecter would not stop this method.
    if (QTest::currentTestFailed())
        return;
    app_.routeur()->aller(QStringLiteral("/inventaires/1"));
    QWidget *fenetre = app_.fenetre.get();
    PanneauProcesVerbal *panneau = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((panneau = fenetre->findChild<PanneauProcesVerbal *>()), 10000);
    QAbstractButton *etablir = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((etablir = panneau->findChild<QAbstractButton *>(QStringLiteral("pv-etablir"))), 10000);
    etablir->click();

    // Le président : le compte connecté ; le second, une personne extérieure nommée ici.
    DialogueEtablissementPv *dialogue = nullptr;
    // Waits for the preview as well as the dialog, so the signatory rows are examined once the
    // content has arrived.
    QTRY_VERIFY_WITH_TIMEOUT((dialogue = dialogueOuvert<DialogueEtablissementPv>(fenetre)) && dialogue->etat().apercu,
                             10000);
    QWidget *externe = nullptr;
    QTRY_VERIFY((externe = dialogue->findChild<QWidget *>(QStringLiteral("signataire-2"))));
    // The first signatory is the logged-in account, so its row must have no name field; only the
    // outside person's row has one.
    QVERIFY(!dialogue->findChild<QWidget *>(QStringLiteral("signataire-1"))
                 ->findChild<ChampTexte *>(QStringLiteral("signataire-nom")));
    externe->findChild<ChampTexte *>(QStringLiteral("signataire-nom"))
        ->controleur()
        ->saisir(QStringLiteral("Cabinet Ado & Associés"));
    app_.capturer(QStringLiteral("pv-bout-etablissement"));
    dialogue->boutonAction()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialogueOuvert<DialogueEtablissementPv>(fenetre), 10000);
    // The counter reads signatures obtained over signatures expected: 0/2 here, then 1/2 after the
    // signature in the application.
    QTRY_COMPARE_WITH_TIMEOUT(badge(panneau, QStringLiteral("pv-badge-statut")), QStringLiteral("À signer · 0/2"),
                              10000);
    QCOMPARE(badge(panneau, QStringLiteral("pv-badge-contenu")), QStringLiteral("Contenu intact"));

    // Signer dans l'application.
    QAbstractButton *signer = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((signer = panneau->findChild<QAbstractButton *>(QStringLiteral("signer"))), 10000);
    signer->click();
    DialogueSignaturePv *signature = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((signature = dialogueOuvert<DialogueSignaturePv>(fenetre)), 10000);
    // The reading box is ticked before the action button is clicked. The paper signature further
    // down goes straight to its button.
    signature->caseLecture()->setChecked(true);
    app_.capturer(QStringLiteral("pv-bout-signature"));
    signature->boutonAction()->click();
    QTRY_COMPARE_WITH_TIMEOUT(badge(panneau, QStringLiteral("pv-badge-statut")), QStringLiteral("À signer · 1/2"),
                              10000);

    // Imprimer sur l'imprimante factice.
    QAbstractButton *imprimer = nullptr;
    QTRY_VERIFY((imprimer = panneau->findChild<QAbstractButton *>(QStringLiteral("pv-imprimer"))) &&
                imprimer->isEnabled());
    imprimer->click();
    QTRY_COMPARE_WITH_TIMEOUT(app_.services->impression->imprimes.size(), 1, 10000);
    // Each print job pairs a title with its bytes: the first must carry the report's number
    // prefix, the second the PDF header.
    QVERIFY(app_.services->impression->imprimes.at(0).first.startsWith(QStringLiteral("PV-")));
    QVERIFY(app_.services->impression->imprimes.at(0).second.startsWith("%PDF"));

    // La signature sur papier du signataire extérieur complète le PV, qui part dans la Box.
    QAbstractButton *papier = nullptr;
    // The button may exist while still disabled, so both conditions are waited for; clicking a
    // disabled button would do nothing.
    QTRY_VERIFY_WITH_TIMEOUT(
        (papier = panneau->findChild<QAbstractButton *>(QStringLiteral("signe-papier"))) && papier->isEnabled(), 10000);
    papier->click();
    QTRY_VERIFY_WITH_TIMEOUT((signature = dialogueOuvert<DialogueSignaturePv>(fenetre)), 10000);
    signature->boutonAction()->click();
    // This wait covers the last signature and the sending that follows it, hence 15 seconds where
    // the others allow 10.
    QTRY_COMPARE_WITH_TIMEOUT(badge(panneau, QStringLiteral("pv-badge-archive")),
                              QStringLiteral("Archivé dans Dossivo"), 15000);
    QVERIFY(BarreMessages::de(fenetre)->texteCourant().contains(QStringLiteral("archivé dans Dossivo")));
    // Once the count is complete the badge drops it: "Signé" takes the place of "À signer · 1/2".
    QCOMPARE(badge(panneau, QStringLiteral("pv-badge-statut")), QStringLiteral("Signé"));
    app_.capturer(QStringLiteral("pv-bout-archive"));
}

QTEST_MAIN(TestProcesVerbal)
#include "tst_proces_verbal.moc"
