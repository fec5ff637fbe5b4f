// L'administration de bout en bout contre le serveur d'essai démarré pour l'occasion : donner
// l'accès du dossier à une personne sans compte (le compte est créé, son mot de passe montré),
// changer son rôle, enrôler un appareil pour elle, puis lire au journal les lignes que ces
// actions ont laissées.

#include "admin/dialogue_acces.h"
#include "admin/dialogue_enrolement.h"
#include "admin/dialogue_entree_journal.h"
#include "admin/dialogue_mot_de_passe_provisoire.h"
#include "admin/ecran_journal.h"
#include "admin/ecran_utilisateurs.h"
#include "admin/ligne_journal_vue.h"
#include "admin/utilisateurs_lignes.h"
#include "application_essai.h"
#include "shell/demarrage.h"
#include "shell/routes.h"
#include "socle/conteneur.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "support/capture.h"
#include "support/frappe.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_choix.h"
#include "ui/champ_texte.h"
#include "ui/encadre_avis.h"
#include "ui/liste_enregistrements.h"
#include "ui/texte_peint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Both constants go to champRole()->choisirEntree(), so they must match the entries the role field
// offers. The scenario checks them by their effect: choosing 6 must end in the message « (Agent de
// terrain) », choosing 1 in a row whose role reads comptable.
constexpr int roleComptable = 1;
constexpr int roleAgent = 6;

} // namespace

// A single scenario whose steps build on each other: the person created first is the one whose
// role changes, who gets a device and whose entries are then read at the top of the journal.
// Moving a step, or adding another access change in between, shifts the expected count of people
// or the journal rows 0 and 1.
class TestAdministration : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first init(), so QStandardPaths already answers with its test
    // locations when the application starts.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test calls init() and cleanup() around each test function, and cleanup() also follows a
    // test that returned early on a failure. That is why the early returns below do not stop the
    // application themselves.
    void init() { app_.demarrer({1440, 900}); }
    void cleanup() { app_.arreter(); }

    void accesRoleAppareilPuisJournal()
    {
        app_.seConnecter();
        // A failed check inside a helper only returns from that helper. Without this test the
        // scenario would carry on without a signed-in application.
        if (QTest::currentTestFailed())
            return;
        const std::shared_ptr<Routeur> routeur = app_.routeur();

        // Utilisateurs et droits : les trois personnes du dossier d'exemple.
        routeur->aller(QStringLiteral("/utilisateurs"));
        EcranUtilisateurs *ecran = nullptr;
        // The assignment sits inside the polled expression, so each attempt searches again while
        // events are processed in between. When the wait succeeds, the pointer is the widget just
        // found. The same form is used for the dialogues below.
        QTRY_VERIFY_WITH_TIMEOUT((ecran = app_.fenetre->findChild<EcranUtilisateurs *>()), 5000);
        // Fixes the starting point: 3 people here and 4 after the access is given prove that
        // exactly one was added. It also holds back the click until the list has been read.
        QTRY_COMPARE_WITH_TIMEOUT(ecran->pucePersonnes()->text(), QStringLiteral("Personnes · 3"), 10000);

        // Donner l'accès à une adresse sans compte : le compte est créé avec son nom.
        QTest::mouseClick(ecran->findChild<QAbstractButton *>(QStringLiteral("utilisateurs-donner-acces")),
                          Qt::LeftButton);
        DialogueAcces *acces = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((acces = app_.dialogue<DialogueAcces>()), 10000);
        taper(acces->champEmail()->ligne(), QStringLiteral("mariam.toure@exemple.ci"));
        acces->champRole()->choisirEntree(roleAgent);
        // The same button is pressed twice. After the first press the name field shows; the second
        // press, with the name filled in, leads to the provisional password.
        QTest::mouseClick(acces->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(acces->champNom()->isVisible(), 10000);
        taper(acces->champNom()->ligne(), QStringLiteral("Mariam Touré"));
        QTest::mouseClick(acces->boutonAction(), Qt::LeftButton);
        DialogueMotDePasseProvisoire *motDePasse = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((motDePasse = app_.dialogue<DialogueMotDePasseProvisoire>()), 10000);
        const QString provisoire =
            motDePasse->findChild<TexteSelectionnable *>(QStringLiteral("mot-de-passe-provisoire"))->text();
        // The password is not known in advance, so only its length is tested: 12 characters or
        // more. The text read is printed if the check fails.
        QVERIFY2(provisoire.size() >= 12, qPrintable(provisoire));
        app_.capturer(QStringLiteral("bout-en-bout-mot-de-passe-provisoire"));
        QTest::mouseClick(motDePasse->boutonNote(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ecran->pucePersonnes()->text(), QStringLiteral("Personnes · 4"), 10000);
        // La liste se relit dès l'accès enregistré ; le message vient à la fermeture du dialogue.
        QTRY_COMPARE_WITH_TIMEOUT(BarreMessages::de(ecran)->texteCourant(),
                                  QStringLiteral("Mariam Touré a maintenant accès au dossier (Agent de terrain)."),
                                  10000);

        // Son rôle change : agent, puis comptable (les montants suivent le rôle).
        std::optional<LigneAcces> ligne;
        // ligneDe() returns a copy of the row, so this value does not follow later changes of the
        // list and has to be read again after the role is edited.
        QTRY_VERIFY_WITH_TIMEOUT((ligne = ligneDe(ecran, QStringLiteral("Mariam Touré"))), 5000);
        QCOMPARE(ligne->texteMontants(), QStringLiteral("Masqués"));
        ecran->choisirEntreeAcces(ligne->acces.id, QStringLiteral("modifier"));
        // Until this assignment, acces still holds the pointer to the first dialogue, which must
        // not be used any more.
        QTRY_VERIFY_WITH_TIMEOUT((acces = app_.dialogue<DialogueAcces>()), 10000);
        acces->champRole()->choisirEntree(roleComptable);
        QTest::mouseClick(acces->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(BarreMessages::de(ecran)->texteCourant(),
                                  QStringLiteral("Accès de Mariam Touré mis à jour."), 10000);
        // The message alone does not prove that the list has been read again, so the wait asks for
        // the new role in the row itself. The left side of && protects the access to ligne when no
        // row matches.
        QTRY_VERIFY_WITH_TIMEOUT(
            (ligne = ligneDe(ecran, QStringLiteral("Mariam Touré"))) && ligne->acces.role == u"comptable", 10000);
        QCOMPARE(ligne->texteMontants(), QStringLiteral("Visibles"));
        app_.capturer(QStringLiteral("bout-en-bout-utilisateurs"));

        // Enrôler un appareil pour elle : le serveur d'essai, sur la boucle locale, l'annonce.
        ecran->choisirEntreeAcces(ligne->acces.id, QStringLiteral("enroler"));
        DialogueEnrolement *enrolement = nullptr;
        // An open dialogue is not enough: its state must also hold the enrolment, which the next
        // line dereferences to read the PIN.
        QTRY_VERIFY_WITH_TIMEOUT((enrolement = app_.dialogue<DialogueEnrolement>()) && enrolement->etat().enrolement,
                                 10000);
        QCOMPARE(enrolement->etat().enrolement->pin.size(), 6);
        // A loopback address can only be reached from the machine itself, so the dialogue has to
        // carry this notice.
        QVERIFY(enrolement->findChild<EncadreAvis *>(QStringLiteral("enrolement-adresse-injoignable")));
        // Only the start of the text is compared, because the remaining time changes while the
        // test runs.
        QVERIFY(enrolement->texteDecompteAffiche().startsWith(QStringLiteral("Valable encore ")));
        QTest::qWait(50);
        app_.capturer(QStringLiteral("bout-en-bout-enrolement"));
        QTest::mouseClick(enrolement->findChild<QAbstractButton *>(QStringLiteral("enrolement-termine")),
                          Qt::LeftButton);
        // The dialogue must be gone before the route changes, so that the journal is not opened
        // underneath it.
        QTRY_VERIFY_WITH_TIMEOUT(!app_.dialogue<DialogueEnrolement>(), 5000);

        // Le journal garde, en tête, le changement de rôle puis l'accès donné.
        routeur->aller(QStringLiteral("/journal"));
        EcranJournal *journal = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((journal = app_.fenetre->findChild<EcranJournal *>()), 5000);
        // Rows 0 and 1 are read below, so both must exist. The bound is a minimum and leaves room
        // for older entries.
        QTRY_VERIFY_WITH_TIMEOUT(journal->modele()->rowCount() >= 2, 10000);
        const LigneJournalListee premiere = journal->modele()->enregistrement(0);
        QCOMPARE(texteTitreJournal(premiere.ligne), QStringLiteral("Accès modifié"));
        QCOMPARE(texteDetailsJournal(premiere.ligne), QStringLiteral("Mariam Touré"));
        // Two names are kept apart: the details give the person whose access changed, Mariam
        // Touré, and this text gives the person recorded for the entry, Awa Koné.
        QCOMPARE(textePersonneJournal(premiere.ligne), QStringLiteral("Awa Koné"));
        QCOMPARE(texteTitreJournal(journal->modele()->enregistrement(1).ligne), QStringLiteral("Accès donné"));
        app_.capturer(QStringLiteral("bout-en-bout-journal"));

        // The click goes to the viewport, since that is the widget of a Qt scroll area that
        // receives mouse events. The row is located by its key and struck at its centre.
        QTest::mouseClick(journal->liste()->tableau()->viewport(), Qt::LeftButton, {},
                          journal->liste()->zoneLigne(premiere.cle).center());
        DialogueEntreeJournal *entree = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((entree = app_.dialogue<DialogueEntreeJournal>()), 5000);
        QStringList avant;
        QStringList apres;
        QTRY_VERIFY_WITH_TIMEOUT(entree->findChild<QWidget *>(QStringLiteral("entree-donnees")), 5000);
        for (auto *v : entree->findChildren<TexteSelectionnable *>(QStringLiteral("donnee-avant")))
            avant << v->text();
        for (auto *v : entree->findChildren<TexteSelectionnable *>(QStringLiteral("donnee-apres")))
            apres << v->text();
        // The values are compared in order, and position n of one list answers position n of the
        // other: agent becomes comptable, false becomes true. An extra or missing field fails the
        // comparison too.
        QCOMPARE(avant, (QStringList{QStringLiteral("agent"), QStringLiteral("false")}));
        QCOMPARE(apres, (QStringList{QStringLiteral("comptable"), QStringLiteral("true")}));
        app_.capturer(QStringLiteral("bout-en-bout-journal-detail"));
        QTest::mouseClick(entree->boutonFermer(), Qt::LeftButton);

        // La chaîne vérifiée par le serveur reste intègre avec ces lignes.
        QTest::mouseClick(journal->findChild<QAbstractButton *>(QStringLiteral("journal-verifier")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(journal->findChild<QWidget *>(QStringLiteral("journal-integre")), 10000);
    }

private:
    // Goes through the model from the top and returns the first row whose name matches exactly. An
    // empty result covers both an unknown name and a list not loaded yet, which lets callers poll
    // it until the row arrives.
    static std::optional<LigneAcces> ligneDe(EcranUtilisateurs *ecran, const QString &nom)
    {
        const auto *modele = ecran->modeleAcces();
        for (int i = 0; i < modele->rowCount(); ++i)
            if (modele->enregistrement(i).acces.utilisateurNom == nom)
                return modele->enregistrement(i);
        return std::nullopt;
    }

    ApplicationEssai app_;
};

// The class with Q_OBJECT is declared in this .cpp, so the .moc included below is needed for its
// meta-object, through which Qt Test finds the private slots.
QTEST_MAIN(TestAdministration)
#include "tst_administration.moc"
