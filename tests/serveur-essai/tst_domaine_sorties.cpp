// Les sorties du serveur d'essai, vues par le vrai client : une demande qui attend le valideur,
// son effet relu sur les valeurs du bien, la validation qui le fait quitter les biens actifs et
// leurs chiffres, la pièce exigée, le refus, la sortie immédiate d'un valideur qui joint sa pièce.

#include "essai_domaine.h"

#include <QTest>

namespace {

// Awa valide ; Mariam demande sans valider.
std::shared_ptr<ClientEssai> awa(const Essai &e)
{
    return client(e, QStringLiteral("awa@exemple.ci"), QStringLiteral("Awa-Essai-2026"));
}
std::shared_ptr<ClientEssai> mariam(const Essai &e)
{
    return client(e, QStringLiteral("mariam@exemple.ci"), QStringLiteral("Mariam-Essai-2026"));
}

// Le Toyota Hilux du dossier d'exemple : 18 500 000 F d'origine, 9 866 667 F de valeur nette.
constexpr qint64 hilux = 3;

Json cession(qint64 prix)
{
    return Json{{"motif", "cession"},   {"date_sortie", "2026-03-31"}, {"prix_cession", prix},
                {"indemnite", nullptr}, {"cession_taxee", false},      {"note", "Garage Adjamé"}};
}

FichierNomme facture()
{
    return {QStringLiteral("Facture de cession.pdf"), QByteArrayLiteral("%PDF-1.4 essai")};
}

bool parmiLesActifs(ClientEssai &c, qint64 id)
{
    for (qint64 page = 1;; ++page) {
        const PageBiens lue = attendre(c.listerBiens(1, FiltreRegistre{}, page));
        for (const Bien &b : lue.data)
            if (b.id == id)
                return true;
        if (page >= lue.lastPage)
            return false;
    }
}

} // namespace

class TestDomaineSorties : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void demandeValideeParUnAutre();
    void validationSansPieceRefusee();
    void refusLaisseLeBienAuRegistre();
    void valideurAvecPieceSortAussitot();
};

void TestDomaineSorties::demandeValideeParUnAutre()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    auto demandeur = mariam(*essai);
    auto valideur = awa(*essai);
    const StatistiquesBiens avant = attendre(valideur->lireStatistiquesBiens(1));

    // Sans « sorties.valider », même avec sa pièce, la demande attend.
    const SortieBien sortie = attendre(demandeur->creerSortie(1, hilux, cession(9000000), facture()));
    QVERIFY(sortie.id >= 1001);
    QCOMPARE(sortie.statut, QStringLiteral("en_attente"));
    QVERIFY(sortie.aUnePiece);
    QCOMPARE(sortie.demandeePar, std::optional<QString>(QStringLiteral("Mariam Diallo")));
    QCOMPARE(sortie.prixCession, std::optional<qint64>(9000000));
    const Bien enAttente = attendre(valideur->lireBien(1, hilux));
    QCOMPARE(enAttente.statut, StatutBien::actif);
    QVERIFY(enAttente.sortieEnAttente);
    QCOMPARE(enAttente.sortieEnAttente->id, sortie.id);
    QVERIFY(parmiLesActifs(*valideur, hilux));

    // L'effet de la sortie créée, relu par le valideur : celui des valeurs du bien.
    const ApercuSortie effet = attendre(valideur->lireApercuSortie(1, sortie.id));
    QCOMPARE(effet.exercice, QStringLiteral("2026"));
    QCOMPARE(effet.valeurOrigine, qint64(18500000));
    QCOMPARE(effet.vnc, qint64(9866667));
    QCOMPARE(effet.cumul, qint64(18500000 - 9866667));
    QCOMPARE(effet.produitNature, std::optional<QString>(QStringLiteral("prix")));
    QCOMPARE(effet.produitMontant, qint64(9000000));
    QCOMPARE(effet.plusValueComptable, qint64(9000000 - 9866667));
    QVERIFY(!effet.raison.isEmpty());
    QCOMPARE(effet.ecritures.size(), 2);
    QCOMPARE(effet.ecritures[0].lignes.size(), 3);
    QCOMPARE(effet.ecritures[0].lignes[0].compte, QStringLiteral("2845"));
    QCOMPARE(effet.ecritures[0].lignes[2].credit, qint64(18500000));

    // Le demandeur ne décide pas.
    const std::optional<ErreurApi> interdit = erreurApiDe(demandeur->validerSortie(1, sortie.id));
    QVERIFY(interdit);
    QCOMPARE(interdit->statut(), std::optional<int>(403));

    const SortieBien validee = attendre(valideur->validerSortie(1, sortie.id));
    QCOMPARE(validee.statut, QStringLiteral("validee"));
    const Bien sorti = attendre(valideur->lireBien(1, hilux));
    QCOMPARE(sorti.statut, StatutBien::sorti);
    QVERIFY(!sorti.sortieEnAttente);
    QVERIFY(!parmiLesActifs(*valideur, hilux));
    const StatistiquesBiens apres = attendre(valideur->lireStatistiquesBiens(1));
    QCOMPARE(apres.biens, avant.biens - 1);
    QCOMPARE(apres.sortis, avant.sortis + 1);
    QCOMPARE(*apres.valeurOrigine, *avant.valeurOrigine - 18500000);

    // Elle n'attend plus : ni seconde validation, ni nouvelle demande sur le bien sorti.
    QVERIFY(erreurApiDe(valideur->validerSortie(1, sortie.id)));
    QVERIFY(erreurApiDe(valideur->creerSortie(1, hilux, cession(1), facture())));
}

void TestDomaineSorties::validationSansPieceRefusee()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    auto valideur = awa(*essai);
    // Sans pièce, même un valideur laisse la sortie en attente.
    const SortieBien sortie = attendre(valideur->creerSortie(1, hilux, cession(0)));
    QCOMPARE(sortie.statut, QStringLiteral("en_attente"));
    QVERIFY(!sortie.aUnePiece);
    const std::optional<ErreurApi> sansPiece = erreurApiDe(valideur->validerSortie(1, sortie.id));
    QVERIFY(sansPiece);
    QCOMPARE(sansPiece->message(), QStringLiteral("Une sortie n’est validée qu’avec sa pièce."));
    QCOMPARE(attendre(valideur->lireBien(1, hilux)).statut, StatutBien::actif);

    // La pièce jointe après coup (par le demandeur) débloque la validation.
    const PieceJointe piece = attendre(mariam(*essai)->ajouterPieceSortie(1, sortie.id, facture()));
    QCOMPARE(piece.nom, QStringLiteral("Facture de cession.pdf"));
    QVERIFY(attendre(valideur->lireBien(1, hilux)).sortieEnAttente->aUnePiece);
    QCOMPARE(attendre(valideur->validerSortie(1, sortie.id)).statut, QStringLiteral("validee"));
    QCOMPARE(attendre(valideur->lireBien(1, hilux)).statut, StatutBien::sorti);
}

void TestDomaineSorties::refusLaisseLeBienAuRegistre()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    auto valideur = awa(*essai);
    const SortieBien sortie = attendre(mariam(*essai)->creerSortie(1, hilux, cession(500000)));
    // Une seule demande à la fois.
    QVERIFY(erreurApiDe(mariam(*essai)->creerSortie(1, hilux, cession(1))));
    const std::optional<ErreurApi> sansMotif = erreurApiDe(valideur->refuserSortie(1, sortie.id, QStringLiteral(" ")));
    QVERIFY(sansMotif);
    QVERIFY(sansMotif->erreursChamps().contains(QStringLiteral("motif_refus")));

    const SortieBien refusee = attendre(valideur->refuserSortie(1, sortie.id, QStringLiteral("Prix trop bas")));
    QCOMPARE(refusee.statut, QStringLiteral("refusee"));
    const Bien bien = attendre(valideur->lireBien(1, hilux));
    QCOMPARE(bien.statut, StatutBien::actif);
    QVERIFY(!bien.sortieEnAttente);
    QVERIFY(parmiLesActifs(*valideur, hilux));
    // Refusée, elle ne se valide plus ; le bien peut être redemandé.
    QVERIFY(erreurApiDe(valideur->validerSortie(1, sortie.id)));
    QVERIFY(attendre(mariam(*essai)->creerSortie(1, hilux, cession(2000000))).id > sortie.id);
}

void TestDomaineSorties::valideurAvecPieceSortAussitot()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    auto valideur = awa(*essai);
    const SortieBien sortie = attendre(valideur->creerSortie(1, hilux, cession(9000000), facture()));
    QCOMPARE(sortie.statut, QStringLiteral("validee"));
    QCOMPARE(attendre(valideur->lireBien(1, hilux)).statut, StatutBien::sorti);
    QVERIFY(!parmiLesActifs(*valideur, hilux));
    // L'aperçu d'une sortie des données reste celui de son fichier.
    QCOMPARE(attendre(valideur->lireApercuSortie(1, 1)).exercice, QStringLiteral("2025"));
    QCOMPARE(erreurApiDe(valideur->lireApercuSortie(1, 999))->statut(), std::optional<int>(404));
}

QTEST_MAIN(TestDomaineSorties)
#include "tst_domaine_sorties.moc"
