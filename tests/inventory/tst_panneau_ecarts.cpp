// Le panneau des écarts face au serveur factice : les corps envoyés par les décisions qui
// demandent une entrée (rapprochement, sortie d'un manquant, mise au rebut, zone d'un doublon),
// les candidats au rapprochement, les puces du filtre et leurs comptes, le changement d'une
// décision, la lecture seule et les refus ; captures dans les deux palettes.

#include "banc_inventaire.h"

#include "inventory/campagnes_providers.h"
#include "inventory/carte_ecart.h"
#include "inventory/dialogues_campagne.h"
#include "inventory/ecran_campagne.h"
#include "inventory/panneau_ecarts.h"
#include "shell/routes.h"
#include "socle/taches.h"
#include "socle/ui/routeur.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/dialogue_confirmation.h"
#include "ui/emplacement.h"
#include "ui/puce_choix.h"
#include "ui/texte_peint.h"
#include "ui/vue_lecture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace banc_inventaire;

namespace {

// The {ecart} segment is a placeholder: one registration on the fake server answers for all the
// discrepancies, while the received requests keep the real path, such as /ecarts/42/decision,
// which the tests compare.
const QString cheminDecision = QStringLiteral("/api/dossiers/3/campagnes/7/ecarts/{ecart}/decision");

// The number is a fixed prefix followed by the id, so 55 gives EXE-000055. An id that does not
// have two digits would break the six-digit shape used by the other fixtures.
Json suggestion(qint64 bien)
{
    return Json{{"bien_id", bien},
                {"numero", "EXE-0000" + std::to_string(bien)},
                {"designation", "Chaise"},
                {"raisons", Json::array({"Même zone", "Même famille"})}};
}

// Un manquant libre (40), un manquant déjà retrouvé par un autre relevé (41), un code inconnu avec
// une suggestion (42), un hors-service (43), un doublon vu dans une zone de la campagne et une
// autre (44), un déplacé déjà décidé (45), un retrouvé (46).
Json ecartsVaries()
{
    // Still of type non_trouve, but its decision points at discrepancy 99, not 42. This is what
    // keeps it out of the candidates when 42 is reconciled.
    Json retrouveAilleurs =
        ecartJson(41, "non_trouve", Json::array({"maintenir_en_recherche"}), bienJson(101, "EXE-000101", "Bureau"));
    retrouveAilleurs["decision"] = "retrouve";
    retrouveAilleurs["parametres"] = Json{{"ecart_id", 99}};
    Json decide =
        ecartJson(45, "deplace", Json::array({"transferer", "laisser"}), bienJson(105, "EXE-000105", "Table"));
    decide["decision"] = "transferer";
    decide["decide_par"] = "Awa Koné";
    // Given in UTC. The card is expected to show 10:00 for this 09:00Z, so the check in
    // changerPuisGarder relies on a display zone one hour ahead of UTC in January.
    decide["decide_le"] = "2026-01-10T09:00:00Z";
    decide["motif"] = "Vu sur place";
    Json retrouve =
        ecartJson(46, "non_trouve", Json::array({"maintenir_en_recherche"}), bienJson(106, "EXE-000106", "Lampe"));
    retrouve["decision"] = "retrouve";
    retrouve["parametres"] = Json{{"ecart_id", 77}};
    // Positions matter as much as ids: tests edit a copy by index, where 0 is discrepancy 40 and 5
    // is discrepancy 45. Inserting or reordering entries would make them change the wrong one
    // without any error here.
    return Json::array({ecartJson(40, "non_trouve", Json::array({"maintenir_en_recherche", "demander_sortie"}),
                                  bienJson(100, "EXE-000100", "Armoire"), Json{{"lieu_attendu", 3}}),
                        retrouveAilleurs,
                        ecartJson(42, "non_inscrit", Json::array({"inscrire", "rapprocher", "ecarter"}), Json(),
                                  Json{{"code_lu", "INCONNU-1"}, {"suggestions", Json::array({suggestion(55)})}}),
                        ecartJson(43, "degrade", Json::array({"mettre_a_jour", "demander_sortie"}),
                                  bienJson(103, "EXE-000103", "Écran")),
                        ecartJson(44, "doublon", Json::array({"transferer"}), bienJson(104, "EXE-000104", "Chaise"),
                                  Json{{"zones", Json::array({22, 98})}}),
                        decide, retrouve});
}

// Mounts the campaign screen over the fake server and reads back what it shows and sends. A test
// first checks banc.pret(), then waits for pret(), because the panel fills in after the
// constructor returns. The helpers look widgets and requests up afresh at each call, so they stay
// valid when the panel is rebuilt.
struct BancEcarts {
    BancEcran banc;
    // A QPointer does not own the screen and turns null if the screen is destroyed, which
    // panneau() relies on.
    QPointer<EcranCampagne> ecran;

    // The defaults give a panel that can be edited: fieldwork closed and the right to validate.
    // lectureSeuleEtLiens changes one or the other to obtain the read-only panel.
    explicit BancEcarts(const Json &ecarts, const std::string &statut = "terrain_clos",
                        QStringList droits = {"inventaires.valider"})
        : banc(options(droits))
    {
        // Leaves ecran null, so panneau() gives null and pret() stays false. Tests check
        // banc.pret() with a plain QVERIFY to fail at once instead of waiting for a panel that
        // cannot come.
        if (!banc.pret())
            return;
        servirCommuns(banc);
        banc.serveur.repondre("GET", cheminApiCampagne(7),
                              Reponse::json(Json{{"data", campagneJson(7, statut, deuxZones("close"))}}));
        banc.serveur.repondre("GET", cheminApiCampagne(7, QStringLiteral("/ecarts")),
                              Reponse::json(Json{{"data", ecarts}}));
        banc.serveur.repondre("GET", cheminCampagnes, Reponse::json(Json{{"data", Json::array()}}));
        // The reply carries no updated discrepancy. A card can therefore show a new decision only
        // through another GET, and a test that expects one must replace the list served by /ecarts
        // before it clicks.
        banc.serveur.repondreAvec("POST", cheminDecision, [](const RequeteRecue &) {
            return Reponse::json(Json{{"ok", true}});
        });
        // Created last, once the answers above are registered, so that its first reads find them.
        ecran = banc.montrer(new EcranCampagne(*banc.conteneur, 7));
    }

    PanneauEcarts *panneau() const { return ecran ? ecran->panneauEcarts() : nullptr; }
    // Requires at least one card, so it cannot become true for an empty list; listeVideEtCaptures
    // waits for the empty message instead.
    bool pret() const
    {
        return panneau() && panneau()->lecture()->etat() == VueLecture::Etat::contenu && !panneau()->cartes().isEmpty();
    }
    // The search is by type as well as by name: it gives null when the name belongs to a widget
    // that is not a button, which is how lectureSeuleEtLiens tells a plain title from a link.
    QAbstractButton *bouton(const QString &cle) const { return banc.trouver<QAbstractButton>(cle); }
    // Filters the server's whole request log at each call, so it can be polled by QTRY_COMPARE and
    // its size counts the decisions sent since the bench was built.
    QList<RequeteRecue> decisions() const
    {
        QList<RequeteRecue> envois;
        for (const RequeteRecue &r : banc.serveur.requetes())
            if (r.methode == "POST" && r.chemin.endsWith(QStringLiteral("/decision")))
                envois << r;
        return envois;
    }
    // Needs at least one decision sent with a JSON body: constLast() on an empty list and the
    // dereference of a missing body are both undefined. Call it after waiting for decisions() to
    // reach the expected size.
    Json derniereDecision() const { return *decisions().constLast().json; }
    // A trailing star marks the selected chip, so one list comparison covers the labels, the
    // counts, the order and the selection: "Tous · 2*" is selected, "Tous · 2" is not.
    QStringList puces() const
    {
        QStringList l;
        for (PuceChoix *p : panneau()->puces())
            l << p->libelle() + (p->choisie() ? QStringLiteral("*") : QString());
        return l;
    }
    QList<qint64> cartes() const
    {
        QList<qint64> ids;
        for (CarteEcart *c : panneau()->cartes())
            ids << c->ecart().id;
        return ids;
    }
};

} // namespace

// Each test builds its own bench, so answers replaced in one do not leak into another.
// longueListeDeZonesDefile does without a bench and runs the zone dialogue on a bare window.
class TestPanneauEcarts : public QObject {
    Q_OBJECT

private slots:
    void rapprocherParUneSuggestionSansDialogue();
    void rapprocherParLeDialogueDesManquants();
    void sansManquantLibreRienNeSOuvre();
    void sortieDUnManquant_data();
    void sortieDUnManquant();
    void sortieSansMotifRefusee();
    void miseAuRebutConfirmee();
    void miseAuRebutPanneauRefait_data();
    void miseAuRebutPanneauRefait();
    void zoneDUnDoublon_data();
    void zoneDUnDoublon();
    void longueListeDeZonesDefile_data();
    void longueListeDeZonesDefile();
    void pucesEtFiltre();
    void changerPuisGarder();
    void lectureSeuleEtLiens();
    void refusDuServeur();
    void decisionEnAttenteJusquALaRelecture();
    void longueDesignationNEcrasePasLesDecisions();
    void listeVideEtCaptures();
};

void TestPanneauEcarts::rapprocherParUneSuggestionSansDialogue()
{
    BancEcarts b(ecartsVaries());
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.pret());
    QTRY_VERIFY(b.banc.visible(QStringLiteral("suggestion-42-55")));
    b.bouton(QStringLiteral("rapprocher-42-55"))->click();
    QTRY_COMPARE(b.decisions().size(), 1);
    QVERIFY(!HoteDialogues::dessus(&b.banc.fenetre));
    QCOMPARE(b.decisions().at(0).chemin, "/api/dossiers/3/campagnes/7/ecarts/42/decision");
    // Comparing the whole dumped body, rather than one field, also fails on an extra key such as a
    // motif.
    QCOMPARE(QString::fromStdString(b.derniereDecision().dump()),
             R"({"decision":"rapprocher","parametres":{"bien_id":55}})");
}

void TestPanneauEcarts::rapprocherParLeDialogueDesManquants()
{
    BancEcarts b(ecartsVaries());
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.pret());
    b.bouton(QStringLiteral("decision-42-rapprocher"))->click();
    DialogueListeBase *d = nullptr;
    // The assignment is run again at each attempt, so d holds the dialogue once the wait succeeds.
    // The same pattern is used for the other dialogues.
    QTRY_VERIFY((d = dialogueOuvert<DialogueListeBase>(b.banc)));
    QCOMPARE(d->objectName(), "dialogue-choix-manquant");
    QStringList options;
    for (QAbstractButton *c : d->choix())
        options << c->text();
    // Le manquant libre et celui que ce relevé a déjà retrouvé ; pas celui retrouvé par un autre.
    QCOMPARE(options, QStringList({"EXE-000100 · Armoire"}));
    // Discrepancy 42 has no asset, hence no designation to quote, and the title falls back on "Ce
    // bien".
    QCOMPARE(d->findChild<TextePeint *>(QStringLiteral("dialogue-titre"))->texte(),
             "« Ce bien » est-il un bien manquant ?");
    d->choix().at(0)->click();
    QTRY_COMPARE(b.decisions().size(), 1);
    QCOMPARE(QString::fromStdString(b.derniereDecision().dump()),
             R"({"decision":"rapprocher","parametres":{"bien_id":100}})");
}

void TestPanneauEcarts::sansManquantLibreRienNeSOuvre()
{
    Json ecarts = ecartsVaries();
    // Entries 41 and 46 are still of type non_trouve but already decided: the message must depend
    // on free missing items, not on the mere presence of missing ones.
    ecarts.erase(0); // plus de manquant libre
    BancEcarts b(ecarts);
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.pret());
    b.bouton(QStringLiteral("decision-42-rapprocher"))->click();
    QTRY_COMPARE(texteBarre(b.banc), "Aucun bien manquant à rapprocher : tous ont déjà une décision.");
    QVERIFY(!HoteDialogues::dessus(&b.banc.fenetre));
    QVERIFY(b.decisions().isEmpty());
}

void TestPanneauEcarts::sortieDUnManquant_data()
{
    // The typed text is trimmed before it is sent. If nothing is left, as with three spaces, the
    // outer motif key is left out rather than sent empty. The motif inside parametres is a
    // different value: the code of the menu entry.
    QTest::addColumn<QString>("precision");
    QTest::addColumn<QString>("corps");
    QTest::addRow("avec précision")
        << "  Plainte du 02/12  "
        << R"({"decision":"demander_sortie","parametres":{"motif":"vol"},"motif":"Plainte du 02/12"})";
    QTest::addRow("sans précision") << "   "
                                    << R"({"decision":"demander_sortie","parametres":{"motif":"vol"}})";
}

void TestPanneauEcarts::sortieDUnManquant()
{
    QFETCH(QString, precision);
    QFETCH(QString, corps);
    BancEcarts b(ecartsVaries());
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.pret());
    b.bouton(QStringLiteral("decision-40-demander_sortie"))->click();
    DialogueSortieManquant *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueSortieManquant>(b.banc)));
    QCOMPARE(d->champMotif()->libellesMenu(),
             QStringList({"Choisir…", "Vol", "Perte", "Destruction", "Mise au rebut"}));
    // Entry 0 is the "Choisir…" prompt, so index 1 is "Vol", sent as "vol".
    d->champMotif()->choisirEntree(1);
    d->champPrecision()->controleur()->saisir(precision);
    d->boutonAction()->click();
    QTRY_COMPARE(b.decisions().size(), 1);
    Json envoye = b.derniereDecision();
    // Both sides are compared as parsed JSON, so key order does not count; the dump serves only to
    // show the received body on failure.
    QVERIFY2(envoye == Json::parse(corps.toStdString()), envoye.dump().c_str());
}

void TestPanneauEcarts::sortieSansMotifRefusee()
{
    BancEcarts b(ecartsVaries());
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.pret());
    b.bouton(QStringLiteral("decision-40-demander_sortie"))->click();
    DialogueSortieManquant *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueSortieManquant>(b.banc)));
    d->boutonAction()->click();
    // Read without waiting: the error must be set during the click itself. The dialogue then has
    // to stay open, which the next check confirms.
    QCOMPARE(d->champMotif()->texteErreur()->texte(), "Choisissez le motif de la sortie.");
    QVERIFY(dialogueOuvert<DialogueSortieManquant>(b.banc));
    b.banc.capturerDeuxPalettes(QStringLiteral("ecarts-sortie-manquant"));
    d->boutonAnnuler()->click();
    QTRY_VERIFY(!HoteDialogues::dessus(&b.banc.fenetre));
    QVERIFY(b.decisions().isEmpty());
    // Rien d'envoyé : pas de roue sur la carte.
    QVERIFY(!b.banc.trouver(QStringLiteral("ecart-en-cours-40")));
}

void TestPanneauEcarts::miseAuRebutConfirmee()
{
    BancEcarts b(ecartsVaries());
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.pret());
    QCOMPARE(b.bouton(QStringLiteral("decision-43-demander_sortie"))->text(), "Mettre au rebut");
    // The same decision key leads to two dialogues: a missing item (40) asks for a reason, while
    // this damaged one (43) asks for a confirmation and sends no parametres.
    b.bouton(QStringLiteral("decision-43-demander_sortie"))->click();
    DialogueConfirmation *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueConfirmation>(b.banc)));
    QCOMPARE(d->message()->texte(), "Écran sera sorti du registre pour mise au rebut à la validation de la campagne.");
    QCOMPARE(d->boutonConfirmer()->text(), "Décider");
    QVERIFY(!d->boutonConfirmer()->danger());
    d->boutonConfirmer()->click();
    QTRY_COMPARE(b.decisions().size(), 1);
    QCOMPARE(QString::fromStdString(b.derniereDecision().dump()), R"({"decision":"demander_sortie"})");
}

void TestPanneauEcarts::miseAuRebutPanneauRefait_data()
{
    QTest::addColumn<bool>("refus");
    QTest::addRow("enregistrée") << false;
    QTest::addRow("refusée") << true;
}

// La campagne rouverte puis close de nouveau pendant la question : le panneau est refait, la
// décision confirmée part quand même, une fois ; les écarts se relisent, le refus se dit dans la barre.
void TestPanneauEcarts::miseAuRebutPanneauRefait()
{
    QFETCH(bool, refus);
    BancEcarts b(ecartsVaries());
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.pret());
    // Replaces the success answer registered by the bench, and must come before the confirmation
    // that triggers the POST.
    if (refus)
        b.banc.serveur.repondreAvec("POST", cheminDecision, [](const RequeteRecue &) {
            return Reponse::erreur(422, QStringLiteral("Cette décision n’est pas possible pour cet écart."));
        });
    // Becomes null when the first panel is destroyed, which is the proof that the panel was really
    // rebuilt while the question was open.
    const QPointer<PanneauEcarts> ancien = b.panneau();
    b.bouton(QStringLiteral("decision-43-demander_sortie"))->click();
    DialogueConfirmation *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueConfirmation>(b.banc)));
    // The new answer is registered before the provider is invalidated, since invalidating is what
    // makes the screen read the campaign again.
    const auto servirStatut = [&b](const std::string &statut) {
        b.banc.serveur.repondre("GET", cheminApiCampagne(7),
                                Reponse::json(Json{{"data", campagneJson(7, statut, deuxZones("close"))}}));
        b.banc.conteneur->invalider(campagneProvider(7));
    };
    servirStatut("ouverte");
    // Wait for the old panel to go before closing the campaign again. If both statuses were served
    // back to back, the reopened state might never be seen and the panel would not be rebuilt.
    QTRY_VERIFY(!ancien);
    servirStatut("terrain_clos");
    QTRY_VERIFY(b.pret());
    const QString chemin = cheminApiCampagne(7, QStringLiteral("/ecarts"));
    // Counted once the new panel is filled, because loading it already reads the list. Any read
    // above this number comes from the confirmed decision.
    const qsizetype lectures = b.banc.lectures(chemin).size();
    // The same dialogue object must have outlived the panel that opened it; a second one asked by
    // the new panel would fail here.
    QCOMPARE(dialogueOuvert<DialogueConfirmation>(b.banc), d);
    d->boutonConfirmer()->click();
    QTRY_COMPARE(b.decisions().size(), 1);
    QCOMPARE(b.decisions().first().chemin, QStringLiteral("/api/dossiers/3/campagnes/7/ecarts/43/decision"));
    QCOMPARE(QString::fromStdString(b.derniereDecision().dump()), R"({"decision":"demander_sortie"})");
    if (refus)
        QTRY_COMPARE(texteBarre(b.banc), "Cette décision n’est pas possible pour cet écart.");
    else
        QTRY_VERIFY(b.banc.lectures(chemin).size() > lectures);
}

void TestPanneauEcarts::zoneDUnDoublon_data()
{
    QTest::addColumn<bool>("choisir");
    QTest::addRow("zone choisie") << true;
    QTest::addRow("annulé") << false;
}

void TestPanneauEcarts::zoneDUnDoublon()
{
    QFETCH(bool, choisir);
    BancEcarts b(ecartsVaries());
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.pret());
    // For a duplicate, transferer needs a zone and opens a list; for the moved item 45 the same
    // key is sent straight away, as changerPuisGarder shows.
    QCOMPARE(b.bouton(QStringLiteral("decision-44-transferer"))->text(), "Choisir sa zone…");
    b.bouton(QStringLiteral("decision-44-transferer"))->click();
    DialogueListeBase *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueListeBase>(b.banc)));
    QCOMPARE(d->objectName(), "dialogue-choix-zone");
    // Seules les zones de la campagne où il a été vu ; la zone 98 n'en est plus une.
    QCOMPARE(d->choix().size(), 1);
    QCOMPARE(d->choix().at(0)->text(), "Siège › Secrétariat");
    if (choisir) {
        d->choix().at(0)->click();
        QTRY_COMPARE(b.decisions().size(), 1);
        QCOMPARE(QString::fromStdString(b.derniereDecision().dump()),
                 R"({"decision":"transferer","parametres":{"zone_id":22}})");
    } else {
        // Cancelling closes the list and must leave the request log without any decision.
        d->findChild<QAbstractButton *>(QStringLiteral("dialogue-annuler"))->click();
        QTRY_VERIFY(!HoteDialogues::dessus(&b.banc.fenetre));
        QVERIFY(b.decisions().isEmpty());
    }
}

// Bien des zones dans une fenêtre basse : chaque entrée garde sa hauteur (rien d'écrasé), la
// liste défile jusqu'à la dernière, « Annuler » reste dans la carte et ferme sans choix.
void TestPanneauEcarts::longueListeDeZonesDefile_data()
{
    QTest::addColumn<int>("hauteurFenetre");
    QTest::addRow("fenêtre moyenne") << 800;
    QTest::addRow("fenêtre basse") << 600;
}

void TestPanneauEcarts::longueListeDeZonesDefile()
{
    QFETCH(int, hauteurFenetre);
    QWidget fenetre;
    fenetre.resize(1280, hauteurFenetre);
    fenetre.show();
    // The checks below compare real sizes and positions, which need a window that has been shown
    // and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    QList<ZoneCampagne> zones;
    for (int i = 1; i <= 12; ++i)
        zones.append(ZoneCampagne{.id = i, .libelle = QStringLiteral("Zone ") + QString::number(i)});
    // Two levels of optional: the outer one is filled when the coroutine ends, the inner one holds
    // the chosen id and is empty on cancel. Shared ownership keeps the result alive even if the
    // coroutine outlasts this function.
    auto choix = std::make_shared<std::optional<std::optional<qint64>>>();
    // The window, the zones and the result are passed as parameters, not captured. Parameters are
    // copied into the coroutine frame, whereas captures live in the temporary lambda, which is
    // destroyed at the end of this statement while the coroutine is still suspended.
    lancer([](QWidget *f, QList<ZoneCampagne> z,
              std::shared_ptr<std::optional<std::optional<qint64>>> c) -> QCoro::Task<> {
        *c = co_await choisirZoneDoublon(f, z, QString::fromUtf8("La chaise"));
    }(&fenetre, zones, choix));
    DialogueListeBase *d = nullptr;
    QTRY_VERIFY((d = qobject_cast<DialogueListeBase *>(HoteDialogues::dessus(&fenetre))));
    QTRY_VERIFY(d->isVisible() && d->choix().last()->height() > 0);
    QCoreApplication::processEvents();
    // An entry shorter than its size hint means that the layout squeezed the list to fit instead
    // of letting it scroll.
    for (QAbstractButton *entree : d->choix())
        QVERIFY2(entree->height() >= entree->sizeHint().height(),
                 qPrintable(QStringLiteral("%1 < %2").arg(entree->height()).arg(entree->sizeHint().height())));
    auto *zone = d->findChild<QScrollArea *>(QStringLiteral("compact-corps"));
    QVERIFY(zone);
    // Confirms that twelve zones overflow at both window heights; without a scroll bar the
    // scrolling check below would prove nothing.
    QTRY_VERIFY(zone->verticalScrollBar()->isVisible());
    zone->ensureWidgetVisible(d->choix().last());
    // Global coordinates make rectangles comparable between widgets that have different parents.
    const auto global = [](const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    QVERIFY(global(zone).contains(global(d->choix().last())));
    auto *annuler = d->findChild<QAbstractButton *>(QStringLiteral("dialogue-annuler"));
    QVERIFY(global(d).contains(global(annuler)));
    QTest::mouseClick(annuler, Qt::LeftButton);
    // An outer value with an empty inner one means that the dialogue ended without a choice;
    // waiting on the inner value would confuse this with a dialogue still open.
    QTRY_VERIFY(choix->has_value());
    QVERIFY(!choix->value().has_value());
}

void TestPanneauEcarts::pucesEtFiltre()
{
    Json decide = ecartJson(45, "deplace", Json::array({"transferer", "laisser"}), bienJson(105, "EXE-2", "Table"));
    decide["decision"] = "transferer";
    Json manquant =
        ecartJson(40, "non_trouve", Json::array({"maintenir_en_recherche"}), bienJson(100, "EXE-1", "Armoire"));
    BancEcarts b(Json::array({manquant, decide}));
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.pret());
    // Two discrepancies, one of them decided: "Tous" counts 2 and "À décider" 1. Types that do not
    // occur in the list get no chip.
    QCOMPARE(b.puces(), QStringList({"Tous · 2*", "À décider · 1", "Introuvables · 1", "Déplacés · 1"}));
    QCOMPARE(b.banc.trouver<TextePeint>(QStringLiteral("ecarts-titre"))->texte(), "Écarts · 2 · 1 à décider");
    b.bouton(QStringLiteral("filtre-ecarts-a_decider"))->click();
    QTRY_COMPARE(b.cartes(), QList<qint64>({40}));
    QCOMPARE(b.puces().at(1), "À décider · 1*");

    // La dernière décision prise : la liste filtrée se vide et la puce « À décider » disparaît.
    manquant["decision"] = "maintenir_en_recherche";
    // The list served next must already hold the decision when the button is clicked, since the
    // panel reads it again after the POST.
    b.banc.serveur.repondre("GET", cheminApiCampagne(7, QStringLiteral("/ecarts")),
                            Reponse::json(Json{{"data", Json::array({manquant, decide})}}));
    b.bouton(QStringLiteral("decision-40-maintenir_en_recherche"))->click();
    // No chip is starred: the filter on undecided items still applies although its chip is gone,
    // which is why the card list is empty while the total stays at 2.
    QTRY_COMPARE(b.puces(), QStringList({"Tous · 2", "Introuvables · 1", "Déplacés · 1"}));
    QTRY_VERIFY(b.cartes().isEmpty());
    QCOMPARE(b.banc.trouver<TextePeint>(QStringLiteral("ecarts-titre"))->texte(), "Écarts · 2 · tous décidés");
    // Valider ne dépend que de la même lecture.
    QTRY_VERIFY(b.banc.trouver<QPushButton>(QStringLiteral("valider-campagne"))->isEnabled());
    b.bouton(QStringLiteral("filtre-ecarts-tous"))->click();
    QTRY_COMPARE(b.cartes(), QList<qint64>({40, 45}));
    // Clicking the selected chip again must leave it selected, not switch the filter off.
    b.bouton(QStringLiteral("filtre-ecarts-tous"))->click();
    QTRY_COMPARE(b.puces().at(0), "Tous · 2*");
    b.bouton(QStringLiteral("filtre-ecarts-deplace"))->click();
    QTRY_COMPARE(b.cartes(), QList<qint64>({45}));
}

void TestPanneauEcarts::changerPuisGarder()
{
    BancEcarts b(ecartsVaries());
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.pret());
    // Une décision prise : son texte, son auteur et « Changer » ; jamais pour un retrouvé.
    QTRY_VERIFY(b.banc.visible(QStringLiteral("changer-45")));
    QVERIFY(!b.banc.trouver(QStringLiteral("decision-45-laisser")));
    QVERIFY(!b.banc.trouver(QStringLiteral("changer-46")));
    // Searched inside card 45 because the name ecart-auteur carries no id and so does not tell one
    // card from another.
    auto *auteur = b.banc.trouver(QStringLiteral("ecart-45"))->findChild<TextePeint *>(QStringLiteral("ecart-auteur"));
    QCOMPARE(auteur->texte(), "Awa Koné · 10/01/2026 à 10:00 · « Vu sur place »");
    b.bouton(QStringLiteral("changer-45"))->click();
    QTRY_VERIFY(b.banc.visible(QStringLiteral("decision-45-laisser")));
    QVERIFY(b.banc.visible(QStringLiteral("garder-45")));
    // Opening and leaving the change mode is purely local: the count of one decision checked
    // further down would be exceeded if either click had sent something.
    b.bouton(QStringLiteral("garder-45"))->click();
    QTRY_VERIFY(b.banc.visible(QStringLiteral("changer-45")));
    QVERIFY(!b.banc.trouver(QStringLiteral("decision-45-laisser")));

    // La même décision de nouveau : la carte reste en changement.
    b.bouton(QStringLiteral("changer-45"))->click();
    QTRY_VERIFY(b.banc.visible(QStringLiteral("decision-45-transferer")));
    b.bouton(QStringLiteral("decision-45-transferer"))->click();
    QTRY_COMPARE(b.decisions().size(), 1);
    // One read on opening and one after the POST. The list served is unchanged, so the card has no
    // new decision to show and keeps offering "garder".
    QTRY_COMPARE(b.banc.lectures(cheminApiCampagne(7, QStringLiteral("/ecarts"))).size(), 2);
    QTRY_VERIFY(b.banc.visible(QStringLiteral("garder-45")));
    // Une autre décision enregistrée : la carte montre la décision prise.
    Json ecarts = ecartsVaries();
    // Index 5 is discrepancy 45, whose decision goes from transferer to laisser; this difference
    // in the list read again is what ends the change mode.
    ecarts[5]["decision"] = "laisser";
    b.banc.serveur.repondre("GET", cheminApiCampagne(7, QStringLiteral("/ecarts")),
                            Reponse::json(Json{{"data", ecarts}}));
    b.bouton(QStringLiteral("decision-45-laisser"))->click();
    QTRY_VERIFY(b.banc.visible(QStringLiteral("changer-45")));
    QCOMPARE(
        b.banc.trouver(QStringLiteral("ecart-45"))->findChild<TextePeint *>(QStringLiteral("ecart-decision"))->texte(),
        "Laissé tel quel");
}

void TestPanneauEcarts::lectureSeuleEtLiens()
{
    // Each pair isolates one cause of read-only mode: a validated campaign despite full rights,
    // then a campaign that could be edited but without the right to validate.
    for (const auto &[statut, droits] : {std::pair<std::string, QStringList>{"validee", tousLesDroits},
                                         std::pair<std::string, QStringList>{"terrain_clos", {"inventaires.gerer"}}}) {
        BancEcarts b(ecartsVaries(), statut, droits);
        QVERIFY(b.banc.pret());
        QTRY_VERIFY(b.pret());
        QVERIFY(!b.panneau()->modifiable());
        // Ni décision, ni « Changer », ni « Rapprocher » ; la suggestion reste montrée.
        QVERIFY(!b.banc.trouver(QStringLiteral("decision-40-demander_sortie")));
        QVERIFY(!b.banc.trouver(QStringLiteral("changer-45")));
        QTRY_VERIFY(b.banc.visible(QStringLiteral("suggestion-42-55")));
        QVERIFY(!b.banc.trouver(QStringLiteral("rapprocher-42-55")));
        QVERIFY(b.banc.visible(QStringLiteral("a-decider-40")));
        // Le titre mène à la fiche quand le bien est connu, pas sinon.
        QVERIFY(!b.bouton(QStringLiteral("ecart-titre-42")));
        QCOMPARE(b.banc.trouver<TextePeint>(QStringLiteral("ecart-titre-42"))->texte(), "Code INCONNU-1");
        b.bouton(QStringLiteral("ecart-titre-40"))->click();
        // The address uses the id of the asset (100), not that of the discrepancy (40).
        QTRY_COMPARE(b.banc.conteneur->lire(routeurProvider)->location(), "/biens/100");
    }
}

void TestPanneauEcarts::refusDuServeur()
{
    BancEcarts b(ecartsVaries());
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.pret());
    b.banc.serveur.repondreAvec("POST", cheminDecision, [](const RequeteRecue &) {
        // The answer is delayed so that the waiting mark on the card can be observed before the
        // refusal arrives.
        return Reponse::erreur(422, QStringLiteral("Cette décision n’est pas possible pour cet écart.")).apres(60);
    });
    b.bouton(QStringLiteral("decision-40-maintenir_en_recherche"))->click();
    QTRY_VERIFY(b.banc.trouver(QStringLiteral("ecart-en-cours-40")));
    QTRY_COMPARE(texteBarre(b.banc), "Cette décision n’est pas possible pour cet écart.");
    QTRY_VERIFY(b.banc.visible(QStringLiteral("decision-40-maintenir_en_recherche")));
    QVERIFY(!b.banc.trouver(QStringLiteral("ecart-en-cours-40")));
    // A refusal changes nothing on the server side, so the list is not read again: the opening
    // read remains the sole one.
    QCOMPARE(b.banc.lectures(cheminApiCampagne(7, QStringLiteral("/ecarts"))).size(), 1);
}

void TestPanneauEcarts::decisionEnAttenteJusquALaRelecture()
{
    BancEcarts b(ecartsVaries());
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.pret());
    const QString chemin = cheminApiCampagne(7, QStringLiteral("/ecarts"));
    Json ecarts = ecartsVaries();
    ecarts[0]["decision"] = "maintenir_en_recherche";
    // The answer to the second read is held by the server until relacher(), which freezes the
    // moment between the recorded decision and its display.
    b.banc.serveur.repondre("GET", chemin, Reponse::json(Json{{"data", ecarts}}).retenir());
    b.bouton(QStringLiteral("decision-40-maintenir_en_recherche"))->click();
    QTRY_COMPARE(b.decisions().size(), 1);
    // La décision est enregistrée, sa relecture tenue : la carte attend, sans ses anciens boutons.
    QTRY_COMPARE(b.banc.lectures(chemin).size(), 2);
    QCoreApplication::processEvents();
    // Widgets dropped with deleteLater() stay findable until their deferred deletion is delivered.
    // Without this flush, the old buttons could still be found and the check on their absence
    // would fail wrongly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(b.banc.trouver(QStringLiteral("ecart-en-cours-40")));
    QVERIFY(!b.banc.trouver(QStringLiteral("decision-40-maintenir_en_recherche")));
    // The returned count, 1, confirms that exactly one answer was being held.
    QCOMPARE(b.banc.serveur.relacher(), 1);
    // Looks up the card at each attempt and tolerates its absence, because the panel rebuilds it
    // when the list arrives; an empty string simply makes QTRY_COMPARE try again.
    const auto decisionMontree = [&b] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *carte = b.banc.trouver(QStringLiteral("ecart-40"));
        auto *texte = carte ? carte->findChild<TextePeint *>(QStringLiteral("ecart-decision")) : nullptr;
        return texte ? texte->texte() : QString();
    };
    QTRY_COMPARE(decisionMontree(), "Recherche maintenue");
    QVERIFY(!b.banc.trouver(QStringLiteral("ecart-en-cours-40")));
    QVERIFY(!b.banc.trouver(QStringLiteral("decision-40-maintenir_en_recherche")));
}

void TestPanneauEcarts::longueDesignationNEcrasePasLesDecisions()
{
    Json ecarts = ecartsVaries();
    // Four hundred letters without a space leave no word boundary to wrap at, the worst case for
    // the minimum width of the card.
    ecarts[0]["bien"]["designation"] = std::string(400, 'X');
    BancEcarts b(ecarts);
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.pret());
    // Le panneau peut se remplir encore une fois (une lecture arrivée plus tard) : la carte et son
    // bouton sont cherchés à chaque essai, jamais gardés d'un remplissage à l'autre.
    const auto carte = [&] { return b.banc.trouver(QStringLiteral("ecart-40")); };
    const auto decision = [&] { return b.bouton(QStringLiteral("decision-40-demander_sortie")); };
    QTRY_VERIFY(carte() && decision());
    // La carte tient dans la page ; ses boutons de décision restent entiers et dans la carte.
    QTRY_VERIFY(carte() && carte()->width() <= b.panneau()->width());
    // The minimum width must not follow the long designation; otherwise the card would force the
    // page to widen and push the buttons out of view.
    QVERIFY(carte()->minimumSizeHint().width() < 800);
    // La disposition de la carte peut finir au tour suivant : la place est relue à chaque essai.
    const auto place = [&] {
        QWidget *c = carte();
        QAbstractButton *d = decision();
        return c && d ? QRect(d->mapTo(c, QPoint(0, 0)), d->size()) : QRect();
    };
    const auto dedans = [&] { return carte() && !place().isNull() && carte()->rect().contains(place()); };
    const auto message = [&] {
        const QSize taille = carte() ? carte()->size() : QSize();
        return QStringLiteral("%1 × %2 dans %3 × %4")
            .arg(place().right())
            .arg(place().bottom())
            .arg(taille.width())
            .arg(taille.height());
    };
    // On failure the message gives the button's right and bottom edges against the card's width
    // and height, enough to see on which side it sticks out.
    QTRY_VERIFY2(dedans(), qPrintable(message()));
    QVERIFY(decision()->width() >= decision()->sizeHint().width());
    b.banc.capturer(QStringLiteral("ecarts-longue-designation"));
}

void TestPanneauEcarts::listeVideEtCaptures()
{
    {
        // The inner block destroys this first bench, with its server and screen, before the empty
        // one is built.
        BancEcarts b(ecartsVaries());
        QVERIFY(b.banc.pret());
        QTRY_VERIFY(b.pret());
        b.banc.capturerDeuxPalettes(QStringLiteral("ecarts-panneau"));
    }
    BancEcarts b(Json::array());
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.panneau() && b.banc.visible(QStringLiteral("ecarts-vide")));
    QCOMPARE(b.banc.trouver<TextePeint>(QStringLiteral("ecarts-titre"))->texte(), "Aucun écart");
    // An empty list shows no chip at all, not even "Tous · 0".
    QVERIFY(b.panneau()->puces().isEmpty());
    QCOMPARE(b.banc.trouver<TextePeint>(QStringLiteral("ecarts-vide"))->texte(),
             "Le terrain correspond au registre : rien à décider. Vous pouvez valider la campagne.");
    b.banc.capturerDeuxPalettes(QStringLiteral("ecarts-vide"));
}

// The test class is declared in a .cpp file with Q_OBJECT, so the generated .moc has to be
// included after it for its meta-object code to be compiled.
QTEST_MAIN(TestPanneauEcarts)
#include "tst_panneau_ecarts.moc"
