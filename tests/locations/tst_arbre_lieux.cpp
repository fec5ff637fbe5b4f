// L'arbre de l'écran des lieux : ce qui s'y dépose, le déplacement demandé au serveur et son
// « Annuler », la sélection et les replis gardés d'une relecture à l'autre, les lieux fermés, la
// place du panneau selon la largeur et ce que voit qui ne gère pas les lieux.

#include "banc_lieux.h"
#include "glisser_souris.h"
#include "locations/lieux_provider.h"
#include "support/outils_api.h"
#include "ui/bouton_teinte.h"
#include "ui/page_ecran.h"
#include "ui/puce_choix.h"
#include "ui/texte_peint.h"

#include <QAbstractButton>
#include <QVariantAnimation>

using namespace banc_lieux;

namespace {

// Reads the parent requested by a move: an empty result means an explicit null, that is, the root.
// at() throws if the key is missing, so a request that forgot parent_id cannot pass for a move to
// the root.
std::optional<qint64> parentEnvoye(const RequeteRecue &r)
{
    const Json &corps = *r.json;
    if (corps.at("parent_id").is_null())
        return std::nullopt;
    return corps.at("parent_id").get<qint64>();
}

// Les libellés des lignes dans l'ordre où la vue les montre.
QStringList lignesMontrees(VueArbreLieux *vue)
{
    // indexBelow() moves to the next visible row and skips the children of a collapsed one, so the
    // list reflects the folds as well as the order. With an empty model the first index is invalid
    // and the list stays empty.
    QStringList libelles;
    for (QModelIndex i = vue->model()->index(0, 0); i.isValid(); i = vue->indexBelow(i))
        libelles << i.data().toString();
    return libelles;
}

} // namespace

// Each test builds its own BancLieux, so no state passes from one to another. The usual tree is 1
// Siège, containing 2 Bâtiment A, containing 3 Bureau 12; then 4 Annexe, a root, and 5 Dépôt,
// which is closed. A drop sends a PATCH with the new parent; once it is accepted, the list is read
// again, the moved place is selected and the message bar offers an undo, which sends a second
// PATCH with the former parent.
class TestArbreLieux : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void depotAccepte_data()
    {
        // Le lieu glissé, la cible (0 : la zone de la racine), le droit de gérer.
        QTest::addColumn<qint64>("glisse");
        // The target 0 is not a place id; depotAccepte turns it into an invalid index, which is
        // how the model denotes the root.
        QTest::addColumn<qint64>("cible");
        QTest::addColumn<bool>("gerer");
        QTest::addColumn<bool>("accepte");
        QTest::addRow("un bâtiment sous un autre site") << qint64(2) << qint64(4) << true << true;
        // Place 1 is already the grandparent of 3. Only the direct parent is refused as a target,
        // so moving up one level is allowed.
        QTest::addRow("un bureau sur un site qui n’est pas son parent") << qint64(3) << qint64(1) << true << true;
        QTest::addRow("sur son propre enfant") << qint64(2) << qint64(3) << true << false;
        // 3 is under 2, which is under 1: accepting the drop would make a loop, so the whole line
        // of descendants is refused and not just the direct children.
        QTest::addRow("sur un descendant plus bas") << qint64(1) << qint64(3) << true << false;
        QTest::addRow("sur lui-même") << qint64(2) << qint64(2) << true << false;
        // 3 is already in 2, so the drop would change nothing; it is refused like a root dropped
        // on the root.
        QTest::addRow("sur son parent actuel") << qint64(3) << qint64(2) << true << false;
        QTest::addRow("sur un lieu fermé") << qint64(2) << qint64(5) << true << false;
        QTest::addRow("un lieu fermé ne se pose nulle part") << qint64(5) << qint64(1) << true << false;
        QTest::addRow("un lieu fermé, pas même à la racine") << qint64(5) << qint64(0) << true << false;
        QTest::addRow("un sous-lieu à la racine") << qint64(2) << qint64(0) << true << true;
        QTest::addRow("une racine à la racine") << qint64(1) << qint64(0) << true << false;
        // The same move as in the first row; only the right differs, so the refusal can have no
        // other cause.
        QTest::addRow("sans le droit de gérer") << qint64(2) << qint64(4) << false << false;
    }
    // Questions the model directly, without a mouse gesture: the same rule is thus checked for
    // pairs that a drag could not even start.
    void depotAccepte()
    {
        QFETCH(qint64, glisse);
        QFETCH(qint64, cible);
        QFETCH(bool, gerer);
        QFETCH(bool, accepte);
        BancLieux b(optionsGestion(gerer));
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        std::unique_ptr<QMimeData> donnees(mimeLieu(glisse));
        const QModelIndex i = cible ? b.modele()->indexDe(cible) : QModelIndex();
        // Row and column −1 mean, by Qt's convention, a drop on the index itself and not between
        // two of its children.
        QCOMPARE(b.modele()->canDropMimeData(donnees.get(), Qt::MoveAction, -1, -1, i), accepte);
        // Un lieu fermé ne se prend pas ; sans droit, aucun.
        const bool prenable = gerer && glisse != 5;
        // Being draggable and being accepted are separate rules: place 2 can be picked up even in
        // the rows where its target refuses it.
        QCOMPARE(bool(b.modele()->flags(b.modele()->indexDe(glisse)) & Qt::ItemIsDragEnabled), prenable);
        QCOMPARE(b.ecran->arbre()->zoneRacine()->isVisible(), gerer);
    }

    void deplacerPuisAnnuler_data()
    {
        QTest::addColumn<qint64>("glisse");
        QTest::addColumn<qint64>("cible");
        QTest::addColumn<QString>("message");
        // An empty optional is an expected value here, the root, and not a missing one.
        QTest::addColumn<std::optional<qint64>>("ancienParent");
        QTest::addRow("sous un autre lieu")
            << qint64(2) << qint64(4) << "« Bâtiment A » est maintenant dans « Annexe »." << std::optional<qint64>(1);
        // Place 4 comes from the root, so its undo has to send null. An undo that took an empty
        // former parent for "nothing to restore" would fail on this row.
        QTest::addRow("une racine sous un autre : l’annulation la remet à la racine")
            << qint64(4) << qint64(3) << "« Annexe » est maintenant dans « Bureau 12 »." << std::optional<qint64>();
        QTest::addRow("à la racine") << qint64(3) << qint64(0) << "« Bureau 12 » est maintenant dans la racine."
                                     << std::optional<qint64>(2);
    }
    // Follows a move from start to end: drop, request, message, new reading, selection, then undo.
    // The order of the checks matters, since each wait ensures that the following plain
    // comparisons read a settled state.
    void deplacerPuisAnnuler()
    {
        QFETCH(qint64, glisse);
        QFETCH(qint64, cible);
        QFETCH(QString, message);
        QFETCH(std::optional<qint64>, ancienParent);
        BancLieux b;
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        // La cible repliée doit se rouvrir pour montrer le lieu arrivé.
        if (cible) {
            b.ecran->arbre()->vue()->collapse(b.modele()->indexDe(cible));
            QVERIFY(b.ecran->etat().replies.contains(cible));
        }
        // Taken just before the drop; the test only requires the count to grow, since the exact
        // number of readings is of no importance.
        const int lectures = b.lecturesLieux();
        std::unique_ptr<QMimeData> donnees(mimeLieu(glisse));
        const QModelIndex i = cible ? b.modele()->indexDe(cible) : QModelIndex();
        // Le modèle ne bouge pas de lui-même : il attend la réponse du serveur.
        QVERIFY(!b.modele()->dropMimeData(donnees.get(), Qt::MoveAction, -1, -1, i));
        // dropMimeData() returns before the request has left, so its arrival has to be awaited.
        QTRY_COMPARE(b.modifications().size(), 1);
        QCOMPARE(parentEnvoye(b.modifications().at(0)), cible ? std::optional<qint64>(cible) : std::optional<qint64>());
        QVERIFY(b.modifications().at(0).chemin.endsWith(QStringLiteral("/lieux/") + QString::number(glisse)));
        QTRY_COMPARE(b.message(), message);
        QTRY_VERIFY(b.lecturesLieux() > lectures);
        // After the new reading, the panel and the selection both follow the moved place, even
        // though nobody clicked on it.
        QTRY_COMPARE(b.ecran->panneau()->lieu().id, glisse);
        QCOMPARE(b.ecran->etat().selection, std::optional<qint64>(glisse));
        // Accepting the move removes the target from the folded ids, otherwise the place would
        // arrive out of sight. For the root, id 0 was never in the set.
        QVERIFY(!b.ecran->etat().replies.contains(cible));
        QAbstractButton *annuler = b.banc.barre()->boutonAction();
        QVERIFY(annuler->isVisible());
        QCOMPARE(annuler->text(), QStringLiteral("Annuler"));
        // Le message qui porte « Annuler » ne s'éteint pas au bout de 4 s.
        b.banc.horloge->avancer(std::chrono::seconds(30));
        QCOMPARE(b.message(), message);

        QTest::mouseClick(annuler, Qt::LeftButton);
        QTRY_COMPARE(b.modifications().size(), 2);
        // For the first row the two requests carry 4 and then 1; for the third, null and then 2.
        QCOMPARE(parentEnvoye(b.modifications().at(1)), ancienParent);
        // The name is read from the model so that a single expected sentence serves all the rows.
        const QString nom = b.modele()->indexDe(glisse).data().toString();
        QTRY_COMPARE(b.message(), QStringLiteral("« ") + nom + QStringLiteral(" » est revenu à sa place."));
        // The undo cannot itself be undone: its confirmation comes without a button.
        QVERIFY(!b.banc.barre()->boutonAction()->isVisible());
    }

    // « Annuler » défait le déplacement dans le dossier où il a été fait, même quand on en a
    // changé depuis : jamais le lieu de même id d'un autre dossier.
    void annulerApresChangementDeDossier()
    {
        BancLieux b;
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        std::unique_ptr<QMimeData> donnees(mimeLieu(2));
        b.modele()->dropMimeData(donnees.get(), Qt::MoveAction, -1, -1, b.modele()->indexDe(4));
        QTRY_COMPARE(b.message(), QStringLiteral("« Bâtiment A » est maintenant dans « Annexe »."));

        GestionnaireSession &session = b.banc.conteneur->notificateur(sessionProvider);
        // Copies the current access and changes only its identity, so that the rights are the same
        // in both folders and cannot explain a difference.
        auto autre = std::make_shared<DossierAutorise>(*b.banc.acces());
        autre->id = 7;
        autre->code = QStringLiteral("SAV");
        autre->nom = QStringLiteral("Savonnerie d’Abobo");
        Profil profil = *session.sessionCourante()->profil;
        profil.dossiers.append(autre);
        // The profile must contain folder 7 before it is chosen. Each step is awaited so that the
        // next starts from a finished session state.
        attendre(session.remplacerProfil(std::make_shared<const Profil>(profil)));
        attendre(session.choisirDossier(7));
        QTRY_COMPARE(b.banc.acces()->id, qint64(7));
        // The message and its undo survive the change of folder, which is what makes the following
        // click possible.
        QCOMPARE(b.message(), QStringLiteral("« Bâtiment A » est maintenant dans « Annexe »."));

        QTest::mouseClick(b.banc.barre()->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(b.modifications().size(), 2);
        // The second request still goes to the path of the first folder, although folder 7 is now
        // the current one: the undo keeps the folder of the move and does not ask for the current
        // one when clicked.
        QCOMPARE(b.modifications().at(1).chemin, cheminLieux + QStringLiteral("/2"));
        QCOMPARE(parentEnvoye(b.modifications().at(1)), std::optional<qint64>(1));
        // Place ids are only meaningful within their folder; a request here would have moved
        // another place 2.
        QVERIFY(b.banc.serveur.requetes("PATCH", QStringLiteral("/api/dossiers/7/lieux/2")).isEmpty());
        QTRY_COMPARE(b.message(), QStringLiteral("« Bâtiment A » est revenu à sa place."));
    }

    void glisserALaSourisPuisAnnuler()
    {
        BancLieux b;
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        VueArbreLieux *vue = b.ecran->arbre()->vue();
        bool propose = false;
        // The result tells whether a drag started, not whether the drop was accepted:
        // racineSurLaZoneDeLaRacine gets true for a refused drop, and the closed place below gets
        // false. The callback runs while the gesture is in progress, the only moment when both
        // highlights can be observed.
        QVERIFY(
            glisserALaSouris(vue, vue->rectangleLieu(3).center(), vue->viewport(), vue->rectangleLieu(4).center(), [&] {
                // Pendant le geste : la ligne survolée s'allume, la ligne glissée s'estompe.
                propose = b.modele()->indexDe(4).data(ModeleArbreLieux::roleDepotPropose).toBool() &&
                          b.modele()->indexDe(3).data(ModeleArbreLieux::roleGlisse).toBool();
                b.banc.capturerDeuxPalettes(QStringLiteral("lieux-glisser"));
            }));
        QTRY_COMPARE(b.modifications().size(), 1);
        // Checked after the gesture, because a failed check inside the callback would only leave
        // the callback and not the test.
        QVERIFY(propose);
        QCOMPARE(parentEnvoye(b.modifications().at(0)), std::optional<qint64>(4));
        QTRY_COMPARE(b.message(), QStringLiteral("« Bureau 12 » est maintenant dans « Annexe »."));
        // The dimmed state must end with the gesture, or the row would stay faded after its move.
        QVERIFY(!b.modele()->indexDe(3).data(ModeleArbreLieux::roleGlisse).toBool());
        // Un lieu fermé ne se prend même pas.
        QVERIFY(
            !glisserALaSouris(vue, vue->rectangleLieu(5).center(), vue->viewport(), vue->rectangleLieu(1).center()));
    }

    void racineSurLaZoneDeLaRacine()
    {
        BancLieux b;
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        VueArbreLieux *vue = b.ecran->arbre()->vue();
        ZoneDepotRacine *zone = b.ecran->arbre()->zoneRacine();
        // Starts at true, the opposite of what is expected, so the check fails if the callback
        // never runs.
        bool allumee = true;
        QVERIFY(glisserALaSouris(vue, vue->rectangleLieu(1).center(), zone, zone->rect().center(),
                                 [&] { allumee = zone->proposee(); }));
        // Une racine ne se remet pas à la racine : la zone reste éteinte et rien ne part.
        QVERIFY(!allumee);
        QCOMPARE(b.modifications().size(), 0);
        // The counterpart with place 2 shows that the zone can light up; without it, a zone that
        // was always off would satisfy the first half.
        QVERIFY(glisserALaSouris(vue, vue->rectangleLieu(2).center(), zone, zone->rect().center(),
                                 [&] { allumee = zone->proposee(); }));
        QVERIFY(allumee);
        // The total is 1, so the first gesture did not send anything late either.
        QTRY_COMPARE(b.modifications().size(), 1);
        QCOMPARE(parentEnvoye(b.modifications().at(0)), std::optional<qint64>());
    }

    // A refusal from the server is shown in its own words, offers no undo and leaves the tree
    // alone. Because the model did not move anything while waiting, there is nothing to put back.
    void deplacementRefuse()
    {
        BancLieux b;
        b.banc.serveur.repondre("PATCH", cheminLieux + QStringLiteral("/2"),
                                Reponse::erreur(422, QStringLiteral("Un lieu de code B01 est déjà à cet endroit.")));
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        const int lectures = b.lecturesLieux();
        std::unique_ptr<QMimeData> donnees(mimeLieu(2));
        b.modele()->dropMimeData(donnees.get(), Qt::MoveAction, -1, -1, b.modele()->indexDe(4));
        QTRY_COMPARE(b.message(), QStringLiteral("Un lieu de code B01 est déjà à cet endroit."));
        QVERIFY(!b.banc.barre()->erreurCourante());
        QVERIFY(!b.banc.barre()->boutonAction()->isVisible());
        // Rien n'est relu : l'arbre reste tel qu'il était.
        QCOMPARE(b.lecturesLieux(), lectures);
        // Place 2 is still under 1 and not under 4, where it was dropped.
        QCOMPARE(b.modele()->indexDe(2).parent(), b.modele()->indexDe(1));
    }

    void deplacementQuiSurvitAuConteneur()
    {
        // La réponse arrive après la fin de l'écran et du conteneur : la tâche ne touche plus à rien.
        BancLieux b;
        // The counter is not tied to this bench, so the test compares with its value before the
        // move instead of expecting zero.
        const int avant = tachesEnCours();
        // The reply is held until relacher(), which makes it possible to destroy everything while
        // the request is certainly in flight.
        b.banc.serveur.repondre("PATCH", cheminLieux + QStringLiteral("/2"),
                                Reponse::json(Json{{"data", {{"id", 2}}}}).retenir());
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        std::unique_ptr<QMimeData> donnees(mimeLieu(2));
        b.modele()->dropMimeData(donnees.get(), Qt::MoveAction, -1, -1, b.modele()->indexDe(4));
        // Waiting for the held reply proves that the request has reached the server; without it,
        // the destruction could come before the sending and the test would miss its case.
        QTRY_COMPARE(b.banc.serveur.nombreRetenues(), 1);
        QCOMPARE(tachesEnCours(), avant + 1);
        // Showing another widget destroys the screen, and the container goes next. The task is
        // then the only one left, with nothing valid to write to.
        b.banc.montrer(new QWidget);
        QVERIFY(!b.ecran);
        b.banc.conteneur.reset();
        // Exactly one reply is released; 0 would mean that the request had been dropped on the way
        // and that the resumption was not being tested.
        QCOMPARE(b.banc.serveur.relacher(), 1);
        QTRY_COMPARE(tachesEnCours(), avant);
        // Ni confirmation ni « Annuler » qui repartirait sur le conteneur détruit.
        QCOMPARE(b.message(), QString());
    }

    // The folds and the selection are kept as place ids in the screen's state, which is why they
    // survive a new reading that replaces the rows.
    void replisEtSelectionGardes()
    {
        BancLieux b;
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        VueArbreLieux *vue = b.ecran->arbre()->vue();
        // Tout est déplié au départ ; la première racine est montrée.
        QCOMPARE(lignesMontrees(vue), (QStringList{"Siège", "Bâtiment A", "Bureau 12", "Annexe", "Dépôt"}));
        QCOMPARE(b.ecran->panneau()->lieu().id, qint64(1));
        QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, vue->rectangleLieu(3).center());
        QCOMPARE(b.ecran->etat().selection, std::optional<qint64>(3));
        QCOMPARE(b.ecran->panneau()->lieu().id, qint64(3));
        // Le chevron replie sans choisir le lieu.
        const QRect ligne = vue->rectangleLieu(2);
        // The second argument is the depth of the row: Bâtiment A is one level below a root, and
        // its chevron is offset accordingly.
        QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, DelegueArbreLieux::zoneChevron(ligne, 1).center());
        QCOMPARE(lignesMontrees(vue), (QStringList{"Siège", "Bâtiment A", "Annexe", "Dépôt"}));
        QCOMPARE(b.ecran->etat().replies, QSet<qint64>{2});
        // Place 3 is now hidden inside 2 but remains selected: folding is not choosing.
        QCOMPARE(b.ecran->etat().selection, std::optional<qint64>(3));

        const int lectures = b.lecturesLieux();
        rafraichirLieux(*b.banc.conteneur);
        // Two waits are needed: the server has received the new request, then the provider has
        // finished loading. Checking the rows after the first alone could still read the old list.
        QTRY_VERIFY(b.lecturesLieux() > lectures);
        QTRY_VERIFY(!b.banc.conteneur->lire(tousLieuxProvider).enChargement());
        QCOMPARE(lignesMontrees(vue), (QStringList{"Siège", "Bâtiment A", "Annexe", "Dépôt"}));
        QCOMPARE(b.ecran->panneau()->lieu().id, qint64(3));

        // Au clavier : la flèche gauche replie, la flèche bas choisit le suivant.
        vue->setFocus();
        QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, vue->rectangleLieu(1).center());
        QTest::keyClick(vue, Qt::Key_Left);
        // The 2 stays in the set although its row is hidden by the fold of 1, so it will still be
        // folded when 1 is opened again.
        QCOMPARE(b.ecran->etat().replies, (QSet<qint64>{1, 2}));
        QTest::keyClick(vue, Qt::Key_Down);
        // With 1 folded, the next visible row is 4; places 2 and 3 are skipped.
        QCOMPARE(b.ecran->panneau()->lieu().id, qint64(4));
    }

    // Le fond du lieu choisi s'allume en 200 ms et celui du lieu quitté s'éteint d'autant : au
    // premier instant rien n'a changé à l'écran, à mi-course les deux sont entre deux, au bout
    // tout a changé. Le premier lieu montré à l'ouverture s'allume d'emblée.
    void surbrillanceAnimee()
    {
        BancLieux b;
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        VueArbreLieux *vue = b.ecran->arbre()->vue();
        SurbrillanceLignes *surbrillance = vue->surbrillanceSelection();
        // At the opening the level is already full and no animation exists, so the first image
        // does not fade in.
        QCOMPARE(surbrillance->niveau(1), 1.0);
        QVERIFY(!surbrillance->animation(1));
        // Grabs the viewport and reads one pixel 6 px from the left edge of the row, at
        // mid-height. grab() paints at once, so the colour matches the current level without
        // waiting for a repaint.
        const auto fond = [vue](qint64 id) {
            const QRect ligne = vue->rectangleLieu(id);
            return vue->viewport()->grab().toImage().pixelColor(ligne.left() + 6, ligne.center().y());
        };
        // The two reference colours are taken before the change; all later comparisons depend on
        // them.
        const QColor allume = fond(1);
        const QColor eteint = fond(4);
        QVERIFY(allume != eteint);

        b.ecran->choisirLieu(4);
        QVariantAnimation *monte = surbrillance->animation(4);
        QVariantAnimation *descend = surbrillance->animation(1);
        QVERIFY(monte);
        QVERIFY(descend);
        // Pausing both animations right away frees the test from real time: from here on they only
        // move through setCurrentTime().
        monte->pause();
        descend->pause();
        QCOMPARE(monte->duration(), SurbrillanceLignes::dureeMs);
        QCOMPARE(SurbrillanceLignes::dureeMs, 200);
        QCOMPARE(fond(4), eteint);
        QCOMPARE(fond(1), allume);

        monte->setCurrentTime(100);
        descend->setCurrentTime(100);
        // 100 ms out of 200 gives exactly 0.5 in both directions, so the progression is linear.
        QVERIFY(qFuzzyCompare(surbrillance->niveau(4), 0.5));
        QVERIFY(qFuzzyCompare(surbrillance->niveau(1), 0.5));
        QVERIFY(fond(4) != eteint && fond(4) != allume);
        // At the crossing point both rows must have the same colour, which shows that the rise and
        // the fall follow the same path.
        QCOMPARE(fond(1), fond(4));

        monte->setCurrentTime(200);
        descend->setCurrentTime(200);
        QCOMPARE(fond(4), allume);
        QCOMPARE(fond(1), eteint);
    }

    // La cible d'un dépôt s'allume de même, bordure comprise, et s'éteint quand le geste la quitte.
    void depotProposeAnime()
    {
        BancLieux b;
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        VueArbreLieux *vue = b.ecran->arbre()->vue();
        SurbrillanceLignes *depot = vue->surbrillanceDepot();
        // Sets the proposed target directly on the model, without a gesture; the view has to react
        // to the model alone.
        b.modele()->definirDepotPropose(4);
        QVariantAnimation *monte = depot->animation(4);
        QVERIFY(monte);
        QCOMPARE(monte->duration(), SurbrillanceLignes::dureeMs);
        // Read before the event loop has run again, so the animation has started but has not
        // advanced yet.
        QCOMPARE(depot->niveau(4), 0.0);
        // Unlike surbrillanceAnimee, the animation is left to run in real time and only its end is
        // checked.
        QTRY_COMPARE(depot->niveau(4), 1.0);
        b.modele()->definirDepotPropose(std::nullopt);
        QVERIFY(depot->animation(4));
        QTRY_COMPARE(depot->niveau(4), 0.0);
        // Once faded out, the row's animation is discarded, so rows crossed during a drag do not
        // pile up.
        QTRY_VERIFY(!depot->animation(4));
    }

    void lieuxFermes()
    {
        BancLieux b;
        // Sans la bascule, le serveur ne donne que les lieux ouverts.
        Json ouverts = lieuxJson();
        // 4 is a position in the array, counted from 0, and not an id: it removes the fifth
        // element, which is place 5.
        ouverts["data"].erase(4);
        // The reply is worked out for each request from its "inactifs" parameter, so the same path
        // serves both lists and the toggle really has to change the request.
        b.banc.serveur.repondreAvec("GET", cheminLieux, [ouverts](const RequeteRecue &r) {
            return Reponse::json(r.parametre(QStringLiteral("inactifs")) ? lieuxJson() : ouverts);
        });
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        QCOMPARE(b.modele()->nombreLieux(), 4);
        QTest::mouseClick(b.ecran->puceFermes(), Qt::LeftButton);
        QTRY_COMPARE(b.modele()->nombreLieux(), 5);
        QVERIFY(b.ecran->puceFermes()->choisie());
        b.ecran->choisirLieu(5);
        QCOMPARE(b.ecran->panneau()->lieu().id, qint64(5));
        b.banc.capturerDeuxPalettes(QStringLiteral("lieux-fermes"));
        // Le lieu fermé choisi disparaît : le panneau montre la première racine, la sélection reste tenue.
        QTest::mouseClick(b.ecran->puceFermes(), Qt::LeftButton);
        // Back to four places: the list without the closed ones has been read and applied, so the
        // panel can be compared.
        QTRY_COMPARE(b.modele()->nombreLieux(), 4);
        QCOMPARE(b.ecran->panneau()->lieu().id, qint64(1));
        // The selection keeps id 5 although no row bears it any more, while the panel falls back
        // on the first root. The displayed place and the stored selection may therefore differ.
        QCOMPARE(b.ecran->etat().selection, std::optional<qint64>(5));
        // Les choix de lieu des autres écrans ne voient toujours que les lieux ouverts.
        QVERIFY(!b.banc.conteneur->lire(lieuxFermesProvider) ||
                b.banc.lectures(cheminLieux).last().parametre(QStringLiteral("inactifs")));
    }

    void orphelinsEnRacines()
    {
        // The parents 70 and 71 are not in the list. Such places must become roots, otherwise they
        // would vanish from the tree.
        const Json orphelins = Json::parse(R"({"data": [
            {"id": 7, "parent_id": 70, "libelle": "Réserve", "chemin": "70/7"},
            {"id": 8, "parent_id": 71, "libelle": "Garage", "chemin": "71/8"}]})");
        BancLieux b(optionsGestion(), orphelins);
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        QCOMPARE(b.modele()->rowCount(), 2);
        QCOMPARE(lignesMontrees(b.ecran->arbre()->vue()), (QStringList{"Réserve", "Garage"}));
        // The panel shows the first root, 7, whose path is "70/7". Since 70 has no known label,
        // its number is displayed in its place.
        QCOMPARE(b.ecran->panneau()->ligneChemin()->texte(), QStringLiteral("Lieu n° 70"));
    }

    void placeDuPanneau_data()
    {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<bool>("aCote");
        // The two rows frame the threshold: at 899 px the panel goes below, and at 900 px it
        // already fits beside the tree.
        QTest::addRow("899 px : dessous") << 899 << false;
        QTest::addRow("900 px : à côté") << 900 << true;
    }
    void placeDuPanneau()
    {
        QFETCH(int, largeur);
        QFETCH(bool, aCote);
        OptionsBanc options = optionsGestion();
        // La largeur que la page laisse à l'arbre et au panneau, marges ôtées.
        options.taille = QSize(largeur + 2 * PageEcran::margePage, 900);
        // For 900 px of content the window is therefore 900 px plus both margins; without them the
        // threshold would be measured on the wrong width.
        BancLieux b(options);
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        QTRY_COMPARE(b.ecran->panneauACote(), aCote);
        b.banc.capturer(QStringLiteral("lieux-") + QString::number(largeur));
    }

    // Someone who can only view keeps the tree and the nomenclature button. The creation button
    // exists but is hidden, whereas the panel's edit actions are not found at all.
    void sansDroitDeGerer()
    {
        BancLieux b(optionsGestion(false));
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        QVERIFY(!b.ecran->boutonNouveau()->isVisible());
        QVERIFY(b.ecran->boutonNomenclature()->isVisible());
        QVERIFY(!b.ecran->arbre()->zoneRacine()->isVisible());
        QVERIFY(!b.ecran->arbre()->vue()->dragEnabled());
        QVERIFY(!b.banc.trouver(QStringLiteral("modifier-lieu")));
        QVERIFY(!b.banc.trouver(QStringLiteral("plus-lieu")));
    }

    void aucunLieu_data()
    {
        QTest::addColumn<bool>("gerer");
        QTest::addRow("qui gère les lieux") << true;
        QTest::addRow("qui ne fait que voir") << false;
    }
    void aucunLieu()
    {
        QFETCH(bool, gerer);
        // The reading succeeds with an empty list: this is the "no place" state, distinct from a
        // failed reading.
        BancLieux b(optionsGestion(gerer), Json{{"data", Json::array()}});
        b.montrer();
        QTRY_VERIFY(b.banc.visible(QStringLiteral("aucun-lieu")));
        // The message is shown to everyone, but the invitation to create a first place only to
        // those who can do it.
        QCOMPARE(b.banc.visible(QStringLiteral("creer-premier-lieu")), gerer);
        QCOMPARE(b.ecran->boutonNouveau()->isVisible(), gerer);
        if (gerer)
            b.banc.capturerDeuxPalettes(QStringLiteral("lieux-aucun"));
    }

    void lectureEchoueePuisReessayee()
    {
        BancLieux b;
        // The first reading receives the 500 and the second the list, so the tree can only appear
        // if the button really starts a new request.
        b.banc.serveur.repondreSuite(
            "GET", cheminLieux,
            {Reponse::erreur(500, QStringLiteral("Le serveur est indisponible.")), Reponse::json(lieuxJson())});
        b.montrer();
        QTRY_COMPARE(b.ecran->lecture()->etat(), VueLecture::Etat::erreur);
        auto *reessayer = b.banc.trouver<QAbstractButton>(QStringLiteral("panneau-erreur-reessayer"));
        QVERIFY(reessayer);
        QTest::mouseClick(reessayer, Qt::LeftButton);
        QTRY_VERIFY(b.arbreMontre());
    }
};

QTEST_MAIN(TestArbreLieux)
#include "tst_arbre_lieux.moc"
