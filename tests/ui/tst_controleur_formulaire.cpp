// Contrôleur des formulaires : contrôle local, envoi unique, occupation, erreurs du serveur.
#include "api/client_api.h"
#include "api/erreur_api.h"
#include "api/issue_inconnue.h"
#include "socle/taches.h"
#include "support/dossier_ouvert.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Shared by the whole run and never reset, so a test notes its value after building a Banc, whose
// subscription may compute once, and compares differences.
int calculsCompteur = 0;
// Une lecture que le formulaire invalide après un succès : chaque calcul se compte.
const Provider<int> compteurProvider{[](Ref &) { return ++calculsCompteur; }};

using Erreurs = QMap<QString, QString>;

// Fails with the given exception after one loop turn. No co_return is needed since the body ends
// by throwing; the exception_ptr is taken by value so that it survives the suspension.
QCoro::Task<Lieu> echouerApres(std::exception_ptr erreur)
{
    // Without this pause the task, which starts at once, would already have failed when soumettre
    // receives it, and the busy state could not be observed.
    co_await tourSuivant();
    std::rethrow_exception(erreur);
}

// Une réponse que le test laisse partir quand il veut.
class Porte : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void ouverte();
};

// The signal is not remembered: it must be emitted after this wait has begun, and porte must still
// exist then.
QCoro::Task<Lieu> attendrePorte(Porte *porte)
{
    co_await qCoro(porte, &Porte::ouverte);
    co_return Lieu{.id = 9};
}

// fini true with an empty resultat means that the dialog closed without creating anything, as
// after annuler().
struct Issue {
    bool fini = false;
    std::optional<Lieu> resultat;
};

// Le dialogue d'un formulaire qui crée un lieu.
using CadreLieu = DialogueResultat<Lieu, CadreDialogue>;

// Stays suspended while the dialog is open; issue is therefore a member of Banc, which cancels the
// dialog before it dies.
QCoro::Task<> ouvrirEtNoter(QWidget *fenetre, CadreLieu *dialogue, Issue *issue)
{
    issue->resultat = co_await HoteDialogues::ouvrirPour(fenetre, dialogue);
    issue->fini = true;
}

// Un dialogue de deux champs, « libelle » puis « compte », sous le préfixe "comptabilite." ;
// son envoi crée un lieu sur le dossier 3 par le vrai client.
struct Banc {
    // Declared first, so destroyed last: the server and the container are still there while the
    // window and its dialog go.
    DossierOuvert dossier;
    QWidget fenetre;
    // Le dialogue se détruit en se fermant.
    QPointer<CadreLieu> cadre;
    // The fields and the form go with the dialog and these pointers then turn null, so a test must
    // not use them once it has closed.
    QPointer<ChampTexte> libelle;
    QPointer<ChampTexte> compte;
    QPointer<ControleurFormulaire> formulaire;
    // L'occupation que le contrôleur a signalée en dernier.
    bool occupe = false;
    Issue issue;
    int ecoute = -1;

    Banc()
    {
        fenetre.resize(900, 700);
        fenetre.show();
        fenetre.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        QVERIFY(dossier.ok);
        ecoute = dossier.conteneur->ecouter(compteurProvider, [](const int &) {});
        cadre = new CadreLieu({.titre = QStringLiteral("Nouveau lieu"), .libelleAction = QStringLiteral("Créer")});
        libelle = new ChampTexte(
            {.libelle = QStringLiteral("Libellé"), .controleur = new ControleurTexte(cadre), .autofocus = true});
        compte = new ChampTexte({.libelle = QStringLiteral("Compte"), .controleur = new ControleurTexte(cadre)});
        cadre->ajouterChamp(libelle);
        cadre->ajouterChamp(compte);
        // The form is filled apart from the layout: cadre places the fields, while formulaire
        // links each key to its field. The registration order, libelle then compte, decides which
        // error receives the focus.
        formulaire = new ControleurFormulaire(*dossier.conteneur, cadre);
        formulaire->definirPrefixe(QStringLiteral("comptabilite."));
        formulaire->ajouterChamp(QStringLiteral("libelle"), libelle);
        formulaire->ajouterChamp(QStringLiteral("compte"), compte);
        formulaire->invaliderApresSucces(compteurProvider);
        // Copied into occupe because formulaire is null once the dialog is destroyed, while the
        // tests still need the last state. Using formulaire as context ends the connection with
        // it.
        QObject::connect(formulaire, &ControleurFormulaire::change, formulaire,
                         [this] { occupe = formulaire->enCours(); });
        cadre->definirSurEnvoi([this] { envoyer(); });
        lancer(ouvrirEtNoter(&fenetre, cadre, &issue));
        QTRY_VERIFY(libelle->ligne()->hasFocus());
    }

    // Closes whatever dialog is still open, then removes the listener while the container exists.
    // The last events run before the members are destroyed, as a resuming coroutine may still
    // write to issue.
    ~Banc()
    {
        if (DialogueSuperpose *d = HoteDialogues::dessus(&fenetre))
            d->annuler();
        dossier.conteneur->retirerEcoute(compteurProvider, ecoute);
        QCoreApplication::processEvents();
    }

    void envoyer(Erreurs locales = {})
    {
        // The body sent is fixed and does not come from the fields. The client is read now and
        // held by the lambda, so the call does not go back to the container later; fermeture()
        // closes the dialog with the created Lieu on success.
        formulaire->soumettre(
            locales,
            [client = dossier.conteneur->lire(clientApiProvider)] {
                return client->creerLieu(3, Json{{"libelle", "Magasin"}});
            },
            cadre->fermeture());
    }

    // Returns the error as shown, not as stored. isHidden() looks at the text's own state, so an
    // ancestor that is not on screen does not make an error look absent.
    static std::optional<QString> erreurSous(ChampTexte *champ)
    {
        const TextePeint *texte = champ->texteErreur();
        return texte && !texte->isHidden() ? std::optional<QString>(texte->texte()) : std::nullopt;
    }

    QList<RequeteRecue> envois() const { return dossier.serveur.requetes("POST", "/api/dossiers/3/lieux"); }
};

const char *const cheminLieux = "/api/dossiers/3/lieux";

} // namespace

class TestControleurFormulaire : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { chargerPolices(); }

    // The keys of locales are field keys, with or without the prefix: « comptabilite.compte » must
    // land under the same field as « compte ». An empty expected text stands for no error shown.
    void controleLocalArreteLEnvoi_data()
    {
        QTest::addColumn<Erreurs>("locales");
        QTest::addColumn<QString>("sousLibelle");
        QTest::addColumn<QString>("sousCompte");
        QTest::addColumn<bool>("focusLibelle");
        // La carte est triée par clé ; le focus suit l'ordre du formulaire.
        QTest::addRow("deux champs : focus au premier du formulaire")
            << Erreurs{{"compte", "Compte inconnu."}, {"libelle", "Décrivez le lieu."}} << "Décrivez le lieu."
            << "Compte inconnu." << true;
        QTest::addRow("le second seul") << Erreurs{{"compte", "Compte inconnu."}} << ""
                                        << "Compte inconnu." << false;
        QTest::addRow("clé derrière le préfixe") << Erreurs{{"comptabilite.compte", "Commence par 2."}} << ""
                                                 << "Commence par 2." << false;
    }

    void controleLocalArreteLEnvoi()
    {
        QFETCH(Erreurs, locales);
        QFETCH(QString, sousLibelle);
        QFETCH(QString, sousCompte);
        QFETCH(bool, focusLibelle);
        Banc banc;
        banc.dossier.serveur.repondre("POST", cheminLieux, Reponse::json({{"data", {{"id", 9}}}}, 201));
        banc.cadre->definirErreur(QStringLiteral("Refus précédent."));
        int appels = 0;
        // If the local check failed to stop it, the lambda would raise appels to 1 and the form
        // would become busy; both are checked after the call returns.
        banc.formulaire->soumettre(
            locales,
            [&appels] {
                ++appels;
                return echouerApres(std::make_exception_ptr(ErreurApi(QStringLiteral("Parti."))));
            },
            banc.cadre->fermeture());
        QCOMPARE(banc.formulaire->enCours(), false);
        QCOMPARE(Banc::erreurSous(banc.libelle).value_or(QString()), sousLibelle);
        QCOMPARE(Banc::erreurSous(banc.compte).value_or(QString()), sousCompte);
        QTRY_VERIFY((focusLibelle ? banc.libelle : banc.compte)->ligne()->hasFocus());
        // La ligne générale reste telle qu'elle était ; rien ne part.
        QCOMPARE(banc.cadre->erreur(), std::optional<QString>(QStringLiteral("Refus précédent.")));
        QCOMPARE(appels, 0);
        QVERIFY(!banc.issue.fini);
    }

    void erreurEffaceeQuandLaValeurChange()
    {
        Banc banc;
        banc.formulaire->soumettre(
            Erreurs{{"libelle", "Décrivez le lieu."}, {"compte", "Compte inconnu."}},
            [] { return echouerApres(std::make_exception_ptr(ErreurApi(QStringLiteral("Parti.")))); },
            banc.cadre->fermeture());
        QCOMPARE(Banc::erreurSous(banc.compte), std::optional<QString>(QStringLiteral("Compte inconnu.")));
        // Typed keys make QLineEdit emit textEdited, which setText does not; this is the
        // difference between the user's change here and the program's change at the end of the
        // test.
        QTest::keyClicks(banc.compte->ligne(), QStringLiteral("2441"));
        QCOMPARE(Banc::erreurSous(banc.compte), std::nullopt);
        QCOMPARE(banc.formulaire->erreurDe(QStringLiteral("compte")), std::nullopt);
        // L'autre champ garde la sienne tant qu'il n'est pas changé.
        QCOMPARE(Banc::erreurSous(banc.libelle), std::optional<QString>(QStringLiteral("Décrivez le lieu.")));
        // Une valeur posée par le programme n'efface rien.
        banc.libelle->ligne()->setText(QStringLiteral("Magasin"));
        QCOMPARE(Banc::erreurSous(banc.libelle), std::optional<QString>(QStringLiteral("Décrivez le lieu.")));
    }

    void focusSurLaPremiereErreurVisible()
    {
        Banc banc;
        // Le jumeau caché d'un champ ne prend pas le focus.
        banc.libelle->hide();
        // Un troisième champ loin sous la partie visible du dialogue.
        auto *espace = new QWidget;
        // Far taller than the 700 pixels of the window, so note starts out of view and the scroll
        // bar has a range.
        espace->setFixedHeight(1600);
        banc.cadre->ajouterChamp(espace);
        auto *note = new ChampTexte({.libelle = QStringLiteral("Note"), .controleur = new ControleurTexte(banc.cadre)});
        banc.cadre->ajouterChamp(note);
        banc.formulaire->ajouterChamp(QStringLiteral("note"), note);
        auto *zone = banc.cadre->findChild<QScrollArea *>();
        QVERIFY(zone);
        // The range appears after the layout has run, so the test waits for it; going back to 0
        // then means that a later value above 0 comes from the form.
        QTRY_VERIFY(zone->verticalScrollBar()->maximum() > 0);
        zone->verticalScrollBar()->setValue(0);

        const auto refuser = [&banc](Erreurs erreurs) {
            banc.formulaire->soumettre(
                erreurs, [] { return echouerApres(std::make_exception_ptr(ErreurApi(QStringLiteral("Parti.")))); },
                banc.cadre->fermeture());
        };
        refuser(Erreurs{{"libelle", "Décrivez le lieu."}, {"compte", "Compte inconnu."}});
        QTRY_VERIFY(banc.compte->ligne()->hasFocus());

        refuser(Erreurs{{"note", "Trop longue."}});
        QTRY_VERIFY(note->ligne()->hasFocus());
        // L'erreur est venue dans la partie visible.
        QVERIFY(zone->verticalScrollBar()->value() > 0);
        // Both rectangles are in screen coordinates so that they can be compared; contains()
        // demands the whole input line, not just its top edge.
        const QRect vue(zone->viewport()->mapToGlobal(QPoint(0, 0)), zone->viewport()->size());
        const QRect champ(note->ligne()->mapToGlobal(QPoint(0, 0)), note->ligne()->size());
        QVERIFY(vue.contains(champ));
    }

    void unSeulAppelSurUnDoubleClic()
    {
        Banc banc;
        // The reply is delayed so that the further attempts by button, shortcut and direct call
        // fall while the first send is in progress.
        banc.dossier.serveur.repondre("POST", cheminLieux, Reponse::json({{"data", {{"id", 9}}}}, 201).apres(150));
        QTest::mouseDClick(banc.cadre->boutonAction(), Qt::LeftButton);
        QTest::mouseClick(banc.cadre->boutonAction(), Qt::LeftButton);
        QTest::keyClick(banc.libelle->ligne(), Qt::Key_Return, Qt::ControlModifier);
        banc.envoyer();
        QVERIFY(banc.formulaire->enCours());
        QVERIFY(!banc.libelle->ligne()->isEnabled());
        QTRY_VERIFY(banc.issue.fini);
        QCOMPARE(banc.envois().size(), 1);
    }

    void occupationLevee_data()
    {
        QTest::addColumn<QString>("issue");
        QTest::addRow("succès") << "succès";
        QTest::addRow("refus du serveur") << "refus";
        QTest::addRow("réponse perdue après l’envoi") << "coupure";
        QTest::addRow("appel abandonné") << "annulation";
        QTest::addRow("échec inattendu") << "inattendu";
    }

    void occupationLevee()
    {
        QFETCH(QString, issue);
        Banc banc;
        std::exception_ptr rapportee;
        // The reporter writes into a local variable by reference, so it is removed below once the
        // outcome is known.
        definirRapporteurErreurs([&](std::exception_ptr e) { rapportee = e; });
        const int calculsAvant = calculsCompteur;
        if (issue == u"succès")
            banc.dossier.serveur.repondre("POST", cheminLieux, Reponse::json({{"data", {{"id", 9}}}}, 201).apres(50));
        else if (issue == u"refus")
            banc.dossier.serveur.repondre("POST", cheminLieux, Reponse::erreur(403, QStringLiteral("Accès refusé.")));
        else if (issue == u"coupure")
            banc.dossier.serveur.repondre("POST", cheminLieux, Reponse::coupure());

        // These two outcomes do not come from the server: the submitted task itself throws, either
        // a cancellation or an unrelated std::runtime_error.
        if (issue == u"annulation" || issue == u"inattendu") {
            const std::exception_ptr erreur = issue == u"annulation"
                                                  ? std::make_exception_ptr(ErreurAnnulation())
                                                  : std::make_exception_ptr(std::runtime_error("panne"));
            banc.formulaire->soumettre(
                {}, [erreur] { return echouerApres(erreur); }, banc.cadre->fermeture());
        } else {
            banc.envoyer();
        }
        // No loop turn has passed: the busy state must be signalled before soumettre returns, or a
        // second click could slip in.
        QVERIFY(banc.occupe);
        QVERIFY(banc.cadre->enCours());
        QTRY_VERIFY(!banc.occupe);
        // Runs the recalculations that an invalidation left pending, so that the count compared
        // below is final.
        banc.dossier.conteneur->traiterEnAttente();
        definirRapporteurErreurs({});

        if (issue == u"succès") {
            QTRY_VERIFY(banc.issue.fini);
            QVERIFY(banc.issue.resultat);
            QCOMPARE(banc.issue.resultat->id, 9);
            QCOMPARE(calculsCompteur, calculsAvant + 1);
            // The checks after this use the dialog and its fields, which a success has destroyed.
            return;
        }
        // Le dialogue reste ouvert, utilisable ; seule une écriture peut-être faite (sa réponse
        // perdue) relit ce qu'elle aurait changé.
        QVERIFY(!banc.issue.fini);
        QVERIFY(!banc.cadre->enCours());
        QVERIFY(banc.cadre->boutonAction()->isEnabled());
        QVERIFY(banc.libelle->ligne()->isEnabled());
        // Lost reply: one more calculation, since the Lieu may exist. Refusal, cancellation and
        // unexpected failure: the same count as before.
        QCOMPARE(calculsCompteur, calculsAvant + (issue == u"coupure" ? 1 : 0));
        // Of these outcomes, just the runtime_error reaches the reporter. A cancellation is
        // silent, with neither report nor general error; a refusal and a lost reply go to the
        // dialog's line.
        QCOMPARE(bool(rapportee), issue == u"inattendu");
        QCOMPARE(banc.cadre->erreur().has_value(), issue == u"refus" || issue == u"coupure");
        if (issue == u"refus")
            QCOMPARE(*banc.cadre->erreur(), QStringLiteral("Accès refusé."));
        if (issue == u"coupure")
            QCOMPARE(*banc.cadre->erreur(), ErreurIssueInconnue().message());
    }

    // « Créer » de nouveau après une réponse perdue : la reprise porte la même clé, que le serveur
    // reconnaît ; un autre formulaire ouvert en a une autre.
    void repriseAvecLaMemeCle()
    {
        // The first Banc ends with the block; its key is kept outside to be compared with that of
        // the second form.
        QByteArray premiere;
        {
            Banc banc;
            // Coupé jusqu'au second envoi : Qt renvoie de lui-même une requête coupée sur une
            // connexion réutilisée, ce renvoi ne doit pas recevoir la réussite.
            bool accepter = false;
            banc.dossier.serveur.repondreAvec("POST", cheminLieux, [&accepter](const RequeteRecue &) {
                return accepter ? Reponse::json({{"data", {{"id", 9}}}}, 201) : Reponse::coupure();
            });
            banc.envoyer();
            QTRY_VERIFY(!banc.occupe);
            QVERIFY(banc.formulaire);
            accepter = true;
            banc.envoyer();
            QTRY_VERIFY(banc.issue.fini);
            const QList<RequeteRecue> envois = banc.envois();
            // At least 2 rather than exactly 2: a resend by Qt adds requests, and these must carry
            // the same key too.
            QVERIFY(envois.size() >= 2);
            premiere = envois[0].entete("Idempotency-Key");
            QVERIFY(!premiere.isEmpty());
            for (const RequeteRecue &envoi : envois)
                QCOMPARE(envoi.entete("Idempotency-Key"), premiere);
        }
        Banc autre;
        autre.dossier.serveur.repondre("POST", cheminLieux, Reponse::json({{"data", {{"id", 10}}}}, 201));
        autre.envoyer();
        QTRY_VERIFY(autre.issue.fini);
        QVERIFY(autre.envois().first().entete("Idempotency-Key") != premiere);
    }

    // Un formulaire qui reste ouvert après une écriture réussie : l'envoi suivant est une autre
    // action, avec une autre clé, que le serveur fait au lieu de rendre la première réponse.
    void apresUnSuccesUneAutreCle()
    {
        Banc banc;
        banc.dossier.serveur.repondre("POST", cheminLieux, Reponse::json({{"data", {{"id", 9}}}}, 201));
        // The empty last argument replaces fermeture(), so a success leaves the dialog open and
        // the same form can submit twice.
        const auto envoyerSansFermer = [&banc] {
            banc.formulaire->soumettre({},
                                       [client = banc.dossier.conteneur->lire(clientApiProvider)] {
                                           return client->creerLieu(3, Json{{"libelle", "Magasin"}});
                                       },
                                       {});
        };
        envoyerSansFermer();
        QTRY_VERIFY(!banc.occupe);
        QTRY_COMPARE(banc.envois().size(), 1);
        envoyerSansFermer();
        QTRY_VERIFY(!banc.occupe);
        QTRY_COMPARE(banc.envois().size(), 2);
        const QByteArray premiere = banc.envois().at(0).entete("Idempotency-Key");
        QVERIFY(!premiere.isEmpty());
        QVERIFY(banc.envois().at(1).entete("Idempotency-Key") != premiere);
        QVERIFY(!banc.issue.fini);
    }

    void erreursDuServeur_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("sousLibelle");
        QTest::addColumn<QString>("sousCompte");
        QTest::addColumn<QString>("ligne");
        QTest::addRow("clés préfixées sous leurs champs")
            << QByteArray(R"({"message":"Données invalides.","errors":{"comptabilite.compte":["Commence par 21."],)"
                          R"("comptabilite.libelle":["Trop long."]}})")
            << "Trop long."
            << "Commence par 21."
            << "";
        // « Nu. » is expected nowhere, not even on the general line: a key set aside for its
        // prefixed twin counts as shown.
        QTest::addRow("la clé préfixée passe avant la nue")
            << QByteArray(R"({"message":"Données invalides.","errors":{"compte":["Nu."],)"
                          R"("comptabilite.compte":["Préfixé."]}})")
            << ""
            << "Préfixé."
            << "";
        // The part before the dot designates the field: « libelle.0 » goes under libelle.
        QTest::addRow("élément d'une clé montrée")
            << QByteArray(R"({"message":"Données invalides.","errors":{"libelle.0":["Premier mot inconnu."]}})")
            << "Premier mot inconnu."
            << ""
            << "";
        // With no error placed under a field, the general message is shown instead of the detail «
        // Vrai ou faux. »; the next row shows the other case, where one error is placed and the
        // remaining ones fill the line.
        QTest::addRow("clé qu'aucun champ ne montre : le message")
            << QByteArray(R"({"message":"Enregistrement refusé.","errors":{"tva_deductible":["Vrai ou faux."]}})") << ""
            << ""
            << "Enregistrement refusé.";
        // « libelles » n'est pas un élément de « libelle ».
        QTest::addRow("montrée et perdue : la perdue à la ligne")
            << QByteArray(R"({"message":"Données invalides.","errors":{"compte":["Compte inconnu."],)"
                          R"("libelles":["Doublon."],"tva_deductible":["Vrai ou faux."]}})")
            << ""
            << "Compte inconnu."
            << "Doublon.\nVrai ou faux.";
        QTest::addRow("sans erreur de champ") << QByteArray(R"({"message":"Exercice clos."})") << ""
                                              << ""
                                              << "Exercice clos.";
    }

    void erreursDuServeur()
    {
        QFETCH(QByteArray, corps);
        QFETCH(QString, sousLibelle);
        QFETCH(QString, sousCompte);
        QFETCH(QString, ligne);
        Banc banc;
        banc.dossier.serveur.repondre("POST", cheminLieux, Reponse::octets(corps, "application/json", 422));
        // compte holds the focus at sending and loses it when the fields are disabled. Rows
        // without a field error check that it comes back there.
        banc.compte->ligne()->setFocus();
        QTest::keyClick(banc.compte->ligne(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(banc.formulaire->enCours());
        QTRY_VERIFY(!banc.formulaire->enCours());
        QCOMPARE(Banc::erreurSous(banc.libelle).value_or(QString()), sousLibelle);
        QCOMPARE(Banc::erreurSous(banc.compte).value_or(QString()), sousCompte);
        QCOMPARE(banc.cadre->erreur().value_or(QString()), ligne);
        QVERIFY(!banc.issue.fini);
        // Le focus va au premier champ en erreur, sinon revient au champ quitté pour l'envoi.
        ChampTexte *attendu = !sousLibelle.isEmpty() ? banc.libelle : banc.compte;
        QTRY_VERIFY(attendu->ligne()->hasFocus());

        // Corrigé puis renvoyé : les erreurs précédentes tombent avant le nouvel appel.
        banc.dossier.serveur.repondre("POST", cheminLieux, Reponse::json({{"data", {{"id", 9}}}}, 201).apres(100));
        // The reply is delayed, so the empty errors seen just below come from the new submission,
        // not from its success.
        banc.envoyer();
        QVERIFY(!Banc::erreurSous(banc.libelle));
        QVERIFY(!Banc::erreurSous(banc.compte));
        QVERIFY(!banc.cadre->erreur());
        QTRY_VERIFY(banc.issue.fini);
    }

    void fermeAvantLaReponse()
    {
        Banc banc;
        Porte porte;
        const int calculsAvant = calculsCompteur;
        banc.formulaire->soumettre(
            {}, [p = &porte] { return attendrePorte(p); }, banc.cadre->fermeture());
        QVERIFY(banc.formulaire->enCours());
        // Closes while the task waits on porte: the dialog ends without a result, but the task is
        // still in progress.
        banc.cadre->annuler();
        QTRY_VERIFY(banc.issue.fini);
        QVERIFY(!banc.issue.resultat);
        QTRY_VERIFY(!HoteDialogues::dessus(&banc.fenetre));
        // Emitted once the dialog is gone, to make the write succeed with nobody left to show it.
        // The invalidation must therefore not depend on the dialog still existing.
        Q_EMIT porte.ouverte();
        // Le dialogue parti, l'écriture faite se relit quand même ; l'envoi reprend après le signal.
        QTRY_VERIFY((banc.dossier.conteneur->traiterEnAttente(), calculsCompteur == calculsAvant + 1));
    }
};

QTEST_MAIN(TestControleurFormulaire)
#include "tst_controleur_formulaire.moc"
