// La saisie d'un bien sans ses vues : identité et valorisation vers leur JSON ou leurs erreurs,
// ce qu'une famille propose, les valeurs calculées, le chargement d'une fiche, la ventilation
// d'un achat groupé et les contrôles de la mise en service.

#include "register/dialogue_mise_en_service.h"
#include "register/saisie_identite.h"
#include "register/saisie_valorisation.h"
#include "register/ventilation_achat_groupe.h"
#include "ui/champ_controleur.h"
#include "ui/formatage.h"

#include <QObject>
#include <QTest>

#include <limits>

namespace {

using Erreurs = QMap<QString, QString>;

// Une valorisation de départ qui passe : facture non saisie, valeur d'origine, plan linéaire.
struct Valorisation {
    // Must stay declared before s, whose initialiser takes its address: members are built in
    // declaration order and destroyed in reverse.
    QObject parent;
    SaisieValorisation s{&parent};

    // Fills three fields and leaves the rest at their defaults, so a table row has to state only
    // what differs. A row can also blank one of them, as "origine=" does.
    Valorisation()
    {
        s.dateMiseEnService->definirTexte(QStringLiteral("15/03/2024"));
        s.valeurOrigine->definirTexte(QStringLiteral("1 500 000"));
        s.planComptable.duree->definirTexte(QStringLiteral("5"));
    }
};

// Applique des réglages « clé=valeur » sur la saisie, pour les tables.
void regler(SaisieValorisation &s, const QStringList &reglages)
{
    // Settings apply in list order, so a repeated key keeps its last value. An unknown key aborts
    // the run, which stops a typo in a table from silently testing the base case.
    for (const QString &r : reglages) {
        const QString cle = r.section(u'=', 0, 0);
        // Takes everything after the first equals sign. "service=" therefore gives an empty text,
        // which clears the date set by the base valuation.
        const QString valeur = r.section(u'=', 1);
        // Flags are on for exactly "1"; "recuperable=0" switches one off. Text settings ignore
        // this value.
        const bool oui = valeur == QStringLiteral("1");
        if (cle == QStringLiteral("facture"))
            s.saisirFacture = oui;
        else if (cle == QStringLiteral("recuperable"))
            s.tvaRecuperable = oui;
        else if (cle == QStringLiteral("compose"))
            s.compose = oui;
        else if (cle == QStringLiteral("enCours"))
            s.enCours = oui;
        else if (cle == QStringLiteral("avaitHt"))
            s.avaitMontantHt = oui;
        else if (cle == QStringLiteral("fiscal"))
            s.planFiscalDifferent = oui;
        else if (cle == QStringLiteral("methode"))
            s.methodeValorisation = valeur.isEmpty() ? std::nullopt : std::optional<QString>(valeur);
        else if (cle == QStringLiteral("ht"))
            s.montantHt->definirTexte(valeur);
        else if (cle == QStringLiteral("tva"))
            s.tva->definirTexte(valeur);
        else if (cle == QStringLiteral("origine"))
            s.valeurOrigine->definirTexte(valeur);
        else if (cle == QStringLiteral("neuf"))
            s.valeurANeuf->definirTexte(valeur);
        else if (cle == QStringLiteral("vetuste"))
            s.tauxVetuste->definirTexte(valeur);
        else if (cle == QStringLiteral("compte"))
            s.compte->definirTexte(valeur);
        else if (cle == QStringLiteral("service"))
            s.dateMiseEnService->definirTexte(valeur);
        else if (cle == QStringLiteral("acquis"))
            s.dateAcquisition->definirTexte(valeur);
        else if (cle == QStringLiteral("duree"))
            s.planComptable.duree->definirTexte(valeur);
        else if (cle == QStringLiteral("dureeFiscale"))
            s.planFiscal.duree->definirTexte(valeur);
        else
            qFatal("réglage inconnu");
    }
}

// Comparing the dumped text makes key order and number format part of the expectation. The sign
// for a missing result cannot be confused with a JSON object.
QString texteJson(const std::optional<Json> &json)
{
    return json ? QString::fromStdString(json->dump()) : QStringLiteral("∅");
}

// Durations are in months, while the entry fields show years: 36 here is later read back as "3". A
// nullopt means the family proposes nothing for that value.
Famille famille(std::optional<QString> compte, std::optional<qint64> comptable, std::optional<qint64> fiscale,
                bool tva = true)
{
    Famille f;
    f.id = 7;
    f.libelle = QStringLiteral("Matériel de transport");
    f.compte = std::move(compte);
    f.dureeMoisComptable = comptable;
    f.dureeMoisFiscale = fiscale;
    f.tvaDeductible = tva;
    return f;
}

} // namespace

// Each slot builds its own entry objects, so no state passes from one test or table row to the
// next.
class TestSaisieBien : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before identite, pairing them by name, and then calls identite once per
    // row. An empty last column means the entry must be accepted.
    void identite_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("quantite");
        QTest::addColumn<QString>("erreurs"); // clés en erreur, séparées par des virgules
        QTest::addRow("quantité 0") << "Table"
                                    << "0"
                                    << "quantite";
        QTest::addRow("quantité négative") << "Table"
                                           << "-1"
                                           << "quantite";
        QTest::addRow("quantité décimale") << "Table"
                                           << "1,5"
                                           << "quantite";
        QTest::addRow("quantité vide") << "Table"
                                       << ""
                                       << "quantite";
        QTest::addRow("désignation de blancs") << "   "
                                               << "3"
                                               << "designation";
        QTest::addRow("les deux ensemble") << ""
                                           << "0"
                                           << "designation,quantite";
        // Surrounding blanks are dropped from both texts: the JSON expected below holds "Table"
        // and the number 12.
        QTest::addRow("quantité entourée de blancs") << " Table "
                                                     << " 12 "
                                                     << "";
    }

    void identite()
    {
        QFETCH(QString, designation);
        QFETCH(QString, quantite);
        QFETCH(QString, erreurs);
        QObject parent;
        SaisieIdentite s(&parent);
        s.designation->definirTexte(designation);
        s.quantite->definirTexte(quantite);
        // A field of blanks counts as not filled, hence "marque":null in the expected JSON.
        s.marque->definirTexte(QStringLiteral("  "));
        Erreurs e;
        const std::optional<Json> json = validerIdentite(s, e);
        // QMap returns its keys in ascending order, so a row with several errors must list them
        // alphabetically, whatever order the validation found them in.
        QCOMPARE(QStringList(e.keys()).join(u','), erreurs);
        if (!erreurs.isEmpty()) {
            QVERIFY(!json);
            // Zero, negative, decimal and empty quantities share one message, so it is checked
            // here rather than repeated in the table.
            if (e.contains(QStringLiteral("quantite")))
                QCOMPARE(e.value(QStringLiteral("quantite")), QStringLiteral("Au moins 1."));
            return;
        }
        // Reached by accepted rows only. Fields never touched are still sent, as null, and the
        // condition starts at "bon".
        QCOMPARE(texteJson(json), QStringLiteral(R"({"designation":"Table","famille_id":null,"lieu_id":null,)"
                                                 R"("quantite":12,"marque":null,"modele":null,"numero_serie":null,)"
                                                 R"("etat":"bon","detenteur":null,"note":null})"));
    }

    // The error map is shared with the caller: it arrives with an entry under a key foreign to the
    // identity, and the call must still return no JSON.
    void identiteArreteeParUneErreurDejaEcrite()
    {
        QObject parent;
        SaisieIdentite s(&parent);
        s.designation->definirTexte(QStringLiteral("Table"));
        Erreurs e{{QStringLiteral("autre"), QStringLiteral("déjà là")}};
        QVERIFY(!validerIdentite(s, e));
    }

    // Each row lists what it changes from the base valuation, the prefix for error keys, and one
    // expected text that serves for success and refusal alike.
    void valorisation_data()
    {
        QTest::addColumn<QStringList>("reglages");
        QTest::addColumn<QString>("prefixe");
        QTest::addColumn<QString>("attendu"); // le JSON, ou les erreurs « clé: message » séparées par « | »
        // Common tail of the rows that carry plans. The base duration of 5 years becomes 60
        // months, and the fiscal plan is null as long as it is not declared different.
        const QString plan = R"("_plans":{"comptable":{"methode":"lineaire","duree_mois":60},"fiscal":null})";
        // With no invoice, the typed value is sent and no montant_ht key appears. The residual
        // value, left empty, goes out as 0.
        QTest::addRow("sans facture, prix d'achat connu")
            << QStringList{} << ""
            << (R"({"valeur_origine":1500000,"methode_valorisation":null,"date_estimee":false,"valeur_residuelle":0,)"
                R"("date_mise_en_service":"2024-03-15","date_acquisition":null,"fournisseur":null,"piece":null,)" +
                plan + "}");
        // Once an invoice is entered, its amounts replace valeur_origine, which is absent from the
        // JSON although the base still fills that field.
        QTest::addRow("facture, TVA non récupérable, compte tapé")
            << QStringList{"facture=1", "ht=1 500 000", "tva=270 000", "recuperable=0", "compte=2441"} << ""
            << (R"({"compte":"2441","montant_ht":1500000,"tva":270000,"tva_deductible":false,"date_estimee":false,)"
                R"("valeur_residuelle":0,"date_mise_en_service":"2024-03-15","date_acquisition":null,)"
                R"("fournisseur":null,"piece":null,)" +
                plan + "}");
        // The missing tax amount is not reported: only the amount before tax is required of an
        // invoice.
        QTest::addRow("facture sans montant HT, sous le préfixe")
            << QStringList{"facture=1"} << "comptabilite."
            << "comptabilite.montant_ht: Indiquez le montant hors taxes de la facture.";
        // The rate may be typed with its percent sign. The original value is blanked to show that
        // this method does not require it.
        QTest::addRow("coût à neuf moins vétusté")
            << QStringList{"methode=cout_a_neuf", "neuf=1 000 000", "vetuste=35 %", "origine="} << ""
            << (R"({"methode_valorisation":"cout_a_neuf","valeur_a_neuf":1000000,"taux_vetuste":35,)"
                R"("date_estimee":false,"valeur_residuelle":0,"date_mise_en_service":"2024-03-15",)"
                R"("date_acquisition":null,"fournisseur":null,"piece":null,)" +
                plan + "}");
        // addRow reads its name as a printf format, so a literal percent sign has to be doubled.
        // The rate 100 is the first one above the accepted range.
        QTest::addRow("vétusté de 100 %%") << QStringList{"methode=cout_a_neuf", "neuf=1 000 000", "vetuste=100"} << ""
                                           << "taux_vetuste: Un taux de 0 à 99 %.";
        // The base original value is still filled here, yet it does not stand in for the two
        // missing inputs.
        QTest::addRow("coût à neuf sans valeur à neuf ni taux")
            << QStringList{"methode=cout_a_neuf"} << ""
            << "taux_vetuste: Un taux de 0 à 99 %.|valeur_a_neuf: Indiquez le prix d’un bien neuf équivalent.";
        // An amount that existed before and is no longer entered is sent as an explicit null.
        // Compare the first row, where avaitMontantHt is not set and the key is left out.
        QTest::addRow("facture gardée puis valeur tapée sans elle")
            << QStringList{"avaitHt=1", "methode=expertise"} << ""
            << (R"({"valeur_origine":1500000,"methode_valorisation":"expertise","montant_ht":null,)"
                R"("date_estimee":false,"valeur_residuelle":0,"date_mise_en_service":"2024-03-15",)"
                R"("date_acquisition":null,"fournisseur":null,"piece":null,)" +
                plan + "}");
        // Value and duration are both blank and neither is an error: with components, the JSON
        // carries no original value, residual value or plans.
        QTest::addRow("découpé en composants : ni valeur ni plan")
            << QStringList{"compose=1", "origine=", "duree="} << ""
            << (R"({"date_estimee":false,"date_mise_en_service":"2024-03-15","date_acquisition":null,)"
                R"("fournisseur":null,"piece":null,"compose":true})");
        // The commissioning date may be empty, and the base duration of 5 years is ignored since
        // no plan is sent. The date 02/01/2024 is read day first, giving 2024-01-02, and an
        // unfilled tax becomes 0.
        QTest::addRow("en cours : date de la première dépense, facture, compte")
            << QStringList{"enCours=1", "acquis=02/01/2024", "facture=1", "ht=800 000", "compte=2313", "service="} << ""
            << (R"({"en_cours":true,"compte":"2313","date_acquisition":"2024-01-02","montant_ht":800000,"tva":0,)"
                R"("tva_deductible":true,"fournisseur":null,"piece":null})");
        // The blank duration adds no third error, because an asset in progress has no plan to
        // validate.
        QTest::addRow("en cours sans date ni montant, sous le préfixe")
            << QStringList{"enCours=1", "facture=1", "duree="} << "comptabilite."
            << ("comptabilite.date_acquisition: Indiquez la date de la première dépense (jj/mm/aaaa)."
                "|comptabilite.montant_ht: Indiquez le montant hors taxes de la facture.");
        // Validation does not stop at the first problem: the three errors come back together, here
        // in the alphabetical order of their keys.
        QTest::addRow("sans date de mise en service, sans valeur, sans durée")
            << QStringList{"service=", "origine=", "duree="} << ""
            << ("date_mise_en_service: Indiquez la date de mise en service (jj/mm/aaaa)."
                "|plans.comptable.duree_mois: Indiquez la durée en années (par exemple 5)."
                "|valeur_origine: Indiquez la valeur d’origine (prix d’achat HT et frais).");
        // This date may be left empty, in which case it is sent as null, but a typed one must
        // exist in the calendar. 31/02/2024 has the right shape and is still refused.
        QTest::addRow("date d'acquisition impossible") << QStringList{"acquis=31/02/2024"} << ""
                                                       << "date_acquisition: Date non valable (jj/mm/aaaa).";
        QTest::addRow("date de mise en service impossible") << QStringList{"service=32/13/2024"} << ""
                                                            << "date_mise_en_service: Date non valable (jj/mm/aaaa).";
        // An unreadable date gets a different message from an empty one, which two rows above asks
        // for the date of the first expense.
        QTest::addRow("en cours, première dépense impossible")
            << QStringList{"enCours=1", "acquis=32/13/2024"} << "comptabilite."
            << "comptabilite.date_acquisition: Date non valable (jj/mm/aaaa).";
        // The accounting plan keeps its base duration and passes, so the fiscal duration is the
        // only error.
        QTest::addRow("plan fiscal différent, sans durée, sous sa clé jamais préfixée")
            << QStringList{"fiscal=1"} << "comptabilite."
            << "plans.fiscal.duree_mois: Indiquez la durée en années (par exemple 5).";
        // One message answers both a wrong length and a wrong start: "21" is too short, "2512"
        // starts with 25, and "244100000" has nine digits.
        const QString messageCompte =
            QStringLiteral("compte: Un compte d’immobilisation commence par 21, 22, 23 ou 24.");
        QTest::addRow("compte de deux chiffres") << QStringList{"compte=21"} << "" << messageCompte;
        QTest::addRow("compte en 25") << QStringList{"compte=2512"} << "" << messageCompte;
        QTest::addRow("compte de neuf chiffres") << QStringList{"compte=244100000"} << "" << messageCompte;
    }

    void valorisation()
    {
        QFETCH(QStringList, reglages);
        QFETCH(QString, prefixe);
        QFETCH(QString, attendu);
        Valorisation v;
        regler(v.s, reglages);
        Erreurs e;
        const std::optional<Json> json = validerValorisation(v.s, e, prefixe);
        QStringList erreurs;
        // Walks the map in key order, so the joined text does not depend on the order in which
        // errors were written.
        for (auto it = e.cbegin(); it != e.cend(); ++it)
            erreurs << it.key() + QStringLiteral(": ") + it.value();
        // An unexpected success compares JSON with an error list, and an unexpected refusal does
        // the reverse; both fail and show the actual outcome.
        QCOMPARE(json ? texteJson(json) : erreurs.join(u'|'), attendu);
    }

    // Accepted counterpart of the refused accounts above: four digits, eight digits, and an
    // account left blank.
    void comptesAdmis_data()
    {
        QTest::addColumn<QString>("compte");
        QTest::addRow("2441") << "2441";
        QTest::addRow("huit chiffres") << "21000000";
        QTest::addRow("vide, non envoyé") << "  ";
    }

    void comptesAdmis()
    {
        QFETCH(QString, compte);
        Valorisation v;
        v.s.compte->definirTexte(compte);
        Erreurs e;
        const std::optional<Json> json = validerValorisation(v.s, e);
        QVERIFY(json);
        // For a blank account the key must be absent altogether; a null would fail here. For the
        // two others it must be present.
        QCOMPARE(json->contains("compte"), !compte.trimmed().isEmpty());
    }

    // Each row expects both computed amounts as displayed, with a dash for one that cannot be
    // computed.
    void valeursCalculees_data()
    {
        QTest::addColumn<QStringList>("reglages");
        QTest::addColumn<QString>("facture");
        QTest::addColumn<QString>("vetuste");
        QTest::addRow("TVA récupérable : le hors taxes") << QStringList{"ht=1 500 000", "tva=270 000"} << "1 500 000 F"
                                                         << "—";
        // Tax that cannot be recovered is part of the cost: 1 500 000 + 270 000 = 1 770 000. In
        // the row above it is left out.
        QTest::addRow("TVA non récupérable : toutes taxes")
            << QStringList{"ht=1 500 000", "tva=270 000", "recuperable=0"} << "1 770 000 F"
            << "—";
        // A tax amount alone gives no invoice value, not a value of 270 000.
        QTest::addRow("montant HT vide") << QStringList{"tva=270 000"} << "—"
                                         << "—";
        // 1 000 000 × (100 − 35) / 100 = 650 000.
        QTest::addRow("35 %% sur 1 000 000") << QStringList{"neuf=1 000 000", "vetuste=35"} << "—"
                                             << "650 000 F";
        // 333 × 50 / 100 = 166.5, which becomes 167. Truncation would give 166.
        QTest::addRow("50 %% sur 333, demi arrondi vers le haut") << QStringList{"neuf=333", "vetuste=50%"} << "—"
                                                                  << "167 F";
        // The estimate stops at the same limit as the validation: a rate of 100 gives no value
        // rather than 0.
        QTest::addRow("taux de 100") << QStringList{"neuf=333", "vetuste=100"} << "—"
                                     << "—";
    }

    void valeursCalculees()
    {
        QFETCH(QStringList, reglages);
        QFETCH(QString, facture);
        QFETCH(QString, vetuste);
        QObject parent;
        // Built without the base valuation, so that amounts not named by the row stay empty.
        SaisieValorisation s(&parent);
        regler(s, reglages);
        // Narrow no-break spaces are turned into ordinary ones so the table can be typed with
        // plain spaces.
        QCOMPARE(formaterMontant(valeurFacture(s)).replace(QChar(0x202F), u' '), facture);
        QCOMPARE(formaterMontant(estimerValeurVetuste(s)).replace(QChar(0x202F), u' '), vetuste);
    }

    // The first four columns set the state before the family is applied and the last four give the
    // state expected after. The family itself is fixed: account 2451, 36 months, tax not
    // recoverable.
    void familleAppliquee_data()
    {
        QTest::addColumn<bool>("compteTape");
        QTest::addColumn<bool>("tvaTouchee");
        QTest::addColumn<bool>("fiscalAvant");
        QTest::addColumn<qint64>("fiscale"); // 0 : aucune
        QTest::addColumn<QString>("compte");
        QTest::addColumn<bool>("recuperable");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<QString>("dureeFiscale");
        // 24 fiscal months differ from the 36 accounting months, so the fiscal plan opens with 2
        // years.
        QTest::addRow("rien de tapé : compte, TVA et plans de la famille")
            << false << false << false << qint64(24) << "2451" << false << true << "2";
        // The fiscal plan starts switched on to prove that applying the family turns it off, not
        // merely that it stays off.
        QTest::addRow("durée fiscale égale : le plan fiscal se coupe")
            << false << false << true << qint64(36) << "2451" << false << false << "";
        QTest::addRow("sans durée fiscale : le plan fiscal se coupe")
            << false << false << true << qint64(0) << "2451" << false << false << "";
        // What the user entered wins for the account and the tax, but the plans still follow the
        // family.
        QTest::addRow("compte tapé et TVA touchée : gardés")
            << true << true << false << qint64(24) << "2183" << true << true << "2";
    }

    void familleAppliquee()
    {
        QFETCH(bool, compteTape);
        QFETCH(bool, tvaTouchee);
        QFETCH(bool, fiscalAvant);
        QFETCH(qint64, fiscale);
        QFETCH(QString, compte);
        QFETCH(bool, recuperable);
        QFETCH(bool, fiscal);
        QFETCH(QString, dureeFiscale);
        QObject parent;
        SaisieValorisation s(&parent);
        // The account goes in through saisir, not the definirTexte used to prepare other fields,
        // because this is the case where it must survive the family.
        if (compteTape)
            s.compte->saisir(QStringLiteral("2183"));
        // The family says false, so keeping true shows that tvaModifiee protects the choice. In
        // rows without the flag, the family's value is taken.
        if (tvaTouchee) {
            s.tvaRecuperable = true;
            s.tvaModifiee = true;
        }
        s.planFiscalDifferent = fiscalAvant;
        // The column cannot hold an absent value, so 0 is turned into nullopt here before it
        // reaches the family.
        appliquerFamille(
            s, famille(QStringLiteral("2451"), 36, fiscale ? std::optional<qint64>(fiscale) : std::nullopt, false));
        QCOMPARE(s.compte->texte(), compte);
        QCOMPARE(s.tvaRecuperable, recuperable);
        QCOMPARE(s.planComptable.methode, QStringLiteral("lineaire"));
        QCOMPARE(s.planComptable.duree->texte(), QStringLiteral("3"));
        QCOMPARE(s.planFiscalDifferent, fiscal);
        // With the plan off, its method and duration are not checked, so the empty duration in
        // those rows is a mere filler.
        if (fiscal) {
            QCOMPARE(s.planFiscal.methode, QStringLiteral("lineaire"));
            QCOMPARE(s.planFiscal.duree->texte(), dureeFiscale);
        }
    }

    // Runs two calls on the same entry: without a family the duration must stay at 7, then with a
    // family whose plans are excluded by the last argument.
    void familleSansPlanNiFamille()
    {
        QObject parent;
        SaisieValorisation s(&parent);
        s.planComptable.duree->definirTexte(QStringLiteral("7"));
        appliquerFamille(s, std::nullopt);
        QCOMPARE(s.planComptable.duree->texte(), QStringLiteral("7"));
        // Sans ses plans : seuls le compte et la TVA changent.
        appliquerFamille(s, famille(QStringLiteral("2451"), 36, 24, false), false);
        QCOMPARE(s.compte->texte(), QStringLiteral("2451"));
        QCOMPARE(s.tvaRecuperable, false);
        QCOMPARE(s.planComptable.duree->texte(), QStringLiteral("7"));
        // The family's 24 and 36 months would open a fiscal plan, as in the table above; here they
        // must have no effect.
        QVERIFY(!s.planFiscalDifferent);
    }

    // Both rows load account 2441 and then apply a family with account 2451; only the status of
    // the record differs.
    void compteChargeDuneFiche_data()
    {
        QTest::addColumn<bool>("brouillon");
        QTest::addColumn<QString>("compteApresFamille");
        QTest::addRow("fiche à compléter : la famille remplace le compte") << true << "2451";
        QTest::addRow("bien en service : le compte reste") << false << "2441";
    }

    void compteChargeDuneFiche()
    {
        QFETCH(bool, brouillon);
        QFETCH(QString, compteApresFamille);
        Bien b;
        b.id = 4;
        b.statut = brouillon ? StatutBien::brouillon : StatutBien::actif;
        b.compte = QStringLiteral("2441");
        b.valeurOrigine = 1500000;
        b.valeurResiduelle = 0;
        b.montantHt = 1500000;
        b.tvaDeductible = false;
        b.methodeValorisation = QStringLiteral("facture");
        b.composants = 2;
        // One accounting plan and no fiscal one, so planFiscalDifferent must stay off after
        // loading. 18 is in months and 1.5 is the coefficient.
        b.plans = {{QStringLiteral("comptable"), QStringLiteral("degressif"), 18, Nombre::decimal(1.5)}};
        QObject parent;
        SaisieValorisation s(&parent);
        chargerValorisation(s, b);
        // A residual value of 0 loads as an empty field, which the validation sends back as 0, so
        // the round trip loses nothing.
        QCOMPARE(s.valeurResiduelle->texte(), QString());
        // Loading marks the tax as modified, which later keeps the family from replacing the
        // record's value.
        QVERIFY(s.saisirFacture && s.avaitMontantHt && s.tvaModifiee && !s.tvaRecuperable);
        QVERIFY(s.compose);
        // The method "facture" is not kept as a method: the invoice is represented by
        // saisirFacture.
        QVERIFY(!s.methodeValorisation);
        QVERIFY(!s.planFiscalDifferent);
        QCOMPARE(s.planComptable.methode, QStringLiteral("degressif"));
        // 18 months / 12 = 1.5 years, shown with a decimal comma. The coefficient below has the
        // same text but is loaded unconverted.
        QCOMPARE(s.planComptable.duree->texte(), QStringLiteral("1,5"));
        QCOMPARE(s.planComptable.coefficient->texte(), QStringLiteral("1,5"));
        // The family's tax flag is true, the opposite of the record's, so the last check can tell
        // which one was kept.
        appliquerFamille(s, famille(QStringLiteral("2451"), 60, std::nullopt, true), false);
        QCOMPARE(s.compte->texte(), compteApresFamille);
        // La TVA de la fiche reste.
        QCOMPARE(s.tvaRecuperable, false);
    }

    // A number made of blanks must give an empty object, with no "numero" key at all.
    void numeroSaisi_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("json");
        QTest::addRow("en capitales, sans blancs") << "  inf-0007 "
                                                   << R"({"numero":"INF-0007"})";
        QTest::addRow("blancs seuls : rien") << "   "
                                             << "{}";
    }

    void numeroSaisi()
    {
        QFETCH(QString, tape);
        QFETCH(QString, json);
        ControleurTexte c(tape);
        QCOMPARE(QString::fromStdString(numeroSaisiJson(&c).dump()), json);
    }

    void ventilation_data()
    {
        // Fifteen nines. Multiplying two such amounts gives about 10^30, far beyond 64 bits, so
        // the large rows check that the intermediate product does not overflow.
        constexpr qint64 max = 999'999'999'999'999;
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QList<qint64>>("estimations");
        QTest::addColumn<QList<qint64>>("parts");
        // Each share truncates to 333, which leaves 1. With equal estimates, the first one
        // receives it.
        QTest::addRow("1000 sur 1, 1, 1") << qint64(1000) << QList<qint64>{1, 1, 1} << QList<qint64>{334, 333, 333};
        QTest::addRow("1000 sur 2, 1, 2 : le reste à la première des plus fortes")
            << qint64(1000) << QList<qint64>{2, 1, 2} << QList<qint64>{400, 200, 400};
        // The estimates add up to 6, so the shares truncate to 16, 33, 33 and 16, or 98 in total.
        // The remaining 2 go to the first estimate of 2, giving 35.
        QTest::addRow("reste à la plus forte, pas à la première ligne")
            << qint64(100) << QList<qint64>{1, 2, 2, 1} << QList<qint64>{16, 35, 33, 16};
        // The estimates add up to zero, so there is nothing to divide by. This is the one row
        // where the parts do not add up to the total.
        QTest::addRow("estimations nulles : rien n'est réparti")
            << qint64(1000) << QList<qint64>{0, 0} << QList<qint64>{0, 0};
        QTest::addRow("total nul") << qint64(0) << QList<qint64>{5, 3} << QList<qint64>{0, 0};
        QTest::addRow("une estimation nulle parmi d'autres")
            << qint64(999) << QList<qint64>{0, 1, 2} << QList<qint64>{0, 333, 666};
        QTest::addRow("quinze chiffres partout")
            << max << QList<qint64>{max, max, max}
            << QList<qint64>{333'333'333'333'333, 333'333'333'333'333, 333'333'333'333'333};
        // The second share is just under 1 and truncates to 0; the first truncates to max − 1 and
        // then receives the remaining 1.
        QTest::addRow("quinze chiffres, produit au-delà de 64 bits")
            << max << QList<qint64>{max, 1} << QList<qint64>{999'999'999'999'999, 0};
        // The second share is just under 3 and must truncate to 2. The first truncates to 999 999
        // 999 999 996 and takes the remaining 1.
        QTest::addRow("quinze chiffres, troncature exacte")
            << max << QList<qint64>{max - 1, 3} << QList<qint64>{999'999'999'999'997, 2};
    }

    void ventilation()
    {
        QFETCH(qint64, total);
        QFETCH(QList<qint64>, estimations);
        QFETCH(QList<qint64>, parts);
        const QList<qint64> obtenues = ventilerAchatGroupe(total, estimations);
        QCOMPARE(obtenues, parts);
    }

    // The preview works on raw text while the user is typing, so incomplete input gives zeros
    // instead of an error.
    void apercuVentilation()
    {
        QCOMPARE(calculerApercuVentilation(QString(), {QStringLiteral("1"), QStringLiteral("2")}),
                 (QList<qint64>{0, 0}));
        // The texts are read as 1, 0 and 3, letters being ignored. 1000 × 1 / 4 = 250 and 1000 × 3
        // / 4 = 750.
        QCOMPARE(calculerApercuVentilation(QStringLiteral("1 000"),
                                           {QStringLiteral("1 F"), QString(), QStringLiteral("x3")}),
                 (QList<qint64>{250, 0, 750}));
    }

    // The last column holds the request body for accepted rows and the error keys for refused
    // ones.
    void miseEnService_data()
    {
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("duree");
        QTest::addColumn<bool>("avecFamille");
        QTest::addColumn<QString>("attendu"); // le corps, ou les clés en erreur
        // 1.5 years give 18 months. The coefficient key is absent, not null, when no family
        // provides one.
        QTest::addRow("sans famille : linéaire, sans coefficient")
            << "2313"
            << "1,5" << false
            << R"({"compte":"2313","date_mise_en_service":"2024-06-01","plans":{"comptable":{"methode":"lineaire","duree_mois":18}}})";
        // Blanks around the account are removed, and eight digits are still accepted. Method and
        // coefficient come from the family, the duration from the typed 5 years.
        QTest::addRow("famille dégressive, coefficient 2")
            << " 21000000 "
            << "5" << true
            << R"({"compte":"21000000","date_mise_en_service":"2024-06-01","plans":{"comptable":{"methode":"degressif","duree_mois":60,"coefficient":2}}})";
        QTest::addRow("compte 23") << "23"
                                   << "5" << false << "compte";
        QTest::addRow("compte 2512") << "2512"
                                     << "5" << false << "compte";
        QTest::addRow("2 et huit chiffres") << "212345678"
                                            << "5" << false << "compte";
        // Zero and unreadable text are reported under the same key, the full path of the duration
        // in the body.
        QTest::addRow("durée nulle") << "2313"
                                     << "0" << false << "plans.comptable.duree_mois";
        QTest::addRow("durée illisible") << "2313"
                                         << "cinq" << false << "plans.comptable.duree_mois";
    }

    void miseEnService()
    {
        QFETCH(QString, compte);
        QFETCH(QString, duree);
        QFETCH(bool, avecFamille);
        QFETCH(QString, attendu);
        // Designated initialisers must follow the declaration order of the fields. The date is
        // valid in all rows, so it never causes an error here.
        const ValeursMiseEnService v{.date = QStringLiteral("01/06/2024"), .compte = compte, .duree = duree};
        const Erreurs e = erreursMiseEnService(v);
        // The body is built only from values that passed this check. A valid row that is refused
        // also fails here, since its expected text is JSON.
        if (!e.isEmpty()) {
            QCOMPARE(QStringList(e.keys()).join(u','), attendu);
            return;
        }
        std::optional<Famille> f;
        if (avecFamille) {
            // The family's account 2441 differs from the typed 21000000, so the expected body also
            // proves that the typed account is the one sent.
            f = famille(QStringLiteral("2441"), 60, std::nullopt);
            f->methode = QStringLiteral("degressif");
            f->coefficient = Nombre::entier(2);
        }
        QCOMPARE(QString::fromStdString(corpsMiseEnService(v, f).dump()), attendu);
    }
};

// Starts the tests without a GUI application, so code exercised here must not create widgets.
QTEST_GUILESS_MAIN(TestSaisieBien)
#include "tst_saisie_bien.moc"
