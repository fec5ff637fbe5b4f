// L'écran des mouvements contre le serveur factice : bouton « Nouveau bon » selon les droits,
// nombre de bons et explication des étapes, bons terminés, historique (période calculée sur
// l'horloge du client, recherche différée, pied, textes vides, lignes), captures.

#include "banc_mouvements.h"
#include "locations/bon_carte.h"
#include "locations/ecran_mouvements.h"
#include "locations/historique_mouvements.h"
#include "locations/mouvements_ligne.h"
#include "shell/routes.h"
#include "socle/ui/routeur.h"
#include "ui/champ_elements.h"
#include "ui/pastille.h"
#include "ui/puce_choix.h"
#include "ui/saisie_iconee.h"
#include "ui/styles_texte_vues.h"
#include "ui/vue_lecture.h"

#include <QAbstractButton>

using namespace banc_mouvements;
using namespace std::chrono_literals;

class TestEcranMouvements : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { banc_.reset(); }

    void boutonNouveauBon_data();
    void boutonNouveauBon();
    void bonsEnCours();
    void aucunBonEnCours();
    void bonsTermines();
    void periode_data();
    void periode();
    void rechercheDifferee();
    void pied_data();
    void pied();
    void historiqueVide_data();
    void historiqueVide();
    void lignes();
    void captures();

private:
    EcranMouvements *ouvrir(const Json &enCours, const Json &termines = Json::array(),
                            const Json &mouvements = pageMouvementsJson(Json::array({mouvementJson(1, "transfert")})),
                            QStringList permissions = {QStringLiteral("biens.voir"), QStringLiteral("biens.modifier")});
    QList<RequeteRecue> historique() const { return banc_->lectures(cheminMouvements); }

    std::unique_ptr<BancEcran> banc_;
};

EcranMouvements *TestEcranMouvements::ouvrir(const Json &enCours, const Json &termines, const Json &mouvements,
                                             QStringList permissions)
{
    banc_ = std::make_unique<BancEcran>(optionsAvec(std::move(permissions)));
    if (!banc_->pret())
        return nullptr;
    repondreLectures(banc_->serveur, enCours, termines, mouvements);
    auto *ecran = banc_->montrer(new EcranMouvements(*banc_->conteneur));
    if (!QTest::qWaitFor([&] { return ecran->lectureBons()->etat() != VueLecture::Etat::chargement; }, 5000))
        return nullptr;
    return ecran;
}

void TestEcranMouvements::boutonNouveauBon_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<bool>("visible");
    QTest::addRow("modifier") << QStringList{"biens.voir", "biens.modifier"} << true;
    QTest::addRow("proposer") << QStringList{"biens.voir", "biens.proposer"} << true;
    QTest::addRow("lecture seule") << QStringList{"biens.voir"} << false;
}

void TestEcranMouvements::boutonNouveauBon()
{
    QFETCH(QStringList, permissions);
    EcranMouvements *ecran =
        ouvrir(Json::array({bonJson(1, "soumis")}), Json::array(), pageMouvementsJson(Json::array()), permissions);
    QVERIFY(ecran);
    QTEST(ecran->boutonNouveauBon()->isVisibleTo(ecran), "visible");
    // Sans le droit de demander, les bons se lisent et s'ouvrent quand même.
    auto *carte = banc_->trouver<CarteBon>(QStringLiteral("carte-bon-1"));
    QVERIFY(carte);
    QTest::mouseClick(carte, Qt::LeftButton);
    QTRY_VERIFY(banc_->visible(QStringLiteral("detail-bon")));
}

void TestEcranMouvements::bonsEnCours()
{
    EcranMouvements *ecran =
        ouvrir(Json::array({bonJson(1, "soumis", {.approuver = true, .executer = true}), bonJson(2, "approuve")}));
    QVERIFY(ecran);
    QTRY_VERIFY(banc_->trouver<Pastille>(QStringLiteral("bons-en-cours-nombre")));
    QCOMPARE(banc_->trouver<Pastille>(QStringLiteral("bons-en-cours-nombre"))->texte(), QStringLiteral("2"));
    QVERIFY(!banc_->trouver(QStringLiteral("aide-etapes-bon")));
    // Approuver passe avant la réception ; sans drapeau, le statut.
    QCOMPARE(banc_->trouver<CarteBon>(QStringLiteral("carte-bon-1"))->pastille()->texte(),
             QStringLiteral("À vous d’approuver"));
    QCOMPARE(banc_->trouver<CarteBon>(QStringLiteral("carte-bon-2"))->pastille()->texte(),
             QStringLiteral("Approuvé, à exécuter"));
}

void TestEcranMouvements::aucunBonEnCours()
{
    EcranMouvements *ecran = ouvrir(Json::array());
    QVERIFY(ecran);
    QTRY_VERIFY(banc_->visible(QStringLiteral("aide-etapes-bon")));
    QVERIFY(!banc_->trouver(QStringLiteral("bons-en-cours-nombre")));
    QCOMPARE(banc_->trouver<TextePeint>(QStringLiteral("aide-etapes-texte"))->texte(),
             QStringLiteral("Aucun bon en attente. Un bon passe par quatre étapes :"));
}

void TestEcranMouvements::bonsTermines()
{
    EcranMouvements *ecran = ouvrir(Json::array({bonJson(1, "soumis")}));
    QVERIFY(ecran);
    QTRY_VERIFY(banc_->trouver(QStringLiteral("historique-mouvements")));
    QTest::mouseClick(banc_->trouver<PuceChoix>(QStringLiteral("puce-bons-termines")), Qt::LeftButton);
    QTRY_VERIFY(banc_->visible(QStringLiteral("bons-termines-vide")));
    QCOMPARE(banc_->trouver<TextePeint>(QStringLiteral("bons-termines-vide"))->texte(),
             QStringLiteral("Aucun bon terminé pour l’instant."));
    const QList<RequeteRecue> lectures = banc_->lectures(cheminBons);
    QVERIFY(std::any_of(lectures.cbegin(), lectures.cend(), [](const RequeteRecue &r) {
        return r.parametre(QStringLiteral("statut")) == QStringLiteral("termines");
    }));
    QVERIFY(banc_->trouver<PuceChoix>(QStringLiteral("puce-bons-termines"))->choisie());
    QVERIFY(!banc_->trouver(QStringLiteral("historique-mouvements")) ||
            !banc_->visible(QStringLiteral("historique-mouvements")));
}

void TestEcranMouvements::periode_data()
{
    QTest::addColumn<QString>("periode");
    QTest::addColumn<QString>("du");
    QTest::addColumn<QString>("au");
    // L'horloge du client dit le 5 mars 2026, quelle que soit l'heure de la machine.
    QTest::addRow("30 derniers jours") << QStringLiteral("30j") << QStringLiteral("2026-02-04")
                                       << QStringLiteral("2026-03-05");
    QTest::addRow("l’an dernier") << QStringLiteral("annee_prec") << QStringLiteral("2025-01-01")
                                  << QStringLiteral("2025-12-31");
    QTest::addRow("ce mois-ci") << QStringLiteral("mois") << QStringLiteral("2026-03-01")
                                << QStringLiteral("2026-03-05");
}

void TestEcranMouvements::periode()
{
    QFETCH(QString, periode);
    EcranMouvements *ecran = ouvrir(Json::array());
    QVERIFY(ecran);
    banc_->horloge->fixer(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    banc_->serveur.effacerJournal();
    NotificateurFiltreMouvements &filtre = banc_->conteneur->notificateur(filtreMouvementsProvider);
    FiltreMouvements f = filtre.etat();
    f.periode = periode;
    filtre.changerFiltreMouvements(f);
    QTRY_COMPARE(historique().size(), 1);
    QTEST(parametreOuVide(historique().first(), QStringLiteral("du")), "du");
    QTEST(parametreOuVide(historique().first(), QStringLiteral("au")), "au");

    // Sans période : ni l'une ni l'autre borne.
    f.periode.reset();
    filtre.changerFiltreMouvements(f);
    QTRY_COMPARE(historique().size(), 2);
    QCOMPARE(parametreOuVide(historique().last(), QStringLiteral("du")), QStringLiteral("∅"));
    QCOMPARE(parametreOuVide(historique().last(), QStringLiteral("au")), QStringLiteral("∅"));
}

void TestEcranMouvements::rechercheDifferee()
{
    EcranMouvements *ecran = ouvrir(Json::array());
    QVERIFY(ecran);
    QTRY_COMPARE(historique().size(), 1);
    banc_->conteneur->notificateur(numeroPageMouvementsProvider).allerALaPage(3);
    QTRY_COMPARE(historique().size(), 2);
    banc_->serveur.effacerJournal();
    auto *saisie = banc_->trouver<SaisieIconee>(QStringLiteral("mouvements-recherche"));
    QVERIFY(saisie);
    QTest::keyClicks(saisie, QStringLiteral("  PDP-1 "));
    banc_->horloge->avancer(299ms);
    QCoreApplication::processEvents();
    QCOMPARE(historique().size(), 0);
    banc_->horloge->avancer(1ms);
    QTRY_COMPARE(historique().size(), 1);
    QCOMPARE(parametreOuVide(historique().first(), QStringLiteral("q")), QStringLiteral("PDP-1"));
    QCOMPARE(parametreOuVide(historique().first(), QStringLiteral("page")), QStringLiteral("1"));

    // La croix efface tout de suite, sans attendre 300 ms.
    auto *effacer = banc_->trouver<QAbstractButton>(QStringLiteral("mouvements-effacer-recherche"));
    QVERIFY(effacer && effacer->isVisible());
    QTest::mouseClick(effacer, Qt::LeftButton);
    QTRY_COMPARE(historique().size(), 2);
    QCOMPARE(parametreOuVide(historique().last(), QStringLiteral("q")), QStringLiteral("∅"));
    QVERIFY(!effacer->isVisible());
}

void TestEcranMouvements::pied_data()
{
    QTest::addColumn<int>("lignes");
    QTest::addColumn<qint64>("derniere");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("fleches");
    QTest::addRow("un mouvement") << 1 << qint64(1) << qint64(1) << QStringLiteral("1 mouvement") << false;
    QTest::addRow("une page de 37") << 37 << qint64(1) << qint64(37) << QStringLiteral("37 mouvements") << false;
    QTest::addRow("plusieurs pages") << 3 << qint64(4) << qint64(95) << QStringLiteral("Page 1 sur 4 · 95 mouvements")
                                     << true;
}

void TestEcranMouvements::pied()
{
    QFETCH(int, lignes);
    QFETCH(qint64, derniere);
    QFETCH(qint64, total);
    Json data = Json::array();
    for (int i = 0; i < lignes; ++i)
        data.push_back(mouvementJson(i + 1, "transfert"));
    EcranMouvements *ecran = ouvrir(Json::array(), Json::array(), pageMouvementsJson(data, 1, derniere, total));
    QVERIFY(ecran);
    QTRY_VERIFY(banc_->trouver<TextePeint>(QStringLiteral("mouvements-compte")));
    QTEST(banc_->trouver<TextePeint>(QStringLiteral("mouvements-compte"))->texte(), "texte");
    QTEST(bool(banc_->trouver(QStringLiteral("mouvements-page-suivante"))), "fleches");
    if (derniere > 1) {
        QVERIFY(!banc_->trouver<QAbstractButton>(QStringLiteral("mouvements-page-precedente"))->isEnabled());
        banc_->serveur.effacerJournal();
        QTest::mouseClick(banc_->trouver<QAbstractButton>(QStringLiteral("mouvements-page-suivante")), Qt::LeftButton);
        QTRY_COMPARE(historique().size(), 1);
        QCOMPARE(parametreOuVide(historique().first(), QStringLiteral("page")), QStringLiteral("2"));
    }
}

void TestEcranMouvements::historiqueVide_data()
{
    QTest::addColumn<bool>("filtre");
    QTest::addColumn<QString>("texte");
    QTest::addRow("sans filtre") << false << QStringLiteral("Aucun mouvement pour l’instant.");
    QTest::addRow("avec filtre") << true << QStringLiteral("Aucun mouvement ne correspond à ces filtres.");
}

void TestEcranMouvements::historiqueVide()
{
    QFETCH(bool, filtre);
    EcranMouvements *ecran = ouvrir(Json::array(), Json::array(), pageMouvementsJson(Json::array()));
    QTRY_COMPARE(historique().size(), 1);
    QVERIFY(ecran);
    if (filtre) {
        NotificateurFiltreMouvements &n = banc_->conteneur->notificateur(filtreMouvementsProvider);
        FiltreMouvements f = n.etat();
        f.type = TypeMouvement::sortie;
        n.changerFiltreMouvements(f);
        QTRY_COMPARE(historique().size(), 2);
    }
    // La réponse filtrée arrive après la demande : l'avis de la première lecture se voit encore.
    QFETCH(QString, texte);
    const auto avisVide = [this] {
        const TextePeint *avis = banc_->trouver<TextePeint>(QStringLiteral("mouvements-vide"));
        return avis ? avis->texte() : QString();
    };
    QTRY_COMPARE(avisVide(), texte);
    QVERIFY(!banc_->trouver(QStringLiteral("mouvements-pied")));
}

void TestEcranMouvements::lignes()
{
    Json supprime = mouvementJson(9, "sortie");
    supprime["bien"] = {{"id", nullptr}, {"numero", nullptr}, {"designation", nullptr}};
    EcranMouvements *ecran = ouvrir(Json::array(), Json::array(),
                                    pageMouvementsJson(Json::array({mouvementJson(1, "transfert", true), supprime})));
    QVERIFY(ecran);
    QTRY_COMPARE(ecran->findChildren<LigneMouvement *>().size(), 2);
    const QList<LigneMouvement *> vues = ecran->findChildren<LigneMouvement *>();
    LigneMouvement *bon = vues[0]->mouvement().bienId ? vues[0] : vues[1];
    LigneMouvement *sans = bon == vues[0] ? vues[1] : vues[0];
    QCOMPARE(bon->texteTitre(), QStringLiteral("Transfert · PDP-000001  Ordinateur portable Dell"));
    QCOMPARE(bon->texteDetail(), QStringLiteral("Bureau 12  →  Secrétariat"));
    QVERIFY(bon->pastilleSource());
    QCOMPARE(bon->pastilleSource()->texte(), QStringLiteral("Bon BT-2026-0001"));
    QCOMPARE(sans->texteTitre(), QStringLiteral("Sortie · Bien supprimé"));

    // Une ligne sans bien ne mène nulle part ; l'autre ouvre la fiche.
    QTest::mouseClick(sans, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(ecran->isVisible());
    QTest::mouseClick(bon, Qt::LeftButton);
    QTRY_COMPARE(banc_->conteneur->lire(routeurProvider)->location(), QStringLiteral("/biens/1"));
}

void TestEcranMouvements::captures()
{
    EcranMouvements *ecran = ouvrir(
        Json::array({bonJson(1, "soumis", {.approuver = true}), bonJson(2, "approuve", {.executer = true}, true)}),
        Json::array(),
        pageMouvementsJson(Json::array(
            {mouvementJson(1, "transfert", true), mouvementJson(2, "entree"), mouvementJson(3, "affectation")})));
    QVERIFY(ecran);
    QTRY_COMPARE(ecran->findChildren<LigneMouvement *>().size(), 3);
    banc_->capturerDeuxPalettes(QStringLiteral("mouvements-ecran"));
    ouvrir(Json::array());
    QTRY_VERIFY(banc_->visible(QStringLiteral("aide-etapes-bon")));
    banc_->capturerDeuxPalettes(QStringLiteral("mouvements-sans-bon"));
}

QTEST_MAIN(TestEcranMouvements)
#include "tst_ecran_mouvements.moc"
