// L'état de l'écran des étiquettes dans le conteneur : ce que garde un changement de dossier
// (options d'impression, dernière imprimante) et ce qu'il remet à zéro (filtre, sélections,
// source), et la lecture de la page au filtre courant.

#include "labels/etiquettes_providers.h"
#include "labels/imprimante_reseau.h"
#include "support/dossier_ouvert.h"

#include <QTest>

// Checks the shared state of the labels screen through the container: each test writes with a
// provider's notificateur and reads the result back with lire. A fresh DossierOuvert is built
// before each test and dropped after it, so a selection or filter left by one test cannot reach
// the next. Only the last test looks past the state, at the query that reaches the fake server.
class TestEtiquettesProviders : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A QVERIFY that fails in init makes Qt Test skip the test function, so the tests can use
        // d_ without checking it again.
        d_ = std::make_unique<DossierOuvert>();
        QVERIFY(d_->ok);
        // An empty list with a total of 0 is enough here: the tests look at the query sent, not at
        // the goods returned.
        d_->serveur.repondre("GET", QStringLiteral("/api/dossiers/{d}/biens"),
                             Reponse::json({{"data", Json::array()}, {"meta", {{"total", 0}}}}));
    }
    void cleanup() { d_.reset(); }

    void changerDeDossierRemetLEcranAZero()
    {
        Conteneur &c = *d_->conteneur;
        d_->surveiller(filtreEtiquettesProvider);
        d_->surveiller(selectionBiensEtiquettesProvider);
        d_->surveiller(selectionViergesProvider);
        d_->surveiller(modeViergesProvider);
        // Every state is first moved off the value checked later, otherwise a reset that did
        // nothing would pass unnoticed.
        c.notificateur(filtreEtiquettesProvider).choisirFiltre(QStringLiteral("toutes"));
        c.notificateur(filtreEtiquettesProvider).changerPage(3);
        c.notificateur(selectionBiensEtiquettesProvider).ajouterBiens({Bien{.id = 7}});
        c.notificateur(selectionViergesProvider).remplacer({QStringLiteral("PDP-000900-1")});
        c.notificateur(modeViergesProvider).choisir(true);
        c.notificateur(optionsImpressionProvider).changer({.codeBarres = true, .format = QStringLiteral("a4_40")});
        c.notificateur(imprimanteReseauProvider).retenir({QStringLiteral("10.0.0.9"), 6101});

        QVERIFY(d_->choisirDossier(4));
        // The reset may need turns of the event loop, hence the retrying checks first; the plain
        // checks that follow count on it being finished by then.
        QTRY_COMPARE(c.lire(filtreEtiquettesProvider), FiltreEtiquettes{});
        QTRY_VERIFY(c.lire(selectionBiensEtiquettesProvider).ordre.isEmpty());
        QVERIFY(c.lire(selectionViergesProvider).isEmpty());
        QVERIFY(!c.lire(modeViergesProvider));
        // From here on, the values that must survive: print options and last printer still hold
        // what was set before the switch.
        QVERIFY(c.lire(optionsImpressionProvider).codeBarres);
        QCOMPARE(c.lire(optionsImpressionProvider).format, QStringLiteral("a4_40"));
        QCOMPARE(c.lire(imprimanteReseauProvider)->port, 6101);
    }

    void notificateurDuFiltre()
    {
        auto &f = d_->conteneur->notificateur(filtreEtiquettesProvider);
        f.choisirLieu(12);
        f.chercher(QStringLiteral("chaise"));
        f.changerPage(4);
        QCOMPARE(d_->conteneur->lire(filtreEtiquettesProvider).page, 4);
        // Choosing another filter goes back to page 1, since page 4 of the old result may not
        // exist in the new one; place 12 and the search text stay.
        f.choisirFiltre(QStringLiteral("non_lues"));
        const FiltreEtiquettes apres = d_->conteneur->lire(filtreEtiquettesProvider);
        QCOMPARE(apres.page, 1);
        QCOMPARE(apres.lieu, std::optional<qint64>(12));
        QCOMPARE(apres.recherche, QStringLiteral("chaise"));
    }

    void selectionDansLOrdreDuChoix()
    {
        auto &s = d_->conteneur->notificateur(selectionBiensEtiquettesProvider);
        s.ajouterBiens({Bien{.id = 3}, Bien{.id = 1}});
        s.basculerBien(Bien{.id = 2});
        // Good 1 is already chosen, so it keeps its place and only 4 is appended: 3, 1, then 2,
        // then 4.
        s.ajouterBiens({Bien{.id = 1}, Bien{.id = 4}});
        QCOMPARE(d_->conteneur->lire(selectionBiensEtiquettesProvider).ordre, QList<qint64>({3, 1, 2, 4}));
        s.basculerBien(Bien{.id = 1});
        // Good 9 was never chosen and is ignored; toggling 1 off and removing 4 leaves 3, 2.
        s.retirerBiens({Bien{.id = 4}, Bien{.id = 9}});
        QCOMPARE(d_->conteneur->lire(selectionBiensEtiquettesProvider).ordre, QList<qint64>({3, 2}));
        s.vider();
        QVERIFY(d_->conteneur->lire(selectionBiensEtiquettesProvider).ordre.isEmpty());
    }

    void pageAuFiltreCourant()
    {
        d_->conteneur->notificateur(filtreEtiquettesProvider).choisirLieu(5);
        d_->conteneur->notificateur(filtreEtiquettesProvider).chercher(QStringLiteral("  bureau "));
        d_->surveiller(pageEtiquettesProvider);
        QVERIFY(d_->attendreValeur(pageEtiquettesProvider));
        const RequeteRecue r = d_->lectures(QStringLiteral("/api/dossiers/3/biens")).last();
        // No filter or page was chosen, so these are the defaults; the spaces typed around
        // "bureau" are gone from the query.
        QCOMPARE(r.parametre(QStringLiteral("etiquette")), QStringLiteral("a_imprimer"));
        QCOMPARE(r.parametre(QStringLiteral("lieu")), QStringLiteral("5"));
        QCOMPARE(r.parametre(QStringLiteral("q")), QStringLiteral("bureau"));
        QCOMPARE(r.parametre(QStringLiteral("page")), QStringLiteral("1"));
    }

private:
    std::unique_ptr<DossierOuvert> d_;
};

QTEST_GUILESS_MAIN(TestEtiquettesProviders)
#include "tst_etiquettes_providers.moc"
