// Le domaine des lieux du serveur d'essai vu par le vrai client : une création, un renommage, un
// déplacement (chemins et codes complets refaits sous le lieu), une fermeture qui prend le
// sous-arbre, une suppression refusée puis permise, la proposition de code, les types et les droits.

#include "api/issue_inconnue.h"

#include "essai_domaine.h"
#include "support/outils_api.h"
#include "support/serveur_factice.h"

#include <QTest>

#include <memory>

namespace {

std::optional<Lieu> lieuDe(const QList<Lieu> &lieux, qint64 id)
{
    for (const Lieu &lieu : lieux)
        if (lieu.id == id)
            return lieu;
    return std::nullopt;
}

qint64 lignesJournal(ClientEssai &client)
{
    const Json page = attendre(client.envoyerGet(QStringLiteral("/dossiers/1/journal")));
    return page.at("meta").at("total").get<qint64>();
}

} // namespace

class TestDomaineLieux : public QObject {
    Q_OBJECT

private slots:
    void creerDeplacerFermerSupprimer()
    {
        try {
            creerDeplacerFermerSupprimerCorps();
        } catch (const ErreurApi &e) {
            QFAIL(qPrintable(e.message()));
        }
    }

    void creerDeplacerFermerSupprimerCorps()
    {
        const std::optional<Essai> essai = demarrer();
        QVERIFY(essai);
        const auto c = client(*essai);
        const Lieu site =
            attendre(c->creerLieu(1, Json{{"libelle", "Site de Yopougon"}, {"code", "syp"}, {"parent_id", nullptr}}));
        QCOMPARE(site.code, std::optional<QString>("SYP"));
        QCOMPARE(site.chemin, QString::number(site.id));
        const Lieu salle =
            attendre(c->creerLieu(1, Json{{"libelle", "Salle 4"}, {"code", "S4"}, {"parent_id", site.id}}));
        QCOMPARE(salle.codeComplet, std::optional<QString>("SYP-S4"));
        // Un code déjà pris parmi les frères : refusé sous son champ.
        const std::optional<ErreurApi> doublon =
            erreurApiDe(c->creerLieu(1, Json{{"libelle", "Autre"}, {"code", "s4"}, {"parent_id", site.id}}));
        QVERIFY(doublon);
        QVERIFY(doublon->erreursChamps().contains(QStringLiteral("code")));

        // Déplacer le site sous le siège refait le chemin et le code complet de la salle.
        attendre(c->modifierLieu(1, site.id, Json{{"parent_id", 1}}));
        QList<Lieu> lieux = attendre(c->listerLieux(1, true, true));
        QCOMPARE(lieuDe(lieux, salle.id)->chemin, QStringLiteral("1/%1/%2").arg(site.id).arg(salle.id));
        QCOMPARE(lieuDe(lieux, salle.id)->codeComplet, std::optional<QString>("S01-SYP-S4"));
        // Pas sous lui-même ni sous un descendant.
        QVERIFY(erreurApiDe(c->modifierLieu(1, site.id, Json{{"parent_id", salle.id}})));
        attendre(c->modifierLieu(1, salle.id, Json{{"libelle", "Salle de réunion 4"}}));

        // Fermer le site ferme la salle ; on ne rouvre pas la salle sous un site fermé.
        attendre(c->modifierLieu(1, site.id, Json{{"actif", false}}));
        QVERIFY(!lieuDe(attendre(c->listerLieux(1)), salle.id));
        lieux = attendre(c->listerLieux(1, true, false));
        QCOMPARE(lieuDe(lieux, salle.id)->libelle, QStringLiteral("Salle de réunion 4"));
        QVERIFY(!lieuDe(lieux, salle.id)->actif);
        QVERIFY(erreurApiDe(c->modifierLieu(1, salle.id, Json{{"actif", true}})));

        // Un lieu qui contient un autre lieu, ou qui a servi, ne s'efface pas.
        QVERIFY(erreurApiDe(c->supprimerLieu(1, site.id)));
        QVERIFY(erreurApiDe(c->supprimerLieu(1, 3)));
        attendre(c->supprimerLieu(1, salle.id));
        attendre(c->supprimerLieu(1, site.id));
        QVERIFY(!lieuDe(attendre(c->listerLieux(1, true, false)), site.id));
    }

    void propositionDeCode()
    {
        const std::optional<Essai> essai = demarrer();
        QVERIFY(essai);
        const auto c = client(*essai);
        // Sous le siège, le type des frères (Bâtiment, B et deux chiffres) et le premier numéro libre.
        const PropositionLieu batiment = attendre(c->lirePropositionLieu(1, QString(), 1, false, std::nullopt));
        QCOMPARE(batiment.typeLieuId, std::optional<qint64>(2));
        QVERIFY(!batiment.dApresLeNom);
        QVERIFY(batiment.code.startsWith(QStringLiteral("B")));
        // Sans type : le code vient du nom.
        const PropositionLieu sansType =
            attendre(c->lirePropositionLieu(1, QStringLiteral("Usine de Yopougon"), 1, true, std::nullopt));
        QVERIFY(sansType.dApresLeNom);
        QCOMPARE(sansType.code, QStringLiteral("UDY"));
        QVERIFY(!sansType.typeLieuId);
    }

    void typesDeLieu()
    {
        const std::optional<Essai> essai = demarrer();
        QVERIFY(essai);
        const auto c = client(*essai);
        const TypeLieu atelier = attendre(c->creerOuModifierTypeLieu(
            1, std::nullopt, Json{{"libelle", "Atelier"}, {"ordre", 2}, {"prefixe", "at"}, {"chiffres", 2}}));
        QCOMPARE(atelier.prefixe, std::optional<QString>("AT"));
        const std::optional<ErreurApi> refus = erreurApiDe(c->creerOuModifierTypeLieu(
            1, std::nullopt, Json{{"libelle", "Trop"}, {"ordre", 0}, {"prefixe", "ABCDEFG"}, {"chiffres", 9}}));
        QVERIFY(refus);
        QVERIFY(refus->erreursChamps().contains(QStringLiteral("prefixe")));
        QVERIFY(refus->erreursChamps().contains(QStringLiteral("chiffres")));
        attendre(c->creerOuModifierTypeLieu(
            1, atelier.id, Json{{"libelle", "Atelier"}, {"ordre", 2}, {"prefixe", ""}, {"chiffres", nullptr}}));
        QList<TypeLieu> types = attendre(c->listerTypesLieu(1));
        QVERIFY(!types.last().chiffres);
        // Retirer un type : ses lieux le perdent et gardent leur code.
        attendre(c->supprimerTypeLieu(1, 3));
        const QList<Lieu> lieux = attendre(c->listerLieux(1));
        QVERIFY(!lieuDe(lieux, 3)->typeLieuId);
        QCOMPARE(lieuDe(lieux, 3)->code, std::optional<QString>("P101"));
        const qint64 avant = attendre(c->listerTypesLieu(1)).size();
        attendre(c->ajouterTypesLieuProposes(1));
        types = attendre(c->listerTypesLieu(1));
        QCOMPARE(types.last().libelle, QStringLiteral("Bureau ou salle"));
        QVERIFY(types.size() > avant);
    }

    void ecritureRejoueeAvecSaCle_data()
    {
        QTest::addColumn<QByteArray>("methode");
        QTest::newRow("modification") << QByteArray("PATCH");
        QTest::newRow("suppression") << QByteArray("DELETE");
    }

    // La même écriture reçue deux fois avec sa clé (renvoyée quand la connexion tombe, reprise
    // après une réponse perdue) rend sa première réponse et ne laisse qu'une ligne au journal ;
    // une autre clé la refait.
    void ecritureRejoueeAvecSaCle()
    {
        QFETCH(QByteArray, methode);
        const std::optional<Essai> essai = demarrer();
        QVERIFY(essai);
        const auto c = client(*essai);
        const Lieu lieu =
            attendre(c->creerLieu(1, Json{{"libelle", "Réserve"}, {"code", "RSV"}, {"parent_id", nullptr}}));
        const QString chemin = QStringLiteral("/dossiers/1/lieux/%1").arg(lieu.id);
        const auto envoyer = [&](const QString &cle) {
            PorteeIdempotence portee(cle);
            return methode == "PATCH" ? c->envoyerPatch(chemin, Json{{"libelle", "Réserve nord"}})
                                      : c->envoyerDelete(chemin);
        };
        const qint64 avant = lignesJournal(*c);
        const QString cle = nouvelleCleIdempotence();
        const Json premiere = attendre(envoyer(cle));
        std::optional<Json> reprise;
        try {
            reprise = attendre(envoyer(cle));
        } catch (const ErreurApi &erreur) {
            QFAIL(qPrintable(erreur.message()));
        }
        QVERIFY(*reprise == premiere);
        QCOMPARE(lignesJournal(*c), avant + 1);

        if (methode == "PATCH") {
            attendre(envoyer(nouvelleCleIdempotence()));
            QCOMPARE(lignesJournal(*c), avant + 2);
        } else {
            const std::optional<ErreurApi> refaite = erreurApiDe(envoyer(nouvelleCleIdempotence()));
            QVERIFY(refaite);
            QCOMPARE(refaite->statut(), std::optional<int>(404));
            QCOMPARE(lignesJournal(*c), avant + 1);
        }
    }

    void sansDroitDeGerer()
    {
        const std::optional<Essai> essai = demarrer();
        QVERIFY(essai);
        const auto koffi = client(*essai, QStringLiteral("koffi@exemple.ci"), QStringLiteral("Koffi-Essai-2026"));
        const std::optional<ErreurApi> refus =
            erreurApiDe(koffi->creerLieu(1, Json{{"libelle", "X"}, {"code", "X"}, {"parent_id", nullptr}}));
        QVERIFY(refus);
        QCOMPARE(refus->statut(), std::optional<int>(403));
        QVERIFY(erreurApiDe(koffi->supprimerTypeLieu(1, 1)));
    }
};

QTEST_MAIN(TestDomaineLieux)
#include "tst_domaine_lieux.moc"
