// Le panneau du lieu choisi : chemin, menu « Plus » selon l'état du lieu et de son parent,
// fermeture confirmée (et son message), suppression, déplacement par le dialogue, la liste des
// biens et « Voir dans le registre ».

#include "banc_lieux.h"
#include "locations/biens_du_lieu.h"
#include "locations/dialogue_deplacer_lieu.h"
#include "locations/lieux_provider.h"
#include "model/filtre_registre.h"
#include "shell/routes.h"
#include "support/affichage_provisoire.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/dialogue_confirmation.h"
#include "ui/liste_enregistrements.h"
#include "ui/menu_barre.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QPointer>

using namespace banc_lieux;

namespace {

// « chemin » lists the ids from the root down to the place itself, as in "1/5/7" for place 7 under
// 5. It has to agree with parentId, since nothing here derives one from the other.
Lieu lieu(qint64 id, std::optional<qint64> parent, const char *chemin, bool actif = true, qint64 biens = 0)
{
    return Lieu{.id = id,
                .parentId = parent,
                .libelle = QStringLiteral("Lieu %1").arg(id),
                .chemin = QString::fromLatin1(chemin),
                .actif = actif,
                .biens = biens};
}

// Keeps the first half of each entry, the key that appliquerActionLieu takes, so the menu tests do
// not depend on the labels displayed.
QStringList valeurs(const QList<std::pair<QString, QString>> &entrees)
{
    QStringList liste;
    for (const auto &entree : entrees)
        liste << entree.first;
    return liste;
}

} // namespace

// The menu rules, the closing message, the counts and the destinations of a root are tested on an
// IndexLieux or plain values. The other tests drive the whole screen through a BancLieux of their
// own.
class TestPanneauLieu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the places, the one chosen and the keys expected in order. An open place can
    // be closed; a closed one can be reopened unless its parent is known to be closed; deletion is
    // added only with neither sub-place nor « biens » in the subtree.
    void menuPlus_data()
    {
        QTest::addColumn<QList<Lieu>>("lieux");
        QTest::addColumn<qint64>("choisi");
        QTest::addColumn<QStringList>("entrees");
        const Lieu racine = lieu(1, std::nullopt, "1");
        QTest::addRow("ouvert avec un sous-lieu")
            << QList<Lieu>{racine, lieu(2, 1, "1/2")} << qint64(1) << QStringList{"fermer"};
        QTest::addRow("ouvert, vide et sans sous-lieu")
            << QList<Lieu>{racine, lieu(2, 1, "1/2")} << qint64(2) << QStringList{"fermer", "supprimer"};
        // The chosen place 1 holds nothing itself; the single one is counted on place 2, below it.
        QTest::addRow("un bien dans le sous-arbre suffit à garder le lieu")
            << QList<Lieu>{racine, lieu(2, 1, "1/2", true, 1)} << qint64(1) << QStringList{"fermer"};
        QTest::addRow("fermé sous un parent ouvert")
            << QList<Lieu>{racine, lieu(2, 1, "1/2", false)} << qint64(2) << QStringList{"rouvrir", "supprimer"};
        // Reopening place 2 under a closed place 1 is not offered; being empty, it can still be
        // deleted.
        QTest::addRow("fermé sous un parent fermé : seulement supprimer")
            << QList<Lieu>{lieu(1, std::nullopt, "1", false), lieu(2, 1, "1/2", false)} << qint64(2)
            << QStringList{"supprimer"};
        // Parent 9 is not in the list, so its state is unknown and does not prevent reopening. The
        // 4 « biens » are what removes « supprimer » here.
        QTest::addRow("fermé, parent hors de l’index")
            << QList<Lieu>{lieu(2, 9, "9/2", false, 4)} << qint64(2) << QStringList{"rouvrir"};
        // A root has no parent that could hold it closed, so « rouvrir » stays. The sub-place
        // blocks deletion although it is closed itself.
        QTest::addRow("fermé à la racine, avec un descendant")
            << QList<Lieu>{lieu(1, std::nullopt, "1", false), lieu(2, 1, "1/2", false)} << qint64(1)
            << QStringList{"rouvrir"};
    }
    void menuPlus()
    {
        QFETCH(QList<Lieu>, lieux);
        QFETCH(qint64, choisi);
        QFETCH(QStringList, entrees);
        const IndexLieux index(lieux);
        // The index gives a pointer that is followed at once, so « choisi » must be the id of a
        // place in the same row.
        QCOMPARE(valeurs(entreesMenuLieu(index, *index[choisi])), entrees);
    }

    void messageDeFermeture_data()
    {
        QTest::addColumn<qint64>("sousLieux");
        QTest::addColumn<QString>("message");
        // With no sub-place the part « et ses N sous-lieux » disappears; the rest of the sentence
        // is the same as in the other row.
        QTest::addRow("sans sous-lieu") << qint64(0)
                                        << "« Atelier » ne seront plus proposés pour ranger un bien. Ils restent dans "
                                           "l’historique et se rouvrent à tout moment.";
        // The count is inserted in front of a fixed plural, so 1 gives « 1 sous-lieux ».
        // fermerConfirme expects this very wording in the dialogue.
        QTest::addRow("un seul, sans singulier")
            << qint64(1)
            << "« Atelier » et ses 1 sous-lieux ne seront plus proposés pour ranger un bien. Ils restent dans "
               "l’historique et se rouvrent à tout moment.";
    }
    void messageDeFermeture()
    {
        QFETCH(qint64, sousLieux);
        QFETCH(QString, message);
        QCOMPARE(messageFermetureLieu(QStringLiteral("Atelier"), sousLieux), message);
    }

    void comptesDuLieu()
    {
        // Les descendants comptent tous, pas seulement les enfants ; 5 n'est pas sous 50.
        const IndexLieux index({lieu(1, std::nullopt, "1", true, 2), lieu(5, 1, "1/5", true, 3),
                                lieu(50, 1, "1/50", true, 40), lieu(7, 5, "1/5/7", true, 1)});
        // Place 5 holds 3 and place 7 below it holds 1, so 3 here, 4 with the subtree and 1
        // sub-place. Matching "1/5" as a bare prefix would also take in "1/50", giving 44 and 2.
        const ComptesLieu cinq = compterLieu(index, *index[5]);
        QCOMPARE(cinq.rangesIci, qint64(3));
        QCOMPARE(cinq.avecSousLieux, qint64(4));
        QCOMPARE(cinq.sousLieux, qint64(1));
        // Places 5, 50 and 7 are all counted under the root, the last one being two levels down.
        QCOMPARE(compterLieu(index, *index[1]).sousLieux, qint64(3));
    }

    void fermerConfirme()
    {
        BancLieux b;
        b.montrer();
        // The places must have been read before one is chosen: the selection and the panel both
        // work from the tree's data.
        QTRY_VERIFY(b.arbreMontre());
        b.ecran->choisirLieu(2);
        PanneauLieu *panneau = b.ecran->panneau();
        // The path line stops at the parent: for « Bâtiment A » it reads « Siège », without the
        // place's own name.
        QCOMPARE(panneau->ligneChemin()->texte(), QStringLiteral("Siège"));
        MenuBarre *menu = panneau->ouvrirMenuPlus();
        // « Bâtiment A » has a sub-place, so the rule checked in menuPlus leaves closing as the
        // sole entry.
        QCOMPARE(menu->lignes().size(), 1);
        QCOMPARE(menu->lignes().at(0)->entree().libelle, QStringLiteral("Fermer le lieu"));
        menu->close();
        // The action is started by its key, the value that entreesMenuLieu gives, once the menu
        // has been closed. It then waits for the confirmation.
        panneau->appliquerActionLieu(QStringLiteral("fermer"));
        QTRY_VERIFY(qobject_cast<DialogueConfirmation *>(b.dialogue()));
        auto *confirmation = qobject_cast<DialogueConfirmation *>(b.dialogue());
        QCOMPARE(confirmation->message()->texte(),
                 QStringLiteral("« Bâtiment A » et ses 1 sous-lieux ne seront plus proposés pour ranger un bien. Ils "
                                "restent dans l’historique et se rouvrent à tout moment."));
        QTest::mouseClick(confirmation->boutonConfirmer(), Qt::LeftButton);
        QTRY_COMPARE(b.modifications().size(), 1);
        // The body holds « actif » and nothing else, so closing a place cannot overwrite its other
        // fields.
        QVERIFY(*b.modifications().at(0).json == Json({{"actif", false}}));
        QTRY_COMPARE(b.message(), QStringLiteral("Lieu fermé."));
    }

    void fermetureRefuseeNEnvoieRien()
    {
        BancLieux b;
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        // No place is chosen by the test: once the tree is shown the panel already has one, and
        // any open place does for a refusal.
        b.ecran->panneau()->appliquerActionLieu(QStringLiteral("fermer"));
        QTRY_VERIFY(qobject_cast<DialogueConfirmation *>(b.dialogue()));
        QTest::mouseClick(qobject_cast<DialogueConfirmation *>(b.dialogue())->boutonAnnuler(), Qt::LeftButton);
        // The count below is only taken when the dialogue has gone, that is after the refusal has
        // been received.
        QTRY_VERIFY(!b.dialogue());
        QCOMPARE(b.modifications().size(), 0);
    }

    void supprimerPuisChoisirLeParent()
    {
        BancLieux b;
        // The answer is set before the action, as the DELETE leaves as soon as the confirmation is
        // accepted.
        b.banc.serveur.repondre("DELETE", cheminLieux + QStringLiteral("/5"),
                                Reponse::json(Json{{"message", "Lieu supprimé."}}));
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        b.ecran->choisirLieu(5);
        // « Dépôt » is closed, empty and without sub-places, under an open parent: the case where
        // both entries are offered.
        QCOMPARE(valeurs(entreesMenuLieu(b.modele()->indexLieux(), b.ecran->panneau()->lieu())),
                 (QStringList{"rouvrir", "supprimer"}));
        b.ecran->panneau()->appliquerActionLieu(QStringLiteral("supprimer"));
        QTRY_VERIFY(qobject_cast<DialogueConfirmation *>(b.dialogue()));
        auto *confirmation = qobject_cast<DialogueConfirmation *>(b.dialogue());
        // Deletion is the action marked as dangerous, because the place is erased, while a closed
        // place can be reopened.
        QVERIFY(confirmation->boutonConfirmer()->danger());
        QCOMPARE(confirmation->message()->texte(),
                 QStringLiteral("« Dépôt » est vide et n’a jamais servi : il est effacé. La suppression est notée à "
                                "l’historique du dossier."));
        QTest::mouseClick(confirmation->boutonConfirmer(), Qt::LeftButton);
        QTRY_COMPARE(b.banc.serveur.requetes("DELETE", cheminLieux + QStringLiteral("/5")).size(), 1);
        QTRY_COMPARE(b.message(), QStringLiteral("Lieu supprimé."));
        // Place 5 no longer exists, so the selection moves up to its parent, place 4, instead of
        // pointing to a missing id.
        QCOMPARE(b.ecran->etat().selection, std::optional<qint64>(4));
    }

    void deplacerParLeDialogue()
    {
        BancLieux b;
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        b.ecran->choisirLieu(2);
        b.ecran->panneau()->deplacer();
        // The cast stays null until the dialogue of the right kind is on top, so the wait covers
        // both its opening and its type.
        QTRY_VERIFY(qobject_cast<DialogueDeplacerLieu *>(b.dialogue()));
        auto *dialogue = qobject_cast<DialogueDeplacerLieu *>(b.dialogue());
        // La racine, puis les lieux ouverts hors de son sous-arbre ; le parent actuel est grisé.
        QStringList noms;
        // The disabled state is written into the name, so one comparison checks the entries, their
        // order and which of them can be clicked.
        for (QAbstractButton *entree : dialogue->entrees())
            noms << entree->objectName() + (entree->isEnabled() ? QString() : QStringLiteral(" (grisé)"));
        // For place 2, its parent 1 is shown but disabled, and 4 is free. Place 2 and its
        // sub-place are absent, since a move there would make a loop, and so is 5, which is
        // closed.
        QCOMPARE(noms, (QStringList{"destination-racine", "destination-1 (grisé)", "destination-4"}));
        b.banc.capturerDeuxPalettes(QStringLiteral("lieux-deplacer"));
        // The last entry is « destination-4 », as the comparison above has just established; the
        // expected parent_id follows from it.
        QTest::mouseClick(dialogue->entrees().last(), Qt::LeftButton);
        QTRY_COMPARE(b.modifications().size(), 1);
        QVERIFY(*b.modifications().at(0).json == Json({{"parent_id", 4}}));
        QTRY_COMPARE(b.message(), QStringLiteral("« Bâtiment A » est maintenant dans « Annexe »."));
        // Pas d'annulation ici : le dialogue est déjà le chemin réfléchi.
        QVERIFY(!b.banc.barre()->boutonAction()->isVisible());
    }

    void racineSansEntreeRacine()
    {
        // Place 1 is already a root, so the entry for the root would change nothing. With 1 itself
        // and its sub-place 2 excluded too, only 3 is left.
        const IndexLieux index({lieu(1, std::nullopt, "1"), lieu(2, 1, "1/2"), lieu(3, std::nullopt, "3")});
        // The ids are optional because the entry for the root has none; had it been offered, the
        // list would contain an empty value.
        QList<std::optional<qint64>> ids;
        for (const EntreeDeplacement &e : entreesDeplacement(index, *index[1]))
            ids << e.id;
        QCOMPARE(ids, (QList<std::optional<qint64>>{3}));
    }

    void biensEtRegistre()
    {
        BancLieux b;
        // A page of 20 out of a total of 57: the panel lists the 20 and has to say that there are
        // more.
        b.banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/biens"), pageBiens(20, 57));
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        b.ecran->choisirLieu(1);
        QTRY_VERIFY(b.banc.visible(QStringLiteral("suite-biens-lieu")));
        QCOMPARE(b.banc.trouver<TextePeint>(QStringLiteral("suite-biens-lieu"))->texte(),
                 QStringLiteral("20 sur 57 : la suite dans le registre."));
        auto *biens = b.ecran->panneau()->findChild<BiensDuLieu *>();
        QCOMPARE(biens->liste()->modele()->rowCount(), 20);
        // The last reading is taken, as the panel may already have read the list of the place
        // shown before this choice.
        const RequeteRecue lecture = b.banc.lectures(QStringLiteral("/api/dossiers/3/biens")).last();
        QCOMPARE(lecture.parametre(QStringLiteral("statut")), std::optional<QString>("presents"));
        QCOMPARE(lecture.parametre(QStringLiteral("lieu")), std::optional<QString>("1"));
        b.banc.capturerDeuxPalettes(QStringLiteral("lieux-panneau"));

        // Le registre filtré sur le lieu : les autres critères tombent, le statut redevient « actif ».
        FiltreRegistre avant;
        // Each criterion gets a value different from its default, so that one left over from the
        // old filter would show in the comparison.
        avant.q = QStringLiteral("chaise");
        avant.famille = 4;
        avant.etat = QStringLiteral("moyen");
        avant.statut = std::nullopt;
        b.banc.conteneur->notificateur(filtreRegistreProvider).changerFiltre(avant);
        QTest::mouseClick(b.banc.trouver<QAbstractButton>(QStringLiteral("voir-dans-le-registre")), Qt::LeftButton);
        // The expected filter is a default one with just the place set. Comparing the whole object
        // covers each criterion, including « statut », which was emptied above.
        FiltreRegistre attendu;
        attendu.lieu = 1;
        QCOMPARE(b.banc.conteneur->lire(filtreRegistreProvider), attendu);
        QCOMPARE(b.banc.conteneur->lire(routeurProvider)->location(), QStringLiteral("/registre"));
    }

    // Les biens du lieu passent par la vue de lecture : un échec dit son erreur avec « Réessayer »,
    // qui relit ; une relecture montre la roue, pas la liste d'avant ; un clic ouvre la fiche.
    void biensLusSurLaListe()
    {
        BancLieux b;
        const QString chemin = QStringLiteral("/api/dossiers/3/biens");
        // The answers are served in order: the first reading fails, and the one started by «
        // Réessayer » gets the page.
        b.banc.serveur.repondreSuite(
            "GET", chemin, {Reponse::erreur(500, QStringLiteral("Le serveur est indisponible.")), pageBiens(3, 3)});
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        auto *biens = b.ecran->panneau()->findChild<BiensDuLieu *>();
        QTRY_COMPARE(biens->lecture()->etat(), VueLecture::Etat::erreur);
        auto *reessayer = biens->lecture()->findChild<QAbstractButton *>(QStringLiteral("panneau-erreur-reessayer"));
        QVERIFY(reessayer);
        QTest::mouseClick(reessayer, Qt::LeftButton);
        QTRY_COMPARE(biens->lecture()->etat(), VueLecture::Etat::contenu);
        ListeEnregistrements *liste = biens->liste();
        QCOMPARE(liste->modele()->rowCount(), 3);
        // With 3 out of 3 the page is complete, so the line pointing to the rest must not appear.
        QVERIFY(!b.banc.visible(QStringLiteral("suite-biens-lieu")));
        // Le chemin d'un bien rangé plus bas que le lieu du panneau, sous sa désignation.
        const auto *ligne = static_cast<const LigneBienLieu *>(liste->delegue());
        const auto *modele = static_cast<const ModeleEnregistrements<Bien> *>(liste->modele());
        // Number 101 is kept in « Bureau 12 » and 100 in « Bâtiment A »; each line gives its own
        // full path from the root.
        QCOMPARE(ligne->detail(*modele->parCle(101)), QStringLiteral("Siège › Bâtiment A › Bureau 12"));
        QCOMPARE(ligne->detail(*modele->parCle(100)), QStringLiteral("Siège › Bâtiment A"));

        // The answer is held back by the server, otherwise the loading state could be over before
        // the test had seen it.
        b.banc.serveur.repondre("GET", chemin, pageBiens(2, 2).retenir());
        // The provider is keyed by place, and place 1 is the one the panel shows here; another key
        // would leave this list alone.
        b.banc.conteneur->invalider(biensDuLieuProvider(1));
        QTRY_COMPARE(biens->lecture()->etat(), VueLecture::Etat::chargement);
        QVERIFY(!liste->isVisible());
        // The request must have reached the server before the release, or there would be nothing
        // to let go.
        QTRY_COMPARE(b.banc.serveur.nombreRetenues(), 1);
        b.banc.serveur.relacher();
        QTRY_COMPARE(biens->lecture()->etat(), VueLecture::Etat::contenu);
        QCOMPARE(liste->modele()->rowCount(), 2);

        const QRect zone = liste->zoneLigne(101);
        QVERIFY(zone.isValid());
        // Item views receive their mouse events through the viewport, so the click goes there, at
        // the centre of the line's rectangle.
        QTest::mouseClick(liste->tableau()->viewport(), Qt::LeftButton, {}, zone.center());
        QTRY_COMPARE(b.banc.conteneur->lire(routeurProvider)->location(), QStringLiteral("/biens/101"));
    }

    // Une relecture de l'arbre met le panneau du même lieu à jour sur place : mêmes vues, le
    // focus reste sur son bouton, les textes, pastilles et actions suivent le lieu relu.
    void panneauMisAJourSurPlace_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addRow("lieu inchangé") << false;
        QTest::addRow("lieu renommé, fermé, en zone") << true;
    }
    // Both cases go through the same new reading. Without a change it must leave everything as it
    // was; with one, the texts and actions follow while the widgets remain.
    void panneauMisAJourSurPlace()
    {
        QFETCH(bool, change);
        BancLieux b;
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        b.ecran->choisirLieu(2);
        // These QPointers would turn null if the panel or its parts were rebuilt, which is what
        // the checks after the refresh look for.
        QPointer<PanneauLieu> panneau = b.ecran->panneau();
        QVERIFY(panneau);
        QPointer<BiensDuLieu> biens = panneau->findChild<BiensDuLieu *>();
        QPointer<BoutonTeinte> modifier = panneau->findChild<BoutonTeinte *>(QStringLiteral("modifier-lieu"));
        QVERIFY(biens && modifier);
        QTRY_VERIFY(b.banc.visible(QStringLiteral("deplacer-lieu")));
        modifier->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(modifier->hasFocus());

        Json lieux = lieuxJson();
        if (change) {
            // A reference into the copy, so the edits reach the answer sent below. Index 1 is «
            // Bâtiment A », the place 2 chosen above.
            Json &batiment = lieux["data"][1];
            batiment["libelle"] = "Bâtiment Alpha";
            batiment["actif"] = false;
            batiment["zone_inventaire"] = true;
            batiment["code_complet"] = "S01-B02";
            batiment["biens"] = 7;
        }
        b.banc.serveur.repondre("GET", cheminLieux, Reponse::json(lieux));
        const int lectures = b.lecturesLieux();
        rafraichirLieux(*b.banc.conteneur);
        // In the unchanged case the data look the same before and after, so the count of readings
        // is the only proof that the refresh took place.
        QTRY_VERIFY(b.lecturesLieux() > lectures);
        QTRY_VERIFY(b.arbreMontre());
        // The model is polled as well, since the answer may be applied some time after the request
        // has been counted. In the first row this condition is true from the start.
        QTRY_COMPARE(b.ecran->arbre()->modele()->indexLieux()[2]->actif, !change);
        QCOMPARE(b.ecran->panneau(), panneau.data());
        QVERIFY(biens);
        QVERIFY(modifier);
        // The focus is what a rebuilt panel would lose, leaving a keyboard user without a
        // position.
        QVERIFY(modifier->hasFocus());
        QCOMPARE(panneau->lieu().libelle, change ? QStringLiteral("Bâtiment Alpha") : QStringLiteral("Bâtiment A"));
        QCOMPARE(panneau->findChild<TextePeint *>(QStringLiteral("titre-lieu"))->texte(), panneau->lieu().libelle);
        QCOMPARE(panneau->findChild<TextePeint *>(QStringLiteral("code-complet-lieu"))->texte(),
                 change ? QStringLiteral("S01-B02") : QStringLiteral("S01-B01"));
        // A closed place can be neither moved nor given a sub-place, so both buttons leave while
        // the badges for a closed place and a zone come in.
        QCOMPARE(b.banc.visible(QStringLiteral("deplacer-lieu")), !change);
        QCOMPARE(b.banc.visible(QStringLiteral("sous-lieu")), !change);
        QCOMPARE(b.banc.visible(QStringLiteral("lieu-ferme")), change);
        QCOMPARE(b.banc.visible(QStringLiteral("zone-du-lieu")), change);
        QCOMPARE(panneau->findChild<TextePeint *>(QStringLiteral("compteur-ranges-ici-valeur"))->texte(),
                 change ? QStringLiteral("7") : QStringLiteral("3"));
        // The counter on screen and the panel's own figures are checked apart: 7 after the change,
        // 3 otherwise.
        QCOMPARE(panneau->comptes().rangesIci, qint64(change ? 7 : 3));
        // The menu is opened after the refresh, so its first entry tells whether it is built from
        // the place as read again.
        MenuBarre *menu = panneau->ouvrirMenuPlus();
        QCOMPARE(menu->lignes().at(0)->entree().libelle,
                 change ? QStringLiteral("Rouvrir le lieu") : QStringLiteral("Fermer le lieu"));
        menu->close();
    }

    // Les droits changent : le même panneau montre ou cache les actions ; un panneau ouvert sans
    // le droit de gérer les reçoit quand le droit arrive.
    void panneauSuitLesDroits()
    {
        // The panel is first built without the right to manage: its actions must be able to appear
        // later, not just to be hidden.
        BancLieux b(optionsGestion(false));
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        b.ecran->choisirLieu(2);
        QPointer<PanneauLieu> panneau = b.ecran->panneau();
        QVERIFY(panneau);
        QVERIFY(!b.banc.visible(QStringLiteral("modifier-lieu")));
        // Only the rights change here; no place is chosen again, so the buttons have to come from
        // the panel's own reaction.
        b.banc.changerDroits({QStringLiteral("biens.voir"), QStringLiteral("lieux.gerer")}, true);
        QTRY_VERIFY(b.banc.visible(QStringLiteral("modifier-lieu")));
        QCOMPARE(b.ecran->panneau(), panneau.data());
        QVERIFY(b.banc.visible(QStringLiteral("deplacer-lieu")));
        QVERIFY(b.banc.visible(QStringLiteral("plus-lieu")));
        b.banc.changerDroits({QStringLiteral("biens.voir")}, true);
        QTRY_VERIFY(!b.banc.visible(QStringLiteral("modifier-lieu")));
        // Withdrawing the right hides the actions but keeps the panel, and with it the place being
        // read.
        QCOMPARE(b.ecran->panneau(), panneau.data());
    }

    // Le panneau à 1280 × 800, au texte normal et au plus grand.
    void capturesDuPanneau_data()
    {
        QTest::addColumn<double>("facteur");
        QTest::addRow("texte normal") << 1.0;
        QTest::addRow("texte très grand") << 1.3;
    }
    void capturesDuPanneau()
    {
        QFETCH(double, facteur);
        // Set before the bench is built, so that the widgets take their sizes from this factor,
        // and undone after the bench has gone.
        const AffichageProvisoire affichage(facteur);
        OptionsBanc options = optionsGestion();
        options.taille = QSize(1280, 800);
        BancLieux b(options);
        b.banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/biens"), pageBiens(20, 57));
        b.montrer();
        QTRY_VERIFY(b.arbreMontre());
        b.ecran->choisirLieu(2);
        QTRY_VERIFY(b.banc.visible(QStringLiteral("suite-biens-lieu")));
        // The factor becomes a whole percentage, 100 or 130, so each row writes its own capture.
        // Rounding matters because 1.3 has no exact binary form.
        b.banc.capturerDeuxPalettes(QStringLiteral("lieux-panneau-1280-") + QString::number(qRound(facteur * 100)));
    }
};

// Supplies the main function for this test class, so the file makes a program of its own and
// cannot share one with another QTEST_MAIN.
QTEST_MAIN(TestPanneauLieu)
#include "tst_panneau_lieu.moc"
