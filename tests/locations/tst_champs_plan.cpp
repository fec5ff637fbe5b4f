// Les champs d'un plan d'amortissement : le JSON envoyé et ses erreurs, le texte d'un plan reçu,
// le coefficient proposé, le chargement d'un plan et l'éditeur d'une ligne.

#include "locations/champs_plan.h"
#include "locations/editeur_plan.h"
#include "support/affichage_provisoire.h"
#include "support/capture.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Les contrôleurs vivent avec l'objet du test, comme avec un formulaire.
struct Plan {
    // Members are built in declaration order and destroyed in reverse. The QObject must come
    // first: ChampsPlan receives &parent while it is being built, and parent must still exist when
    // champs goes.
    QObject parent;
    ChampsPlan champs;

    Plan(const QString &methode, const QString &duree, const QString &coefficient = {})
        : champs(ArgumentsChampsPlan{methode, duree, coefficient, &parent})
    {
    }
};

// An absent plan becomes an empty text, so one QString column can hold both outcomes. Comparing
// the dump as text also fixes what a comparison of values could miss: the order of the keys
// (methode, duree_mois, coefficient) and the difference between 2 and 2.0.
QString texteJson(const std::optional<Json> &json)
{
    return json ? QString::fromStdString(json->dump()) : QString();
}

} // namespace

// QTest stores column values through their meta-type, which this declares for
// std::optional<Nombre>. The macro specialises a template of the global namespace, so it stays
// outside the anonymous one.
Q_DECLARE_METATYPE(std::optional<Nombre>)

class TestChampsPlan : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { chargerPolices(); }
    // QTest calls init() before every test function and every data row, so a palette set by one
    // test, as editeur() does, does not carry over to the next.
    void init() { AffichageProvisoire::poser(1.0, paletteClaire); }

    void versJson_data();
    void versJson();
    void libelle_data();
    void libelle();
    void coefficientPropose_data();
    void coefficientPropose();
    void chargerUnPlanEnregistre();
    void liberer();
    void editeur();
};

// The duration is typed in years and leaves in months: "2,75" gives 2.75 × 12 = 33, while "0,04"
// gives 0.48, which rounds to 0 and is refused. A row expects either a JSON text and no error, or
// an empty JSON and one error.
void TestChampsPlan::versJson_data()
{
    QTest::addColumn<QString>("methode");
    QTest::addColumn<QString>("duree");
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<QString>("json"); // vide : pas de plan
    QTest::addColumn<QStringList>("erreurs");

    // Expected errors are written "key=message", the form versJson() rebuilds from the error map.
    // The key is the prefix given to versJsonPlan followed by the name of the field.
    const QString duree = QStringLiteral("plans.comptable.duree_mois=Indiquez la durée en années (par exemple 5).");
    const QString coef = QStringLiteral("plans.comptable.coefficient=Indiquez le coefficient (1,5, 2 ou 2,5).");
    const QString soixante = QStringLiteral(R"({"methode":"lineaire","duree_mois":60})");
    QTest::addRow("5") << "lineaire"
                       << "5"
                       << "" << soixante << QStringList();
    QTest::addRow("5,0") << "lineaire"
                         << "5,0"
                         << "" << soixante << QStringList();
    QTest::addRow("5.0 entouré de blancs") << "lineaire"
                                           << " 5.0 "
                                           << "" << soixante << QStringList();
    // 1.5 years × 12 = 18 months: a fraction of a year is accepted as long as it gives months.
    QTest::addRow("1,5") << "lineaire"
                         << "1,5"
                         << ""
                         << R"({"methode":"lineaire","duree_mois":18})" << QStringList();
    QTest::addRow("2,75") << "lineaire"
                          << "2,75"
                          << ""
                          << R"({"methode":"lineaire","duree_mois":33})" << QStringList();
    QTest::addRow("0") << "lineaire"
                       << "0"
                       << ""
                       << "" << QStringList{duree};
    // The method is degressif and the coefficient is empty too, yet one error is expected: the
    // duration is examined first and its failure ends the check.
    QTest::addRow("-2") << "degressif"
                        << "-2"
                        << ""
                        << "" << QStringList{duree};
    QTest::addRow("abc") << "lineaire"
                         << "abc"
                         << ""
                         << "" << QStringList{duree};
    // "NaN", like "Infinity" below, is a word a number parser may accept. It has to be refused as
    // unreadable text, since no count of months can be drawn from it.
    QTest::addRow("NaN") << "accelere"
                         << "NaN"
                         << ""
                         << "" << QStringList{duree};
    QTest::addRow("Infinity") << "lineaire"
                              << "Infinity"
                              << ""
                              << "" << QStringList{duree};
    QTest::addRow("vide") << "lineaire"
                          << ""
                          << ""
                          << "" << QStringList{duree};
    // Arrondie à 0 mois, la durée est refusée : aucun plan de zéro mois ne part.
    QTest::addRow("0,04") << "lineaire"
                          << "0,04"
                          << ""
                          << "" << QStringList{duree};
    // Here zero months is the right value and the empty duration is no error: this method bypasses
    // the reading of the duration altogether.
    QTest::addRow("non_amortissable") << "non_amortissable"
                                      << ""
                                      << ""
                                      << R"({"methode":"non_amortissable","duree_mois":0})" << QStringList();
    // Leftover texts from another method must not block the form: "abc" and "x" would both be
    // errors under degressif, but here they are not read.
    QTest::addRow("non_amortissable, textes ignorés")
        << "non_amortissable"
        << "abc"
        << "x"
        << R"({"methode":"non_amortissable","duree_mois":0})" << QStringList();
    QTest::addRow("dégressif 2,5") << "degressif"
                                   << "5"
                                   << "2,5"
                                   << R"({"methode":"degressif","duree_mois":60,"coefficient":2.5})" << QStringList();
    // 2 et 2,0 restent distincts jusque dans le JSON.
    QTest::addRow("dégressif 2") << "degressif"
                                 << "5"
                                 << "2"
                                 << R"({"methode":"degressif","duree_mois":60,"coefficient":2})" << QStringList();
    QTest::addRow("dégressif 2,0") << "degressif"
                                   << "5"
                                   << "2,0"
                                   << R"({"methode":"degressif","duree_mois":60,"coefficient":2.0})" << QStringList();
    // Blanks count as a missing coefficient when the plan is sent. proposerCoefficient() treats
    // the same blanks as typed text and leaves them alone, so the error is what the user sees.
    QTest::addRow("dégressif sans coefficient") << "degressif"
                                                << "5"
                                                << "  "
                                                << "" << QStringList{coef};
    QTest::addRow("dégressif coefficient NaN") << "degressif"
                                               << "5"
                                               << "NaN"
                                               << "" << QStringList{coef};
    // Sans durée, le coefficient n'est pas examiné.
    QTest::addRow("dégressif sans rien") << "degressif"
                                         << "abc"
                                         << ""
                                         << "" << QStringList{duree};
    // A coefficient typed under another method is dropped without an error, and the key is absent
    // from the JSON rather than null.
    QTest::addRow("linéaire, coefficient tapé") << "lineaire"
                                                << "5"
                                                << "3" << soixante << QStringList();
    QTest::addRow("accéléré, coefficient tapé") << "accelere"
                                                << "6"
                                                << "2"
                                                << R"({"methode":"accelere","duree_mois":72})" << QStringList();
}

// Runs versJsonPlan once per row and checks its two outputs together: the returned plan, as text,
// and the errors written into the caller's map.
void TestChampsPlan::versJson()
{
    QFETCH(QString, methode);
    QFETCH(QString, duree);
    QFETCH(QString, coefficient);
    QFETCH(QString, json);
    QFETCH(QStringList, erreurs);

    const Plan plan(methode, duree, coefficient);
    // The map starts with an entry from another field, because several parts of a form share it.
    // versJsonPlan must add its errors without clearing or changing what is already there.
    QMap<QString, QString> carte{{QStringLiteral("designation"), QStringLiteral("déjà là")}};
    QCOMPARE(texteJson(versJsonPlan(plan.champs, QStringLiteral("plans.comptable"), carte)), json);
    // take() checks the foreign entry and removes it at once, so the loop below lists just what
    // versJsonPlan wrote.
    QCOMPARE(carte.take(QStringLiteral("designation")), QStringLiteral("déjà là"));
    QStringList ecrites;
    // QMap iterates in key order, which keeps the list stable from one run to the next.
    for (auto it = carte.cbegin(); it != carte.cend(); ++it)
        ecrites << it.key() + u'=' + it.value();
    QCOMPARE(ecrites, erreurs);
}

// The months shown depend on divisibility: a multiple of 12 is told in years, anything else stays
// in months. An absent duration or coefficient leaves its part of the text out.
void TestChampsPlan::libelle_data()
{
    QTest::addColumn<QString>("methode");
    QTest::addColumn<std::optional<qint64>>("mois");
    QTest::addColumn<std::optional<Nombre>>("coefficient");
    QTest::addColumn<QString>("attendu");

    const std::optional<Nombre> aucun;
    QTest::addRow("5 ans") << "lineaire" << std::optional<qint64>(60) << aucun << "linéaire 5 ans";
    // 12 / 12 = 1, which takes the singular "an"; 24 months below give the plural.
    QTest::addRow("1 an") << "lineaire" << std::optional<qint64>(12) << aucun << "linéaire 1 an";
    QTest::addRow("2 ans") << "lineaire" << std::optional<qint64>(24) << aucun << "linéaire 2 ans";
    // 18 is not a multiple of 12, so the label keeps the months and avoids a fraction of a year.
    QTest::addRow("1,5 an en mois") << "lineaire" << std::optional<qint64>(18) << aucun << "linéaire 18 mois";
    QTest::addRow("sans durée") << "lineaire" << std::optional<qint64>() << aucun << "linéaire";
    QTest::addRow("coefficient 1.5") << "degressif" << std::optional<qint64>(60) << std::optional(Nombre::decimal(1.5))
                                     << "dégressif 5 ans (coef. 1,5)";
    QTest::addRow("coefficient 2") << "degressif" << std::optional<qint64>(60) << std::optional(Nombre::entier(2))
                                   << "dégressif 5 ans (coef. 2)";
    // A decimal 2.0 is shown "2,0" and the integer 2 is shown "2": Nombre keeps the form of the
    // number, and the label must not flatten it.
    QTest::addRow("coefficient 2.0") << "degressif" << std::optional<qint64>(60) << std::optional(Nombre::decimal(2.0))
                                     << "dégressif 5 ans (coef. 2,0)";
    QTest::addRow("dégressif sans coefficient")
        << "degressif" << std::optional<qint64>(48) << aucun << "dégressif 4 ans";
    QTest::addRow("accéléré") << "accelere" << std::optional<qint64>(72) << aucun << "accéléré 6 ans (durée normale)";
    // The stored duration is 0 here, and the label must not say "0 mois".
    QTest::addRow("non_amortissable") << "non_amortissable" << std::optional<qint64>(0) << aucun << "non amortissable";
    // A method the program does not know is shown as "non amortissable", and its 60 months and
    // coefficient 2 are left out, since they would have no meaning beside that text.
    QTest::addRow("méthode inconnue") << "abc" << std::optional<qint64>(60) << std::optional(Nombre::entier(2))
                                      << "non amortissable";
}

// Both overloads get the same values and must agree. The plan's own kind, "comptable", does not
// appear in the label.
void TestChampsPlan::libelle()
{
    QFETCH(QString, methode);
    QFETCH(std::optional<qint64>, mois);
    QFETCH(std::optional<Nombre>, coefficient);
    QFETCH(QString, attendu);
    QCOMPARE(libellePlan(methode, mois, coefficient), attendu);
    QCOMPARE(libellePlan(PlanAmortissement{QStringLiteral("comptable"), methode, mois, coefficient}), attendu);
}

// The proposal follows whole years: 4 gives 1,5, then 5 and 6 give 2, and 7 gives 2,5. It fills
// the field when the method is degressif and the text is strictly empty.
void TestChampsPlan::coefficientPropose_data()
{
    QTest::addColumn<QString>("methode");
    QTest::addColumn<QString>("duree");
    QTest::addColumn<QString>("avant");
    QTest::addColumn<QString>("apres");

    QTest::addRow("4 ans") << "degressif"
                           << "4"
                           << ""
                           << "1,5";
    QTest::addRow("5 ans") << "degressif"
                           << "5"
                           << ""
                           << "2";
    // 6.9 × 12 = 82.8, rounded to 83 months; 83 / 12 leaves 6 whole years, hence 2. Rounding the
    // years instead would give 7 and propose 2,5.
    QTest::addRow("6,9 ans : 83 mois, 6 ans") << "degressif"
                                              << "6,9"
                                              << ""
                                              << "2";
    QTest::addRow("7 ans") << "degressif"
                           << "7"
                           << ""
                           << "2,5";
    // With no duration, 60 months are assumed: 5 years, hence 2. An unreadable duration takes the
    // same path.
    QTest::addRow("sans durée : 60 mois") << "degressif"
                                          << ""
                                          << ""
                                          << "2";
    QTest::addRow("durée illisible") << "degressif"
                                     << "abc"
                                     << ""
                                     << "2";
    QTest::addRow("coefficient déjà tapé") << "degressif"
                                           << "7"
                                           << "3"
                                           << "3";
    // The test for "already typed" is made on the raw text, without trimming, so a single blank is
    // enough to hold back the proposal.
    QTest::addRow("un blanc est un coefficient tapé") << "degressif"
                                                      << "7"
                                                      << " "
                                                      << " ";
    QTest::addRow("autre méthode") << "lineaire"
                                   << "7"
                                   << ""
                                   << "";
}

void TestChampsPlan::coefficientPropose()
{
    QFETCH(QString, methode);
    QFETCH(QString, duree);
    QFETCH(QString, avant);
    QFETCH(QString, apres);
    Plan plan(methode, duree, avant);
    proposerCoefficient(plan.champs);
    QCOMPARE(plan.champs.coefficient->texte(), apres);
    // Taper une durée ensuite ne change pas le coefficient.
    plan.champs.duree->saisir(QStringLiteral("12"));
    // The proposal is made once and does not track the duration: the "4 ans" row keeps its 1,5
    // although the field now says 12. Otherwise an edit of the duration could overwrite a
    // coefficient the user relies on.
    QCOMPARE(plan.champs.coefficient->texte(), apres);
}

// Loading reverses the conversion of versJson(): months go back to years as text, and numbers take
// a decimal comma. The same fields are loaded twice to show that the second plan leaves nothing of
// the first.
void TestChampsPlan::chargerUnPlanEnregistre()
{
    Plan plan(QStringLiteral("lineaire"), QStringLiteral("3"), QStringLiteral("9"));
    // No stored plan means nothing to load: the method and the duration already in the form stay
    // as they were.
    chargerPlan(plan.champs, std::nullopt);
    QCOMPARE(plan.champs.methode, QStringLiteral("lineaire"));
    QCOMPARE(plan.champs.duree->texte(), QStringLiteral("3"));

    // 18 months become 18 / 12 = "1,5" years, the text that versJsonPlan would turn back into 18.
    chargerPlan(plan.champs,
                PlanAmortissement{QStringLiteral("fiscal"), QStringLiteral("degressif"), 18, Nombre::decimal(1.5)});
    QCOMPARE(plan.champs.methode, QStringLiteral("degressif"));
    QCOMPARE(plan.champs.duree->texte(), QStringLiteral("1,5"));
    QCOMPARE(plan.champs.coefficient->texte(), QStringLiteral("1,5"));

    // The editor works on the fields through a pointer, so plan must outlive it; declared later in
    // the same scope, it is destroyed first. Built after the loading, it has to show the loaded
    // values from the start.
    EditeurPlan editeur(ArgumentsEditeurPlan{.titre = QStringLiteral("Fiscal"),
                                             .methodes = methodesPlanFiscal(),
                                             .plan = &plan.champs,
                                             .prefixeCles = QStringLiteral("plans.fiscal")});
    QCOMPARE(editeur.champMethode()->texteAffiche(), QStringLiteral("Dégressif fiscal"));
    QCOMPARE(editeur.champDuree()->ligne()->text(), QStringLiteral("1,5"));
    QCOMPARE(editeur.champCoefficient()->ligne()->text(), QStringLiteral("1,5"));

    // Sans coefficient enregistré, le champ se vide.
    chargerPlan(plan.champs,
                PlanAmortissement{QStringLiteral("comptable"), QStringLiteral("lineaire"), 60, std::nullopt});
    QCOMPARE(plan.champs.duree->texte(), QStringLiteral("5"));
    QCOMPARE(plan.champs.coefficient->texte(), QString());
}

void TestChampsPlan::liberer()
{
    // No parent is given here, unlike in Plan, so no QObject will delete the controllers in its
    // turn: libererChampsPlan has to do it.
    ChampsPlan plan(ArgumentsChampsPlan{.duree = QStringLiteral("5")});
    // A QPointer kept aside becomes null when its object is destroyed. It is needed because
    // plan.duree itself is reset by the call and could no longer tell whether the controller is
    // gone.
    QPointer<ControleurTexte> duree = plan.duree;
    libererChampsPlan(plan);
    QVERIFY(!plan.duree && !plan.coefficient);
    // The pointers of the plan are null as soon as the call returns, but the destruction may wait
    // for the event loop, hence a check that retries.
    QTRY_VERIFY(!duree);
    // Un plan libéré ne donne plus de durée : l'erreur, pas une lecture de mémoire rendue.
    QMap<QString, QString> erreurs;
    QVERIFY(!versJsonPlan(plan, QStringLiteral("plan"), erreurs));
    QVERIFY(erreurs.contains(QStringLiteral("plan.duree_mois")));
}

// Follows one editor through three methods and checks that it writes into the ChampsPlan it was
// given, that surChangement is called for a change of method but not for typing, and that hidden
// fields keep their text.
void TestChampsPlan::editeur()
{
    // The order of these locals matters: the editor, a child of fenetre, points to plan.champs and
    // its callback holds a reference to changements, so both are declared before the window and
    // outlive it.
    Plan plan(QStringLiteral("lineaire"), QString());
    int changements = 0;
    QWidget fenetre;
    auto *disposition = new QVBoxLayout(&fenetre);
    auto *editeur = new EditeurPlan(ArgumentsEditeurPlan{.titre = QStringLiteral("Comptable"),
                                                         .methodes = methodesPlanComptable(),
                                                         .plan = &plan.champs,
                                                         .prefixeCles = QStringLiteral("plans.comptable"),
                                                         .surChangement = [&changements] { ++changements; }});
    disposition->addWidget(editeur);
    fenetre.resize(720, 120);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    // The positions in this menu are the indexes given to choisirEntree() below: 1 for "Dégressif
    // fiscal", 2 for "Non amortissable".
    QCOMPARE(editeur->champMethode()->libellesMenu(),
             (QStringList{"Linéaire", "Dégressif fiscal", "Non amortissable (terrain…)"}));
    QVERIFY(editeur->champDuree()->isVisible());
    QVERIFY(!editeur->champCoefficient()->isVisible());

    // Taper la durée ne reconstruit rien.
    editeur->champDuree()->ligne()->setFocus();
    QTest::keyClicks(editeur->champDuree()->ligne(), QStringLiteral("7"));
    QCOMPARE(plan.champs.duree->texte(), QStringLiteral("7"));
    QCOMPARE(changements, 0);

    // Choosing degressif triggers the proposal from the 7 typed above, hence the 2,5 expected in
    // the field that has just appeared.
    editeur->champMethode()->choisirEntree(1);
    QCOMPARE(plan.champs.methode, QStringLiteral("degressif"));
    QCOMPARE(changements, 1);
    QVERIFY(editeur->champCoefficient()->isVisible());
    QCOMPARE(editeur->champCoefficient()->ligne()->text(), QStringLiteral("2,5"));

    // Les erreurs du formulaire, y compris celle du serveur sous ".methode".
    editeur->definirErreurs({{QStringLiteral("plans.comptable.methode"), QStringLiteral("Méthode refusée.")},
                             {QStringLiteral("plans.comptable.coefficient"), QStringLiteral("Trop grand.")},
                             {QStringLiteral("plans.fiscal.duree_mois"), QStringLiteral("Pas ici.")}});
    QCOMPARE(editeur->champMethode()->texteErreur()->texte(), QStringLiteral("Méthode refusée."));
    QCOMPARE(editeur->champCoefficient()->texteErreur()->texte(), QStringLiteral("Trop grand."));
    // The third error carries the key of another plan, "plans.fiscal": the prefix must match as
    // well as the field name, or two editors in one form would show each other's errors.
    QVERIFY(!editeur->champDuree()->texteErreur()->isVisible());
    // Captures are taken while the two errors are on show, in each palette; the light one is put
    // back for the rest of the test.
    for (const Palette *p : {&paletteClaire, &paletteSombre}) {
        AffichageProvisoire::poser(1.0, *p);
        enregistrerCapture(&fenetre, p == &paletteClaire ? QStringLiteral("editeur-plan-clair")
                                                         : QStringLiteral("editeur-plan-sombre"));
    }
    AffichageProvisoire::poser(1.0, paletteClaire);

    // Non amortissable : plus de durée ni de coefficient ; le texte tapé reste.
    editeur->champMethode()->choisirEntree(2);
    QCOMPARE(changements, 2);
    QVERIFY(!editeur->champDuree()->isVisible());
    QVERIFY(!editeur->champCoefficient()->isVisible());
    // The duration is hidden but not erased, so returning to another method finds the 7 again.
    // Nothing wrong is sent meanwhile, since versJsonPlan ignores the text for this method.
    QCOMPARE(plan.champs.duree->texte(), QStringLiteral("7"));
}

QTEST_MAIN(TestChampsPlan)
#include "tst_champs_plan.moc"
