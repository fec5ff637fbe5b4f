// Règles du dialogue d'accès sans vue : montants par défaut selon le rôle tant que
// l'interrupteur n'a pas été touché, contrôles avant l'envoi (périmètre d'abord), passage à
// la création du compte, périmètre envoyé trié, arbre des lieux sans les lieux fermés.

#include "admin/acces_formulaire.h"
#include "locations/index_lieux.h"

#include <QTest>

namespace {

// chemin lists the ids from the root down to the place itself: "1/2/3" is place 3, inside 2,
// inside 1.
Lieu lieu(qint64 id, std::optional<qint64> parent, const QString &libelle, const QString &chemin, bool actif = true)
{
    Lieu l;
    l.id = id;
    l.parentId = parent;
    l.libelle = libelle;
    l.chemin = chemin;
    l.actif = actif;
    return l;
}

// The starting point of the existing access cases: an agent with hidden amounts, limited to place
// 5, so each value differs from the defaults of a new access.
AccesDossier accesExistant()
{
    AccesDossier a;
    a.id = 40;
    a.utilisateurId = 9;
    a.utilisateurNom = QStringLiteral("Koffi");
    a.utilisateurEmail = QStringLiteral("koffi@exemple.ci");
    a.role = QStringLiteral("agent");
    a.voirMontants = false;
    a.perimetre = QList<qint64>{5};
    return a;
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data, and runs it once per row
// of that table.
class TestAccesFormulaire : public QObject {
    Q_OBJECT

private slots:
    void etatInitial();
    void montantsSuiventLeRole();
    void montantsTouchesRestent();
    void controles_data();
    void controles();
    void perimetreTrie();
    void creationDuCompte_data();
    void creationDuCompte();
    void arbreSansLieuxFermes();
};

void TestAccesFormulaire::etatInitial()
{
    // No access given means a new one: no role yet, amounts visible, whole folder. With an
    // existing access, the list {5} turns toutLeDossier off and becomes the checked places.
    const EtatDialogueAcces nouveau = EtatDialogueAcces::initial(std::nullopt);
    QVERIFY(nouveau.estNouveau());
    QVERIFY(!nouveau.role);
    QVERIFY(nouveau.voirMontants);
    QVERIFY(nouveau.toutLeDossier);
    const EtatDialogueAcces change = EtatDialogueAcces::initial(accesExistant());
    QCOMPARE(change.email, QStringLiteral("koffi@exemple.ci"));
    QCOMPARE(change.role, std::optional<QString>(QStringLiteral("agent")));
    QVERIFY(!change.voirMontants);
    QVERIFY(!change.toutLeDossier);
    QCOMPARE(change.lieuxCoches, (QSet<qint64>{5}));
}

void TestAccesFormulaire::montantsSuiventLeRole()
{
    EtatDialogueAcces etat = EtatDialogueAcces::initial(std::nullopt);
    // The roles alternate between hidden and visible amounts, so each step has to change the
    // value; a choice that did nothing would fail.
    etat.choisirRole(QStringLiteral("agent"));
    QVERIFY(!etat.voirMontants);
    etat.choisirRole(QStringLiteral("comptable"));
    QVERIFY(etat.voirMontants);
    etat.choisirRole(QStringLiteral("chef_inventaire"));
    QVERIFY(!etat.voirMontants);
    // Un accès existant aux montants masqués les montre en devenant valideur.
    EtatDialogueAcces change = EtatDialogueAcces::initial(accesExistant());
    // The hidden amounts came from the stored access, not from the switch, so the role's default
    // still applies.
    change.choisirRole(QStringLiteral("valideur"));
    QVERIFY(change.voirMontants);
}

void TestAccesFormulaire::montantsTouchesRestent()
{
    EtatDialogueAcces etat = EtatDialogueAcces::initial(std::nullopt);
    // Each half sets the switch against the default of the role chosen next: false before
    // comptable, which would show the amounts, and true before agent, which would hide them. A
    // role that agreed with the switch would prove nothing.
    etat.basculerMontants(false);
    etat.choisirRole(QStringLiteral("comptable"));
    QVERIFY(!etat.voirMontants);
    etat.basculerMontants(true);
    etat.choisirRole(QStringLiteral("agent"));
    QVERIFY(etat.voirMontants);
}

void TestAccesFormulaire::controles_data()
{
    QTest::addColumn<bool>("nouveau");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("creationCompte");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("toutLeDossier");
    QTest::addColumn<QList<qint64>>("coches");
    QTest::addColumn<QStringList>("champsEnErreur");
    QTest::addColumn<bool>("erreurPerimetre");

    // The valid case; the rows for a new access below depart from it. An empty role in this table
    // stands for no role at all.
    QTest::addRow("valable") << true << "a@b.ci" << false << ""
                             << "agent" << true << QList<qint64>{} << QStringList{} << false;
    QTest::addRow("adresse de blancs") << true << "   " << false << ""
                                       << "agent" << true << QList<qint64>{} << QStringList{"email"} << false;
    QTest::addRow("adresse d'un accès existant jamais contrôlée")
        << false << "" << false << ""
        << "agent" << true << QList<qint64>{} << QStringList{} << false;
    QTest::addRow("sans rôle") << true << "a@b.ci" << false << ""
                               << "" << true << QList<qint64>{} << QStringList{"role"} << false;
    QTest::addRow("nom manquant en création") << true << "a@b.ci" << true << "  "
                                              << "agent" << true << QList<qint64>{} << QStringList{"nom"} << false;
    // Two mistakes at once, no place and no role: only the scope error is expected, with no field
    // in error.
    QTest::addRow("périmètre vide passe avant le rôle") << true << "a@b.ci" << false << ""
                                                        << "" << false << QList<qint64>{} << QStringList{} << true;
    // The same input with place 3 checked: the scope passes, and the missing role now appears.
    QTest::addRow("un lieu coché : le rôle manque") << true << "a@b.ci" << false << ""
                                                    << "" << false << QList<qint64>{3} << QStringList{"role"} << false;
}

void TestAccesFormulaire::controles()
{
    QFETCH(bool, nouveau);
    QFETCH(QString, email);
    QFETCH(bool, creationCompte);
    QFETCH(QString, nom);
    QFETCH(QString, role);
    QFETCH(bool, toutLeDossier);
    QFETCH(QList<qint64>, coches);
    QFETCH(QStringList, champsEnErreur);
    QFETCH(bool, erreurPerimetre);
    // nouveau only selects the starting state. The lines below overwrite the fields under test, so
    // the stored values of the existing access do not leak into the row.
    EtatDialogueAcces etat = EtatDialogueAcces::initial(nouveau ? std::nullopt : std::optional(accesExistant()));
    etat.email = email;
    etat.modeCreationCompte = creationCompte;
    etat.nom = nom;
    etat.role = role.isEmpty() ? std::nullopt : std::optional(role);
    etat.toutLeDossier = toutLeDossier;
    etat.lieuxCoches = QSet<qint64>(coches.begin(), coches.end());
    const ControleAcces controle = controlerAcces(etat);
    QStringList champs = controle.erreurs.keys();
    // Sorted so that the comparison does not depend on the order of the keys.
    champs.sort();
    QCOMPARE(champs, champsEnErreur);
    // erreur carries the message about the scope, while erreurs holds one message per field.
    QCOMPARE(controle.erreur.has_value(), erreurPerimetre);
    if (erreurPerimetre)
        QCOMPARE(*controle.erreur, QStringLiteral("Cochez au moins un lieu, ou choisissez « Tout le dossier »."));
    if (champsEnErreur.contains(QStringLiteral("email")))
        QCOMPARE(controle.erreurs.value(QStringLiteral("email")), QStringLiteral("Indiquez l’adresse e-mail."));
    QCOMPARE(controle.valable(), champsEnErreur.isEmpty() && !erreurPerimetre);
}

void TestAccesFormulaire::perimetreTrie()
{
    EtatDialogueAcces etat = EtatDialogueAcces::initial(std::nullopt);
    QCOMPARE(etat.perimetreEnvoye(), std::nullopt);
    etat.toutLeDossier = false;
    // A set has no order of its own, so the list sent must be sorted: 9, 3, 5 leaves as 3, 5, 9.
    etat.lieuxCoches = {9, 3, 5};
    QCOMPARE(etat.perimetreEnvoye(), std::optional(QList<qint64>{3, 5, 9}));
    // The checked places are still in the state, yet the whole folder wins and no list is sent.
    etat.toutLeDossier = true;
    QCOMPARE(etat.perimetreEnvoye(), std::nullopt);
}

void TestAccesFormulaire::creationDuCompte_data()
{
    QTest::addColumn<bool>("nouveau");
    QTest::addColumn<bool>("dejaEnCreation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("administrateur");
    QTest::addColumn<bool>("attendu");
    // The only row that leads to the creation of an account. Each row below changes one condition,
    // so a failure points to the condition that was ignored: the administrator right, the message,
    // the mode already active, or the existing access.
    QTest::addRow("administrateur, adresse inconnue")
        << true << false << "Aucun compte avec cette adresse." << true << true;
    QTest::addRow("pas administrateur") << true << false << "Aucun compte avec cette adresse." << false << false;
    QTest::addRow("autre message") << true << false << "Adresse refusée." << true << false;
    QTest::addRow("déjà en création") << true << true << "Aucun compte avec cette adresse." << true << false;
    QTest::addRow("accès existant") << false << false << "Aucun compte avec cette adresse." << true << false;
}

void TestAccesFormulaire::creationDuCompte()
{
    QFETCH(bool, nouveau);
    QFETCH(bool, dejaEnCreation);
    QFETCH(QString, message);
    QFETCH(bool, administrateur);
    QFETCH(bool, attendu);
    EtatDialogueAcces etat = EtatDialogueAcces::initial(nouveau ? std::nullopt : std::optional(accesExistant()));
    etat.modeCreationCompte = dejaEnCreation;
    QCOMPARE(doitCreerCompte(etat, message, administrateur), attendu);
}

void TestAccesFormulaire::arbreSansLieuxFermes()
{
    // Place 4 is closed and place 5 is active beneath it: the tree must drop the whole branch, not
    // only the closed place. Place 6 is a second root.
    const IndexLieux index({
        lieu(1, std::nullopt, QStringLiteral("Siège"), QStringLiteral("1")),
        lieu(2, 1, QStringLiteral("Bâtiment A"), QStringLiteral("1/2")),
        lieu(3, 2, QStringLiteral("Bureau 12"), QStringLiteral("1/2/3")),
        lieu(4, 1, QStringLiteral("Annexe fermée"), QStringLiteral("1/4"), false),
        lieu(5, 4, QStringLiteral("Sous l'annexe"), QStringLiteral("1/4/5")),
        lieu(6, std::nullopt, QStringLiteral("Entrepôt"), QStringLiteral("6")),
    });
    QStringList lignes;
    // Two spaces per level make both depth and order visible in one comparison: Bureau 12, at
    // depth 2, gets four spaces and follows its parent.
    for (const LigneArbreLieux &l : arbreLieuxAcces(index))
        lignes << QString(l.profondeur * 2, u' ') + l.lieu.libelle;
    QCOMPARE(lignes, (QStringList{"Siège", "  Bâtiment A", "    Bureau 12", "Entrepôt"}));
}

// Starts without a GUI application, which is enough because no widget is created here.
QTEST_GUILESS_MAIN(TestAccesFormulaire)
#include "tst_acces_formulaire.moc"
