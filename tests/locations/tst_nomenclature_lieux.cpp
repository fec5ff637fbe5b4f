// La nomenclature des lieux : la liste des types et leur modèle, le bouton de la nomenclature
// proposée, le formulaire d'un type (exemple de codes, corps envoyé) et le retrait confirmé.

#include "api/issue_inconnue.h"
#include "banc_lieux.h"
#include "locations/formulaire_type_lieu.h"
#include "locations/lieux_provider.h"
#include "locations/nomenclature_lieux.h"
#include "socle/taches.h"
#include "support/affichage_provisoire.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/dialogue_confirmation.h"
#include "ui/texte_peint.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QtMath>

using namespace banc_lieux;

namespace {

// n types « Type 1 »… « Type n », du niveau 1 au niveau n.
Json typesNombreux(int n)
{
    // Starting from an explicit array keeps « data » a list even for n = 0, where a default Json
    // would be null.
    Json data = Json::array();
    // Ids and names count from 1 but « ordre » and « lieux » count from 0: « Type 8 » has id 8,
    // ordre 7 and 7 places.
    for (int i = 1; i <= n; ++i)
        data.push_back(Json{{"id", i},
                            {"libelle", "Type " + std::to_string(i)},
                            {"ordre", i - 1},
                            {"prefixe", "T"},
                            {"chiffres", 2},
                            {"lieux", i - 1}});
    return Json{{"data", data}};
}

// The id is 1 for every type made here, so two types of one list share it. That is enough for the
// functions tested with it, whose expected results differ only by label and number of places.
TypeLieu type(const char *libelle, qint64 lieux = 0)
{
    return TypeLieu{.id = 1, .libelle = QString::fromUtf8(libelle), .lieux = lieux};
}

// Opens the nomenclature dialogue over a bench screen, with the types given as the server's
// answer. A test then changes the answers in banc.serveur, acts on the widgets and polls for the
// result.
struct BancNomenclature {
    BancEcran banc;
    // Tracked, not owned: the pointer turns null if closing the dialogue destroys it, which
    // longueListeDefile accepts as a closed dialogue.
    QPointer<EcranNomenclature> dialogue;

    explicit BancNomenclature(const Json &types, bool gerer = true, QSize taille = {1280, 860})
        : banc([&] {
              OptionsBanc options = optionsGestion(gerer);
              options.taille = taille;
              return options;
          }())
    {
        QVERIFY(banc.pret());
        // The answer must be registered before the dialogue exists, otherwise its first reading of
        // the types could leave without it.
        banc.serveur.repondre("GET", cheminTypes, Reponse::json(types));
        banc.montrer(new QWidget);
        dialogue = new EcranNomenclature(*banc.conteneur);
        // A constructor cannot co_await, so the opening is started as a task and the constructor
        // returns while the dialogue is still up. The rows may not be there yet: tests wait with
        // QTRY_VERIFY before they touch one.
        lancer(ouvrir(banc.ecran(), dialogue));
    }
    // Being static, the coroutine holds no pointer to the bench, only its two arguments copied
    // into its frame.
    static QCoro::Task<> ouvrir(QWidget *ancre, EcranNomenclature *d) { co_await HoteDialogues::ouvrir(ancre, d); }
    // Gives null as long as no widget carries the key, which is why the tests can poll it directly
    // or negate it to prove that a row has gone.
    template <class T = QWidget> T *vue(const QString &cle) { return banc.trouver<T>(cle); }
};

// Shows a form built by the test itself, straight over the screen, without passing through a
// button of the nomenclature.
QCoro::Task<> ouvrirSeul(QWidget *ancre, FormulaireTypeLieu *d)
{
    co_await HoteDialogues::ouvrir(ancre, d);
}

} // namespace

// The first two tests call plain functions with rows of data. The others each build their own
// BancNomenclature, so neither server answers nor counted requests pass from one test to the next.
class TestNomenclatureLieux : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void boutonProposee_data()
    {
        QTest::addColumn<QList<TypeLieu>>("types");
        QTest::addColumn<std::optional<QString>>("libelle");
        QTest::addRow("aucun type") << QList<TypeLieu>{} << std::optional<QString>("Utiliser la nomenclature proposée");
        // « Bureau ou salle 2 » is a near miss: the label has to match in full, so a type that
        // merely starts with « Bureau ou salle » still leaves the proposed types on offer.
        QTest::addRow("des types, pas de « Bureau ou salle »")
            << QList<TypeLieu>{type("Bâtiment"), type("Bureau ou salle 2")}
            << std::optional<QString>("Ajouter les types proposés");
        // An empty optional means that there is no button to show, as opposed to a button with
        // another text.
        QTest::addRow("« Bureau ou salle » existe")
            << QList<TypeLieu>{type("Bâtiment"), type("Bureau ou salle")} << std::optional<QString>();
    }
    void boutonProposee()
    {
        QFETCH(QList<TypeLieu>, types);
        QFETCH(std::optional<QString>, libelle);
        QCOMPARE(libelleNomenclatureProposee(types), libelle);
    }

    void messageDeRetrait_data()
    {
        QTest::addColumn<qint64>("lieux");
        QTest::addColumn<QString>("message");
        QTest::addRow("aucun lieu") << qint64(0) << "Aucun lieu n’est de ce type.";
        // Only the noun follows the count, « lieu » for 1 and « lieux » for 3; zero has a sentence
        // of its own. retraitDecline expects the same sentence in the dialogue, so a new wording
        // has to be changed in both places.
        QTest::addRow("un lieu") << qint64(1) << "1 lieu de ce type le perdent et gardent leur code.";
        QTest::addRow("plusieurs") << qint64(3) << "3 lieux de ce type le perdent et gardent leur code.";
    }
    void messageDeRetrait()
    {
        QFETCH(qint64, lieux);
        QFETCH(QString, message);
        QCOMPARE(messageRetraitTypeLieu(type("Bureau", lieux)), message);
    }

    // Une lecture des types en échec ne se montre pas comme un dossier sans nomenclature : pas de
    // nomenclature proposée (elle doublerait des types), l'erreur et « Réessayer ».
    void lectureEchoueeNeSeDitPasVide()
    {
        // The bench starts on an empty list, the very case in which sansNomenclature finds the
        // empty view and the proposed button. The failed reading that follows must win over both.
        BancNomenclature b(Json{{"data", Json::array()}});
        b.banc.serveur.repondre("GET", cheminTypes, Reponse::erreur(500, QStringLiteral("Panne.")));
        b.banc.conteneur->invalider(typesLieuProvider);
        QAbstractButton *reessayer = nullptr;
        // The button is looked up by its text, among the dialogue's children. Hidden ones are
        // skipped, so the later check that it has gone holds whether the error view is destroyed
        // or merely hidden.
        const auto trouverReessayer = [&b] {
            for (QAbstractButton *bouton : b.dialogue->findChildren<QAbstractButton *>())
                if (bouton->text() == QStringLiteral("Réessayer") && bouton->isVisible())
                    return bouton;
            // A lambda without a declared return type needs the same type from each return; a bare
            // nullptr would not match the QAbstractButton pointer returned above.
            return static_cast<QAbstractButton *>(nullptr);
        };
        // The assignment sits inside the polled condition, so the variable keeps the button found
        // by the attempt that succeeds.
        QTRY_VERIFY((reessayer = trouverReessayer()));
        QVERIFY(!b.banc.visible(QStringLiteral("nomenclature-vide")));
        QVERIFY(!b.banc.visible(QStringLiteral("nomenclature-proposee")));
        // Adding a type by hand stays possible after a failed reading; only the proposed list is
        // withheld.
        QVERIFY(b.banc.visible(QStringLiteral("nouveau-type-lieu")));
        b.banc.capturerDeuxPalettes(QStringLiteral("nomenclature-lecture-echouee"));

        // The good answer replaces the error before the click, because the click itself starts the
        // new reading.
        b.banc.serveur.repondre("GET", cheminTypes, Reponse::json(typesJson()));
        QTest::mouseClick(reessayer, Qt::LeftButton);
        QTRY_VERIFY(b.banc.visible(QStringLiteral("exemple-Bâtiment")));
        QVERIFY(!trouverReessayer());
        // The types now read are neither empty nor do they include « Bureau ou salle », hence the
        // « Ajouter » wording of the three cases in boutonProposee_data.
        QCOMPARE(b.vue<QPushButton>(QStringLiteral("nomenclature-proposee"))->text(),
                 QStringLiteral("Ajouter les types proposés"));
        QVERIFY(b.banc.visible(QStringLiteral("nomenclature-proposee")));
    }

    // Une relecture des types garde les lignes : le bouton qui a le focus le garde, le nombre de
    // lieux suit la lecture, un type retiré part, un type ajouté vient à sa place.
    void lignesGardeesALaRelecture()
    {
        BancNomenclature b(typesJson());
        QTRY_VERIFY(b.banc.visible(QStringLiteral("modifier-type-Bâtiment")));
        // A QPointer shows whether the row was rebuilt: it would be null at the check below if the
        // button had been destroyed, where a raw pointer would dangle.
        QPointer<QWidget> modifier = b.vue(QStringLiteral("modifier-type-Bâtiment"));
        modifier->setFocus(Qt::TabFocusReason);
        // Focus depends on the window being active, which can take a few event loop turns, so it
        // is awaited before the types are read again.
        QTRY_VERIFY(modifier->hasFocus());

        Json types = typesJson();
        // « Bâtiment » is edited at index 1 before erase(0) removes « Site » and shifts it to
        // index 0; in the other order this line would touch another entry.
        types["data"][1]["lieux"] = 3;
        types["data"].erase(0);
        types["data"].push_back(
            Json{{"id", 3}, {"libelle", "Étage"}, {"ordre", 2}, {"prefixe", "E"}, {"chiffres", 1}, {"lieux", 0}});
        b.banc.serveur.repondre("GET", cheminTypes, Reponse::json(types));
        b.banc.conteneur->invalider(typesLieuProvider);
        // The row of the added type is the sign that the new list has been applied. Without this
        // wait the checks below could pass on the old rows.
        QTRY_VERIFY(b.banc.visible(QStringLiteral("modifier-type-Étage")));
        QVERIFY(!b.vue(QStringLiteral("type-lieu-Site")));
        QVERIFY(modifier);
        // Comparing addresses proves that it is the same widget, not a new one under the same key
        // that was given the focus back.
        QCOMPARE(b.vue(QStringLiteral("modifier-type-Bâtiment")), modifier.data());
        QVERIFY(modifier->hasFocus());
        auto *ligne = b.vue(QStringLiteral("type-lieu-Bâtiment"));
        QVERIFY(ligne);
        QStringList textes;
        for (TextePeint *t : ligne->findChildren<TextePeint *>())
            textes << t->texte();
        QVERIFY2(textes.contains(QStringLiteral("3 lieux")), qPrintable(textes.join(u'|')));
        // geometry() is relative to the parent widget, so the two tops compare correctly as long
        // as the rows share one parent.
        QVERIFY(ligne->geometry().top() < b.vue(QStringLiteral("type-lieu-Étage"))->geometry().top());
    }

    void sansNomenclature()
    {
        BancNomenclature b(Json{{"data", Json::array()}});
        QTRY_VERIFY(b.vue(QStringLiteral("nomenclature-vide")));
        auto *proposee = b.vue<QPushButton>(QStringLiteral("nomenclature-proposee"));
        QCOMPARE(proposee->text(), QStringLiteral("Utiliser la nomenclature proposée"));
        // Both answers are in place before the click: the action posts first, then reads the list
        // again, and that second reading must already find the types.
        b.banc.serveur.repondre("POST", cheminTypes + QStringLiteral("/proposes"), Reponse::json(Json{{"ajoutes", 6}}));
        b.banc.serveur.repondre("GET", cheminTypes, Reponse::json(typesJson()));
        QTest::mouseClick(proposee, Qt::LeftButton);
        QTRY_COMPARE(b.banc.serveur.requetes("POST", cheminTypes + QStringLiteral("/proposes")).size(), 1);
        // La liste se relit après l'action.
        QTRY_VERIFY(b.vue(QStringLiteral("exemple-Bâtiment")));
        QCOMPARE(b.vue<TextePeint>(QStringLiteral("exemple-Bâtiment"))->texte(), QStringLiteral("B01"));
        // The button comes back to life once the action is over; waiting for it keeps the captures
        // from showing a list still being worked on.
        QTRY_VERIFY(b.vue<QPushButton>(QStringLiteral("nomenclature-proposee"))->isEnabled());
        b.banc.capturerDeuxPalettes(QStringLiteral("lieux-nomenclature"));
    }

    void nouveauType()
    {
        BancNomenclature b(typesJson());
        b.banc.serveur.repondre("POST", cheminTypes,
                                Reponse::json(Json{{"data", {{"id", 9}, {"libelle", "Étage"}}}}, 201));
        // A row on display means that the first reading is done, so the new type is opened from a
        // settled list.
        QTRY_VERIFY(b.vue(QStringLiteral("modifier-type-Site")));
        QTest::mouseClick(b.vue<QPushButton>(QStringLiteral("nouveau-type-lieu")), Qt::LeftButton);
        QTRY_VERIFY(b.vue(QStringLiteral("formulaire-type-lieu")));
        auto *f = b.vue<FormulaireTypeLieu>(QStringLiteral("formulaire-type-lieu"));
        // Pendant le formulaire, la liste est tenue.
        QVERIFY(b.dialogue->etat().enCours);
        QVERIFY(!b.vue<QPushButton>(QStringLiteral("modifier-type-Site"))->isEnabled());
        // A new form starts with two digits and level 0, and the body checked at the end carries
        // both values untouched.
        QCOMPARE(f->etat().chiffres, 2);
        QCOMPARE(f->champNiveau()->valeur(), std::optional<int>(0));
        // The letter is typed in lower case and comes out in upper case. With prefix B and two
        // digits the example counts B01, B02, B03, and the body sends « B ».
        f->champPrefixe()->ligne()->insert(QStringLiteral("b"));
        QCOMPARE(f->exemple()->texte(), QStringLiteral("B01, B02, B03"));
        // The spaces around the name are typed on purpose: the body must hold « Étage » without
        // them.
        f->champNom()->ligne()->insert(QStringLiteral(" Étage "));
        b.banc.capturerDeuxPalettes(QStringLiteral("lieux-type"));
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(b.banc.serveur.requetes("POST", cheminTypes).size(), 1);
        // The whole body is compared, so an additional key fails the test just as a wrong value
        // does.
        QVERIFY(*b.banc.serveur.requetes("POST", cheminTypes).at(0).json ==
                Json({{"libelle", "Étage"}, {"ordre", 0}, {"prefixe", "B"}, {"chiffres", 2}}));
        // The hold on the list ends after the form has saved, not as soon as the request has left.
        QTRY_VERIFY(!b.dialogue->etat().enCours);
    }

    // Le type a peut-être été créé : la liste se relit derrière le formulaire resté ouvert.
    void reponsePerdueRelitLesTypes()
    {
        BancNomenclature b(typesJson());
        b.banc.serveur.repondre("POST", cheminTypes, Reponse::coupure());
        QTRY_VERIFY(b.vue(QStringLiteral("modifier-type-Site")));
        // The readings already made are counted before the action; the test ends by asking for
        // more than that number, without fixing how many.
        const qsizetype lectures = b.banc.lectures(cheminTypes).size();
        QTest::mouseClick(b.vue<QPushButton>(QStringLiteral("nouveau-type-lieu")), Qt::LeftButton);
        QTRY_VERIFY(b.vue(QStringLiteral("formulaire-type-lieu")));
        auto *f = b.vue<FormulaireTypeLieu>(QStringLiteral("formulaire-type-lieu"));
        f->champNom()->ligne()->insert(QStringLiteral("Étage"));
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        // There is no error until the answer is lost; value_or turns that wait into an empty text,
        // so the comparison can be polled without reading an empty optional.
        QTRY_COMPARE(f->erreur().value_or(QString()), ErreurIssueInconnue().message());
        // Same form, same input: the user can see what was being sent, instead of a blank form
        // after an uncertain outcome.
        QCOMPARE(b.vue<FormulaireTypeLieu>(QStringLiteral("formulaire-type-lieu")), f);
        QCOMPARE(f->champNom()->ligne()->text(), QStringLiteral("Étage"));
        QTRY_VERIFY(b.banc.lectures(cheminTypes).size() > lectures);
    }

    void typeDApresLeNom()
    {
        BancNomenclature b(typesJson());
        // « chiffres » is left unset, which is what makes the code come from the name of the
        // place.
        const TypeLieu site{.id = 5, .libelle = QStringLiteral("Site"), .prefixe = QStringLiteral("S")};
        b.banc.serveur.repondre("PATCH", cheminTypes + QStringLiteral("/5"),
                                Reponse::json(Json{{"data", {{"id", 5}, {"libelle", "Site"}}}}));
        auto *f = new FormulaireTypeLieu(*b.banc.conteneur, site);
        QCOMPARE(f->champChiffres()->texteAffiche(), QStringLiteral("Aucun : d’après le nom"));
        // The prefix S is followed by the name in capitals without its accent: « Siège » gives
        // SIEGE, hence SSIEGE.
        QCOMPARE(f->exemple()->texte(), QStringLiteral("SSIEGE pour un lieu nommé « Siège »"));
        lancer(ouvrirSeul(b.banc.ecran(), f));
        f->enregistrerTypeLieu();
        QTRY_COMPARE(b.banc.serveur.requetes("PATCH", cheminTypes + QStringLiteral("/5")).size(), 1);
        // at() throws when the key is absent, so the test requires « chiffres » to be sent as an
        // explicit null and not left out of the body.
        QVERIFY(
            b.banc.serveur.requetes("PATCH", cheminTypes + QStringLiteral("/5")).at(0).json->at("chiffres").is_null());
    }

    void nomObligatoire()
    {
        BancNomenclature b(typesJson());
        // With no type given the form creates one, so a request would go out as a POST. It is
        // never shown here: saving checks the fields even without a window.
        auto *f = new FormulaireTypeLieu(*b.banc.conteneur, std::nullopt);
        f->enregistrerTypeLieu();
        QCOMPARE(f->formulaire().erreurDe(QStringLiteral("libelle")),
                 std::optional<QString>("Indiquez le nom du type : Bâtiment, Étage, Magasin…"));
        QCOMPARE(b.banc.serveur.requetes("POST", cheminTypes).size(), 0);
        // This form was given neither a parent nor the dialogue host, so nothing else would free
        // it.
        delete f;
    }

    void retraitDecline()
    {
        BancNomenclature b(typesJson());
        QTRY_VERIFY(b.vue(QStringLiteral("retirer-type-Site")));
        QTest::mouseClick(b.vue<QPushButton>(QStringLiteral("retirer-type-Site")), Qt::LeftButton);
        // The cast gives null while the nomenclature itself is the top dialogue; it succeeds only
        // when the confirmation has come above it.
        QTRY_VERIFY(qobject_cast<DialogueConfirmation *>(HoteDialogues::dessus(&b.banc.fenetre)));
        auto *confirmation = qobject_cast<DialogueConfirmation *>(HoteDialogues::dessus(&b.banc.fenetre));
        QCOMPARE(confirmation->message()->texte(),
                 QStringLiteral("1 lieu de ce type le perdent et gardent leur code."));
        // Removing a type is not styled as a dangerous action, since the places keep their codes;
        // deleting a place is.
        QVERIFY(!confirmation->boutonConfirmer()->danger());
        QTest::mouseClick(confirmation->boutonAnnuler(), Qt::LeftButton);
        QTRY_VERIFY(!b.dialogue->etat().enCours);
        // The end of the hold was awaited just before, so the count is taken after the refusal has
        // been handled.
        QCOMPARE(b.banc.serveur.requetes("DELETE", cheminTypes + QStringLiteral("/1")).size(), 0);
    }

    void retraitRefuseParLeServeur()
    {
        BancNomenclature b(typesJson());
        b.banc.serveur.repondre("DELETE", cheminTypes + QStringLiteral("/1"),
                                Reponse::erreur(422, QStringLiteral("Ce type sert encore.")));
        QTRY_VERIFY(b.vue(QStringLiteral("retirer-type-Site")));
        const int lectures = int(b.banc.lectures(cheminTypes).size());
        // The method is called with a type built by hand; its id is what leads to the path /1
        // answered above. It returns before any decision, as the confirmation still has to be
        // awaited and clicked.
        b.dialogue->retirerTypeLieu(TypeLieu{.id = 1, .libelle = QStringLiteral("Site"), .lieux = 1});
        QTRY_VERIFY(qobject_cast<DialogueConfirmation *>(HoteDialogues::dessus(&b.banc.fenetre)));
        QTest::mouseClick(
            qobject_cast<DialogueConfirmation *>(HoteDialogues::dessus(&b.banc.fenetre))->boutonConfirmer(),
            Qt::LeftButton);
        QTRY_COMPARE(b.banc.barre()->texteCourant(), QStringLiteral("Ce type sert encore."));
        // The action must have ended before the readings are counted, otherwise one started late
        // would go unnoticed.
        QTRY_VERIFY(!b.dialogue->etat().enCours);
        // Un refus ne relit pas la liste.
        QCOMPARE(int(b.banc.lectures(cheminTypes).size()), lectures);
    }

    // Une longue nomenclature dans une fenêtre basse : les lignes gardent leur hauteur (rien
    // d'écrasé), la liste défile jusqu'au dernier type et le pied reste dans la carte.
    void longueListeDefile_data()
    {
        QTest::addColumn<int>("hauteurFenetre");
        QTest::addRow("fenêtre basse") << 600;
        QTest::addRow("fenêtre très basse") << 480;
    }
    void longueListeDefile()
    {
        QFETCH(int, hauteurFenetre);
        BancNomenclature b(typesNombreux(8), true, {1280, hauteurFenetre});
        QTRY_VERIFY(b.banc.visible(QStringLiteral("exemple-Type 8")));
        QTRY_VERIFY(b.dialogue->height() > 0);
        // Layout requests are posted events; handling them here gives the rows their final heights
        // before they are measured.
        QCoreApplication::processEvents();
        for (int i = 1; i <= 8; ++i) {
            auto *ligne = b.vue(QStringLiteral("type-lieu-Type ") + QString::number(i));
            QVERIFY(ligne);
            // A row whose text wraps needs a height that depends on its width, so it is asked for
            // the width it really has; sizeHint() serves only rows without that dependency.
            const int voulue =
                ligne->hasHeightForWidth() ? ligne->heightForWidth(ligne->width()) : ligne->sizeHint().height();
            QVERIFY2(ligne->height() >= voulue, qPrintable(QStringLiteral("%1 < %2").arg(ligne->height()).arg(voulue)));
        }
        auto *zone = b.dialogue->findChild<QScrollArea *>(QStringLiteral("compact-corps"));
        QVERIFY(zone);
        QTRY_VERIFY(zone->verticalScrollBar()->isVisible());
        auto *derniere = b.vue(QStringLiteral("modifier-type-Type 8"));
        zone->ensureWidgetVisible(derniere);
        // The card, the scroll area and the buttons have different parents; global coordinates
        // make their rectangles comparable.
        const QRect carte(b.dialogue->mapToGlobal(QPoint(0, 0)), b.dialogue->size());
        const QRect vueZone(zone->mapToGlobal(QPoint(0, 0)), zone->size());
        QVERIFY(vueZone.contains(QRect(derniere->mapToGlobal(QPoint(0, 0)), derniere->size())));
        auto *fermer = b.vue(QStringLiteral("fermer-nomenclature"));
        // The close button has to be within the card without any scrolling aimed at it: the foot
        // stays put while the list moves.
        QVERIFY(carte.contains(QRect(fermer->mapToGlobal(QPoint(0, 0)), fermer->size())));
        b.banc.capturer(QStringLiteral("nomenclature-longue-") + QString::number(hauteurFenetre));
        QTest::mouseClick(fermer, Qt::LeftButton);
        // Closing may destroy the dialogue or just hide it, and both count as closed. The null
        // test comes first so that the pointer is not followed after destruction.
        QTRY_VERIFY(!b.dialogue || !b.dialogue->isVisible());
    }

    // Au plus grand texte, « Niveau N » tient sur une ligne, à la même largeur sur chaque ligne.
    void niveauSurUneLigne_data()
    {
        QTest::addColumn<double>("facteur");
        QTest::addRow("texte normal") << 1.0;
        QTest::addRow("texte très grand") << 1.3;
    }
    void niveauSurUneLigne()
    {
        QFETCH(double, facteur);
        // Created before the bench and so destroyed after it: the widgets are built, measured and
        // torn down under the same text factor.
        AffichageProvisoire affichage(facteur);
        // Ten types bring in a two-digit level, the widest text the column has to hold here.
        BancNomenclature b(typesNombreux(10));
        QTRY_VERIFY(b.banc.visible(QStringLiteral("exemple-Type 10")));
        // The height of one line is rounded up to whole pixels, as widget heights are, so a single
        // line cannot fail by a fraction.
        const int ligne = qCeil(TextePeint::hauteurLigne(styleLegende()));
        // -1 stands for no width yet: the first row sets the reference and the following ones must
        // equal it.
        int largeur = -1;
        for (int i = 1; i <= 10; ++i) {
            auto *rangee = b.vue(QStringLiteral("type-lieu-Type ") + QString::number(i));
            QVERIFY(rangee);
            TextePeint *niveau = nullptr;
            for (TextePeint *texte : rangee->findChildren<TextePeint *>())
                if (texte->texte().startsWith(QStringLiteral("Niveau ")))
                    niveau = texte;
            QVERIFY(niveau);
            QVERIFY2(niveau->heightForWidth(niveau->width()) <= ligne,
                     qPrintable(QStringLiteral("%1 sur %2 lignes")
                                    .arg(niveau->texte())
                                    .arg(niveau->heightForWidth(niveau->width()) / double(ligne))));
            if (largeur < 0)
                largeur = niveau->width();
            QCOMPARE(niveau->width(), largeur);
        }
        // The exact comparison is sound because the factor comes unchanged from the literal 1.0 of
        // the data row. The width of 64 is fixed for that size alone; at 1.3 the rows only have to
        // agree.
        if (facteur == 1.0)
            QCOMPARE(largeur, 64);
        b.banc.capturer(QStringLiteral("nomenclature-niveaux-") + QString::number(facteur));
    }

    void sansDroit()
    {
        BancNomenclature b(typesJson(), false);
        // The rows are shown without the right to manage too; once they are there, the buttons
        // below can be followed without a null check.
        QTRY_VERIFY(b.vue(QStringLiteral("modifier-type-Site")));
        // The two buttons of a row stay in place but disabled, whereas those that add types are
        // hidden altogether.
        QVERIFY(!b.vue<QPushButton>(QStringLiteral("modifier-type-Site"))->isEnabled());
        QVERIFY(!b.vue<QPushButton>(QStringLiteral("retirer-type-Site"))->isEnabled());
        QVERIFY(!b.vue<QPushButton>(QStringLiteral("nouveau-type-lieu"))->isVisible());
        QVERIFY(!b.vue<QPushButton>(QStringLiteral("nomenclature-proposee"))->isVisible());
        QVERIFY(b.vue<QPushButton>(QStringLiteral("fermer-nomenclature"))->isVisible());
    }
};

// The class is declared in a source file, so the moc output included below must come after it;
// without it the Q_OBJECT class would not link.
QTEST_MAIN(TestNomenclatureLieux)
#include "tst_nomenclature_lieux.moc"
