// Les cartes chiffrées du tableau de bord : chiffres clés, inventaire, postes du bilan.

#include "support/affichage_provisoire.h"
#include "tst_tableau_de_bord_banc.h"

#include "ui/formatage.h"

#include <QPushButton>

namespace {

// Le tableau de bord d'essai, ses chiffres remplacés en partie.
Json tableauAvecChiffres(const Json &modifications)
{
    // Each call parses the sample file again, so a test can change its copy without touching the
    // data of the next one.
    Json tableau = tableauEssai();
    // Replaces key by key: a figure that is not named keeps its sample value, and a null is stored
    // as an explicit null, not removed. With {"composants": 3}, "biens" stays at 4 and its card
    // still reads "4".
    for (auto it = modifications.begin(); it != modifications.end(); ++it)
        tableau["chiffres"][it.key()] = it.value();
    return tableau;
}

Json tableauAvecInventaire(const Json &inventaire)
{
    Json tableau = tableauEssai();
    // Replaces the whole block, unlike the figures above: a field left out of the argument is
    // truly absent from the response, and a null Json stands for "no campaign".
    tableau["inventaire"] = inventaire;
    return tableau;
}

QStringList titresCartes(const BancTableauDeBord &banc)
{
    // Follows the order of the banner, so comparing the list checks order as well as presence.
    // Reads corps() directly: call it only once OUVRIR_TABLEAU has seen the body arrive.
    QStringList titres;
    for (const CarteChiffre *carte : banc.corps()->bandeau()->cartes())
        titres << carte->titre();
    return titres;
}

// Finds a card by its exact title, typographic apostrophe included; the first match wins and an
// unknown title gives nullptr. The caller does not own the card and must not keep it beyond the
// bench.
const CarteChiffre *carte(const BancTableauDeBord &banc, const QString &titre)
{
    for (const CarteChiffre *c : banc.corps()->bandeau()->cartes())
        if (c->titre() == titre)
            return c;
    return nullptr;
}

QString nnbsp(const char *texte)
{
    // An underscore in an expected text stands for U+202F, the narrow no-break space, which would
    // be impossible to tell from a plain space in the source. "20_550_000 F" gets two of them; the
    // other characters are left as typed.
    return QString::fromUtf8(texte).replace(QLatin1Char('_'), QChar(0x202F));
}

} // namespace

// Lets std::optional<QString> be a data column: addColumn and QFETCH go through the Qt meta-type
// system. The macro specialises a Qt template, so it must stay at global scope, outside the
// anonymous namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestCartesTableauDeBord : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot by its name, once, before the first test; if the check on the fonts
    // fails, no test of the class runs.
    void initTestCase()
    {
        QVERIFY(chargerPolices());
        AffichageProvisoire::poser(1.0, paletteClaire);
    }

    // The _data suffix pairs the two slots: Qt Test fills the table with this one, then runs
    // montantCourt once per row. Renaming one without the other breaks the pair.
    void montantCourt_data();
    void montantCourt();
    void chiffresDuDossierEssai();
    void montantsCaches_data();
    void montantsCaches();
    void sousTitresDesChiffres_data();
    void sousTitresDesChiffres();
    void cartesParRangee_data();
    void cartesParRangee();

    void carteInventaire_data();
    void carteInventaire();
    void visibiliteInventaire_data();
    void visibiliteInventaire();
    void clicsInventaire();

    void postesBilan_data();
    void postesBilan();
};

void TestCartesTableauDeBord::montantCourt_data()
{
    QTest::addColumn<qint64>("montant");
    QTest::addColumn<QString>("attendu");
    // Below ten million in absolute value the full amount is expected. It is taken from
    // formaterMontant itself, so these rows fix where the short form begins, not how a full amount
    // is written.
    QTest::addRow("9 999 999") << qint64(9'999'999) << formaterMontant(9'999'999);
    QTest::addRow("10 000 000") << qint64(10'000'000) << "10 M F";
    // Rounds to the nearest million: 12.5 gives 13, while one franc less gives 12.
    QTest::addRow("12 500 000") << qint64(12'500'000) << "13 M F";
    QTest::addRow("12 499 999") << qint64(12'499'999) << "12 M F";
    // 1,234.56789 million rounds to 1,235, and the count of millions is itself grouped by
    // thousands.
    QTest::addRow("1 234 567 890") << qint64(1'234'567'890) << nnbsp("1_235 M F");
    QTest::addRow("0") << qint64(0) << formaterMontant(0);
    QTest::addRow("-9 999 999") << qint64(-9'999'999) << formaterMontant(-9'999'999);
    // The threshold applies to the absolute value: -10,000,000 is already short, -9,999,999 is
    // not.
    QTest::addRow("-10 000 000") << qint64(-10'000'000) << "-10 M F";
    // Demi loin de zéro des deux côtés.
    QTest::addRow("-12 500 000") << qint64(-12'500'000) << "-13 M F";
    // Rules out rounding towards minus infinity, which would give -13 here.
    QTest::addRow("-12 499 999") << qint64(-12'499'999) << "-12 M F";
}

void TestCartesTableauDeBord::montantCourt()
{
    QFETCH(qint64, montant);
    QFETCH(QString, attendu);
    // The :: is required: inside the class, the plain name means the test slot, which takes no
    // argument, and hides the function under test.
    QCOMPARE(::montantCourt(montant), attendu);
}

void TestCartesTableauDeBord::chiffresDuDossierEssai()
{
    BancTableauDeBord banc;
    // The macro holds a QTRY_VERIFY, which returns from the enclosing function on failure. Used
    // directly in the test, it guarantees that the lines below have a body to read.
    OUVRIR_TABLEAU(banc, Reponse::json(tableauEssai()));
    QCOMPARE(titresCartes(banc),
             (QStringList{"Biens suivis", "Valeur d’origine", "Valeur nette comptable", "Dotations 2024"}));
    const CarteChiffre *biens = carte(banc, QStringLiteral("Biens suivis"));
    QCOMPARE(biens->valeur(), QStringLiteral("4"));
    QCOMPARE(biens->sousTitre(), std::optional<QString>("au registre"));
    // At ten million or more the card shows the rounded amount, 20.55 million as "21 M F", and its
    // subtitle gives the exact one.
    const CarteChiffre *origine = carte(banc, QStringLiteral("Valeur d’origine"));
    QCOMPARE(origine->valeur(), QStringLiteral("21 M F"));
    QCOMPARE(origine->sousTitre(), std::optional<QString>(nnbsp("20_550_000 F")));
    const CarteChiffre *nette = carte(banc, QStringLiteral("Valeur nette comptable"));
    QCOMPARE(nette->valeur(), QStringLiteral("11 M F"));
    // 11 466 945 / 20 550 000 = 55,8 %.
    QCOMPARE(nette->sousTitre(), std::optional<QString>("56 % de la valeur d’origine"));
    const CarteChiffre *dotations = carte(banc, QStringLiteral("Dotations 2024"));
    // 4,079,722 is under the threshold, so the value is written in full and the subtitle is free
    // for something other than the exact amount.
    QCOMPARE(dotations->valeur(), nnbsp("4_079_722 F"));
    QCOMPARE(dotations->sousTitre(), std::optional<QString>("amortissements, plan comptable"));
}

void TestCartesTableauDeBord::montantsCaches_data()
{
    // Two separate causes must lead to the same four cards: a role without the right to see
    // amounts, and a role with that right but a response without an original value.
    QTest::addColumn<bool>("voirMontants");
    QTest::addColumn<bool>("sansValeurOrigine");
    QTest::addRow("rôle sans montants") << false << false;
    QTest::addRow("pas de valeur d'origine") << true << true;
}

void TestCartesTableauDeBord::montantsCaches()
{
    QFETCH(bool, voirMontants);
    QFETCH(bool, sansValeurOrigine);
    BancTableauDeBord banc;
    Json tableau = tableauAvecChiffres(Json{{"a_qualifier", 3}, {"sortis", 1250}});
    // The key has to be erased by hand, since tableauAvecChiffres can only set values. Absent is
    // not the same as zero: with an original value of 0, the amount cards are still shown.
    if (sansValeurOrigine)
        tableau["chiffres"].erase("valeur_origine");
    // Only voirMontants is named, so the permissions keep the defaults of OptionsAcces.
    OUVRIR_TABLEAU(banc, Reponse::json(tableau), OptionsAcces{.voirMontants = voirMontants});
    QCOMPARE(titresCartes(banc), (QStringList{"Biens suivis", "Fiches à compléter", "Sortis du registre", "Montants"}));
    QCOMPARE(carte(banc, QStringLiteral("Fiches à compléter"))->valeur(), QStringLiteral("3"));
    QCOMPARE(carte(banc, QStringLiteral("Fiches à compléter"))->sousTitre(),
             std::optional<QString>("pas encore au registre"));
    QCOMPARE(carte(banc, QStringLiteral("Sortis du registre"))->valeur(), nnbsp("1_250"));
    QCOMPARE(carte(banc, QStringLiteral("Sortis du registre"))->sousTitre(),
             std::optional<QString>("cessions, rebuts, vols, pertes"));
    QCOMPARE(carte(banc, QStringLiteral("Montants"))->valeur(), QStringLiteral("Non affichés"));
    QCOMPARE(carte(banc, QStringLiteral("Montants"))->sousTitre(),
             std::optional<QString>("votre rôle ne montre pas les montants"));
    // Once assets have left the register, their number takes the place of "au registre", with the
    // same thousands grouping as the card values.
    QCOMPARE(carte(banc, QStringLiteral("Biens suivis"))->sousTitre(), std::optional<QString>(nnbsp("1_250 sortis")));
}

void TestCartesTableauDeBord::sousTitresDesChiffres_data()
{
    // The figures travel as JSON text, parsed in the test, so that a row can show plainly whether
    // a field is zero, null or not overridden.
    QTest::addColumn<QString>("chiffres");
    QTest::addColumn<QString>("carte");
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<std::optional<QString>>("sousTitre");

    // With a zero original value there is no ratio to compute: the subtitle is absent (nullopt),
    // not "0 %".
    QTest::addRow("valeur d'origine 0") << R"({"valeur_origine": 0, "valeur_nette": 0})"
                                        << "Valeur nette comptable"
                                        << "0 F" << std::optional<QString>();
    // A null net value counts as 0: 0 / 800 gives "0 %", since the divisor is valid here.
    QTest::addRow("valeur nette absente") << R"({"valeur_origine": 800, "valeur_nette": null})"
                                          << "Valeur nette comptable"
                                          << "0 F" << std::optional<QString>("0 % de la valeur d’origine");
    // 1 / 200 is exactly 0.5 %, which must come out as 1 %; truncation would give 0 %.
    QTest::addRow("part arrondie, demi vers le haut") << R"({"valeur_origine": 200, "valeur_nette": 1})"
                                                      << "Valeur nette comptable"
                                                      << "1 F" << std::optional<QString>("1 % de la valeur d’origine");
    // Dotations are not overridden, so the value is still the sample's 4,079,722; only the
    // subtitle changes.
    QTest::addRow("un bien amorti") << R"({"totalement_amortis": 1})"
                                    << "Dotations 2024" << nnbsp("4_079_722 F")
                                    << std::optional<QString>("plan comptable · 1 bien amorti");
    // Covers two rules at once: the plural from two assets on, and null dotations shown as "0 F".
    QTest::addRow("deux biens amortis") << R"({"totalement_amortis": 2, "dotations": null})"
                                        << "Dotations 2024"
                                        << "0 F" << std::optional<QString>("plan comptable · 2 biens amortis");
    // Both parts are present: components come first, then disposals, joined by a middle dot. The
    // 12,500 also checks the grouping of a plain count.
    QTest::addRow("composants et sortis")
        << R"({"biens": 12500, "composants": 2, "sortis": 1})"
        << "Biens suivis" << nnbsp("12_500") << std::optional<QString>("dont 2 composants · 1 sortis");
    QTest::addRow("composants seuls") << R"({"composants": 3})"
                                      << "Biens suivis"
                                      << "4" << std::optional<QString>("dont 3 composants");
}

void TestCartesTableauDeBord::sousTitresDesChiffres()
{
    QFETCH(QString, chiffres);
    QFETCH(QString, carte);
    QFETCH(QString, valeur);
    QFETCH(std::optional<QString>, sousTitre);
    BancTableauDeBord banc;
    OUVRIR_TABLEAU(banc, Reponse::json(tableauAvecChiffres(lireJsonTexte(chiffres))));
    // The column variable named carte hides the lookup function, hence the ::, which still reaches
    // it inside the anonymous namespace.
    const CarteChiffre *vue = ::carte(banc, carte);
    // Needed before the two reads below: carte() returns nullptr when no card bears the title.
    QVERIFY(vue);
    QCOMPARE(vue->valeur(), valeur);
    QCOMPARE(vue->sousTitre(), sousTitre);
}

void TestCartesTableauDeBord::cartesParRangee_data()
{
    QTest::addColumn<int>("largeur");
    QTest::addColumn<int>("parRangee");
    // 759 and 760 frame the switch from two to four cards per row; 420 and 979 check that each
    // layout holds away from it.
    QTest::addRow("759") << 759 << 2;
    QTest::addRow("760") << 760 << 4;
    QTest::addRow("979") << 979 << 4;
    QTest::addRow("420") << 420 << 2;
}

void TestCartesTableauDeBord::cartesParRangee()
{
    QFETCH(int, largeur);
    QFETCH(int, parRangee);
    BancTableauDeBord banc;
    OUVRIR_TABLEAU(banc, Reponse::json(tableauEssai()));
    banc.largeurCorps(largeur);
    // The new size reaches the banner through later layout events, so both widths are polled;
    // reading positions at once could catch the old layout.
    QTRY_COMPARE(banc.corps()->bandeau()->width(), largeur);
    const QList<CarteChiffre *> &cartes = banc.corps()->bandeau()->cartes();
    // Takes out the 14 px gaps, then divides as integers. At 760: (760 - 42) / 4 = 179, and the 2
    // px left over are not given to any card. At 759: (759 - 14) / 2 = 372.
    QTRY_COMPARE(cartes.at(0)->width(), (largeur - 14 * (parRangee - 1)) / parRangee);
    for (int i = 0; i < cartes.size(); ++i) {
        // Cards fill the grid row by row. With two per row, card 3 falls in column 1 of row 1; at
        // 759 its x is 372 + 14 = 386.
        const int colonne = i % parRangee;
        const int rangee = i / parRangee;
        QCOMPARE(cartes.at(i)->width(), cartes.at(0)->width());
        QCOMPARE(cartes.at(i)->x(), colonne * (cartes.at(0)->width() + 14));
        // The row step uses the height of the first card, so the rows must be evenly spaced
        // whatever text the cards hold.
        QCOMPARE(cartes.at(i)->y(), rangee * (cartes.at(0)->height() + 14));
    }
    // Le bandeau tient dans sa hauteur, les colonnes suivent 20 px plus bas.
    QCOMPARE(banc.corps()->bandeau()->height(), cartes.last()->geometry().bottom() + 1);
    QCOMPARE(banc.corps()->colonnePrincipale()->y(), banc.corps()->bandeau()->height() + 20);
}

void TestCartesTableauDeBord::carteInventaire_data()
{
    QTest::addColumn<QString>("inventaire");
    QTest::addColumn<QString>("pastille");
    // The part, compte and barre columns are lists so that absence can be expected: an empty list
    // means that no such element exists on the card, which differs from an element with empty
    // text.
    QTest::addColumn<QStringList>("part");
    QTest::addColumn<QStringList>("compte");
    QTest::addColumn<QList<double>>("barre");
    QTest::addColumn<QString>("etat");

    // Nothing expected means no division: a dash replaces the percentage and the bar stays at 0.
    // The missing trouves and zones_closes count as 0.
    QTest::addRow("attendus 0")
        << R"({"id": 4, "libelle": "Inventaire 2024", "statut": "ouverte", "attendus": 0, "zones": 3})"
        << "Sur le terrain" << QStringList{"—"} << QStringList{"0 biens trouvés sur 0 attendus"} << QList<double>{0.0}
        << "0 zone close sur 3";
    // Without attendus the whole progress block disappears, even though trouves is given; the
    // zones line does not depend on it.
    QTest::addRow("sans attendus")
        << R"({"id": 4, "libelle": "Inventaire 2024", "statut": "ouverte", "trouves": 5, "zones": 3, "zones_closes": 1})"
        << "Sur le terrain" << QStringList{} << QStringList{} << QList<double>{} << "1 zone close sur 3";
    // 1199 / 1200 is 99.9 %, shown as 99 %: rounding down keeps "100 %" from appearing while an
    // asset is still missing. The bar keeps the exact ratio. The net value card, by contrast,
    // rounds to nearest.
    QTest::addRow("part au plancher")
        << R"({"id": 4, "libelle": "Inventaire 2024", "statut": "ouverte", "attendus": 1200, "trouves": 1199, "zones": 5, "zones_closes": 2})"
        << "Sur le terrain" << QStringList{"99 %"} << QStringList{nnbsp("1_199 biens trouvés sur 1_200 attendus")}
        << QList<double>{1199.0 / 1200.0} << "2 zones closes sur 5";
    QTest::addRow("trouvés absents")
        << R"({"id": 4, "libelle": "Inventaire 2024", "statut": "brouillon", "attendus": 40, "zones": 1})"
        << "Préparation" << QStringList{"0 %"} << QStringList{"0 biens trouvés sur 40 attendus"} << QList<double>{0.0}
        << "1 zone à compter, équipes à former";
    // An unknown status is treated like a draft.
    QTest::addRow("brouillon, zones") << R"({"id": 4, "libelle": "Inventaire 2024", "statut": "autre", "zones": 6})"
                                      << "Préparation" << QStringList{} << QStringList{} << QList<double>{}
                                      << "6 zones à compter, équipes à former";
    // Once the field work is closed, the number of gaps left to decide picks the sentence:
    // singular for 1, plural for 7, and for 0 a notice that the campaign can be validated.
    QTest::addRow("un écart")
        << R"({"id": 4, "libelle": "Inventaire 2024", "statut": "terrain_clos", "ecarts_a_decider": 1})"
        << "Rapprochement" << QStringList{} << QStringList{} << QList<double>{} << "1 écart à décider";
    QTest::addRow("écarts")
        << R"({"id": 4, "libelle": "Inventaire 2024", "statut": "terrain_clos", "ecarts_a_decider": 7})"
        << "Rapprochement" << QStringList{} << QStringList{} << QList<double>{} << "7 écarts à décider";
    QTest::addRow("écarts décidés")
        << R"({"id": 4, "libelle": "Inventaire 2024", "statut": "terrain_clos", "ecarts_a_decider": 0})"
        << "Rapprochement" << QStringList{} << QStringList{} << QList<double>{}
        << "Écarts décidés : la campagne peut être validée";
    // For a validated campaign the report decides: null means it is still to be drawn up, while a
    // report with status a_signer is named by its number.
    QTest::addRow("procès-verbal à établir")
        << R"({"id": 4, "libelle": "Inventaire 2024", "statut": "validee", "pv": null})"
        << "Validée" << QStringList{} << QStringList{} << QList<double>{} << "Procès-verbal à établir";
    QTest::addRow("procès-verbal à signer")
        << R"({"id": 4, "libelle": "Inventaire 2024", "statut": "validee", "pv": {"numero": "PV-2024-003", "statut": "a_signer"}})"
        << "Validée" << QStringList{} << QStringList{} << QList<double>{} << "Procès-verbal PV-2024-003 à signer";
}

void TestCartesTableauDeBord::carteInventaire()
{
    QFETCH(QString, inventaire);
    QFETCH(QString, pastille);
    QFETCH(QStringList, part);
    QFETCH(QStringList, compte);
    QFETCH(QList<double>, barre);
    QFETCH(QString, etat);
    BancTableauDeBord banc;
    OUVRIR_TABLEAU(banc, Reponse::json(tableauAvecInventaire(lireJsonTexte(inventaire))));
    auto *carte = banc.trouver<CarteSection>("carte-inventaire");
    QVERIFY(carte);
    QCOMPARE(carte->titre(), QStringLiteral("Inventaire"));
    QCOMPARE(banc.trouver<Pastille>("inventaire-statut")->texte(), pastille);
    QCOMPARE(banc.textes("inventaire-libelle"), QStringList{"Inventaire 2024"});
    QCOMPARE(banc.textes("inventaire-part"), part);
    QCOMPARE(banc.textes("inventaire-compte"), compte);
    // Gathers every bar found, so that a missing bar gives an empty list to compare instead of a
    // null pointer to read.
    QList<double> parts;
    for (const BarreProportion *b : banc.tous<BarreProportion>("inventaire-barre"))
        parts << b->part();
    QCOMPARE(parts, barre);
    QCOMPARE(banc.textes("inventaire-etat"), QStringList{etat});
    // Every row has a campaign, so the link to the campaign list must be absent.
    QVERIFY(!banc.trouver("inventaire-voir-campagnes"));
}

void TestCartesTableauDeBord::visibiliteInventaire_data()
{
    // The card shows if either condition holds: the right to manage inventories or an existing
    // campaign. Only the last row, with neither, hides it.
    QTest::addColumn<bool>("droit");
    QTest::addColumn<bool>("campagne");
    QTest::addColumn<bool>("visible");
    QTest::addRow("droit, sans campagne") << true << false << true;
    QTest::addRow("droit, campagne") << true << true << true;
    QTest::addRow("sans droit, campagne") << false << true << true;
    QTest::addRow("sans droit ni campagne") << false << false << false;
}

void TestCartesTableauDeBord::visibiliteInventaire()
{
    QFETCH(bool, droit);
    QFETCH(bool, campagne);
    QFETCH(bool, visible);
    BancTableauDeBord banc;
    const Json inventaire = campagne ? Json{{"id", 4}, {"libelle", "Inventaire 2024"}, {"statut", "ouverte"}} : Json();
    OptionsAcces acces;
    // Replaces the default list, which already grants inventaires.gerer. The case without the
    // right keeps another inventory permission, to show that this one is not enough to open the
    // card.
    acces.permissions = droit ? QStringList{"inventaires.gerer"} : QStringList{"inventaires.compter"};
    OUVRIR_TABLEAU(banc, Reponse::json(tableauAvecInventaire(inventaire)), acces);
    QCOMPARE(banc.trouver("carte-inventaire") != nullptr, visible);
    // Sans campagne, la carte renvoie à la liste des campagnes.
    QCOMPARE(banc.trouver("inventaire-voir-campagnes") != nullptr, visible && !campagne);
    QCOMPARE(banc.textes("inventaire-aucune-campagne").size() == 1, visible && !campagne);
}

void TestCartesTableauDeBord::clicsInventaire()
{
    {
        // Each block has its own bench, destroyed at the closing brace, so the second click starts
        // from a new router and not from the page reached by the first.
        BancTableauDeBord banc;
        OUVRIR_TABLEAU(banc, Reponse::json(tableauEssai()));
        // Relies on the sample having no campaign and on the default permissions including
        // inventaires.gerer: it is the combination in which this button exists.
        QTest::mouseClick(banc.trouver<QPushButton>("inventaire-voir-campagnes"), Qt::LeftButton);
        // Read straight after the click, without polling: the location must already have changed
        // when the click handler returns.
        QCOMPARE(banc.location(), QStringLiteral("/inventaires"));
    }
    {
        BancTableauDeBord banc;
        OUVRIR_TABLEAU(
            banc,
            Reponse::json(tableauAvecInventaire(Json{
                {"id", 17}, {"libelle", "Inventaire 2024"}, {"statut", "ouverte"}, {"date_arrete", "2024-12-31"}})));
        QCOMPARE(banc.textes("inventaire-arrete"), QStringList{"Arrêté au 31/12/2024"});
        // Without a position, mouseClick aims at the centre of the zone. The id 17 must then be
        // found in the route, which shows that it comes from the campaign served.
        QTest::mouseClick(banc.trouver<ZoneCliquable>("inventaire-campagne"), Qt::LeftButton);
        QCOMPARE(banc.location(), QStringLiteral("/inventaires/17"));
    }
}

void TestCartesTableauDeBord::postesBilan_data()
{
    QTest::addColumn<QString>("postes");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<std::optional<QString>>("sousTitre");
    QTest::addColumn<QStringList>("valeurs");
    QTest::addColumn<QList<double>>("parts");

    const std::optional<QString> sousTitreMontants = QStringLiteral("Postes AE à AN, fin d’exercice");
    // Each bar is a share of the total, not of the largest item: 2.5 / 20 million = 0.125 and 17.5
    // / 20 = 0.875. The values follow the short form rule, so 17.5 million reads "18 M F".
    QTest::addRow("montants") << R"([{"code": "AM", "libelle": "Matériel", "biens": 2, "vnc": 2500000},
              {"code": "AN", "libelle": "Transport", "biens": 1, "vnc": 17500000}])"
                              << "Valeur nette par poste du bilan" << sousTitreMontants
                              << QStringList{nnbsp("2_500_000 F"), "18 M F"} << QList<double>{0.125, 0.875};
    // Le premier poste décide : sans vnc, compte des biens même si un autre en porte.
    QTest::addRow("premier sans vnc") << R"([{"code": "AJ", "libelle": "Bâtiments", "biens": 1},
              {"code": "AM", "libelle": "Matériel", "biens": 3, "vnc": 900000}])"
                                      << "Biens par poste du bilan" << std::optional<QString>()
                                      << QStringList{"1 bien", "3 biens"} << QList<double>{0.25, 0.75};
    // The total is zero, so the share is set to 0 instead of dividing 0 by 0.
    QTest::addRow("zéro bien") << R"([{"code": "AE", "libelle": "Frais", "biens": 0}])"
                               << "Biens par poste du bilan" << std::optional<QString>() << QStringList{"0 bien"}
                               << QList<double>{0.0};
    // A vnc of 0 is still a vnc: the card stays in amounts and does not fall back to counting
    // assets. The zero total again gives empty bars.
    QTest::addRow("vnc toutes nulles") << R"([{"code": "AM", "libelle": "Matériel", "biens": 2, "vnc": 0},
              {"code": "AN", "libelle": "Transport", "biens": 1, "vnc": 0}])"
                                       << "Valeur nette par poste du bilan" << sousTitreMontants
                                       << QStringList{"0 F", "0 F"} << QList<double>{0.0, 0.0};
}

void TestCartesTableauDeBord::postesBilan()
{
    QFETCH(QString, postes);
    QFETCH(QString, titre);
    QFETCH(std::optional<QString>, sousTitre);
    QFETCH(QStringList, valeurs);
    QFETCH(QList<double>, parts);
    BancTableauDeBord banc;
    // The items sit under "chiffres", so the helper for figures replaces the whole array at once.
    OUVRIR_TABLEAU(banc, Reponse::json(tableauAvecChiffres(Json{{"postes", lireJsonTexte(postes)}})));
    auto *carte = banc.trouver<CarteSection>("carte-postes-bilan");
    QVERIFY(carte);
    QCOMPARE(carte->titre(), titre);
    QCOMPARE(carte->sousTitre(), sousTitre);
    // The texts are compared in the order the elements are found, which also fixes the order of
    // the rows on the card.
    QCOMPARE(banc.textes("poste-valeur"), valeurs);
    QList<double> vues;
    for (const BarreProportion *b : banc.tous<BarreProportion>("poste-barre"))
        vues << b->part();
    QCOMPARE(vues, parts);
}

// Provides main with the application object that the widgets need. The .moc include that follows
// is required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestCartesTableauDeBord)
#include "tst_tableau_de_bord_cartes.moc"
