// La carte de numérotation et son éditeur : lignes de la carte, aperçu qui suit chaque
// changement, menu d'ajout borné, boutons de déplacement aux extrémités, texte fixe mis en
// capitales, forme envoyée (défaut ou éléments), erreurs locales et du serveur, captures.

#include "banc_parametres.h"

#include "api/issue_inconnue.h"
#include "closing/carte_numerotation.h"
#include "closing/editeur_numerotation.h"
#include "closing/numeros_inventaire.h"
#include "locations/familles_provider.h"
#include "locations/lieux_provider.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_choix.h"
#include "ui/ligne_info.h"
#include "ui/menu_barre.h"
#include "ui/puce_choix.h"
#include "ui/texte_peint.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Enough to open the numbering editor: biens.qualifier is not needed.
const QStringList droits{QStringLiteral("biens.voir"), QStringLiteral("dossier.regler")};

// Gives null when the topmost dialog is not the editor, which is also how the save test sees that
// it has closed.
EditeurNumerotation *editeurOuvert(BancEcran &banc)
{
    return qobject_cast<EditeurNumerotation *>(HoteDialogues::dessus(&banc.fenetre));
}

// A line that is missing or hidden gives an empty string, so callers can poll on the value before
// the card is filled. Visibility is judged relative to the window, which counts a hidden parent in
// between.
QString valeurLigne(BancEcran &banc, const QString &cle)
{
    auto *ligne = banc.trouver<LigneInfo>(cle);
    return ligne && ligne->isVisibleTo(&banc.fenetre) ? ligne->texteValeur() : QString();
}

QList<RequeteRecue> ecritures(const BancEcran &banc)
{
    return banc.serveur.requetes("PATCH", QStringLiteral("/api/dossiers/3/reglages"));
}

// When the button is missing, QVERIFY2 records the failure with its key but returns from this
// helper only; the calling test carries on.
void cliquer(BancEcran &banc, const QString &cle)
{
    auto *bouton = banc.trouver<QAbstractButton>(cle);
    QVERIFY2(bouton, qPrintable(cle));
    QTest::mouseClick(bouton, Qt::LeftButton);
}

} // namespace

// banc_ holds the bench of the current test. Assigning a new one destroys the previous bench, so
// pointers to its widgets must not be kept from one test or row to the next.
class TestEditeurNumerotation : public QObject {
    Q_OBJECT

private slots:
    void lignesDeLaCarte_data();
    void lignesDeLaCarte();
    void sansNumerotationLaCarteSeCache();
    void apercuEtTexteFixe();
    void menuEtDeplacements();
    void formeEnvoyee_data();
    void formeEnvoyee();
    void erreurDuServeur();
    void reponsePerdueRelitLesReglages();
    void largeurLueHorsDesChoix_data();
    void largeurLueHorsDesChoix();

private:
    EditeurNumerotation *ouvrir(const OptionsReglages &reglages = {});
    std::unique_ptr<BancEcran> banc_;
};

// Builds the bench, shows the card alone, and opens its editor. Null means the bench was not ready
// or a 5 s wait ran out, so each test checks the result first. The editor belongs to the bench's
// window and must not be deleted by the caller.
EditeurNumerotation *TestEditeurNumerotation::ouvrir(const OptionsReglages &reglages)
{
    banc_ = bancParametres(droits, true, reglages);
    if (!banc_->pret())
        return nullptr;
    banc_->montrer(new CarteNumerotation(*banc_->conteneur));
    QPushButton *modifier = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                modifier = banc_->trouver<QPushButton>(QStringLiteral("modifier-numerotation"));
                return modifier && modifier->isVisible();
            },
            5000))
        return nullptr;
    // Les codes d'exemple viennent des familles et des lieux du dossier.
    banc_->conteneur->lire(famillesProvider);
    // Nothing here waits for the two lists to arrive, so the first check of a preview that shows a
    // family or site code has to poll.
    banc_->conteneur->lire(lieuxProvider);
    QTest::mouseClick(modifier, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return editeurOuvert(*banc_) != nullptr; }, 5000))
        return nullptr;
    return editeurOuvert(*banc_);
}

void TestEditeurNumerotation::lignesDeLaCarte_data()
{
    QTest::addColumn<bool>("defaut");
    QTest::addColumn<QString>("modele");
    QTest::addRow("modèle propre") << false << "code de la famille + « - » + compteur (5 chiffres)";
    // The settings still carry their elements, but the default flag wins and the card describes
    // the original number instead.
    QTest::addRow("défaut, quels que soient les éléments")
        << true << "Numéro d’origine : code du dossier, compteur, chiffre de contrôle";
}

void TestEditeurNumerotation::lignesDeLaCarte()
{
    QFETCH(bool, defaut);
    QFETCH(QString, modele);
    banc_ = bancParametres(droits, true, {.defaut = defaut});
    QVERIFY(banc_->pret());
    banc_->montrer(new CarteNumerotation(*banc_->conteneur));
    // Only this line is polled. The three others are read once afterwards, so the card has to fill
    // all its lines together.
    QTRY_COMPARE(valeurLigne(*banc_, QStringLiteral("prochain-numero")), QStringLiteral("INF-00042"));
    QCOMPARE(valeurLigne(*banc_, QStringLiteral("modele-numero")), modele);
    QCOMPARE(valeurLigne(*banc_, QStringLiteral("compteur-numero")),
             QStringLiteral("un compteur par préfixe (famille, site, année…)"));
    QCOMPARE(valeurLigne(*banc_, QStringLiteral("vierges-numero")),
             QStringLiteral("numéro d’origine (le modèle dépend du bien, il ne se prépare pas d’avance)"));
}

void TestEditeurNumerotation::sansNumerotationLaCarteSeCache()
{
    // Settings without any numbering block, as opposed to a block marked as default: the card
    // hides itself instead of showing empty lines.
    banc_ = bancParametres(droits, true, {.numerotation = false});
    QVERIFY(banc_->pret());
    auto *carte = banc_->montrer(new CarteNumerotation(*banc_->conteneur));
    QTRY_VERIFY(!carte->isVisibleTo(&banc_->fenetre));
}

void TestEditeurNumerotation::apercuEtTexteFixe()
{
    EditeurNumerotation *e = ouvrir();
    QVERIFY(e);
    // The loaded pattern is family, "-" and a five-digit counter. The preview counts from 1,
    // whereas the card shows the next real number, INF-00042.
    QTRY_COMPARE(e->texteApercu(), QStringLiteral("INF-00001   ·   INF-00002"));
    // Element keys end in a zero-based position, so this is the second element, the "-" between
    // family and counter.
    auto *texte = banc_->trouver<QLineEdit>(QStringLiteral("texte-1"));
    QVERIFY(texte);
    texte->selectAll();
    // The state receives the text trimmed and in capitals: "  immo-  " becomes "IMMO-", and the
    // preview joins it to its neighbours as INF + IMMO- + 00001.
    taper(texte, QStringLiteral("  immo-  "));
    QCOMPARE(e->etat().elements.at(1).valeur, QStringLiteral("IMMO-"));
    // Le champ garde ce qui a été tapé ; l'aperçu suit tout de suite.
    QCOMPARE(texte->text(), QStringLiteral("  immo-  "));
    QCOMPARE(e->texteApercu(), QStringLiteral("INFIMMO-00001   ·   INFIMMO-00002"));
    // Typed after the trailing spaces, so those spaces are now inside the text and trimming no
    // longer removes them. With the accent as well, the element is invalid and the preview falls
    // back to a dash.
    taper(texte, QStringLiteral("É"));
    QCOMPARE(e->texteApercu(), QStringLiteral("—"));
    QTest::mouseClick(e->boutonAction(), Qt::LeftButton);
    QCOMPARE(e->erreur(),
             std::optional<QString>(QStringLiteral(
                 "Un texte fixe compte 1 à 12 lettres, chiffres ou signes - . / _ (sans espace ni accent).")));
    // Leaves time for a request sent by mistake to reach the server; checking at once could pass
    // too early.
    QTest::qWait(50);
    QVERIFY(ecritures(*banc_).isEmpty());
    // Removes the accented letter. The spaces are at the end again and get trimmed, so the earlier
    // preview returns.
    QTest::keyClick(texte, Qt::Key_Backspace);
    QCOMPARE(e->texteApercu(), QStringLiteral("INFIMMO-00001   ·   INFIMMO-00002"));
    // Changer un texte garde l'erreur ; un changement de structure l'efface.
    QVERIFY(e->erreur());
    banc_->capturerDeuxPalettes(QStringLiteral("editeur-numerotation-erreur"));
    // Applying a ready-made pattern replaces the elements and also sets the counter scope, checked
    // just below.
    cliquer(*banc_, QStringLiteral("modele-Site, famille et année"));
    QCOMPARE(e->erreur(), std::nullopt);
    QCOMPARE(e->etat().portee, QStringLiteral("prefixe"));
    // The year comes from today's date, so the expected text stays right from one year to the
    // next. This pattern uses a four-digit counter.
    QCOMPARE(e->texteApercu(),
             QStringLiteral("ABJ-INF-%1-0001   ·   ABJ-INF-%1-0002").arg(QDate::currentDate().year()));
    QTRY_VERIFY(banc_->visible(QStringLiteral("avis-site")));
    QVERIFY(banc_->visible(QStringLiteral("avis-vierges")));
    QVERIFY(banc_->visible(QStringLiteral("exemple-codes")));
    banc_->capturerDeuxPalettes(QStringLiteral("editeur-numerotation"));
}

void TestEditeurNumerotation::menuEtDeplacements()
{
    EditeurNumerotation *e = ouvrir();
    QVERIFY(e);
    // Opens the menu afresh for each question, because what it offers depends on the current
    // elements. A label missing from the menu also gives false, so the negative checks rely on
    // labels spelled exactly as in the menu.
    const auto actif = [e](const QString &libelle) {
        MenuBarre *menu = e->ouvrirMenuAjout();
        bool choisissable = false;
        for (LigneMenu *l : menu->lignes())
            if (l->entree().libelle == libelle)
                choisissable = l->selectionnable();
        menu->close();
        return choisissable;
    };
    // Texte fixe toujours offert ; compteur et famille déjà là.
    QVERIFY(actif(QStringLiteral("Texte fixe")));
    QVERIFY(!actif(QStringLiteral("Compteur")));
    QVERIFY(!actif(QStringLiteral("Code de la famille")));
    QVERIFY(actif(QStringLiteral("Chiffre de contrôle")));
    // With three elements at positions 0 to 2, the first cannot go up and the last cannot go down.
    QVERIFY(!banc_->trouver<QAbstractButton>(QStringLiteral("monter-0"))->isEnabled());
    QVERIFY(!banc_->trouver<QAbstractButton>(QStringLiteral("descendre-2"))->isEnabled());
    QVERIFY(banc_->trouver<QAbstractButton>(QStringLiteral("descendre-0"))->isEnabled());
    // Swaps positions 0 and 1: the family moves to 1, the fixed text to 0, and the counter stays
    // at 2.
    cliquer(*banc_, QStringLiteral("descendre-0"));
    QCOMPARE(e->etat().elements.at(1).type, QStringLiteral("famille"));
    // Fixed text can be repeated, so it serves to fill the pattern up to the limit. The add button
    // must stay active in every round and go grey only once elementsMax is reached.
    while (e->etat().elements.size() < elementsMax) {
        QVERIFY(e->boutonAjout()->isEnabled());
        e->ajouterElement(QStringLiteral("texte"));
    }
    QVERIFY(!e->boutonAjout()->isEnabled());
    // A new fixed text starts as "-", which is already valid, and goes to the end of the pattern.
    QCOMPARE(e->etat().elements.last().valeur, QStringLiteral("-"));
    // The key has to exist, so this step needs elementsMax to be at least 12.
    cliquer(*banc_, QStringLiteral("retirer-11"));
    QCOMPARE(e->etat().elements.size(), elementsMax - 1);
    QVERIFY(e->boutonAjout()->isEnabled());
    // La largeur du compteur se choisit de 1 à 10 chiffres.
    auto *largeur = banc_->trouver<ChampChoix<qint64>>(QStringLiteral("chiffres-2"));
    QVERIFY(largeur);
    QCOMPARE(largeur->libellesMenu().size(), 10);
    QCOMPARE(largeur->libellesMenu().first(), QStringLiteral("1 chiffres"));
    // Entry indexes start at 0 while widths start at 1, so entry 2 sets three digits.
    largeur->choisirEntree(2);
    QCOMPARE(e->etat().elements.at(2).chiffres, 3);
}

void TestEditeurNumerotation::formeEnvoyee_data()
{
    QTest::addColumn<QString>("portee"); // entrée du menu « Compteur » après le modèle d'origine
    QTest::addColumn<QString>("corps");
    // The original pattern with the scope "dossier" is exactly the default, so only the flag is
    // sent, without elements.
    QTest::addRow("défaut") << "dossier"
                            << R"({"numerotation":{"defaut":true}})";
    // The elements are the same as the default's, but the scope differs. That is enough to require
    // the full form, with each element written out.
    QTest::addRow("défaut par préfixe")
        << "prefixe"
        << R"({"numerotation":{"segments":[{"type":"dossier"},{"type":"texte","valeur":"-"},{"type":"compteur","chiffres":6},{"type":"texte","valeur":"-"},{"type":"cle"}],"compteur":"prefixe"}})";
}

void TestEditeurNumerotation::formeEnvoyee()
{
    QFETCH(QString, portee);
    QFETCH(QString, corps);
    EditeurNumerotation *e = ouvrir();
    QVERIFY(e);
    banc_->serveur.repondre("PATCH", "/api/dossiers/3/reglages", Reponse::json(reglagesJson()).apres(100));
    cliquer(*banc_, QStringLiteral("modele-Numéro d’origine (recommandé)"));
    QCOMPARE(e->texteApercu(), QStringLiteral("PDP-000001-8   ·   PDP-000002-6"));
    // In the scope menu, entry 0 is the prefix and entry 1 the whole dossier.
    e->champPortee()->choisirEntree(portee == u"prefixe" ? 0 : 1);
    // Taken just before saving, so that only a read caused by the save can raise the count.
    const qsizetype lectures = banc_->lectures(QStringLiteral("/api/dossiers/3/reglages")).size();
    QTest::mouseClick(e->boutonAction(), Qt::LeftButton);
    // The editor is gone after this wait; the checks that follow use the bench and no longer touch
    // e.
    QTRY_VERIFY(!editeurOuvert(*banc_));
    QCOMPARE(ecritures(*banc_).size(), 1);
    // Compares the serialised text, so the order of keys and the absence of extra ones are checked
    // along with the values.
    QCOMPARE(QString::fromStdString(ecritures(*banc_).first().json->dump()), corps);
    QTRY_COMPARE(
        banc_->barre()->texteCourant(),
        QStringLiteral("Numérotation enregistrée : elle vaut pour les biens qui passent au registre désormais."));
    QTRY_VERIFY(banc_->lectures(QStringLiteral("/api/dossiers/3/reglages")).size() > lectures);
}

void TestEditeurNumerotation::largeurLueHorsDesChoix_data()
{
    QTest::addColumn<qint64>("lue");
    QTest::addColumn<qint64>("montree");
    QTest::addRow("zéro") << qint64(0) << qint64(1);
    QTest::addRow("négative") << qint64(-3) << qint64(1);
    // Larger than a 32-bit integer can hold. Narrowed before the bounds are applied, 4000000000
    // would wrap to -294967296 and end at 1 instead of 10.
    QTest::addRow("démesurée") << qint64(4000000000) << qint64(10);
}

// La largeur du serveur, hors des choix, s'édite à la borne la plus proche.
void TestEditeurNumerotation::largeurLueHorsDesChoix()
{
    QFETCH(qint64, lue);
    QFETCH(qint64, montree);
    EditeurNumerotation *e = ouvrir({.chiffres = lue});
    QVERIFY(e);
    auto *largeur = banc_->trouver<ChampChoix<qint64>>(QStringLiteral("chiffres-2"));
    QVERIFY(largeur);
    // The field must hold one of its ten entries. An out-of-range width left as read would match
    // none of them.
    QCOMPARE(largeur->valeur(), std::optional<qint64>(montree));
}

void TestEditeurNumerotation::erreurDuServeur()
{
    EditeurNumerotation *e = ouvrir();
    QVERIFY(e);
    banc_->serveur.repondre(
        "PATCH", "/api/dossiers/3/reglages",
        Reponse::json(Json{{"message", "Données invalides."},
                           // Le premier dans l'ordre du serveur, pas le premier par ordre alphabétique.
                           {"errors",
                            {{"numerotation.segments", Json::array({"Ce préfixe est déjà pris."})},
                             {"numerotation.compteur", Json::array({"Portée inconnue."})}}}},
                      422));
    // The loaded pattern is sent unchanged; it passes the local checks, so the refusal can only
    // come from the server.
    QTest::mouseClick(e->boutonAction(), Qt::LeftButton);
    QTRY_COMPARE(e->erreur(), std::optional<QString>(QStringLiteral("Ce préfixe est déjà pris.")));
    QVERIFY(editeurOuvert(*banc_));
    // The busy state must end with the refusal, or the editor's controls would stay blocked.
    QVERIFY(!e->enCours());
    // Le modèle se change et se renvoie.
    QVERIFY(banc_->trouver<QAbstractButton>(QStringLiteral("retirer-0"))->isEnabled());
}

// La réponse perdue après l'envoi : le modèle est peut-être enregistré, la carte relit les
// réglages pendant que l'éditeur reste ouvert avec ce qui a été choisi.
void TestEditeurNumerotation::reponsePerdueRelitLesReglages()
{
    EditeurNumerotation *e = ouvrir();
    QVERIFY(e);
    // The request goes out but the connection is cut before a reply, which leaves the outcome
    // unknown.
    banc_->serveur.repondre("PATCH", "/api/dossiers/3/reglages", Reponse::coupure());
    const qsizetype lectures = banc_->lectures(QStringLiteral("/api/dossiers/3/reglages")).size();
    QTest::mouseClick(e->boutonAction(), Qt::LeftButton);
    // The editor shows the unknown-outcome message rather than a refusal, since the pattern may
    // have been saved.
    QTRY_COMPARE(e->erreur(), std::optional<QString>(ErreurIssueInconnue().message()));
    QVERIFY(editeurOuvert(*banc_));
    QVERIFY(!e->enCours());
    QTRY_VERIFY(banc_->lectures(QStringLiteral("/api/dossiers/3/reglages")).size() > lectures);
}

// Supplies main with the Qt application; the .moc include below it brings in the meta-object code
// for the class declared here.
QTEST_MAIN(TestEditeurNumerotation)
#include "tst_editeur_numerotation.moc"
