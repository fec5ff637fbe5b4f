// Le dialogue d'accès contre le serveur factice : corps envoyés (POST d'un nouvel accès, PATCH
// d'un accès existant, périmètre absent, null ou trié), création du compte d'une adresse
// inconnue, compte gardé d'un essai à l'autre, montants selon le rôle, profil relu.

#include "admin/dialogue_acces.h"
#include "admin/dialogue_mot_de_passe_provisoire.h"
#include "dossier_admin.h"
#include "socle/taches.h"
#include "support/affichage_provisoire.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/encadre_avis.h"
#include "ui/interrupteur_titre.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Drives the access dialogue against a scripted HTTP server, then checks the request bodies, the
// error texts and the result it returns. Each test that needs it calls ouvrirDialogue, which
// builds a bench, starts the coroutine awaiting the dialogue and polls until the widget exists;
// the test then types and clicks as a person would. The coroutine reports back through an Issue
// shared with the fixture. Server answers are scripted after ouvrirDialogue, because that call
// creates the server, and before the click that sends the request.
Lieu lieu(qint64 id, std::optional<qint64> parent, const QString &libelle, const QString &chemin, bool actif = true)
{
    Lieu l;
    l.id = id;
    l.parentId = parent;
    l.libelle = libelle;
    l.chemin = chemin;
    l.actif = actif;
    return l;
}

// Place 5 lies under 3, and 11 under 9. Place 11 is the one inactive entry, there to prove that
// the dialogue leaves closed places out of its tree: four places go in, three boxes come out. The
// path repeats the ids from the root down, as in "3/5".
IndexLieux indexEssai()
{
    return IndexLieux({lieu(3, std::nullopt, QStringLiteral("Siège"), QStringLiteral("3")),
                       lieu(5, 3, QStringLiteral("Bâtiment A"), QStringLiteral("3/5")),
                       lieu(9, std::nullopt, QStringLiteral("Entrepôt"), QStringLiteral("9")),
                       lieu(11, 9, QStringLiteral("Quai fermé"), QStringLiteral("9/11"), false)});
}

// Builds the server's answer to a saved access. It carries no scope, and its amounts flag defaults
// to true, so tests that choose the agent role pass false.
Json accesJson(qint64 id, qint64 utilisateur, const char *nom, const char *email, const char *role,
               bool voirMontants = true)
{
    return Json{{"id", id},
                {"utilisateur", {{"id", utilisateur}, {"nom", nom}, {"email", email}}},
                {"role", role},
                {"voir_montants", voirMontants}};
}

// An existing access whose id 40 ends the PATCH address scripted by the tests. The default user 9
// is someone else; passing 7 makes it the signed-in person's own access, which triggers the
// profile reread.
AccesDossier accesKoffi(qint64 utilisateur = 9)
{
    AccesDossier a;
    a.id = 40;
    a.utilisateurId = utilisateur;
    a.utilisateurNom = QStringLiteral("Koffi Yao");
    a.utilisateurEmail = QStringLiteral("koffi@exemple.ci");
    a.role = QStringLiteral("agent");
    a.roleLibelle = QStringLiteral("Agent de terrain");
    a.voirMontants = false;
    // A non-empty scope makes the dialogue open on the choice of certain places, with box 5
    // already checked.
    a.perimetre = QList<qint64>{5};
    return a;
}

// Both fields are needed: an empty resultat alone could mean that the dialogue is still open or
// that it closed without a result. Only fini tells the two apart.
struct Issue {
    bool fini = false;
    std::optional<ResultatDialogueAcces> resultat;
};

// The access, the index and the shared pointer are taken by value because the coroutine frame
// outlives the call that starts it. The window and the container are plain pointers, so the bench
// owning them must live as long as the dialogue is awaited.
QCoro::Task<> ouvrir(QWidget *fenetre, Conteneur *conteneur, std::optional<AccesDossier> acces,
                     std::shared_ptr<Issue> issue, IndexLieux index)
{
    // The result is stored before fini is raised, so a test that has seen fini can read it.
    issue->resultat = co_await ouvrirDialogueAcces(fenetre, *conteneur, acces, index);
    issue->fini = true;
}

// Arguments for choisirEntree, not values sent to the server: choosing entry 1 produces
// "role":"comptable" in the expected bodies.
constexpr int roleAgent = 6;
constexpr int roleComptable = 1;
constexpr int roleValideur = 4;

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each data row; a slot
// ending in _data fills the rows of the test of the same name.
class TestDialogueAcces : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void corpsEnvoyes_data();
    void corpsEnvoyes();
    void adresseVideEtPerimetre();
    void montantsSelonLeRole();
    void adresseInconnueCreeLeCompte();
    void compteGardeQuandLAccesEchoue();
    void chaqueMotDePasseAuNomDeSaPersonne();
    void adresseInconnueSansEtreAdministrateur();
    void sonPropreAccesRelitLeProfil();
    void profilQuiEchoueFermeQuandMeme();
    void motDePasseCopie();
    void longsNomsDeLieuxCoupes_data();
    void longsNomsDeLieuxCoupes();

private:
    // Returns null when the bench is not ready or the dialogue does not appear in time, so callers
    // check the pointer before using it.
    DialogueAcces *ouvrirDialogue(std::optional<AccesDossier> acces = std::nullopt, OptionsAdmin options = {},
                                  IndexLieux index = indexEssai());
    void taperEmail(const QString &email);

    // Owns the window and the container lent to the coroutine. A dialogue pointer obtained from
    // one bench must not be used once that bench is replaced or reset.
    std::unique_ptr<BancEcran> banc_;
    std::shared_ptr<Issue> issue_;
};

// Gives each row a new Issue instead of clearing the old one: a fini left over from an earlier row
// cannot satisfy a wait, and a coroutine that still holds the old object writes there.
void TestDialogueAcces::init()
{
    issue_ = std::make_shared<Issue>();
}

// Runs even when a failed check has returned early from the test. montantsSelonLeRole also calls
// it by hand between two dialogues.
void TestDialogueAcces::cleanup()
{
    banc_.reset();
}

DialogueAcces *TestDialogueAcces::ouvrirDialogue(std::optional<AccesDossier> acces, OptionsAdmin options,
                                                 IndexLieux index)
{
    banc_ = bancAdmin(options);
    if (!banc_->pret())
        return nullptr;
    // The dialogue needs nothing particular behind it, so a blank widget fills the window.
    banc_->montrer(new QWidget);
    // The coroutine is started without being awaited, since it finishes only when the dialogue
    // closes. It receives its own share of issue_, and the index is moved because it is not used
    // again here.
    lancer(ouvrir(&banc_->fenetre, banc_->conteneur.get(), acces, issue_, std::move(index)));
    // The dialogue may not exist yet when lancer returns, so the event loop runs until it does,
    // for at most two seconds.
    if (!QTest::qWaitFor([&] { return banc_->dialogue<DialogueAcces>() != nullptr; }, 2000))
        return nullptr;
    return banc_->dialogue<DialogueAcces>();
}

// Replaces the whole address: the selected text is overwritten by the first key. Real key events
// are used so that the field reacts as it does to a person. Call it only on a dialogue for a new
// access, because champEmail is null for an existing one.
void TestDialogueAcces::taperEmail(const QString &email)
{
    DialogueAcces *d = banc_->dialogue<DialogueAcces>();
    d->champEmail()->ligne()->selectAll();
    QTest::keyClicks(d->champEmail()->ligne(), email);
}

// coches lists the boxes to click, in click order, not the final selection. corps is compared as
// text, so the order of its keys counts.
void TestDialogueAcces::corpsEnvoyes_data()
{
    QTest::addColumn<bool>("existant");
    QTest::addColumn<bool>("toutLeDossier");
    QTest::addColumn<QList<qint64>>("coches");
    QTest::addColumn<QString>("methode");
    QTest::addColumn<QString>("corps");

    // For a new access the whole dossier is expressed by leaving the scope key out.
    QTest::addRow("nouveau, tout le dossier")
        << false << true << QList<qint64>{} << "POST"
        << R"({"email":"awa.b@exemple.ci","role":"comptable","voir_montants":true})";
    // The clicks go 9, 3, 5 and the body must say 3, 5, 9.
    QTest::addRow("nouveau, lieux triés") << false << false << QList<qint64>{9, 3, 5} << "POST"
                                          << R"({"email":"awa.b@exemple.ci","role":"comptable","voir_montants":true,)"
                                             R"("perimetre":[3,5,9]})";
    // For an existing access the scope has to be an explicit null, unlike the new access above,
    // where the key is absent: here there is an earlier scope to erase.
    QTest::addRow("existant revenu à tout le dossier")
        << true << true << QList<qint64>{} << "PATCH"
        << R"({"role":"comptable","voir_montants":true,"perimetre":null})";
    // Only 9 is clicked; the 5 in the body comes from the scope accesKoffi already had.
    QTest::addRow("existant, autres lieux") << true << false << QList<qint64>{9} << "PATCH"
                                            << R"({"role":"comptable","voir_montants":true,"perimetre":[5,9]})";
}

void TestDialogueAcces::corpsEnvoyes()
{
    QFETCH(bool, existant);
    QFETCH(bool, toutLeDossier);
    QFETCH(QList<qint64>, coches);
    QFETCH(QString, methode);
    QFETCH(QString, corps);
    DialogueAcces *d = ouvrirDialogue(existant ? std::optional(accesKoffi()) : std::nullopt);
    QVERIFY(d);
    // The answer names Awa Bamba, whereas the existing access belongs to Koffi. The name checked
    // at the end can therefore come only from the server's answer, not from the access passed in.
    const Json reponse = accesJson(41, 12, "Awa Bamba", "awa.b@exemple.ci", "comptable");
    banc_->serveur.repondre("POST", "/api/dossiers/3/acces", Reponse::json(reponse, 201));
    banc_->serveur.repondre("PATCH", "/api/dossiers/3/acces/40", Reponse::json(reponse));
    if (!existant) {
        QCOMPARE(d->champEmail()->ligne()->text(), QString());
        // The spaces around the address must be gone from the body that is sent.
        taperEmail(QStringLiteral("  awa.b@exemple.ci "));
    } else {
        QVERIFY(!d->champEmail());
        QVERIFY(d->choixCertainsLieux()->isChecked());
    }
    // Choosing this role also turns the amounts on, which is why the rows for the existing access
    // expect true although accesKoffi starts with false.
    d->champRole()->choisirEntree(roleComptable);
    // Les lieux fermés et ce qu'ils contiennent manquent à l'arbre.
    QCOMPARE(d->casesLieux().keys(), (QList<qint64>{3, 5, 9}));
    (toutLeDossier ? d->choixToutLeDossier() : d->choixCertainsLieux())->click();
    // A click toggles, so the rows list only boxes that are unchecked at that moment. Place 5 is
    // clicked after its parent 3 and still ends up in the body.
    for (qint64 id : coches)
        d->casesLieux().value(id)->click();
    if (!toutLeDossier)
        banc_->capturerDeuxPalettes(QStringLiteral("acces-dialogue-lieux"));
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY(issue_->fini);
    const QList<RequeteRecue> envois =
        banc_->serveur.requetes(methode.toLatin1(), existant ? QStringLiteral("/api/dossiers/3/acces/40")
                                                             : QStringLiteral("/api/dossiers/3/acces"));
    QCOMPARE(envois.size(), 1);
    // Comparing the dump as text makes a missing key, a null and a different order count as three
    // distinct failures, which a lookup by key could let through.
    QCOMPARE(QString::fromStdString(envois.first().json->dump()), corps);
    QVERIFY(issue_->resultat);
    QCOMPARE(issue_->resultat->nouveau, !existant);
    QCOMPARE(issue_->resultat->acces.utilisateurNom, QStringLiteral("Awa Bamba"));
    // Pas d'accès à soi : le profil n'est pas relu.
    QCOMPARE(banc_->lectures(QStringLiteral("/api/moi")).size(), 0);
}

// Follows the two stages of the check: an empty scope stops the first click, and once a place is
// checked the second click reaches the fields.
void TestDialogueAcces::adresseVideEtPerimetre()
{
    DialogueAcces *d = ouvrirDialogue();
    QVERIFY(d);
    // Three spaces are not an empty text, yet they must be judged as a missing address.
    taperEmail(QStringLiteral("   "));
    d->choixCertainsLieux()->click();
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    // Le périmètre d'abord, même sans rôle : les champs ne sont pas encore jugés.
    QCOMPARE(d->erreur(),
             std::optional<QString>(QStringLiteral("Cochez au moins un lieu, ou choisissez « Tout le dossier ».")));
    QVERIFY(!d->champEmail()->texteErreur()->isVisible());
    // One checked place is enough to lift the scope error and let the fields be judged.
    d->casesLieux().value(3)->click();
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY(d->champEmail()->texteErreur()->isVisible());
    QCOMPARE(d->champEmail()->texteErreur()->texte(), QStringLiteral("Indiquez l’adresse e-mail."));
    QCOMPARE(d->champRole()->texteErreur()->texte(), QStringLiteral("Choisissez un rôle."));
    banc_->capturerDeuxPalettes(QStringLiteral("acces-dialogue-erreurs"));
    // Profile reads are subtracted so that the count covers what the form sent, which must be
    // nothing while it is invalid.
    QCOMPARE(banc_->serveur.nombreRequetes() - banc_->lectures(QStringLiteral("/api/moi")).size(), 0);
}

// The amounts switch follows the role until someone touches it. Traced here: on at first, off for
// agent, on for comptable, off by hand, and still off for valideur although that role would turn
// it on.
void TestDialogueAcces::montantsSelonLeRole()
{
    DialogueAcces *d = ouvrirDialogue();
    QVERIFY(d);
    QVERIFY(d->interrupteurMontants()->valeur());
    d->champRole()->choisirEntree(roleAgent);
    QVERIFY(!d->interrupteurMontants()->valeur());
    auto *aide = d->findChild<TextePeint *>(QStringLiteral("acces-role-aide"));
    QCOMPARE(aide->texte(), QStringLiteral("Compte avec un téléphone ou un PDA, signale les biens nouveaux."));
    d->champRole()->choisirEntree(roleComptable);
    QVERIFY(d->interrupteurMontants()->valeur());
    // Touché à la main : les rôles ne le changent plus.
    QTest::mouseClick(d->interrupteurMontants()->interrupteur(), Qt::LeftButton);
    QVERIFY(!d->interrupteurMontants()->valeur());
    d->champRole()->choisirEntree(roleValideur);
    QVERIFY(!d->interrupteurMontants()->valeur());
    // The switch and the state behind it must agree, since a stale state would not show on screen.
    QVERIFY(!d->etat().voirMontants);
    // The old bench is destroyed before the next is built. Without this call, the assignment in
    // ouvrirDialogue would build the new one first and the two would coexist. The pointer d is
    // invalid until the next line assigns it.
    cleanup();
    // Un accès existant aux montants masqués les montre en devenant valideur.
    d = ouvrirDialogue(accesKoffi());
    QVERIFY(d);
    // The value loaded from the access does not count as a manual choice, so the role chosen next
    // can still change it.
    QVERIFY(!d->interrupteurMontants()->valeur());
    d->champRole()->choisirEntree(roleValideur);
    QVERIFY(d->interrupteurMontants()->valeur());
}

// A 404 on the access switches the form to account creation. The next click posts the account,
// then the access again, and the provisional password is shown before the result is delivered.
void TestDialogueAcces::adresseInconnueCreeLeCompte()
{
    DialogueAcces *d = ouvrirDialogue();
    QVERIFY(d);
    // Answers are served in order: the 404 to the first click, the 201 to the attempt that follows
    // the creation. Only the 404 is used before the sequence is scripted again below.
    banc_->serveur.repondreSuite(
        "POST", "/api/dossiers/3/acces",
        {Reponse::erreur(404, QStringLiteral("Aucun compte avec cette adresse.")),
         Reponse::json(accesJson(50, 21, "Mariam Touré", "mariam@exemple.ci", "agent", false), 201)});
    banc_->serveur.repondre(
        "POST", "/api/comptes",
        Reponse::json(Json{{"email", "mariam@exemple.ci"}, {"id", 21}, {"mot_de_passe_provisoire", "Kx7-pQ2m-Rt9"}},
                      201));
    taperEmail(QStringLiteral("mariam@exemple.ci"));
    d->champRole()->choisirEntree(roleAgent);
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY(d->champNom()->isVisible());
    QVERIFY(d->findChild<EncadreAvis *>(QStringLiteral("acces-avis-creation"))->isVisible());
    QCOMPARE(d->boutonAction()->text(), QStringLiteral("Créer et donner l’accès"));
    // The 404 must not appear as an error, because the name field and the notice already say what
    // to do.
    QCOMPARE(d->erreur(), std::nullopt);
    banc_->capturerDeuxPalettes(QStringLiteral("acces-dialogue-creation"));

    // Une autre adresse : on revient à un accès simple.
    QTest::keyClicks(d->champEmail()->ligne(), QStringLiteral("x"));
    QVERIFY(!d->champNom()->isVisible());
    QCOMPARE(d->boutonAction()->text(), QStringLiteral("Donner l’accès"));
    // Backspace restores the exact address. The server is scripted to answer 404 once more so that
    // the form passes through the unknown address again.
    QTest::keyClick(d->champEmail()->ligne(), Qt::Key_Backspace);
    banc_->serveur.repondreSuite(
        "POST", "/api/dossiers/3/acces",
        {Reponse::erreur(404, QStringLiteral("Aucun compte avec cette adresse.")),
         Reponse::json(accesJson(50, 21, "Mariam Touré", "mariam@exemple.ci", "agent", false), 201)});
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY(d->champNom()->isVisible());
    // Typed without the accent while the server answers Touré: the checks below can tell the typed
    // name, sent trimmed to the account, from the returned one, found in the result.
    QTest::keyClicks(d->champNom()->ligne(), QStringLiteral(" Mariam Toure "));
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY(banc_->dialogue<DialogueMotDePasseProvisoire>());
    auto *mdp = banc_->dialogue<DialogueMotDePasseProvisoire>();
    QCOMPARE(mdp->findChild<TexteSelectionnable *>(QStringLiteral("mot-de-passe-provisoire"))->text(),
             QStringLiteral("Kx7-pQ2m-Rt9"));
    // A stray click outside would otherwise hide a password that nobody has noted yet.
    QVERIFY(!mdp->fermableParClicExterieur());
    banc_->capturerDeuxPalettes(QStringLiteral("acces-mot-de-passe"));
    const QList<RequeteRecue> comptes = banc_->serveur.requetes("POST", QStringLiteral("/api/comptes"));
    QCOMPARE(comptes.size(), 1);
    QCOMPARE(QString::fromStdString(comptes.first().json->dump()),
             R"({"nom":"Mariam Toure","email":"mariam@exemple.ci"})");
    // Les créations portent la clé d'idempotence du formulaire : une reprise ne crée rien de plus.
    const QList<RequeteRecue> acces = banc_->serveur.requetes("POST", QStringLiteral("/api/dossiers/3/acces"));
    QVERIFY(!comptes.first().entete("Idempotency-Key").isEmpty());
    QVERIFY(!acces.isEmpty());
    QVERIFY(!acces.last().entete("Idempotency-Key").isEmpty());
    // The access is already saved, but the caller gets its result only after the password has been
    // acknowledged.
    QVERIFY(!issue_->fini);
    QTest::mouseClick(mdp->boutonNote(), Qt::LeftButton);
    QTRY_VERIFY(issue_->fini);
    QCOMPARE(issue_->resultat->acces.utilisateurNom, QStringLiteral("Mariam Touré"));
}

void TestDialogueAcces::compteGardeQuandLAccesEchoue()
{
    DialogueAcces *d = ouvrirDialogue();
    QVERIFY(d);
    // The first click gets 404 and reveals the name field. The second creates the account, then
    // gets 503 on the access. The third sends the access alone and gets 201.
    banc_->serveur.repondreSuite(
        "POST", "/api/dossiers/3/acces",
        {Reponse::erreur(404, QStringLiteral("Aucun compte avec cette adresse.")),
         Reponse::erreur(503, QStringLiteral("Le serveur est occupé, réessayez.")),
         Reponse::json(accesJson(50, 21, "Mariam Touré", "mariam@exemple.ci", "agent", false), 201)});
    banc_->serveur.repondre(
        "POST", "/api/comptes",
        Reponse::json(Json{{"email", "mariam@exemple.ci"}, {"id", 21}, {"mot_de_passe_provisoire", "Premier-1"}}, 201));
    taperEmail(QStringLiteral("mariam@exemple.ci"));
    d->champRole()->choisirEntree(roleAgent);
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY(d->champNom()->isVisible());
    taper(d->champNom()->ligne(), QStringLiteral("Mariam Touré"));
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    // For a 503 the dialogue shows its own wording rather than the server's sentence. The 409 in
    // the next test, by contrast, is shown as the server wrote it.
    QTRY_COMPARE(d->erreur(),
                 std::optional<QString>(QStringLiteral(
                     "Le serveur a rencontré une erreur (503). Réessayez ; si cela continue, prévenez votre "
                     "administrateur.")));
    // The error can be visible while the form is still busy, so the next click waits until it is
    // free.
    QTRY_VERIFY(!d->enCours());
    // Le nouvel essai ne recrée pas le compte, et son mot de passe est montré.
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY(banc_->dialogue<DialogueMotDePasseProvisoire>());
    QCOMPARE(banc_->serveur.requetes("POST", QStringLiteral("/api/comptes")).size(), 1);
    // The password received on the second click must have survived the failed access to be shown
    // after the third.
    QCOMPARE(banc_->dialogue<DialogueMotDePasseProvisoire>()
                 ->findChild<TexteSelectionnable *>(QStringLiteral("mot-de-passe-provisoire"))
                 ->text(),
             QStringLiteral("Premier-1"));
    QTest::mouseClick(banc_->dialogue<DialogueMotDePasseProvisoire>()->boutonNote(), Qt::LeftButton);
    QTRY_VERIFY(issue_->fini);
    QVERIFY(issue_->resultat);
}

// Two accounts are created in one dialogue but a single access succeeds. Both passwords must still
// be shown, each with the name of its own person.
void TestDialogueAcces::chaqueMotDePasseAuNomDeSaPersonne()
{
    DialogueAcces *d = ouvrirDialogue();
    QVERIFY(d);
    const Reponse inconnue = Reponse::erreur(404, QStringLiteral("Aucun compte avec cette adresse."));
    // In order: Mariam is unknown, her access is refused after her account is created, Koffi is
    // unknown, his access is accepted.
    banc_->serveur.repondreSuite(
        "POST", "/api/dossiers/3/acces",
        {inconnue, Reponse::erreur(409, QStringLiteral("Accès refusé pour l’instant.")), inconnue,
         Reponse::json(accesJson(51, 22, "Koffi Yao", "koffi@exemple.ci", "agent", false), 201)});
    banc_->serveur.repondreSuite(
        "POST", "/api/comptes",
        {Reponse::json(Json{{"email", "mariam@exemple.ci"}, {"id", 21}, {"mot_de_passe_provisoire", "Mariam-1"}}, 201),
         Reponse::json(Json{{"email", "koffi@exemple.ci"}, {"id", 22}, {"mot_de_passe_provisoire", "Koffi-2"}}, 201)});
    d->champRole()->choisirEntree(roleAgent);
    // Plays the two clicks of a creation: the first meets the 404, the second sends the name. A
    // failed wait in here returns from the lambda alone, so the test body goes on to its next
    // check.
    const auto creer = [&](const QString &email, const QString &nom) {
        taperEmail(email);
        QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(d->champNom()->isVisible());
        // Le nom tapé pour la personne précédente est remplacé, non complété.
        d->champNom()->ligne()->selectAll();
        taper(d->champNom()->ligne(), nom);
        QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    };
    // Le compte de Mariam est créé, son accès refusé ; on se ravise pour Koffi.
    creer(QStringLiteral("mariam@exemple.ci"), QStringLiteral("Mariam Touré"));
    // The refusal must have arrived and the form be free before another address is typed.
    QTRY_COMPARE(d->erreur(), std::optional<QString>(QStringLiteral("Accès refusé pour l’instant.")));
    QTRY_VERIFY(!d->enCours());
    creer(QStringLiteral("koffi@exemple.ci"), QStringLiteral("Koffi Yao"));

    // The passwords come in the order of creation, even though Mariam's address has left the form
    // by then.
    for (const auto &[nom, motDePasse] : {std::pair{"Mariam Touré", "Mariam-1"}, std::pair{"Koffi Yao", "Koffi-2"}}) {
        QTRY_VERIFY(banc_->dialogue<DialogueMotDePasseProvisoire>());
        auto *mdp = banc_->dialogue<DialogueMotDePasseProvisoire>();
        QTRY_COMPARE(mdp->findChild<TexteSelectionnable *>(QStringLiteral("mot-de-passe-provisoire"))->text(),
                     QString::fromUtf8(motDePasse));
        QCOMPARE(mdp->findChild<TextePeint *>(QStringLiteral("mot-de-passe-titre"))->texte(),
                 QStringLiteral("Compte créé pour ") + QString::fromUtf8(nom));
        // The guarded pointer becomes null when the dialogue is destroyed. Waiting for that keeps
        // the next round from finding the dialogue that was just closed.
        const QPointer<DialogueMotDePasseProvisoire> garde(mdp);
        QTest::mouseClick(mdp->boutonNote(), Qt::LeftButton);
        QTRY_VERIFY(!garde);
    }
    QTRY_VERIFY(issue_->fini);
    QCOMPARE(banc_->serveur.requetes("POST", QStringLiteral("/api/comptes")).size(), 2);
}

void TestDialogueAcces::adresseInconnueSansEtreAdministrateur()
{
    // Without administrator rights the same 404 stays a plain error: no name field appears and no
    // account is requested.
    DialogueAcces *d = ouvrirDialogue(std::nullopt, {.administrateur = false});
    QVERIFY(d);
    banc_->serveur.repondre("POST", "/api/dossiers/3/acces",
                            Reponse::erreur(404, QStringLiteral("Aucun compte avec cette adresse.")));
    taperEmail(QStringLiteral("inconnu@exemple.ci"));
    d->champRole()->choisirEntree(roleAgent);
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    QTRY_COMPARE(d->erreur(), std::optional<QString>(QStringLiteral("Aucun compte avec cette adresse.")));
    QVERIFY(!d->champNom()->isVisible());
    QCOMPARE(banc_->serveur.requetes("POST", QStringLiteral("/api/comptes")).size(), 0);
}

void TestDialogueAcces::sonPropreAccesRelitLeProfil()
{
    // User 7 is also the id in the profile below, which makes this the signed-in person's own
    // access.
    DialogueAcces *d = ouvrirDialogue(accesKoffi(7));
    QVERIFY(d);
    banc_->serveur.repondre("PATCH", "/api/dossiers/3/acces/40",
                            Reponse::json(accesJson(40, 7, "Awa Koné", "awa@exemple.ci", "comptable")));
    // The 50 ms delay opens a gap between the profile request and its answer, so that the test can
    // see the dialogue still waiting. An immediate answer could close it before the check.
    banc_->serveur.repondre(
        "GET", "/api/moi",
        Reponse::json(Json{{"utilisateur", {{"id", 7}, {"nom", "Awa Koné"}, {"administrateur", true}}},
                           {"dossiers",
                            {{{"id", 3},
                              {"code", "SEX"},
                              {"nom", "Société Exemple SARL"},
                              {"role_libelle", "Comptable"},
                              {"voir_montants", true},
                              {"permissions", Json::array({"journal.voir"})}}}}})
            .apres(50));
    d->champRole()->choisirEntree(roleComptable);
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    QTRY_COMPARE(banc_->lectures(QStringLiteral("/api/moi")).size(), 1);
    // Le dialogue attend le profil avant de se fermer.
    QVERIFY(!issue_->fini);
    QTRY_VERIFY(issue_->fini);
    QCOMPARE(issue_->resultat->erreurProfil, std::nullopt);
    // The role label reaches the current dossier through the reread profile, showing that the new
    // rights apply without signing in again.
    QCOMPARE(banc_->conteneur->lire(dossierCourantProvider)->roleLibelle, QStringLiteral("Comptable"));
}

// The access is already saved when the profile read fails, so the dialogue closes with its result
// and hands the error to the caller instead of inviting a second save.
void TestDialogueAcces::profilQuiEchoueFermeQuandMeme()
{
    DialogueAcces *d = ouvrirDialogue(accesKoffi(7));
    QVERIFY(d);
    banc_->serveur.repondre("PATCH", "/api/dossiers/3/acces/40",
                            Reponse::json(accesJson(40, 7, "Awa Koné", "awa@exemple.ci", "comptable")));
    banc_->serveur.repondre("GET", "/api/moi", Reponse::erreur(503, QStringLiteral("Profil indisponible.")));
    // Nothing was edited, yet the PATCH still goes out: an existing access can be submitted as it
    // is.
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY(issue_->fini);
    QVERIFY(issue_->resultat);
    QCOMPARE(issue_->resultat->acces.id, qint64(40));
    QCOMPARE(issue_->resultat->erreurProfil,
             std::optional<QString>(QStringLiteral("Le serveur a rencontré une erreur (503). Réessayez ; si cela "
                                                   "continue, prévenez votre administrateur.")));
}

void TestDialogueAcces::motDePasseCopie()
{
    banc_ = bancAdmin();
    QVERIFY(banc_->pret());
    // Built directly, without the access dialogue. As a local it is destroyed when the test
    // returns, before cleanup destroys the container it refers to.
    DialogueMotDePasseProvisoire dialogue({QStringLiteral("a@b.ci"), 3, QStringLiteral("Mp-4-z")},
                                          QStringLiteral("Awa"), std::nullopt, *banc_->conteneur);
    QCOMPARE(dialogue.findChild<TextePeint *>(QStringLiteral("mot-de-passe-titre"))->texte(),
             QStringLiteral("Compte créé pour Awa"));
    QTest::mouseClick(dialogue.boutonCopier(), Qt::LeftButton);
    // Comparing the whole list proves that exactly one copy was made and that it holds the
    // password alone, without address or label.
    QCOMPARE(banc_->services.pressePapiers->textes, QStringList{QStringLiteral("Mp-4-z")});
}

void TestDialogueAcces::longsNomsDeLieuxCoupes_data()
{
    QTest::addColumn<double>("facteur");
    QTest::addRow("texte normal") << 1.0;
    QTest::addRow("texte très grand") << 1.3;
}

void TestDialogueAcces::longsNomsDeLieuxCoupes()
{
    QFETCH(double, facteur);
    // Created before the dialogue so that the widgets are built at this text size; a named local,
    // it lasts until the row ends.
    const AffichageProvisoire affichage(facteur);
    const QString long_ = QStringLiteral("Entrepôt central des pièces détachées et consommables de la maintenance "
                                         "industrielle du site de Yopougon, aile nord");
    // Places 5 and 7 carry the long names at two depths of the tree, while 3 keeps a short one for
    // comparison.
    QList<Lieu> lieux{lieu(3, std::nullopt, QStringLiteral("Siège"), QStringLiteral("3")),
                      lieu(5, 3, long_, QStringLiteral("3/5")),
                      lieu(7, 5, long_ + QStringLiteral(", magasin 2"), QStringLiteral("3/5/7"))};
    DialogueAcces *d = ouvrirDialogue(accesKoffi(), {}, IndexLieux(lieux));
    QVERIFY(d);
    banc_->fenetre.resize(1280, 800);
    QTRY_VERIFY(d->casesLieux().value(7)->isVisible());
    QWidget *arbre = d->findChild<QWidget *>(QStringLiteral("acces-arbre-lieux"));
    for (qint64 id : {5, 7}) {
        QCheckBox *c = d->casesLieux().value(id);
        // Le nom se coupe d'une ellipse ; la case reste dans l'arbre, le nom entier en bulle.
        QTRY_VERIFY(c->text().endsWith(QChar(0x2026)));
        QVERIFY(c->geometry().right() <= arbre->width());
        // The ellipsis is part of the box's own text, so its measured width must fit inside the
        // box.
        QVERIFY(c->fontMetrics().horizontalAdvance(c->text()) <= c->width());
        QCOMPARE(c->toolTip(), id == 5 ? long_ : long_ + QStringLiteral(", magasin 2"));
    }
    // A name that fits must be left whole.
    QCOMPARE(d->casesLieux().value(3)->text(), QStringLiteral("Siège"));
    // Each text size has its own capture name, so one row does not overwrite the other's picture.
    banc_->capturerDeuxPalettes(facteur > 1 ? QStringLiteral("acces-longs-noms-1280-tres-grand")
                                            : QStringLiteral("acces-longs-noms-1280"));
}

QTEST_MAIN(TestDialogueAcces)
#include "tst_dialogue_acces.moc"
