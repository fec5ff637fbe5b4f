// Les textes des bons et des mouvements : pastille d'une carte, ligne des biens, ligne d'état
// aux dates locales, frise, question de la réception, seconde ligne d'un mouvement, pied de
// l'historique, contrôles du formulaire.

#include "locations/bon_formulaire.h"
#include "locations/bon_textes.h"
#include "locations/mouvements_textes.h"

#include <QTest>
#include <QTimeZone>

// Lets Mouvement travel through a QVariant, which addColumn and QFETCH need in detail(). It has to
// stand outside any namespace and ahead of its first use.
Q_DECLARE_METATYPE(Mouvement)

namespace {

// Each designation becomes one line, numbered from 1. The status, the dates, the people and the
// place keep their defaults, so a test sets only what its text depends on.
BonTransfert bonAvec(QList<QString> designations)
{
    BonTransfert bon;
    bon.numero = QStringLiteral("BT-2026-0007");
    for (qsizetype i = 0; i < designations.size(); ++i)
        bon.biens.append(LigneBonTransfert{.id = i + 1, .designation = designations[i]});
    return bon;
}

} // namespace

class TestTextesBons : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other tests and fixes the local zone, three hours ahead of UTC with no
    // summer time. The expected days would otherwise change with the machine's own zone.
    void initTestCase() { qputenv("TZ", "Africa/Nairobi"); }

    // Status and tone travel as int, so that the enums need no metatype; pastille() turns the
    // status back into its enum and the tone into an int.
    void pastille_data()
    {
        QTest::addColumn<bool>("approuver");
        QTest::addColumn<bool>("executer");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("ton");
        // Approving comes before receiving when the same person may do both, even though the
        // status is already approved.
        QTest::addRow("les deux : approuver d’abord")
            << true << true << int(StatutBon::approuve) << QStringLiteral("À vous d’approuver") << int(Ton::marque);
        QTest::addRow("réception") << false << true << int(StatutBon::approuve)
                                   << QStringLiteral("Réception à enregistrer") << int(Ton::marque);
        // With neither action open to the reader, the badge falls back on the status, and so do
        // the three rows that follow.
        QTest::addRow("en attente") << false << false << int(StatutBon::soumis)
                                    << QStringLiteral("En attente d’approbation") << int(Ton::warn);
        QTest::addRow("refusé") << false << false << int(StatutBon::refuse) << QStringLiteral("Refusé")
                                << int(Ton::err);
        QTest::addRow("exécuté") << false << false << int(StatutBon::execute) << QStringLiteral("Exécuté")
                                 << int(Ton::ok);
        QTest::addRow("annulé") << false << false << int(StatutBon::annule) << QStringLiteral("Annulé")
                                << int(Ton::neutre);
    }
    void pastille()
    {
        QFETCH(bool, approuver);
        QFETCH(bool, executer);
        QFETCH(int, statut);
        BonTransfert bon;
        bon.approuver = approuver;
        bon.executer = executer;
        bon.statut = StatutBon(statut);
        const BadgeBon badge = badgeBon(bon);
        // QTEST reads the expected value from the named column, which is why "texte" and "ton"
        // have no QFETCH above.
        QTEST(badge.texte, "texte");
        QTEST(int(badge.ton), "ton");
    }

    // Two goods at most are named and the rest is counted: 3 goods leave 3 - 2 = 1 "autre", 5
    // leave 3 "autres". Two goods are the limit case, with a comma and no remainder.
    void ligneDesBiens_data()
    {
        QTest::addColumn<QStringList>("designations");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("un") << QStringList{"Ordinateur"} << QStringLiteral("1 bien : Ordinateur");
        QTest::addRow("deux") << QStringList{"Ordinateur", "Bureau"} << QStringLiteral("2 biens : Ordinateur, Bureau");
        QTest::addRow("trois") << QStringList{"Ordinateur", "Bureau", "Chaise"}
                               << QStringLiteral("3 biens : Ordinateur, Bureau et 1 autre");
        QTest::addRow("cinq") << QStringList{"Ordinateur", "Bureau", "Chaise", "Lampe", "Écran"}
                              << QStringLiteral("5 biens : Ordinateur, Bureau et 3 autres");
    }
    void ligneDesBiens()
    {
        QFETCH(QStringList, designations);
        QTEST(ligneBiensBon(bonAvec(designations)), "attendu");
    }

    // A bon with no destination ends at the arrow. The same bon then becomes an assignment, whose
    // title changes its first word and adds the holder after the place.
    void titreEtDestination()
    {
        BonTransfert bon = bonAvec({QStringLiteral("Ordinateur")});
        QCOMPARE(titreBon(bon), QStringLiteral("Transfert BT-2026-0007 → "));
        bon.affectation = true;
        bon.lieu = QStringLiteral("Secrétariat");
        bon.detenteur = QStringLiteral("Awa Koné");
        QCOMPARE(titreBon(bon), QStringLiteral("Affectation BT-2026-0007 → Secrétariat · remis à Awa Koné"));
    }

    void ligneEtat_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<bool>("avecNoms");
        QTest::addColumn<QString>("attendu");
        // 22 h 30 UTC le 20 : le 21 à Nairobi (UTC+3).
        QTest::addRow("demandé, jour local")
            << int(StatutBon::soumis) << true << QStringLiteral("Demandé le 21/01/2026 par Aya Traoré");
        QTest::addRow("approuvé") << int(StatutBon::approuve) << true
                                  << QStringLiteral("Approuvé le 21/01/2026 par Awa Koné");
        // A missing date and a missing name are each replaced by a dash, so the sentence keeps its
        // shape.
        QTest::addRow("refusé sans personne") << int(StatutBon::refuse) << false << QStringLiteral("Refusé le — par —");
        QTest::addRow("exécuté") << int(StatutBon::execute) << true
                                 << QStringLiteral("Exécuté le 21/01/2026 par Koffi Yao");
        // A cancelled bon gives no date, only the person who asked for it.
        QTest::addRow("annulé") << int(StatutBon::annule) << true << QStringLiteral("Annulé · demandé par Aya Traoré");
        QTest::addRow("annulé sans demandeur")
            << int(StatutBon::annule) << false << QStringLiteral("Annulé · demandé par —");
    }
    // The three moments are the same but the three names differ, so the name in the result shows
    // which step was read: the requester for a submitted bon, the decider for an approved one, the
    // executor for an executed one.
    void ligneEtat()
    {
        QFETCH(int, statut);
        QFETCH(bool, avecNoms);
        BonTransfert bon;
        bon.statut = StatutBon(statut);
        if (avecNoms) {
            // Late evening in UTC is chosen because 22:30 + 3 h = 01:30 the next day: a text built
            // on the UTC date would show the 20th and fail.
            const QDateTime soir(QDate(2026, 1, 20), QTime(22, 30), QTimeZone::utc());
            bon.demandePar = QStringLiteral("Aya Traoré");
            bon.demandeLe = soir;
            bon.decidePar = QStringLiteral("Awa Koné");
            bon.decideLe = soir;
            bon.executePar = QStringLiteral("Koffi Yao");
            bon.executeLe = soir;
        }
        QTEST(datesBon(bon), "attendu");
    }

    // Checks how many steps the timeline has for a bon that stopped early, then the caption under
    // each. The flag given to legendeEtapeBon changes the caption of a step that did not take
    // place.
    void etapes()
    {
        BonTransfert bon;
        bon.statut = StatutBon::refuse;
        bon.demandePar = QStringLiteral("Aya Traoré");
        bon.decidePar = QStringLiteral("Awa Koné");
        bon.decideLe = QDateTime(QDate(2026, 1, 20), QTime(22, 30), QTimeZone::utc());
        QList<EtapeBon> refus = etapesDuBon(bon);
        // A refusal ends the timeline: the request and the decision remain, with no reception step
        // after them.
        QCOMPARE(refus.size(), 2);
        QCOMPARE(refus[1].libelle, QStringLiteral("Refusé"));
        QCOMPARE(legendeEtapeBon(refus[1], false), QStringLiteral("Awa Koné · 21/01/2026"));
        // The request has a name but no date here, and only the date is replaced by a dash.
        QCOMPARE(legendeEtapeBon(refus[0], false), QStringLiteral("Aya Traoré · —"));

        bon.statut = StatutBon::annule;
        // Without this, the decider of the refusal above would stay on the cancelled bon. The date
        // of the decision is left in place, and the approval must still read as not done.
        bon.decidePar.reset();
        const QList<EtapeBon> annule = etapesDuBon(bon);
        // Unlike a refusal, a cancellation keeps the three steps, including those that will not
        // happen.
        QCOMPARE(annule.size(), 3);
        QCOMPARE(annule[1].libelle, QStringLiteral("Approuvé"));
        // The same step gives "Annulé" with the flag and "À venir" without it, so the caller
        // decides where the stop is shown.
        QCOMPARE(legendeEtapeBon(annule[1], true), QStringLiteral("Annulé"));
        QCOMPARE(legendeEtapeBon(annule[1], false), QStringLiteral("À venir"));
    }

    // One good is quoted by its name with a singular verb, several are counted with a plural one.
    // An assignment names the holder first, then the place if there is one, and adds the signed
    // discharge to the conditions.
    void reception_data()
    {
        QTest::addColumn<bool>("affectation");
        QTest::addColumn<QStringList>("designations");
        QTest::addColumn<bool>("avecLieu");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("transfert d’un bien")
            << false << QStringList{"Ordinateur"} << true
            << QStringLiteral(
                   "« Ordinateur » passe à Secrétariat. Faites-le quand il est arrivé et que le bon est signé.");
        QTest::addRow("transfert de deux biens")
            << false << QStringList{"Ordinateur", "Bureau"} << true
            << QStringLiteral(
                   "Les 2 biens passent à Secrétariat. Faites-le quand ils sont arrivés et que le bon est signé.");
        QTest::addRow("affectation sans lieu")
            << true << QStringList{"Ordinateur", "Bureau", "Chaise"} << false
            << QStringLiteral("Les 3 biens passent à Awa Koné. Faites-le quand ils sont arrivés et que le bon est "
                              "signé, décharge comprise.");
        QTest::addRow("affectation avec lieu")
            << true << QStringList{"Ordinateur"} << true
            << QStringLiteral("« Ordinateur » passe à Awa Koné, Secrétariat. Faites-le quand il est arrivé et que le "
                              "bon est signé, décharge comprise.");
    }
    // The holder is set on every row, transfers included. As their expected texts do not mention
    // him, these rows also prove that a transfer ignores the field.
    void reception()
    {
        QFETCH(bool, affectation);
        QFETCH(QStringList, designations);
        QFETCH(bool, avecLieu);
        BonTransfert bon = bonAvec(designations);
        bon.affectation = affectation;
        bon.detenteur = QStringLiteral("Awa Koné");
        if (avecLieu)
            bon.lieu = QStringLiteral("Secrétariat");
        QTEST(messageReceptionBon(bon), "attendu");
    }

    // The status that comes back after sending chooses the sentence: a bon already approved needs
    // no approver, so the message points to the next action, the reception.
    void envoi()
    {
        BonTransfert bon = bonAvec({QStringLiteral("Ordinateur")});
        QCOMPARE(decrireEnvoiBon(bon), QStringLiteral("Bon BT-2026-0007 envoyé pour approbation."));
        bon.statut = StatutBon::approuve;
        QCOMPARE(decrireEnvoiBon(bon), QStringLiteral("Bon BT-2026-0007 approuvé d’office (personne d’autre ne valide "
                                                      "dans ce dossier) : enregistrez la réception à l’arrivée."));
    }

    // Fields left out of the braces keep their defaults. An empty place or holder is therefore an
    // input in its own right here: it selects the wording.
    void detail_data()
    {
        QTest::addColumn<Mouvement>("mouvement");
        QTest::addColumn<bool>("voirMontants");
        QTest::addColumn<QString>("attendu");
        const QDateTime jour(QDate(2024, 2, 15), QTime(0, 0));
        const PositionBien bureau{.lieu = QStringLiteral("Bureau de la direction")};
        const Mouvement entree{.type = TypeMouvement::entree, .vers = bureau, .date = jour, .montant = 850000};
        // The thousands are separated by U+202F, the narrow no-break space; an ordinary space
        // would look the same in the source but fail the comparison.
        QTest::addRow("entrée avec montant") << entree << true
                                             << QStringLiteral("Bureau de la direction · en service le 15/02/2024 · "
                                                               "850\u202F000 F");
        // Without the right to see amounts, the amount goes together with its separator and the
        // rest of the line is unchanged. The exit rows below check the same thing.
        QTest::addRow("entrée sans montants")
            << entree << false << QStringLiteral("Bureau de la direction · en service le 15/02/2024");
        // An empty starting position reads "Non placé" instead of leaving nothing before the
        // arrow.
        QTest::addRow("transfert d’un bien non placé")
            << Mouvement{.type = TypeMouvement::transfert, .vers = bureau} << true
            << QStringLiteral("Non placé  →  Bureau de la direction");
        // Within one position the place and the holder are joined by a dot; the arrow between two
        // positions has two spaces on both sides.
        QTest::addRow("transfert avec détenteur")
            << Mouvement{.type = TypeMouvement::transfert,
                         .de = {.lieu = QStringLiteral("Siège"), .detenteur = QStringLiteral("Kouassi Yao")},
                         .vers = bureau}
            << true << QStringLiteral("Siège · Kouassi Yao  →  Bureau de la direction");
        // For an assignment the side that is filled decides: only an arrival gives "Remis à", only
        // a departure gives "Rendu par", and both give an arrow between the two names.
        QTest::addRow("remis à") << Mouvement{.type = TypeMouvement::affectation,
                                              .vers = {.detenteur = QStringLiteral("Kouassi Yao")}}
                                 << true << QStringLiteral("Remis à Kouassi Yao");
        QTest::addRow("rendu par") << Mouvement{.type = TypeMouvement::affectation,
                                                .de = {.detenteur = QStringLiteral("Kouassi Yao")}}
                                   << true << QStringLiteral("Rendu par Kouassi Yao");
        QTest::addRow("d’une personne à l’autre") << Mouvement{.type = TypeMouvement::affectation,
                                                               .de = {.detenteur = QStringLiteral("Kouassi Yao")},
                                                               .vers = {.detenteur = QStringLiteral("Awa Koné")}}
                                                  << true << QStringLiteral("Kouassi Yao  →  Awa Koné");
        // The amount of an exit is announced as a sale price, and its date loses the "en service"
        // of an entry.
        const Mouvement sortie{
            .type = TypeMouvement::sortie, .date = jour, .motif = QStringLiteral("Cession"), .montant = 120000};
        QTest::addRow("sortie") << sortie << true
                                << QStringLiteral("Cession · le 15/02/2024 · prix de cession 120\u202F000 F");
        QTest::addRow("sortie sans montants") << sortie << false << QStringLiteral("Cession · le 15/02/2024");
    }
    void detail()
    {
        QFETCH(Mouvement, mouvement);
        QFETCH(bool, voirMontants);
        QTEST(detailMouvement(mouvement, voirMontants), "attendu");
    }

    // The page number appears only when there is more than one page. The explicit qint64 casts are
    // needed because Qt Test requires the streamed type to match the column's exactly.
    void pied_data()
    {
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("derniere");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("un seul") << qint64(1) << qint64(1) << qint64(1) << QStringLiteral("1 mouvement");
        QTest::addRow("une page de 37") << qint64(1) << qint64(1) << qint64(37) << QStringLiteral("37 mouvements");
        // Grouping applies to the total here as well, with the same narrow space as the amounts.
        QTest::addRow("plusieurs pages") << qint64(2) << qint64(50) << qint64(1234)
                                         << QStringLiteral("Page 2 sur 50 · 1\u202F234 mouvements");
    }
    void pied()
    {
        QFETCH(qint64, page);
        QFETCH(qint64, derniere);
        QFETCH(qint64, total);
        QTEST(textePiedMouvements(PageMouvements{.currentPage = page, .lastPage = derniere, .total = total}),
              "attendu");
    }

    // The expected keys are in alphabetical order because a QMap returns its keys sorted, whatever
    // the order in which the errors were found.
    void controlesFormulaire_data()
    {
        QTest::addColumn<bool>("affectation");
        QTest::addColumn<bool>("biens");
        QTest::addColumn<bool>("lieu");
        QTest::addColumn<QString>("detenteur");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("cles");
        // A transfer needs goods and a place. The empty holder and the empty date raise no error:
        // the first concerns assignments only, the second is optional.
        QTest::addRow("transfert vide") << false << false << false << QString() << QString()
                                        << QStringList{"biens", "lieu_id"};
        // An assignment may go without a place, as the holder alone says where the goods are.
        QTest::addRow("affectation sans lieu")
            << true << true << false << QStringLiteral("Awa") << QString() << QStringList{};
        // A holder made of spaces counts as missing, even though the string is not empty.
        QTest::addRow("affectation détenteur blanc")
            << true << true << true << QStringLiteral("   ") << QString() << QStringList{"detenteur"};
        // The text has the right shape but names a day that does not exist, so a check of the
        // digits and slashes alone would let it through.
        QTest::addRow("date impossible") << false << true << true << QString() << QStringLiteral("31/02/2025")
                                         << QStringList{"date_prevue"};
        QTest::addRow("date juste") << false << true << true << QString() << QStringLiteral("02/03/2026")
                                    << QStringList{};
    }
    void controlesFormulaire()
    {
        QFETCH(bool, affectation);
        QFETCH(bool, biens);
        QFETCH(bool, lieu);
        QFETCH(QString, detenteur);
        QFETCH(QString, date);
        const QMap<QString, QString> erreurs = erreursFormulaireBon(affectation, biens, lieu, detenteur, date);
        QTEST(erreurs.keys(), "cles");
        // Only the impossible date reaches this check; on the other rows the comparison of the
        // keys has already shown that there is no date error.
        if (erreurs.contains(QStringLiteral("date_prevue")))
            QCOMPARE(erreurs.value(QStringLiteral("date_prevue")), QStringLiteral("Date au format jj/mm/aaaa."));
    }
};

// These tests handle only strings and dates, so an application without a graphical platform is
// enough, and they run where there is no display.
QTEST_GUILESS_MAIN(TestTextesBons)
#include "tst_textes_bons.moc"
