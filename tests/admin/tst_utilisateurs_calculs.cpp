// Règles de l'écran des utilisateurs : initiales, ton des rôles, périmètre écrit, appareils
// montrés et comptés (aucun avant la liste des accès), ordre du choix de la personne.

#include "admin/utilisateurs_calculs.h"
#include "locations/index_lieux.h"

#include <QTest>

// Needed by addColumn<Ton>() and QFETCH, which store the value in a QVariant; it must stay outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Ton)

namespace {

AccesDossier personne(qint64 utilisateur, const QString &nom, const QString &role = QStringLiteral("agent"))
{
    AccesDossier a;
    // The access id differs from the user id, 70 for user 7, so code that mixes up the two finds
    // no match and the tests show it.
    a.id = utilisateur * 10;
    a.utilisateurId = utilisateur;
    a.utilisateurNom = nom;
    a.role = role;
    return a;
}

// Without a user, the device belongs to nobody and must not match any access.
AppareilTerrain appareil(qint64 id, std::optional<qint64> utilisateur)
{
    AppareilTerrain a;
    a.id = id;
    a.nom = QStringLiteral("Appareil %1").arg(id);
    a.userId = utilisateur;
    return a;
}

// Keeps the order of the list, so comparing ids also checks that devices are not moved.
QList<qint64> ids(const QList<AppareilTerrain> &appareils)
{
    QList<qint64> resultat;
    for (const AppareilTerrain &a : appareils)
        resultat << a.id;
    return resultat;
}

} // namespace

// Each X_data() fills the rows that Qt Test then passes to X(); the link is made by name alone, so
// rename both together.
class TestUtilisateursCalculs : public QObject {
    Q_OBJECT

private slots:
    void initiales_data();
    void initiales();
    void ton_data();
    void ton();
    void perimetre_data();
    void perimetre();
    void appareilsDuDossierSeulement();
    void comptes();
    void ordreDuChoix();
};

void TestUtilisateursCalculs::initiales_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");
    QTest::addRow("deux mots") << "Awa Koné"
                               << "AK";
    // "marie claire diallo" keeps M and D: the middle word is skipped and the letters are raised
    // to capitals.
    QTest::addRow("trois mots : premier et dernier") << "marie claire diallo"
                                                     << "MD";
    QTest::addRow("un mot") << "Koffi"
                            << "K";
    // Spaces and tabs count as one separator, and those at the ends give no empty word that could
    // be taken for the first or the last.
    QTest::addRow("blancs multiples") << "  Jean \t  Kouassi  "
                                      << "JK";
    QTest::addRow("accent") << "élodie ébah"
                            << "ÉÉ";
    // With no word to take a letter from, the result is a question mark and never an empty text.
    QTest::addRow("vide") << ""
                          << "?";
    QTest::addRow("blancs seuls") << "   "
                                  << "?";
}

void TestUtilisateursCalculs::initiales()
{
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    QCOMPARE(initialesPersonne(personne(1, nom)), attendu);
}

void TestUtilisateursCalculs::ton_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<Ton>("ton");
    QTest::addRow("administrateur") << "administrateur" << Ton::marque;
    QTest::addRow("agent") << "agent" << Ton::info;
    QTest::addRow("chef_inventaire") << "chef_inventaire" << Ton::info;
    QTest::addRow("comptable") << "comptable" << Ton::ok;
    QTest::addRow("collaborateur_cabinet") << "collaborateur_cabinet" << Ton::ok;
    QTest::addRow("valideur") << "valideur" << Ton::ok;
    QTest::addRow("gestionnaire_actifs") << "gestionnaire_actifs" << Ton::neutre;
    QTest::addRow("auditeur") << "auditeur" << Ton::neutre;
    // A role outside the known list gets the neutral tone instead of failing.
    QTest::addRow("inconnu") << "stagiaire" << Ton::neutre;
}

void TestUtilisateursCalculs::ton()
{
    QFETCH(QString, role);
    QFETCH(Ton, ton);
    QCOMPARE(tonRole(role), ton);
}

void TestUtilisateursCalculs::perimetre_data()
{
    QTest::addColumn<std::optional<QList<qint64>>>("perimetre");
    QTest::addColumn<bool>("avecIndex");
    QTest::addColumn<QString>("attendu");
    using Liste = std::optional<QList<qint64>>;
    // No scope at all means no restriction, which is different from a list of places.
    QTest::addRow("tout le dossier") << Liste() << true << "Tout le dossier";
    // The names follow the order of the ids, 2 then 1, and are not sorted.
    QTest::addRow("lieux connus") << Liste(QList<qint64>{2, 1}) << true << "Entrepôt, Siège";
    // An id missing from the index is still written, by its number, so the scope never looks
    // narrower than it is.
    QTest::addRow("lieu inconnu") << Liste(QList<qint64>{1, 9}) << true << "Siège, Lieu n° 9";
    // Without an index even a valid id can only be written by its number.
    QTest::addRow("sans index") << Liste(QList<qint64>{1}) << false << "Lieu n° 1";
}

void TestUtilisateursCalculs::perimetre()
{
    QFETCH(std::optional<QList<qint64>>, perimetre);
    QFETCH(bool, avecIndex);
    QFETCH(QString, attendu);
    Lieu siege;
    siege.id = 1;
    siege.libelle = QStringLiteral("Siège");
    siege.chemin = QStringLiteral("1");
    Lieu entrepot;
    entrepot.id = 2;
    entrepot.libelle = QStringLiteral("Entrepôt");
    entrepot.chemin = QStringLiteral("2");
    const IndexLieux index({siege, entrepot});
    AccesDossier acces = personne(1, QStringLiteral("Awa"));
    acces.perimetre = perimetre;
    // The index is passed by pointer, and null stands for an index that is not there yet.
    QCOMPARE(libellePerimetre(acces, avecIndex ? &index : nullptr), attendu);
}

void TestUtilisateursCalculs::appareilsDuDossierSeulement()
{
    const QList<AppareilTerrain> serveur{appareil(1, 7), appareil(2, 8), appareil(3, std::nullopt), appareil(4, 7)};
    // Avant la liste des accès, rien : les appareils d'autres dossiers ne doivent pas paraître.
    QVERIFY(appareilsMontres(serveur, nullptr).isEmpty());
    const QList<AccesDossier> acces{personne(7, QStringLiteral("Awa"))};
    // Devices 1 and 4 belong to user 7. Device 2 belongs to someone without access and device 3 to
    // nobody, so both are left out.
    QCOMPARE(ids(appareilsMontres(serveur, &acces)), (QList<qint64>{1, 4}));
    // An empty list is not the same as a null one: accesses are known and there are none. The
    // result is empty all the same.
    const QList<AccesDossier> aucun;
    QVERIFY(appareilsMontres(serveur, &aucun).isEmpty());
}

void TestUtilisateursCalculs::comptes()
{
    const QList<AppareilTerrain> serveur{appareil(1, 7), appareil(2, 8), appareil(4, 7)};
    QCOMPARE(texteNombreAppareils(nombreAppareils(&serveur, 7)), QStringLiteral("2 appareils"));
    QCOMPARE(texteNombreAppareils(nombreAppareils(&serveur, 8)), QStringLiteral("1 appareil"));
    // A person without devices gets a dash, not "0 appareil", and so does a list that is not
    // loaded.
    QCOMPARE(texteNombreAppareils(nombreAppareils(&serveur, 9)), QStringLiteral("—"));
    QCOMPARE(texteNombreAppareils(nombreAppareils(nullptr, 7)), QStringLiteral("—"));
}

void TestUtilisateursCalculs::ordreDuChoix()
{
    // Given out of order on purpose, with two agents and two inventory heads, so that both the
    // grouping by role and the sorting by name inside a group are visible.
    const QList<AccesDossier> acces{
        personne(1, QStringLiteral("Zoé"), QStringLiteral("comptable")),
        personne(2, QStringLiteral("Bakary"), QStringLiteral("agent")),
        personne(3, QStringLiteral("Yao"), QStringLiteral("chef_inventaire")),
        personne(4, QStringLiteral("Adjoua"), QStringLiteral("agent")),
        personne(5, QStringLiteral("Ali"), QStringLiteral("administrateur")),
        personne(6, QStringLiteral("Aminata"), QStringLiteral("chef_inventaire")),
    };
    QStringList noms;
    for (const AccesDossier &a : trierPersonnesEnrolement(acces))
        noms << a.utilisateurNom;
    // Agents come first, then inventory heads, then the others, here Ali before Zoé. Aminata thus
    // follows Bakary although her name sorts before his.
    QCOMPARE(noms, (QStringList{"Adjoua", "Bakary", "Aminata", "Yao", "Ali", "Zoé"}));
}

// Starts without a graphical application, so nothing tested here may create a widget.
QTEST_GUILESS_MAIN(TestUtilisateursCalculs)
#include "tst_utilisateurs_calculs.moc"
