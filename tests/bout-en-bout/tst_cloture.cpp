// La clôture d'un exercice de bout en bout, contre le serveur d'essai : l'écran « Clôture et
// états » et ses sept onglets (captures en clair et en sombre), la simulation puis le recalcul,
// la clôture de l'exercice, l'ouverture du suivant et l'export des écritures dans un fichier.

#include "application_essai.h"
#include "closing/choix_etats.h"
#include "closing/dialogue_export_ecritures.h"
#include "closing/dialogues_exercice.h"
#include "closing/ecran_cloture_etats.h"
#include "closing/vue_etats_exercice.h"
#include "shell/demarrage.h"
#include "shell/routes.h"
#include "socle/conteneur.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "support/capture.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/cadre_dialogue.h"
#include "ui/encadre_avis.h"
#include "ui/palette.h"
#include "ui/puce_choix.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Vrai quand chaque lecture de la vue a son contenu (aucune roue, aucune erreur).
bool toutEstLu(QWidget *racine)
{
    // Views hidden relative to racine are skipped, so a tab in the background that is still
    // loading does not block the wait.
    const QList<VueLecture *> vues = racine->findChildren<VueLecture *>();
    for (const VueLecture *v : vues)
        if (v->isVisibleTo(racine) && v->etat() != VueLecture::Etat::contenu)
            return false;
    // No view at all counts as not read. Otherwise a wait started before the tab has built its
    // content would succeed at once on an empty list.
    return !vues.isEmpty();
}

} // namespace

// One long scenario in which the state of the server carries over from step to step. The second
// simulation finds nothing because the first was applied, the button for 2025 is awaited once 2024
// is closed, and the export concerns the year just opened. The steps cannot be reordered or run
// separately.
class TestCloture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cloturerPuisOuvrirLExerciceSuivant();

private:
    // The palette argument only goes into the file names; the caller must have applied the
    // matching palette and theme beforehand.
    void capturerOnglets(EcranClotureEtats *ecran, const QString &palette);

    ApplicationEssai app_;
};

void TestCloture::capturerOnglets(EcranClotureEtats *ecran, const QString &palette)
{
    for (OngletEtat onglet : tousOngletsEtat) {
        PuceChoix *puce = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((puce = ecran->findChild<PuceChoix *>(cleOngletEtat(onglet))), 10000);
        puce->click();
        // Checks the shared state and not only the click: the provider must hold the chosen tab
        // before its content is awaited, or the views of the previous tab could satisfy
        // toutEstLu().
        QTRY_COMPARE(app_.conteneur->lire(ongletEtatProvider), onglet);
        QTRY_VERIFY_WITH_TIMEOUT(toutEstLu(ecran), 10000);
        QTest::qWait(30);
        // Une première image de l'écran met en place ses dispositions avant celle de la fenêtre.
        (void)ecran->grab();
        QTest::qWait(30);
        // The key that finds the chip also names the image: mid(7) drops its first seven
        // characters, and the palette comes last, as in « cloture-…-clair ». Each tab thus gives
        // two distinct files.
        enregistrerCapture(app_.fenetre.get(),
                           QStringLiteral("cloture-%1-%2").arg(cleOngletEtat(onglet).mid(7), palette));
    }
}

void TestCloture::cloturerPuisOuvrirLExerciceSuivant()
{
    app_.demarrerConnecte();
    if (QTest::currentTestFailed())
        return;

    app_.conteneur->lire(routeurProvider)->aller(QStringLiteral("/cloture"));
    EcranClotureEtats *ecran = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((ecran = app_.fenetre->findChild<EcranClotureEtats *>()), 10000);
    // The year is dereferenced on the next line, so the screen must have one to show first.
    QTRY_VERIFY_WITH_TIMEOUT(ecran->exerciceMontre(), 10000);
    QCOMPARE(ecran->exerciceMontre()->libelle, "2024");

    // Les sept onglets, sur les états du serveur d'essai, dans les deux palettes.
    capturerOnglets(ecran, QStringLiteral("clair"));
    // construireTheme() takes no palette as an argument, so the palette is applied first and the
    // theme rebuilt afterwards. The light pair is put back below for the remaining captures.
    appliquerPalette(paletteSombre);
    installerTheme(construireTheme());
    capturerOnglets(ecran, QStringLiteral("sombre"));
    appliquerPalette(paletteClaire);
    installerTheme(construireTheme());
    // A failed wait in capturerOnglets() only leaves that function. The check comes after both
    // passes, once the light palette is back.
    if (QTest::currentTestFailed())
        return;
    // The captures leave the last tab selected. The tab is set through its notifier here, so that
    // the recalculation starts from the depreciation tab.
    app_.conteneur->notificateur(ongletEtatProvider).choisirOngletEtat(OngletEtat::dotations);

    // Simuler : deux fiches corrigées depuis le dernier calcul ; puis appliquer.
    ecran->findChild<QAbstractButton *>(QStringLiteral("recalculer-dotations"))->click();
    DialogueSimulationRecalcul *simulation = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((simulation = dialogueOuvert<DialogueSimulationRecalcul>(ecran)), 10000);
    QTest::qWait(30);
    enregistrerCapture(app_.fenetre.get(), QStringLiteral("cloture-simulation"));
    simulation->boutonAction()->click();
    DialogueResultatRecalcul *resultat = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((resultat = dialogueOuvert<DialogueResultatRecalcul>(ecran)), 10000);
    QTest::qWait(30);
    enregistrerCapture(app_.fenetre.get(), QStringLiteral("cloture-resultat-recalcul"));
    resultat->boutonAction()->click();
    // Waits until no dialogue is on top, so that the next search cannot pick up the one being
    // closed.
    QTRY_VERIFY(!HoteDialogues::dessus(ecran));

    // Une seconde simulation ne trouve plus rien à changer.
    ecran->findChild<QAbstractButton *>(QStringLiteral("recalculer-dotations"))->click();
    QTRY_VERIFY_WITH_TIMEOUT((simulation = dialogueOuvert<DialogueSimulationRecalcul>(ecran)), 10000);
    auto *avis = simulation->findChild<EncadreAvis *>();
    QVERIFY(avis);
    // The tone of the notice is what tells an empty simulation apart: ok means that the
    // recalculation just applied left nothing to change.
    QCOMPARE(avis->ton(), Ton::ok);
    // Leaves the dialogue by cancelling, so this second recalculation is not applied.
    simulation->annuler();
    QTRY_VERIFY(!HoteDialogues::dessus(ecran));

    // Clôturer 2024.
    QAbstractButton *cloturer = nullptr;
    QTRY_VERIFY((cloturer = ecran->findChild<QAbstractButton *>(QStringLiteral("cloturer-exercice"))));
    QCOMPARE(cloturer->text(), "Clôturer 2024");
    cloturer->click();
    DialogueClotureExercice *cloture = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((cloture = dialogueOuvert<DialogueClotureExercice>(ecran)), 10000);
    QTest::qWait(30);
    enregistrerCapture(app_.fenetre.get(), QStringLiteral("cloture-dialogue-cloture"));
    cloture->boutonAction()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!HoteDialogues::dessus(ecran), 10000);
    // The dialogue closing and the screen showing the closed year are two separate events. The
    // first operand covers a moment when no year is shown.
    QTRY_VERIFY_WITH_TIMEOUT(ecran->exerciceMontre() && ecran->exerciceMontre()->estCloture(), 10000);

    // Ouvrir 2025 depuis le bandeau : il devient l'exercice montré, ses dotations calculées.
    QAbstractButton *suivant = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((suivant = ecran->findChild<QAbstractButton *>(QStringLiteral("ouvrir-exercice-suivant"))),
                             10000);
    QCOMPARE(suivant->text(), "Ouvrir l’exercice 2025");
    QTest::qWait(30);
    enregistrerCapture(app_.fenetre.get(), QStringLiteral("cloture-exercice-clos"));
    suivant->click();
    // Opening the year must also select it: the screen passes from 2024 to 2025 without any choice
    // made by the test.
    QTRY_VERIFY_WITH_TIMEOUT(ecran->exerciceMontre() && ecran->exerciceMontre()->libelle == u"2025", 10000);
    QVERIFY(!ecran->exerciceMontre()->estCloture());
    QTRY_VERIFY_WITH_TIMEOUT(
        BarreMessages::de(ecran)->texteCourant().startsWith("Exercice 2025 ouvert ; dotations calculées pour "), 10000);

    // Exporter les écritures de 2025 dans un fichier CSV.
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("ecritures-2025.csv"));
    // The answer of the fake file service is queued before the export starts, so the path is ready
    // when a destination is requested and no system dialogue waits for a user.
    app_.services->fichiers->reponses.push_back(chemin);
    ecran->findChild<QAbstractButton *>(QStringLiteral("exporter-ecritures-ecran"))->click();
    // The trailing underscore is needed because export is a C++ keyword.
    DialogueExportEcritures *export_ = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((export_ = dialogueOuvert<DialogueExportEcritures>(ecran)), 10000);
    QTest::qWait(30);
    enregistrerCapture(app_.fenetre.get(), QStringLiteral("cloture-dialogue-export"));
    export_->boutonAction()->click();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(chemin), 10000);
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    const QByteArray contenu = fichier.readAll();
    // The file must start with the UTF-8 byte order mark, EF BB BF. In the literal, the last
    // escape stops at BF because J is not a hexadecimal digit; a heading starting with a letter
    // from A to F would be absorbed into it.
    QVERIFY(contenu.startsWith("\xEF\xBB\xBFJournal;Date;"));
    // Shows the expected form of an entry: fields separated by semicolons, and the last day of the
    // year written day first.
    QVERIFY(contenu.contains("OD;31/12/2025;"));
    QTRY_COMPARE(BarreMessages::de(ecran)->texteCourant(), "Fichier enregistré : " + chemin);
    // The suggested name is independent of the path chosen: the application proposes this one
    // while the test answers with ecritures-2025.csv.
    QCOMPARE(app_.services->fichiers->nomsSuggeres.last(), "Ecritures immobilisations 2025.csv");
}

QTEST_MAIN(TestCloture)
#include "tst_cloture.moc"
