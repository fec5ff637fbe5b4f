// La fiche d'un bien : onglets selon le statut, les composants et le journal ; fil d'Ariane ;
// retour aux amortissements d'une fiche à l'autre ; échéancier et badges du plan ; montants
// cachés ; erreur et « Réessayer » ; captures de chaque onglet dans les deux palettes.
#include "banc_fiche.h"
#include "support/affichage_provisoire.h"

#include "labels/dialogue_pose_etiquette.h"
#include "register/actions_bien.h"

#include "model/lectures_bien.h"
#include "register/fiche/carte_plan_amortissement.h"
#include "register/fiche/entete_fiche_bien.h"
#include "register/fiche/onglet_amortissements_fiche.h"
#include "register/fiche/onglet_composants_fiche.h"
#include "shell/routes.h"
#include "socle/ui/routeur.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/dialogue_motif.h"
#include "ui/emplacement.h"
#include "ui/encadre_avis.h"
#include "ui/fil_ariane.h"
#include "ui/glossaire_aide.h"
#include "ui/ligne_info.h"
#include "ui/liste_enregistrements.h"
#include "ui/modele_enregistrements.h"
#include "ui/panneau_erreur.h"
#include "ui/pastille.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <cmath>

using namespace banc_fiche;

namespace {

// Widgets released with deleteLater stay findable until their DeferredDelete event is delivered,
// and processEvents alone may not deliver it. Sending these events first, then processing the
// rest, removes replaced widgets so that the next search by name cannot return an old one.
void laisserPartir()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The star needs both the tab's own state and the checked state of the button: a tab on which they
// disagree shows no star and fails the comparison. Without a bar the list is empty. Tests that
// fetch a column named onglets must call this as ::onglets.
QStringList onglets(const BancFiche &f)
{
    QStringList textes;
    if (auto *barre = f.banc.trouver<BarreOngletsFiche>(QStringLiteral("barre-onglets-fiche")))
        for (OngletBarreFiche *o : barre->findChildren<OngletBarreFiche *>())
            textes << o->text() + (o->choisi() && o->isChecked() ? QStringLiteral("*") : QString());
    return textes;
}

// A segment with a route reads "EXE-000010 → /biens/10", one without a route is its label alone,
// so a comparison covers the links too.
QStringList segmentsAriane(const BancFiche &f)
{
    QStringList textes;
    if (auto *fil = f.banc.trouver<FilAriane>(QStringLiteral("fil-ariane-fiche")))
        for (const SegmentAriane &s : fil->segments())
            textes << s.libelle + (s.route ? QStringLiteral(" → ") + *s.route : QString());
    return textes;
}

// Sends a real mouse click, then lets replaced widgets go. Pointers taken before the call may be
// dead afterwards: search again by name.
void cliquer(const BancFiche &f, const QString &cle)
{
    auto *bouton = f.banc.trouver<QAbstractButton>(cle);
    QVERIFY2(bouton, qPrintable(cle));
    QTest::mouseClick(bouton, Qt::LeftButton);
    laisserPartir();
}

// Une cellule de l'échéancier montré, vide tant qu'il n'y en a pas.
QString celluleEcheancier(const BancFiche &f, int ligne, int colonne)
{
    // Returning an empty string while the table is absent or too short lets QTRY_COMPARE poll this
    // from the start. The column is not checked here.
    auto *tableau = f.banc.trouver<TableauAmortissementBien>(QStringLiteral("tableau-amortissement-bien"));
    return tableau && ligne < tableau->lignes() ? tableau->cellule(ligne, colonne) : QString();
}

// Labels without their values, in the order of the card's children; empty while the card does not
// exist.
QStringList textesIdentite(const BancFiche &f)
{
    QStringList textes;
    if (QWidget *carte = f.banc.trouver(QStringLiteral("carte-identite")))
        for (LigneInfo *l : carte->findChildren<LigneInfo *>())
            textes << l->libelle();
    return textes;
}

// Une immobilisation en cours, ses deux dépenses, un acompte et un achat groupé.
Json bienEnCoursJson()
{
    // The two expenses differ by their VAT: number 5 says it is not deductible, so 1,000,000 +
    // 180,000 is shown as 1,180,000; number 6 says nothing and shows 500,000 without tax. The
    // group lists the asset itself, 40, next to 41, to check that no link leads back to the same
    // sheet.
    return Json::parse(R"({"id": 40, "numero": "EXE-000040", "designation": "Extension de l’entrepôt",
        "statut": "actif", "en_cours": true, "compte": "2313", "compte_en_cours": "2313", "valeur_origine": 0,
        "depenses": [
          {"id": 5, "date": "2025-03-01", "libelle": "Gros œuvre", "montant_ht": 1000000, "tva": 180000,
           "tva_deductible": false, "piece": "SIT-1"},
          {"id": 6, "date": "2025-04-01", "libelle": "Charpente", "montant_ht": 500000, "tva": 90000}],
        "acomptes": [{"id": 2, "date": "2025-02-01", "fournisseur": "BTP Sarl", "compte": "2381", "montant": 300000}],
        "achat_groupe": {"id": 1, "methode": "Au prorata des valeurs estimées.", "piece": "FA-77", "valeur_estimee": 2000000,
          "biens": [{"id": 40, "numero": "EXE-000040"}, {"id": 41, "designation": "Quai de chargement"}]}})");
}

} // namespace

// Each test builds its own BancFiche, so data, replies and request counts do not carry over from
// one test to the next. The usual order is replies first, then montrer, then a wait for prete.
class TestEcranFicheBien : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Columns hold the asset as raw JSON, the permissions, then the expected tabs (a star on the
    // chosen one), badges and breadcrumb. Fields are left out of the JSON to exercise the values
    // shown by default.
    void ongletsEtBadges_data()
    {
        QTest::addColumn<QByteArray>("bien");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QStringList>("onglets");
        QTest::addColumn<QStringList>("badges");
        QTest::addColumn<QStringList>("ariane");
        const QStringList tout{"biens.voir", "journal.voir"};
        // With no number, the breadcrumb goes through the family name, which comes from the
        // families read, and ends on a general label.
        QTest::addRow("brouillon sans parent ni composant")
            << QByteArray(R"({"id":20,"designation":"Chaise","statut":"brouillon","famille_id":1})") << tout
            << QStringList{"Amortissements*", "Photos et pièces", "Mouvements"} << QStringList{"À compléter au bureau"}
            << QStringList{"Registre des biens → /registre", "Matériel informatique", "Fiche de terrain"};
        // No journal.voir here, hence no "Mouvements" tab. Parent 10 is the bench's default asset,
        // whose number and link appear in the breadcrumb; quantite 2 gives the lot badge. The
        // status is absent and still reads as in service.
        QTest::addRow("composant d'un lot, parent lu")
            << QByteArray(R"({"id":21,"numero":"EXE-21","designation":"Disque","parent_id":10,"quantite":2,)"
                          R"("etat":"moyen"})")
            << QStringList{"biens.voir"} << QStringList{"Amortissements*", "Photos et pièces"}
            << QStringList{"En service · état moyen", "Composant", "Lot de 2"}
            << QStringList{"Registre des biens → /registre", "EXE-000010 → /biens/10", "EXE-21"};
        // Neither status nor condition is given: the badge falls back to in service and good
        // condition. The count 3 comes from the asset itself, as the bench holds no component for
        // it.
        QTest::addRow("en service, quantité 1, composants comptés")
            << QByteArray(R"({"id":22,"numero":"EXE-22","designation":"Bâtiment","composants":3})") << tout
            << QStringList{"Amortissements*", "Photos et pièces", "Composants (3)", "Mouvements"}
            << QStringList{"En service · état bon"} << QStringList{"Registre des biens → /registre", "EXE-22"};
    }
    // The asset comes from the row, so its id is read back from the JSON to open the right sheet.
    void ongletsEtBadges()
    {
        QFETCH(QByteArray, bien);
        QFETCH(QStringList, permissions);
        QFETCH(QStringList, onglets);
        QFETCH(QStringList, badges);
        QFETCH(QStringList, ariane);
        BancFiche f({.permissions = permissions}, Json::parse(bien.constData()));
        const qint64 id = Json::parse(bien.constData()).at("id").get<qint64>();
        f.montrer(id);
        QTRY_VERIFY(f.prete());
        // The leading :: reaches the helper, hidden here by the fetched column of the same name.
        QTRY_COMPARE(::onglets(f), onglets);
        QStringList textes;
        for (Pastille *p : f.banc.trouver<EnteteFicheBien>(QStringLiteral("entete-fiche-bien"))->badges())
            textes << p->texte();
        QCOMPARE(textes, badges);
        // Awaited because family and parent names come from reads other than that of the asset,
        // and may arrive after the sheet is ready.
        QTRY_COMPARE(segmentsAriane(f), ariane);
        // Sans numéro, pas d'étiquette de numéro : le titre est la désignation.
        QCOMPARE(f.banc.trouver(QStringLiteral("fiche-numero")) != nullptr, bien.contains("numero"));
    }

    // The second row enlarges the text by 1.3, the case where the number has the least room.
    void numeroSurUneLigne_data()
    {
        QTest::addColumn<double>("facteur");
        QTest::addRow("texte normal") << 1.0;
        QTest::addRow("texte le plus grand") << 1.3;
    }

    // Checks that the number is neither wrapped nor squeezed in a window 720 pixels wide.
    void numeroSurUneLigne()
    {
        QFETCH(double, facteur);
        // Declared before the bench, so the text scale is in force when the widgets are built and
        // is dropped after they are destroyed.
        const AffichageProvisoire affichage(facteur);
        // Une fenêtre étroite : la colonne des textes cède la place aux actions.
        BancFiche f({.taille = {720, 800}},
                    Json::parse(R"({"id":23,"numero":"S01-INFO-2026-0001","designation":"Ordinateur portable"})"));
        f.montrer(23);
        QTRY_VERIFY(f.prete());
        auto *numero = f.banc.trouver<QLabel>(QStringLiteral("fiche-numero"));
        QVERIFY(numero);
        QTRY_VERIFY(numero->isVisible());
        // Less than two line spacings high means a single line; the next check, on the width,
        // makes sure that this line holds the full text.
        QVERIFY(numero->height() < 2 * numero->fontMetrics().lineSpacing());
        QVERIFY(numero->width() >= numero->fontMetrics().horizontalAdvance(numero->text()));
    }

    // Une désignation démesurée ne fait ni la largeur de la fiche ni sa hauteur : le titre passe
    // à la ligne n'importe où, trois lignes au plus, et les actions restent dans la fenêtre.
    void designationDemesuree_data()
    {
        // With and without spaces, since a text without any gives no word boundary to break at;
        // the larger text is tried on that harder case.
        QTest::addColumn<bool>("espaces");
        QTest::addColumn<double>("facteur");
        QTest::addRow("sans espace") << false << 1.0;
        QTest::addRow("avec espaces") << true << 1.0;
        QTest::addRow("sans espace, texte le plus grand") << false << 1.3;
    }
    void designationDemesuree()
    {
        QFETCH(bool, espaces);
        QFETCH(double, facteur);
        const AffichageProvisoire affichage(facteur);
        QString designation;
        // The loop stops at the first length of 20000 or more: 2500 times "Armoire " makes exactly
        // 20000 characters, 2858 times "ARMOIRE" makes 20006.
        while (designation.size() < 20000)
            designation += espaces ? QStringLiteral("Armoire ") : QStringLiteral("ARMOIRE");
        Json bien = bienJson();
        // Its own id, so the default asset 10 stays in the bench unchanged.
        bien["id"] = 24;
        bien["designation"] = designation.toStdString();
        BancFiche f(
            {.permissions = {"biens.voir", "biens.modifier", "biens.qualifier", "journal.voir"}, .taille = {1280, 800}},
            bien);
        f.montrer(24);
        QTRY_VERIFY(f.prete());
        laisserPartir();
        // L'en-tête est refait à chaque valeur du bien : le titre est cherché à chaque essai.
        TitreFiche *titre = nullptr;
        QTRY_VERIFY((titre = f.banc.trouver<TitreFiche>(QStringLiteral("fiche-titre"))) && titre->isVisible());
        // The sheet must not be pushed wider than its window by the title.
        QVERIFY(f.ecran->width() <= f.banc.fenetre.width());
        // Lines are separated by newlines, so a title of N lines has N - 1 of them: strictly fewer
        // newlines than lignesMax means at most lignesMax lines.
        QVERIFY(titre->text().count(QLatin1Char('\n')) < TitreFiche::lignesMax);
        QVERIFY(titre->text().endsWith(QStringLiteral("…")));
        // Same limit measured in pixels, with 4 pixels of slack around the lines.
        QVERIFY(titre->height() <= TitreFiche::lignesMax * titre->fontMetrics().lineSpacing() + 4);
        // The cut is for display alone: the full text is still held, trailing space included in
        // the row with spaces.
        QCOMPARE(titre->texteComplet(), designation);
        // Les actions restent à portée, dans la fenêtre.
        auto *actions = f.banc.trouver(QStringLiteral("menu-actions-bien"));
        QVERIFY(actions && actions->isVisible());
        // Brought to window coordinates so that it can be compared with the window's rectangle; on
        // failure the message gives position and size.
        const QRect place(actions->mapTo(&f.banc.fenetre, QPoint(0, 0)), actions->size());
        QVERIFY2(
            f.banc.fenetre.rect().contains(place),
            qPrintable(
                QStringLiteral("%1,%2 %3×%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())));
        // The name depends on the row (mot, espaces, mot-grand), so the three captures do not
        // overwrite one another.
        f.banc.capturer(QStringLiteral("fiche-designation-demesuree-") +
                        (espaces ? QStringLiteral("espaces") : QStringLiteral("mot")) +
                        (facteur > 1 ? QStringLiteral("-grand") : QString()));
    }

    // The asset has left the register through a sale, so the notice ends with the price.
    void avisBrouillonEtSortie()
    {
        BancFiche f({}, Json::parse(R"({"id":30,"designation":"Vieux copieur","statut":"sorti",)"
                                    R"("date_sortie":"2025-06-30","motif_sortie":"cession","prix_cession":90000})"));
        f.montrer(30);
        QTRY_VERIFY(f.prete());
        auto *avis = f.banc.trouver<EncadreAvis>(QStringLiteral("avis-sortie"));
        QVERIFY(avis);
        QVERIFY(avis->findChild<TextePeint *>()->texte().endsWith(QStringLiteral("prix de cession 90\u202F000 F.")));
        // La carte d'ensemble n'est pas là pour un bien sorti.
        QVERIFY(!f.banc.trouver(QStringLiteral("carte-ensemble")));
    }

    // Same asset as in the previous test, with amounts hidden. The notice is compared whole, so a
    // leftover of the price part would fail.
    void prixTuSansMontants()
    {
        BancFiche f({.voirMontants = false},
                    Json::parse(R"({"id":30,"designation":"Vieux copieur","statut":"sorti",)"
                                R"("date_sortie":"2025-06-30","motif_sortie":"cession","prix_cession":90000})"));
        f.montrer(30);
        QTRY_VERIFY(f.prete());
        auto *avis = f.banc.trouver<EncadreAvis>(QStringLiteral("avis-sortie"));
        QVERIFY(avis);
        // The date 2025-06-30 is shown as 30/06/2025, and the text stops at the reason.
        QCOMPARE(avis->findChild<TextePeint *>()->texte(),
                 QStringLiteral("Sorti du registre le 30/06/2025 · Cession."));
    }

    // Separates two cases that look alike: new data for the same asset keeps the chosen tab, a
    // different asset resets it.
    void unLienVersUneAutreFicheRevientAuxAmortissements()
    {
        BancFiche f({.permissions = {"biens.voir", "journal.voir"}});
        f.montrer();
        QTRY_VERIFY(f.prete());
        cliquer(f, QStringLiteral("onglet-pieces"));
        QCOMPARE(f.ecran->etat().onglet, OngletFiche::pieces);
        QTRY_VERIFY(f.banc.trouver(QStringLiteral("onglet-pieces-fiche")));
        // Une relecture du même bien garde l'onglet.
        f.banc.conteneur->invalider(bienProvider(10));
        // Two reads in total: the opening and the reread just asked for.
        QTRY_COMPARE(f.requetes("GET", "/biens/10").size(), 2);
        laisserPartir();
        QCOMPARE(f.ecran->etat().onglet, OngletFiche::pieces);
        // Un autre bien, qui a le même onglet : retour aux amortissements.
        f.ecran->definirBien(11);
        // Compared without waiting: the tab goes back within definirBien itself, before the new
        // asset has been read. The checks that follow do wait, as they depend on that read.
        QCOMPARE(f.ecran->etat().onglet, OngletFiche::amortissements);
        QTRY_COMPARE(segmentsAriane(f).last(), QStringLiteral("EXE-000011"));
        QTRY_VERIFY(f.banc.trouver(QStringLiteral("onglet-amortissements-fiche")));
        QCOMPARE(::onglets(f).first(), QStringLiteral("Amortissements*"));
    }

    // Une relecture du bien arrive pendant la confirmation ou la saisie de l'étiquette : l'action
    // confirmée part quand même, et l'en-tête montre la valeur fraîche.
    void actionConfirmeeApresUneRelecture_data()
    {
        // The action travels as an int, which also ends the button's name; methode and suite tell
        // which request must reach the server.
        QTest::addColumn<QString>("permission");
        QTest::addColumn<QString>("statut");
        QTest::addColumn<int>("action");
        QTest::addColumn<QByteArray>("methode");
        QTest::addColumn<QString>("suite");
        // Permission and status go in pairs: deletion is tried on a draft with biens.proposer, the
        // label on an active asset with etiquettes.gerer.
        QTest::addRow("suppression d'une fiche relevée")
            << "biens.proposer"
            << "brouillon" << int(ActionBien::supprimer) << QByteArray("DELETE") << "/biens/10";
        QTest::addRow("pose d'une étiquette")
            << "etiquettes.gerer"
            << "actif" << int(ActionBien::etiquette) << QByteArray("POST") << "/etiquettes/vierges/pose";
    }

    // The reread rebuilds the header from which the action was started. The dialog must outlive it
    // and its confirmation must still send the request.
    void actionConfirmeeApresUneRelecture()
    {
        QFETCH(QString, permission);
        QFETCH(QString, statut);
        QFETCH(int, action);
        QFETCH(QByteArray, methode);
        QFETCH(QString, suite);
        Json bien = bienJson();
        bien["statut"] = statut.toStdString();
        BancFiche f({.permissions = {"biens.voir", permission}}, bien);
        // Both replies are registered whatever the row; the row's action uses one of them.
        f.banc.serveur.repondre("DELETE", chemin("/biens/10"), Reponse::json(Json{{"message", "Fiche supprimée."}}));
        f.banc.serveur.repondre("POST", chemin("/etiquettes/vierges/pose"),
                                Reponse::json(Json{{"numero", "PDP-000123-4"}}));
        f.montrer();
        QTRY_VERIFY(f.prete());
        cliquer(f, QStringLiteral("action-bien-") + QString::number(action));
        // The two actions open different dialogs, so this flag picks what to wait for, how to
        // confirm and which message to expect.
        const bool suppression = ActionBien(action) == ActionBien::supprimer;
        QTRY_VERIFY(
            f.banc.visible(suppression ? QStringLiteral("dialogue-confirmation") : QStringLiteral("numero-etiquette")));

        // La relecture retenue puis relâchée, le dialogue toujours ouvert.
        bien["designation"] = "Poste de travail comptable (relu)";
        f.biens.insert(10, bien);
        // Replaces the bench's callback so that the answer is built but held back. The test
        // thereby chooses when the reread lands, with the dialog already open.
        f.banc.serveur.repondreAvec("GET", chemin("/biens/{bien}"), [&f](const RequeteRecue &r) {
            const qint64 id = r.variablesChemin.value(QStringLiteral("bien")).toLongLong();
            return Reponse::json(Json{{"data", f.biens.value(id)}}).retenir();
        });
        f.banc.conteneur->invalider(bienProvider(10));
        QTRY_COMPARE(f.banc.serveur.nombreRetenues(), 1);
        // relacher returns how many answers it let go: the one that was being held.
        QCOMPARE(f.banc.serveur.relacher(), 1);
        // The fresh title proves that the reread has reached the header before the action is
        // confirmed.
        QTRY_COMPARE(f.banc.trouver<TitreFiche>(QStringLiteral("fiche-titre"))->texteComplet(),
                     QStringLiteral("Poste de travail comptable (relu)"));
        // Without this, the old header could still be alive and the test would pass without having
        // checked what it is for.
        laisserPartir();

        if (suppression) {
            cliquer(f, QStringLiteral("confirmation-confirmer"));
        } else {
            auto *dialogue = f.banc.trouver<DialoguePoseEtiquette>(QStringLiteral("dialogue-pose-etiquette"));
            QVERIFY(dialogue);
            dialogue->champ()->controleur()->saisir(QStringLiteral("PDP-000123-4"));
            dialogue->boutonPoser()->click();
        }
        // Exactly one request: the confirmation is neither lost with the old header nor sent
        // twice.
        QTRY_COMPARE(f.requetes(methode, suite).size(), 1);
        QTRY_COMPARE(f.banc.barre()->texteCourant(),
                     suppression
                         ? QStringLiteral("Fiche supprimée.")
                         : QStringLiteral("Étiquette PDP-000123-4 posée : le bien se lit aussi par ce numéro."));
    }

    // The replies are served in sequence: the first read fails with a 500, the one started by the
    // button succeeds.
    void erreurPuisReessayer()
    {
        BancFiche f;
        f.banc.serveur.repondreSuite("GET", chemin("/biens/10"),
                                     {Reponse::erreur(500, QStringLiteral("Le serveur ne répond pas.")),
                                      Reponse::json(Json{{"data", bienJson()}})});
        f.montrer();
        QTRY_COMPARE(f.ecran->lecture()->etat(), VueLecture::Etat::erreur);
        auto *panneau = f.ecran->findChild<PanneauErreur *>();
        QVERIFY(panneau);
        // For a 500 the sheet shows its own sentence with the code, not the text sent by the
        // server. Compare with the 422 replies in other tests, whose text is shown as it came.
        QCOMPARE(panneau->texte(), QStringLiteral("Le serveur a rencontré une erreur (500). Réessayez ; si cela "
                                                  "continue, prévenez votre administrateur."));
        auto *reessayer = panneau->findChild<QAbstractButton *>();
        QTest::mouseClick(reessayer, Qt::LeftButton);
        QTRY_VERIFY(f.prete());
    }

    // Uses the table alone, without bench or server, since the layout of the headers is all that
    // matters here.
    void enTetesSansMotCoupe()
    {
        // Étroit : les titres passent à la ligne entre leurs mots, jamais au milieu d'un mot.
        const EcheancierAmortissement echeancier{{{QStringLiteral("2026"), 1250000, 1500000, 250000, 18500000}}, {}};
        TableauAmortissementBien tableau(echeancier, std::nullopt, {});
        // Five columns in 120 pixels leave about 24 each if shared evenly, less than a word such
        // as "Dérogatoire" needs, so a header that followed its column would be cut.
        tableau.resize(120, 400);
        tableau.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tableau));
        QStringList vus;
        for (TexteAvecGlossaire *tete : tableau.findChildren<TexteAvecGlossaire *>()) {
            TextePeint *texte = tete->texte();
            vus << texte->texte();
            // Checked word by word: the text may wrap at spaces, but its widget must be as wide as
            // its longest word. The natural width is rounded up to be compared with a whole number
            // of pixels.
            for (const QString &mot : texte->texte().split(u' '))
                QVERIFY2(texte->width() >= std::ceil(TextePeint::largeurNaturelle(mot, texte->style())),
                         qPrintable(mot));
        }
        // Guards against a loop that found no header and so checked nothing.
        QVERIFY(vus.contains(QStringLiteral("Dérogatoire")));
    }

    // Compares the table cell by cell with echeancierJson and exercicesJson, then the badges with
    // the asset's two plans.
    void echeancierEtBadges()
    {
        // 2026 est l'exercice en cours (horloge du banc), 2025 est clos.
        BancFiche f;
        f.montrer();
        QTRY_VERIFY(f.prete());
        // L'échéancier et les exercices sont deux lectures : le tableau se repeint à l'arrivée des
        // exercices, qui peuvent venir après lui.
        QTRY_COMPARE(celluleEcheancier(f, 1, 0), QStringLiteral("2025 · clôturé"));
        auto *tableau = f.banc.trouver<TableauAmortissementBien>(QStringLiteral("tableau-amortissement-bien"));
        // Three years plus the total row, which has index 3.
        QCOMPARE(tableau->lignes(), 4);
        // 2024 is not among the fiscal years of the bench, so it has no status beside it.
        QCOMPARE(tableau->cellule(0, 0), QStringLiteral("2024"));
        QCOMPARE(tableau->cellule(1, 0), QStringLiteral("2025 · clôturé"));
        QCOMPARE(tableau->cellule(2, 0), QStringLiteral("2026 · en cours"));
        QCOMPARE(tableau->cellule(0, 3), QStringLiteral("+70\u202F833"));
        QCOMPARE(tableau->cellule(2, 3), QStringLiteral("\u221267\u202F318"));
        QCOMPARE(tableau->cellule(3, 0), QStringLiteral("Total"));
        // 194792 + 212500 + 212500 = 619792.
        QCOMPARE(tableau->cellule(3, 1), QStringLiteral("619\u202F792"));
        // 70833 + 5273 - 67318 = 8788: the negative year is subtracted, and the total remains
        // positive.
        QCOMPARE(tableau->cellule(3, 3), QStringLiteral("+8\u202F788"));
        // Net values are balances at the end of each year and do not add up, so their total cell
        // stays empty.
        QCOMPARE(tableau->cellule(3, 4), QString());
        // Un dérogatoire négatif est en couleur d'alerte, pas son total.
        QStringList negatifs;
        // Looks at all texts of the table, so a warning colour on any other cell would lengthen
        // the list and fail.
        for (TextePeint *t : tableau->findChildren<TextePeint *>())
            if (t->style().couleur == RoleCouleur::duTon(Ton::warn))
                negatifs << t->texte();
        QCOMPARE(negatifs, QStringList{QStringLiteral("\u221267\u202F318")});
        // 48 months are written as 4 years, and the coefficient 1.5 takes a decimal comma.
        QCOMPARE(f.banc.trouver<Pastille>(QStringLiteral("badge-plan-0"))->texte(),
                 QStringLiteral("Comptable : linéaire 4 ans"));
        QCOMPARE(f.banc.trouver<Pastille>(QStringLiteral("badge-plan-1"))->texte(),
                 QStringLiteral("Fiscal : dégressif 4 ans (coef. 1,5)"));
        f.banc.capturerDeuxPalettes(QStringLiteral("fiche-amortissements"));
    }

    // Covers the order that echeancierEtBadges leaves to chance: it has to be forced by holding
    // back the answer.
    void echeancierRepeintQuandLesExercicesArriventApres()
    {
        // L'ordre défavorable, imposé : l'échéancier arrive, les exercices seulement ensuite.
        BancFiche f;
        // Must come before montrer, otherwise the request could get the bench's immediate reply.
        f.banc.serveur.repondre("GET", chemin("/exercices"), Reponse::json(exercicesJson).retenir());
        f.montrer();
        QTRY_VERIFY(f.prete());
        // The table does not wait for the fiscal years: it shows the bare years and adds the
        // statuses later.
        QTRY_COMPARE(celluleEcheancier(f, 1, 0), QStringLiteral("2025"));
        QCOMPARE(celluleEcheancier(f, 2, 0), QStringLiteral("2026"));
        // L'échéancier part avec le bien : il peut être peint avant que la demande des exercices
        // n'arrive au serveur.
        QTRY_COMPARE(f.banc.serveur.nombreRetenues(), 1);
        QCOMPARE(f.banc.serveur.relacher(), 1);
        QTRY_COMPARE(celluleEcheancier(f, 1, 0), QStringLiteral("2025 · clôturé"));
        QCOMPARE(celluleEcheancier(f, 2, 0), QStringLiteral("2026 · en cours"));
        // The repaint changes the year labels and leaves the amounts as they were.
        QCOMPARE(celluleEcheancier(f, 0, 3), QStringLiteral("+70\u202F833"));
    }

    // Un aller-retour : l'échéancier part avec le bien, sans attendre sa réponse.
    void echeancierLuAvecLeBien()
    {
        // The asset's answer never arrives, so a plan request that waited for it would never
        // leave. Seeing both requests shows that they are independent.
        BancFiche f;
        f.banc.serveur.repondre("GET", chemin("/biens/{bien}"), Reponse::jamais());
        f.montrer();
        QTRY_COMPARE(f.requetes("GET", "/biens/10").size(), 1);
        QTRY_COMPARE(f.requetes("GET", "/biens/10/plan").size(), 1);
    }

    // Un recalcul refusé après une modification : l'avis à la place de l'ancien échéancier.
    void echeancierRefuseApresModification()
    {
        // The first schedule is displayed before the reply changes, so the notice has something to
        // replace.
        BancFiche f;
        f.montrer();
        QTRY_VERIFY(f.banc.trouver(QStringLiteral("tableau-amortissement-bien")));
        f.banc.serveur.repondre("GET", chemin("/biens/{bien}/plan"),
                                Reponse::erreur(422, QStringLiteral("La durée d’amortissement manque.")));
        // Invalidates the plan alone: the asset is not reread, as after a change that affects only
        // the calculation.
        f.banc.conteneur->invalider(planBienProvider(10));
        QTRY_VERIFY(f.banc.trouver<EncadreAvis>(QStringLiteral("plan-erreur")));
        // A refused calculation is a warning, not a failure of the sheet.
        QCOMPARE(f.banc.trouver<EncadreAvis>(QStringLiteral("plan-erreur"))->ton(), Ton::warn);
        // Amounts that no longer match the asset must not stay beside the notice.
        QVERIFY(!f.banc.trouver(QStringLiteral("tableau-amortissement-bien")));
    }

    // Hidden amounts remove whole rows and cards, and the plan is reduced to a text.
    void montantsCaches()
    {
        BancFiche f({.permissions = {"biens.voir"}, .voirMontants = false});
        f.montrer();
        QTRY_VERIFY(f.prete());
        // Waits for a row that must be present. Otherwise the checks for absent rows would pass on
        // a card not yet filled.
        QTRY_VERIFY(textesIdentite(f).contains(QStringLiteral("N° de série")));
        for (const char *cache : {"Fournisseur", "Pièce (facture)", "Facture", "Valorisation"})
            QVERIFY2(!textesIdentite(f).contains(QString::fromUtf8(cache)), cache);
        QVERIFY(f.banc.trouver(QStringLiteral("carte-plan-texte")));
        QVERIFY(!f.banc.trouver(QStringLiteral("carte-plan")));
        QVERIFY(!f.banc.trouver(QStringLiteral("carte-acquisition")));
        // Le plan ne se lit même pas.
        QVERIFY(f.requetes("GET", "/biens/10/plan").isEmpty());
    }

    // Au plus grand texte, la facture passe à la ligne dans sa colonne, jamais entre un montant
    // et son unité.
    void factureSansMontantCoupe()
    {
        const AffichageProvisoire affichage(1.3);
        BancFiche f({.taille = {1280, 800}});
        f.montrer();
        QTRY_VERIFY(f.prete());
        // Les lignes d'identité refaites une fois les familles lues : la facture cherchée après.
        const auto ligne = [&f](const QString &libelle) -> LigneInfo * {
            for (LigneInfo *l : f.ecran->findChildren<LigneInfo *>())
                if (l->libelle() == libelle && l->isVisible())
                    return l;
            return nullptr;
        };
        // The family name in the account row shows that the families have arrived and the rows
        // have been rebuilt. A row taken before that would soon be destroyed.
        QTRY_VERIFY(ligne(QStringLiteral("Compte")) &&
                    ligne(QStringLiteral("Compte"))->texteValeur().contains(QStringLiteral("Matériel informatique")));
        // A QPointer, because the capture may run events: the check is repeated after it, so a
        // destroyed row fails the test instead of crashing it.
        const QPointer<LigneInfo> facture = ligne(QStringLiteral("Facture"));
        QVERIFY(facture);
        f.banc.capturer(QStringLiteral("fiche-facture-texte-le-plus-grand"));
        QVERIFY(facture);
        QCOMPARE(facture->texteValeur(),
                 QStringLiteral("850\u202F000\u00A0F\u00A0HT + TVA 153\u202F000\u00A0F (récupérable)"));
    }

    // Compares the layout with the class's own threshold instead of a fixed pixel count, then
    // narrows the window to force a single column.
    void deuxColonnesSelonLaLargeur()
    {
        BancFiche f;
        f.montrer();
        QTRY_VERIFY(f.prete());
        auto *onglet = f.banc.trouver<OngletAmortissementsFiche>(QStringLiteral("onglet-amortissements-fiche"));
        // The width has no meaning until the tab has been laid out.
        QTRY_VERIFY(onglet->width() > 0);
        QCOMPARE(onglet->surDeuxColonnes(), onglet->width() >= OngletAmortissementsFiche::largeurDeuxColonnes);
        f.banc.fenetre.resize(900, 860);
        QTRY_VERIFY(!onglet->surDeuxColonnes());
    }

    // Goes through an asset under construction: its expenses, advances and group purchase, the
    // text that replaces the plan, then the withdrawal of an expense.
    void immobilisationEnCoursEtAcquisition()
    {
        const Json bien = bienEnCoursJson();
        BancFiche f({.permissions = {"biens.voir", "biens.qualifier"}}, bien);
        f.banc.serveur.repondre("DELETE", chemin("/biens/40/depenses/5"), Reponse::json(Json{{"data", bien}}));
        f.montrer(40);
        // Accepts the error state too, so that a failed read is reported below with its own text
        // instead of a plain timeout.
        QTRY_VERIFY(f.prete() || f.ecran->lecture()->etat() == VueLecture::Etat::erreur);
        if (auto *panneau = f.ecran->findChild<PanneauErreur *>())
            QFAIL(qPrintable(panneau->texte()));
        QWidget *carte = f.banc.trouver(QStringLiteral("carte-acquisition"));
        QVERIFY(carte);
        QStringList textes;
        for (TextePeint *t : carte->findChildren<TextePeint *>())
            textes << t->texte();
        // Expense 5 is shown with its VAT, expense 6 without. For the group, the estimated value
        // is the one of the whole purchase.
        for (const char *attendu :
             {"Dépenses en cours (compte 2313)", "Gros œuvre · SIT-1", "1 180 000 F", "500 000 F", "Acomptes imputés",
              "BTP Sarl · 2381", "Achat groupé FA-77 · valeur estimée 2 000 000 F"})
            QVERIFY2(textes.contains(QString::fromUtf8(attendu)), attendu);
        // Le lien de l'achat groupé ne mène jamais au bien lui-même.
        QVERIFY(f.banc.trouver(QStringLiteral("achat-groupe-41")));
        QVERIFY(!f.banc.trouver(QStringLiteral("achat-groupe-40")));
        // Le plan d'une immobilisation en cours : le texte du chantier ; l'échéancier demandé avec le
        // bien (avant de savoir qu'il est en cours) n'est plus relu ensuite.
        QVERIFY(f.banc.trouver(QStringLiteral("carte-plan-texte")));
        QVERIFY(!f.banc.trouver(QStringLiteral("carte-plan")));
        // The number must stay at one: the plan is requested together with the asset, then no
        // longer followed.
        QCOMPARE(f.requetes("GET", "/biens/40/plan").size(), 1);

        cliquer(f, QStringLiteral("retirer-depense-5"));
        QTRY_VERIFY(f.banc.trouver<DialogueMotif>(QStringLiteral("dialogue-motif")));
        auto *motif = f.banc.trouver<DialogueMotif>(QStringLiteral("dialogue-motif"));
        motif->champ()->controleur()->definirTexte(QStringLiteral("Saisie en double"));
        QTest::mouseClick(motif->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(f.requetes("DELETE", "/biens/40/depenses/5").size(), 1);
        // The body is compared in full, so the reason typed is there and nothing else was added.
        QCOMPARE(f.requetes("DELETE", "/biens/40/depenses/5").first().json->dump(),
                 std::string(R"({"motif":"Saisie en double"})"));
        QTRY_COMPARE(f.banc.barre()->texteCourant(), QStringLiteral("Dépense retirée."));
        // Opening, then one reread once the expense has been withdrawn.
        QTRY_COMPARE(f.requetes("GET", "/biens/40").size(), 2);
    }

    // Le bien relu pendant le motif refait la carte : le retrait confirmé part quand même.
    void retraitConfirmeApresUneRelecture()
    {
        // The dialog is opened from a button that the reread destroys, as in
        // actionConfirmeeApresUneRelecture, this time inside the acquisition card.
        BancFiche f({.permissions = {"biens.voir", "biens.qualifier"}}, bienEnCoursJson());
        f.banc.serveur.repondre("DELETE", chemin("/biens/40/depenses/5"),
                                Reponse::json(Json{{"data", bienEnCoursJson()}}));
        f.montrer(40);
        QTRY_VERIFY(f.prete());
        // Kept in a QPointer to watch for its destruction: it becomes null when the card is
        // rebuilt.
        QPointer<QWidget> bouton = f.banc.trouver(QStringLiteral("retirer-depense-5"));
        QVERIFY(bouton);
        cliquer(f, QStringLiteral("retirer-depense-5"));
        QTRY_VERIFY(f.banc.trouver<DialogueMotif>(QStringLiteral("dialogue-motif")));
        auto *motif = f.banc.trouver<DialogueMotif>(QStringLiteral("dialogue-motif"));
        motif->champ()->controleur()->definirTexte(QStringLiteral("Saisie en double"));
        rafraichirBien(*f.banc.conteneur, 40);
        QTRY_COMPARE(f.requetes("GET", "/biens/40").size(), 2);
        // The moment the test is after: the original button is gone while the reason dialog
        // remains open. Confirming before this would not show that the withdrawal survives it.
        QTRY_VERIFY(!bouton);
        QTest::mouseClick(motif->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(f.requetes("DELETE", "/biens/40/depenses/5").size(), 1);
        QTRY_COMPARE(f.banc.barre()->texteCourant(), QStringLiteral("Dépense retirée."));
    }

    // Un refus se dit sans rien relire ; une réponse perdue relit le bien avant qu'on recommence.
    void retraitDepenseSansReponse_data()
    {
        // The two rows differ by what the client knows: after a refusal nothing was done, after a
        // lost reply it cannot tell.
        QTest::addColumn<bool>("perdue");
        QTest::addColumn<QString>("message");
        QTest::addRow("refusé") << false << "Cette dépense est déjà virée.";
        QTest::addRow("réponse perdue") << true
                                        << "La réponse du serveur Tavelin s’est perdue après l’envoi : l’opération a "
                                           "peut-être été faite. Vérifiez les données à jour avant de recommencer.";
    }

    // The message comes from the server in the first case and from the application in the second.
    void retraitDepenseSansReponse()
    {
        QFETCH(bool, perdue);
        QFETCH(QString, message);
        BancFiche f({.permissions = {"biens.voir", "biens.qualifier"}}, bienEnCoursJson());
        // coupure cuts the connection instead of answering; the other branch answers with a 422.
        f.banc.serveur.repondre("DELETE", chemin("/biens/40/depenses/5"),
                                perdue ? Reponse::coupure()
                                       : Reponse::erreur(422, QStringLiteral("Cette dépense est déjà virée.")));
        f.montrer(40);
        QTRY_VERIFY(f.prete());
        cliquer(f, QStringLiteral("retirer-depense-5"));
        QTRY_VERIFY(f.banc.trouver<DialogueMotif>(QStringLiteral("dialogue-motif")));
        auto *motif = f.banc.trouver<DialogueMotif>(QStringLiteral("dialogue-motif"));
        motif->champ()->controleur()->definirTexte(QStringLiteral("Saisie en double"));
        QTest::mouseClick(motif->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(f.banc.barre()->texteCourant(), message);
        // In both cases the bar shows the message without marking it as an error.
        QVERIFY(!f.banc.barre()->erreurCourante());
        // After a lost reply the asset is read a second time, so the user sees whether the expense
        // is still there. After a refusal the single read of the opening remains.
        if (perdue)
            QTRY_COMPARE(f.requetes("GET", "/biens/40").size(), 2);
        else
            QCOMPARE(f.requetes("GET", "/biens/40").size(), 1);
    }

    // Component 60 has a value and 61 has none. When amounts are visible the missing one is a
    // dash; when hidden both are masked alike.
    void composantsEtMontants_data()
    {
        QTest::addColumn<bool>("voirMontants");
        QTest::addColumn<QStringList>("valeurs");
        QTest::addRow("montants vus") << true << QStringList{"600 000 F", "—"};
        QTest::addRow("montants cachés") << false << QStringList{"•••", "•••"};
    }
    void composantsEtMontants()
    {
        QFETCH(bool, voirMontants);
        QFETCH(QStringList, valeurs);
        Json tete = bienJson();
        // Makes the tab announce two components; the rows themselves come from the assets whose
        // parent_id is 10, inserted next.
        tete["composants"] = 2;
        BancFiche f({.permissions = {"biens.voir"}, .voirMontants = voirMontants}, tete);
        f.biens.insert(60, Json::parse(R"({"id": 60, "numero": "EXE-60", "designation": "Unité centrale",
            "parent_id": 10, "valeur_origine": 600000,
            "plans": [{"nature": "comptable", "methode": "lineaire", "duree_mois": 36}]})"));
        f.biens.insert(61, Json::parse(R"({"id": 61, "designation": "Onduleur", "parent_id": 10})"));
        f.montrer();
        QTRY_VERIFY(f.prete());
        cliquer(f, QStringLiteral("onglet-composants"));
        auto *onglet = f.banc.trouver<OngletComposantsFiche>(QStringLiteral("onglet-composants-fiche"));
        QVERIFY(onglet);
        const ModeleEnregistrementsBase *modele = onglet->liste()->modele();
        // Waits for the second row, so that both are in the model before they are read.
        QTRY_VERIFY(modele->ligneDe(61));
        QStringList textes;
        // A row's text is its parts joined by " · "; the amount is the last one.
        for (qint64 id : {60, 61})
            textes << modele->data(modele->indexDe(id)).toString().split(QStringLiteral(" · ")).last();
        QCOMPARE(textes, valeurs);
        // 36 months are written as 3 years, as for the badges of the plan.
        QCOMPARE(modele->data(modele->indexDe(60)).toString(),
                 QStringLiteral("EXE-60 · Unité centrale · linéaire 3 ans · ") + valeurs.first());
        // A missing number becomes a dash, but a missing plan leaves its place empty, hence two
        // separators in a row.
        QCOMPARE(modele->data(modele->indexDe(61)).toString(), QStringLiteral("— · Onduleur ·  · ") + valeurs.last());
        QCOMPARE(::onglets(f).at(2), QStringLiteral("Composants (2)*"));
        if (voirMontants)
            f.banc.capturerDeuxPalettes(QStringLiteral("fiche-composants-lignes"));
        // Une ligne mène à la fiche du composant.
        QVERIFY(f.banc.conteneur->lire(routeurProvider)->vue());
        // The row's rectangle is used as viewport coordinates, which is why the click goes to the
        // table's viewport and not to the list.
        const QRect ligne = onglet->liste()->zoneLigne(60);
        QVERIFY(!ligne.isEmpty());
        QTest::mouseClick(onglet->liste()->tableau()->viewport(), Qt::LeftButton, {}, ligne.center());
        // The list navigates through the router, so its location is checked, not the sheet
        // displayed.
        QTRY_COMPARE(f.banc.conteneur->lire(routeurProvider)->location(), QStringLiteral("/biens/60"));
    }

    // Une relecture des composants qui échoue se dit avec « Réessayer » au-dessus des lignes
    // gardées, qui se mettent à jour sur place quand elle réussit.
    void composantsRelusApresUnEchec()
    {
        // Starts from a successful read: the rows kept during the failure are those of this first
        // one.
        Json tete = bienJson();
        tete["composants"] = 1;
        BancFiche f({.permissions = {"biens.voir"}}, tete);
        f.biens.insert(60, Json::parse(R"({"id": 60, "numero": "EXE-60", "designation": "Unité centrale",
            "parent_id": 10, "valeur_origine": 600000})"));
        f.montrer();
        QTRY_VERIFY(f.prete());
        cliquer(f, QStringLiteral("onglet-composants"));
        auto *onglet = f.banc.trouver<OngletComposantsFiche>(QStringLiteral("onglet-composants-fiche"));
        QVERIFY(onglet);
        QTRY_VERIFY(onglet->liste()->modele()->ligneDe(60));
        // Replaces the reply of the list alone; the asset itself can still be read, so the sheet
        // stays in place.
        f.banc.serveur.repondre("GET", chemin("/biens"), Reponse::erreur(503, QStringLiteral("Indisponible.")));
        f.banc.conteneur->invalider(composantsBienProvider(10));
        // A failed reread is a state apart from a failed first read: there are still rows to show.
        QTRY_VERIFY(onglet->lecture()->relectureEchouee());
        auto *reessayer = onglet->lecture()->findChild<QAbstractButton *>(QStringLiteral("lecture-avis-reessayer"));
        QVERIFY(reessayer);
        // The name changes before the server works again, so the new text can only come from the
        // retry.
        f.biens[60]["designation"] = "Unité centrale neuve";
        // This reply ignores the parameters and returns component 60 alone, which is enough for
        // this list.
        f.banc.serveur.repondreAvec("GET", chemin("/biens"), [&f](const RequeteRecue &) {
            return Reponse::json(
                Json{{"data", Json::array({f.biens.value(60)})}, {"meta", {{"current_page", 1}, {"last_page", 1}}}});
        });
        QTest::mouseClick(reessayer, Qt::LeftButton);
        QTRY_VERIFY(!onglet->lecture()->enEchec());
        const ModeleEnregistrementsBase *modele = onglet->liste()->modele();
        // The component has no plan, so that part is empty between its two separators.
        QTRY_COMPARE(modele->data(modele->indexDe(60)).toString(),
                     QStringLiteral("EXE-60 · Unité centrale neuve ·  · 600 000 F"));
    }

    // Visits the tabs that have no capture elsewhere, and waits for their content before each
    // picture.
    void capturesDesOnglets()
    {
        BancFiche f({.permissions = {"biens.voir", "biens.modifier", "biens.qualifier", "journal.voir"}});
        f.montrer();
        QTRY_VERIFY(f.prete());
        cliquer(f, QStringLiteral("onglet-composants"));
        // The default asset has no component: the tab shows its empty state, unlike
        // composantsEtMontants where it has rows.
        QTRY_VERIFY(f.banc.trouver(QStringLiteral("composants-vide")));
        f.banc.capturerDeuxPalettes(QStringLiteral("fiche-composants"));
        cliquer(f, QStringLiteral("onglet-mouvements"));
        QTRY_VERIFY(f.banc.trouver(QStringLiteral("onglet-mouvements-fiche")));
        // The tab exists before the history has arrived; a detail text shows that entries are
        // displayed and the capture will not be blank.
        QTRY_VERIFY(f.banc.trouver<TextePeint>(QStringLiteral("detail")));
        f.banc.capturerDeuxPalettes(QStringLiteral("fiche-mouvements"));
    }
};

QTEST_MAIN(TestEcranFicheBien)
#include "tst_ecran_fiche_bien.moc"
