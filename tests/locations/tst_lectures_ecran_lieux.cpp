// Lectures de l'écran des lieux : tous les lieux avec leurs biens et la bascule des lieux fermés,
// les biens d'un lieu, les types de lieu, et le rafraîchissement qui suit un changement de lieu.

#include "locations/lieux_provider.h"
#include "support/dossier_ouvert.h"

#include <QTest>

namespace {

using ParamsRecus = QList<QPair<QString, QString>>;

QPair<QString, QString> p(const char *cle, const char *valeur)
{
    return {QString::fromLatin1(cle), QString::fromLatin1(valeur)};
}

// Lieu 5 holds 7, and 50 is its sibling with a path that starts with the same text. The 40 assets
// of 50 make any leak into the subtree of 5 obvious.
const Json lieuxServis{{"data",
                        {{{"id", 1}, {"libelle", "Siège"}, {"chemin", "1"}, {"biens", 2}},
                         {{"id", 5}, {"parent_id", 1}, {"libelle", "Atelier"}, {"chemin", "1/5"}, {"biens", 3}},
                         {{"id", 50}, {"parent_id", 1}, {"libelle", "Annexe"}, {"chemin", "1/50"}, {"biens", 40}},
                         {{"id", 7}, {"parent_id", 5}, {"libelle", "Magasin"}, {"chemin", "1/5/7"}, {"biens", 1}}}}};

} // namespace

// Every test starts with a fresh DossierOuvert whose fake server answers the three routes of
// dossier 3. A test watches providers, waits for their values, then inspects both the decoded data
// and the requests logged by the server. Clearing that log between steps is what lets the later
// counts refer to a single action.
class TestLecturesEcranLieux : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tousLesLieuxEtLaBascule();
    void biensDUnLieu();
    void typesDeLieu();
    void rafraichirRelitLesLieux();

private:
    // The log is read again at each call, so this can be polled by QTRY_COMPARE while requests are
    // still arriving.
    QList<RequeteRecue> lieux() const { return d_->lectures(QStringLiteral("/api/dossiers/3/lieux")); }

    // Rebuilt by init() and destroyed by cleanup(), so neither provider values nor the request log
    // carry over to the next test.
    std::unique_ptr<DossierOuvert> d_;
};

void TestLecturesEcranLieux::init()
{
    d_ = std::make_unique<DossierOuvert>();
    QVERIFY(d_->ok);
    d_->serveur.repondre("GET", QStringLiteral("/api/dossiers/3/lieux"), Reponse::json(lieuxServis));
    // The answer is the same whatever the query. It holds one item but announces 61, so a total
    // taken from the list size would be caught.
    d_->serveur.repondreAvec("GET", QStringLiteral("/api/dossiers/3/biens"), [](const RequeteRecue &) {
        return Reponse::json(Json{{"data", {{{"id", 11}, {"designation", "Perceuse"}}}},
                                  {"meta", {{"current_page", 1}, {"last_page", 3}, {"total", 61}}}});
    });
    // The ids come in the order 2, 1 and the second type has no ordre, so the test covers both the
    // order kept and an absent field.
    d_->serveur.repondre(
        "GET", QStringLiteral("/api/dossiers/3/types-lieu"),
        Reponse::json(
            Json{{"data", {{{"id", 2}, {"libelle", "Bâtiment"}, {"ordre", 1}}, {{"id", 1}, {"libelle", "Site"}}}}}));
}

void TestLecturesEcranLieux::cleanup()
{
    d_.reset();
}

void TestLecturesEcranLieux::tousLesLieuxEtLaBascule()
{
    d_->surveiller(lieuxProvider);
    d_->surveiller(tousLieuxProvider);
    QVERIFY(d_->attendreValeur(lieuxProvider));
    QVERIFY(d_->attendreValeur(tousLieuxProvider));
    QCOMPARE(d_->conteneur->lire(lieuxFermesProvider), false);
    QList<ParamsRecus> envoyes;
    for (const RequeteRecue &r : lieux())
        envoyes << r.parametres;
    // The two reads may arrive in either order, so the count is checked first and then the
    // presence of each parameter list.
    QCOMPARE(envoyes.size(), 2);
    QVERIFY(envoyes.contains(ParamsRecus{}));
    QVERIFY(envoyes.contains(ParamsRecus{p("avec_biens", "1")}));
    // Les comptes du sous-arbre de 5 ne prennent pas ceux de 50.
    const IndexLieux index = d_->conteneur->lire(tousLieuxProvider).valeur();
    // 3 for lieu 5 plus 1 for lieu 7 gives 4; from the root, 2 + 3 + 40 + 1 = 46.
    QCOMPARE(index.compterBiensSousArbre(*index[5]), qint64(4));
    QCOMPARE(index.compterBiensSousArbre(*index[1]), qint64(46));

    // La bascule relit les lieux de l'écran, fermés compris ; les choix restent tels quels.
    d_->serveur.effacerJournal();
    d_->conteneur->notificateur(lieuxFermesProvider).basculer();
    QCOMPARE(d_->conteneur->lire(lieuxFermesProvider), true);
    // The read leaves asynchronously after the toggle, so the log is polled rather than checked at
    // once.
    QTRY_COMPARE(lieux().size(), 1);
    // The lists are compared in order: inactifs has to come before avec_biens.
    QCOMPARE(lieux().first().parametres, (ParamsRecus{p("inactifs", "1"), p("avec_biens", "1")}));
    QVERIFY(d_->attendreValeur(tousLieuxProvider));
    // The provider behind the choices must not have started reloading because of the toggle.
    QVERIFY(!d_->conteneur->lire(lieuxProvider).enChargement());

    // Without this the request from the first toggle would still be counted, and the expected size
    // of 1 would fail.
    d_->serveur.effacerJournal();
    d_->conteneur->notificateur(lieuxFermesProvider).basculer();
    QTRY_COMPARE(lieux().size(), 1);
    QCOMPARE(lieux().first().parametres, ParamsRecus{p("avec_biens", "1")});
}

void TestLecturesEcranLieux::biensDUnLieu()
{
    d_->surveiller(biensDuLieuProvider(7));
    QVERIFY(d_->attendreValeur(biensDuLieuProvider(7)));
    const QList<RequeteRecue> recues = d_->lectures(QStringLiteral("/api/dossiers/3/biens"));
    QCOMPARE(recues.size(), 1);
    // The filter is sent to the server: present assets, this lieu, top-level ones, first page. The
    // order of the parameters is part of the check.
    QCOMPARE(recues.first().parametres,
             (ParamsRecus{p("page", "1"), p("statut", "presents"), p("lieu", "7"), p("racines", "1")}));
    const PageBiens page = d_->conteneur->lire(biensDuLieuProvider(7)).valeur();
    // The total comes from meta, not from the single row received.
    QCOMPARE(page.total, qint64(61));
    QCOMPARE(page.data.size(), qsizetype(1));
}

void TestLecturesEcranLieux::typesDeLieu()
{
    d_->surveiller(typesLieuProvider);
    QVERIFY(d_->attendreValeur(typesLieuProvider));
    const QList<TypeLieu> types = d_->conteneur->lire(typesLieuProvider).valeur();
    QCOMPARE(types.size(), qsizetype(2));
    // The server's order is kept: sorting by id would put Site first.
    QCOMPARE(types.at(0).libelle, QStringLiteral("Bâtiment"));
    QCOMPARE(types.at(1).id, qint64(1));
}

void TestLecturesEcranLieux::rafraichirRelitLesLieux()
{
    // Five reads are made active and completed before the refresh, so the reads seen afterwards
    // can be put down to it.
    d_->surveiller(lieuxProvider);
    d_->surveiller(tousLieuxProvider);
    d_->surveiller(biensDuLieuProvider(5));
    d_->surveiller(biensDuLieuProvider(7));
    d_->surveiller(typesLieuProvider);
    for (const auto *provider : {&lieuxProvider, &tousLieuxProvider})
        QVERIFY(d_->attendreValeur(*provider));
    QVERIFY(d_->attendreValeur(biensDuLieuProvider(5)));
    QVERIFY(d_->attendreValeur(biensDuLieuProvider(7)));
    QVERIFY(d_->attendreValeur(typesLieuProvider));
    d_->serveur.effacerJournal();

    QList<const DefinitionProvider *> vus;
    // The spy holds a reference to the local list, so it must be removed before the test ends.
    // Removing it straight after the refresh also limits the record to the invalidations made
    // during that call.
    d_->conteneur->espionInvalidation = [&vus](const DefinitionProvider &def) { vus << &def; };
    rafraichirLieux(*d_->conteneur);
    d_->conteneur->espionInvalidation = nullptr;
    // Two fixed providers and the two watched members, 5 and 7, make four; typesLieuProvider is
    // not among them.
    QCOMPARE(vus.size(), qsizetype(4));
    QCOMPARE(vus.at(0), &tousLieuxProvider);
    QCOMPARE(vus.at(1), &lieuxProvider);
    // The order between the two members is left open, so they are compared as a set. Comparing
    // addresses relies on biensDuLieuProvider returning the same object for the same id.
    const QSet<const DefinitionProvider *> membres{vus.at(2), vus.at(3)};
    QCOMPARE(membres, (QSet<const DefinitionProvider *>{&biensDuLieuProvider(5), &biensDuLieuProvider(7)}));

    // Chaque lecture regardée repart, une fois ; les types ne sont pas relus.
    QTRY_COMPARE(lieux().size(), 2);
    // One request for lieu 5 and one for lieu 7.
    QTRY_COMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/biens")).size(), 2);
    QVERIFY(d_->attendreValeur(tousLieuxProvider));
    // This absence is checked last, once the expected reads have gone out, so a stray read of the
    // types has had time to appear.
    QVERIFY(d_->lectures(QStringLiteral("/api/dossiers/3/types-lieu")).isEmpty());
}

QTEST_MAIN(TestLecturesEcranLieux)
#include "tst_lectures_ecran_lieux.moc"
