// Écran du registre : lignes, pagination, états vide, chargement et erreur, relecture atténuée,
// ouverture d'une fiche ; captures dans les deux palettes.
#include "model/filtre_registre.h"
#include "model/page_registre.h"
#include "register/bandeau_chiffres_registre.h"
#include "register/ecran_registre.h"
#include "register/ligne_registre.h"
#include "shell/routes.h"
#include "support/affichage_provisoire.h"
#include "support/banc_ecran.h"
#include "support/enregistrements_json.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/carte_chiffre.h"
#include "ui/entete_page.h"
#include "ui/liste_enregistrements.h"
#include "ui/panneau_erreur.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// The same constant registers the replies and filters the request log, so a test counts exactly
// the path it answered.
const QString cheminBiens = QStringLiteral("/api/dossiers/3/biens");
const QString cheminStatistiques = QStringLiteral("/api/dossiers/3/biens/statistiques");

// Only the id varies between rows; two tests then override single fields of the returned object,
// such as lieu_id or compte.
Json bienJson(qint64 id)
{
    return bienRegistreJson(id, {{"marque", "Dell"}, {"modele", "Latitude 5440"}});
}

// The page number, last page and total are passed in and not derived from the list, so a test can
// announce 1234 items while sending 50 rows. The list is taken by value, which lets each element
// be moved into the array without emptying the caller's copy.
Json pageJson(QList<Json> biens, qint64 page, qint64 derniere, qint64 total)
{
    Json data = Json::array();
    for (Json &b : biens)
        data.push_back(std::move(b));
    return pageDonneesJson(std::move(data), page, derniere, total);
}

// Ids are consecutive from the first one: biens(40, 3) gives 40, 41 and 42. Tests rely on this to
// look a row up by id, or to tell a new page from the old one.
QList<Json> biens(qint64 premier, int n)
{
    QList<Json> liste;
    for (int i = 0; i < n; ++i)
        liste.append(bienJson(premier + i));
    return liste;
}

const Json lieuxJson = lieuxSiegeEtBureauJson();

// Both entries share account 2441 on purpose, and neither covers 2182, which the label test uses
// as an account without a family.
const Json famillesJson = Json::parse(R"({"data": [
    {"id": 1, "libelle": "Matériel informatique", "compte": "2441"},
    {"id": 2, "libelle": "Ordinateurs", "compte": "2441"}]})");

// The closing date here is what the header subtitle shows as 31/12/2024, so changing it breaks the
// subtitle checks.
const Json statistiquesJson = Json::parse(R"({"fin_exercice": "2024-12-31", "biens": 4})");

// Le banc du registre : les lectures de l'écran répondues, l'écran montré.
struct BancRegistre {
    BancEcran banc;
    // Stays null until the end of the constructor, and nothing in this struct deletes it.
    EcranRegistre *ecran = nullptr;

    explicit BancRegistre(const Reponse &page, OptionsBanc options = {}) : banc(std::move(options))
    {
        QVERIFY(banc.pret());
        // Every reply is registered before the screen is created, so its first reads already find
        // an answer. Only the item page varies from test to test; places, families and figures are
        // fixed, and a test replaces them later by registering the same path again.
        banc.serveur.repondre("GET", cheminBiens, page);
        banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/lieux"), Reponse::json(lieuxJson));
        banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/familles"), Reponse::json(famillesJson));
        banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/biens/statistiques"),
                              Reponse::json(statistiquesJson));
        ecran = banc.montrer(new EcranRegistre(*banc.conteneur));
    }

    ListeEnregistrements *liste() const { return ecran->liste(); }
    // Reads the text through the model, not the painted table. Columns run: 0 number, 1
    // designation with its second line, 2 account and family, 3 place, 4 service date, 5 original
    // value, 6 net value, 7 state.
    QString cellule(int ligne, int colonne) const { return ecran->modele()->index(ligne, colonne).data().toString(); }
    // The size tells how many times the page was read, and the last entry tells which page number
    // or filter was asked for.
    QList<RequeteRecue> lecturesPage() const { return banc.lectures(cheminBiens); }
    bool contenuMontre() const { return ecran->lecture()->etat() == VueLecture::Etat::contenu; }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own model or bench as a local, so replies and
// filters set up in one are not carried over by a member.
class TestEcranRegistre : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lignes_data()
    {
        QTest::addColumn<QByteArray>("bien");
        QTest::addColumn<bool>("voirMontants");
        QTest::addColumn<QStringList>("cellules");
        // The complete case: brand and model join on the second line, the account precedes the
        // family label, and thousands are split by the narrow no-break space U+202F.
        QTest::addRow("en service")
            << QByteArray(R"({"id":1,"numero":"PDP-000001","designation":"Climatiseur","compte":"2441",)"
                          R"("marque":"LG","modele":"Dual","date_mise_en_service":"2023-03-15",)"
                          R"("valeur_origine":1250000,"vnc":800000,"etat":"moyen"})")
            << true << QStringList{"PDP-000001", "Climatiseur\nLG Dual", "2441 Famille", "Lieu",
                                   "15/03/2023", "1\u202F250\u202F000",  "800\u202F000", "Moyen"};
        // Without a number the first cell reads "Fiche terrain", and the draft status takes the
        // state column. The net value is 5000 in the data, yet a dash is expected; quantity 3
        // gives "Lot de 3".
        QTest::addRow("fiche terrain à compléter, VNC tue")
            << QByteArray(R"({"id":2,"designation":"Table","statut":"brouillon","vnc":5000,"quantite":3})") << true
            << QStringList{"Fiche terrain", "Table\nLot de 3", "Famille", "Lieu", "—", "—", "—", "À compléter"};
        // Both amounts are present in the data but must come out as bullets, since the right to
        // see them is off. With components, the second line gives their count and the holder, and
        // the brand HP is dropped.
        QTest::addRow("montants masqués, composants et détenteur")
            << QByteArray(R"({"id":3,"numero":"PDP-3","designation":"Serveur","composants":2,"detenteur":"Awa",)"
                          R"("marque":"HP","valeur_origine":10,"vnc":5,"etat":"hors_service","compte":"2441"})")
            << false
            << QStringList{"PDP-3",       "Serveur\n2 composants · Awa", "2441 Famille", "Lieu", "—", "•••", "•••",
                           "Hors service"};
        // One component takes the singular and still displaces the brand. Amounts are dashes here,
        // not bullets: the right is granted but the values are absent.
        QTest::addRow("un composant : ni marque ni modèle")
            << QByteArray(R"({"id":4,"numero":"PDP-4","designation":"Baie","composants":1,"marque":"HP",)"
                          R"("statut":"sorti"})")
            << true << QStringList{"PDP-4", "Baie\n1 composant", "Famille", "Lieu", "—", "—", "—", "Sorti"};
        // A brand made only of spaces counts as absent, so the line is "P24" with no leading gap.
        // With neither state nor status in the data, the last column reads "Bon".
        QTest::addRow("marque blanche, modèle seul")
            << QByteArray(R"({"id":5,"numero":"PDP-5","designation":"Écran","marque":"  ","modele":"P24"})") << true
            << QStringList{"PDP-5", "Écran\nP24", "Famille", "Lieu", "—", "—", "—", "Bon"};
    }

    // Works without server or screen: the JSON is parsed into an item, turned into a row with the
    // place and family labels given directly, then read back from a model holding that single row.
    void lignes()
    {
        QFETCH(QByteArray, bien);
        QFETCH(bool, voirMontants);
        QFETCH(QStringList, cellules);
        const Bien lu = lireBienJson(Json::parse(bien.toStdString()));
        ModeleRegistre *modele = creerModeleRegistre();
        modele->remplacer(
            {construireLigneRegistre(lu, QStringLiteral("Lieu"), QStringLiteral("Famille"), voirMontants)});
        QStringList lues;
        for (int c = 0; c < 8; ++c)
            lues.append(modele->index(0, c).data().toString());
        // The model goes before the comparison because QCOMPARE returns from the function on
        // failure, which would skip a later delete. The texts were already copied into the list.
        delete modele;
        QCOMPARE(lues, cellules);
    }

    void libellesDesLieuxEtDesFamilles()
    {
        // One row per case: a known place, a place id missing from the list of places (99), and no
        // place at all, combined with an account that has no family.
        QList<Json> page{bienJson(1), bienJson(2), bienJson(3)};
        page[1]["lieu_id"] = 99;
        page[2].erase("lieu_id");
        page[2]["compte"] = "2182";
        BancRegistre r(Reponse::json(pageJson(page, 1, 1, 3)));
        QTRY_VERIFY(r.contenuMontre());
        // Places come from a separate read that may finish after the page, hence the retry. Once
        // this label is right the places are known, so the next two rows can be compared at once;
        // the family column below follows the same pattern.
        QTRY_COMPARE(r.cellule(0, 3), QStringLiteral("Siège › Bureau 12"));
        QCOMPARE(r.cellule(1, 3), QStringLiteral("Lieu n° 99"));
        QCOMPARE(r.cellule(2, 3), QStringLiteral("—"));
        // Deux familles sur le même compte : la dernière lue l'emporte ; un compte sans famille reste seul.
        QTRY_COMPARE(r.cellule(0, 2), QStringLiteral("2441 Ordinateurs"));
        QCOMPARE(r.cellule(2, 2), QStringLiteral("2182"));
        QTRY_COMPARE(r.ecran->entete()->sousTitre()->texte(),
                     QStringLiteral("Valeurs nettes au 31/12/2024, plan comptable. Montants en francs CFA."));
    }

    void montantsMasques()
    {
        BancRegistre r(Reponse::json(pageJson(biens(1, 2), 1, 1, 2)), {.voirMontants = false});
        QTRY_VERIFY(r.contenuMontre());
        QCOMPARE(r.cellule(0, 5), QStringLiteral("•••"));
        QCOMPARE(r.cellule(1, 6), QStringLiteral("•••"));
        QCOMPARE(r.ecran->entete()->sousTitre()->texte(),
                 QStringLiteral("Votre rôle ne montre pas les montants de ce dossier."));
        // Les droits changent : les lignes se refont avec les montants.
        r.banc.changerDroits({QStringLiteral("biens.voir")}, true);
        // Nothing is clicked or refreshed by the test: the change of rights alone must replace the
        // bullets and the subtitle.
        QTRY_COMPARE(r.cellule(0, 5), QStringLiteral("450\u202F001"));
        QTRY_COMPARE(r.ecran->entete()->sousTitre()->texte(),
                     QStringLiteral("Valeurs nettes au 31/12/2024, plan comptable. Montants en francs CFA."));
    }

    void pagination_data()
    {
        QTest::addColumn<int>("montres");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("derniere");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("fleches");
        QTest::addColumn<bool>("precedente");
        QTest::addColumn<bool>("suivante");
        QTest::addRow("un seul bien") << 1 << 1 << 1 << 1 << "1 bien" << false << false << false;
        QTest::addRow("tout tient") << 12 << 1 << 1 << 12 << "12 biens" << false << false << false;
        // Three pages of 50 could not hold 1234 items, so this row also shows that the text
        // repeats the last page and total announced by the reply instead of computing them.
        QTest::addRow("page 1 sur 3") << 50 << 1 << 3 << 1234 << "Page 1 sur 3 · 1\u202F234 biens" << true << false
                                      << true;
        // Here the numbers agree: 50 + 50 + 34 = 134. On the last page only the previous arrow is
        // enabled.
        QTest::addRow("dernière page") << 34 << 3 << 3 << 134 << "Page 3 sur 3 · 134 biens" << true << true << false;
    }

    void pagination()
    {
        QFETCH(int, montres);
        QFETCH(int, page);
        QFETCH(int, derniere);
        QFETCH(int, total);
        QFETCH(QString, texte);
        QFETCH(bool, fleches);
        QFETCH(bool, precedente);
        QFETCH(bool, suivante);
        // The test never sets a page number itself; it comes only from the reply. After a reply
        // for page 3, a click on the previous arrow must therefore ask for page 2.
        BancRegistre r(Reponse::json(pageJson(biens(1, montres), page, derniere, total)));
        QTRY_VERIFY(r.contenuMontre());
        QCOMPARE(r.ecran->modele()->rowCount(), montres);
        QCOMPARE(r.banc.trouver<TextePeint>(QStringLiteral("registre-liste-pagination-texte"))->texte(), texte);
        auto *avant = r.banc.trouver<QAbstractButton>(QStringLiteral("registre-liste-page-precedente"));
        auto *apres = r.banc.trouver<QAbstractButton>(QStringLiteral("registre-liste-page-suivante"));
        QCOMPARE(avant->isVisibleTo(&r.banc.fenetre), fleches);
        QCOMPARE(apres->isVisibleTo(&r.banc.fenetre), fleches);
        // When everything fits on one page the arrows are hidden, so there is nothing to click.
        if (!fleches)
            return;
        QCOMPARE(avant->isEnabled(), precedente);
        QCOMPARE(apres->isEnabled(), suivante);
        // Each row that reaches this point has exactly one enabled arrow, and that is the one
        // clicked.
        QAbstractButton *bouton = suivante ? apres : avant;
        // Counted before the click, so that the check measures just the read it causes.
        const int lectures = int(r.lecturesPage().size());
        QTest::mouseClick(bouton, Qt::LeftButton);
        QTRY_COMPARE(int(r.lecturesPage().size()), lectures + 1);
        QCOMPARE(r.lecturesPage().last().parametre(QStringLiteral("page")),
                 std::optional<QString>(QString::number(suivante ? page + 1 : page - 1)));
    }

    void pageVide_data()
    {
        QTest::addColumn<bool>("filtreParDefaut");
        QTest::addColumn<QString>("texte");
        QTest::addRow("filtre par défaut") << true << "Aucun bien en service dans ce dossier pour l’instant.";
        QTest::addRow("autre filtre") << false << "Aucun bien ne correspond à ces critères.";
    }

    void pageVide()
    {
        QFETCH(bool, filtreParDefaut);
        QFETCH(QString, texte);
        // Uses the bare bench because the filter has to be set before the screen exists, whereas
        // BancRegistre creates the screen in its constructor.
        BancEcran banc;
        QVERIFY(banc.pret());
        if (!filtreParDefaut) {
            FiltreRegistre filtre;
            filtre.q = QStringLiteral("zzz");
            banc.conteneur->notificateur(filtreRegistreProvider).changerFiltre(filtre);
        }
        banc.serveur.repondre("GET", cheminBiens, Reponse::json(pageJson({}, 1, 1, 0)));
        auto *ecran = banc.montrer(new EcranRegistre(*banc.conteneur));
        QTRY_VERIFY(banc.visible(QStringLiteral("registre-liste-vide")));
        QCOMPARE(banc.trouver<TextePeint>(QStringLiteral("registre-liste-vide-texte"))->texte(), texte);
        QVERIFY(!banc.visible(QStringLiteral("registre-liste-pagination")));
        auto *retirer = banc.trouver<QPushButton>(QStringLiteral("registre-liste-vide-action"));
        // The button exists in both cases but shows only when a filter can be removed.
        QCOMPARE(retirer->isVisibleTo(&banc.fenetre), !filtreParDefaut);
        banc.capturerDeuxPalettes(filtreParDefaut ? QStringLiteral("registre-vide")
                                                  : QStringLiteral("registre-vide-filtre"));
        if (filtreParDefaut)
            return;
        QCOMPARE(retirer->text(), QStringLiteral("Retirer les filtres"));
        QTest::mouseClick(retirer, Qt::LeftButton);
        // Removing the filters must restore the default filter in the shared state, and then
        // trigger a read whose request no longer carries q at all, rather than an empty q.
        QVERIFY(estEgalFiltreRegistre(banc.conteneur->lire(filtreRegistreProvider), FiltreRegistre{}));
        QTRY_VERIFY(!banc.lectures(cheminBiens).last().parametre(QStringLiteral("q")));
        QVERIFY(ecran);
    }

    void chargementEchecPuisReessai()
    {
        // The delay keeps the error back long enough for the loading band to be checked and
        // captured first.
        BancRegistre r(Reponse::erreur(500, QStringLiteral("Le registre est indisponible.")).apres(200));
        QWidget *bande = r.banc.trouver(QStringLiteral("registre-lecture-chargement"));
        QVERIFY(bande && bande->isVisibleTo(&r.banc.fenetre));
        QCOMPARE(bande->height(), 260);
        r.banc.capturer(QStringLiteral("registre-chargement"));
        QTRY_VERIFY(r.banc.trouver<PanneauErreur>(QStringLiteral("panneau-erreur")));
        // The message sent by the server is not shown: for a 500 the panel is expected to give its
        // own general text with the code.
        QCOMPARE(r.banc.trouver<PanneauErreur>(QStringLiteral("panneau-erreur"))->texte(),
                 QStringLiteral("Le serveur a rencontré une erreur (500). Réessayez ; si cela continue, prévenez votre "
                                "administrateur."));
        // L'en-tête reste utilisable.
        QVERIFY(r.ecran->actualiser()->isEnabled());
        r.banc.capturer(QStringLiteral("registre-erreur"));

        // The good reply must be in place before the click, otherwise the new attempt would meet
        // the same error.
        r.banc.serveur.repondre("GET", cheminBiens, Reponse::json(pageJson(biens(1, 3), 1, 1, 3)));
        QTest::mouseClick(r.banc.trouver<QPushButton>(QStringLiteral("panneau-erreur-reessayer")), Qt::LeftButton);
        QTRY_VERIFY(r.contenuMontre());
        QCOMPARE(r.ecran->modele()->rowCount(), 3);
        // One failed read plus one retry: this also proves that the screen does not repeat a
        // failed read by itself.
        QCOMPARE(r.lecturesPage().size(), 2);
    }

    // Une autre page pendant une panne : l'erreur à la place des lignes de l'ancienne page.
    void autrePageEnEchec()
    {
        BancRegistre r(Reponse::json(pageJson(biens(1, 3), 1, 2, 30)));
        QTRY_VERIFY(r.contenuMontre());
        r.banc.serveur.repondre("GET", cheminBiens,
                                Reponse::erreur(500, QStringLiteral("Le registre est indisponible.")));
        // The page is changed through the shared state rather than an arrow, which the pagination
        // test already covers.
        r.banc.conteneur->notificateur(numeroPageRegistreProvider).allerALaPage(2);
        QTRY_VERIFY(r.banc.trouver<PanneauErreur>(QStringLiteral("panneau-erreur")));
        QVERIFY(!r.contenuMontre());
        QVERIFY(!r.liste()->isVisibleTo(&r.banc.fenetre));
        r.banc.serveur.repondre("GET", cheminBiens, Reponse::json(pageJson(biens(40, 2), 2, 2, 30)));
        QTest::mouseClick(r.banc.trouver<QPushButton>(QStringLiteral("panneau-erreur-reessayer")), Qt::LeftButton);
        // Id 40 exists only in the second reply, so finding it proves that the new page has
        // arrived.
        QTRY_VERIFY(r.ecran->modele()->ligneDe(40));
        QVERIFY(r.contenuMontre());
    }

    // « Actualiser » en échec : les lignes restent, lisibles, sous l'erreur et son « Réessayer ».
    void relectureEnEchecDitSonErreur()
    {
        BancRegistre r(Reponse::json(pageJson(biens(1, 3), 1, 1, 3)));
        QTRY_VERIFY(r.contenuMontre());
        r.banc.serveur.repondre("GET", cheminBiens,
                                Reponse::erreur(500, QStringLiteral("Le registre est indisponible.")));
        QTest::mouseClick(r.ecran->actualiser(), Qt::LeftButton);
        QTRY_VERIFY(r.banc.trouver(QStringLiteral("lecture-avis-erreur")));
        QVERIFY(r.ecran->lecture()->relectureEchouee());
        QCOMPARE(r.ecran->modele()->rowCount(), 3);
        // After the failure the rows must be back at full opacity, not left dimmed as they are
        // during a read.
        QCOMPARE(r.liste()->delegue()->opacite(), 1.0);
        r.banc.capturer(QStringLiteral("registre-relecture-en-echec"));
    }

    // Les chiffres en échec ont leur « Réessayer », et celui des lignes les relit aussi.
    void chiffresEnEchecReessayes()
    {
        BancRegistre r(Reponse::json(pageJson(biens(1, 3), 1, 1, 3)));
        r.banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/biens/statistiques"),
                                Reponse::erreur(500, QStringLiteral("Chiffres indisponibles.")));
        // Forces a new read of the figures alone. Unlike the next test, this one does not wait for
        // the cards first, and it expects the band's own retry button.
        r.banc.conteneur->invalider(statistiquesBiensProvider);
        QTRY_VERIFY(r.banc.trouver(QStringLiteral("registre-chiffres-reessayer")));
        const qsizetype lectures = r.banc.lectures(QStringLiteral("/api/dossiers/3/biens/statistiques")).size();
        r.banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/biens/statistiques"),
                                Reponse::json(statistiquesJson));
        QTest::mouseClick(r.banc.trouver<QPushButton>(QStringLiteral("registre-chiffres-reessayer")), Qt::LeftButton);
        QTRY_VERIFY(r.banc.trouver(QStringLiteral("registre-chiffres-grille")));
        QCOMPARE(r.banc.lectures(QStringLiteral("/api/dossiers/3/biens/statistiques")).size(), lectures + 1);
    }

    // « Actualiser » quand les chiffres et les lignes échouent : les cartes restent sous l'erreur,
    // et le « Réessayer » des lignes relit aussi les chiffres.
    void chiffresRelusEnEchecGardes()
    {
        BancRegistre r(Reponse::json(pageJson(biens(1, 3), 1, 1, 3)));
        QTRY_VERIFY(r.contenuMontre());
        BandeauChiffresRegistre *bandeau = r.ecran->chiffres();
        // The four cards must be loaded before the failure, otherwise there would be no earlier
        // value to keep. The first value is copied just below to be compared afterwards.
        QTRY_COMPARE(bandeau->cartes().size(), 4);
        const QString valeur = bandeau->cartes().first()->valeur();
        r.banc.serveur.repondre("GET", cheminStatistiques,
                                Reponse::erreur(500, QStringLiteral("Chiffres indisponibles.")));
        r.banc.serveur.repondre("GET", cheminBiens, Reponse::erreur(500, QStringLiteral("Registre indisponible.")));
        QTest::mouseClick(r.ecran->actualiser(), Qt::LeftButton);
        QTRY_VERIFY(bandeau->lecture()->relectureEchouee());
        QTRY_VERIFY(r.ecran->lecture()->relectureEchouee());
        QCOMPARE(bandeau->cartes().size(), 4);
        QCOMPARE(bandeau->cartes().first()->valeur(), valeur);
        QVERIFY(bandeau->cartes().first()->isVisibleTo(&r.banc.fenetre));
        QVERIFY(bandeau->findChild<QPushButton *>(QStringLiteral("lecture-avis-reessayer")));
        r.banc.capturer(QStringLiteral("registre-chiffres-relus-en-echec"));

        const qsizetype lectures = r.banc.lectures(cheminStatistiques).size();
        r.banc.serveur.repondre("GET", cheminStatistiques, Reponse::json(statistiquesJson));
        r.banc.serveur.repondre("GET", cheminBiens, Reponse::json(pageJson(biens(1, 3), 1, 1, 3)));
        // Searched inside the rows' own view because the figures band holds a button with the same
        // object name; a search from the window could return the wrong one.
        auto *reessayer = r.ecran->lecture()->findChild<QPushButton *>(QStringLiteral("lecture-avis-reessayer"));
        QVERIFY(reessayer);
        QTest::mouseClick(reessayer, Qt::LeftButton);
        QTRY_COMPARE(r.banc.lectures(cheminStatistiques).size(), lectures + 1);
        // The request is counted when the server receives it, before the screen has handled the
        // reply. Both reads must have ended before the absence of an error means anything.
        QTRY_VERIFY(!r.banc.conteneur->lire(statistiquesBiensProvider).enChargement());
        QTRY_VERIFY(!r.banc.conteneur->lire(pageRegistreProvider).enChargement());
        QVERIFY(!bandeau->lecture()->enEchec());
        QVERIFY(!r.ecran->lecture()->enEchec());
        QCOMPARE(bandeau->cartes().size(), 4);
    }

    // La recherche garde 40 de haut au moins et grandit avec la taille du texte : son texte et
    // ses filtres restent entiers, à la création comme après un changement de taille.
    void rechercheALaTailleDuTexte_data()
    {
        QTest::addColumn<double>("facteur");
        QTest::addColumn<bool>("apres");
        QTest::addRow("normale") << 1.0 << false;
        QTest::addRow("très grande") << 1.3 << false;
        QTest::addRow("très grande après l'ouverture") << 1.3 << true;
    }

    void rechercheALaTailleDuTexte()
    {
        QFETCH(double, facteur);
        QFETCH(bool, apres);
        // Set before the bench so that the screen is created at the tested size. In the "after"
        // case it starts at 1.0 and changes only once the content is shown.
        AffichageProvisoire affichage(apres ? 1.0 : facteur);
        BancRegistre r(Reponse::json(pageJson(biens(1, 3), 1, 1, 3)), {.taille = {1280, 800}});
        QTRY_VERIFY(r.contenuMontre());
        if (apres)
            affichage.taille(facteur);
        auto *champ = r.banc.trouver<QLineEdit>(QStringLiteral("recherche-registre"));
        QVERIFY(champ);
        // The expected height follows the field's own hint, since it depends on the font: a hint
        // of 36 gives 40, a hint of 47 gives 47.
        const int attendue = qMax(40, champ->sizeHint().height());
        // Makes sure the enlarged text really needs more than 40; otherwise the minimum alone
        // would satisfy the height check.
        if (facteur > 1.0)
            QVERIFY2(attendue > 40, qPrintable(QString::number(attendue)));
        QTRY_COMPARE(champ->height(), attendue);
        QCOMPARE(champ->width(), 380);
        // Les filtres de la rangée sont centrés sur le champ, pas coupés par lui.
        auto *barre = r.banc.trouver(QStringLiteral("registre-barre-recherche"));
        // QRect::bottom() is top + height - 1, hence the + 1: a field at y 4 with height 47 has
        // its bottom at 50, so the bar must be at least 51 high.
        QTRY_VERIFY(barre->height() >= champ->geometry().bottom() + 1);
        // The factor and the suffix give each data row its own capture name: x1, x1.3 and
        // x1.3-apres.
        r.banc.capturer(QStringLiteral("registre-recherche-x") + QString::number(facteur) +
                        (apres ? QStringLiteral("-apres") : QString()));
    }

    void relectureAttenuee()
    {
        BancRegistre r(Reponse::json(pageJson(biens(1, 3), 1, 1, 3)));
        QTRY_VERIFY(r.contenuMontre());
        QCOMPARE(r.liste()->delegue()->opacite(), 1.0);
        // The reply is held until relacher() is called, so the dimmed state lasts as long as the
        // checks need and does not depend on timing.
        r.banc.serveur.repondre("GET", cheminBiens, Reponse::json(pageJson(biens(10, 2), 1, 1, 2)).retenir());
        QTest::mouseClick(r.ecran->actualiser(), Qt::LeftButton);
        // Les lignes à portée restent, à 55 %, jusqu'à la nouvelle page.
        QTRY_VERIFY(r.ecran->lecture()->attenue());
        QCOMPARE(r.liste()->delegue()->opacite(), 0.55);
        QCOMPARE(r.ecran->modele()->rowCount(), 3);
        QVERIFY(r.contenuMontre());
        r.banc.capturer(QStringLiteral("registre-relecture"));
        // Waits until the request has reached the server and its reply is held, so that there is
        // something to release.
        QTRY_COMPARE(r.banc.serveur.nombreRetenues(), 1);
        QCOMPARE(r.ecran->modele()->rowCount(), 3);
        r.banc.serveur.relacher();
        // The count falls from 3 to 2, and the ids checked below show that the old rows were
        // replaced, not added to.
        QTRY_COMPARE(r.ecran->modele()->rowCount(), 2);
        QCOMPARE(r.liste()->delegue()->opacite(), 1.0);
        QVERIFY(r.ecran->modele()->ligneDe(10));
        QVERIFY(!r.ecran->modele()->ligneDe(1));
    }

    void actualiserRelitToutesLesLectures()
    {
        BancRegistre r(Reponse::json(pageJson(biens(1, 1), 1, 1, 1)));
        QTRY_VERIFY(r.contenuMontre());
        // The first read of the families must be counted before the click, so that the total of 2
        // expected below comes from the refresh.
        QTRY_COMPARE(r.banc.lectures(QStringLiteral("/api/dossiers/3/familles")).size(), 1);
        r.banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/exercices"), Reponse::json({{"data", {}}}));
        QTest::mouseClick(r.ecran->actualiser(), Qt::LeftButton);
        for (const char *chemin : {"/api/dossiers/3/biens", "/api/dossiers/3/biens/statistiques",
                                   "/api/dossiers/3/lieux", "/api/dossiers/3/familles"})
            QTRY_COMPARE(r.banc.lectures(QString::fromLatin1(chemin)).size(), 2);
    }

    void routeDuRegistre()
    {
        BancRegistre r(Reponse::json(pageJson(biens(1, 2), 1, 1, 2)));
        const std::shared_ptr<Routeur> routeur = r.banc.conteneur->lire(routeurProvider);
        // Le routeur ne construit ses pages qu'une fois sa vue créée.
        QVERIFY(routeur->vue());
        routeur->aller(QStringLiteral("/registre"));
        QTRY_VERIFY(qobject_cast<EcranRegistre *>(routeur->pageCourante()));
        QCOMPARE(routeur->pageCourante()->objectName(), QStringLiteral("ecran-registre"));
    }

    void clicSurUneLigneOuvreLaFiche()
    {
        BancRegistre r(Reponse::json(pageJson(biens(40, 3), 1, 1, 3)));
        QTRY_VERIFY(r.contenuMontre());
        const std::shared_ptr<Routeur> routeur = r.banc.conteneur->lire(routeurProvider);
        // The row is found by item id, not by position: 41 is the middle one of 40, 41 and 42.
        const QRect zone = r.liste()->zoneLigne(41);
        QVERIFY(zone.isValid());
        // Item views receive mouse events on their viewport, so the click is sent there and not to
        // the table itself.
        QTest::mouseClick(r.liste()->tableau()->viewport(), Qt::LeftButton, {}, zone.center());
        QTRY_COMPARE(routeur->location(), QStringLiteral("/biens/41"));
        // Au clavier : Entrée sur la ligne choisie.
        r.liste()->tableau()->setFocus();
        // The key acts on the current row. Choosing 42 rather than 41 makes the second change of
        // route distinct from the one left by the click.
        r.liste()->tableau()->setCurrentIndex(r.ecran->modele()->indexDe(42));
        QTest::keyClick(r.liste()->tableau(), Qt::Key_Return);
        QTRY_COMPARE(routeur->location(), QStringLiteral("/biens/42"));
    }

    void largeurMinimaleEtDefilement_data()
    {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<bool>("defile");
        QTest::addRow("large") << 1500 << false;
        QTest::addRow("étroit") << 900 << true;
    }

    // Compares the sum of the eight column widths with the larger of the viewport and the minimum
    // width. The ratio check multiplies crosswise to avoid division: widths of 120 and 230 give
    // 230 × 12 - 120 × 23 = 0, and the margin of 276 absorbs pixel rounding, where one pixel on
    // the number column shifts the result by 23.
    void largeurMinimaleEtDefilement()
    {
        QFETCH(int, largeur);
        QFETCH(bool, defile);
        BancRegistre r(Reponse::json(pageJson(biens(1, 6), 1, 2, 60)), {.taille = {largeur, 900}});
        QTRY_VERIFY(r.contenuMontre());
        TableauListe *tableau = r.liste()->tableau();
        QTRY_VERIFY(tableau->viewport()->width() > 0);
        int somme = 0;
        for (int c = 0; c < 8; ++c)
            somme += tableau->horizontalHeader()->sectionSize(c);
        // Les montants et dates gardent leur largeur entière : à l'étroit, la ligne peut dépasser la
        // largeur minimale, et le tableau défile.
        if (defile)
            QVERIFY(somme >= qMax(tableau->viewport()->width(), largeurMinRegistre));
        else
            QCOMPARE(somme, qMax(tableau->viewport()->width(), largeurMinRegistre));
        // Les largeurs suivent les poids : la désignation (23) vaut presque deux numéros (12).
        QVERIFY(qAbs(tableau->horizontalHeader()->sectionSize(1) * 12 -
                     tableau->horizontalHeader()->sectionSize(0) * 23) < 12 * 23);
        // The bar has a range above zero only when the columns are wider than the viewport, so
        // this ties the scrolling to the widths measured above.
        QTRY_COMPARE(tableau->horizontalScrollBar()->maximum() > 0, defile);
        // Toutes les lignes se voient : la page défile, pas le tableau.
        QCOMPARE(tableau->verticalScrollBar()->maximum(), 0);
        r.banc.capturerDeuxPalettes(QStringLiteral("registre-") +
                                    (defile ? QStringLiteral("etroit") : QStringLiteral("large")));
    }
};

// Generates main() with the application object that widgets need. As the class is declared in this
// .cpp, its moc output has to be included here, after the declaration.
QTEST_MAIN(TestEcranRegistre)
#include "tst_ecran_registre.moc"
