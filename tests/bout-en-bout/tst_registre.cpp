// Le registre de bout en bout, contre le serveur d'essai : plus de trois cents biens paginés,
// filtrés par statut et par famille, une recherche qui ouvre la fiche trouvée, l'export du
// registre filtré dans un fichier, puis la reprise d'un petit registre CSV que la liste montre.

#include "application_essai.h"
#include "register/barre_recherche_registre.h"
#include "register/dialogue_import_registre.h"
#include "register/ecran_registre.h"
#include "register/ligne_registre.h"
#include "shell/demarrage.h"
#include "shell/routes.h"
#include "socle/conteneur.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "support/capture.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/filtre_choix.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void choisir(FiltreChoixBase *puce, int rang)
{
    QListWidget *liste = puce->ouvrirMenu();
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(liste->item(rang)).center());
}

// Le total lu dans la ligne de pagination : « Page 1 sur 14 · 342 biens » ou « 3 biens » → 342, 3.
qint64 totalAffiche(QWidget *ecran)
{
    auto *texte = ecran->findChild<TextePeint *>(QStringLiteral("registre-liste-pagination-texte"));
    if (!texte || !texte->isVisibleTo(ecran))
        return -1;
    QString total = texte->texte().section(QStringLiteral("·"), -1);
    total.remove(QStringLiteral("biens")).remove(QStringLiteral("bien"));
    total.remove(u' ').remove(QChar(0x202F)).remove(QChar(0x00A0));
    return total.toLongLong();
}

bool contenuLu(EcranRegistre *ecran)
{
    return ecran->lecture()->etat() == VueLecture::Etat::contenu && ecran->modele()->rowCount() > 0;
}

} // namespace

class TestRegistre : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void parcourirExporterReprendre();

private:
    ApplicationEssai app_;
};

void TestRegistre::parcourirExporterReprendre()
{
    app_.demarrerConnecte();
    if (QTest::currentTestFailed())
        return;
    const std::shared_ptr<Routeur> routeur = app_.conteneur->lire(routeurProvider);

    routeur->aller(QStringLiteral("/registre"));
    EcranRegistre *ecran = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((ecran = app_.fenetre->findChild<EcranRegistre *>()), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(contenuLu(ecran), 10000);
    // Les biens en service, sur une dizaine de pages.
    QTRY_VERIFY_WITH_TIMEOUT(totalAffiche(ecran) > 200, 10000);
    const qint64 enService = totalAffiche(ecran);
    QCOMPARE(ecran->modele()->rowCount(), 25);
    const qint64 premier = ecran->modele()->index(0, 0).data(ModeleEnregistrementsBase::RoleCle).toLongLong();
    app_.capturer(QStringLiteral("registre-essai-page-1"));

    // Page suivante : d'autres biens.
    auto *suivante = ecran->findChild<QAbstractButton *>(QStringLiteral("registre-liste-page-suivante"));
    QVERIFY(suivante && suivante->isEnabled());
    suivante->click();
    QTRY_VERIFY_WITH_TIMEOUT(contenuLu(ecran) && !ecran->modele()->ligneDe(premier), 10000);

    // Tous les statuts : plus de biens, retour en page 1.
    choisir(ecran->barre()->filtreStatut(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(totalAffiche(ecran) > enService, 10000);
    const qint64 tous = totalAffiche(ecran);
    QVERIFY(tous > 300);
    QVERIFY(ecran->modele()->ligneDe(premier));
    // Une famille : moins de biens.
    choisir(ecran->barre()->filtreFamille(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(totalAffiche(ecran) > 0 && totalAffiche(ecran) < tous, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(contenuLu(ecran), 10000);
    app_.capturer(QStringLiteral("registre-essai-famille"));

    // Export du registre filtré.
    QTemporaryDir dossier;
    const QString cheminExport = dossier.filePath(QStringLiteral("Registre.xlsx"));
    app_.services->fichiers->reponses.push_back(cheminExport);
    ecran->exporter()->click();
    QTRY_COMPARE_WITH_TIMEOUT(BarreMessages::de(ecran)->texteCourant(), "Fichier enregistré : " + cheminExport, 10000);
    QFile exporte(cheminExport);
    QVERIFY(exporte.open(QIODevice::ReadOnly));
    QVERIFY(exporte.readAll().startsWith("PK"));

    // Retour à tous les biens, puis une recherche qui ne trouve qu'un bien : sa fiche s'ouvre.
    choisir(ecran->barre()->filtreFamille(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(totalAffiche(ecran), tous, 10000);
    auto *recherche = ecran->findChild<QLineEdit *>(QStringLiteral("recherche-registre"));
    QVERIFY(recherche);
    recherche->setFocus();
    QTest::keyClicks(recherche, QStringLiteral("Latitude 5440"));
    QTest::keyClick(recherche, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(routeur->location(), QStringLiteral("/biens/1"), 10000);

    // La reprise d'un registre CSV : trois biens lisibles, une ligne en erreur écartée.
    routeur->aller(QStringLiteral("/registre"));
    QTRY_VERIFY_WITH_TIMEOUT((ecran = app_.fenetre->findChild<EcranRegistre *>()) && contenuLu(ecran), 10000);
    // La recherche est gardée d'un passage à l'autre : on l'efface.
    QAbstractButton *effacer = nullptr;
    QTRY_VERIFY((effacer = ecran->findChild<QAbstractButton *>(QStringLiteral("recherche-registre-effacer"))) &&
                effacer->isVisible());
    effacer->click();
    QTRY_COMPARE_WITH_TIMEOUT(totalAffiche(ecran), tous, 10000);
    const QString cheminReprise = dossier.filePath(QStringLiteral("Ancien registre.csv"));
    QFile reprise(cheminReprise);
    QVERIFY(reprise.open(QIODevice::WriteOnly));
    reprise.write("N° ancien;Désignation;Famille;Valeur d'origine;Date de mise en service;Cumul amortissements\n"
                  "R-1;Rayonnage d'archives;Mobilier de bureau;1 200 000;01/01/2020;480000\n"
                  "R-2;Photocopieur couleur;Matériel informatique;900000;01/07/2023;150000\n"
                  "R-3;Table basse;Mobilier de bureau;;01/01/2021;\n"
                  "R-4;Armoire forte;Mobilier de bureau;500000;01/01/2022;150000\n");
    reprise.close();
    app_.services->fichiers->reponses.push_back(cheminReprise);
    ecran->choisirAutreSaisie(QStringLiteral("import"));
    DialogueImportRegistre *dialogue = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialogue = qobject_cast<DialogueImportRegistre *>(HoteDialogues::dessus(ecran))), 10000);
    dialogue->boutonAction()->click();
    QTRY_COMPARE_WITH_TIMEOUT(dialogue->etat().etape, EtapeImport::colonnes, 10000);
    app_.capturer(QStringLiteral("registre-essai-import-colonnes"));
    dialogue->boutonAction()->click();
    QTRY_COMPARE_WITH_TIMEOUT(dialogue->etat().etape, EtapeImport::rapport, 10000);
    QVERIFY(dialogue->etat().analyse);
    QCOMPARE(dialogue->etat().analyse->aImporter, 3);
    QCOMPARE(dialogue->etat().analyse->enErreur, 1);
    // Cumuls au 31/12/2023, la veille du premier exercice ouvert : seule l'armoire diffère.
    QCOMPARE(dialogue->etat().analyse->ecartsCumul, 1);
    QVERIFY(!dialogue->boutonAction()->isEnabled());
    auto *ignorer = dialogue->findChild<QAbstractButton *>(QStringLiteral("import-ignorer"));
    QVERIFY(ignorer);
    ignorer->click();
    QTRY_VERIFY(dialogue->boutonAction()->isEnabled());
    app_.capturer(QStringLiteral("registre-essai-import-rapport"));
    dialogue->boutonAction()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!HoteDialogues::dessus(ecran), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(BarreMessages::de(ecran)->texteCourant().startsWith("3 biens repris au registre"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(totalAffiche(ecran), tous + 3, 10000);

    // Les biens repris se retrouvent par la recherche.
    recherche = ecran->findChild<QLineEdit *>(QStringLiteral("recherche-registre"));
    recherche->setFocus();
    QTest::keyClicks(recherche, QStringLiteral("Rayonnage"));
    QTRY_COMPARE_WITH_TIMEOUT(totalAffiche(ecran), 1, 10000);
    app_.capturer(QStringLiteral("registre-essai-repris"));
}

QTEST_MAIN(TestRegistre)
#include "tst_registre.moc"
