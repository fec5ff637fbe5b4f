// L'écran du tableau de bord : en-tête, états du corps, navigation des cibles, disposition.

#include "support/affichage_provisoire.h"
#include "tst_tableau_de_bord_banc.h"

#include "model/filtre_registre.h"
#include "model/tableau_de_bord_provider.h"
#include "ui/entete_page.h"
#include "ui/panneau_erreur.h"
#include "ui/vue_lecture.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

// Un tableau de bord réduit à son exercice et à une liste de choses à faire.
Json tableauAvecTaches(const Json &taches)
{
    // Figures, inventory and activity are left out, so the tests using this reply also exercise a
    // dashboard without those sections.
    return Json{{"exercice", {{"libelle", "Exercice 2024"}, {"fin", "2024-12-31"}, {"statut", "ouvert"}}},
                {"a_faire", taches}};
}

// Ids run from 1 to n and every element targets an asset. Starting from Json::array() matters for
// n = 0: the reply then holds an empty list rather than null.
Json elements(int n)
{
    Json liste = Json::array();
    for (int i = 1; i <= n; ++i)
        liste.push_back(Json{{"texte", "Bien " + std::to_string(i)}, {"cible", {{"ecran", "bien"}, {"id", i}}}});
    return liste;
}

} // namespace

// Test columns carry their values through QVariant, which needs these types to be known to the
// meta-type system. The declarations must stay outside any namespace.
Q_DECLARE_METATYPE(CibleNavigation)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestTableauDeBord : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before the first test, and a failure here keeps the others from running. Fonts
        // come first because later tests measure text widths.
        QVERIFY(chargerPolices());
        AffichageProvisoire::poser(1.0, paletteClaire);
    }

    void sousTitre_data();
    void sousTitre();
    void chargementPuisTableau();
    void echecSansTableauPuisReessai();
    void actualisationEnEchecGardeLeTableau();

    void allerVersCible_data();
    void allerVersCible();
    void clicsDesLignes();
    void autres_data();
    void autres();
    void ciblesSansId();
    void sansDossierRienNEstDemande();
    void renvoiDesElements_data();
    void renvoiDesElements();
    void activite();
    void colonneDesDatesSelonLaTaille_data();
    void colonneDesDatesSelonLaTaille();

    void colonnes_data();
    void colonnes();
    void enteteEtroite();
    void captures();
};

// The values date appears only when amounts are shown. If the end date is missing, a dash takes
// its place, and a closed year adds « (clôturé) » in both forms.
void TestTableauDeBord::sousTitre_data()
{
    QTest::addColumn<bool>("voirMontants");
    QTest::addColumn<QString>("exercice");
    QTest::addColumn<QString>("attendu");

    // The year is kept as JSON text, which lets a row leave a key out altogether.
    QTest::addRow("montants montrés") << true << R"({"libelle": "2024", "fin": "2024-12-31", "statut": "ouvert"})"
                                      << "Pharmacie du Plateau · exercice 2024, valeurs au 31/12/2024.";
    QTest::addRow("montants cachés") << false << R"({"libelle": "2024", "fin": "2024-12-31", "statut": "ouvert"})"
                                     << "Pharmacie du Plateau · exercice 2024.";
    QTest::addRow("sans fin") << true << R"({"libelle": "2024", "statut": "ouvert"})"
                              << "Pharmacie du Plateau · exercice 2024, valeurs au —.";
    QTest::addRow("clôturé") << true << R"({"libelle": "2023", "fin": "2023-12-31", "statut": "cloture"})"
                             << "Pharmacie du Plateau · exercice 2023 (clôturé), valeurs au 31/12/2023.";
    QTest::addRow("clôturé, montants cachés")
        << false << R"({"libelle": "2023", "fin": "2023-12-31", "statut": "cloture"})"
        << "Pharmacie du Plateau · exercice 2023 (clôturé).";
}

void TestTableauDeBord::sousTitre()
{
    QFETCH(bool, voirMontants);
    QFETCH(QString, exercice);
    QFETCH(QString, attendu);
    BancTableauDeBord banc;
    // The reply holds nothing but the year, enough for the subtitle. The access option is set
    // before opening because it decides whether the date is written.
    OUVRIR_TABLEAU(banc, Reponse::json(Json{{"exercice", lireJsonTexte(exercice)}}),
                   OptionsAcces{.voirMontants = voirMontants});
    QCOMPARE(banc.sousTitre(), attendu);
    QCOMPARE(banc.trouver<TextePeint>("tableau-titre")->texte(), QStringLiteral("Tableau de bord"));
}

void TestTableauDeBord::chargementPuisTableau()
{
    BancTableauDeBord banc;
    // The reply is held back so that the loading state lasts long enough to be observed.
    banc.demarrer(Reponse::json(tableauEssai()).retenir());
    QTRY_VERIFY(banc.trouver("tableau-chargement"));
    // Sans tableau de bord, le nom du dossier seul ; le chargement tient dans son bloc.
    QCOMPARE(banc.sousTitre(), QStringLiteral("Pharmacie du Plateau"));
    QCOMPARE(banc.trouver("tableau-chargement")->height(), 320);
    QVERIFY(banc.trouver("tableau-chargement")->findChild<Chargement *>());
    QVERIFY(!banc.corps());
    // Waits until the server really holds the request. Releasing too early would free nothing, and
    // the request would then stay held.
    QTRY_COMPARE(banc.serveur->nombreRetenues(), 1);
    banc.serveur->relacher();
    QTRY_VERIFY(banc.corps());
    // The loading block may go slightly after the body appears, so its removal is awaited
    // separately.
    QTRY_VERIFY(!banc.trouver("tableau-chargement"));
    QCOMPARE(banc.sousTitre(), QStringLiteral("Pharmacie du Plateau · exercice 2024, valeurs au 31/12/2024."));
}

// A first failure leaves no body to keep, so the error panel takes the page. For a 500 it shows
// the general message with the code, not the text sent by the server.
void TestTableauDeBord::echecSansTableauPuisReessai()
{
    BancTableauDeBord banc;
    banc.demarrer(Reponse::erreur(500, QStringLiteral("Le tableau de bord est indisponible.")));
    QTRY_VERIFY(banc.trouver<PanneauErreur>("panneau-erreur"));
    QCOMPARE(
        banc.trouver<PanneauErreur>("panneau-erreur")->texte(),
        QStringLiteral(
            "Le serveur a rencontré une erreur (500). Réessayez ; si cela continue, prévenez votre administrateur."));
    QVERIFY(!banc.corps());
    QCOMPARE(banc.sousTitre(), QStringLiteral("Pharmacie du Plateau"));
    // One read only: the failure has not triggered a retry on its own.
    QCOMPARE(banc.lectures(), 1);

    // The good reply must be in place before the click, or the retry would meet the error again.
    banc.serveur->repondre("GET", cheminTableau, Reponse::json(tableauEssai()));
    auto *reessayer = banc.trouver<QPushButton>("panneau-erreur-reessayer");
    QVERIFY(reessayer);
    QTest::mouseClick(reessayer, Qt::LeftButton);
    QTRY_VERIFY(banc.corps());
    QCOMPARE(banc.lectures(), 2);
    QTRY_VERIFY(!banc.trouver("panneau-erreur"));
    QVERIFY(banc.trouver("carte-a-faire"));
}

// Goes through a held failure, then a success. The first must keep the existing body, the second
// must replace its content.
void TestTableauDeBord::actualisationEnEchecGardeLeTableau()
{
    BancTableauDeBord banc;
    OUVRIR_TABLEAU(banc, Reponse::json(tableauEssai()));
    // Kept to compare addresses: the same pointer later proves that the body was not rebuilt.
    CorpsTableauDeBord *avant = banc.corps();
    const QString sousTitre = banc.sousTitre();

    banc.serveur->repondre("GET", cheminTableau, Reponse::erreur(503, QStringLiteral("Serveur occupé.")).retenir());
    QTest::mouseClick(banc.ecran()->actualiser(), Qt::LeftButton);
    // Waits for the second read to reach the server. Without this, the checks below could pass
    // before the refresh had even begun.
    QTRY_COMPARE(banc.lectures(), 2);
    // Pendant la relecture, le dernier tableau reste tel quel.
    QCOMPARE(banc.corps(), avant);
    QVERIFY(!banc.trouver("tableau-chargement"));
    QVERIFY(!banc.ecran()->lecture()->enEchec());
    // The returned count confirms that the held refresh, and nothing else, was released.
    QCOMPARE(banc.serveur->relacher(), 1);
    // L'échec se dit au-dessus du tableau gardé, avec « Réessayer ».
    QTRY_VERIFY(banc.ecran()->lecture()->relectureEchouee());
    QCOMPARE(banc.corps(), avant);
    QVERIFY(!banc.trouver("panneau-erreur"));
    // The parentheses around the list are needed: the preprocessor does not group by braces and
    // would split the macro arguments at its comma.
    QCOMPARE(banc.textes("tache-titre"), (QStringList{"Bien à qualifier", "Étiquette à imprimer"}));
    QCOMPARE(banc.sousTitre(), sousTitre);

    // Une relecture réussie remplace le corps.
    Json autre = tableauEssai();
    // An empty task list makes the new content easy to recognise: a placeholder replaces the
    // titles.
    autre["a_faire"] = Json::array();
    banc.serveur->repondre("GET", cheminTableau, Reponse::json(autre));
    QTest::mouseClick(banc.ecran()->actualiser(), Qt::LeftButton);
    QTRY_VERIFY(banc.trouver("a-faire-vide"));
    QVERIFY(banc.textes("tache-titre").isEmpty());
}

// A target for an asset or campaign needs an id; without one, or with an unknown screen, the
// location stays /tableau. Only the register touches the status filter.
void TestTableauDeBord::allerVersCible_data()
{
    QTest::addColumn<CibleNavigation>("cible");
    QTest::addColumn<QString>("location");
    QTest::addColumn<std::optional<QString>>("statut");

    // The status set in the filter before navigating. Rows expecting it check that the target left
    // the filter alone.
    const std::optional<QString> garde = QStringLiteral("brouillon");
    const auto cible = [](const char *ecran, std::optional<qint64> id = std::nullopt,
                          std::optional<QString> statut = std::nullopt) {
        return CibleNavigation{QString::fromLatin1(ecran), id, statut};
    };
    QTest::addRow("bien") << cible("bien", 12) << "/biens/12" << garde;
    QTest::addRow("bien sans id") << cible("bien") << "/tableau" << garde;
    QTest::addRow("campagne") << cible("campagne", 3) << "/inventaires/3" << garde;
    QTest::addRow("campagne sans id") << cible("campagne") << "/tableau" << garde;
    // With no status in the target, the register does not keep « brouillon »: it falls back to «
    // actif ».
    QTest::addRow("registre sans statut") << cible("registre") << "/registre" << std::optional<QString>("actif");
    QTest::addRow("registre sorti") << cible("registre", std::nullopt, QStringLiteral("sorti")) << "/registre"
                                    << std::optional<QString>("sorti");
    // For these five screens the path is the screen name after a slash, and no id is needed.
    for (const char *ecran : {"etiquettes", "cloture", "lieux", "inventaires", "mouvements"})
        QTest::addRow("%s", ecran) << cible(ecran) << QStringLiteral("/") + QString::fromLatin1(ecran) << garde;
    QTest::addRow("inconnu") << cible("journal") << "/tableau" << garde;
    QTest::addRow("vide") << cible("") << "/tableau" << garde;
}

void TestTableauDeBord::allerVersCible()
{
    QFETCH(CibleNavigation, cible);
    QFETCH(QString, location);
    QFETCH(std::optional<QString>, statut);
    BancTableauDeBord banc;
    OUVRIR_TABLEAU(banc, Reponse::json(tableauEssai()));
    auto &filtre = banc.conteneur->notificateur(filtreRegistreProvider);
    // Search, status and place are all filled beforehand, so that a reset of the wrong field would
    // show.
    filtre.changerFiltre(copierFiltreRegistre(
        FiltreRegistre{}, {.q = QStringLiteral("pompe"), .statut = QStringLiteral("brouillon"), .lieu = 12}));

    ::allerVersCible(*banc.conteneur, cible);
    QCOMPARE(banc.location(), location);
    const FiltreRegistre apres = banc.conteneur->lire(filtreRegistreProvider);
    QCOMPARE(apres.statut, statut);
    // Recherche et lieu restent tels quels.
    QCOMPARE(apres.q, QStringLiteral("pompe"));
    QCOMPARE(apres.lieu, std::optional<qint64>(12));
}

// Covers both ways into a task: the head by mouse, then one of its elements by keyboard.
void TestTableauDeBord::clicsDesLignes()
{
    BancTableauDeBord banc;
    OUVRIR_TABLEAU(banc, Reponse::json(tableauEssai()));
    const QList<LigneTache *> lignes = banc.ecran()->findChildren<LigneTache *>();
    QCOMPARE(lignes.size(), 2);
    QCOMPARE(banc.trouver<Pastille>("a-faire-nombre")->texte(), QStringLiteral("2"));

    // La tête d'une tâche du registre pose son statut, puis mène au registre.
    QVERIFY(lignes.at(0)->tete()->estCliquable());
    QTest::mouseClick(lignes.at(0)->tete(), Qt::LeftButton);
    QCOMPARE(banc.location(), QStringLiteral("/registre"));
    // The target's status is in the filter by the time the register is reached, so its list opens
    // on drafts.
    QCOMPARE(banc.conteneur->lire(filtreRegistreProvider).statut, std::optional<QString>("brouillon"));

    banc.routeur->aller(QStringLiteral("/tableau"));
    // The rows are looked up again after coming back; the pointers in lignes may belong to a
    // screen that has since been destroyed.
    QTRY_VERIFY(banc.corps());
    // La bande d'un élément mène à sa fiche, au clavier aussi.
    ZoneCliquable *element = banc.ecran()->findChildren<LigneTache *>().at(1)->elements().at(0);
    QCOMPARE(element->findChild<TextePeint *>("element-renvoi")->texte(), QStringLiteral("Ouvrir la fiche"));
    // Focus is given as the Tab key would give it, then Return must act like a click.
    element->setFocus(Qt::TabFocusReason);
    QTest::keyClick(element, Qt::Key_Return);
    QCOMPARE(banc.location(), QStringLiteral("/biens/2"));
}

// The remainder is nombre minus the elements listed: 5 - 3 = 2 and 40 - 1 = 39. It is left out
// when it would be zero, and also when no element is listed, since « et 5 autres » would follow
// nothing.
void TestTableauDeBord::autres_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<int>("elements");
    QTest::addColumn<QStringList>("attendu");
    QTest::addRow("3 éléments sur 5") << 5 << 3 << QStringList{"et 2 autres."};
    QTest::addRow("3 éléments sur 3") << 3 << 3 << QStringList{};
    QTest::addRow("aucun élément sur 5") << 5 << 0 << QStringList{};
    QTest::addRow("1 élément sur 40") << 40 << 1 << QStringList{"et 39 autres."};
}

void TestTableauDeBord::autres()
{
    QFETCH(int, nombre);
    QFETCH(int, elements);
    QFETCH(QStringList, attendu);
    BancTableauDeBord banc;
    // The local integer elements hides the builder of the same name, hence the :: in front of the
    // call.
    const Json tache{{"cle", "biens_a_qualifier"},
                     {"nombre", nombre},
                     {"titre", "Biens à qualifier"},
                     {"elements", ::elements(elements)}};
    OUVRIR_TABLEAU(banc, Reponse::json(tableauAvecTaches(Json::array({tache}))));
    QCOMPARE(banc.textes("tache-autres"), attendu);
    // The bands must match the elements received, not the announced total.
    QCOMPARE(banc.ecran()->findChild<LigneTache *>()->elements().size(), elements);
}

// Three incomplete targets: a campaign without id, an asset without id, and no target at all. The
// first still looks clickable and the missing id matters only on the click; the other two are
// inert from the start.
void TestTableauDeBord::ciblesSansId()
{
    BancTableauDeBord banc;
    // Json::array states that this is a list, leaving no doubt with the braced pairs used for
    // objects.
    const Json taches = Json::array({
        Json{{"cle", "pv_a_signer"}, {"titre", "Procès-verbal à signer"}, {"cible", {{"ecran", "campagne"}}}},
        Json{{"cle", "biens_a_qualifier"}, {"titre", "Bien à qualifier"}, {"cible", {{"ecran", "bien"}}}},
        Json{{"cle", "inconnue"}, {"titre", "Sans cible"}},
    });
    OUVRIR_TABLEAU(banc, Reponse::json(tableauAvecTaches(taches)));
    const QList<LigneTache *> lignes = banc.ecran()->findChildren<LigneTache *>();
    QCOMPARE(lignes.size(), 3);

    // Campagne sans id : la ligne se clique, chevron compris, mais ne mène nulle part.
    QVERIFY(lignes.at(0)->tete()->estCliquable());
    QVERIFY(lignes.at(0)->findChild<QWidget *>("tache-chevron"));
    QTest::mouseClick(lignes.at(0)->tete(), Qt::LeftButton);
    QCOMPARE(banc.location(), QStringLiteral("/tableau"));
    // Bien sans id, ou pas de cible : ni clic ni chevron.
    for (int i : {1, 2}) {
        QVERIFY(!lignes.at(i)->tete()->estCliquable());
        QVERIFY(!lignes.at(i)->findChild<QWidget *>("tache-chevron"));
        // An inert row must also stay out of the Tab order, or the keyboard would stop on
        // something that does nothing.
        QCOMPARE(lignes.at(i)->tete()->focusPolicy(), Qt::NoFocus);
    }
    // Chaque ton et chaque icône de ces clés.
    QCOMPARE(lignes.at(0)->findChild<CarreIcone *>()->icone(), iconeTache(QStringLiteral("pv_papier")));
    QCOMPARE(lignes.at(2)->findChild<CarreIcone *>()->icone(), iconeTache(QStringLiteral("mise_a_jour")));
    QCOMPARE(lignes.at(2)->findChild<CarreIcone *>()->ton(), Ton::info);
}

// « Tous mes dossiers » quitte le dossier : les lectures du dossier encore surveillées ne
// demandent rien au serveur pour un dossier 0.
void TestTableauDeBord::sansDossierRienNEstDemande()
{
    BancTableauDeBord banc;
    OUVRIR_TABLEAU(banc, Reponse::json(tableauEssai()));
    QTRY_VERIFY(banc.lectures() >= 1);
    // Deux dossiers, pour que quitter le dossier ne le reprenne pas comme seul dossier.
    Json profil = profilEssai(OptionsAcces{});
    Json second = profil["dossiers"][0];
    // The copy needs its own id to count as a second folder.
    second["id"] = 2;
    profil["dossiers"].push_back(second);
    // The order matters: the server must offer the new profile before the session reads it again,
    // and the journal is cleared last so that it holds only what follows the departure.
    banc.serveur->repondre("GET", "/api/moi", Reponse::json(profil));
    auto &session = banc.conteneur->notificateur(sessionProvider);
    attendre(session.rafraichirProfil());
    banc.serveur->effacerJournal();

    attendre(session.choisirDossier(std::nullopt));
    QTRY_COMPARE(banc.location(), QStringLiteral("/dossiers"));
    // Ce qui est encore vivant a eu le temps de se recalculer.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QStringList chemins;
    for (const RequeteRecue &r : banc.serveur->requetes())
        chemins << r.chemin;
    // On failure, the message lists the paths that were requested.
    QVERIFY2(!chemins.join(u' ').contains(QStringLiteral("/dossiers/0")), qPrintable(chemins.join(u' ')));
    // Lue directement, une lecture d'un dossier échoue sans rien envoyer.
    QTRY_VERIFY(!banc.conteneur->lire(tableauDeBordProvider).enChargement());
    // The read must end in an error rather than stay loading for ever.
    QVERIFY(banc.conteneur->lire(tableauDeBordProvider).erreur());
    QCOMPARE(banc.serveur->requetes("GET", QStringLiteral("/api/dossiers/0/tableau-de-bord")).size(), 0);
}

// Only a campaign has its own wording; every other case, even without a target, says « Ouvrir la
// fiche ». Being clickable depends on the target, not on the text.
void TestTableauDeBord::renvoiDesElements_data()
{
    QTest::addColumn<QString>("cible"); // vide : pas de cible
    QTest::addColumn<QString>("renvoi");
    QTest::addColumn<bool>("cliquable");
    QTest::addRow("campagne") << "campagne"
                              << "Ouvrir la campagne" << true;
    QTest::addRow("bien") << "bien"
                          << "Ouvrir la fiche" << true;
    QTest::addRow("autre écran") << "lieux"
                                 << "Ouvrir la fiche" << true;
    QTest::addRow("sans cible") << ""
                                << "Ouvrir la fiche" << false;
}

// Chaque bande dit où elle mène ; seule celle qui a une cible se clique.
void TestTableauDeBord::renvoiDesElements()
{
    QFETCH(QString, cible);
    QFETCH(QString, renvoi);
    QFETCH(bool, cliquable);
    BancTableauDeBord banc;
    Json element{{"texte", "Campagne de fin d’année"}};
    // An empty name leaves the key out entirely, which is different from sending a target with an
    // empty screen.
    if (!cible.isEmpty())
        element["cible"] = Json{{"ecran", cible.toStdString()}, {"id", 4}};
    const Json tache{
        {"cle", "biens_a_qualifier"}, {"nombre", 1}, {"titre", "À voir"}, {"elements", Json::array({element})}};
    OUVRIR_TABLEAU(banc, Reponse::json(tableauAvecTaches(Json::array({tache}))));
    ZoneCliquable *bande = banc.ecran()->findChild<LigneTache *>()->elements().at(0);
    auto *texte = bande->findChild<TextePeint *>("element-renvoi");
    QVERIFY(texte);
    QCOMPARE(texte->texte(), renvoi);
    QCOMPARE(bande->estCliquable(), cliquable);
    // The click is sent in all cases. Where the band is inert, the location must not have moved.
    QTest::mouseClick(bande, Qt::LeftButton);
    if (!cliquable)
        QCOMPARE(banc.location(), QStringLiteral("/tableau"));
}

// The width is 132 times the factor, rounded up: 0.9 gives 118.8, so 119; 1.0 gives 132; 1.3 gives
// 171.6, so 172.
void TestTableauDeBord::colonneDesDatesSelonLaTaille_data()
{
    QTest::addColumn<double>("facteur");
    QTest::addRow("petite") << 0.9;
    QTest::addRow("normale") << 1.0;
    QTest::addRow("très grande") << 1.3;
}

// La colonne des dates de l'activité fait 132 px à la taille normale et grandit avec le
// texte : « 01/03/2024 à 09:15 » y tient entière, sans ellipse.
void TestTableauDeBord::colonneDesDatesSelonLaTaille()
{
    QFETCH(double, facteur);
    // Declared before the bench: the factor is in place while the widgets are built, and this
    // object outlives them because locals are destroyed in reverse order.
    const AffichageProvisoire affichage(facteur);
    BancTableauDeBord banc;
    OUVRIR_TABLEAU(banc, Reponse::json(tableauEssai()));
    const QList<TextePeint *> dates = banc.tous<TextePeint>("activite-quand");
    // Without this, an empty list would skip the loop and the test would pass having measured
    // nothing.
    QVERIFY(!dates.isEmpty());
    for (TextePeint *date : dates) {
        // Rounding up rather than to the nearest keeps the column from losing a fraction of a
        // pixel that the text may need.
        QCOMPARE(date->width(), int(std::ceil(132 * facteur)));
        QVERIFY2(date->largeurNaturelle(date->texte(), date->style()) <= date->width(), qPrintable(date->texte()));
    }
}

// Each block has its own bench, destroyed before the next one starts, so the three replies do not
// mix.
void TestTableauDeBord::activite()
{
    {
        BancTableauDeBord banc;
        Json tableau = tableauEssai();
        // An entry with a null author is attributed to « Système ».
        tableau["activite"][0]["par"] = nullptr;
        // This object has no target, so its line must not be clickable; its text and detail are
        // joined by a middle dot.
        tableau["activite"][1]["objet"] = Json{{"texte", "Parc auto"}, {"detail", "Plateau"}};
        OUVRIR_TABLEAU(banc, Reponse::json(tableau));
        QCOMPARE(banc.textes("activite-par"), (QStringList{"Système", "Awa Koné"}));
        QCOMPARE(banc.textes("activite-quand"), (QStringList{"01/03/2024 à 10:15", "15/02/2024 à 09:30"}));
        QCOMPARE(banc.textes("activite-objet"),
                 (QStringList{"EXE-000001 · Ordinateur portable Dell Latitude 5440", "Parc auto · Plateau"}));
        const QList<ZoneCliquable *> lignes = banc.tous<ZoneCliquable>("ligne-activite");
        QVERIFY(!lignes.at(1)->estCliquable());
        QTest::mouseClick(lignes.at(0), Qt::LeftButton);
        QCOMPARE(banc.location(), QStringLiteral("/biens/1"));
    }
    {
        BancTableauDeBord banc;
        Json tableau = tableauEssai();
        // An empty list keeps the card and its message, unlike the missing key tested further
        // down.
        tableau["activite"] = Json::array();
        OUVRIR_TABLEAU(banc, Reponse::json(tableau));
        QCOMPARE(banc.textes("activite-vide"), QStringList{"Rien n’est encore inscrit au journal."});
    }
    {
        // Sans liste d'activité, pas de carte.
        BancTableauDeBord banc;
        Json tableau = tableauEssai();
        tableau.erase("activite");
        OUVRIR_TABLEAU(banc, Reponse::json(tableau));
        QVERIFY(!banc.trouver("carte-activite"));
        QVERIFY(banc.trouver("carte-a-faire"));
    }
}

// The switch to two columns includes its threshold: 979 stays single, 980 is the first width with
// two.
void TestTableauDeBord::colonnes_data()
{
    QTest::addColumn<int>("largeur");
    QTest::addColumn<bool>("deux");
    QTest::addRow("979") << 979 << false;
    QTest::addRow("980") << 980 << true;
    QTest::addRow("1400") << 1400 << true;
    QTest::addRow("600") << 600 << false;
}

void TestTableauDeBord::colonnes()
{
    QFETCH(int, largeur);
    QFETCH(bool, deux);
    BancTableauDeBord banc;
    OUVRIR_TABLEAU(banc, Reponse::json(tableauEssai()));
    banc.largeurCorps(largeur);
    // The resize may take effect later, so positions are read only once the body has the requested
    // width.
    QTRY_COMPARE(banc.corps()->width(), largeur);
    QWidget *principale = banc.corps()->colonnePrincipale();
    QWidget *laterale = banc.corps()->colonneLaterale();
    QVERIFY(laterale);
    QVERIFY(laterale->findChild<QWidget *>("carte-inventaire"));
    QVERIFY(laterale->findChild<QWidget *>("carte-postes-bilan"));
    QCOMPARE(banc.corps()->deuxColonnes(), deux);
    if (deux) {
        QCOMPARE(laterale->y(), principale->y());
        // After the 20 px gap, the main column takes seven twelfths in integer division: 980 gives
        // 960 * 7 / 12 = 560. The side column then starts at 580 and fills the remaining 400, so
        // rounding leaves no hole on the right edge.
        QCOMPARE(principale->width(), (largeur - 20) * 7 / 12);
        QCOMPARE(laterale->x(), principale->width() + 20);
        QCOMPARE(laterale->x() + laterale->width(), largeur);
    } else {
        QCOMPARE(laterale->x(), 0);
        QCOMPARE(principale->width(), largeur);
        QCOMPARE(laterale->width(), largeur);
        // In a single column the side part goes below the main one, with the same 20 px gap.
        QCOMPARE(laterale->y(), principale->y() + principale->height() + 20);
    }
}

void TestTableauDeBord::enteteEtroite()
{
    BancTableauDeBord banc;
    OUVRIR_TABLEAU(banc, Reponse::json(tableauEssai()));
    EntetePage *entete = banc.ecran()->entete();
    QWidget *titre = banc.trouver("tableau-titre");
    QPushButton *actualiser = banc.ecran()->actualiser();
    // Large : le bouton à droite, sur la rangée du titre.
    QTRY_VERIFY(actualiser->geometry().right() == entete->width() - 1);
    // Starting above the bottom of the title is what shows that both share a row.
    QVERIFY(actualiser->y() < titre->geometry().bottom());
    QVERIFY(entete->surUneRangee(entete->width()));

    banc.vue->resize(480, banc.vue->height());
    QTRY_VERIFY(!entete->surUneRangee(entete->width()));
    // Once the header is too narrow, the button returns to the left edge, below the subtitle.
    QTRY_COMPARE(actualiser->x(), 0);
    QVERIFY(actualiser->y() > banc.trouver("tableau-sous-titre")->geometry().bottom());
}

void TestTableauDeBord::captures()
{
    struct Cas {
        const char *nom;
        const Palette *palette;
        int largeur;
        bool voirMontants;
        // The default lets the other cases leave this field out.
        bool campagne = false;
    };
    const Cas cas[] = {
        {"tableau-de-bord-clair-large", &paletteClaire, 1360, true},
        {"tableau-de-bord-sombre-large", &paletteSombre, 1360, true},
        {"tableau-de-bord-clair-etroit", &paletteClaire, 720, true},
        {"tableau-de-bord-sombre-etroit", &paletteSombre, 720, true},
        {"tableau-de-bord-clair-sans-montants", &paletteClaire, 1100, false},
        {"tableau-de-bord-sombre-campagne", &paletteSombre, 1200, true, true},
    };
    AffichageProvisoire affichage;
    for (const Cas &c : cas) {
        // The palette changes before the bench is built, so the widgets of this case are created
        // with the right colours.
        affichage.palette(*c.palette);
        BancTableauDeBord banc;
        Json tableau = tableauEssai();
        if (!c.voirMontants) {
            // Le serveur ne donne alors aucun montant.
            for (const char *cle : {"valeur_origine", "valeur_nette", "dotations"})
                tableau["chiffres"].erase(cle);
            // The reference is essential: a copy would leave vnc in the reply that is sent.
            for (Json &poste : tableau["chiffres"]["postes"])
                poste.erase("vnc");
        }
        if (c.campagne)
            tableau["inventaire"] = Json{{"id", 2},
                                         {"libelle", "Inventaire de fin d’exercice 2024"},
                                         {"statut", "ouverte"},
                                         {"date_arrete", "2024-12-31"},
                                         {"zones", 6},
                                         {"zones_closes", 2},
                                         {"attendus", 412},
                                         {"trouves", 287}};
        OUVRIR_TABLEAU(banc, Reponse::json(tableau), OptionsAcces{.voirMontants = c.voirMontants});
        banc.vue->resize(c.largeur, 900);
        // Gives layout and painting time to settle before the window is captured.
        QTest::qWait(50);
        // An empty result means that nothing was saved and fails the test. The images themselves
        // are not compared with any reference.
        QVERIFY(!enregistrerCapture(banc.vue.get(), QString::fromLatin1(c.nom)).isEmpty());
        // Toute la page défile d'un bloc.
        if (c.largeur < 1000) {
            auto *barre = banc.ecran()->defilement()->verticalScrollBar();
            // The scroll range is known only after layout; reading maximum() too soon would give 0
            // and capture the top twice.
            QTRY_VERIFY(barre->maximum() > 0);
            barre->setValue(barre->maximum());
            QTest::qWait(20);
            QVERIFY(!enregistrerCapture(banc.vue.get(), QString::fromLatin1(c.nom) + QStringLiteral("-bas")).isEmpty());
        }
    }
}

// Real widgets are shown here, so a full QApplication is needed, unlike in tests that run without
// a window.
QTEST_MAIN(TestTableauDeBord)
#include "tst_tableau_de_bord.moc"
