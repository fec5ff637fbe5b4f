// Les dialogues du procès-verbal face au serveur factice : signataires par défaut, lignes
// ajoutées et retirées, corps envoyés, contrôles locaux et refus du serveur ; la signature dans
// l'application ou sur papier, avec ou sans réserve ; l'empreinte groupée.

#include "banc_inventaire.h"

#include "api/issue_inconnue.h"
#include "inventory/campagnes_providers.h"
#include "inventory/dialogue_etablissement_pv.h"
#include "inventory/dialogue_signature_pv.h"
#include "socle/abonnement.h"
#include "socle/taches.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_texte.h"
#include "ui/texte_peint.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace banc_inventaire;

namespace {

// These paths are built during static initialisation from cheminCampagnes. That works because the
// header defining it is included above, so it is initialised first in this translation unit.
const QString cheminApercu = cheminApiCampagne(1, QStringLiteral("/pv/apercu"));
const QString cheminPv = cheminApiCampagne(1, QStringLiteral("/pv"));
const QString empreinte = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// With avecMoi, account 1 is inserted ahead of account 2, and the menus are expected in that
// order. The accounts sit beside data, not inside it.
Json apercuJson(bool avecMoi)
{
    Json comptes = Json::array({Json{{"id", 2}, {"nom", "Koffi Yao"}, {"role", "Agent de terrain"}}});
    if (avecMoi)
        comptes.insert(comptes.begin(), Json{{"id", 1}, {"nom", "Awa Koné"}, {"role", "Administrateur"}});
    return Json{{"data", {{"constat", {{"attendus", 3}}}}}, {"comptes", comptes}};
}

// The date in etabli_le matters beyond display: dateDuPapier expects the calendar to start on that
// day, 10 January 2026.
Json pvJson(const std::string &statut = "a_signer")
{
    return Json{{"id", 5},
                {"numero", "PV-2025-001"},
                {"empreinte", versStdString(empreinte)},
                {"integre", true},
                {"statut", statut},
                {"etabli_le", "2026-01-10T10:30:00Z"},
                {"etabli_par", "Awa Koné"},
                {"contenu", Json::object()},
                {"signatures", Json::array()}};
}

Campagne campagne()
{
    return lireCampagneJson(campagneJson(1, "validee"));
}

// Id 7 is the last segment of the path that accepterSignature serves and that reserveVideRefusee
// checks; the three must change together.
Signataire signataire()
{
    return Signataire{.id = 7, .nom = QStringLiteral("Koffi Yao"), .qualite = QStringLiteral("Comptable")};
}

// Les lignes de signataires du dialogue, dans l'ordre.
QList<QWidget *> lignes(DialogueEtablissementPv *d)
{
    // The search starts at signataire-1 and stops at the first missing number, so the rows have to
    // be numbered without a gap. After row 1 is removed, the remaining row must have become
    // signataire-1, or this list would be empty.
    QList<QWidget *> liste;
    for (int i = 1; QWidget *l = d->findChild<QWidget *>(QStringLiteral("signataire-%1").arg(i)); ++i)
        liste.append(l);
    return liste;
}

ChampChoixBase *choixCompte(QWidget *ligne)
{
    return ligne->findChild<ChampChoixBase *>(QStringLiteral("signataire-compte"));
}

// The row must contain a field of that name, as the result of findChild is used without a check.
// The name field is absent while an account is chosen, so signataire-nom can be typed for an
// outside person only.
void taper(QWidget *ligne, const QString &cle, const QString &texte)
{
    ligne->findChild<ChampTexte *>(cle)->controleur()->saisir(texte);
}

// The test and the coroutine hold copies of this structure that point to the same two values,
// which stay alive until both have let go. The flag fini tells a dialog closed without a result
// from one that is still open, since resultat is empty in both cases.
struct Ouvert {
    std::shared_ptr<std::optional<ProcesVerbal>> resultat = std::make_shared<std::optional<ProcesVerbal>>();
    std::shared_ptr<bool> fini = std::make_shared<bool>(false);
};

// Both parameters are taken by value so that they live in the coroutine frame: the function that
// starts it returns long before the dialog closes, and references would dangle. The result is
// written before the flag, so a test that sees fini set can read resultat.
QCoro::Task<> attendre(QCoro::Task<std::optional<ProcesVerbal>> tache, Ouvert o)
{
    *o.resultat = co_await std::move(tache);
    *o.fini = true;
}

// Starts the dialog and returns without waiting for it to close. The dialog may not be on screen
// yet, which is why callers poll with dialogueOuvert.
Ouvert ouvrirEtablissement(BancEcran &banc)
{
    Ouvert o;
    lancer(attendre(ouvrirDialogueEtablissementPv(&banc.fenetre, *banc.conteneur, campagne()), o));
    return o;
}

// Le 20/01/2026 au matin ; la signature que le serveur accepte. Rend le chemin de l'envoi.
QString accepterSignature(BancEcran &banc)
{
    // The clock must be set before the dialog opens, because the date it offers first is today's.
    // The tests expect 20/01/2026 from it, both on the button and in the body sent.
    banc.horloge->fixer(QDateTime(QDate(2026, 1, 20), QTime(9, 0)));
    const QString chemin = cheminApiCampagne(1, QStringLiteral("/pv/signatures/7"));
    banc.serveur.repondre("POST", chemin, Reponse::json(Json{{"data", pvJson("signe")}}));
    return chemin;
}

Ouvert ouvrirSignature(BancEcran &banc, bool papier)
{
    Ouvert o;
    lancer(attendre(ouvrirDialogueSignaturePv(&banc.fenetre, *banc.conteneur, campagne(),
                                              lireProcesVerbalJson(pvJson()), signataire(), papier),
                    o));
    return o;
}

} // namespace

// Each test that opens a dialog creates its own BancEcran, so the answers served and the requests
// counted start afresh. The usual course is to register the answers, open the dialog, poll until
// it is ready, act on its widgets, then check the result or the requests received.
class TestDialoguesPv : public QObject {
    Q_OBJECT

private slots:
    void empreinteGroupee_data();
    void empreinteGroupee();
    void controlesDesSignataires_data();
    void controlesDesSignataires();
    void signatairesParDefaut_data();
    void signatairesParDefaut();
    void lignesAjouteesEtRetirees();
    void corpsDEtablissement();
    void tailleApresLApercu();
    void refusEtReprise();
    void pvReluApresLEnvoi_data();
    void pvReluApresLEnvoi();
    void apercuEnEchecReluALaReouverture();
    void corpsDeSignature_data();
    void corpsDeSignature();
    void reserveVideRefusee();
    void dateDuPapier_data();
    void dateDuPapier();
};

void TestDialoguesPv::empreinteGroupee_data()
{
    QTest::addColumn<QString>("empreinte");
    QTest::addColumn<QString>("groupee");
    // 64 characters make eight groups of eight. In the next row, ten characters make one full
    // group and a remainder of two, with no padding and no trailing space.
    QTest::addRow("64") << empreinte << "01234567 89abcdef 01234567 89abcdef 01234567 89abcdef 01234567 89abcdef";
    QTest::addRow("reste court") << "0123456789"
                                 << "01234567 89";
    QTest::addRow("vide") << QString() << QString();
}

void TestDialoguesPv::empreinteGroupee()
{
    // This local name hides the constant of the same name in the rest of the function.
    QFETCH(QString, empreinte);
    QFETCH(QString, groupee);
    QCOMPARE(grouperEmpreinte(empreinte), groupee);
}

void TestDialoguesPv::controlesDesSignataires_data()
{
    using L = QList<BrouillonSignataire>;
    // A draft gives the account, the name and the quality, in that order. The rows fix the rules:
    // a name is required without an account, a quality is required in both cases, blanks count as
    // empty, and numbering in the messages starts at 1.
    QTest::addColumn<L>("signataires");
    QTest::addColumn<QString>("erreur");
    QTest::addRow("aucun") << L{} << "Ajoutez au moins un signataire.";
    // The first signatory passes without a name because account 1 identifies it; the second has
    // neither an account nor a real name, so the message points to number 2.
    QTest::addRow("nom du deuxième") << L{{1, {}, "Président"}, {{}, "  ", "Comptable"}}
                                     << "Donnez le nom du signataire n° 2.";
    QTest::addRow("nom avant qualité") << L{{{}, "", ""}} << "Donnez le nom du signataire n° 1.";
    QTest::addRow("qualité d'un compte") << L{{1, {}, " "}} << "Précisez la qualité du signataire n° 1.";
    QTest::addRow("complets") << L{{1, {}, "Président"}, {{}, "Cabinet Ado", "Commissaire"}} << QString();
}

void TestDialoguesPv::controlesDesSignataires()
{
    QFETCH(QList<BrouillonSignataire>, signataires);
    QFETCH(QString, erreur);
    // No error comes back as an empty optional, turned into an empty string here to match the
    // expected column.
    QCOMPARE(erreurSignataires(signataires).value_or(QString()), erreur);
}

void TestDialoguesPv::signatairesParDefaut_data()
{
    QTest::addColumn<bool>("avecMoi");
    QTest::addRow("compte du dossier") << true;
    QTest::addRow("hors des comptes") << false;
}

void TestDialoguesPv::signatairesParDefaut()
{
    QFETCH(bool, avecMoi);
    BancEcran banc(options(tousLesDroits));
    QVERIFY(banc.pret());
    banc.serveur.repondre("GET", cheminApercu, Reponse::json(apercuJson(avecMoi)));
    ouvrirEtablissement(banc);
    DialogueEtablissementPv *d = nullptr;
    // The assignment sits inside the polled condition, so d is looked up again on each attempt.
    // The test on d comes first because it is null until the dialog opens, and reading etat
    // through it would crash.
    QTRY_VERIFY((d = dialogueOuvert<DialogueEtablissementPv>(banc)) && d->etat().apercu);
    // The rows are awaited separately: the preview may already be in the state before the widgets
    // that show it exist.
    QTRY_COMPARE(lignes(d).size(), 2);
    const QList<QWidget *> l = lignes(d);
    QCOMPARE(choixCompte(l.at(0))->texteAffiche(),
             avecMoi ? QStringLiteral("Awa Koné · Administrateur") : QStringLiteral("Personne extérieure"));
    // Both sides are booleans: the name field must be missing exactly when the row is tied to an
    // account, which already supplies the name.
    QCOMPARE(l.at(0)->findChild<ChampTexte *>(QStringLiteral("signataire-nom")) == nullptr, avecMoi);
    QCOMPARE(l.at(0)->findChild<ChampTexte *>(QStringLiteral("signataire-qualite"))->controleur()->texte(),
             QStringLiteral("Président de la commission d’inventaire"));
    QCOMPARE(l.at(1)->findChild<ChampTexte *>(QStringLiteral("signataire-nom"))->controleur()->texte(), QString());
    QCOMPARE(l.at(1)->findChild<ChampTexte *>(QStringLiteral("signataire-qualite"))->controleur()->texte(),
             QStringLiteral("Responsable du patrimoine"));
    // One row of data is enough for the captures; running them for both would use the same name
    // twice.
    if (avecMoi)
        banc.capturerDeuxPalettes(QStringLiteral("pv-etablissement"));
}

void TestDialoguesPv::lignesAjouteesEtRetirees()
{
    BancEcran banc(options(tousLesDroits));
    QVERIFY(banc.pret());
    banc.serveur.repondre("GET", cheminApercu, Reponse::json(apercuJson(true)));
    ouvrirEtablissement(banc);
    DialogueEtablissementPv *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueEtablissementPv>(banc)) && d->etat().apercu);
    QTRY_COMPARE(lignes(d).size(), 2);
    // Un compte pris par une ligne manque aux autres.
    QCOMPARE(choixCompte(lignes(d).at(1))->libellesMenu(),
             (QStringList{"Personne extérieure", "Koffi Yao · Agent de terrain"}));

    // Un retrait à un seul : le bouton est désactivé ; l'ajout suivant est le commissaire.
    lignes(d).at(0)->findChild<QAbstractButton *>(QStringLiteral("retirer-signataire"))->click();
    // The count is polled before the row is used again, since the widgets are not assumed to be
    // rebuilt by the time click returns. From here the former second row is row 1.
    QTRY_COMPARE(lignes(d).size(), 1);
    QVERIFY(!lignes(d).at(0)->findChild<QAbstractButton *>(QStringLiteral("retirer-signataire"))->isEnabled());
    // Le compte libéré revient dans la liste.
    QCOMPARE(choixCompte(lignes(d).at(0))->libellesMenu(),
             (QStringList{"Personne extérieure", "Awa Koné · Administrateur", "Koffi Yao · Agent de terrain"}));
    banc.trouver<QAbstractButton>(QStringLiteral("ajouter-signataire"))->click();
    QTRY_COMPARE(lignes(d).size(), 2);
    // The suggested quality does not depend on the row number: row 2 was first offered as
    // Responsable du patrimoine, and now that this one has moved up to row 1, the next suggestion
    // is the auditor.
    QCOMPARE(lignes(d).at(1)->findChild<ChampTexte *>(QStringLiteral("signataire-qualite"))->controleur()->texte(),
             QStringLiteral("Commissaire aux comptes"));
    banc.trouver<QAbstractButton>(QStringLiteral("ajouter-signataire"))->click();
    QTRY_COMPARE(lignes(d).size(), 3);
    // The three suggested qualities are used up, so further rows start with an empty one.
    QCOMPARE(lignes(d).at(2)->findChild<ChampTexte *>(QStringLiteral("signataire-qualite"))->controleur()->texte(),
             QString());
    while (lignes(d).size() < DialogueEtablissementPv::nombreMaxSignataires) {
        // The count is taken before the click and the new row awaited, so each pass adds exactly
        // one row and the loop condition reads an up-to-date list.
        const auto n = lignes(d).size();
        banc.trouver<QAbstractButton>(QStringLiteral("ajouter-signataire"))->click();
        QTRY_COMPARE(lignes(d).size(), n + 1);
    }
    // At the maximum the add button is gone altogether, unlike the remove button, which stays
    // visible but disabled.
    QTRY_VERIFY(!banc.trouver<QAbstractButton>(QStringLiteral("ajouter-signataire")));
}

void TestDialoguesPv::corpsDEtablissement()
{
    BancEcran banc(options(tousLesDroits));
    QVERIFY(banc.pret());
    // Account 1 is left out, so both rows start as outside persons with a name field to type in.
    banc.serveur.repondre("GET", cheminApercu, Reponse::json(apercuJson(false)));
    banc.serveur.repondre("POST", cheminPv, Reponse::json(Json{{"data", pvJson()}}));
    const Ouvert o = ouvrirEtablissement(banc);
    DialogueEtablissementPv *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueEtablissementPv>(banc)) && d->etat().apercu);
    QTRY_COMPARE(lignes(d).size(), 2);
    // Un nom tapé puis un compte choisi : le nom ne part pas.
    taper(lignes(d).at(0), QStringLiteral("signataire-nom"), QStringLiteral("Nom oublié"));
    // Entry 0 is the outside person, so entry 1 is Koffi Yao, the one account served here. That is
    // where user_id 2 in the expected body comes from.
    choixCompte(lignes(d).at(0))->choisirEntree(1);
    QTRY_VERIFY(!lignes(d).at(0)->findChild<ChampTexte *>(QStringLiteral("signataire-nom")));
    // The surrounding spaces are there to be removed: the body must carry "Cabinet Ado".
    taper(lignes(d).at(1), QStringLiteral("signataire-nom"), QStringLiteral("  Cabinet Ado  "));
    d->findChild<ChampTexte *>(QStringLiteral("pv-observations"))->controleur()->saisir(QStringLiteral("   "));
    d->boutonAction()->click();
    // Wait for the flag before reading the result, as value() throws on an optional that is still
    // empty.
    QTRY_VERIFY(*o.fini);
    QCOMPARE(o.resultat->value().numero, QStringLiteral("PV-2025-001"));
    const QList<RequeteRecue> envois = banc.serveur.requetes("POST", cheminPv);
    QCOMPARE(envois.size(), 1);
    // The whole body is compared, so an extra key fails the test as well: the forgotten name in
    // the first signatory, or observations made of three spaces, which must be left out rather
    // than sent empty.
    QCOMPARE(QString::fromStdString(envois.at(0).json->dump()),
             QString::fromStdString(Json{
                 {"signataires", Json::array({Json{{"user_id", 2},
                                                   {"qualite", "Président de la commission "
                                                               "d’inventaire"}},
                                              Json{{"nom", "Cabinet Ado"}, {"qualite", "Responsable du patrimoine"}}})}}
                                        .dump()));
}

// L'aperçu lu remplit le corps : la carte prend la hauteur de ce qu'elle montre, sans vide
// sous le pied ni barre de trop.
void TestDialoguesPv::tailleApresLApercu()
{
    BancEcran banc(options(tousLesDroits));
    QVERIFY(banc.pret());
    banc.serveur.repondre("GET", cheminApercu, Reponse::json(apercuJson(false)));
    ouvrirEtablissement(banc);
    DialogueEtablissementPv *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueEtablissementPv>(banc)) && d->etat().apercu);
    QTRY_COMPARE(lignes(d).size(), 2);
    // Polled because the layout may need further passes of the event loop after the rows appear.
    // The expected height is the one the dialog itself computes for its current width.
    QTRY_COMPARE(d->height(), d->heightForWidth(d->width()));
}

void TestDialoguesPv::refusEtReprise()
{
    BancEcran banc(options(tousLesDroits));
    QVERIFY(banc.pret());
    banc.serveur.repondre("GET", cheminApercu, Reponse::erreur(500, QStringLiteral("Aperçu indisponible.")));
    const Ouvert o = ouvrirEtablissement(banc);
    DialogueEtablissementPv *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueEtablissementPv>(banc)) && d->etat().erreurChargement);
    // Without a preview there is nothing to establish, so sending stays blocked until the retry
    // below succeeds.
    QVERIFY(!d->boutonAction()->isEnabled());
    // The new answer has to be in place before the click, which triggers a fresh read.
    banc.serveur.repondre("GET", cheminApercu, Reponse::json(apercuJson(false)));
    banc.trouver<QAbstractButton>(QStringLiteral("panneau-erreur-reessayer"))->click();
    QTRY_COMPARE(lignes(d).size(), 2);
    QVERIFY(d->boutonAction()->isEnabled());

    // Contrôle local : rien ne part.
    d->boutonAction()->click();
    // Compared without polling: the local check must answer during the click itself. Both names
    // are empty at this point, and the first one is reported.
    QCOMPARE(d->erreur().value_or(QString()), QStringLiteral("Donnez le nom du signataire n° 1."));
    QVERIFY(banc.serveur.requetes("POST", cheminPv).isEmpty());

    // Refus du serveur : son message, le dialogue reste ouvert avec la saisie.
    taper(lignes(d).at(0), QStringLiteral("signataire-nom"), QStringLiteral("Awa Koné"));
    taper(lignes(d).at(1), QStringLiteral("signataire-nom"), QStringLiteral("Cabinet Ado"));
    banc.serveur.repondre("POST", cheminPv, Reponse::erreur(409, QStringLiteral("Un PV existe déjà.")));
    d->boutonAction()->click();
    // This error comes back from the server, so it is polled, unlike the local one above.
    QTRY_COMPARE(d->erreur().value_or(QString()), QStringLiteral("Un PV existe déjà."));
    QVERIFY(!*o.fini);
    QCOMPARE(lignes(d).at(1)->findChild<ChampTexte *>(QStringLiteral("signataire-nom"))->controleur()->texte(),
             QStringLiteral("Cabinet Ado"));
    // After a refusal the button must work again, otherwise the user could not resend the input
    // that was kept.
    QVERIFY(d->boutonAction()->isEnabled());
}

void TestDialoguesPv::pvReluApresLEnvoi_data()
{
    QTest::addColumn<bool>("reponsePerdue");
    QTest::newRow("établi") << false;
    QTest::newRow("réponse perdue") << true;
}

// Établi ou peut-être établi (réponse perdue) : le PV de la campagne se relit, même sans le
// panneau qui a ouvert le dialogue ; perdue, le dialogue reste ouvert avec la saisie.
void TestDialoguesPv::pvReluApresLEnvoi()
{
    QFETCH(bool, reponsePerdue);
    BancEcran banc(options(tousLesDroits));
    QVERIFY(banc.pret());
    banc.serveur.repondre("GET", cheminApercu, Reponse::json(apercuJson(false)));
    // No record exists at first, so the watched read settles as an error. The test counts requests
    // and does not look at the value read.
    banc.serveur.repondre("GET", cheminPv, Reponse::erreur(404, QStringLiteral("Aucun PV.")));
    // In the second case the connection is cut instead of answering, which leaves the client
    // unable to tell whether the record was created.
    banc.serveur.repondre("POST", cheminPv,
                          reponsePerdue ? Reponse::coupure() : Reponse::json(Json{{"data", pvJson()}}));
    Abonnement pv(*banc.conteneur);
    // The test watches the record itself, with a callback that does nothing, because no campaign
    // panel is open to do so.
    pv.surveiller(pvCampagneProvider(1), [](const auto &) {});
    // The first read must be over before it is counted. If it were still in flight, it could
    // arrive later and be mistaken for the reread this test looks for.
    QTRY_VERIFY(!banc.conteneur->lire(pvCampagneProvider(1)).enChargement());
    const qsizetype lectures = banc.serveur.requetes("GET", cheminPv).size();
    const Ouvert o = ouvrirEtablissement(banc);
    DialogueEtablissementPv *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueEtablissementPv>(banc)) && d->etat().apercu);
    QTRY_COMPARE(lignes(d).size(), 2);
    taper(lignes(d).at(0), QStringLiteral("signataire-nom"), QStringLiteral("Awa Koné"));
    taper(lignes(d).at(1), QStringLiteral("signataire-nom"), QStringLiteral("Cabinet Ado"));
    d->boutonAction()->click();
    // Checked in both cases: a lost reply must cause a reread just as a success does, since the
    // record may well exist.
    QTRY_VERIFY(banc.serveur.requetes("GET", cheminPv).size() > lectures);
    if (reponsePerdue) {
        // The expected text is taken from the exception class itself, so this test follows a
        // change of wording there.
        QTRY_COMPARE(d->erreur().value_or(QString()), ErreurIssueInconnue().message());
        QVERIFY(!*o.fini);
        QCOMPARE(lignes(d).at(1)->findChild<ChampTexte *>(QStringLiteral("signataire-nom"))->controleur()->texte(),
                 QStringLiteral("Cabinet Ado"));
    } else {
        QTRY_VERIFY(*o.fini);
        QCOMPARE(o.resultat->value().numero, QStringLiteral("PV-2025-001"));
    }
}

// L'aperçu qui a échoué n'est pas gardé : le dialogue rouvert le relit et le montre.
void TestDialoguesPv::apercuEnEchecReluALaReouverture()
{
    BancEcran banc(options(tousLesDroits));
    QVERIFY(banc.pret());
    banc.serveur.repondre("GET", cheminApercu, Reponse::erreur(500, QStringLiteral("Aperçu indisponible.")));
    const Ouvert premier = ouvrirEtablissement(banc);
    DialogueEtablissementPv *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueEtablissementPv>(banc)) && d->etat().erreurChargement);
    QVERIFY(banc.visible(QStringLiteral("panneau-erreur-reessayer")));
    HoteDialogues::dessus(&banc.fenetre)->annuler();
    // Cancelling must also end the awaiting coroutine. Waiting for it here makes sure the first
    // dialog is finished before a second one opens.
    QTRY_VERIFY(*premier.fini);
    // Exactly one read so far: the failure did not start another by itself, which makes the total
    // of two at the end meaningful.
    QCOMPARE(banc.serveur.requetes("GET", cheminApercu).size(), 1);

    banc.serveur.repondre("GET", cheminApercu, Reponse::json(apercuJson(true)));
    const Ouvert second = ouvrirEtablissement(banc);
    // Until this condition reassigns it, d still holds the address of the first dialog and must
    // not be used.
    QTRY_VERIFY((d = dialogueOuvert<DialogueEtablissementPv>(banc)) && d->etat().apercu);
    QTRY_COMPARE(lignes(d).size(), 2);
    QVERIFY(!d->etat().erreurChargement);
    QVERIFY(!banc.visible(QStringLiteral("panneau-erreur-reessayer")));
    QVERIFY(d->boutonAction()->isEnabled());
    // One read per opening: reopening asked the server again instead of showing the earlier
    // failure.
    QCOMPARE(banc.serveur.requetes("GET", cheminApercu).size(), 2);
}

void TestDialoguesPv::corpsDeSignature_data()
{
    QTest::addColumn<bool>("papier");
    QTest::addColumn<QString>("reserve");
    QTest::addColumn<QString>("corps");
    const std::string e = versStdString(empreinte);
    // On paper the body carries papier and the day of signing, which is the fixed clock's date
    // here. No reserve key is expected when there is no reservation.
    QTest::addRow("papier sans réserve")
        << true << QString()
        << QString::fromStdString(Json{{"empreinte", e}, {"papier", true}, {"signe_le", "2026-01-20"}}.dump());
    // In the application neither papier nor signe_le is sent, and the reservation loses its outer
    // spaces.
    QTest::addRow("application avec réserve")
        << false << "  Deux chaises non vues. "
        << QString::fromStdString(Json{{"empreinte", e}, {"reserve", "Deux chaises non vues."}}.dump());
}

void TestDialoguesPv::corpsDeSignature()
{
    QFETCH(bool, papier);
    QFETCH(QString, reserve);
    QFETCH(QString, corps);
    BancEcran banc(options(tousLesDroits));
    QVERIFY(banc.pret());
    const QString chemin = accepterSignature(banc);
    const Ouvert o = ouvrirSignature(banc, papier);
    DialogueSignaturePv *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueSignaturePv>(banc)));
    // The grouping in blocks of eight is for display; the expected bodies carry the fingerprint
    // without spaces.
    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("signature-empreinte"))->text(), grouperEmpreinte(empreinte));
    // Dans l'application, rien ne part avant la case de lecture ; sur papier, elle n'existe pas.
    QCOMPARE(d->boutonAction()->isEnabled(), papier);
    QCOMPARE(d->caseLecture() == nullptr, papier);
    // The checkbox is null on paper, so it may be touched only in this branch.
    if (!papier)
        d->caseLecture()->setChecked(true);
    QVERIFY(d->boutonAction()->isEnabled());
    if (!reserve.isEmpty()) {
        // The box is ticked before typing, in the order a user would follow to reach the field.
        d->caseReserve()->setChecked(true);
        d->champReserve()->controleur()->saisir(reserve);
    }
    banc.capturerDeuxPalettes(papier ? QStringLiteral("pv-signature-papier") : QStringLiteral("pv-signature"));
    d->boutonAction()->click();
    QTRY_VERIFY(*o.fini);
    QCOMPARE(o.resultat->value().statut, QStringLiteral("signe"));
    // The first recorded request is compared in full, so an unwanted key shows up as well as a
    // wrong value.
    QCOMPARE(QString::fromStdString(banc.serveur.requetes("POST", chemin).at(0).json->dump()), corps);
}

void TestDialoguesPv::reserveVideRefusee()
{
    BancEcran banc(options(tousLesDroits));
    QVERIFY(banc.pret());
    // Opened on paper, where no reading box is needed, so the empty reservation is the one thing
    // left to stop the sending.
    ouvrirSignature(banc, true);
    DialogueSignaturePv *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueSignaturePv>(banc)));
    d->caseReserve()->setChecked(true);
    d->champReserve()->controleur()->saisir(QStringLiteral("   "));
    d->boutonAction()->click();
    QCOMPARE(d->erreur().value_or(QString()), QStringLiteral("Écrivez la réserve, ou décochez « Avec une réserve »."));
    // No request at all must have reached the signing path; the message alone would not prove
    // that.
    QVERIFY(banc.serveur.requetes("POST", cheminApiCampagne(1, QStringLiteral("/pv/signatures/7"))).isEmpty());
}

void TestDialoguesPv::dateDuPapier_data()
{
    QTest::addColumn<bool>("choisir");
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<QString>("envoye");
    // The same day appears in two forms: day/month/year on the button, year-month-day in the body.
    QTest::addRow("jour choisi") << true << "15/01/2026"
                                 << "2026-01-15";
    QTest::addRow("choix annulé") << false << "20/01/2026"
                                  << "2026-01-20";
}

void TestDialoguesPv::dateDuPapier()
{
    QFETCH(bool, choisir);
    QFETCH(QString, bouton);
    QFETCH(QString, envoye);
    BancEcran banc(options(tousLesDroits));
    QVERIFY(banc.pret());
    const QString chemin = accepterSignature(banc);
    const Ouvert o = ouvrirSignature(banc, true);
    DialogueSignaturePv *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueSignaturePv>(banc)));
    // Aujourd'hui d'abord, et l'aide du choix sous le bouton.
    QCOMPARE(d->boutonDate()->text(), QStringLiteral("20/01/2026"));
    QVERIFY(banc.visible(QStringLiteral("signature-date-aide")));
    QCOMPARE(banc.trouver<TextePeint>(QStringLiteral("signature-date-aide"))->texte(),
             QStringLiteral("Date de la signature sur papier"));
    d->boutonDate()->click();
    DialogueCalendrier *calendrier = nullptr;
    // The calendar opens over the signature dialog and becomes the one on top, so the lookup now
    // asks for its type.
    QTRY_VERIFY((calendrier = dialogueOuvert<DialogueCalendrier>(banc)));
    // Du jour de l'établissement à aujourd'hui.
    QCOMPARE(calendrier->calendrier()->minimumDate(), QDate(2026, 1, 10));
    // The upper bound comes from the bench's fixed clock and the lower one from etabli_le in
    // pvJson, so the test does not depend on the day it is run.
    QCOMPARE(calendrier->calendrier()->maximumDate(), QDate(2026, 1, 20));
    QCOMPARE(calendrier->calendrier()->selectedDate(), QDate(2026, 1, 20));
    if (choisir) {
        calendrier->calendrier()->setSelectedDate(QDate(2026, 1, 15));
        calendrier->findChild<QAbstractButton *>(QStringLiteral("calendrier-ok"))->click();
    } else {
        // Cancelling must leave the date as it was, so the second row expects 20/01/2026 again.
        calendrier->findChild<QAbstractButton *>(QStringLiteral("calendrier-annuler"))->click();
    }
    // The same pointer must be back on top: the signature dialog stayed alive under the calendar
    // and was not created anew, so d is still valid below.
    QTRY_COMPARE(dialogueOuvert<DialogueSignaturePv>(banc), d);
    QTRY_COMPARE(d->boutonDate()->text(), bouton);
    d->boutonAction()->click();
    QTRY_VERIFY(*o.fini);
    // The body is copied into a local value, so it does not depend on the lifetime of the request
    // list it was taken from.
    const Json corps = *banc.serveur.requetes("POST", chemin).at(0).json;
    QCOMPARE(QString::fromStdString(corps.at("signe_le").get<std::string>()), envoye);
}

QTEST_MAIN(TestDialoguesPv)
#include "tst_dialogues_pv.moc"
