// Le panneau de l'effet d'une sortie, à partir d'aperçus écrits ici : la raison de la TVA, les
// avertissements, les lignes fiscales, et les écritures montrées ou cachées par leur bouton,
// qui le restent quand un nouvel aperçu arrive.

#include "locations/effet_sortie.h"
#include "support/banc_ecran.h"
#include "ui/formatage.h"
#include "ui/icone_peinte.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"

#include <QAbstractButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Midnight is enough, as the expected titles print only the day, for example "31/03/2026".
QDateTime jour(int annee, int mois, int j)
{
    return QDateTime(QDate(annee, mois, j), QTime(0, 0));
}

// Une cession à 463 000 F d'un bien de 850 000 F amorti de moitié, avec ses deux écritures.
ApercuSortie cession()
{
    // The figures must stay consistent: 850000 − 437000 = 413000 of net value, and 463000 − 413000
    // = 50000 of gain. Each entry line is account, debit, credit, and both entries balance: 437000
    // + 413000 = 850000 for the first, 463000 on each side for the second.
    ApercuSortie a;
    a.exercice = QStringLiteral("2026");
    a.valeurOrigine = 850000;
    a.cumul = 437000;
    a.vnc = 413000;
    a.produitNature = QStringLiteral("prix");
    a.produitMontant = 463000;
    a.plusValueComptable = 50000;
    a.raison = QStringLiteral("TVA non déduite à l’achat : rien à reverser.");
    a.ecritures = {
        {jour(2026, 3, 31),
         QStringLiteral("Sortie de l’actif – PDP-000010"),
         {{QStringLiteral("2844"), 437000, 0},
          {QStringLiteral("812"), 413000, 0},
          {QStringLiteral("2441"), 0, 850000}}},
        {jour(2026, 3, 31),
         QStringLiteral("Prix de cession – PDP-000010"),
         {{QStringLiteral("485"), 463000, 0}, {QStringLiteral("822"), 0, 463000}}},
    };
    return a;
}

QStringList textes(QWidget *racine, const QString &cle)
{
    // The texts come in the order of the widget tree, and the tests compare whole lists. Creating
    // the cells of the panel in another order would therefore change the results.
    QStringList lus;
    for (TextePeint *t : racine->findChildren<TextePeint *>(cle))
        lus << t->texte();
    return lus;
}

QStringList tousLesTextes(QWidget *racine)
{
    // A null name makes findChildren accept all object names, so this collects the painted texts
    // at all depths below the root.
    return textes(racine, QString());
}

QAbstractButton *bascule(EffetSortie *effet)
{
    // Looked up again on each call and not stored, so a check made after a toggle reads the button
    // that is there at that moment.
    return effet->findChild<QAbstractButton *>(QStringLiteral("voir-ecritures-sortie"));
}

} // namespace

// init() and cleanup() run around each test and each data row, so montrer() can count on a fresh
// bench.
class TestEffetSortie : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { banc_ = std::make_unique<BancEcran>(); }
    void cleanup() { banc_.reset(); }

    void ecrituresMontreesPuisCachees();
    void nouvelApercuGardeLesEcritures();
    void raisonEtAvertissements();
    void lignesSelonLApercu_data();
    void lignesSelonLApercu();

private:
    EffetSortie *montrer(const ApercuSortie &apercu)
    {
        // En haut d'une colonne de la largeur du formulaire, à sa hauteur naturelle.
        auto *hote = new QWidget;
        // Adding the panel to the layout gives it to "hote" as a child, so it lives as long as
        // that widget. The final stretch takes the spare height, which would otherwise go to the
        // panel.
        auto *colonne = new QVBoxLayout(hote);
        auto *effet = new EffetSortie(apercu);
        effet->setFixedWidth(560);
        colonne->addWidget(effet);
        colonne->addStretch(1);
        banc_->montrer(hote);
        return effet;
    }

    std::unique_ptr<BancEcran> banc_;
};

void TestEffetSortie::ecrituresMontreesPuisCachees()
{
    EffetSortie *effet = montrer(cession());
    QVERIFY(!effet->ecrituresVisibles());
    // While hidden, the entries must not exist at all; a widget that is merely invisible would
    // still be found here.
    QVERIFY(!effet->findChild<QWidget *>(QStringLiteral("ecritures-sortie")));
    QCOMPARE(bascule(effet)->text(), QStringLiteral("Voir les écritures générées"));

    QTest::mouseClick(bascule(effet), Qt::LeftButton);
    // The click may take effect after it returns, so the state and the label are both waited for.
    QTRY_VERIFY(effet->ecrituresVisibles());
    QTRY_COMPARE(bascule(effet)->text(), QStringLiteral("Masquer les écritures"));
    QWidget *ecritures = effet->findChild<QWidget *>(QStringLiteral("ecritures-sortie"));
    QVERIFY(ecritures && ecritures->isVisible());
    // The five account lines further down follow these two titles: the first three belong to the
    // disposal, the last two to the sale price.
    QCOMPARE(textes(ecritures, QStringLiteral("ecriture-titre")),
             (QStringList{QStringLiteral("31/03/2026 · Sortie de l’actif – PDP-000010"),
                          QStringLiteral("31/03/2026 · Prix de cession – PDP-000010")}));
    QCOMPARE(textes(ecritures, QStringLiteral("ecriture-compte")),
             (QStringList{QStringLiteral("2844"), QStringLiteral("812"), QStringLiteral("2441"), QStringLiteral("485"),
                          QStringLiteral("822")}));
    // Une ligne au crédit : le retrait de quatre espaces, rien au débit, le crédit groupé.
    const QString rien;
    const QString retrait = QStringLiteral("    ");
    // The lists below are read by position. The third line, account 2441, has the indent, an empty
    // debit and 850000 as credit; a zero amount is shown as an empty text and not as "0".
    QCOMPARE(textes(ecritures, QStringLiteral("ecriture-retrait")), (QStringList{rien, rien, retrait, rien, retrait}));
    QCOMPARE(textes(ecritures, QStringLiteral("ecriture-debit")),
             (QStringList{formaterNombre(437000), formaterNombre(413000), rien, formaterNombre(463000), rien}));
    QCOMPARE(textes(ecritures, QStringLiteral("ecriture-credit")),
             (QStringList{rien, rien, formaterNombre(850000), rien, formaterNombre(463000)}));
    const QStringList entete = tousLesTextes(ecritures);
    QVERIFY(entete.contains(QStringLiteral("Compte")) && entete.contains(QStringLiteral("Débit")) &&
            entete.contains(QStringLiteral("Crédit")));
    banc_->capturerDeuxPalettes(QStringLiteral("effet-sortie-ecritures"));

    QTest::mouseClick(bascule(effet), Qt::LeftButton);
    QTRY_VERIFY(!effet->ecrituresVisibles());
    // The wait leaves time for the widget to be really destroyed, should that happen after the
    // state has changed.
    QTRY_VERIFY(!effet->findChild<QWidget *>(QStringLiteral("ecritures-sortie")));
    QCOMPARE(bascule(effet)->text(), QStringLiteral("Voir les écritures générées"));
}

void TestEffetSortie::nouvelApercuGardeLesEcritures()
{
    EffetSortie *effet = montrer(cession());
    // The toggle is called directly here, since the button itself is covered by the previous test.
    effet->basculerEcritures();
    ApercuSortie suivant = cession();
    // The new preview differs in two places, the year and the number of entries, so the checks can
    // tell that both the heading and the open entries were redrawn and not just left on screen.
    suivant.exercice = QStringLiteral("2027");
    suivant.ecritures.removeLast();
    effet->definirApercu(suivant);
    // There is no waiting here: definirApercu() has to leave the panel up to date when it returns.
    QVERIFY(effet->ecrituresVisibles());
    QVERIFY(tousLesTextes(effet).contains(QStringLiteral("Effet de la sortie · exercice 2027")));
    QCOMPARE(textes(effet, QStringLiteral("ecriture-titre")),
             QStringList{QStringLiteral("31/03/2026 · Sortie de l’actif – PDP-000010")});
}

void TestEffetSortie::raisonEtAvertissements()
{
    ApercuSortie a = cession();
    a.avertissements = {QStringLiteral("Le plan fiscal s’arrête avant la date de sortie."),
                        QStringLiteral("Aucun prix : la sortie est une moins-value.")};
    EffetSortie *effet = montrer(a);
    // The "TVA : " prefix is added by the panel even though this reason itself begins with "TVA",
    // which gives the word twice.
    QCOMPARE(textes(effet, QStringLiteral("raison-tva")),
             QStringList{QStringLiteral("TVA : TVA non déduite à l’achat : rien à reverser.")});
    const QList<QWidget *> lignes = effet->findChildren<QWidget *>(QStringLiteral("avertissement-sortie"));
    QCOMPARE(lignes.size(), 2);
    // Comparing the full list shows that the row holds its own warning and no other text; using
    // the second row also checks the order.
    QCOMPARE(tousLesTextes(lignes[1]), QStringList{a.avertissements[1]});
    auto *icone = lignes[0]->findChild<IconePeinte *>();
    QVERIFY(icone);
    QCOMPARE(icone->couleur(), paletteCourante().alerteTexte);
    banc_->capturerDeuxPalettes(QStringLiteral("effet-sortie-avertissements"));
}

void TestEffetSortie::lignesSelonLApercu_data()
{
    QTest::addColumn<QString>("nature");
    QTest::addColumn<bool>("fiscal");
    QTest::addColumn<qint64>("derogatoire");
    QTest::addColumn<QStringList>("presents");
    QTest::addColumn<QStringList>("absents");
    // The labels are shared by the rows so that one expected as present and one expected as absent
    // are spelled alike.
    const QString prix = QStringLiteral("Prix de cession");
    const QString indemnite = QStringLiteral("Indemnité d’assurance");
    const QString fiscale = QStringLiteral("Valeur nette fiscale");
    const QString reprise = QStringLiteral("Amortissements dérogatoires repris (151 / 861)");
    QTest::addRow("indemnité, sans fiscal") << QStringLiteral("indemnite") << false << qint64(0)
                                            << QStringList{indemnite} << QStringList{prix, fiscale, reprise};
    // "prix_cession" resembles the known "prix" but must match nothing: neither product label may
    // appear.
    QTest::addRow("nature inconnue") << QStringLiteral("prix_cession") << false << qint64(0) << QStringList{}
                                     << QStringList{prix, indemnite};
    QTest::addRow("fiscal et dérogatoire repris")
        << QStringLiteral("prix") << true << qint64(12000) << QStringList{prix, fiscale, reprise} << QStringList{};
    // A fiscal value with a reversal of 0 shows the fiscal line alone; the reversal line needs an
    // amount such as the 12000 of the previous row.
    QTest::addRow("fiscal sans reprise") << QStringLiteral("prix") << true << qint64(0) << QStringList{fiscale}
                                         << QStringList{reprise};
}

void TestEffetSortie::lignesSelonLApercu()
{
    QFETCH(QString, nature);
    QFETCH(bool, fiscal);
    QFETCH(qint64, derogatoire);
    QFETCH(QStringList, presents);
    QFETCH(QStringList, absents);
    ApercuSortie a = cession();
    a.produitNature = nature;
    // cession() leaves this field alone, so without the flag the preview has no fiscal value,
    // which is not the same as a value of 0.
    if (fiscal)
        a.vncFiscale = 400000;
    a.derogatoireRepris = derogatoire;
    EffetSortie *effet = montrer(a);
    // The search compares complete texts, so a label drawn with something added to it would not be
    // found.
    const QStringList lus = tousLesTextes(effet);
    for (const QString &texte : presents)
        QVERIFY2(lus.contains(texte), qPrintable(texte));
    for (const QString &texte : absents)
        QVERIFY2(!lus.contains(texte), qPrintable(texte));
    // Le trait ne sépare les lignes fiscales que quand elles existent.
    QCOMPARE(effet->findChild<TraitSeparation *>() != nullptr, fiscal);
}

QTEST_MAIN(TestEffetSortie)
#include "tst_effet_sortie.moc"
