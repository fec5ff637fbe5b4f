// Les bons de bout en bout, contre le serveur d'essai : un transfert de deux biens demandé
// (approuvé d'office, personne d'autre ne valide), un bon en attente approuvé, les deux
// réceptionnés ; l'historique montre les mouvements des bons, le registre les nouveaux lieux ;
// le PDF du bon imprimé sur l'imprimante factice, enregistré et relu par pdftotext.

#include "api/client_api.h"
#include "api/session_providers.h"
#include "application_essai.h"
#include "locations/bon_carte.h"
#include "locations/bon_detail.h"
#include "locations/bon_formulaire.h"
#include "locations/ecran_mouvements.h"
#include "locations/mouvements_historique.h"
#include "locations/mouvements_ligne.h"
#include "shell/demarrage.h"
#include "shell/routes.h"
#include "socle/conteneur.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "support/capture.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"
#include "ui/dialogue_confirmation.h"
#include "ui/liste_enregistrements.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/saisie_iconee.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Plays one long scenario through the application window against the trial server, each step
// leaving the state the next one needs. The slot creates a transfer of two assets, approves the
// order already waiting, prints the new one and reads its PDF back, then hands both orders to
// receptionner, which finds each card through carte. The new order's number, taken from the
// message bar, ties the card, the print job and the history rows together. The assets and place
// copied from the form serve as the reference when the registry is read at the end.
class TestMouvements : public QObject {
    Q_OBJECT

private slots:
    // Qt's test mode moves the standard paths to separate test locations, so the run leaves the
    // user's own settings and data alone. QtTest calls this before the first test slot.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void transfertDemandeApprouveReceptionne();

private:
    CarteBon *carte(EcranMouvements *ecran, const QString &numero);
    void receptionner(EcranMouvements *ecran, const QString &numero, const QString &capture);

    ApplicationEssai app_;
};

// Skips hidden cards, so null means either that no card has this number or that it isn't shown.
// The scenario uses this both to wait for a card and to wait for it to go. The card belongs to the
// screen, so callers look it up again instead of keeping the pointer across list changes.
CarteBon *TestMouvements::carte(EcranMouvements *ecran, const QString &numero)
{
    for (CarteBon *c : ecran->findChildren<CarteBon *>())
        if (c->isVisible() && c->bon().numero == numero)
            return c;
    return nullptr;
}

// Needs an approved order and no dialog open, and leaves no dialog open, so calls can follow one
// another. An empty capture name skips the screenshot.
void TestMouvements::receptionner(EcranMouvements *ecran, const QString &numero, const QString &capture)
{
    CarteBon *c = nullptr;
    // The lookup runs again on each try, so c ends up holding the card from the try that
    // succeeded.
    QTRY_VERIFY_WITH_TIMEOUT((c = carte(ecran, numero)), 10000);
    QCOMPARE(c->pastille()->texte(), QStringLiteral("Réception à enregistrer"));
    c->click();
    DetailBon *detail = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((detail = dialogueOuvert<DetailBon>(ecran)), 10000);
    QAbstractButton *reception = nullptr;
    // The detail dialog can be open before its buttons are there, hence a second wait instead of a
    // plain lookup.
    QTRY_VERIFY((reception = detail->findChild<QAbstractButton *>(QStringLiteral("enregistrer-reception"))));
    if (!capture.isEmpty())
        app_.capturer(capture);
    reception->click();
    DialogueConfirmation *confirmation = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((confirmation = dialogueOuvert<DialogueConfirmation>(ecran)), 10000);
    confirmation->boutonConfirmer()->click();
    // The detail dialog is still open beneath the confirmation, and its own state must move to
    // executed. That is why the pointer taken earlier is read again here.
    QTRY_COMPARE_WITH_TIMEOUT(detail->etat().bon.statut, StatutBon::execute, 10000);
    QTRY_COMPARE(BarreMessages::de(ecran)->texteCourant(),
                 QStringLiteral("Bon ") + numero + QStringLiteral(" exécuté : le registre est à jour."));
    // isHidden reads the button's own hidden flag. The button must therefore still exist and have
    // been hidden, not merely sit in a window that is off screen.
    QVERIFY(detail->findChild<QAbstractButton *>(QStringLiteral("enregistrer-reception"))->isHidden());
    detail->annuler();
    QTRY_VERIFY(!HoteDialogues::dessus(ecran));
}

void TestMouvements::transfertDemandeApprouveReceptionne()
{
    app_.demarrerConnecte();
    // A failed QtTest check inside demarrerConnecte only returns from that function. Without this
    // test the scenario would go on with no connected window.
    if (QTest::currentTestFailed())
        return;

    app_.conteneur->lire(routeurProvider)->aller(QStringLiteral("/mouvements"));
    EcranMouvements *ecran = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((ecran = app_.fenetre->findChild<EcranMouvements *>()), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(carte(ecran, QStringLiteral("BT-2026-0001")), 10000);
    // The history fills separately from the cards, so wait for at least one row before taking the
    // capture.
    QTRY_VERIFY_WITH_TIMEOUT(ecran->findChild<HistoriqueMouvements *>()->modele()->rowCount() > 0, 10000);
    app_.capturer(QStringLiteral("bout-mouvements-ecran"));

    // Demander le transfert de deux biens vers le Secrétariat.
    ecran->boutonNouveauBon()->click();
    FormulaireBon *formulaire = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((formulaire = dialogueOuvert<FormulaireBon>(ecran)), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(formulaire->champLieu()->libellesMenu().size() >= 2, 10000);
    const QStringList lieux = formulaire->champLieu()->libellesMenu();
    qsizetype secretariat = -1;
    // Menu labels may carry spaces around the name, hence the trim. The position found is the menu
    // index that choisirEntree takes: a match in fourth place gives 3, and -1 means no match.
    for (qsizetype i = 0; i < lieux.size(); ++i)
        if (lieux[i].trimmed() == QStringLiteral("Secrétariat"))
            secretariat = i;
    // On failure the message lists the labels that were offered, joined by vertical bars.
    QVERIFY2(secretariat >= 0, qPrintable(lieux.join(QLatin1Char('|'))));
    formulaire->champLieu()->choisirEntree(int(secretariat));
    QTest::keyClicks(formulaire->champRecherche(), QStringLiteral("EXE-00000"));
    // Positions 1 and 2 are read next, so at least three results are needed.
    QTRY_VERIFY_WITH_TIMEOUT(formulaire->etat().resultats.size() >= 3, 10000);
    // Both assets are copied, because their ids and designation are still needed long after the
    // form has closed.
    const Bien premier = formulaire->etat().resultats.at(1);
    const Bien second = formulaire->etat().resultats.at(2);
    formulaire->ajouterBienAuBon(premier);
    formulaire->ajouterBienAuBon(second);
    QCOMPARE(formulaire->etat().biens.size(), 2);
    // Kept for the registry check at the end, when the form's state can no longer be read.
    const std::optional<qint64> lieuChoisi = formulaire->etat().lieu;
    QVERIFY(lieuChoisi);
    app_.capturer(QStringLiteral("bout-mouvements-formulaire"));
    formulaire->boutonAction()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!HoteDialogues::dessus(ecran), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(BarreMessages::de(ecran)->texteCourant().contains(QStringLiteral("approuvé d’office")),
                             10000);
    // Splits the message on spaces and takes field 1: "Bon BT-2026-0002 approuvé" would give
    // "BT-2026-0002". The prefix check below catches a change in the wording.
    const QString numero = BarreMessages::de(ecran)->texteCourant().section(QLatin1Char(' '), 1, 1);
    QVERIFY(numero.startsWith(QStringLiteral("BT-")));

    // Le bon en attente d'Aya Traoré : Awa l'approuve, le dialogue reste ouvert.
    CarteBon *attente = carte(ecran, QStringLiteral("BT-2026-0001"));
    QVERIFY(attente);
    QCOMPARE(attente->pastille()->texte(), QStringLiteral("À vous d’approuver"));
    attente->click();
    DetailBon *detail = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((detail = dialogueOuvert<DetailBon>(ecran)), 10000);
    app_.capturer(QStringLiteral("bout-mouvements-detail-attente"));
    detail->findChild<QAbstractButton *>(QStringLiteral("approuver-bon"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(detail->etat().bon.statut, StatutBon::approuve, 10000);
    // Comparing pointers shows that this is the same dialog left open, not a new one opened after
    // the approval.
    QVERIFY(dialogueOuvert<DetailBon>(ecran) == detail);
    QCOMPARE(BarreMessages::de(ecran)->texteCourant(), QStringLiteral("Bon BT-2026-0001 approuvé."));
    detail->annuler();
    QTRY_VERIFY(!HoteDialogues::dessus(ecran));

    // Le PDF du nouveau bon, imprimé sur l'imprimante factice, puis enregistré et relu.
    CarteBon *nouveau = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((nouveau = carte(ecran, numero)), 10000);
    nouveau->click();
    QTRY_VERIFY_WITH_TIMEOUT((detail = dialogueOuvert<DetailBon>(ecran)), 10000);
    detail->findChild<QAbstractButton *>(QStringLiteral("imprimer-bon"))->click();
    // Nothing was printed earlier in this scenario, so a size of 1 means that one click produced
    // one job. Each entry pairs a title, here the order number, with the PDF bytes.
    QTRY_COMPARE_WITH_TIMEOUT(app_.services->impression->imprimes.size(), 1, 10000);
    QCOMPARE(app_.services->impression->imprimes.first().first, numero);
    // The folder is deleted with this object, which must outlive the pdftotext run.
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("bon.pdf"));
    {
        // Leaving this block flushes and closes the file before pdftotext opens it.
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write(app_.services->impression->imprimes.first().second);
    }
    QProcess pdftotext;
    // -layout keeps the columns as they are on the page, and the final dash sends the text to
    // standard output. If the tool can't start, waitForFinished returns false and the test fails.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), chemin, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(10000));
    const QString texte = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(texte.contains(QStringLiteral("Bon de transfert")), qPrintable(texte));
    QVERIFY(texte.contains(numero));
    QVERIFY(texte.contains(premier.designation));
    QVERIFY(texte.contains(QStringLiteral("Secrétariat")));
    detail->annuler();
    QTRY_VERIFY(!HoteDialogues::dessus(ecran));

    // Les deux réceptions.
    receptionner(ecran, numero, QStringLiteral("bout-mouvements-detail-approuve"));
    receptionner(ecran, QStringLiteral("BT-2026-0001"), QString());
    // An executed order leaves the current list, so both lookups must come back null.
    QTRY_VERIFY_WITH_TIMEOUT(!carte(ecran, numero) && !carte(ecran, QStringLiteral("BT-2026-0001")), 10000);

    // L'historique montre les mouvements des bons.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // One order with two assets must give exactly two rows, one per asset. The lambda runs
            // again on each try and starts from zero, so rows seen earlier aren't counted twice.
            int venus = 0;
            auto *historique = ecran->findChild<HistoriqueMouvements *>();
            if (!historique || !historique->liste()->isVisible())
                return false;
            for (int i = 0; i < historique->modele()->rowCount(); ++i)
                if (historique->modele()->enregistrement(i).source == QStringLiteral("Bon ") + numero)
                    ++venus;
            return venus == 2;
        }(),
        10000);
    app_.capturer(QStringLiteral("bout-mouvements-historique"));

    // Le registre : les deux biens sont au Secrétariat.
    const std::shared_ptr<ClientApi> client = app_.conteneur->lire(clientApiProvider);
    const qint64 idDossier = app_.conteneur->lire(dossierCourantProvider)->id;
    // Le bon d'Aya Traoré portait le bien 1 vers le même lieu.
    for (const qint64 id : {premier.id, second.id, qint64(1)})
        QVERIFY2(QCoro::waitFor(client->lireBien(idDossier, id)).lieuId == lieuChoisi,
                 qPrintable(QStringLiteral("bien %1 : lieu %2 au lieu de %3")
                                .arg(id)
                                .arg(QCoro::waitFor(client->lireBien(idDossier, id)).lieuId.value_or(-1))
                                .arg(lieuChoisi.value_or(-1))));

    // Les bons terminés.
    ecran->choisirBonsTermines(true);
    // The card that had left the current list must show up again among the finished orders.
    QTRY_VERIFY_WITH_TIMEOUT(carte(ecran, numero), 10000);
    QCOMPARE(carte(ecran, numero)->pastille()->texte(), QStringLiteral("Exécuté"));
    app_.capturer(QStringLiteral("bout-mouvements-termines"));
}

// Builds a main with a QApplication and runs the slots. The moc include after it is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestMouvements)
#include "tst_mouvements.moc"
