// Les saisies du menu « Plus » et l'imputation : acomptes (liste, versement sans doublon sur un
// double clic, suppression motivée), imputation d'un acompte à un bien, achat groupé (lignes,
// aperçu de la ventilation, erreurs par position, corps envoyé), avec leurs captures.

#include "banc_formulaires.h"

#include "api/issue_inconnue.h"
#include "locations/familles_provider.h"
#include "model/page_registre.h"
#include "register/dialogue_achat_groupe.h"
#include "register/dialogue_acomptes.h"
#include "register/dialogue_imputation_acompte.h"
#include "register/entrees_formulaires_bien.h"
#include "socle/abonnement.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/dialogue_motif.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>

using namespace banc_formulaires;

namespace {

// One acompte for each state the list can show: 1 is free, 2 is imputed to a bien with a number, 3
// to a bien without a number and with no date. The tests pick them by position, [0] and [1], so
// their order must not change.
const Json acomptesJson = Json::parse(R"({"data": [
    {"id": 1, "date": "2024-02-01", "fournisseur": "SOTRA Auto", "compte": "252", "montant": 5000000,
     "piece": "VIR-88"},
    {"id": 2, "date": "2024-01-10", "fournisseur": "Bureau Plus", "compte": "252", "montant": 300000,
     "bien": {"id": 41, "numero": "PDP-000041", "designation": "Armoire"}, "impute_le": "2024-03-05"},
    {"id": 3, "date": "2024-01-12", "fournisseur": "Logiciels CI", "compte": "251", "montant": 800000,
     "bien": {"id": 42, "designation": "Progiciel de paie"}, "impute_le": null}]})");

// Looks for the named row first and for the text inside it next, as each row repeats the same text
// names. What isn't found gives "∅", so the comparison fails with a readable message instead of
// following a null pointer.
QString texteDe(QWidget *racine, const QString &ligne, const char *cle)
{
    auto *vue = racine->findChild<QWidget *>(ligne);
    auto *texte = vue ? vue->findChild<TextePeint *>(QLatin1String(cle)) : nullptr;
    // Narrow no-break spaces become plain ones, so that expected amounts can be typed normally.
    // Tests that read a text without this helper must write U+202F themselves.
    return texte ? texte->texte().replace(QChar(0x202F), u' ') : QStringLiteral("∅");
}

// The id 41 is what the imputation test expects to find in the body it sends.
Bien bienImpute()
{
    return lireBienJson(Json::parse(R"({"id": 41, "designation": "Véhicule de liaison"})"));
}

// La liste des acomptes ouverte par-dessus l'ancre ; nulle si elle ne s'est pas ouverte.
DialogueAcomptes *ouvrirListe(BancFormulaires &b)
{
    // The list ends without a value, whereas the bench waits for an optional one. The continuation
    // supplies true merely to fit; nothing reads it.
    b.ouvrir(ouvrirAcomptes(b.ancre, b.conteneur()).then([] { return std::optional<bool>(true); }));
    return b.dessus<DialogueAcomptes>();
}

} // namespace

// Each test builds its own bench, with its own server replies, and reads what was sent from that
// bench. Replies must be set before a dialogue is opened, because it starts reading at once.
class TestAcomptesAchatGroupe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listeDesAcomptes()
    {
        BancFormulaires b;
        b.banc.serveur.repondre("GET", d + QStringLiteral("acomptes"), Reponse::json(acomptesJson));
        auto *dialogue = ouvrirListe(b);
        QVERIFY(dialogue);
        // The list arrives after the dialogue has opened, so this waits. Once the three acomptes
        // are there, the texts below can be compared directly.
        QTRY_COMPARE(dialogue->acomptes().size(), 3);
        QCOMPARE(texteDe(dialogue, "ligne-acompte-1", "acompte-titre"),
                 QStringLiteral("SOTRA Auto · 5 000 000 F · 252"));
        QCOMPARE(texteDe(dialogue, "ligne-acompte-1", "acompte-etat"),
                 QStringLiteral("Versé le 01/02/2024 · à imputer"));
        // The bien is named by its number when it has one. The next acompte has a bien without a
        // number, named by its designation, and a null date written "—".
        QCOMPARE(texteDe(dialogue, "ligne-acompte-2", "acompte-etat"),
                 QStringLiteral("Versé le 10/01/2024 · imputé à PDP-000041 le 05/03/2024"));
        QCOMPARE(texteDe(dialogue, "ligne-acompte-3", "acompte-etat"),
                 QStringLiteral("Versé le 12/01/2024 · imputé à Progiciel de paie le —"));
        // Seul l'acompte à imputer se supprime.
        QVERIFY(dialogue->findChild<QWidget *>(QStringLiteral("supprimer-acompte-1")));
        QVERIFY(!dialogue->findChild<QWidget *>(QStringLiteral("supprimer-acompte-2")));
        // The full list is asked for, without the "libres" filter that the imputation dialogue
        // sends; otherwise the imputed acomptes would not be there.
        QVERIFY(!b.banc.lectures(d + QStringLiteral("acomptes")).first().parametre(QStringLiteral("libres")));
        QVERIFY(dialogue->fermableParClicExterieur());
        b.banc.capturerDeuxPalettes(QStringLiteral("acomptes-liste"));
    }

    // Le clavier part de « Verser un acompte » et ne s'arrête que sur ce qui se voit : jamais sur
    // la zone qui défile.
    void clavierDeLaListe()
    {
        BancFormulaires b;
        b.banc.serveur.repondre("GET", d + QStringLiteral("acomptes"), Reponse::json(acomptesJson));
        auto *dialogue = ouvrirListe(b);
        QVERIFY(dialogue);
        QTRY_COMPARE(dialogue->acomptes().size(), 3);
        // The first focus is checked before any key is pressed, since the Tab steps below start
        // from it.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialogue->boutonVerser()));
        const QStringList attendus{QStringLiteral("fermer-acomptes"), QStringLiteral("supprimer-acompte-1")};
        for (const QString &cle : attendus) {
            // The key goes to whichever widget has the focus at that moment, so each step starts
            // where the last one ended. Just two stops are expected, as acompte 1 alone has a
            // delete button.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), cle);
        }
    }

    void versementSansDoublon()
    {
        BancFormulaires b;
        // The clock is fixed because the form fills in today's date; the body sent and the
        // reopened form both expect 2 April 2024.
        b.banc.horloge->fixer(QDateTime(QDate(2024, 4, 2), QTime(9, 0)));
        // The first reading is empty and the second is full. Seeing three acomptes later therefore
        // proves that the list was read again after the payment was recorded.
        b.banc.serveur.repondreSuite("GET", d + QStringLiteral("acomptes"),
                                     {Reponse::json(Json{{"data", Json::array()}}), Reponse::json(acomptesJson)});
        // The reply is held back for 200 ms, which leaves time to try a second recording while the
        // first is under way.
        b.banc.serveur.repondre("POST", d + QStringLiteral("acomptes"),
                                Reponse::json(Json{{"data", acomptesJson["data"][0]}}, 201).apres(200));
        auto *dialogue = ouvrirListe(b);
        QVERIFY(dialogue);
        QTRY_VERIFY(dialogue->findChild<TextePeint *>(QStringLiteral("acomptes-vide")));
        QCOMPARE(dialogue->findChild<TextePeint *>(QStringLiteral("acomptes-vide"))->texte(),
                 QStringLiteral("Aucun acompte versé."));
        QTest::mouseClick(dialogue->boutonVerser(), Qt::LeftButton);
        QVERIFY(dialogue->formulaireMontre());
        // Sending the empty form shows the errors under the fields and sends nothing: the count of
        // one request further down includes this click.
        QTest::mouseClick(dialogue->boutonEnregistrer(), Qt::LeftButton);
        QCOMPARE(erreurSous(dialogue->champFournisseur()), QStringLiteral("Indiquez le fournisseur."));
        QCOMPARE(erreurSous(dialogue->champMontant()), QStringLiteral("Indiquez le montant."));
        b.banc.capturerDeuxPalettes(QStringLiteral("acomptes-formulaire"));
        // The spaces around the name are there to be trimmed; the body below has "SOTRA Auto"
        // without them.
        dialogue->champFournisseur()->controleur()->saisir(QStringLiteral(" SOTRA Auto "));
        // Un montant nul passe : le serveur en juge.
        dialogue->champMontant()->controleur()->saisir(QStringLiteral("0"));
        dialogue->champPiece()->controleur()->saisir(QStringLiteral("VIR-88"));
        // Three attempts in a row: a click, a click on the button now disabled, and a direct call
        // that goes round the button. The last one shows that the method itself refuses while a
        // request is under way.
        QTest::mouseClick(dialogue->boutonEnregistrer(), Qt::LeftButton);
        QVERIFY(!dialogue->boutonEnregistrer()->isEnabled());
        QTest::mouseClick(dialogue->boutonEnregistrer(), Qt::LeftButton);
        dialogue->enregistrerAcompte();
        QTRY_COMPARE(dialogue->acomptes().size(), 3);
        const QList<RequeteRecue> envois = b.envois("POST", QStringLiteral("acomptes"));
        QCOMPARE(envois.size(), 1);
        // The body is compared as text, so the order of its keys counts too. The amount goes as a
        // number, the date in ISO form, and account 252 is the form's own default.
        QCOMPARE(corpsTexte(envois.first()),
                 QStringLiteral(R"({"date":"2024-04-02","fournisseur":"SOTRA Auto","compte":"252","montant":0,)"
                                R"("piece":"VIR-88"})"));
        QVERIFY(!dialogue->formulaireMontre());
        QVERIFY(dialogue->boutonEnregistrer()->isEnabled());
        // Reopening the form must not bring back the last entry: date and account take their
        // defaults again, the rest is empty. Otherwise one more click could record the same
        // payment twice.
        QTest::mouseClick(dialogue->boutonVerser(), Qt::LeftButton);
        QCOMPARE(dialogue->valeurs().date, QStringLiteral("02/04/2024"));
        QCOMPARE(dialogue->valeurs().compte, QStringLiteral("252"));
        QCOMPARE(dialogue->valeurs().fournisseur, QString());
        QCOMPARE(dialogue->valeurs().montant, QString());
        QCOMPARE(dialogue->valeurs().piece, QString());
    }

    // Des erreurs sous les champs allongent le formulaire : la carte grandit avec lui, et
    // « Enregistrer l’acompte » reste en vue sans faire défiler.
    void erreursGardentLEnregistrementEnVue()
    {
        BancFormulaires b;
        b.banc.serveur.repondre("GET", d + QStringLiteral("acomptes"), Reponse::json(Json{{"data", Json::array()}}));
        auto *dialogue = ouvrirListe(b);
        QVERIFY(dialogue);
        QTRY_VERIFY(dialogue->findChild<TextePeint *>(QStringLiteral("acomptes-vide")));
        QTest::mouseClick(dialogue->boutonVerser(), Qt::LeftButton);
        // Waits for the layout to settle at the height that the content asks for. A height noted
        // earlier would make the growth measured below meaningless.
        QTRY_COMPARE(dialogue->height(), dialogue->heightForWidth(dialogue->width()));
        const int hauteurSansErreur = dialogue->height();
        QTest::mouseClick(dialogue->boutonEnregistrer(), Qt::LeftButton);
        QCOMPARE(erreurSous(dialogue->champMontant()), QStringLiteral("Indiquez le montant."));
        // Two error lines make the content taller, and the card must follow. The next line checks
        // that it has reached its new proper height and not merely started to grow.
        QTRY_VERIFY(dialogue->height() > hauteurSansErreur);
        QTRY_COMPARE(dialogue->height(), dialogue->heightForWidth(dialogue->width()));
        QWidget *zone = dialogue->zoneCorps()->viewport();
        QTRY_VERIFY(!dialogue->zoneCorps()->verticalScrollBar()->isVisible());
        // The button's rectangle is moved into the coordinates of the viewport, which is the part
        // that can be seen. Being contained in it means visible in full without scrolling.
        const QRect bouton(dialogue->boutonEnregistrer()->mapTo(zone, QPoint(0, 0)),
                           dialogue->boutonEnregistrer()->size());
        // On failure the message gives position and sizes, since a plain "false" would not tell by
        // how much the button sticks out.
        QVERIFY2(zone->rect().contains(bouton), qPrintable(QStringLiteral("bouton %1,%2 %3x%4 hors de %5x%6")
                                                               .arg(bouton.x())
                                                               .arg(bouton.y())
                                                               .arg(bouton.width())
                                                               .arg(bouton.height())
                                                               .arg(zone->width())
                                                               .arg(zone->height())));
    }

    void suppression_data()
    {
        // "statut" is the HTTP code of the reply to DELETE, with 0 standing for a connection cut
        // before any reply. In the cancelled case the code plays no part.
        QTest::addColumn<bool>("confirme");
        QTest::addColumn<int>("statut");
        QTest::addRow("motif annulé : rien n'est supprimé") << false << 200;
        QTest::addRow("motif donné : supprimé, liste relue") << true << 200;
        QTest::addRow("refus du serveur : son message, la liste reste") << true << 422;
        // L'acompte est peut-être supprimé : la liste relue avant qu'on recommence.
        QTest::addRow("réponse perdue : le message, la liste relue") << true << 0;
    }

    void suppression()
    {
        QFETCH(bool, confirme);
        QFETCH(int, statut);
        BancFormulaires b;
        // Each reading gets the same list, so the content can't show that it was read again; the
        // test counts the requests instead.
        b.banc.serveur.repondre("GET", d + QStringLiteral("acomptes"), Reponse::json(acomptesJson));
        b.banc.serveur.repondre("DELETE", d + QStringLiteral("acomptes/1"),
                                statut == 200 ? Reponse::json(Json{{"message", "ok"}})
                                : statut == 0
                                    ? Reponse::coupure()
                                    : Reponse::erreur(statut, QStringLiteral("Cet acompte est déjà imputé.")));
        auto *dialogue = ouvrirListe(b);
        QVERIFY(dialogue);
        QTRY_VERIFY(dialogue->findChild<QAbstractButton *>(QStringLiteral("supprimer-acompte-1")));
        QTest::mouseClick(dialogue->findChild<QAbstractButton *>(QStringLiteral("supprimer-acompte-1")),
                          Qt::LeftButton);
        auto *motif = b.dessus<DialogueMotif>();
        QVERIFY(motif);
        // Read straight from the widget, so the thousands are separated by U+202F here.
        QCOMPARE(motif->findChild<TextePeint *>()->texte(),
                 QStringLiteral("Supprimer l’acompte de 5\u202F000\u202F000 F ?"));
        // Counted before the choice is made, so that just the readings caused by the deletion are
        // measured against it.
        const int lectures = int(b.banc.lectures(d + QStringLiteral("acomptes")).size());
        if (!confirme) {
            QTest::mouseClick(motif->boutonAnnuler(), Qt::LeftButton);
            QTRY_COMPARE(HoteDialogues::dessus(&b.banc.fenetre), static_cast<DialogueSuperpose *>(dialogue));
            // Lets the events already waiting run, so that a request about to leave would have
            // left before the test looks for it.
            QTest::qWait(0);
            QVERIFY(b.envois("DELETE", QStringLiteral("acomptes/1")).isEmpty());
            return;
        }
        motif->champ()->controleur()->saisir(QStringLiteral("Doublon de saisie"));
        QTest::mouseClick(motif->boutonAction(), Qt::LeftButton);
        // Qt renvoie seul une fois une requête dont la connexion a été coupée.
        if (statut == 0)
            QTRY_VERIFY(!b.envois("DELETE", QStringLiteral("acomptes/1")).isEmpty());
        else
            QTRY_COMPARE(b.envois("DELETE", QStringLiteral("acomptes/1")).size(), 1);
        // The motive travels in the body of the DELETE. The first request is enough, as a repeated
        // one after a cut would be the same.
        QCOMPARE(corpsTexte(b.envois("DELETE", QStringLiteral("acomptes/1")).first()),
                 QStringLiteral(R"({"motif":"Doublon de saisie"})"));
        // Three outcomes, told apart by what is known: after a success or a lost reply the list is
        // read again, because it may have changed; after a refusal it hasn't, so the message is
        // shown and no reading is made.
        if (statut == 0) {
            QTRY_COMPARE(dialogue->erreurGenerale(),
                         std::optional<QString>(QStringLiteral(
                             "La réponse du serveur Tavelin s’est perdue après l’envoi : l’opération a peut-être été "
                             "faite. Vérifiez les données à jour avant de recommencer.")));
            QTRY_COMPARE(int(b.banc.lectures(d + QStringLiteral("acomptes")).size()), lectures + 1);
        } else if (statut == 200) {
            QTRY_COMPARE(int(b.banc.lectures(d + QStringLiteral("acomptes")).size()), lectures + 1);
            QCOMPARE(dialogue->erreurGenerale(), std::nullopt);
        } else {
            QTRY_COMPARE(dialogue->erreurGenerale(),
                         std::optional<QString>(QStringLiteral("Cet acompte est déjà imputé.")));
            // Checked once the refusal is displayed, so the reply has been handled; the number of
            // readings must be what it was before.
            QCOMPARE(int(b.banc.lectures(d + QStringLiteral("acomptes")).size()), lectures);
        }
    }

    void imputation()
    {
        BancFormulaires b;
        b.banc.serveur.repondre("GET", d + QStringLiteral("acomptes"),
                                Reponse::json(Json{{"data", Json::array({acomptesJson["data"][0]})}}));
        // A refusal and then a success, each delayed by 100 ms so that the button can be seen
        // disabled while the request is under way.
        b.banc.serveur.repondreSuite(
            "POST", d + QStringLiteral("acomptes/1/imputation"),
            {Reponse::erreur(422, QStringLiteral("La facture du bien est déjà soldée.")).apres(100),
             Reponse::json(Json{{"data", acomptesJson["data"][1]}}).apres(100)});
        // The result has two levels: the outer one says whether the dialogue has closed, the inner
        // one what it answered. Hence has_value() first and the double star afterwards.
        auto resultat = b.ouvrir(ouvrirImputationAcompte(b.ancre, b.conteneur(), bienImpute()));
        auto *dialogue = b.dessus<DialogueImputationAcompte>();
        QVERIFY(dialogue);
        // Disabled before the list has come in, and again once it has: the button waits for a
        // choice, not for the reading.
        QVERIFY(!dialogue->boutonImputer()->isEnabled());
        QTRY_VERIFY(dialogue->findChild<QWidget *>(QStringLiteral("acompte-1")));
        // This dialogue asks the server for free acomptes only, with libres=1, as one already
        // imputed can't be imputed again.
        QCOMPARE(b.banc.lectures(d + QStringLiteral("acomptes")).first().parametre(QStringLiteral("libres")),
                 std::optional<QString>(QStringLiteral("1")));
        QVERIFY(!dialogue->boutonImputer()->isEnabled());
        QTest::mouseClick(dialogue->findChild<QWidget *>(QStringLiteral("acompte-1")), Qt::LeftButton);
        QCOMPARE(dialogue->choisi(), std::optional<qint64>(1));
        QVERIFY(dialogue->boutonImputer()->isEnabled());
        b.banc.capturerDeuxPalettes(QStringLiteral("imputation-acompte"));
        QTest::mouseClick(dialogue->boutonImputer(), Qt::LeftButton);
        QVERIFY(!dialogue->boutonImputer()->isEnabled());
        QTRY_COMPARE(dialogue->erreurGenerale(),
                     std::optional<QString>(QStringLiteral("La facture du bien est déjà soldée.")));
        // Le choix reste ; on peut réessayer.
        QCOMPARE(dialogue->choisi(), std::optional<qint64>(1));
        QVERIFY(dialogue->boutonImputer()->isEnabled());
        QTest::mouseClick(dialogue->boutonImputer(), Qt::LeftButton);
        QTRY_VERIFY(resultat->has_value());
        QCOMPARE(**resultat, std::optional<bool>(true));
        // The last request is looked at, since the refused attempt has sent one as well. The bien
        // goes in the body and the acompte in the path.
        QCOMPARE(corpsTexte(b.envois("POST", QStringLiteral("acomptes/1/imputation")).last()),
                 QStringLiteral(R"({"bien_id":41})"));
    }

    void imputationSansAcompteLibre()
    {
        BancFormulaires b;
        b.banc.serveur.repondre("GET", d + QStringLiteral("acomptes"), Reponse::json(Json{{"data", Json::array()}}));
        auto resultat = b.ouvrir(ouvrirImputationAcompte(b.ancre, b.conteneur(), bienImpute()));
        auto *dialogue = b.dessus<DialogueImputationAcompte>();
        QVERIFY(dialogue);
        QTRY_VERIFY(dialogue->findChild<TextePeint *>(QStringLiteral("imputation-vide")));
        QVERIFY(!dialogue->boutonImputer()->isEnabled());
        QTest::mouseClick(dialogue->boutonAnnuler(), Qt::LeftButton);
        QTRY_VERIFY(resultat->has_value());
        // Cancelling answers false, which differs from an outer result still empty while the
        // dialogue is open.
        QCOMPARE(**resultat, std::optional<bool>(false));
    }

    // Une lecture des acomptes en échec montre son erreur avec « Réessayer », qui relit.
    void lectureEchoueePuisReessayee_data()
    {
        QTest::addColumn<bool>("imputation");
        QTest::addRow("acomptes versés") << false;
        QTest::addRow("imputation") << true;
    }

    void lectureEchoueePuisReessayee()
    {
        QFETCH(bool, imputation);
        BancFormulaires b;
        // One failure and then a valid list: the row can appear just through a second reading.
        b.banc.serveur.repondreSuite("GET", d + QStringLiteral("acomptes"),
                                     {Reponse::erreur(503, QStringLiteral("Maintenance.")),
                                      Reponse::json(Json{{"data", Json::array({acomptesJson["data"][0]})}})});
        if (imputation)
            b.ouvrir(ouvrirImputationAcompte(b.ancre, b.conteneur(), bienImpute()));
        else
            b.ouvrir(ouvrirAcomptes(b.ancre, b.conteneur()).then([] { return std::optional<bool>(true); }));
        // The two dialogues have different types, and both branches of the condition need the same
        // one, hence the conversions to QWidget.
        QWidget *dialogue = imputation ? static_cast<QWidget *>(b.dessus<DialogueImputationAcompte>())
                                       : static_cast<QWidget *>(b.dessus<DialogueAcomptes>());
        QVERIFY(dialogue);
        // The button belongs to the error panel, which goes away when the new reading succeeds.
        // The QPointer becomes null then, where a plain pointer would dangle.
        QPointer<QAbstractButton> reessayer;
        // The single "=" is meant: the search is run again and stored at each try, until the
        // button exists.
        QTRY_VERIFY(reessayer = dialogue->findChild<QAbstractButton *>(QStringLiteral("panneau-erreur-reessayer")));
        QVERIFY(reessayer->isVisible());
        // One reading so far: the failure isn't retried by itself, it takes the click.
        QCOMPARE(b.banc.lectures(d + QStringLiteral("acomptes")).size(), 1);
        QTest::mouseClick(reessayer, Qt::LeftButton);
        const QString ligne = imputation ? QStringLiteral("acompte-1") : QStringLiteral("ligne-acompte-1");
        // Present isn't enough; the row must also be visible, since the error panel was covering
        // its place a moment before.
        QTRY_VERIFY(dialogue->findChild<QWidget *>(ligne) && dialogue->findChild<QWidget *>(ligne)->isVisible());
        QCOMPARE(b.banc.lectures(d + QStringLiteral("acomptes")).size(), 2);
        QVERIFY(!dialogue->findChild<QWidget *>(QStringLiteral("panneau-erreur")));
        if (imputation) {
            // La liste relue se choisit et s'impute.
            auto *d2 = static_cast<DialogueImputationAcompte *>(dialogue);
            QTest::mouseClick(dialogue->findChild<QWidget *>(ligne), Qt::LeftButton);
            QVERIFY(d2->boutonImputer()->isEnabled());
        }
    }

    // Les deux dialogues d'acomptes à 1280 × 800 et à la plus grande taille du texte.
    void capturesALaPlusGrandeTaille()
    {
        // The text factor is global to the process. The theme is built again after it so that its
        // sizes follow.
        definirFacteurTexte(1.3);
        installerTheme(construireTheme());
        // Put back on leaving, even when a check fails and returns early; otherwise the tests that
        // follow would run with large text.
        const auto remettre = qScopeGuard([] {
            definirFacteurTexte(1.0);
            installerTheme(construireTheme());
        });
        BancFormulaires b;
        b.banc.fenetre.resize(1280, 800);
        b.banc.serveur.repondre("GET", d + QStringLiteral("acomptes"), Reponse::json(acomptesJson));
        b.ouvrir(ouvrirAcomptes(b.ancre, b.conteneur()).then([] { return std::optional<bool>(true); }));
        auto *acomptes = b.dessus<DialogueAcomptes>();
        QVERIFY(acomptes);
        QTRY_COMPARE(acomptes->acomptes().size(), 3);
        QTest::mouseClick(acomptes->boutonVerser(), Qt::LeftButton);
        QTest::qWait(50);
        b.banc.capturerDeuxPalettes(QStringLiteral("acomptes-1280x800-tres-grande"));
        acomptes->annuler();
        // The first dialogue must be gone before the second one opens, so that the search for the
        // topmost dialogue finds the right one.
        QTRY_VERIFY(!HoteDialogues::dessus(&b.banc.fenetre));
        b.ouvrir(ouvrirImputationAcompte(b.ancre, b.conteneur(), bienImpute()));
        auto *imputation = b.dessus<DialogueImputationAcompte>();
        QVERIFY(imputation);
        QTRY_VERIFY(imputation->findChild<QWidget *>(QStringLiteral("acompte-1")));
        QTest::qWait(50);
        b.banc.capturerDeuxPalettes(QStringLiteral("imputation-1280x800-tres-grande"));
    }

    void lignesDeLAchatGroupe()
    {
        BancFormulaires b;
        b.ouvrir(ouvrirAchatGroupe(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueAchatGroupe>();
        QVERIFY(dialogue);
        QCOMPARE(dialogue->nombreLignes(), 2);
        QCOMPARE(dialogue->boutonAction()->text(), QStringLiteral("Inscrire 2 biens"));
        // Two lines are the minimum for a group purchase, so neither can be removed; with a third
        // one, all three can.
        QVERIFY(!dialogue->boutonRetirer(0)->isEnabled() && !dialogue->boutonRetirer(1)->isEnabled());
        QTest::mouseClick(dialogue->findChild<QPushButton *>(QStringLiteral("ajouter-ligne-achat")), Qt::LeftButton);
        QCOMPARE(dialogue->nombreLignes(), 3);
        QCOMPARE(dialogue->boutonAction()->text(), QStringLiteral("Inscrire 3 biens"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(dialogue->boutonRetirer(i)->isEnabled());
        // Sans total, chaque part est nulle.
        for (int i = 0; i < 3; ++i)
            dialogue->lignes().at(i).estimation->saisir(QStringLiteral("1"));
        // The estimates are filled in but there is no total to share yet, hence 0 F and not an
        // empty text.
        QCOMPARE(dialogue->part(0)->texte(), QStringLiteral("0 F"));
        dialogue->champTotal()->controleur()->saisir(QStringLiteral("1000"));
        // 1000 shared between three equal estimates gives 333 each with 1 left over. The first
        // line takes it, so the parts 334 + 333 + 333 add up to the total exactly.
        QCOMPARE(dialogue->part(0)->texte(), QStringLiteral("334 F"));
        QCOMPARE(dialogue->part(1)->texte(), QStringLiteral("333 F"));
        QCOMPARE(dialogue->part(2)->texte(), QStringLiteral("333 F"));
        // The estimates are now 1, 2, 1. Once the first line is gone, 2 and 1 remain: 1000 × 2 / 3
        // = 666.67 and 333.33, shown as 667 and 333, which again make 1000.
        dialogue->lignes().at(1).estimation->saisir(QStringLiteral("2"));
        QTest::mouseClick(dialogue->boutonRetirer(0), Qt::LeftButton);
        QTRY_COMPARE(dialogue->nombreLignes(), 2);
        // Retirer une ligne refait l'aperçu des autres aussitôt.
        QCOMPARE(dialogue->part(0)->texte(), QStringLiteral("667 F"));
        QCOMPARE(dialogue->part(1)->texte(), QStringLiteral("333 F"));
        // Back at two lines, so removal is locked again.
        QVERIFY(!dialogue->boutonRetirer(0)->isEnabled());
        // This line was the third and is now called "Bien 2": the labels follow the position, not
        // the order of creation.
        QCOMPARE(dialogue->champDesignation(1)->findChild<TextePeint *>()->texte(), QStringLiteral("Bien 2"));
    }

    // La case de la part garde un montant de neuf chiffres sur une ligne à toutes les tailles.
    void partSurUneLigne_data()
    {
        QTest::addColumn<double>("facteur");
        QTest::addRow("normale") << 1.0;
        QTest::addRow("grande") << 1.15;
        QTest::addRow("très grande") << 1.3;
    }

    void partSurUneLigne()
    {
        QFETCH(double, facteur);
        definirFacteurTexte(facteur);
        // The factor is restored on every way out, including a failed check, so one size doesn't
        // carry over to the next row.
        const auto remettre = qScopeGuard([] { definirFacteurTexte(1.0); });
        BancFormulaires b;
        b.banc.fenetre.resize(1280, 800);
        b.ouvrir(ouvrirAchatGroupe(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueAchatGroupe>();
        QVERIFY(dialogue);
        // A nine-digit total with estimates of 999 and 1, so that the first part keeps nine digits
        // too. The exact share is 998 999 999.001; the franc lost by rounding both parts down goes
        // to the first one, giving 999 000 000.
        dialogue->champTotal()->controleur()->saisir(QStringLiteral("999999999"));
        dialogue->lignes().at(0).estimation->saisir(QStringLiteral("999"));
        dialogue->lignes().at(1).estimation->saisir(QStringLiteral("1"));
        TextePeint *part = dialogue->part(0);
        QCOMPARE(part->texte().remove(QChar(0x202F)), QStringLiteral("999000000 F"));
        QTRY_VERIFY(part->width() > 0);
        // At a width of 10000 the text surely fits on one line. The same height at its real width
        // therefore means that it doesn't wrap.
        QCOMPARE(part->heightForWidth(part->width()), part->heightForWidth(10000));
        if (facteur == 1.3)
            b.banc.capturerDeuxPalettes(QStringLiteral("achat-groupe-tres-grande"));
    }

    void erreursParPositionPuisEnvoi()
    {
        BancFormulaires b;
        // Both dates of the body come from this clock, as the test doesn't type any.
        b.banc.horloge->fixer(QDateTime(QDate(2024, 9, 9), QTime(9, 0)));
        const Json biens = Json::array({bienJson(70), bienJson(71), bienJson(72)});
        b.banc.serveur.repondre("POST", d + QStringLiteral("achats-groupes"),
                                Reponse::json(Json{{"biens", biens}}, 201));
        auto resultat = b.ouvrir(ouvrirAchatGroupe(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueAchatGroupe>();
        QVERIFY(dialogue);
        // The places are read in the background. Entry 1 of this menu is chosen further down,
        // which would be too early before they have come in.
        QTRY_VERIFY(dialogue->champLieu()->libellesMenu().size() == 2);
        QTest::mouseClick(dialogue->findChild<QPushButton *>(QStringLiteral("ajouter-ligne-achat")), Qt::LeftButton);
        // The lines are left incomplete in different ways: the first has a name but no estimate,
        // the second an estimate that isn't a number, the third nothing. Each error must then land
        // under the right field of the right line.
        dialogue->lignes().at(0).designation->saisir(QStringLiteral("Bureau direction"));
        dialogue->lignes().at(1).estimation->saisir(QStringLiteral("abc"));
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QCOMPARE(erreurSous(dialogue->champTotal()), QStringLiteral("Indiquez le total hors taxes de la facture."));
        // The one designation that was filled in stays without an error, which shows that the
        // lines are judged separately.
        QCOMPARE(erreurSous(dialogue->champDesignation(0)), QString());
        QCOMPARE(erreurSous(dialogue->champEstimation(0)), QStringLiteral("Valeur estimée."));
        QCOMPARE(erreurSous(dialogue->champDesignation(1)), QStringLiteral("Désignation."));
        QCOMPARE(erreurSous(dialogue->champDesignation(2)), QStringLiteral("Désignation."));
        QVERIFY(b.envois("POST", QStringLiteral("achats-groupes")).isEmpty());
        b.banc.capturerDeuxPalettes(QStringLiteral("achat-groupe-erreurs"));
        // Spaces between the thousands are accepted on input; the body has the plain number
        // 2000000.
        dialogue->champTotal()->controleur()->saisir(QStringLiteral("2 000 000"));
        const QStringList noms{"Bureau direction", "Fauteuil", "Armoire"};
        const QStringList valeurs{"900 000", "300 000", "300 000"};
        for (int i = 0; i < 3; ++i) {
            dialogue->lignes().at(i).designation->saisir(noms.at(i));
            dialogue->lignes().at(i).estimation->saisir(valeurs.at(i));
        }
        // A family is chosen for the second line alone, so the other two send null. The place is a
        // single field for the whole purchase and is repeated in every line of the body.
        dialogue->champFamille(1)->choisirEntree(1);
        dialogue->champLieu()->choisirEntree(1);
        b.banc.capturerDeuxPalettes(QStringLiteral("achat-groupe"));
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(resultat->has_value());
        QCOMPARE((*resultat)->value().size(), 3);
        // The lines carry the estimates as typed, not the parts from the preview. They add up to 1
        // 500 000 against a total of 2 000 000, and this difference doesn't hold back the sending.
        QCOMPARE(corpsTexte(b.envois("POST", QStringLiteral("achats-groupes")).first()),
                 QStringLiteral(
                     R"({"piece":null,"fournisseur":null,"date_acquisition":"2024-09-09",)"
                     R"("date_mise_en_service":"2024-09-09","montant_ht":2000000,"tva":0,"lignes":[)"
                     R"({"designation":"Bureau direction","famille_id":null,"lieu_id":2,"valeur_estimee":900000},)"
                     R"({"designation":"Fauteuil","famille_id":4,"lieu_id":2,"valeur_estimee":300000},)"
                     R"({"designation":"Armoire","famille_id":null,"lieu_id":2,"valeur_estimee":300000}]})"));
    }

    // Les biens sont peut-être inscrits : le registre se relit derrière le dialogue resté ouvert.
    void reponsePerdueRelitLeRegistre()
    {
        BancFormulaires b;
        b.banc.serveur.repondre("GET", d + QStringLiteral("biens"),
                                Reponse::json(pageDonneesJson(Json::array(), 1, 1, 0)));
        b.banc.serveur.repondre("POST", d + QStringLiteral("achats-groupes"), Reponse::coupure());
        // The subscription plays the part of the registry page open behind the dialogue, so there
        // is someone to whom a new reading matters.
        Abonnement registre(b.conteneur());
        registre.surveiller(pageRegistreProvider, [](const EtatAsync<PageBiens> &) {});
        // The first reading must be over before the count is taken, or it could be mistaken for
        // the one that follows the lost reply.
        QTRY_VERIFY(b.conteneur().lire(pageRegistreProvider).aValeur());
        const qsizetype lectures = b.banc.lectures(d + QStringLiteral("biens")).size();
        auto resultat = b.ouvrir(ouvrirAchatGroupe(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueAchatGroupe>();
        QVERIFY(dialogue);
        dialogue->champTotal()->controleur()->saisir(QStringLiteral("600 000"));
        for (int i = 0; i < 2; ++i) {
            dialogue->lignes().at(i).designation->saisir(QStringLiteral("Chaise %1").arg(i + 1));
            dialogue->lignes().at(i).estimation->saisir(QStringLiteral("300 000"));
        }
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(dialogue->erreur().value_or(QString()), ErreurIssueInconnue().message());
        // Still no result: the dialogue doesn't pretend to know the outcome. It stays open with
        // the message and with what was typed, so that nothing has to be entered again.
        QVERIFY(!resultat->has_value());
        QCOMPARE(HoteDialogues::dessus(&b.banc.fenetre), dialogue);
        QCOMPARE(dialogue->lignes().at(1).designation->texte(), QStringLiteral("Chaise 2"));
        QTRY_VERIFY(b.banc.lectures(d + QStringLiteral("biens")).size() > lectures);
    }

    // Les familles relues (F5) changent les choix sur place : la ligne où l'on tape reste, avec
    // son focus et sa saisie.
    void famillesRelues()
    {
        BancFormulaires b;
        b.ouvrir(ouvrirAchatGroupe(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueAchatGroupe>();
        QVERIFY(dialogue);
        // The families must have been read first, as entry 1 is chosen below.
        QTRY_VERIFY(dialogue->champFamille(0)->libellesMenu().size() >= 2);
        // The QPointers turn null if the field or its input is destroyed. That is how the test can
        // tell a line updated in place from one that was rebuilt.
        QPointer<ChampTexte> champ = dialogue->champDesignation(1);
        QPointer<QLineEdit> saisie = champ->findChild<QLineEdit *>();
        saisie->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), saisie.data());
        QTest::keyClicks(saisie, QStringLiteral("Cais"));
        dialogue->champFamille(0)->choisirEntree(1);
        const int lectures = int(b.banc.lectures(d + QStringLiteral("familles")).size());
        // Does what a refresh would do: the provider is marked out of date and reads the families
        // again while the focus is in the second line.
        b.conteneur().invalider(famillesProvider);
        QTRY_VERIFY(b.banc.lectures(d + QStringLiteral("familles")).size() > lectures);
        QCoreApplication::processEvents();
        // Runs the deletions put off with deleteLater. Without this a field already replaced would
        // still be alive, and the pointers would not show it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(champ && saisie);
        QCOMPARE(dialogue->champDesignation(1), champ.data());
        QCOMPARE(QApplication::focusWidget(), saisie.data());
        // The rest of the word goes in without a new click. Getting "Caisse" means that text,
        // focus and cursor position have all survived.
        QTest::keyClicks(saisie, QStringLiteral("se"));
        QCOMPARE(dialogue->lignes().at(1).designation->texte(), QStringLiteral("Caisse"));
        QCOMPARE(dialogue->lignes().at(0).familleId, std::optional<qint64>(dialogue->champFamille(0)->valeur()));
        // Without this, the equality above would also hold between two empty values, that is, if
        // the choice had been lost on both sides.
        QVERIFY(dialogue->champFamille(0)->valeur().has_value());
    }

    // Pendant l'envoi, les lignes sont figées : rien à ajouter, retirer ni changer de famille, et le
    // bouton compte les lignes envoyées.
    void lignesFigeesPendantLEnvoi()
    {
        BancFormulaires b;
        // The server never replies, so the dialogue stays in the sending state for as long as the
        // test looks at it.
        b.banc.serveur.repondre("POST", d + QStringLiteral("achats-groupes"), Reponse::jamais());
        b.ouvrir(ouvrirAchatGroupe(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueAchatGroupe>();
        QVERIFY(dialogue);
        auto *ajouter = dialogue->findChild<QPushButton *>(QStringLiteral("ajouter-ligne-achat"));
        QTest::mouseClick(ajouter, Qt::LeftButton);
        dialogue->champTotal()->controleur()->saisir(QStringLiteral("900 000"));
        for (int i = 0; i < 3; ++i) {
            dialogue->lignes().at(i).designation->saisir(QStringLiteral("Chaise %1").arg(i + 1));
            dialogue->lignes().at(i).estimation->saisir(QStringLiteral("300 000"));
        }
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        // Waits for the request to reach the server, so that the checks below are made while it is
        // really under way.
        QTRY_COMPARE(b.envois("POST", QStringLiteral("achats-groupes")).size(), 1);
        QVERIFY(dialogue->formulaire().enCours());
        QVERIFY(!ajouter->isEnabled());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!dialogue->boutonRetirer(i)->isEnabled());
            QVERIFY(!dialogue->champFamille(i)->isEnabled());
        }
        // Called directly, to go round the disabled buttons: both methods must refuse by
        // themselves. The count stays at 3, and "Chaise 1" still comes first, so nothing was
        // removed and replaced.
        dialogue->ajouterLigne();
        dialogue->retirerLigne(0);
        QCOMPARE(dialogue->nombreLignes(), 3);
        QCOMPARE(dialogue->boutonAction()->text(), QStringLiteral("Inscrire 3 biens"));
        QCOMPARE(dialogue->lignes().at(0).designation->texte(), QStringLiteral("Chaise 1"));
    }

    void erreursDuServeurParLigne()
    {
        BancFormulaires b;
        // The server names the field by its path, and the index in it starts at 0: "lignes.1" is
        // the second line, whose estimate is champEstimation(1).
        const Json refus{{"message", "Refusé."},
                         {"errors", {{"lignes.1.valeur_estimee", {"Estimation trop faible."}}}}};
        b.banc.serveur.repondre("POST", d + QStringLiteral("achats-groupes"), Reponse::json(refus, 422));
        b.ouvrir(ouvrirAchatGroupe(b.ancre, b.conteneur()));
        auto *dialogue = b.dessus<DialogueAchatGroupe>();
        QVERIFY(dialogue);
        dialogue->champTotal()->controleur()->saisir(QStringLiteral("100"));
        for (int i = 0; i < 2; ++i) {
            dialogue->lignes().at(i).designation->saisir(QStringLiteral("Chaise"));
            dialogue->lignes().at(i).estimation->saisir(QStringLiteral("1"));
        }
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(erreurSous(dialogue->champEstimation(1)), QStringLiteral("Estimation trop faible."));
        // Since the error has found its field, the general message "Refusé." isn't shown on top of
        // it.
        QCOMPARE(dialogue->erreur(), std::nullopt);
    }
};

QTEST_MAIN(TestAcomptesAchatGroupe)
#include "tst_acomptes_achat_groupe.moc"
