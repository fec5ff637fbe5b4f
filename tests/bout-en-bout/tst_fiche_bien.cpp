// La fiche d'un bien de bout en bout, contre le serveur d'essai : ouverte depuis le registre,
// ses onglets parcourus, une photo jointe dont la vignette s'affiche à côté des photos
// d'exemple (JPEG, PNG, WebP), la visionneuse, l'historique qui la note ; puis un élément
// détaché de son ensemble et rattaché de nouveau par la recherche. Captures dans les deux palettes.

#include "api/client_api.h"
#include "api/session_providers.h"
#include "processus_essai.h"
#include "register/ecran_registre.h"
#include "register/fiche/ecran_fiche_bien.h"
#include "register/fiche/entete_fiche_bien.h"
#include "register/fiche/onglet_pieces_fiche.h"
#include "register/fiche/vues_pieces.h"
#include "shell/demarrage.h"
#include "shell/routes.h"
#include "socle/conteneur.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "support/capture.h"
#include "support/outils_api.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/liste_enregistrements.h"
#include "ui/palette.h"
#include "ui/styles_texte_vues.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

bool ficheLue(QWidget *fenetre)
{
    auto *fiche = fenetre->findChild<EcranFicheBien *>();
    return fiche && fiche->lecture()->etat() == VueLecture::Etat::contenu && fiche->corps();
}

void cliquer(QWidget *fenetre, const QString &cle)
{
    QAbstractButton *bouton = nullptr;
    QTRY_VERIFY2_WITH_TIMEOUT((bouton = fenetre->findChild<QAbstractButton *>(cle)) && bouton->isVisible(),
                              qPrintable(cle), 10000);
    QTest::mouseClick(bouton, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString titreEnsemble(QWidget *fenetre)
{
    QWidget *carte = fenetre->findChild<QWidget *>(QStringLiteral("carte-ensemble"));
    if (!carte)
        return {};
    const QList<TextePeint *> textes = carte->findChildren<TextePeint *>();
    return textes.isEmpty() ? QString() : textes.first()->texte();
}

} // namespace

class TestFicheBien : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void parcourirJoindreRattacher();

private:
    void seConnecter();
    void capturer(const QString &nom);

    std::unique_ptr<ProcessusEssai> serveur_;
    std::unique_ptr<ServicesFactices> services_;
    std::unique_ptr<Conteneur> conteneur_;
    std::unique_ptr<FenetrePrincipale> fenetre_;
};

void TestFicheBien::seConnecter()
{
    const std::shared_ptr<Routeur> routeur = conteneur_->lire(routeurProvider);
    QTRY_COMPARE_WITH_TIMEOUT(routeur->location(), QStringLiteral("/connexion"), 10000);
    auto *adresse = fenetre_->findChild<QLineEdit *>(QStringLiteral("connexion-adresse"));
    QTRY_VERIFY_WITH_TIMEOUT(adresse && adresse->isVisible(), 10000);
    adresse->setFocus();
    QTest::keyClicks(adresse, serveur_->adresse());
    auto *courriel = fenetre_->findChild<QLineEdit *>(QStringLiteral("connexion-email"));
    auto *secret = fenetre_->findChild<QLineEdit *>(QStringLiteral("connexion-mot-de-passe"));
    QVERIFY(courriel && secret);
    courriel->setFocus();
    QTest::keyClicks(courriel, QStringLiteral("awa@exemple.ci"));
    secret->setFocus();
    QTest::keyClicks(secret, QStringLiteral("Awa-Essai-2026"));
    QTest::keyClick(secret, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(routeur->location(), QStringLiteral("/tableau"), 15000);
}

void TestFicheBien::capturer(const QString &nom)
{
    for (const auto &[palette, suffixe] : {std::pair{&paletteClaire, "clair"}, {&paletteSombre, "sombre"}}) {
        appliquerPalette(*palette);
        installerTheme(construireTheme());
        QTest::qWait(30);
        enregistrerCapture(fenetre_.get(), QStringLiteral("fiche-essai-%1-%2").arg(nom, QLatin1String(suffixe)));
    }
    appliquerPalette(paletteClaire);
    installerTheme(construireTheme());
}

void TestFicheBien::parcourirJoindreRattacher()
{
    serveur_ = std::make_unique<ProcessusEssai>();
    QVERIFY2(serveur_->demarrer(), "serveur d'essai introuvable ou muet");
    services_ = std::make_unique<ServicesFactices>();
    conteneur_ = creerConteneur(ReglagesAffichage{}, services_->surcharges());
    fenetre_ = std::make_unique<FenetrePrincipale>(*conteneur_);
    fenetre_->resize(1440, 1000);
    fenetre_->show();
    QVERIFY(QTest::qWaitForWindowExposed(fenetre_.get()));
    seConnecter();
    if (QTest::currentTestFailed())
        return;
    const std::shared_ptr<Routeur> routeur = conteneur_->lire(routeurProvider);

    // Depuis le registre : la ligne de l'ordinateur portable ouvre sa fiche.
    routeur->aller(QStringLiteral("/registre"));
    EcranRegistre *registre = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((registre = fenetre_->findChild<EcranRegistre *>()) &&
                                 registre->lecture()->etat() == VueLecture::Etat::contenu &&
                                 registre->liste()->zoneLigne(1).isValid(),
                             10000);
    QTest::mouseClick(registre->liste()->tableau()->viewport(), Qt::LeftButton, {},
                      registre->liste()->zoneLigne(1).center());
    QTRY_COMPARE_WITH_TIMEOUT(routeur->location(), QStringLiteral("/biens/1"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ficheLue(fenetre_.get()), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(fenetre_->findChild<QWidget *>(QStringLiteral("tableau-amortissement-bien")), 10000);
    auto *entete = fenetre_->findChild<EnteteFicheBien *>(QStringLiteral("entete-fiche-bien"));
    QVERIFY(entete);
    QCOMPARE(entete->titre()->text(), QStringLiteral("Ordinateur portable Dell Latitude 5440"));
    capturer(QStringLiteral("amortissements"));

    // Les photos d'exemple : JPEG, PNG et WebP, chacune avec sa vignette.
    cliquer(fenetre_.get(), QStringLiteral("onglet-pieces"));
    OngletPiecesFiche *pieces = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((pieces = fenetre_->findChild<OngletPiecesFiche *>()), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(fenetre_->findChildren<VignetteCliquable *>().size(), 3, 10000);
    for (VignetteCliquable *v : fenetre_->findChildren<VignetteCliquable *>())
        QTRY_COMPARE_WITH_TIMEOUT(v->etat(), VignetteCliquable::Etat::image, 10000);

    // Une photo jointe : sa vignette vient s'ajouter.
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("Étiquette collée.png"));
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor(0xc2, 0x41, 0x0c));
    QPainter peintre(&image);
    peintre.fillRect(QRect(200, 150, 400, 300), Qt::white);
    peintre.end();
    QVERIFY(image.save(chemin, "PNG"));
    services_->fichiers->reponses.push_back(chemin);
    cliquer(fenetre_.get(), QStringLiteral("ajouter-photo"));
    QTRY_COMPARE_WITH_TIMEOUT(BarreMessages::de(fenetre_.get())->texteCourant(),
                              QStringLiteral("Photo « Étiquette collée.png » jointe à la fiche."), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(fenetre_->findChildren<VignetteCliquable *>().size(), 4, 10000);
    VignetteCliquable *nouvelle = nullptr;
    for (VignetteCliquable *v : fenetre_->findChildren<VignetteCliquable *>())
        if (v->toolTip() == QStringLiteral("Étiquette collée.png"))
            nouvelle = v;
    QVERIFY(nouvelle);
    QTRY_COMPARE_WITH_TIMEOUT(nouvelle->etat(), VignetteCliquable::Etat::image, 10000);
    capturer(QStringLiteral("pieces"));

    // La visionneuse : la photo entière.
    QTest::mouseClick(nouvelle, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(fenetre_->findChild<QWidget *>(QStringLiteral("photo-en-grand")), 10000);
    capturer(QStringLiteral("visionneuse"));
    cliquer(fenetre_.get(), QStringLiteral("visionneuse-fermer"));
    QTRY_COMPARE(HoteDialogues::nombreOuverts(fenetre_.get()), 0);

    // L'historique note la pièce jointe.
    cliquer(fenetre_.get(), QStringLiteral("onglet-mouvements"));
    QTRY_VERIFY_WITH_TIMEOUT(fenetre_->findChild<TextePeint *>(QStringLiteral("evenement")), 10000);
    QCOMPARE(fenetre_->findChild<TextePeint *>(QStringLiteral("evenement"))->texte(),
             QStringLiteral("Pièce jointe ajoutée"));
    capturer(QStringLiteral("mouvements"));
    cliquer(fenetre_.get(), QStringLiteral("onglet-composants"));
    QTRY_VERIFY_WITH_TIMEOUT(fenetre_->findChild<QWidget *>(QStringLiteral("onglet-composants-fiche")), 10000);
    capturer(QStringLiteral("composants"));

    // Une tête d'ensemble du registre engendré, et l'un de ses éléments.
    const std::shared_ptr<ClientApi> client = conteneur_->lire(clientApiProvider);
    std::optional<Bien> tete;
    for (qint64 page = 1; page <= 20 && !tete; ++page)
        for (const Bien &b : attendre(client->listerBiens(1, FiltreRegistre{}, page)).data)
            if (b.elements >= 2 && !tete)
                tete = b;
    QVERIFY(tete);
    FiltreRegistre duSet;
    duSet.statut = std::nullopt;
    duSet.ensemble = tete->id;
    const QList<Bien> elements = attendre(client->listerBiens(1, duSet, 1)).data;
    QCOMPARE(qint64(elements.size()), tete->elements);
    const Bien element = elements.first();

    routeur->aller(QStringLiteral("/biens/") + QString::number(tete->id));
    QTRY_VERIFY_WITH_TIMEOUT(ficheLue(fenetre_.get()), 10000);
    const QString avant = QStringLiteral("Éléments de l’ensemble (%1)").arg(tete->elements);
    QTRY_COMPARE_WITH_TIMEOUT(titreEnsemble(fenetre_.get()), avant, 10000);
    cliquer(fenetre_.get(), QStringLiteral("detacher-%1").arg(element.id));
    QTRY_COMPARE_WITH_TIMEOUT(titreEnsemble(fenetre_.get()),
                              tete->elements - 1 >= 1
                                  ? QStringLiteral("Éléments de l’ensemble (%1)").arg(tete->elements - 1)
                                  : QStringLiteral("Ensemble"),
                              10000);
    QVERIFY(!attendre(client->lireBien(1, element.id)).ensembleId);
    capturer(QStringLiteral("detache"));

    // Rattaché de nouveau : la recherche le retrouve par son numéro.
    cliquer(fenetre_.get(), QStringLiteral("rattacher-element"));
    QLineEdit *champ = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((champ = fenetre_->findChild<QLineEdit *>(QStringLiteral("chercher-element"))), 10000);
    QTest::keyClicks(champ, *element.numero);
    cliquer(fenetre_.get(), QStringLiteral("resultat-%1").arg(element.id));
    QTRY_COMPARE_WITH_TIMEOUT(titreEnsemble(fenetre_.get()), avant, 10000);
    QCOMPARE(attendre(client->lireBien(1, element.id)).ensembleId, std::optional<qint64>(tete->id));
    capturer(QStringLiteral("rattache"));

    // L'historique de l'élément dit les deux changements d'ensemble, le plus récent d'abord.
    routeur->aller(QStringLiteral("/biens/") + QString::number(element.id));
    QTRY_VERIFY_WITH_TIMEOUT(ficheLue(fenetre_.get()), 10000);
    cliquer(fenetre_.get(), QStringLiteral("onglet-mouvements"));
    QTRY_VERIFY_WITH_TIMEOUT(fenetre_->findChild<TextePeint *>(QStringLiteral("detail")), 10000);
    QStringList details;
    for (TextePeint *t : fenetre_->findChildren<TextePeint *>(QStringLiteral("detail")))
        details << t->texte();
    const QString id = QString::number(tete->id);
    QCOMPARE(details.mid(0, 2), (QStringList{QStringLiteral("Ensemble : — → ") + id,
                                             QStringLiteral("Ensemble : ") + id + QStringLiteral(" → —")}));
    capturer(QStringLiteral("historique-element"));

    fenetre_.reset();
    conteneur_.reset();
}

QTEST_MAIN(TestFicheBien)
#include "tst_fiche_bien.moc"
