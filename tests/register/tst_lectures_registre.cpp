// L'état du registre : filtre, numéro de page, lecture de la page et des statistiques,
// lectures d'un bien et leur rafraîchissement, à travers le vrai client et le serveur factice.

#include "model/filtre_registre.h"
#include "model/lectures_bien.h"
#include "model/page_registre.h"
#include "support/dossier_ouvert.h"

#include <QTest>

#include <optional>

namespace {

using ParamsRecus = QList<QPair<QString, QString>>;

// Shortens the expected parameter lists. Keys are plain Latin-1 literals; values are QString
// because searches contain accents. The lists are compared with their order, so the order of
// parameters in a request is part of what the tests fix.
QPair<QString, QString> p(const char *cle, const QString &valeur)
{
    return {QString::fromLatin1(cle), valeur};
}

// Returns an empty page that repeats the requested number as current_page, which lets a test tell
// which answer has arrived. With last_page at 5, pages 2 and 3 used by the tests exist.
Json pageVide(qint64 page)
{
    return Json{{"data", Json::array()}, {"meta", {{"current_page", page}, {"last_page", 5}, {"total", 80}}}};
}

} // namespace

class TestLecturesRegistre : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function, and around each data row too, so
    // every row starts with a fresh open dossier.
    void init();
    void cleanup();

    void changerStatut_data();
    void changerStatut();
    void recherche_data();
    void recherche();
    void autreDossierRemetFiltreEtPage();
    void droitsRelusGardentFiltreEtPage();
    void pageEtStatistiquesLibereesFiltreGarde();
    void listesDUnBienSansStatut();
    void rafraichirComposantEtParent();

private:
    // These shortcuts ask the container on each call instead of keeping a reference, so they
    // follow the d_ that init rebuilds.
    NotificateurFiltreRegistre &filtre() { return d_->conteneur->notificateur(filtreRegistreProvider); }
    NumeroPage &numero() { return d_->conteneur->notificateur(numeroPageRegistreProvider); }
    qint64 page() { return d_->conteneur->lire(numeroPageRegistreProvider); }
    // Page du registre regardée, puis amenée à la page 3 du filtre par défaut.
    void afficherPageTrois();

    std::unique_ptr<DossierOuvert> d_;
};

void TestLecturesRegistre::init()
{
    d_ = std::make_unique<DossierOuvert>();
    QVERIFY(d_->ok);
    // The {d} in the pattern matches any dossier, which the switch from 3 to 4 depends on. A
    // request without a page number is answered as page 1.
    d_->serveur.repondreAvec("GET", "/api/dossiers/{d}/biens", [](const RequeteRecue &r) {
        return Reponse::json(pageVide(r.parametre(QStringLiteral("page")).value_or(QStringLiteral("1")).toLongLong()));
    });
}

void TestLecturesRegistre::cleanup()
{
    d_.reset();
}

// Common starting point: the page provider is watched, its first page has loaded, then page 3 has
// loaded, and the journal is empty.
void TestLecturesRegistre::afficherPageTrois()
{
    d_->surveiller(pageRegistreProvider);
    QVERIFY(d_->attendreValeur(pageRegistreProvider));
    QCOMPARE(numero().allerALaPage(3), qint64(3));
    // The provider may hold no value while loading, so this is tested before valeur() is called.
    // Checking currentPage makes sure that page 3 has arrived and that page 1 is not still being
    // shown.
    QTRY_VERIFY(d_->conteneur->lire(pageRegistreProvider).valeurOuNul() &&
                d_->conteneur->lire(pageRegistreProvider).valeur().currentPage == 3);
    // From here on the journal holds just what the test itself triggers, so the tests can check
    // for an empty journal or inspect every request.
    d_->serveur.effacerJournal();
}

// "actif" is the default status, so choosing it again is not a change and page 3 must stay. An
// empty optional means all statuses, which is a real change and goes back to page 1.
void TestLecturesRegistre::changerStatut_data()
{
    QTest::addColumn<std::optional<QString>>("statut");
    QTest::addColumn<qint64>("pageAttendue");

    QTest::addRow("même statut") << std::optional<QString>(QStringLiteral("actif")) << qint64(3);
    QTest::addRow("autre statut") << std::optional<QString>(QStringLiteral("brouillon")) << qint64(1);
    QTest::addRow("tous") << std::optional<QString>() << qint64(1);
}

void TestLecturesRegistre::changerStatut()
{
    QFETCH(std::optional<QString>, statut);
    QFETCH(qint64, pageAttendue);

    afficherPageTrois();
    // The copy replaces just the named field. Passing an empty status clears it; it does not mean
    // "leave as it is".
    filtre().changerFiltre(copierFiltreRegistre(d_->conteneur->lire(filtreRegistreProvider), {.statut = statut}));
    // Read straight after the change, without running the event loop: the page number must already
    // be right before any request leaves.
    QCOMPARE(page(), pageAttendue);

    if (pageAttendue == 3) {
        // Rien n'a changé : pas de relecture.
        d_->conteneur->traiterEnAttente();
        QVERIFY(!d_->conteneur->lire(pageRegistreProvider).enChargement());
        // Pending work has just been flushed, so a needless reload would already show as a loading
        // state or a request.
        QVERIFY(d_->serveur.requetes().isEmpty());
        return;
    }
    QTRY_VERIFY(!d_->lectures(QStringLiteral("/api/dossiers/3/biens")).isEmpty());
    QVERIFY(d_->attendreValeur(pageRegistreProvider));
    // Chaque requête partie depuis le changement demande la page 1 du nouveau filtre.
    ParamsRecus attendus{p("page", QStringLiteral("1"))};
    // With all statuses the parameter is left out altogether instead of being sent empty.
    if (statut)
        attendus << p("statut", *statut);
    attendus << p("racines", QStringLiteral("1"));
    // Checking every request and not just the last one catches a transient one that would combine
    // the new filter with the old page 3.
    for (const RequeteRecue &r : d_->lectures(QStringLiteral("/api/dossiers/3/biens")))
        QCOMPARE(r.parametres, attendus);
    QCOMPARE(d_->conteneur->lire(pageRegistreProvider).valeur().currentPage, 1);
}

// A search made only of spaces sends no q, yet still goes back to page 1. Spaces and tabs are
// removed at both ends while the inner space of "PC 12" stays. The plus sign must survive URL
// encoding, where it could otherwise come back as a space.
void TestLecturesRegistre::recherche_data()
{
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<std::optional<QString>>("q");

    QTest::addRow("espaces seuls") << QStringLiteral("   ") << std::optional<QString>();
    QTest::addRow("espaces autour") << QStringLiteral("  PC 12\t") << std::optional<QString>(QStringLiteral("PC 12"));
    QTest::addRow("accents et plus") << QStringLiteral("Bureau+chaise é")
                                     << std::optional<QString>(QStringLiteral("Bureau+chaise é"));
}

void TestLecturesRegistre::recherche()
{
    QFETCH(QString, saisie);
    QFETCH(std::optional<QString>, q);

    afficherPageTrois();
    filtre().changerFiltre(copierFiltreRegistre(d_->conteneur->lire(filtreRegistreProvider), {.q = saisie}));
    QTRY_VERIFY(!d_->lectures(QStringLiteral("/api/dossiers/3/biens")).isEmpty());
    ParamsRecus attendus{p("page", QStringLiteral("1"))};
    if (q)
        attendus << p("q", *q);
    attendus << p("statut", QStringLiteral("actif")) << p("racines", QStringLiteral("1"));
    // The status follows q in the request, and the default "actif" is kept because only q was
    // replaced in the filter.
    QCOMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/biens")).last().parametres, attendus);
}

void TestLecturesRegistre::autreDossierRemetFiltreEtPage()
{
    afficherPageTrois();
    FiltreRegistre lieuCinq = copierFiltreRegistre(d_->conteneur->lire(filtreRegistreProvider), {.lieu = 5});
    filtre().changerFiltre(lieuCinq);
    // The page is set after the filter because changing the filter goes back to page 1; in the
    // other order there would be no page left to reset.
    numero().allerALaPage(3);
    QTRY_VERIFY(d_->conteneur->lire(pageRegistreProvider).valeurOuNul() &&
                d_->conteneur->lire(pageRegistreProvider).valeur().currentPage == 3);

    QVERIFY(d_->choisirDossier(4));
    QCOMPARE(d_->conteneur->lire(filtreRegistreProvider), FiltreRegistre{});
    QCOMPARE(page(), qint64(1));
    QTRY_VERIFY(!d_->lectures(QStringLiteral("/api/dossiers/4/biens")).isEmpty());
    // None of the requests for dossier 4 may carry lieu 5 or page 3 over from dossier 3, not even
    // the first one.
    for (const RequeteRecue &r : d_->lectures(QStringLiteral("/api/dossiers/4/biens")))
        QCOMPARE(r.parametres, (ParamsRecus{p("page", QStringLiteral("1")), p("statut", QStringLiteral("actif")),
                                            p("racines", QStringLiteral("1"))}));
}

void TestLecturesRegistre::droitsRelusGardentFiltreEtPage()
{
    afficherPageTrois();
    const FiltreRegistre brouillons =
        copierFiltreRegistre(d_->conteneur->lire(filtreRegistreProvider), {.statut = QStringLiteral("brouillon")});
    filtre().changerFiltre(brouillons);
    // Comes after the filter change, which resets the page. Page 2 differs from the default, so an
    // unwanted reset would be visible.
    numero().allerALaPage(2);

    // Un profil relu donne un nouvel accès au même dossier : filtre et page restent.
    auto profil = std::make_shared<const Profil>(
        Profil{.utilisateur = {.id = 7}, .dossiers = {DossierOuvert::acces(3), DossierOuvert::acces(4)}});
    QVERIFY(d_->executer(d_->gestionnaire().remplacerProfil(profil)));
    d_->conteneur->traiterEnAttente();
    // Compares addresses, not contents: the current access must be the new object from the profile
    // just installed. Without this check the test could pass simply because nothing had been
    // replaced. Filter and page therefore depend on which dossier is open, not on the access
    // object.
    QVERIFY(d_->conteneur->lire(dossierCourantProvider).get() == profil->dossiers.first().get());
    QCOMPARE(d_->conteneur->lire(filtreRegistreProvider), brouillons);
    QCOMPARE(page(), qint64(2));
}

void TestLecturesRegistre::pageEtStatistiquesLibereesFiltreGarde()
{
    // Registered before the statistics are watched, since watching them starts the request.
    d_->serveur.repondre("GET", "/api/dossiers/3/biens/statistiques", Reponse::json(Json::object()));
    d_->surveiller(statistiquesBiensProvider);
    QVERIFY(d_->attendreValeur(statistiquesBiensProvider));
    afficherPageTrois();
    d_->lacher(pageRegistreProvider);
    d_->lacher(statistiquesBiensProvider);
    d_->conteneur->traiterEnAttente();
    // Once nobody watches them, the loaded page and the statistics are dropped, while the filter
    // and page number outlive them.
    QVERIFY(!d_->conteneur->existe(pageRegistreProvider));
    QVERIFY(!d_->conteneur->existe(statistiquesBiensProvider));
    // Revenir au registre retrouve sa page et la relit.
    QCOMPARE(page(), qint64(3));
    d_->surveiller(pageRegistreProvider);
    // The journal was emptied after page 3 had loaded, so any request found here comes from
    // watching the page again.
    QTRY_VERIFY(!d_->lectures(QStringLiteral("/api/dossiers/3/biens")).isEmpty());
    QCOMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/biens")).last().parametre(QStringLiteral("page")),
             std::optional<QString>(QStringLiteral("3")));
}

void TestLecturesRegistre::listesDUnBienSansStatut()
{
    // Both lists use the same address as the register and differ only by "parent" or "ensemble".
    d_->surveiller(composantsBienProvider(12));
    d_->surveiller(elementsEnsembleProvider(12));
    QVERIFY(d_->attendreValeur(composantsBienProvider(12)));
    QVERIFY(d_->attendreValeur(elementsEnsembleProvider(12)));
    QList<ParamsRecus> envoyes;
    for (const RequeteRecue &r : d_->lectures(QStringLiteral("/api/dossiers/3/biens")))
        envoyes << r.parametres;
    // The two requests may arrive in either order, so presence is checked first; the loop then
    // rejects anything else, such as a request carrying the register's status or "racines".
    QVERIFY(envoyes.contains(ParamsRecus{p("page", QStringLiteral("1")), p("parent", QStringLiteral("12"))}));
    QVERIFY(envoyes.contains(ParamsRecus{p("page", QStringLiteral("1")), p("ensemble", QStringLiteral("12"))}));
    for (const ParamsRecus &envoi : envoyes)
        QVERIFY(envoi == ParamsRecus({p("page", QStringLiteral("1")), p("parent", QStringLiteral("12"))}) ||
                envoi == ParamsRecus({p("page", QStringLiteral("1")), p("ensemble", QStringLiteral("12"))}));
}

void TestLecturesRegistre::rafraichirComposantEtParent()
{
    d_->serveur.repondreAvec("GET", "/api/dossiers/{d}/biens/{b}", [](const RequeteRecue &r) {
        return Reponse::json(Json{{"data", {{"id", r.variablesChemin.value(QStringLiteral("b")).toLongLong()}}}});
    });
    // Only the sheet of asset 12 is watched, so it is the one whose second reading can be counted
    // at the end. The count of 1 is the baseline.
    d_->surveiller(bienProvider(12));
    QVERIFY(d_->attendreValeur(bienProvider(12)));
    QCOMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/biens/12")).size(), 1);

    // Providers are identified by address. This works because calling a family twice with the same
    // number gives the same definition object, as the comparison below requires.
    QList<const DefinitionProvider *> vus;
    d_->conteneur->espionInvalidation = [&vus](const DefinitionProvider &def) { vus << &def; };
    rafraichirBien(*d_->conteneur, 12, 5);
    // The spy holds a reference to a local list, so it is removed as soon as the call under test
    // is over; later invalidations are not recorded either.
    d_->conteneur->espionInvalidation = nullptr;

    // Expected order: the five readings of asset 12, the same five for its parent 5, then the
    // register page and the statistics, twelve in all. A reading added to rafraichirBien has to be
    // added here at the same position.
    const QList<const DefinitionProvider *> attendus{&bienProvider(12),
                                                     &planBienProvider(12),
                                                     &composantsBienProvider(12),
                                                     &elementsEnsembleProvider(12),
                                                     &historiqueBienProvider(12),
                                                     &bienProvider(5),
                                                     &planBienProvider(5),
                                                     &composantsBienProvider(5),
                                                     &elementsEnsembleProvider(5),
                                                     &historiqueBienProvider(5),
                                                     &pageRegistreProvider,
                                                     &statistiquesBiensProvider};
    QCOMPARE(vus, attendus);
    // La fiche regardée est relue tout de suite.
    QTRY_COMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/biens/12")).size(), 2);
}

QTEST_MAIN(TestLecturesRegistre)
#include "tst_lectures_registre.moc"
