// Les bons et l'historique des mouvements du serveur d'essai, vus par le vrai client : un bon
// approuvé d'office quand personne d'autre ne valide, les décisions ouvertes selon le compte,
// la réception qui déplace les biens et inscrit un mouvement par bien, les refus.

#include "support/outils_api.h"

#include "essai_domaine.h"
#include "support/serveur_factice.h"

#include <QTest>

#include <memory>

namespace {

// Client for Awa's account, used wherever a decision on a bon is expected to succeed. Koffi's
// account serves the 403 case in demandesRefusees.
std::shared_ptr<ClientEssai> awa(const Essai &essai)
{
    return client(essai, QStringLiteral("awa@exemple.ci"), QStringLiteral("Awa-Essai-2026"));
}

// Le lieu « Secrétariat » du dossier d'exemple.
constexpr qint64 secretariat = 4;

} // namespace

// Every test calls demarrer() for itself and compares with exact figures from the example data,
// such as bon 1, biens 1 to 3 and a total of 5 movements. Changing that data means revisiting
// these figures.
class TestDomaineMouvements : public QObject {
    Q_OBJECT

private slots:
    void transfertApprouveDOfficePuisReceptionne();
    void bonEnAttenteApprouveParUnAutre();
    void refusEtAnnulation();
    void demandesRefusees_data();
    void demandesRefusees();
    void historiqueFiltre();
};

void TestDomaineMouvements::transfertApprouveDOfficePuisReceptionne()
{
    const std::optional<Essai> essai = demarrer();
    // QVERIFY leaves the function when it fails, so *essai is only reached when the optional holds
    // a value.
    QVERIFY(essai);
    auto c = awa(*essai);
    // The false asks for a transfer and not an affectation: the destination place is then required
    // and the holder may stay empty. demandesRefusees_data lists the combinations that are turned
    // down.
    const BonTransfert bon = attendre(c->creerTransfert(1, false, {2, 3}, QDate(2026, 3, 2), std::nullopt, secretariat,
                                                        QStringLiteral("Ouverture d’agence")));
    // Koffi, agent de terrain, ne valide pas, ni Mariam, gestionnaire qui demande sans
    // modifier les biens : personne d'autre qu'Awa.
    QStringList personnes;
    for (const AccesDossier &a : attendre(c->listerAcces(1)))
        personnes << a.utilisateurNom;
    // The whole list is compared, order included. An account added to the dossier could be another
    // approver, and this line then fails before the automatic approval is examined.
    QCOMPARE(personnes, QStringList({"Awa Koné", "Koffi Yao", "Mariam Diallo"}));
    QCOMPARE(bon.statut, StatutBon::approuve);
    QCOMPARE(bon.decidePar, std::optional<QString>(QStringLiteral("Awa Koné")));
    QCOMPARE(bon.lieu, std::optional<QString>(QStringLiteral("Secrétariat")));
    // The four flags say which decisions are open on the bon as returned to this account. Once
    // approved, it can be received or cancelled, but no longer approved or refused.
    QVERIFY(bon.executer && bon.annuler && !bon.approuver && !bon.refuser);
    QCOMPARE(bon.biens.size(), 2);
    QCOMPARE(bon.biens[0].origine.lieu, std::optional<QString>(QStringLiteral("Bureau de la direction")));
    // Rien ne bouge avant la réception.
    QCOMPARE(attendre(c->lireBien(1, 2)).lieuId, std::optional<qint64>(3));

    const BonTransfert execute = attendre(c->executerTransfert(1, bon.id));
    QCOMPARE(execute.statut, StatutBon::execute);
    QVERIFY(!execute.executer && !execute.annuler);
    // One reception moves every bien of the bon, so both are read again.
    QCOMPARE(attendre(c->lireBien(1, 2)).lieuId, std::optional<qint64>(secretariat));
    QCOMPARE(attendre(c->lireBien(1, 3)).lieuId, std::optional<qint64>(secretariat));

    const PageMouvements page = attendre(c->listerMouvements(1, FiltreMouvements{}, 1));
    QVERIFY(page.data.size() >= 2);
    // The first entry of page 1 must come from the reception just made, which is why it is matched
    // with the number of this bon.
    QCOMPARE(page.data[0].type, TypeMouvement::transfert);
    QVERIFY(page.data[0].source);
    QCOMPARE(page.data[0].source->texte, bon.numero);
    QCOMPARE(page.data[0].vers.lieu, std::optional<QString>(QStringLiteral("Secrétariat")));
    // With one movement per bien, this reception accounts for 2 of the 5, and the example data for
    // the other 3.
    QCOMPARE(page.total, qint64(5));

    // Terminé : il a quitté les bons en cours pour les bons terminés ; une seconde réception est refusée.
    const QList<BonTransfert> termines = attendre(c->listerTransferts(1, true));
    QVERIFY(std::any_of(termines.cbegin(), termines.cend(), [&](const BonTransfert &b) { return b.id == bon.id; }));
    const std::optional<ErreurApi> encore = erreurApiDe(c->executerTransfert(1, bon.id));
    QVERIFY(encore);
    // 409 marks a bon whose state no longer allows the action, whereas a badly filled request gets
    // 422 in demandesRefusees.
    QCOMPARE(encore->statut(), std::optional<int>(409));
}

void TestDomaineMouvements::bonEnAttenteApprouveParUnAutre()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    auto c = awa(*essai);
    const QList<BonTransfert> enCours = attendre(c->listerTransferts(1, false));
    QCOMPARE(enCours.size(), 1);
    QCOMPARE(enCours[0].statut, StatutBon::soumis);
    // While the bon is only submitted, reception is closed: approval has to come first, and the
    // answer to approuverTransfert is what opens it.
    QVERIFY(enCours[0].approuver && enCours[0].refuser && !enCours[0].executer);
    const BonTransfert approuve = attendre(c->approuverTransfert(1, enCours[0].id));
    QCOMPARE(approuve.statut, StatutBon::approuve);
    QVERIFY(approuve.executer && !approuve.approuver);
    attendre(c->executerTransfert(1, approuve.id));
    // Le lieu du bon semé, retrouvé par son nom.
    QCOMPARE(attendre(c->lireBien(1, 1)).lieuId, std::optional<qint64>(secretariat));
}

void TestDomaineMouvements::refusEtAnnulation()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    auto c = awa(*essai);
    // A reason made only of spaces counts as missing. This refusal leaves bon 1 undecided, since
    // the next call refuses the same bon with a real reason and succeeds.
    const std::optional<ErreurApi> sansMotif = erreurApiDe(c->refuserTransfert(1, 1, QStringLiteral("  ")));
    QVERIFY(sansMotif);
    QVERIFY(sansMotif->erreursChamps().contains(QStringLiteral("motif_refus")));
    const BonTransfert refuse = attendre(c->refuserTransfert(1, 1, QStringLiteral("Pas de budget")));
    QCOMPARE(refuse.statut, StatutBon::refuse);
    QCOMPARE(refuse.motifRefus, std::optional<QString>(QStringLiteral("Pas de budget")));
    QVERIFY(!refuse.annuler && !refuse.executer);

    // An affectation names a holder and needs no place, the reverse of the transfer above.
    const BonTransfert bon = attendre(
        c->creerTransfert(1, true, {2}, std::nullopt, QStringLiteral("Kouassi Yao"), std::nullopt, std::nullopt));
    const BonTransfert annule = attendre(c->annulerTransfert(1, bon.id));
    QCOMPARE(annule.statut, StatutBon::annule);
    // The bon was cancelled before any reception, so the holder it named never reached bien 2.
    QCOMPARE(attendre(c->lireBien(1, 2)).detenteur, std::nullopt);
}

void TestDomaineMouvements::demandesRefusees_data()
{
    // Each row spoils one thing in the request, and "cle" names the field under which the refusal
    // must appear. An unknown bien is reported under the same field as an empty list.
    QTest::addColumn<bool>("affectation");
    QTest::addColumn<QList<qint64>>("biens");
    QTest::addColumn<bool>("avecLieu");
    QTest::addColumn<QString>("detenteur");
    QTest::addColumn<QString>("cle");
    QTest::addRow("sans bien") << false << QList<qint64>{} << true << QString() << QStringLiteral("biens");
    QTest::addRow("transfert sans lieu") << false << QList<qint64>{2} << false << QString()
                                         << QStringLiteral("lieu_id");
    QTest::addRow("affectation sans détenteur")
        << true << QList<qint64>{2} << false << QString() << QStringLiteral("detenteur");
    QTest::addRow("bien inconnu") << false << QList<qint64>{999999} << true << QString() << QStringLiteral("biens");
}

void TestDomaineMouvements::demandesRefusees()
{
    QFETCH(bool, affectation);
    QFETCH(QList<qint64>, biens);
    QFETCH(bool, avecLieu);
    QFETCH(QString, detenteur);
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    auto c = awa(*essai);
    // An empty string in the data row stands for no holder, and avecLieu false for no place. Both
    // become nullopt, so the client gets an absent value and not an empty one.
    const std::optional<ErreurApi> erreur = erreurApiDe(c->creerTransfert(
        1, affectation, biens, std::nullopt, detenteur.isEmpty() ? std::nullopt : std::optional<QString>(detenteur),
        avecLieu ? std::optional<qint64>(secretariat) : std::nullopt, std::nullopt));
    QVERIFY(erreur);
    QCOMPARE(erreur->statut(), std::optional<int>(422));
    QFETCH(QString, cle);
    QVERIFY(erreur->erreursChamps().contains(cle));

    // Un compte sans droit d'écriture sur les biens ne demande rien.
    auto koffi = client(*essai, QStringLiteral("koffi@exemple.ci"), QStringLiteral("Koffi-Essai-2026"));
    // The request is the well-formed one that Awa could make, so the 403 can only come from the
    // account. It runs again for each data row.
    const std::optional<ErreurApi> interdit =
        erreurApiDe(koffi->creerTransfert(1, false, {2}, std::nullopt, std::nullopt, secretariat, std::nullopt));
    QVERIFY(interdit);
    QCOMPARE(interdit->statut(), std::optional<int>(403));
}

void TestDomaineMouvements::historiqueFiltre()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    auto c = awa(*essai);
    // Each filter sets a single member and leaves the others at their defaults, so each total
    // measures one criterion alone.
    QCOMPARE(attendre(c->listerMouvements(1, FiltreMouvements{.type = TypeMouvement::affectation}, 1)).total,
             qint64(1));
    QCOMPARE(attendre(c->listerMouvements(1, FiltreMouvements{.recherche = QStringLiteral("hilux")}, 1)).total,
             qint64(1));
    QCOMPARE(attendre(c->listerMouvements(1, FiltreMouvements{.recherche = QStringLiteral("kouassi")}, 1)).total,
             qint64(1));
    // A period without movements gives a total of 0 and not an error: attendre would throw an
    // ErreurApi on a refusal.
    QCOMPARE(attendre(c->listerMouvements(1, FiltreMouvements{.periode = QStringLiteral("annee_prec")}, 1)).total,
             qint64(0));
}

// The class is declared in this .cpp, so its moc output has to be included after it for Q_OBJECT
// to link.
QTEST_MAIN(TestDomaineMouvements)
#include "tst_domaine_mouvements.moc"
