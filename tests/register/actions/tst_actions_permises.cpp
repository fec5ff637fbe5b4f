// Quelles actions la fiche d'un bien offre, selon l'état du bien et l'accès au dossier.
#include "register/actions_bien.h"

#include <QTest>

namespace {

using Actions = QList<ActionBien>;

// Only the rights and the access to amounts vary between rows; the id is there to make the object
// plausible.
DossierAutorise acces(const QStringList &permissions, bool voirMontants = true)
{
    DossierAutorise a;
    a.id = 3;
    a.voirMontants = voirMontants;
    for (const QString &p : permissions)
        a.permissions.insert(p);
    return a;
}

Bien bien(StatutBien statut, bool enCours = false)
{
    Bien b;
    b.id = 40;
    b.designation = QStringLiteral("Chariot élévateur");
    b.statut = statut;
    b.enCours = enCours;
    return b;
}

// Takes the bien by value and returns the changed copy, so these helpers can be nested around
// bien(). The parentId is what makes it a composant.
Bien enComposant(Bien b)
{
    b.parentId = 7;
    return b;
}

// An empty plan is enough, because these rows vary whether there is a plan and not what it
// contains.
Bien avecPlan(Bien b)
{
    b.plans << PlanAmortissement{};
    return b;
}

const QStringList tout{"biens.qualifier",  "biens.modifier",  "biens.proposer",
                       "sorties.demander", "sorties.valider", "etiquettes.gerer"};

} // namespace

class TestActionsPermises : public QObject {
    Q_OBJECT
private slots:
    void regle_data();
    void regle();
};

// The name of each row states the rule it isolates. Expected actions are written in display order,
// as the lists are compared position by position.
void TestActionsPermises::regle_data()
{
    using enum ActionBien;
    QTest::addColumn<Bien>("bien");
    QTest::addColumn<DossierAutorise>("acces");
    QTest::addColumn<Actions>("attendues");

    QTest::addRow("brouillon, tous les droits")
        << bien(StatutBien::brouillon) << acces(tout) << Actions{completer, modifier, etiquette, supprimer};
    QTest::addRow("brouillon, proposer seul")
        << bien(StatutBien::brouillon) << acces({"biens.proposer"}) << Actions{modifier, supprimer};
    // Without access to amounts, completing the draft is no longer offered, but the same right
    // still allows modifying and deleting it.
    QTest::addRow("brouillon, qualifier sans montants")
        << bien(StatutBien::brouillon) << acces({"biens.qualifier"}, false) << Actions{modifier, supprimer};
    // The label right has no effect on a draft composant, though the composant in service further
    // down does get etiquette. The row also shows that "biens.modifier" alone does not allow
    // deletion.
    QTest::addRow("composant brouillon sans étiquette")
        << enComposant(bien(StatutBien::brouillon)) << acces({"etiquettes.gerer", "biens.modifier"})
        << Actions{modifier};
    QTest::addRow("en cours, tous les droits") << bien(StatutBien::actif, true) << acces(tout)
                                               << Actions{depense, miseEnService, bon, modifier, acompte, etiquette};
    // "biens.proposer" gives no bon here because the bien is a composant; on a main bien in
    // service the same right does give it. An acompte is allowed while in progress, but no longer
    // once the composant is in service.
    QTest::addRow("composant en cours : acompte permis")
        << enComposant(bien(StatutBien::actif, true)) << acces({"biens.qualifier", "biens.proposer"})
        << Actions{depense, miseEnService, acompte};
    QTest::addRow("en cours, qualifier sans montants")
        << bien(StatutBien::actif, true) << acces({"biens.qualifier"}, false) << Actions{};
    // Without a plan, composant is offered. The next two rows show that a plan removes it unless
    // the bien already has a composant.
    QTest::addRow("en service, tous les droits, sans plan")
        << bien(StatutBien::actif) << acces(tout)
        << Actions{bon, modifier, corriger, composant, sortir, acompte, etiquette};
    QTest::addRow("en service avec plan sans composant")
        << avecPlan(bien(StatutBien::actif)) << acces({"biens.qualifier"}) << Actions{corriger, acompte};
    // Built in a lambda called on the spot, since no helper sets the number of composants.
    QTest::addRow("en service avec plan et un composant") << [] {
        Bien b = avecPlan(bien(StatutBien::actif));
        b.composants = 1;
        return b;
    }() << acces({"biens.qualifier"}) << Actions{corriger, composant, acompte};
    // Either exit right is enough for sortir, and it does not depend on the amounts; the actions
    // tied to "biens.qualifier" do.
    QTest::addRow("en service, qualifier sans montants")
        << bien(StatutBien::actif) << acces({"biens.qualifier", "sorties.valider"}, false) << Actions{sortir};
    QTest::addRow("composant en service")
        << enComposant(bien(StatutBien::actif)) << acces(tout) << Actions{modifier, corriger, etiquette};
    // A pending exit request removes sortir even for someone who holds both exit rights.
    QTest::addRow("sortie déjà demandée") <<
        [] {
            Bien b = bien(StatutBien::actif);
            b.sortieEnAttente = SortieBien{};
            return b;
        }() << acces({"sorties.demander", "sorties.valider"})
                                          << Actions{};
    QTest::addRow("demander une sortie seul")
        << bien(StatutBien::actif) << acces({"sorties.demander"}) << Actions{sortir};
    QTest::addRow("proposer seul en service") << bien(StatutBien::actif) << acces({"biens.proposer"}) << Actions{bon};
    QTest::addRow("sorti, tous les droits") << bien(StatutBien::sorti) << acces(tout) << Actions{};
    // Rights are compared with their exact case, so neither of these two grants anything.
    QTest::addRow("clés à la casse près")
        << bien(StatutBien::actif) << acces({"Sorties.Demander", "BIENS.MODIFIER"}) << Actions{};
}

void TestActionsPermises::regle()
{
    QFETCH(Bien, bien);
    QFETCH(DossierAutorise, acces);
    QFETCH(Actions, attendues);
    // Order matters here: the menu shows the first actions as buttons, so a swap in the list is a
    // visible change.
    QCOMPARE(actionsPermises(bien, acces), attendues);
}

// The rule is a plain function on values, so no application object is created.
QTEST_APPLESS_MAIN(TestActionsPermises)
#include "tst_actions_permises.moc"
