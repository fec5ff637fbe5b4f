// Lectures du dossier côté lieux et mouvements : lieux ouverts, familles (relues pour un
// autre dossier seulement), bons par état, historique des mouvements avec son filtre et sa page.

#include "locations/bons_provider.h"
#include "locations/familles_provider.h"
#include "locations/historique_mouvements.h"
#include "locations/lieux_provider.h"
#include "support/dossier_ouvert.h"

#include <QTest>

#include <optional>

namespace {

using ParamsRecus = QList<QPair<QString, QString>>;

// The value is a QString so that computed texts, such as the one from texteJson, can be passed as
// well as literals.
QPair<QString, QString> p(const char *cle, const QString &valeur)
{
    return {QString::fromLatin1(cle), valeur};
}

} // namespace

// Lets the optional type travel through QVariant for addColumn and QFETCH. The macro has to stay
// at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<TypeMouvement>)

class TestLecturesLieux : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lieuxOuvertsSansDrapeau();
    void famillesSuiventLIdDuDossier();
    void bonsEnCoursEtTermines();
    void changerGenre_data();
    void changerGenre();
    void rechercheRognee_data();
    void rechercheRognee();
    void autreDossierRemetHistorique();

private:
    // The notifier is fetched from the current container at each call, so no reference outlives
    // the test that replaces d_.
    NotificateurFiltreMouvements &filtre() { return d_->conteneur->notificateur(filtreMouvementsProvider); }
    NumeroPage &numero() { return d_->conteneur->notificateur(numeroPageMouvementsProvider); }
    qint64 page() { return d_->conteneur->lire(numeroPageMouvementsProvider); }
    // The dossier can be given so that a test can look at reads made after switching to another
    // one.
    QList<RequeteRecue> mouvements(qint64 dossier = 3)
    {
        return d_->lectures(QStringLiteral("/api/dossiers/%1/mouvements").arg(dossier));
    }
    // Historique regardé, filtré sur les transferts, à la page 3.
    void afficherTransfertsPageTrois();

    // Holds the server, the container and the open dossier for one test; the short helpers above
    // go through it and work only between init() and cleanup().
    std::unique_ptr<DossierOuvert> d_;
};

void TestLecturesLieux::init()
{
    d_ = std::make_unique<DossierOuvert>();
    QVERIFY(d_->ok);
    // The route takes any dossier, which the switch to dossier 4 needs. The answer repeats the
    // requested page, 1 if absent, so currentPage tells which request a value came from.
    d_->serveur.repondreAvec("GET", "/api/dossiers/{d}/mouvements", [](const RequeteRecue &r) {
        const qint64 page = r.parametre(QStringLiteral("page")).value_or(QStringLiteral("1")).toLongLong();
        return Reponse::json(
            Json{{"data", Json::array()}, {"meta", {{"current_page", page}, {"last_page", 4}, {"total", 70}}}});
    });
    // Routes without their own answer, such as familles and transferts, get an empty list, enough
    // for tests that look at requests rather than content.
    d_->serveur.definirReponseParDefaut(Reponse::json(Json{{"data", Json::array()}}));
}

void TestLecturesLieux::cleanup()
{
    d_.reset();
}

// The order matters: changing the type sends the page back to 1, so page 3 must be chosen after
// the filter.
void TestLecturesLieux::afficherTransfertsPageTrois()
{
    d_->surveiller(historiqueMouvementsProvider);
    filtre().changerFiltreMouvements(FiltreMouvements{.type = TypeMouvement::transfert});
    QCOMPARE(numero().allerALaPage(3), qint64(3));
    // The first condition guards the second, since there may be no value yet. Waiting for page 3
    // itself prevents an earlier answer from ending the wait too soon.
    QTRY_VERIFY(d_->conteneur->lire(historiqueMouvementsProvider).valeurOuNul() &&
                d_->conteneur->lire(historiqueMouvementsProvider).valeur().currentPage == 3);
    // Callers then see only requests caused by their own change.
    d_->serveur.effacerJournal();
}

void TestLecturesLieux::lieuxOuvertsSansDrapeau()
{
    d_->serveur.repondre(
        "GET", "/api/dossiers/3/lieux",
        Reponse::json(Json{{"data",
                            {{{"id", 1}, {"libelle", "Siège"}, {"chemin", "1/"}},
                             {{"id", 2}, {"parent_id", 1}, {"libelle", "Atelier"}, {"chemin", "1/2/"}}}}}));
    d_->surveiller(lieuxProvider);
    QVERIFY(d_->attendreValeur(lieuxProvider));
    // The plain list of open lieux is requested with no parameter, neither inactifs nor
    // avec_biens.
    QVERIFY(d_->lectures(QStringLiteral("/api/dossiers/3/lieux")).last().parametres.isEmpty());
    const IndexLieux index = d_->conteneur->lire(lieuxProvider).valeur();
    QCOMPARE(index.libelleCheminLieu(2), QStringLiteral("Siège › Atelier"));
}

void TestLecturesLieux::famillesSuiventLIdDuDossier()
{
    const QString trois = QStringLiteral("/api/dossiers/3/familles");
    d_->surveiller(famillesProvider);
    QVERIFY(d_->attendreValeur(famillesProvider));

    // Un profil relu (nouvel accès au même dossier) ne relit pas les familles.
    auto profil = std::make_shared<const Profil>(
        Profil{.utilisateur = {.id = 7}, .dossiers = {DossierOuvert::acces(3), DossierOuvert::acces(4)}});
    QVERIFY(d_->executer(d_->gestionnaire().remplacerProfil(profil)));
    // Pending work has to run before the absence of a reload is checked, or the next lines could
    // pass simply by being too early.
    d_->conteneur->traiterEnAttente();
    QVERIFY(!d_->conteneur->lire(famillesProvider).enChargement());
    // The one read is the initial load.
    QCOMPARE(d_->lectures(trois).size(), 1);

    QVERIFY(d_->choisirDossier(4));
    QTRY_VERIFY(!d_->lectures(QStringLiteral("/api/dossiers/4/familles")).isEmpty());
}

void TestLecturesLieux::bonsEnCoursEtTermines()
{
    d_->surveiller(bonsProvider(false));
    d_->surveiller(bonsProvider(true));
    QVERIFY(d_->attendreValeur(bonsProvider(false)));
    QVERIFY(d_->attendreValeur(bonsProvider(true)));
    QList<ParamsRecus> envoyes;
    // Both states use the same route and differ by statut alone, which is omitted for the bons in
    // progress.
    for (const RequeteRecue &r : d_->lectures(QStringLiteral("/api/dossiers/3/transferts")))
        envoyes << r.parametres;
    QVERIFY(envoyes.contains(ParamsRecus{}));
    QVERIFY(envoyes.contains(ParamsRecus{p("statut", QStringLiteral("termines"))}));
}

void TestLecturesLieux::changerGenre_data()
{
    QTest::addColumn<std::optional<TypeMouvement>>("genre");
    QTest::addColumn<qint64>("pageAttendue");

    QTest::addRow("même genre") << std::optional<TypeMouvement>(TypeMouvement::transfert) << qint64(3);
    QTest::addRow("autre genre") << std::optional<TypeMouvement>(TypeMouvement::sortie) << qint64(1);
    // An empty genre removes the type filter, which counts as a change and so goes back to page 1.
    QTest::addRow("tous") << std::optional<TypeMouvement>() << qint64(1);
}

void TestLecturesLieux::changerGenre()
{
    QFETCH(std::optional<TypeMouvement>, genre);
    QFETCH(qint64, pageAttendue);

    afficherTransfertsPageTrois();
    // The current filter is copied and one field replaced, so the other criteria stay identical
    // and only the type can cause a reaction.
    FiltreMouvements nouveau = d_->conteneur->lire(filtreMouvementsProvider);
    nouveau.type = genre;
    filtre().changerFiltreMouvements(nouveau);
    QCOMPARE(page(), pageAttendue);
    // Setting an equal filter must do nothing: page 3 stays, nothing loads, and the whole server
    // log is empty, not just the movements.
    if (pageAttendue == 3) {
        d_->conteneur->traiterEnAttente();
        QVERIFY(!d_->conteneur->lire(historiqueMouvementsProvider).enChargement());
        QVERIFY(d_->serveur.requetes().isEmpty());
        return;
    }
    QTRY_VERIFY(!mouvements().isEmpty());
    ParamsRecus attendus{p("page", QStringLiteral("1"))};
    if (genre)
        attendus << p("type", texteJson(*genre));
    // Each request is checked, so an intermediate one pairing the new type with the old page 3, or
    // page 1 with the old type, makes the test fail.
    for (const RequeteRecue &r : mouvements())
        QCOMPARE(r.parametres, attendus);
}

void TestLecturesLieux::rechercheRognee_data()
{
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<std::optional<QString>>("q");

    // A search made of spaces must not send an empty q: the parameter disappears.
    QTest::addRow("espaces seuls") << QStringLiteral("  ") << std::optional<QString>();
    QTest::addRow("espaces autour") << QStringLiteral(" ET-0042  ")
                                    << std::optional<QString>(QStringLiteral("ET-0042"));
}

void TestLecturesLieux::rechercheRognee()
{
    QFETCH(QString, saisie);
    QFETCH(std::optional<QString>, q);

    afficherTransfertsPageTrois();
    FiltreMouvements nouveau = d_->conteneur->lire(filtreMouvementsProvider);
    nouveau.recherche = saisie;
    filtre().changerFiltreMouvements(nouveau);
    QTRY_VERIFY(!mouvements().isEmpty());
    // The page returns to 1 in both rows, even when the typed text trims down to nothing, and the
    // transfer type chosen earlier is kept.
    ParamsRecus attendus{p("page", QStringLiteral("1")), p("type", QStringLiteral("transfert"))};
    if (q)
        attendus << p("q", *q);
    QCOMPARE(mouvements().last().parametres, attendus);
}

void TestLecturesLieux::autreDossierRemetHistorique()
{
    afficherTransfertsPageTrois();
    QVERIFY(d_->choisirDossier(4));
    // Filter and page are reset as soon as the dossier changes, before its first answer is
    // awaited.
    QCOMPARE(d_->conteneur->lire(filtreMouvementsProvider), FiltreMouvements{});
    QCOMPARE(page(), qint64(1));
    QTRY_VERIFY(!mouvements(4).isEmpty());
    // No request to dossier 4 may carry the old type or page 3, not even a first one sent before
    // the reset.
    for (const RequeteRecue &r : mouvements(4))
        QCOMPARE(r.parametres, ParamsRecus{p("page", QStringLiteral("1"))});
}

QTEST_MAIN(TestLecturesLieux)
#include "tst_lectures_lieux.moc"
