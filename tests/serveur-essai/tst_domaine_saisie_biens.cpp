// Les saisies autour des biens du serveur d'essai vues par le vrai client : un acompte versé se
// liste, s'impute une fois et ne se supprime plus ensuite ; un achat groupé inscrit ses biens au
// registre, factures ventilées ; sans les montants, rien ne s'écrit.

#include "support/outils_api.h"

#include "api/issue_inconnue.h"

#include "essai_domaine.h"
#include "support/serveur_factice.h"

#include <QTest>

#include <memory>

namespace {

Json acompte(qint64 montant)
{
    return Json{{"date", "2024-02-01"},
                {"fournisseur", "SOTRA Auto"},
                {"compte", "252"},
                {"montant", montant},
                {"piece", nullptr}};
}

} // namespace

class TestDomaineSaisieBiens : public QObject {
    Q_OBJECT

private slots:
    void acomptesVersesImputesSupprimes()
    {
        const std::optional<Essai> essai = demarrer();
        QVERIFY(essai);
        const auto c = client(*essai);
        // Les deux acomptes du dossier d'exemple, pas encore imputés.
        const qint64 semes = attendre(c->listerAcomptes(1, true)).size();
        QCOMPARE(semes, 2);
        const Acompte premier = attendre(c->creerAcompte(1, acompte(5000000)));
        const Acompte second = attendre(c->creerAcompte(1, acompte(200000)));
        QCOMPARE(attendre(c->listerAcomptes(1)).size(), semes + 2);
        // Un montant nul est refusé sous sa clé.
        const std::optional<ErreurApi> nul = erreurApiDe(c->creerAcompte(1, acompte(0)));
        QVERIFY(nul && nul->erreursChamps().contains(QStringLiteral("montant")));

        const PageBiens page = attendre(c->listerBiens(1, FiltreRegistre{}));
        const qint64 bien = page.data.first().id;
        const Acompte impute = attendre(c->imputerAcompte(1, premier.id, bien));
        QCOMPARE(impute.bienId, std::optional<qint64>(bien));
        QVERIFY(impute.imputeLe);
        // Imputé : il ne s'offre plus, ne s'impute pas deux fois et ne se supprime plus.
        const QList<Acompte> libres = attendre(c->listerAcomptes(1, true));
        QCOMPARE(libres.size(), semes + 1);
        QCOMPARE(libres.last().id, second.id);
        QVERIFY(erreurApiDe(c->imputerAcompte(1, premier.id, bien)));
        QVERIFY(erreurApiDe(c->supprimerAcompte(1, premier.id, QStringLiteral("Doublon"))));
        QCOMPARE(attendre(c->lireBien(1, bien)).acomptes.size(), 1);

        attendre(c->supprimerAcompte(1, second.id, QStringLiteral("Doublon")));
        QCOMPARE(attendre(c->listerAcomptes(1)).size(), semes + 1);
    }

    // Une création reprise avec sa clé (sa première réponse s'était perdue) ne crée rien de plus.
    void repriseAvecLaMemeCleNeCreeRien()
    {
        const std::optional<Essai> essai = demarrer();
        QVERIFY(essai);
        const auto c = client(*essai);
        const qint64 avant = attendre(c->listerAcomptes(1)).size();
        const QString cle = nouvelleCleIdempotence();
        auto creer = [&] {
            PorteeIdempotence portee(cle);
            return c->creerAcompte(1, acompte(300000));
        };
        const Acompte premier = attendre(creer());
        const Acompte repris = attendre(creer());
        QCOMPARE(repris.id, premier.id);
        QCOMPARE(attendre(c->listerAcomptes(1)).size(), avant + 1);
        // Une autre action, une autre clé : une autre création.
        PorteeIdempotence autre(nouvelleCleIdempotence());
        QCoro::Task<Acompte> nouvelle = c->creerAcompte(1, acompte(300000));
        QVERIFY(attendre(std::move(nouvelle)).id != premier.id);
        QCOMPARE(attendre(c->listerAcomptes(1)).size(), avant + 2);
    }

    void achatGroupeVentileEtInscrit()
    {
        const std::optional<Essai> essai = demarrer();
        QVERIFY(essai);
        const auto c = client(*essai);
        const qint64 avant = attendre(c->listerBiens(1, FiltreRegistre{})).total;
        const Json corps = Json::parse(R"({"piece": "FA-2024-118", "fournisseur": "Bureau Plus",
            "date_acquisition": "2024-06-03", "date_mise_en_service": "2024-06-03", "montant_ht": 1000, "tva": 0,
            "lignes": [{"designation": "Bureau", "famille_id": null, "lieu_id": null, "valeur_estimee": 1},
                       {"designation": "Fauteuil", "famille_id": null, "lieu_id": null, "valeur_estimee": 1},
                       {"designation": "Armoire", "famille_id": null, "lieu_id": null, "valeur_estimee": 1}]})");
        const QList<Bien> biens = attendre(c->creerAchatGroupe(1, corps));
        QCOMPARE(biens.size(), 3);
        QCOMPARE(biens.at(0).valeurOrigine, std::optional<qint64>(334));
        QCOMPARE(biens.at(1).valeurOrigine, std::optional<qint64>(333));
        QVERIFY(biens.at(0).numero && biens.at(0).numero != biens.at(1).numero);
        QVERIFY(biens.at(2).achatGroupe);
        QCOMPARE(biens.at(2).achatGroupe->biens.size(), 3);
        QCOMPARE(attendre(c->listerBiens(1, FiltreRegistre{})).total, avant + 3);
        // Une ligne sans désignation : refus sous sa position.
        Json refuse = corps;
        refuse["lignes"][1]["designation"] = "  ";
        const std::optional<ErreurApi> erreur = erreurApiDe(c->creerAchatGroupe(1, refuse));
        QVERIFY(erreur && erreur->erreursChamps().contains(QStringLiteral("lignes.1.designation")));
    }

    void sansLesMontantsRienNeSEcrit()
    {
        const std::optional<Essai> essai = demarrer();
        QVERIFY(essai);
        const auto koffi = client(*essai, QStringLiteral("koffi@exemple.ci"), QStringLiteral("Koffi-Essai-2026"));
        const std::optional<ErreurApi> erreur = erreurApiDe(koffi->creerAcompte(1, acompte(10)));
        QVERIFY(erreur);
        QCOMPARE(erreur->statut(), std::optional<int>(403));
    }
};

QTEST_GUILESS_MAIN(TestDomaineSaisieBiens)
#include "tst_domaine_saisie_biens.moc"
