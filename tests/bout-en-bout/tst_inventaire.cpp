// Une campagne d'inventaire de bout en bout, contre le serveur d'essai : créée depuis la liste,
// deux zones choisies et un agent chacune, ouverte, comptée par le terrain, close, chaque écart
// décidé, puis validée ; le registre suit les décisions. Captures de chaque état, clair et sombre.

#include "application_essai.h"
#include "inventory/campagnes_providers.h"
#include "inventory/carte_ecart.h"
#include "inventory/dialogue_nouvelle_campagne.h"
#include "inventory/dialogue_zones.h"
#include "inventory/dialogues_campagne.h"
#include "inventory/ecran_campagne.h"
#include "inventory/ecran_inventaires.h"
#include "inventory/panneau_ecarts.h"
#include "inventory/zones_a_compter.h"
#include "outils_inventaire.h"
#include "shell/demarrage.h"
#include "shell/routes.h"
#include "socle/conteneur.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "support/capture.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/dialogue_confirmation.h"
#include "ui/emplacement.h"
#include "ui/liste_enregistrements.h"
#include "ui/menu_barre.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// Searches the application's top-level widgets, since a menu opens in its own window. Visibility
// is tested because a menu already used may still exist, hidden, under the same name. Returns null
// while nothing matches, so callers can poll it.
MenuBarre *menuOuvert(const char *cle)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<MenuBarre *>(w);
            menu && menu->objectName() == QLatin1String(cle) && menu->isVisible())
            return menu;
    return nullptr;
}

} // namespace

// A single campaign goes through its whole life: draft, open, fieldwork closed, validated. The
// test acts through the screen as the office and through a second client as the field, and waits
// for the screen to show each new state before going on. The scenario and the small helpers share
// the campaign screen held in ecran_.
class TestInventaire : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void campagneDeLaCreationALaValidation();

private:
    void capturer(const QString &nom) { app_.capturer(nom); }
    // Confirme le dialogue de confirmation ouvert par `bouton`.
    void confirmer(QAbstractButton *bouton);
    // False while the screen is absent, so it can be polled before the page has been built.
    bool lue() const { return ecran_ && ecran_->lecture()->etat() == VueLecture::Etat::contenu; }
    // Empty while there is no screen or no campaign loaded. A comparison with an expected status
    // then simply fails and is retried, with no null dereference during a reload.
    std::optional<StatutCampagne> statut() const
    {
        return ecran_ && ecran_->campagne() ? std::optional<StatutCampagne>(ecran_->campagne()->statut) : std::nullopt;
    }

    ApplicationEssai app_;
    // Becomes null by itself if the router destroys the screen; the helpers above rely on this
    // when they test it.
    QPointer<EcranCampagne> ecran_;
};

// Accepts the result of findChild directly: a button that was not found is null and stops at the
// first check.
void TestInventaire::confirmer(QAbstractButton *bouton)
{
    QVERIFY(bouton);
    // A click on a disabled button does nothing, so the wait comes first.
    QTRY_VERIFY_WITH_TIMEOUT(bouton->isEnabled(), 10000);
    bouton->click();
    DialogueConfirmation *d = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((d = dialogueOuvert<DialogueConfirmation>(app_.fenetre.get())), 10000);
    d->boutonConfirmer()->click();
    // Waits until the dialog is gone, so that the next search for a confirmation cannot find this
    // one again.
    QTRY_VERIFY(!dialogueOuvert<DialogueConfirmation>(app_.fenetre.get()));
}

void TestInventaire::campagneDeLaCreationALaValidation()
{
    app_.demarrerConnecte();
    // Failed checks in the start-up helper do not stop the caller, hence this explicit test.
    if (QTest::currentTestFailed())
        return;
    const std::shared_ptr<Routeur> routeur = app_.routeur();

    // La liste : les deux campagnes du dossier d'exemple.
    routeur->aller(QStringLiteral("/inventaires"));
    EcranInventaires *liste = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((liste = app_.fenetre->findChild<EcranInventaires *>()), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(liste->lecture()->etat(), VueLecture::Etat::contenu, 10000);
    QCOMPARE(liste->modele()->rowCount(), 2);
    capturer(QStringLiteral("inventaire-liste"));

    // Créer : la page de la nouvelle campagne.
    liste->nouvelle()->click();
    DialogueNouvelleCampagne *creation = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((creation = dialogueOuvert<DialogueNouvelleCampagne>(app_.fenetre.get())), 10000);
    creation->champNom()->controleur()->saisir(QStringLiteral("Inventaire de fin d’année"));
    creation->boutonAction()->click();
    QTRY_VERIFY_WITH_TIMEOUT(routeur->location().startsWith(QStringLiteral("/inventaires/")), 10000);
    // In "/inventaires/12", field 2 is "12". The id is used later to send the counts and to reload
    // the campaign.
    const qint64 id = routeur->location().section(u'/', 2).toLongLong();
    QVERIFY(id > 0);
    QTRY_VERIFY_WITH_TIMEOUT((ecran_ = app_.fenetre->findChild<EcranCampagne *>()), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(lue(), 10000);
    QCOMPARE(statut(), StatutCampagne::brouillon);

    // Deux zones : le bureau de la direction et la salle de réunion.
    auto *choisir = ecran_->findChild<QAbstractButton *>(QStringLiteral("choisir-zones"));
    QVERIFY(choisir);
    choisir->click();
    DialogueZones *zones = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((zones = dialogueOuvert<DialogueZones>(app_.fenetre.get())), 10000);
    // Décocher retire du choix : on parcourt une copie, pas l'ensemble qui change.
    const QSet<qint64> coches = zones->etat().choisis;
    // Starting from an empty choice makes the result independent of what the dialog had ticked in
    // advance: after the two ticks below, exactly two zones are expected.
    for (const qint64 lieu : coches)
        zones->caseDe(lieu)->setChecked(false);
    zones->caseDe(3)->setChecked(true);
    zones->caseDe(6)->setChecked(true);
    capturer(QStringLiteral("inventaire-zones"));
    zones->boutonAction()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialogueOuvert<DialogueZones>(app_.fenetre.get()), 10000);
    // The dialog closes before the reloaded campaign is certain to be on screen, so the zones are
    // awaited separately.
    QTRY_VERIFY_WITH_TIMEOUT(ecran_->campagne() && ecran_->campagne()->zones.size() == 2, 20000);

    // Un agent par zone, le premier que le menu propose.
    for (int i = 0; i < 2; ++i) {
        // The id is copied out, because the campaign is read again after each assignment and its
        // list of zones may be replaced.
        const qint64 zone = ecran_->campagne()->zones.at(i).id;
        // « Affecter » est peint sur la ligne de la zone, dans la liste des zones.
        const auto affecter = [this, zone]() -> std::optional<ActionLigne> {
            // The action has no widget of its own, so it is found through the rectangle the list
            // reports for it. An inactive action is ignored, which makes the wait below last until
            // it can be clicked.
            if (!ecran_->zones())
                return std::nullopt;
            for (const ActionLigne &a : ecran_->zones()->actions(zone))
                if (a.cle == DelegueZones::actionAffecter && a.active)
                    return a;
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(affecter().has_value(), 10000);
        // The rectangle is asked for again at the moment of the click, in case the list was laid
        // out anew since the wait.
        QTest::mouseClick(ecran_->zones()->liste()->tableau()->viewport(), Qt::LeftButton, {},
                          affecter()->zone.center());
        MenuBarre *menu = nullptr;
        QTRY_VERIFY((menu = menuOuvert("menu-affecter")));
        // Deux utilisateurs au dossier : l'un au bureau, l'autre à la salle.
        LigneMenu *ligne = menu->lignes().at(1 - i);
        QTest::mouseClick(ligne, Qt::LeftButton, {}, ligne->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(BarreMessages::de(ecran_)->texteCourant().contains(QStringLiteral(" compte « ")),
                                 10000);
        // This is the check that settles the second turn: the message of the first one has the
        // same wording and may still be displayed.
        QTRY_VERIFY_WITH_TIMEOUT(ecran_->campagne()->zones.at(i).equipe.size() == 1, 10000);
    }
    capturer(QStringLiteral("inventaire-preparation"));

    confirmer(ecran_->findChild<QAbstractButton *>(QStringLiteral("ouvrir-campagne")));
    QTRY_COMPARE_WITH_TIMEOUT(statut(), StatutCampagne::ouverte, 10000);
    capturer(QStringLiteral("inventaire-ouverte"));

    // Le terrain compte : le bureau sans son dernier bien, avec un bien de la salle et un code
    // inconnu ; la salle sans le bien vu au bureau.
    const auto terrain = clientInventaire(app_.serveur->adresse());
    // Both zones are copied before the counts are sent, as the campaign held by the screen is
    // reloaded afterwards. The first zone is taken as the office and the second as the meeting
    // room.
    const ZoneCampagne bureau = ecran_->campagne()->zones.at(0);
    const ZoneCampagne salle = ecran_->campagne()->zones.at(1);
    const auto biensBureau = biensDuLieu(*terrain, bureau.lieuId);
    const auto biensSalle = biensDuLieu(*terrain, salle.lieuId);
    // Each place needs two items: one is left out of its own count, and at least one must remain
    // to be counted.
    QVERIFY(biensBureau.size() >= 2 && biensSalle.size() >= 2);
    QStringList codesBureau;
    // Stops before the last item: with three items, only 0 and 1 are scanned. In each pair, first
    // is the item's id and second its code.
    for (int i = 0; i + 1 < biensBureau.size(); ++i)
        codesBureau << biensBureau.at(i).second;
    // Kept for the very last check, where the register must place this item in the office.
    const qint64 deplace = biensSalle.constLast().first;
    codesBureau << biensSalle.constLast().second << QStringLiteral("INCONNU-42");
    QStringList codesSalle;
    for (int i = 0; i + 1 < biensSalle.size(); ++i)
        codesSalle << biensSalle.at(i).second;
    // These two counts produce three discrepancies: the office's last item is missing, the room's
    // last item is seen in the wrong place, and one code matches nothing.
    releverZone(*terrain, id, bureau.id, codesBureau);
    releverZone(*terrain, id, salle.id, codesSalle);
    // F5 relit la campagne.
    app_.conteneur->invalider(campagneProvider(id));
    // The counts were sent by another client, so the screen learns of them only through the reload
    // requested just above.
    QTRY_VERIFY_WITH_TIMEOUT(ecran_->campagne()->zones.at(0).statut == u"close" &&
                                 ecran_->campagne()->zones.at(1).statut == u"close",
                             10000);
    capturer(QStringLiteral("inventaire-comptee"));

    confirmer(ecran_->findChild<QAbstractButton *>(QStringLiteral("clore-terrain")));
    QTRY_COMPARE_WITH_TIMEOUT(statut(), StatutCampagne::terrainClos, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ecran_->panneauEcarts() && ecran_->panneauEcarts()->cartes().size() == 3, 10000);
    capturer(QStringLiteral("inventaire-ecarts"));

    // Chaque écart décidé : le déplacé transféré, le code inconnu rapproché du manquant proposé.
    const auto carte = [this](const char *categorie) -> std::optional<Ecart> {
        // Returns a copy of the discrepancy, because a decision may rebuild the cards. Called
        // again after each click, it reads the current state and not the one captured earlier.
        for (CarteEcart *c : ecran_->panneauEcarts()->cartes())
            if (c->ecart().categorie == QLatin1String(categorie))
                return c->ecart();
        return std::nullopt;
    };
    // The three lookups are dereferenced without a test: they rely on the three cards awaited
    // above being one of each category.
    const Ecart ecartDeplace = *carte("deplace");
    const Ecart nouveau = *carte("non_inscrit");
    const Ecart manquant = *carte("non_trouve");
    ecran_->findChild<QAbstractButton *>(QStringLiteral("decision-%1-transferer").arg(ecartDeplace.id))->click();
    QTRY_VERIFY_WITH_TIMEOUT(carte("deplace") && carte("deplace")->decision, 10000);
    QAbstractButton *rapprocher = nullptr;
    // The button's name joins the discrepancy of the unknown code to the missing item: with ids 14
    // and 52 it would be "rapprocher-14-52". It exists only if the panel proposes that very match.
    QTRY_VERIFY_WITH_TIMEOUT((rapprocher = ecran_->findChild<QAbstractButton *>(
                                  QStringLiteral("rapprocher-%1-%2").arg(nouveau.id).arg(*manquant.bienId))),
                             10000);
    rapprocher->click();
    // The click is made on the unknown code, but the decision is checked on the missing item: one
    // match settles both.
    QTRY_VERIFY_WITH_TIMEOUT(carte("non_trouve") && carte("non_trouve")->decision == QStringLiteral("retrouve"), 10000);
    capturer(QStringLiteral("inventaire-ecarts-decides"));

    confirmer(ecran_->findChild<QAbstractButton *>(QStringLiteral("valider-campagne")));
    DialogueBilanValidation *bilan = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((bilan = dialogueOuvert<DialogueBilanValidation>(app_.fenetre.get())), 10000);
    // Three discrepancies give two lines, since the match accounts for the unknown code and the
    // missing item together.
    QCOMPARE(bilan->lignes(), QStringList({"1 bien(s) transféré(s) dans leur vrai lieu",
                                           "1 bien(s) manquant(s) retrouvé(s) par rapprochement"}));
    capturer(QStringLiteral("inventaire-bilan"));
    bilan->findChild<QAbstractButton *>(QStringLiteral("bilan-fermer"))->click();
    // The status is awaited once the report is closed, and the place of the official record must
    // then be visible.
    QTRY_COMPARE_WITH_TIMEOUT(statut(), StatutCampagne::validee, 10000);
    QTRY_VERIFY(ecran_->emplacementProcesVerbal()->isVisible());
    capturer(QStringLiteral("inventaire-validee"));

    // Le registre suit : le bien vu au bureau y est rangé.
    QCOMPARE(lieuDuBien(*terrain, deplace), bureau.lieuId);
}

// The test object, and with it app_, is created after the application object, as widgets require.
QTEST_MAIN(TestInventaire)
#include "tst_inventaire.moc"
