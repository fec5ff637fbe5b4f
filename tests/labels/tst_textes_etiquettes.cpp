// Les textes de l'écran des étiquettes : cartes, puces, panneau d'impression, lots, messages,
// et les saisies des deux dialogues (port de l'imprimante, nombre d'étiquettes d'un lot).

#include "labels/dialogue_imprimante.h"
#include "labels/dialogue_nouveau_lot.h"
#include "labels/textes_etiquettes.h"

#include <QTest>

namespace {

// Pins the wording of the label screen by calling its text functions with hand-made values and
// comparing the strings they return, with no window and no database. Counters, label records and
// print options go in, and titles, badges and messages come out. The end of the class turns to the
// opposite direction, where text typed in the two dialogs is parsed into a value or refused. The
// tests share no state, so they can run in any order.
CompteursEtiquettes compteurs(qint64 etiquetables, qint64 lues, qint64 aRefaire = 0)
{
    CompteursEtiquettes c;
    c.etiquetables = etiquetables;
    c.lues = lues;
    c.aRefaire = aRefaire;
    return c;
}

} // namespace

// The expected strings are compared exactly, so a change to punctuation, an accent or a kind of
// space in the screen texts has to be made here as well.
class TestTextesEtiquettes : public QObject {
    Q_OBJECT

private slots:
    void lues_data()
    {
        QTest::addColumn<qint64>("etiquetables");
        QTest::addColumn<qint64>("lues");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<double>("ratio");
        // 2 / 3 is 66.67 %, and the text must say 66, not 67: rounding down keeps 100 % for a
        // complete inventory. The ratio itself is not rounded.
        QTest::addRow("deux sur trois, arrondi vers le bas") << qint64(3) << qint64(2) << "66 %" << 2.0 / 3.0;
        // With nothing to label there is no percentage to work out, so a dash is shown and the
        // ratio is 0, not the result of dividing by zero.
        QTest::addRow("aucun bien") << qint64(0) << qint64(0) << "—" << 0.0;
        QTest::addRow("toutes") << qint64(1500) << qint64(1500) << "100 %" << 1.0;
    }
    void lues()
    {
        QFETCH(qint64, etiquetables);
        QFETCH(qint64, lues);
        QFETCH(QString, valeur);
        QFETCH(double, ratio);
        // The cards are found by position: 0 is what remains to print, 1 is set against the total
        // to label, and 2 is what was read. Reordering them breaks these tests, and the title
        // check below confirms that the right card was taken.
        const ChiffreEtiquettes carte = chiffresEtiquettes(compteurs(etiquetables, lues)).at(2);
        QCOMPARE(carte.titre, QStringLiteral("Lues à l’inventaire"));
        QCOMPARE(carte.valeur, valeur);
        // qFuzzyCompare is relative and unreliable when one side is 0, as in the row without
        // assets, so 1 is added to both sides.
        QVERIFY(qFuzzyCompare(1 + *carte.ratio, 1 + ratio));
    }

    // The subtitle of the first card depends on aRefaire: at 0 it says that the labels were never
    // printed, above 0 it gives the number to redo. The last check expects a narrow no-break
    // space, U+202F, between thousands.
    void aImprimerDitLesARefaire()
    {
        QCOMPARE(chiffresEtiquettes(compteurs(5, 0, 0)).at(0).sousTitre, QStringLiteral("jamais imprimées"));
        QCOMPARE(chiffresEtiquettes(compteurs(5, 0, 2)).at(0).sousTitre, QStringLiteral("dont 2 à refaire"));
        QCOMPARE(chiffresEtiquettes(compteurs(1234, 0)).at(1).sousTitre,
                 QStringLiteral("sur 1\u202F234 biens à étiqueter"));
    }

    // The suffix appears once there is a free blank label. Counters at their defaults and counters
    // that are not there at all both give the bare label.
    void modeVierges()
    {
        CompteursEtiquettes c;
        QCOMPARE(libelleModeVierges(c), QStringLiteral("Étiquettes vierges"));
        c.viergesLibres = 1;
        QCOMPARE(libelleModeVierges(c), QStringLiteral("Étiquettes vierges · 1 libres"));
        QCOMPARE(libelleModeVierges(std::nullopt), QStringLiteral("Étiquettes vierges"));
    }

    // The rows fix the order of precedence: to redo, then read, then printed, then never printed.
    // The first row sets all three flags, so it fails if a date is looked at before aRefaire. The
    // tone is stored as an int, which Qt Test can hold in a column without registering the enum.
    void badges_data()
    {
        QTest::addColumn<bool>("aRefaire");
        QTest::addColumn<bool>("lue");
        QTest::addColumn<bool>("imprimee");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("ton");
        QTest::addRow("à refaire l’emporte") << true << true << true << "À refaire" << int(Ton::err);
        QTest::addRow("lue") << false << true << true << "Lue le 02/03/2026" << int(Ton::ok);
        QTest::addRow("imprimée") << false << false << true << "Imprimée le 01/02/2026" << int(Ton::info);
        QTest::addRow("jamais") << false << false << false << "Jamais imprimée" << int(Ton::neutre);
    }
    void badges()
    {
        QFETCH(bool, aRefaire);
        QFETCH(bool, lue);
        QFETCH(bool, imprimee);
        QFETCH(QString, texte);
        QFETCH(int, ton);
        // Dates are filled in only when the row asks for them. An unset date is how a label says
        // that it was not read or not printed.
        EtiquetteBien e;
        e.aRefaire = aRefaire;
        if (lue)
            e.lueLe = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
        if (imprimee)
            e.imprimeeLe = QDateTime(QDate(2026, 2, 1), QTime(10, 0));
        const BadgeEtiquette b = badgeEtiquetteBien(e);
        QCOMPARE(b.texte, texte);
        QCOMPARE(int(b.ton), ton);
    }

    // choisissable is an output parameter and starts at false, so the first QVERIFY proves that
    // the call wrote to it. It is then reused, which makes each call overwrite the previous
    // answer: a cancelled label cannot be chosen, while an unknown state is shown as it stands and
    // stays selectable.
    void badgesVierges()
    {
        bool choisissable = false;
        QCOMPARE(badgeEtiquetteVierge(QStringLiteral("posee"), &choisissable).texte, QStringLiteral("Posée"));
        QVERIFY(choisissable);
        QCOMPARE(badgeEtiquetteVierge(QStringLiteral("annulee"), &choisissable).texte, QStringLiteral("Annulée"));
        QVERIFY(!choisissable);
        QCOMPARE(badgeEtiquetteVierge(QStringLiteral("perdue"), &choisissable).texte, QStringLiteral("perdue"));
        QVERIFY(choisissable);
    }

    void panneau_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<bool>("vierges");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("caseDepart");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("ligne");
        QTest::addRow("rien, registre") << qint64(0) << false << "a4_24" << 1 << "Aucun bien choisi"
                                        << "Cochez des biens dans la liste.";
        QTest::addRow("rien, vierges") << qint64(0) << true << "a4_24" << 1 << "Aucune étiquette vierge choisie"
                                       << "Créez un lot, ou choisissez « Imprimer » sur un lot.";
        QTest::addRow("rouleau") << qint64(3) << false << "rouleau_50x25" << 1 << "3 étiquettes à imprimer"
                                 << "3 étiquettes sur le rouleau.";
        // Cells already used count towards the sheets. Starting at cell 20 leaves 5 places on the
        // first sheet, 24 labels fill the second and the last one needs a third, so 3 sheets; from
        // cell 1 the same 30 labels would fit on 2.
        QTest::addRow("planche entamée") << qint64(30) << false << "a4_24" << 20 << "30 étiquettes à imprimer"
                                         << "3 planches A4 · 24 cases par planche.";
        QTest::addRow("une vierge") << qint64(1) << true << "a4_40" << 1 << "1 étiquette vierge à imprimer"
                                    << "1 planche A4 · 40 cases par planche.";
        QTest::addRow("vierges") << qint64(2) << true << "a4_14" << 1 << "2 étiquettes vierges à imprimer"
                                 << "1 planche A4 · 14 cases par planche.";
    }
    // The title depends on the number and the kind of label, while the line below it also needs
    // the format and the starting cell to count sheets. A roll has no sheets, so its line gives
    // labels instead.
    void panneau()
    {
        QFETCH(qint64, n);
        QFETCH(bool, vierges);
        QFETCH(QString, format);
        QFETCH(int, caseDepart);
        QFETCH(QString, titre);
        QFETCH(QString, ligne);
        OptionsImpression o;
        o.format = format;
        o.caseDepart = caseDepart;
        QCOMPARE(titrePanneauImpression(n, vierges), titre);
        QCOMPARE(lignePanneauImpression(n, vierges, o), ligne);
    }

    // French keeps the singular for 0 as well as 1 and takes the plural from 2, hence "0 bien
    // noté" beside "2 biens notés". The print button drops its number at 0.
    void messages()
    {
        QCOMPARE(messageEnvoiReseau(1, QStringLiteral("127.0.0.1")),
                 QStringLiteral("1 étiquette envoyée à 127.0.0.1."));
        QCOMPARE(messageEnvoiReseau(3, QStringLiteral("zebra")), QStringLiteral("3 étiquettes envoyées à zebra."));
        QCOMPARE(messageBiensNotes(0), QStringLiteral("0 bien noté étiqueté."));
        QCOMPARE(messageBiensNotes(2), QStringLiteral("2 biens notés étiquetés."));
        QCOMPARE(libelleBoutonImprimer(0), QStringLiteral("Imprimer"));
        QCOMPARE(libelleBoutonImprimer(1), QStringLiteral("Imprimer 1 étiquette"));
        QCOMPARE(texteTotalBiens(1), QStringLiteral("1 bien"));
        // Only the first 13 characters are compared, which is the length of "1 étiquette. " with
        // its final space. The rest of the confirmation can change without touching this test.
        QCOMPARE(texteConfirmationMarquage(1).left(13), QStringLiteral("1 étiquette. "));
    }

    // The job title uses a capital E without an accent and a year-month-day date. The hour is late
    // on purpose: a conversion to UTC would move the date to the next day in time zones behind it.
    void titreDuTravail()
    {
        const QDateTime quand(QDate(2026, 12, 20), QTime(23, 30));
        QCOMPARE(titreTravailEtiquettes(true, QStringLiteral("ABC"), quand),
                 QStringLiteral("Etiquettes vierges ABC 2026-12-20"));
        QCOMPARE(titreTravailEtiquettes(false, QStringLiteral("ABC"), quand),
                 QStringLiteral("Etiquettes ABC 2026-12-20"));
    }

    // Free and placed counts are written even at 0, but the cancelled count and the creation
    // details appear only once they are set. The first ligneLot call covers the short form and the
    // second the full one, where 20 + 3 + 1 makes the 24 labels of the lot.
    void lots()
    {
        LotEtiquettes lot;
        lot.lot = 4;
        lot.quantite = 24;
        lot.libres = 1;
        lot.posees = 0;
        lot.premier = QStringLiteral("KFA-000100-2");
        lot.dernier = QStringLiteral("KFA-000123-0");
        QCOMPARE(titreLot(lot), QStringLiteral("Lot 4 · KFA-000100-2 → KFA-000123-0"));
        QCOMPARE(ligneLot(lot), QStringLiteral("24 étiquettes · 1 libre · 0 posée"));
        lot.libres = 20;
        lot.posees = 3;
        lot.annulees = 1;
        lot.creeLe = QDateTime(QDate(2026, 5, 4), QTime(9, 0));
        lot.creePar = QStringLiteral("Awa Koné");
        QCOMPARE(ligneLot(lot),
                 QStringLiteral("24 étiquettes · 20 libres · 3 posées · 1 annulée · créé le 04/05/2026 par "
                                "Awa Koné"));
        // A default lot has number 0 and empty first and last numbers. The title keeps its
        // separators around the empty places instead of failing.
        LotEtiquettes sansNumeros;
        QCOMPARE(titreLot(sansNumeros), QStringLiteral("Lot 0 ·  → "));
        QCOMPARE(libelleAnnulation(0), QStringLiteral("Annuler des étiquettes"));
        QCOMPARE(libelleAnnulation(2), QStringLiteral("Annuler 2 étiquettes"));
        QCOMPARE(messageAnnulees(1), QStringLiteral("1 étiquette annulée."));
        QCOMPARE(messageLotCree(7, {QStringLiteral("A-1"), QStringLiteral("A-2")}),
                 QStringLiteral("Lot 7 créé : 2 numéros, de A-1 à A-2. Imprimez-les à droite."));
    }

    // Blanks around the port are dropped, but one inside it is refused. 65535 is the highest value
    // accepted. The signed row matters because Qt's own toInt would take "+9100", so the digits
    // need a check of their own.
    void ports_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("port"); // 0 : refusé
        QTest::addRow("9100") << "9100" << 9100;
        QTest::addRow("blancs autour") << "  9100 " << 9100;
        QTest::addRow("zéro") << "0" << 0;
        QTest::addRow("65536") << "65536" << 0;
        QTest::addRow("65535") << "65535" << 65535;
        QTest::addRow("espace dedans") << "91 00" << 0;
        QTest::addRow("lettres") << "abc" << 0;
        QTest::addRow("signe") << "+9100" << 0;
        QTest::addRow("vide") << "" << 0;
    }
    void ports()
    {
        QFETCH(QString, texte);
        QFETCH(int, port);
        // The parser returns an optional, and value_or(0) folds a refusal into 0 so that one int
        // column covers both outcomes.
        QCOMPARE(lirePortImprimante(texte).value_or(0), port);
    }

    // The address is trimmed before it is stored. One made of blanks counts as missing, and the
    // whole entry is then refused even though the port is valid.
    void adresseSansBlancs()
    {
        QCOMPARE(lireImprimanteSaisie(QStringLiteral("  192.168.1.50 "), QStringLiteral("9100")),
                 std::optional(ImprimanteReseau{QStringLiteral("192.168.1.50"), 9100}));
        QVERIFY(!lireImprimanteSaisie(QStringLiteral("   "), QStringLiteral("9100")));
    }

    // A lot may hold 1 to 1000 labels. 1001 is refused, not brought down to 1000, and digits
    // followed by a letter are refused too, not read as far as they go.
    void quantitesDeLot_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("quantite"); // 0 : refusée
        QTest::addRow("24") << "24" << 24;
        QTest::addRow("blancs") << " 12 " << 12;
        QTest::addRow("1000") << "1000" << 1000;
        QTest::addRow("1001") << "1001" << 0;
        QTest::addRow("zéro") << "0" << 0;
        QTest::addRow("lettres après") << "12a" << 0;
        QTest::addRow("vide") << "" << 0;
    }
    void quantitesDeLot()
    {
        QFETCH(QString, texte);
        QFETCH(int, quantite);
        QCOMPARE(lireQuantiteLot(texte).value_or(0), quantite);
    }
};

QTEST_MAIN(TestTextesEtiquettes)
#include "tst_textes_etiquettes.moc"
