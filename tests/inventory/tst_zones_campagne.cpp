// Les zones d'une campagne et leurs équipes, face au serveur factice : qui le menu « Affecter »
// propose, le retrait d'un membre, la réouverture et le contre-comptage d'une zone close, et le
// choix des zones dont les ids partent triés.

#include "banc_inventaire.h"

#include "api/issue_inconnue.h"
#include "inventory/agents_provider.h"
#include "inventory/campagnes_providers.h"
#include "inventory/dialogue_zones.h"
#include "inventory/dialogues_campagne.h"
#include "inventory/ecran_campagne.h"
#include "inventory/zones_a_compter.h"
#include "socle/abonnement.h"
#include "support/affichage_provisoire.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/emplacement.h"
#include "ui/encadre_avis.h"
#include "ui/liste_enregistrements.h"
#include "ui/menu_barre.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

using namespace banc_inventaire;

namespace {

// Mounts the screen of campaign 7 against the fake server and lets a test read and click its zone
// rows. A test gives the rights and the campaign JSON, checks that the bench is ready, registers
// the replies it needs beyond the defaults, waits for lue(), then acts by mouse and checks the
// server's received requests or the bar message. Row actions are painted rather than being
// widgets, so action() finds them by key and cliquer() aims at their rectangle. A null screen or
// section reads as "nothing shown".
struct BancZones {
    BancEcran banc;
    // Guarded pointer: zonesRelues() deletes the screen in mid-test, and the accessors below must
    // then see null rather than a dangling address.
    QPointer<EcranCampagne> ecran;

    BancZones(const QStringList &droits, const Json &campagne) : banc(options(droits))
    {
        // With a bench that is not ready the screen stays null. Tests check banc.pret() right
        // after construction, which reports the failure before any accessor is relied on.
        if (!banc.pret())
            return;
        // The replies are registered before the screen is created, so that its first reads find
        // them. A test can replace one later: the next read of that route gets the new reply.
        servirCommuns(banc);
        banc.serveur.repondre("GET", cheminApiCampagne(7), Reponse::json(Json{{"data", campagne}}));
        banc.serveur.repondre("GET", cheminCampagnes, Reponse::json(Json{{"data", Json::array()}}));
        banc.serveur.repondre("GET", cheminApiCampagne(7, QStringLiteral("/ecarts")),
                              Reponse::json(Json{{"data", Json::array()}}));
        ecran = banc.montrer(new EcranCampagne(*banc.conteneur, 7));
    }

    bool lue() const { return ecran && ecran->lecture()->etat() == VueLecture::Etat::contenu; }
    ZonesACompter *section() const { return ecran ? ecran->zones() : nullptr; }
    // La ligne de la zone est montrée.
    bool ligne(qint64 zone) const
    {
        // Both conditions count: the model can know the zone while the list is still hidden, and a
        // click would then hit nothing.
        return section() && section()->liste()->modele()->ligneDe(zone).has_value() && section()->liste()->isVisible();
    }
    // Returns a copy of the action as it stands now, with its rectangle. Rows are repainted after
    // a read or a change of rights, so look the action up again rather than keeping the result.
    std::optional<ActionLigne> action(qint64 zone, const QString &cle) const
    {
        if (!section())
            return std::nullopt;
        for (const ActionLigne &a : section()->actions(zone))
            if (a.cle == cle)
                return a;
        return std::nullopt;
    }
    // L'action est peinte sur la ligne, active ou non.
    bool a(qint64 zone, const QString &cle) const { return action(zone, cle).has_value(); }
    // Stricter than a(): during a call the "Affecter" menu is still painted but disabled, so a()
    // is true and active() false.
    bool active(qint64 zone, const QString &cle) const
    {
        const std::optional<ActionLigne> trouvee = action(zone, cle);
        return trouvee && trouvee->active;
    }
    void cliquer(qint64 zone, const QString &cle) const
    {
        const std::optional<ActionLigne> trouvee = action(zone, cle);
        // A failed check here leaves this helper, not the calling test, which goes on with the
        // failure recorded. Callers therefore wait for active() first.
        QVERIFY(trouvee);
        // The event goes to the viewport because that is where the table receives mouse input. The
        // field named zone is the action's rectangle, not the zone's id.
        QTest::mouseClick(section()->liste()->tableau()->viewport(), Qt::LeftButton, {}, trouvee->zone.center());
    }
    QStringList textes(qint64 zone) const { return section() ? section()->textes(zone) : QStringList(); }
};

const QString affecter = DelegueZones::actionAffecter;
const QString plus = DelegueListeBase::actionMenu;
// The key is built from the assignment's id, not the user's: for membreJson(13, 2, "Koffi Yao", 2)
// it is retrait(13), and the id in the DELETE path is of the same kind.
QString retrait(qint64 membre)
{
    return DelegueZones::actionRetrait(membre);
}

// Menus are top-level windows, so they are not searched for under the screen. Visibility is
// required because a closed menu can live on until its deletion is processed. Null when none
// matches.
MenuBarre *menuOuvert(const char *cle)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<MenuBarre *>(w);
            menu && menu->objectName() == QLatin1String(cle) && menu->isVisible())
            return menu;
    return nullptr;
}

// Le menu « Plus » d'une zone, ouvert une fois les agents lus et les lignes refaites ; nul s'il
// ne s'ouvre pas.
MenuBarre *ouvrirMenuZone(BancZones &b, qint64 zone)
{
    // The menu's content depends on the agents: opened before they are read, it could lack the
    // counter-count entry that the callers pick by index.
    if (!QTest::qWaitFor([&] { return b.banc.conteneur->lire(agentsInventaireProvider).aValeur(); }))
        return nullptr;
    // processEvents() alone does not guarantee the deletions queued by deleteLater(), so they are
    // flushed explicitly. The click then meets the rebuilt rows, not ones about to vanish.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!QTest::qWaitFor([&] { return b.active(zone, plus); }))
        return nullptr;
    b.cliquer(zone, plus);
    MenuBarre *menu = nullptr;
    // The lambda fills menu while it polls, so the pointer returned is the one that ended the
    // wait. On timeout the result is null, which callers must check.
    return QTest::qWaitFor([&] { return (menu = menuOuvert("menu-zone")) != nullptr; }) ? menu : nullptr;
}

// Awa choisie dans le dialogue du contre-comptage de la zone 21 : le message, et un seul envoi
// à son nom.
void choisirAwaPourLeContreComptage(BancZones &b, DialogueListeBase *dialogue)
{
    dialogue->choix().at(0)->click();
    QTRY_COMPARE(texteBarre(b.banc), "Contre-comptage demandé à Awa Koné.");
    const QList<RequeteRecue> envois =
        b.banc.serveur.requetes("POST", cheminApiCampagne(7, QStringLiteral("/zones/21/recomptage")));
    // The server keeps the requests of the whole test, so this count of one also rules out a
    // double send. It holds for a single call of this helper per bench.
    QCOMPARE(envois.size(), 1);
    QCOMPARE(QString::fromStdString(envois.at(0).json->dump()), R"({"user_id":1})");
}

// Labels come back in display order, so a comparison checks the order as well as the content. The
// menu must not be null.
QStringList libelles(MenuBarre *menu)
{
    QStringList l;
    for (LigneMenu *ligne : menu->lignes())
        l << ligne->entree().libelle;
    return l;
}

// The index follows the order given by libelles(): in a closed zone's menu, 0 reopens it and 1,
// when present, asks for a counter-count. An index out of range is a programming error, not a
// tested case.
void choisir(MenuBarre *menu, int index)
{
    LigneMenu *ligne = menu->lignes().at(index);
    QTest::mouseClick(ligne, Qt::LeftButton, {}, ligne->rect().center());
}

} // namespace

// Slots with a _data twin run once per row of it. The tests that need a screen build their own
// bench, so replies and received requests do not carry over; the text scale does, which is why
// nomsDeLieuxCoupesDansLeChoix() puts it back.
class TestZonesCampagne : public QObject {
    Q_OBJECT

private slots:
    void affecterProposeCeuxQuiNeComptentPas();
    void touteLEquipeDejaLaPasDeMenu();
    void sansLaListeDesAgentsPasDeMenu();
    void retirerUnMembre();
    void contreComptage_data();
    void contreComptage();
    void contreComptageChoisiPendantUneRelecture();
    void rouvrirUneZone();
    void relectureMiseAJourSurPlace();
    void choixDesZones();
    void zonesRelues_data();
    void zonesRelues();
    void nomsDeLieuxCoupesDansLeChoix_data();
    void nomsDeLieuxCoupesDansLeChoix();
    void sansLesLieuxPasDeChoixEtLeMessageLeDit();
    void entreesSuiventLaTailleDuTexte_data();
    void entreesSuiventLaTailleDuTexte();
};

void TestZonesCampagne::affecterProposeCeuxQuiNeComptentPas()
{
    BancZones b({"inventaires.gerer"}, campagneJson(7, "brouillon", deuxZones()));
    QVERIFY(b.banc.pret());
    b.banc.serveur.repondre("POST", cheminApiCampagne(7, QStringLiteral("/affectations")),
                            Reponse::json(Json{{"ok", true}}, 201));
    QTRY_VERIFY(b.lue());
    // Waiting for the active state, not just the painted one, matters: a click on a disabled
    // action would open nothing.
    QTRY_VERIFY(b.active(21, affecter));
    QCOMPARE(DelegueZones::infoBulle(affecter), "Affecter un agent");
    b.cliquer(21, affecter);
    MenuBarre *menu = nullptr;
    QTRY_VERIFY((menu = menuOuvert("menu-affecter")));
    // Koffi compte déjà dans le bureau.
    QCOMPARE(libelles(menu), QStringList({"Awa Koné · Administrateur"}));
    choisir(menu, 0);
    // The click returns before the request reaches the server, so the count is awaited first.
    // Reading at(0) without that wait could index an empty list.
    QTRY_COMPARE(b.banc.serveur.requetes("POST", cheminApiCampagne(7, QStringLiteral("/affectations"))).size(), 1);
    const Json corps =
        *b.banc.serveur.requetes("POST", cheminApiCampagne(7, QStringLiteral("/affectations"))).at(0).json;
    // The body carries the zone's id and the user's id: 21 for the office, 1 for Awa.
    QCOMPARE(corps.at("zone_id").get<qint64>(), 21);
    QCOMPARE(corps.at("user_id").get<qint64>(), 1);
    QTRY_COMPARE(texteBarre(b.banc), "Awa Koné compte « Bureau de la direction ».");
}

void TestZonesCampagne::touteLEquipeDejaLaPasDeMenu()
{
    // Awa is on the first pass and Koffi on the second. Belonging to either pass is enough to be
    // left out of the menu, so nobody remains to propose.
    Json zones = Json::array({zoneJson(
        21, 3, "Bureau", "a_faire", Json::array({membreJson(11, 1, "Awa Koné"), membreJson(13, 2, "Koffi Yao", 2)}))});
    BancZones b({"inventaires.gerer"}, campagneJson(7, "ouverte", zones));
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.lue());
    QTRY_VERIFY(b.ligne(21));
    // The removal button of assignment 13 shows that the row and its team are painted, which gives
    // the absence checked next its meaning.
    QTRY_VERIFY(b.a(21, retrait(13)));
    QVERIFY(!b.a(21, affecter));
}

void TestZonesCampagne::sansLaListeDesAgentsPasDeMenu()
{
    BancZones b({"inventaires.gerer"}, campagneJson(7, "brouillon", deuxZones()));
    QVERIFY(b.banc.pret());
    b.banc.serveur.repondre("GET", cheminCampagnes + QStringLiteral("/agents"),
                            Reponse::erreur(500, QStringLiteral("Panne.")));
    // The agents may already have been read with the common reply. Invalidating forces a new read,
    // which gets the 500 just registered.
    b.banc.conteneur->invalider(agentsInventaireProvider);
    QTRY_VERIFY(b.lue());
    QTRY_VERIFY(b.banc.conteneur->lire(agentsInventaireProvider).aErreur());
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The campaign is still displayed although the agents failed: the rows stay, and just the
    // assignment menu goes. Both zones are checked, the staffed one and the empty one.
    QTRY_VERIFY(b.ligne(22));
    QVERIFY(!b.a(21, affecter));
    QVERIFY(!b.a(22, affecter));
}

void TestZonesCampagne::retirerUnMembre()
{
    BancZones b({"inventaires.gerer"}, campagneJson(7, "ouverte", deuxZones()));
    QVERIFY(b.banc.pret());
    // The reply is held back so that the page stays busy long enough to be observed. Sent at once,
    // it could end that state before the checks below ran.
    b.banc.serveur.repondre("DELETE", cheminApiCampagne(7, QStringLiteral("/affectations/11")),
                            Reponse::json(Json{{"ok", true}}).retenir());
    QTRY_VERIFY(b.lue());
    QTRY_VERIFY(b.active(21, retrait(11)));
    QCOMPARE(DelegueZones::infoBulle(retrait(11)), "Retirer de la zone");
    b.cliquer(21, retrait(11));
    // Pendant l'appel, plus aucun bouton de retrait et les menus désactivés.
    QTRY_VERIFY(b.ecran->etat().occupe);
    QTRY_VERIFY(!b.a(21, retrait(11)));
    // Unlike the removal buttons, which disappear, the menu of zone 22 must remain painted and be
    // inactive, hence the two conditions together.
    QTRY_VERIFY(b.a(22, affecter) && !b.active(22, affecter));
    // La page est occupée avant que la demande n'arrive au serveur : l'attendre avant de répondre.
    QTRY_COMPARE(b.banc.serveur.nombreRetenues(), 1);
    QCOMPARE(b.banc.serveur.relacher(), 1);
    QTRY_COMPARE(texteBarre(b.banc), "Koffi Yao retiré de la zone.");
    QCOMPARE(b.banc.serveur.requetes("DELETE", cheminApiCampagne(7, QStringLiteral("/affectations/11"))).size(), 1);
    // Sans droit de gérer : ni retrait ni menu, « Pas d’agent » pour la zone vide.
    b.banc.changerDroits({"inventaires.compter"}, true);
    // The two conditions are awaited together: the button's absence alone would also be true while
    // the list is gone.
    QTRY_VERIFY(b.ligne(22) && !b.a(21, retrait(11)));
    QVERIFY(!b.a(22, affecter));
    QVERIFY(b.textes(22).contains(QStringLiteral("Pas d’agent")));
}

void TestZonesCampagne::contreComptage_data()
{
    QTest::addColumn<bool>("dejaRecomptee");
    QTest::addRow("première demande") << false;
    QTest::addRow("déjà contre-comptée") << true;
}

void TestZonesCampagne::contreComptage()
{
    QFETCH(bool, dejaRecomptee);
    // The last argument of membreJson is the pass: Koffi has the first by default, Awa the second.
    // This separates "already in the team" from "already counted first", and just the latter bars
    // someone from the counter-count.
    Json zone = zoneJson(21, 3, "Bureau de la direction", "close",
                         Json::array({membreJson(11, 2, "Koffi Yao"), membreJson(12, 1, "Awa Koné", 2)}));
    zone["recomptage"] = dejaRecomptee;
    if (dejaRecomptee)
        zone["recompte_le"] = "2026-01-07T10:00:00Z";
    BancZones b({"inventaires.gerer"}, campagneJson(7, "ouverte", Json::array({zone})));
    QVERIFY(b.banc.pret());
    b.banc.serveur.repondre("POST", cheminApiCampagne(7, QStringLiteral("/zones/21/recomptage")),
                            Reponse::json(Json{{"ok", true}}));
    QTRY_VERIFY(b.lue());
    MenuBarre *menu = ouvrirMenuZone(b, 21);
    QVERIFY(menu);
    // A zone already counter-counted cannot be sent for another one: reopening is the sole entry
    // left. The menu is closed by hand since nothing is chosen in it.
    if (dejaRecomptee) {
        QCOMPARE(libelles(menu), QStringList({"Rouvrir la zone"}));
        menu->close();
        return;
    }
    QCOMPARE(libelles(menu), QStringList({"Rouvrir la zone", "Demander un contre-comptage"}));
    choisir(menu, 1);
    DialogueListeBase *dialogue = nullptr;
    QTRY_VERIFY((dialogue = dialogueOuvert<DialogueListeBase>(b.banc)));
    QCOMPARE(dialogue->objectName(), "dialogue-contre-comptage");
    QStringList noms;
    for (QAbstractButton *choix : dialogue->choix())
        noms << choix->text();
    // Koffi a compté au premier passage ; Awa, au contre-comptage seulement, peut repasser.
    QCOMPARE(noms, QStringList({"Awa Koné"}));
    b.banc.capturerDeuxPalettes(QStringLiteral("campagne-contre-comptage"));
    choisirAwaPourLeContreComptage(b, dialogue);
}

void TestZonesCampagne::contreComptageChoisiPendantUneRelecture()
{
    const Json zone = zoneJson(21, 3, "Bureau de la direction", "close", Json::array({membreJson(11, 2, "Koffi Yao")}));
    BancZones b({"inventaires.gerer"}, campagneJson(7, "ouverte", Json::array({zone})));
    QVERIFY(b.banc.pret());
    b.banc.serveur.repondre("POST", cheminApiCampagne(7, QStringLiteral("/zones/21/recomptage")),
                            Reponse::json(Json{{"ok", true}}));
    QTRY_VERIFY(b.lue());
    MenuBarre *menu = ouvrirMenuZone(b, 21);
    QVERIFY(menu);
    choisir(menu, 1);
    DialogueListeBase *dialogue = nullptr;
    QTRY_VERIFY((dialogue = dialogueOuvert<DialogueListeBase>(b.banc)));
    // One candidate, because Koffi made the first pass. The helper's click on choice 0 is
    // therefore on Awa.
    QCOMPARE(dialogue->choix().size(), 1);
    // La campagne relue pendant que le dialogue est ouvert (F5, une autre action) : le choix tient.
    const int lectures = b.banc.lectures(cheminApiCampagne(7)).size();
    b.banc.conteneur->invalider(campagneProvider(7));
    b.banc.conteneur->invalider(agentsInventaireProvider);
    QTRY_COMPARE(b.banc.lectures(cheminApiCampagne(7)).size(), lectures + 1);
    // A request received is not yet a reply applied. Both reads must be over before the events are
    // flushed, or the dialogue would be checked before the page had a chance to rebuild.
    QTRY_VERIFY(!b.banc.conteneur->lire(campagneProvider(7)).enChargement());
    QTRY_VERIFY(!b.banc.conteneur->lire(agentsInventaireProvider).enChargement());
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Comparing addresses tells the same dialogue from an identical one reopened in its place; the
    // pointer used next must still be the living one.
    QVERIFY(dialogueOuvert<DialogueListeBase>(b.banc) == dialogue);
    choisirAwaPourLeContreComptage(b, dialogue);
}

void TestZonesCampagne::rouvrirUneZone()
{
    // The zones are built in the closed state because the menu entry wanted here, reopening,
    // belongs to a closed zone.
    BancZones b({"inventaires.gerer"}, campagneJson(7, "ouverte", deuxZones("close")));
    QVERIFY(b.banc.pret());
    b.banc.serveur.repondre("POST", cheminApiCampagne(7, QStringLiteral("/zones/22/reouverture")),
                            Reponse::json(Json{{"ok", true}}));
    QTRY_VERIFY(b.lue());
    QTRY_VERIFY(b.active(22, plus));
    b.cliquer(22, plus);
    MenuBarre *menu = nullptr;
    QTRY_VERIFY((menu = menuOuvert("menu-zone")));
    // Reopening comes first whether or not the counter-count is offered, so this index does not
    // depend on the agents having been read.
    choisir(menu, 0);
    QTRY_COMPARE(texteBarre(b.banc), "« Secrétariat » est rouverte.");
    // Aucune confirmation pour une action de zone.
    QVERIFY(!HoteDialogues::dessus(&b.banc.fenetre));
}

void TestZonesCampagne::relectureMiseAJourSurPlace()
{
    BancZones b({"inventaires.gerer"}, campagneJson(7, "ouverte", deuxZones()));
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.lue() && b.ligne(21));
    // The second text of a row is its progress, found over expected. It is checked before the
    // change so that "2 sur 2" later can come from the new read alone.
    QCOMPARE(b.textes(21).at(1), QStringLiteral("1 sur 2"));
    ZonesACompter *section = b.section();
    int remises = 0;
    // A reset makes a view drop its selection and current row. The counter is connected before the
    // second read so that none is missed.
    connect(section->liste()->modele(), &QAbstractItemModel::modelReset, this, [&remises] { ++remises; });
    Json zones = deuxZones();
    // Index 0 is zone 21. Only its found count changes, so the ids and their order stay the same
    // and an update in place is possible.
    zones[0]["trouves"] = 2;
    b.banc.serveur.repondre("GET", cheminApiCampagne(7),
                            Reponse::json(Json{{"data", campagneJson(7, "ouverte", zones)}}));
    b.banc.conteneur->invalider(campagneProvider(7));
    // Les mêmes zones relues : la même section, ses lignes mises à jour sans tout refaire.
    QTRY_COMPARE(b.textes(21).at(1), QStringLiteral("2 sur 2"));
    QCOMPARE(b.section(), section);
    QCOMPARE(remises, 0);
    b.banc.capturerDeuxPalettes(QStringLiteral("campagne-zones-liste"));
}

void TestZonesCampagne::choixDesZones()
{
    // The zones are served in reverse order, places 4 then 3, so sorted ids at the end cannot come
    // from the order received.
    Json zones = Json::array({zoneJson(22, 4, "Secrétariat", "a_faire", Json::array()),
                              zoneJson(21, 3, "Bureau de la direction", "a_faire", Json::array())});
    BancZones b({"inventaires.gerer"}, campagneJson(7, "brouillon", zones));
    QVERIFY(b.banc.pret());
    // The first PUT is refused and the second accepted, which lets one dialogue go through both
    // outcomes.
    b.banc.serveur.repondreSuite("PUT", cheminApiCampagne(7, QStringLiteral("/zones")),
                                 {Reponse::erreur(422, QStringLiteral("Un des lieux choisis n’existe pas.")),
                                  Reponse::json(Json{{"data", campagneJson(7, "brouillon", zones)}})});
    QTRY_VERIFY(b.lue());
    QTRY_VERIFY(b.banc.visible(QStringLiteral("choisir-zones")));
    b.banc.trouver<QAbstractButton>(QStringLiteral("choisir-zones"))->click();
    DialogueZones *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueZones>(b.banc)));
    QVERIFY(!d->fermableParClicExterieur());
    // Boxes are addressed by place id, not zone id: zones 21 and 22 are places 3 and 4, ticked
    // from the start, while 9 is not in the campaign.
    QVERIFY(d->caseDe(3)->isChecked() && d->caseDe(4)->isChecked() && !d->caseDe(9)->isChecked());
    // The dialogue's texts are painted by TextePeint, so they are collected from those widgets.
    // The list is rebuilt at each call and follows the ticks.
    const auto textes = [d] {
        QStringList t;
        for (const TextePeint *texte : d->findChildren<TextePeint *>())
            t << texte->texte();
        return t;
    };
    QVERIFY(textes().contains(QStringLiteral("2 lieux choisis")));
    b.banc.capturerDeuxPalettes(QStringLiteral("campagne-choix-zones"));

    // Rien de coché : l'erreur, et rien n'est envoyé.
    d->caseDe(3)->setChecked(false);
    d->caseDe(4)->setChecked(false);
    QVERIFY(textes().contains(QStringLiteral("0 lieu choisi")));
    d->envoyer();
    QCOMPARE(d->erreur().value_or(QString()), "Choisissez au moins un lieu à compter.");
    QVERIFY(b.banc.serveur.requetes("PUT", cheminApiCampagne(7, QStringLiteral("/zones"))).isEmpty());

    // Cocher un parent ne coche pas ses enfants ; les ids partent triés.
    d->caseDe(9)->setChecked(true);
    d->caseDe(1)->setChecked(true);
    d->caseDe(4)->setChecked(true);
    QVERIFY(!d->caseDe(3)->isChecked());
    d->envoyer();
    QTRY_COMPARE(d->erreur().value_or(QString()), "Un des lieux choisis n’existe pas.");
    QVERIFY(dialogueOuvert<DialogueZones>(b.banc));
    // Nothing is ticked again before this second send: the refusal must have left both the
    // dialogue and its selection intact.
    d->envoyer();
    QTRY_VERIFY(!dialogueOuvert<DialogueZones>(b.banc));
    const QList<RequeteRecue> envois = b.banc.serveur.requetes("PUT", cheminApiCampagne(7, QStringLiteral("/zones")));
    // Two sends, the refused one and the accepted one. The attempt with nothing ticked is not
    // among them, and at(1) is the accepted body.
    QCOMPARE(envois.size(), 2);
    QCOMPARE(QString::fromStdString(envois.at(1).json->dump()), R"({"lieux":[1,4,9]})");
}

void TestZonesCampagne::zonesRelues_data()
{
    QTest::addColumn<bool>("reponsePerdue");
    QTest::newRow("réponse perdue") << true;
    QTest::newRow("page quittée pendant l'envoi") << false;
}

// Les zones ont peut-être changé, ou changé sans la page : la campagne et la liste des campagnes
// se relisent quand même ; perdue, le dialogue reste ouvert avec le choix.
void TestZonesCampagne::zonesRelues()
{
    QFETCH(bool, reponsePerdue);
    BancZones b({"inventaires.gerer"}, campagneJson(7, "brouillon", deuxZones()));
    QVERIFY(b.banc.pret());
    const QString chemin = cheminApiCampagne(7, QStringLiteral("/zones"));
    // A cut connection leaves the client unable to tell whether the change was made. In the other
    // case the reply is held until the page has been destroyed.
    b.banc.serveur.repondre("PUT", chemin,
                            reponsePerdue
                                ? Reponse::coupure()
                                : Reponse::json(Json{{"data", campagneJson(7, "brouillon", deuxZones())}}).retenir());
    // The subscription belongs to the test and not to the page, so the list is still watched after
    // the page is deleted. Its callback is empty because the reads are counted on the server side.
    Abonnement liste(*b.banc.conteneur);
    liste.surveiller(campagnesProvider, [](const auto &) {});
    QTRY_VERIFY(b.lue());
    // The first read must be finished before the counts are taken, otherwise it could pass for the
    // reread expected at the end.
    QTRY_VERIFY(!b.banc.conteneur->lire(campagnesProvider).enChargement());
    const qsizetype campagnes = b.banc.lectures(cheminCampagnes).size();
    const qsizetype campagne = b.banc.lectures(cheminApiCampagne(7)).size();
    QTRY_VERIFY(b.banc.visible(QStringLiteral("choisir-zones")));
    b.banc.trouver<QAbstractButton>(QStringLiteral("choisir-zones"))->click();
    DialogueZones *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueZones>(b.banc)));
    d->caseDe(9)->setChecked(true);
    d->envoyer();
    if (reponsePerdue) {
        QTRY_COMPARE(d->erreur().value_or(QString()), ErreurIssueInconnue().message());
        QCOMPARE(dialogueOuvert<DialogueZones>(b.banc), d);
        QVERIFY(d->caseDe(9)->isChecked());
        QTRY_VERIFY(b.banc.lectures(cheminApiCampagne(7)).size() > campagne);
    } else {
        // The request must have reached the server before the page goes. Deleted earlier, the page
        // might never have sent it, and there would be no reply to release.
        QTRY_COMPARE(b.banc.serveur.nombreRetenues(), 1);
        // Deleted at once rather than with deleteLater(), so the page is certainly gone when the
        // reply is released on the next line.
        delete b.ecran.data();
        QCOMPARE(b.banc.serveur.relacher(), 1);
    }
    // Common to both cases. A strict "greater than" is used since the number of rereads does not
    // matter, just that one took place.
    QTRY_VERIFY(b.banc.lectures(cheminCampagnes).size() > campagnes);
}

void TestZonesCampagne::nomsDeLieuxCoupesDansLeChoix_data()
{
    QTest::addColumn<double>("facteur");
    QTest::addRow("texte normal") << 1.0;
    QTest::addRow("texte très grand") << 1.3;
}

void TestZonesCampagne::nomsDeLieuxCoupesDansLeChoix()
{
    QFETCH(double, facteur);
    // The scale is set before the bench is built so that the widgets take their measurements from
    // it. It applies to the whole process, hence the return to 1.0 at the end.
    definirFacteurTexte(facteur);
    BancEcran::installerPalette(paletteClaire);
    BancZones b({"inventaires.gerer"}, campagneJson(7, "brouillon", deuxZones()));
    QVERIFY(b.banc.pret());
    const std::string longNom = "Magasin central des pièces détachées, réserve du deuxième étage, allée B, "
                                "rayonnages du fond côté quai de chargement";
    b.banc.serveur.repondre(
        "GET", QStringLiteral("/api/dossiers/3/lieux"),
        Reponse::json(donneesJson(Json::array(
            {lieuJson(1, "Siège", "1"), lieuJson(3, longNom, "1/3", 1, Json{{"zone_inventaire", true}})}))));
    // A fixed window size makes the available width, and so the cut in the name, independent of
    // the machine's default.
    b.banc.fenetre.resize(1280, 800);
    QTRY_VERIFY(b.lue());
    QTRY_VERIFY(b.banc.visible(QStringLiteral("choisir-zones")));
    b.banc.trouver<QAbstractButton>(QStringLiteral("choisir-zones"))->click();
    DialogueZones *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueZones>(b.banc)));
    QCheckBox *boite = d->caseDe(3);
    // The name is cut once the layout has given the box its width, so the ellipsis is awaited. The
    // tooltip must then hold the whole name, the only place left to read it.
    QTRY_VERIFY(boite->text().endsWith(QStringLiteral("…")));
    QCOMPARE(boite->toolTip(), QString::fromStdString(longNom));
    QVERIFY(boite->fontMetrics().horizontalAdvance(boite->text()) <= boite->width());
    // La pastille reste entière dans le dialogue.
    Pastille *pastille = nullptr;
    for (Pastille *p : d->findChildren<Pastille *>())
        if (p->texte() == QStringLiteral("zone d’inventaire"))
            pastille = p;
    QVERIFY(pastille);
    // The badge's position is relative to its parent, so it is converted to the dialogue's
    // coordinates before testing that it fits inside.
    const QRect place(pastille->mapTo(d, QPoint(0, 0)), pastille->size());
    QVERIFY(d->rect().contains(place));
    // Being inside the dialogue is not enough: a badge squeezed below its preferred width would
    // clip its text. The long name has to give way instead.
    QVERIFY(pastille->width() >= pastille->sizeHint().width());
    b.banc.capturerDeuxPalettes(facteur > 1 ? QStringLiteral("campagne-choix-zones-long-1280-tres-grand")
                                            : QStringLiteral("campagne-choix-zones-long-1280"));
    definirFacteurTexte(1.0);
    BancEcran::installerPalette(paletteClaire);
}

void TestZonesCampagne::sansLesLieuxPasDeChoixEtLeMessageLeDit()
{
    BancZones b({"inventaires.gerer"}, campagneJson(7, "brouillon", deuxZones()));
    QVERIFY(b.banc.pret());
    // Registered after the common replies, this failure replaces the normal list of places.
    b.banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/lieux"),
                            Reponse::erreur(503, QStringLiteral("Serveur en maintenance.")));
    QTRY_VERIFY(b.lue());
    QTRY_VERIFY(b.banc.visible(QStringLiteral("choisir-zones")));
    b.banc.trouver<QAbstractButton>(QStringLiteral("choisir-zones"))->click();
    // The places are needed to build the choice, so the failure is reported in the bar instead of
    // showing an empty dialogue. The text is the client's wording for a 503; the server's own
    // message does not appear.
    QTRY_COMPARE(texteBarre(b.banc), "Les lieux du dossier n’ont pas pu être lus : Le serveur a rencontré une erreur "
                                     "(503). Réessayez ; si cela continue, prévenez votre administrateur.");
    QVERIFY(!dialogueOuvert<DialogueZones>(b.banc));
}

// The macro needs just the class declaration, so the slots defined after it are still part of the
// run.
QTEST_MAIN(TestZonesCampagne)
// Une entrée de choix garde 44 px (titre seul) et 56 px (titre et détail) au texte normal ; au
// plus grand, elle grandit avec ses lignes, qui gardent leur marge au lieu de toucher ses bords.
void TestZonesCampagne::entreesSuiventLaTailleDuTexte_data()
{
    QTest::addColumn<double>("facteur");
    QTest::addRow("texte normal") << 1.0;
    QTest::addRow("texte très grand") << 1.3;
}

void TestZonesCampagne::entreesSuiventLaTailleDuTexte()
{
    QFETCH(double, facteur);
    AffichageProvisoire affichage(facteur);
    // The dialogue is never shown: the entries' preferred heights are enough here, with no bench
    // or server.
    DialogueListe<bool> d(QStringLiteral("Contre-comptage"), QStringLiteral("Qui recompte la zone ?"), 480);
    QAbstractButton *seul =
        d.ajouterChoix(QStringLiteral("user"), QStringLiteral("Awa Koné"), QString(), true, QStringLiteral("seul"));
    QAbstractButton *double_ = d.ajouterChoix(QStringLiteral("user"), QStringLiteral("Koffi Yao"),
                                              QStringLiteral("Administrateur"), true, QStringLiteral("double"));
    // Line heights are measured under the scale in force, so the margins computed below compare an
    // entry with its text at the same scale.
    const qreal titre = TextePeint::hauteurLigne(styleCorps());
    const qreal detail = TextePeint::hauteurLigne(styleSecondaire());
    // Exact heights are required at normal scale alone; at 1.3 they depend on the enlarged lines,
    // and just the margins are checked.
    if (facteur == 1.0) {
        QCOMPARE(seul->sizeHint().height(), 44);
        QCOMPARE(double_->sizeHint().height(), 56);
    }
    // La marge autour des lignes ne rétrécit pas quand le texte grandit.
    QVERIFY(seul->sizeHint().height() - titre >= 24);
    // Two lines share a smaller margin: 56 - 18 leaves at most 38 px for title and detail
    // together. The measured margin is printed on failure, since the condition alone would not
    // show by how much it falls short.
    QVERIFY2(double_->sizeHint().height() - titre - detail >= 18,
             qPrintable(QString::number(double_->sizeHint().height() - titre - detail)));
}

#include "tst_zones_campagne.moc"
