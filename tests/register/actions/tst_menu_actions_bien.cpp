// Les boutons d'actions de la fiche : mise en page selon le nombre d'actions, « Plus », action
// dangereuse en tête, pose d'une étiquette (corps envoyé, bien relu, message), captures.

#include "labels/dialogue_pose_etiquette.h"
#include "model/lectures_bien.h"
#include "register/menu_actions_bien.h"
#include "shell/routes.h"
#include "socle/abonnement.h"
#include "socle/ui/routeur.h"
#include "support/banc_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/menu_barre.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"

#include "ui/cadre_dialogue.h"

#include <QHBoxLayout>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The 10 has to match the id set by bien() below, otherwise the requests made by the menu would
// miss the answers prepared for this path.
const QString cheminBien = QStringLiteral("/api/dossiers/3/biens/10");

// Pass std::nullopt for a bien without a number; leaving the argument out gives it one.
Bien bien(StatutBien statut, std::optional<QString> numero = QStringLiteral("PDP-000010"))
{
    Bien b;
    b.id = 10;
    b.numero = numero;
    b.designation = QStringLiteral("Poste de travail comptable");
    b.statut = statut;
    return b;
}

// Rebuilds the object name of an action's button from the integer value of the enum, so a test can
// find the button without depending on its label.
QString cle(ActionBien action)
{
    return QStringLiteral("action-bien-") + QString::number(int(action));
}

} // namespace

class TestMenuActionsBien : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The subscription was built on the container of the bench, so it goes first. Qt Test
        // calls this after each row, which gives every row a new server and a new screen.
        abonnement_.reset();
        banc_.reset();
    }

    void miseEnPage_data();
    void miseEnPage();
    void entreeDangereuseEnCouleurErreur();
    void actionsPassentALaLigne();
    void poseEtiquette_data();
    void poseEtiquette();
    void numeroEtiquette_data();
    void numeroEtiquette();
    void suppressionBrouillon_data();
    void suppressionBrouillon();

private:
    std::unique_ptr<BancEcran> banc_;
    std::unique_ptr<Abonnement> abonnement_;
};

// The row names have no spaces or accents because they end up in the names of the captures.
void TestMenuActionsBien::miseEnPage_data()
{
    QTest::addColumn<Bien>("leBien");
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<bool>("plus");
    QTest::addColumn<bool>("vide");
    const QStringList tout{"biens.qualifier",  "biens.modifier",  "biens.proposer",
                           "sorties.demander", "sorties.valider", "etiquettes.gerer"};
    QTest::addRow("en-service") << bien(StatutBien::actif) << tout << true << false;
    QTest::addRow("brouillon-proposer") << bien(StatutBien::brouillon) << QStringList{"biens.proposer"} << false
                                        << false;
    QTest::addRow("sortie-seule") << bien(StatutBien::actif) << QStringList{"sorties.demander"} << false << false;
    // All the rights, yet no action: the bien has left the register, so the menu must be empty
    // whatever the access.
    QTest::addRow("sorti") << bien(StatutBien::sorti) << tout << false << true;
}

void TestMenuActionsBien::miseEnPage()
{
    QFETCH(Bien, leBien);
    QFETCH(QStringList, permissions);
    QFETCH(bool, plus);
    QFETCH(bool, vide);
    banc_ = std::make_unique<BancEcran>(OptionsBanc{.permissions = permissions});
    QVERIFY(banc_->pret());
    auto *hote = new QWidget;
    auto *ligne = new QHBoxLayout(hote);
    // The stretch takes the spare width, so the menu keeps its own size and an empty one can
    // really measure 0 by 0.
    ligne->addStretch(1);
    auto *menu = new MenuActionsBien(*banc_->conteneur, leBien);
    ligne->addWidget(menu, 0, Qt::AlignTop);
    banc_->montrer(hote);
    QCOMPARE(banc_->visible(QStringLiteral("actions-plus")), plus);
    // Counts buttons whether or not they are visible: an empty menu must not keep hidden ones.
    QCOMPARE(menu->findChildren<QAbstractButton *>().isEmpty(), vide);
    if (vide)
        QCOMPARE(menu->size(), QSize(0, 0));
    if (plus) {
        // Les trois premières sont des boutons, la suite est dans « Plus ».
        QVERIFY(banc_->visible(cle(menu->actions()[2])));
        // The fourth action must have no button at all, which is stronger than having a hidden
        // one.
        QVERIFY(!banc_->trouver<QAbstractButton>(cle(menu->actions()[3])));
        MenuBarre *entrees = menu->ouvrirMenuPlus();
        QVERIFY(entrees);
        // With seven actions, as in the "en-service" row, the menu holds four entries.
        QCOMPARE(entrees->lignes().size(), menu->actions().size() - 3);
        // Les actions qui détruisent gardent la couleur d'erreur dans le menu aussi.
        for (LigneMenu *l : entrees->lignes())
            QCOMPARE(l->entree().danger, actionDangereuse(ActionBien(l->entree().valeur.toInt())));
        // Closed before the capture, so the popup does not stay open over the rest of the test.
        entrees->close();
    }
    if (!vide) {
        // La sortie ou la suppression en tête reste un bouton à contour.
        auto *premier = banc_->trouver<BoutonTeinte>(cle(menu->actions().first()));
        QVERIFY(premier);
        // Compares two booleans, so it works both ways: a dangerous first action has the outline,
        // and a harmless one must not have it.
        QCOMPARE(premier->variante() == QLatin1String("contour"), actionDangereuse(menu->actions().first()));
    }
    banc_->capturerDeuxPalettes(QStringLiteral("menu-actions-") + QString::fromLatin1(QTest::currentDataTag()));
}

namespace {

// Les pixels de la couleur donnée (à peu près) dans la zone de l'image.
int pixelsDeCouleur(const QImage &image, const QRect &zone, const QColor &couleur)
{
    int n = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds up the gaps of the three channels, which lets in the softened edges of letters:
            // gaps of 10, 10 and 10 make 30 and count, while 20, 20 and 0 make 40 and do not.
            if (qAbs(c.red() - couleur.red()) + qAbs(c.green() - couleur.green()) + qAbs(c.blue() - couleur.blue()) <
                40)
                ++n;
        }
    return n;
}

} // namespace

// « Sortir du registre » dans « Plus » : son libellé aussi prend la couleur d'erreur.
void TestMenuActionsBien::entreeDangereuseEnCouleurErreur()
{
    // These rights produce six actions, so that sortir falls behind the first three and lands in
    // the "Plus" menu.
    banc_ = std::make_unique<BancEcran>(
        OptionsBanc{.permissions = {"biens.modifier", "biens.qualifier", "sorties.demander"}, .voirMontants = true});
    QVERIFY(banc_->pret());
    auto *menu = banc_->montrer(new MenuActionsBien(*banc_->conteneur, bien(StatutBien::actif)));
    // Fixes the exact list first: if the order changed, sortir could become a button and the
    // search below would fail for a less obvious reason.
    QCOMPARE(menu->actions(), (QList<ActionBien>{ActionBien::bon, ActionBien::modifier, ActionBien::corriger,
                                                 ActionBien::composant, ActionBien::sortir, ActionBien::acompte}));
    MenuBarre *entrees = menu->ouvrirMenuPlus();
    QVERIFY(entrees);
    // The lines are grabbed as images further down, so the menu has to be on screen first.
    QTRY_VERIFY(entrees->isVisible());
    LigneMenu *sortir = nullptr;
    LigneMenu *acompte = nullptr;
    for (LigneMenu *l : entrees->lignes()) {
        // Entries are recognised by the enum value they carry as text, not by their label.
        if (l->entree().valeur == QString::number(int(ActionBien::sortir)))
            sortir = l;
        if (l->entree().valeur == QString::number(int(ActionBien::acompte)))
            acompte = l;
    }
    QVERIFY(sortir && acompte);
    // Le libellé, à droite de l'icône : les deux tiers droits de la ligne.
    const auto libelle = [](LigneMenu *l) {
        const QImage image = l->grab().toImage();
        // The widget is measured in logical pixels and the image in device pixels, hence the
        // scale.
        const qreal echelle = image.devicePixelRatio();
        return std::make_pair(image, QRect(int(l->width() / 3 * echelle), 0, int(l->width() * 2 / 3 * echelle) - 1,
                                           int(l->height() * echelle) - 1));
    };
    const QColor danger = paletteCourante().danger;
    const auto [imageSortir, zoneSortir] = libelle(sortir);
    const auto [imageAcompte, zoneAcompte] = libelle(acompte);
    // A threshold rather than an exact count, because the number of coloured pixels depends on the
    // font. The zone leaves out the icon, which could otherwise satisfy the check by itself.
    QVERIFY(pixelsDeCouleur(imageSortir, zoneSortir, danger) > 20);
    // The control case: a harmless entry has no pixel of this colour, so the colour found on
    // sortir does not come from a shared background.
    QCOMPARE(pixelsDeCouleur(imageAcompte, zoneAcompte, danger), 0);
    banc_->capturer(QStringLiteral("menu-plus-danger"));
    entrees->close();
}

// À l'étroit, les boutons passent à la ligne, calés à droite, la principale au bout.
void TestMenuActionsBien::actionsPassentALaLigne()
{
    banc_ = std::make_unique<BancEcran>(
        OptionsBanc{.permissions = {"biens.modifier", "biens.qualifier", "sorties.demander"}, .voirMontants = true});
    QVERIFY(banc_->pret());
    auto *hote = new QWidget;
    auto *colonne = new QVBoxLayout(hote);
    auto *menu = new MenuActionsBien(*banc_->conteneur, bien(StatutBien::actif));
    colonne->addWidget(menu);
    colonne->addStretch(1);
    // Narrow enough to force a second row; the width is set on the host because the menu has to
    // adapt to what its parent leaves it.
    hote->setFixedWidth(420);
    banc_->montrer(hote);
    // bon is the first action of the list, and therefore the principal one.
    auto *principal = banc_->trouver<QAbstractButton>(cle(ActionBien::bon));
    auto *second = banc_->trouver<QAbstractButton>(cle(ActionBien::modifier));
    QVERIFY(principal && second);
    QTRY_VERIFY(principal->isVisible());
    for (auto *bouton : menu->findChildren<QAbstractButton *>()) {
        QVERIFY(bouton->geometry().right() <= menu->width());
        QVERIFY(bouton->geometry().left() >= 0);
    }
    // The principal action is on the lower row although it comes first in the list: the buttons
    // are laid out so that it ends up last.
    QVERIFY(principal->geometry().top() > second->geometry().top());
    // QRect::right() is the last pixel inside, not the one after it, so a button flush with the
    // edge of a 420 wide menu ends at 419.
    QCOMPARE(principal->geometry().right(), menu->width() - 1);
    // The menu has to claim the height of both rows, otherwise the layout would cut off the
    // second.
    QVERIFY(menu->height() >= principal->height() + second->height());
}

// The message depends on whether the bien already had a number. The last column tells the test to
// destroy the menu while the dialog is open.
void TestMenuActionsBien::poseEtiquette_data()
{
    QTest::addColumn<std::optional<QString>>("numero");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("menuRefait");
    QTest::addRow("bien numéroté") << std::optional<QString>(QStringLiteral("PDP-000010"))
                                   << "Étiquette PDP-000123-4 posée : le bien se lit aussi par ce numéro." << false;
    QTest::addRow("bien sans numéro") << std::optional<QString>()
                                      << "Étiquette PDP-000123-4 posée : ce sera le numéro du bien une fois complété."
                                      << false;
    // Le menu refait pendant la saisie : la pose part quand même, son message dans la barre.
    QTest::addRow("menu refait pendant la saisie")
        << std::optional<QString>(QStringLiteral("PDP-000010"))
        << "Étiquette PDP-000123-4 posée : le bien se lit aussi par ce numéro." << true;
}

void TestMenuActionsBien::poseEtiquette()
{
    QFETCH(std::optional<QString>, numero);
    QFETCH(QString, message);
    QFETCH(bool, menuRefait);
    banc_ = std::make_unique<BancEcran>(OptionsBanc{.permissions = {QStringLiteral("etiquettes.gerer")}});
    QVERIFY(banc_->pret());
    // Both answers are prepared before the subscription, which sends the first GET as soon as it
    // starts watching.
    banc_->serveur.repondre("GET", cheminBien,
                            Reponse::json(Json{{"data", {{"id", 10}, {"designation", "Poste"}, {"statut", "actif"}}}}));
    banc_->serveur.repondre("POST", "/api/dossiers/3/etiquettes/vierges/pose",
                            Reponse::json(Json{{"numero", "PDP-000123-4"}}));
    abonnement_ = std::make_unique<Abonnement>(*banc_->conteneur);
    // Keeps the bien watched for the whole test; the callback is empty because only the requests
    // sent are of interest.
    abonnement_->surveiller(bienProvider(10), [](const EtatAsync<Bien> &) {});
    // Waiting for the first read gives a known starting point: the second one, expected at the
    // end, can then only come from the label.
    QTRY_COMPARE(banc_->lectures(cheminBien).size(), 1);
    auto *menu = banc_->montrer(new MenuActionsBien(*banc_->conteneur, bien(StatutBien::actif, numero)));
    QCOMPARE(menu->actions(), QList<ActionBien>{ActionBien::etiquette});
    banc_->trouver<QAbstractButton>(cle(ActionBien::etiquette))->click();
    QTRY_VERIFY(banc_->visible(QStringLiteral("numero-etiquette")));
    auto *dialogue = banc_->trouver<DialoguePoseEtiquette>(QStringLiteral("dialogue-pose-etiquette"));
    // Typed with blanks and in lower case on purpose: the body checked below must hold the
    // normalised number.
    dialogue->champ()->controleur()->saisir(QStringLiteral("  pdp-000123-4 "));
    QVERIFY(dialogue->boutonPoser()->isEnabled());
    // The dialog is still used after this, so it must not belong to the menu or depend on it to
    // send its request.
    if (menuRefait)
        delete menu;
    dialogue->boutonPoser()->click();
    QTRY_COMPARE(banc_->serveur.requetes("POST", "/api/dossiers/3/etiquettes/vierges/pose").size(), 1);
    const Json corps = *banc_->serveur.requetes("POST", "/api/dossiers/3/etiquettes/vierges/pose").first().json;
    // Compared as text, so the order of the keys and the type of bien_id count as well: 10 has to
    // be a number.
    QCOMPARE(QString::fromStdString(corps.dump()), QStringLiteral(R"({"numero":"PDP-000123-4","bien_id":10})"));
    QTRY_COMPARE(banc_->barre()->texteCourant(), message);
    // The bien is read again after the label is placed, since the answer of the POST carries only
    // the number.
    QTRY_COMPARE(banc_->lectures(cheminBien).size(), 2);
}

// Each refused row breaks a single part of the PDP-000123-4 pattern: the length of the prefix, the
// six digits, the single check digit or the unaccented letters.
void TestMenuActionsBien::numeroEtiquette_data()
{
    QTest::addColumn<QString>("saisi");
    QTest::addColumn<bool>("valide");
    QTest::addRow("minuscules et blancs") << " pdp-000123-4 " << true;
    QTest::addRow("préfixe d'un caractère") << "P-000123-4" << false;
    QTest::addRow("préfixe de treize") << "ABCDEFGHIJKLM-000123-4" << false;
    QTest::addRow("cinq chiffres") << "PDP-00012-4" << false;
    QTest::addRow("sept chiffres") << "PDP-0001234-4" << false;
    QTest::addRow("deux chiffres de contrôle") << "PDP-000123-45" << false;
    QTest::addRow("lettre accentuée") << "PDÉ-000123-4" << false;
}

void TestMenuActionsBien::numeroEtiquette()
{
    QFETCH(QString, saisi);
    QFETCH(bool, valide);
    // Normalised before it is checked, as the first row needs: its blanks and lower case letters
    // are valid only after that step.
    QCOMPARE(numeroEtiquetteValide(normaliserNumeroEtiquette(saisi)), valide);
}

// A statut of 0 is not an HTTP code: it asks the test server to cut the connection. The location
// column is the route expected at the end.
void TestMenuActionsBien::suppressionBrouillon_data()
{
    QTest::addColumn<bool>("confirme");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("menuRefait");
    QTest::addRow("confirmée") << true << 200 << "Fiche supprimée."
                               << "/registre" << false;
    // La fiche reste montrée quand son menu est refait pendant la question : le retour a lieu.
    QTest::addRow("confirmée, menu refait pendant la question") << true << 200 << "Fiche supprimée."
                                                                << "/registre" << true;
    // With a cancelled question no request leaves, so the statut and the empty message of this row
    // are not compared with anything.
    QTest::addRow("annulée") << false << 200 << QString() << "/biens/10" << false;
    QTest::addRow("refusée par le serveur") << true << 422 << "Cette fiche a déjà servi."
                                            << "/biens/10" << false;
    // Le serveur a peut-être effacé la fiche : elle est relue avant qu'on recommence.
    QTest::addRow("réponse perdue") << true << 0
                                    << "La réponse du serveur Tavelin s’est perdue après l’envoi : l’opération a "
                                       "peut-être été faite. Vérifiez les données à jour avant de recommencer."
                                    << "/biens/10" << false;
}

// Une fiche relevée supprimée : confirmation, DELETE, relecture, retour au registre.
void TestMenuActionsBien::suppressionBrouillon()
{
    QFETCH(bool, confirme);
    QFETCH(int, statut);
    QFETCH(QString, message);
    QFETCH(QString, location);
    QFETCH(bool, menuRefait);
    banc_ = std::make_unique<BancEcran>(OptionsBanc{.permissions = {QStringLiteral("biens.proposer")}});
    QVERIFY(banc_->pret());
    // The read answer stays the same after the deletion, because the test counts the reads and
    // does not look at what they bring.
    banc_->serveur.repondre(
        "GET", cheminBien,
        Reponse::json(Json{{"data", {{"id", 10}, {"designation", "Poste"}, {"statut", "brouillon"}}}}));
    // 200 answers with the success message, 0 cuts the connection, and another code becomes an
    // error whose text is expected in the bar.
    banc_->serveur.repondre("DELETE", cheminBien,
                            statut == 200 ? Reponse::json(Json{{"message", "Fiche supprimée."}})
                            : statut == 0 ? Reponse::coupure()
                                          : Reponse::erreur(statut, QStringLiteral("Cette fiche a déjà servi.")));
    const std::shared_ptr<Routeur> routeur = banc_->conteneur->lire(routeurProvider);
    // Starts on the page of the bien, so that a return to the register shows up as a change of
    // route and a refusal as no change.
    routeur->aller(QStringLiteral("/biens/10"));
    abonnement_ = std::make_unique<Abonnement>(*banc_->conteneur);
    abonnement_->surveiller(bienProvider(10), [](const EtatAsync<Bien> &) {});
    // The first read has to be over before the click, otherwise the count at the end could not
    // tell a second read from a late first one.
    QTRY_COMPARE(banc_->lectures(cheminBien).size(), 1);
    auto *menu = banc_->montrer(new MenuActionsBien(*banc_->conteneur, bien(StatutBien::brouillon, std::nullopt)));
    // The right to propose is enough to delete a draft, with modifier in front.
    QCOMPARE(menu->actions(), (QList<ActionBien>{ActionBien::modifier, ActionBien::supprimer}));
    banc_->trouver<QAbstractButton>(cle(ActionBien::supprimer))->click();
    QTRY_VERIFY(banc_->visible(QStringLiteral("dialogue-confirmation")));
    // The question names the bien by its designation, since this draft has no number.
    QCOMPARE(banc_->trouver<TextePeint>(QStringLiteral("confirmation-message"))->texte(),
             QStringLiteral("La fiche « Poste de travail comptable » n’est pas encore au registre : elle est effacée, "
                            "et sa suppression est notée à l’historique du dossier."));
    // Done while the question is open: confirming must still delete the bien, show the message and
    // go back to the register without the menu.
    if (menuRefait)
        delete menu;
    banc_
        ->trouver<QAbstractButton>(confirme ? QStringLiteral("confirmation-confirmer")
                                            : QStringLiteral("confirmation-annuler"))
        ->click();
    QTRY_VERIFY(!banc_->visible(QStringLiteral("dialogue-confirmation")));
    if (!confirme) {
        // The absence of a request cannot be waited for, so a short delay leaves time for an
        // unwanted DELETE to reach the server.
        QTest::qWait(50);
        QVERIFY(banc_->serveur.requetes("DELETE", cheminBien).isEmpty());
    } else {
        // Qt renvoie seul une fois une requête dont la connexion a été coupée.
        if (statut == 0)
            QTRY_VERIFY(!banc_->serveur.requetes("DELETE", cheminBien).isEmpty());
        else
            QTRY_COMPARE(banc_->serveur.requetes("DELETE", cheminBien).size(), 1);
        // Also serves as a wait: once the message is shown, the answer has been handled and the
        // route can be compared.
        QTRY_COMPARE(banc_->barre()->texteCourant(), message);
        // Refus ou réponse perdue : 4 s, sans fond d'erreur, comme tout message de la fiche.
        QVERIFY(!banc_->barre()->erreurCourante());
    }
    QCOMPARE(routeur->location(), location);
    // La relecture suit une suppression faite ou peut-être faite, pas un refus.
    QTRY_COMPARE(banc_->lectures(cheminBien).size(), (statut == 200 || statut == 0) && confirme ? 2 : 1);
}

// Widgets are shown and captured here, so a full application is needed, unlike in the tests that
// only read values.
QTEST_MAIN(TestMenuActionsBien)
#include "tst_menu_actions_bien.moc"
