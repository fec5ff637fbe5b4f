// Le lien vers la Box Dossivo : la fiche du lien selon son état, la recherche et la liaison
// (Box en HTTPS à confirmer, Box sans certificat admise seulement sur la boucle locale, code
// à six chiffres), la déliaison et ses deux messages, et les captures.

#include "../closing/banc_parametres.h"

#include "admin/carte_archivage_box.h"
#include "admin/dialogue_lien_box.h"
#include "admin/lien_box_provider.h"
#include "api/issue_inconnue.h"
#include "socle/abonnement.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_texte.h"
#include "ui/dialogue_confirmation.h"
#include "ui/encadre_avis.h"
#include "ui/ligne_libelle_valeur.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"
#include "ui/vue_lecture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

namespace {

// Rights handed to the test bench by ouvrir(), the same for each test that opens the card.
const QStringList droits{QStringLiteral("biens.voir"), QStringLiteral("dossier.regler")};

// Body of a link as the server returns it, used both for reads and for the reply to a link
// request. avecBox at false makes the Box name null, avecEmpreinte at false does the same for the
// fingerprint; the keys themselves stay present.
Json lienJson(const char *etat, bool avecBox = true, bool avecEmpreinte = true)
{
    Json data{{"adresse", "https://box.exemple.ci"},
              {"source", "Tavelin · PDP"},
              {"relie_le", "2026-03-12T09:05:00Z"},
              {"box", avecBox ? Json("Box du siège") : Json()},
              {"version", "3.4"},
              {"empreinte_lisible", avecEmpreinte ? Json("AB:CD:EF:01") : Json()},
              {"relie_par", "Awa Koné"},
              {"etat", etat}};
    return Json{{"data", data}};
}

// Reply to an address search. The raw and readable fingerprints are both given or both null: the
// raw form is the one sent back when linking, the readable one is for display.
Json sondeJson(const char *adresse, bool empreinte)
{
    return Json{{"data",
                 {{"adresse", adresse},
                  {"nom", "Box du siège"},
                  {"version", "3.4"},
                  {"empreinte", empreinte ? Json("abcdef01") : Json()},
                  {"empreinte_lisible", empreinte ? Json("AB:CD:EF:01") : Json()}}}};
}

} // namespace

// Each test that shows the card builds its own bench with ouvrir(), then goes through
// ouvrirDialogue() and chercher() when it needs the link dialog. Replies are registered on the
// bench server before the action that triggers the request, and may be replaced midway to simulate
// a change on the server side.
class TestLienBox : public QObject {
    Q_OBJECT

private slots:
    // Les heures de la fiche sont celles de la machine : la date attendue vaut pour ce fuseau.
    void initTestCase() { qputenv("TZ", "Europe/Paris"); }
    // Runs after each test and each data row, even a failed one, so that no window, pending reply
    // or recorded request passes to the next.
    void cleanup() { banc_.reset(); }
    void boucleLocale_data();
    void boucleLocale();
    void ficheSelonEtat_data();
    void ficheSelonEtat();
    void liaisonSansCertificatSurCeServeur();
    void boxSansCertificatAilleursRefusee();
    void empreinteAConfirmer();
    void code_data();
    void code();
    void deliaison_data();
    void deliaison();
    void carteFermeePendantLaLiaison();
    void liaisonDontLaReponseSePerd();
    void lectureEnEchecPuisReessayer();

private:
    // The default reply, with null data, stands for a file that is not linked to a Box.
    CarteArchivageBox *ouvrir(Reponse lien = Reponse::json(Json{{"data", nullptr}}));
    DialogueLienBox *ouvrirDialogue();
    void chercher(DialogueLienBox *d, const QString &adresse);

    std::unique_ptr<BancEcran> banc_;
};

// Returns null when the bench is not ready, which is why callers wrap the result in QVERIFY. The
// reply to the read is registered before the card is shown, since showing it is what starts the
// reading.
CarteArchivageBox *TestLienBox::ouvrir(Reponse lien)
{
    banc_ = bancParametres(droits);
    if (!banc_->pret())
        return nullptr;
    banc_->serveur.repondre("GET", "/api/dossiers/3/ged", std::move(lien));
    return banc_->montrer(new CarteArchivageBox(*banc_->conteneur));
}

// The link button appears only once the link has been read, hence the first wait; the second
// covers the opening of the dialog. Null means that a wait passed five seconds or that the dialog
// on top is of another type.
DialogueLienBox *TestLienBox::ouvrirDialogue()
{
    auto *relier = banc_->trouver<QAbstractButton>(QStringLiteral("relier-dossivo"));
    if (!QTest::qWaitFor([&] { return relier->isVisible(); }, 5000))
        return nullptr;
    QTest::mouseClick(relier, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return HoteDialogues::dessus(&banc_->fenetre) != nullptr; }, 5000))
        return nullptr;
    return qobject_cast<DialogueLienBox *>(HoteDialogues::dessus(&banc_->fenetre));
}

// Selects the old text first so that a second search replaces the address instead of adding to it.
// It then waits for a result or an error, and for the search button to come back. A failed check
// here leaves only this helper, not the calling test, so callers go on to check what they need.
void TestLienBox::chercher(DialogueLienBox *d, const QString &adresse)
{
    d->champAdresse()->ligne()->selectAll();
    taper(d->champAdresse()->ligne(), adresse);
    QTest::mouseClick(d->boutonChercher(), Qt::LeftButton);
    QTRY_VERIFY(d->etat().sonde.has_value() || d->erreur().has_value());
    QTRY_VERIFY(d->boutonChercher()->isEnabled());
}

void TestLienBox::boucleLocale_data()
{
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<bool>("locale");
    QTest::addRow("127.0.0.1 avec port") << "http://127.0.0.1:8790" << true;
    QTest::addRow("127.1.2.3 sans schéma") << "127.1.2.3" << true;
    // Letter case and a path after the host make no difference.
    QTest::addRow("localhost") << "http://LOCALHOST/box" << true;
    // An IPv6 host comes in brackets, which have to be separated from the port before comparing.
    QTest::addRow("::1") << "http://[::1]:8000" << true;
    QTest::addRow("réseau privé") << "http://192.168.1.30" << false;
    QTest::addRow("nom d'hôte") << "http://box.exemple.ci" << false;
    // A test on the start of the text would accept this one. It is an ordinary domain name that
    // can lead to any machine, so the complete host must be compared.
    QTest::addRow("hôte qui commence comme la boucle") << "http://127.0.0.1.exemple.ci" << false;
    // An empty address is not local, so it cannot open the way to a link without a certificate.
    QTest::addRow("vide") << "" << false;
}

void TestLienBox::boucleLocale()
{
    QFETCH(QString, adresse);
    QFETCH(bool, locale);
    QCOMPARE(estAdresseBoucleLocale(adresse), locale);
}

void TestLienBox::ficheSelonEtat_data()
{
    QTest::addColumn<QString>("etat");
    QTest::addColumn<QString>("pastille");
    // The tone travels as an int and is converted the same way on the other side of the
    // comparison.
    QTest::addColumn<int>("ton");
    QTest::addColumn<QString>("avis"); // vue d'avis attendue, vide : aucune
    QTest::addColumn<bool>("relierDeNouveau");
    QTest::addRow("relié") << "relie"
                           << "Relié" << int(Ton::ok) << "" << false;
    QTest::addRow("révoqué") << "revoque"
                             << "Révoqué par la Box" << int(Ton::err) << "avis-lien-revoque" << true;
    QTest::addRow("injoignable") << "injoignable"
                                 << "Box injoignable" << int(Ton::warn) << "avis-lien-injoignable" << false;
    // A state the card does not know is shown like a working link, with no notice and no button to
    // link again.
    QTest::addRow("autre état") << "en_attente"
                                << "Relié" << int(Ton::ok) << "" << false;
}

void TestLienBox::ficheSelonEtat()
{
    QFETCH(QString, etat);
    QFETCH(QString, pastille);
    QFETCH(int, ton);
    QFETCH(QString, avis);
    QFETCH(bool, relierDeNouveau);
    QVERIFY(ouvrir(Reponse::json(lienJson(etat.toLatin1().constData()))));
    QTRY_VERIFY(banc_->visible(QStringLiteral("vue-lien-box")));
    auto *p = banc_->trouver<Pastille>(QStringLiteral("lien-box-etat"));
    QCOMPARE(p->texte(), pastille);
    QCOMPARE(int(p->ton()), ton);
    // Both notices are checked on each row: the expected one must be visible and the other hidden.
    // An empty avis matches neither key, so both must then be hidden.
    for (const QString cle : {"avis-lien-revoque", "avis-lien-injoignable"})
        QCOMPARE(banc_->visible(cle), cle == avis);
    QCOMPARE(banc_->visible(QStringLiteral("relier-de-nouveau")), relierDeNouveau);
    // Even a revoked link keeps its details on screen; linking again goes through its own button,
    // never through the one meant for a file without a link.
    QVERIFY(!banc_->visible(QStringLiteral("relier-dossivo")));
    // Collects the rows in the order found, so the comparison below also fails on an extra,
    // missing or displaced row.
    QStringList lignes;
    for (LigneLibelleValeur *l : banc_->ecran()->findChildren<LigneLibelleValeur *>())
        lignes << l->libelle() + QStringLiteral(" = ") + l->valeur();
    QCOMPARE(lignes, (QStringList{"Adresse = https://box.exemple.ci", "Certificat (SHA-256) = AB:CD:EF:01",
                                  "Logiciel relié, dans la Box = Tavelin · PDP",
                                  "Mis en place = le 12/03/2026 à 10:05 par Awa Koné · Dossivo 3.4"}));
    // The state is part of the capture name, so each row keeps its own pictures.
    banc_->capturerDeuxPalettes(QStringLiteral("lien-box-") + etat);
}

void TestLienBox::liaisonSansCertificatSurCeServeur()
{
    QVERIFY(ouvrir());
    QTRY_VERIFY(banc_->visible(QStringLiteral("avis-pas-relie")));
    banc_->capturerDeuxPalettes(QStringLiteral("lien-box-pas-relie"));
    banc_->serveur.repondre("POST", "/api/dossiers/3/ged/sonde",
                            Reponse::json(sondeJson("http://127.0.0.1:8790", false)));
    // A link with neither Box name nor fingerprint, to reach the fallback texts checked at the end
    // of this test.
    Json lie = lienJson("relie", false, false);
    banc_->serveur.repondre("POST", "/api/dossiers/3/ged", Reponse::json(lie, 201));
    DialogueLienBox *d = ouvrirDialogue();
    QVERIFY(d);
    // Sans adresse : refusé sur place.
    QTest::mouseClick(d->boutonChercher(), Qt::LeftButton);
    QCOMPARE(d->erreur(),
             std::optional<QString>(QStringLiteral("Donnez l’adresse de la Box (par exemple 192.168.1.30).")));
    // The refusal happens before anything is sent.
    QVERIFY(banc_->serveur.requetes("POST", QStringLiteral("/api/dossiers/3/ged/sonde")).isEmpty());
    // The spaces around the address are deliberate: the request checked just below must carry it
    // trimmed, and still without a scheme.
    chercher(d, QStringLiteral("  127.0.0.1:8790  "));
    QVERIFY(banc_->serveur.requetes("POST", QStringLiteral("/api/dossiers/3/ged/sonde")).first().json->at("adresse") ==
            Json("127.0.0.1:8790"));
    QTRY_VERIFY(banc_->visible(QStringLiteral("sonde-sans-https")));
    // Without a certificate there is no fingerprint to confirm, so no checkbox is offered. The
    // loopback address alone is enough to enable the action, even before a code is typed.
    QVERIFY(!d->caseEmpreinte());
    QVERIFY(d->boutonAction()->isEnabled());
    taper(d->champCode()->ligne(), QStringLiteral("123 456"));
    // From here on a read returns the new link. This has to be in place before the click, because
    // the card reads the link again once the request succeeds.
    banc_->serveur.repondre("GET", "/api/dossiers/3/ged", Reponse::json(lie));
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY(!HoteDialogues::dessus(&banc_->fenetre));
    const Json corps = *banc_->serveur.requetes("POST", QStringLiteral("/api/dossiers/3/ged")).first().json;
    // L'adresse rendue par la sonde, le code en chiffres seuls, aucune empreinte.
    const QString attendu = QString::fromUtf8(R"({"adresse":"http://127.0.0.1:8790","code":"123456"})");
    // Comparing the whole text pins the key order as well, and proves that no empreinte key is
    // sent, not even a null one.
    QCOMPARE(QString::fromStdString(corps.dump()), attendu);
    QTRY_COMPARE(
        banc_->barre()->texteCourant(),
        QStringLiteral("Dossier relié à la Box Dossivo : les procès-verbaux signés pourront y être archivés."));
    QTRY_VERIFY(banc_->visible(QStringLiteral("vue-lien-box")));
    // The Box name came back null, so the generic name is shown, here and in the message above.
    QCOMPARE(banc_->trouver<TextePeint>(QStringLiteral("lien-box-nom"))->texte(), QStringLiteral("Box Dossivo"));
    QStringList valeurs;
    for (LigneLibelleValeur *l : banc_->ecran()->findChildren<LigneLibelleValeur *>())
        if (l->libelle() == u"Certificat (SHA-256)")
            valeurs << l->valeur();
    // A list with a single value also proves that the certificate row appears exactly once.
    QCOMPARE(valeurs, QStringList{QStringLiteral("aucun : Box d’essai en HTTP sur ce serveur")});
}

void TestLienBox::boxSansCertificatAilleursRefusee()
{
    // Same search as for the local Box, with no fingerprint either; only the address differs, and
    // that alone must block the link.
    QVERIFY(ouvrir());
    banc_->serveur.repondre("POST", "/api/dossiers/3/ged/sonde",
                            Reponse::json(sondeJson("http://192.168.1.30", false)));
    DialogueLienBox *d = ouvrirDialogue();
    QVERIFY(d);
    chercher(d, QStringLiteral("192.168.1.30"));
    QTRY_VERIFY(banc_->visible(QStringLiteral("sonde-sans-https")));
    // Rien ne prouve qui répond hors de ce serveur : « Relier » reste éteint.
    QVERIFY(!d->boutonAction()->isEnabled());
    taper(d->champCode()->ligne(), QStringLiteral("123456"));
    // A click on a disabled button does nothing, so the method is called directly: it has to
    // refuse by itself, even with a valid code typed.
    d->relierBox();
    // The absence of a request cannot be waited for, so a short pause leaves time for a wrongly
    // sent one to arrive.
    QTest::qWait(50);
    QVERIFY(banc_->serveur.requetes("POST", QStringLiteral("/api/dossiers/3/ged")).isEmpty());
    banc_->capturerDeuxPalettes(QStringLiteral("lien-box-http-distant"));
}

void TestLienBox::empreinteAConfirmer()
{
    QVERIFY(ouvrir());
    banc_->serveur.repondre("POST", "/api/dossiers/3/ged/sonde",
                            Reponse::json(sondeJson("https://box.exemple.ci", true)).apres(50));
    banc_->serveur.repondre("POST", "/api/dossiers/3/ged", Reponse::json(lienJson("relie"), 201));
    DialogueLienBox *d = ouvrirDialogue();
    QVERIFY(d);
    chercher(d, QStringLiteral("https://box.exemple.ci"));
    QVERIFY(d->caseEmpreinte());
    // A Box with a certificate stays blocked until its fingerprint is confirmed. Once the box is
    // ticked the action is enabled although the code is still empty: the code is checked on click.
    QVERIFY(!d->boutonAction()->isEnabled());
    d->caseEmpreinte()->setChecked(true);
    QVERIFY(d->boutonAction()->isEnabled());
    banc_->capturerDeuxPalettes(QStringLiteral("lien-box-dialogue"));
    // Une nouvelle recherche efface la coche.
    chercher(d, QStringLiteral("https://box.exemple.ci"));
    QTRY_VERIFY(d->caseEmpreinte());
    QVERIFY(!d->caseEmpreinte()->isChecked());
    // The tick lives both in the widget and in the dialog state. Both must be cleared, or a
    // confirmation given for one certificate could count for the next.
    QVERIFY(!d->etat().empreinteConfirmee);
    QVERIFY(!d->boutonAction()->isEnabled());
    d->caseEmpreinte()->setChecked(true);
    // The dash is dropped like the space in the other test: "654-321" leaves as "654321".
    taper(d->champCode()->ligne(), QStringLiteral("654-321"));
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY(!HoteDialogues::dessus(&banc_->fenetre));
    const Json corps = *banc_->serveur.requetes("POST", QStringLiteral("/api/dossiers/3/ged")).first().json;
    // The raw fingerprint "abcdef01" is sent, not the readable "AB:CD:EF:01", and it sits between
    // the address and the code.
    const QString attendu =
        QString::fromUtf8(R"({"adresse":"https://box.exemple.ci","empreinte":"abcdef01","code":"654321"})");
    QCOMPARE(QString::fromStdString(corps.dump()), attendu);
    QTRY_COMPARE(banc_->barre()->texteCourant(),
                 QStringLiteral("Dossier relié à Box du siège : les procès-verbaux signés pourront y être archivés."));
}

void TestLienBox::code_data()
{
    QTest::addColumn<QString>("tape");
    QTest::addColumn<bool>("envoye");
    QTest::addRow("trois et trois") << "123 456" << true;
    QTest::addRow("cinq chiffres") << "12345" << false;
    // Six characters but only five digits: counting characters would let it through.
    QTest::addRow("six signes dont une lettre") << "1234a5" << false;
    // An overlong code is refused, not cut down to its first six digits.
    QTest::addRow("sept chiffres") << "1234567" << false;
}

void TestLienBox::code()
{
    QFETCH(QString, tape);
    QFETCH(bool, envoye);
    QVERIFY(ouvrir());
    banc_->serveur.repondre("POST", "/api/dossiers/3/ged/sonde",
                            Reponse::json(sondeJson("http://127.0.0.1:8790", false)));
    // Registered for the refused rows too. If one of them did send its code, the request would be
    // recorded and the check for an empty list would fail.
    banc_->serveur.repondre(
        "POST", "/api/dossiers/3/ged",
        Reponse::json(Json{{"message", "Code refusé par la Box : il a expiré ou a déjà servi."}}, 422));
    DialogueLienBox *d = ouvrirDialogue();
    QVERIFY(d);
    chercher(d, QStringLiteral("127.0.0.1:8790"));
    taper(d->champCode()->ligne(), tape);
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    // A malformed code is stopped in the dialog with its own message; only the well-formed one
    // goes on to meet the server's refusal.
    if (!envoye) {
        QCOMPARE(d->erreur(),
                 std::optional<QString>(QStringLiteral("Tapez le code à six chiffres affiché dans Dossivo.")));
        QTest::qWait(50);
        QVERIFY(banc_->serveur.requetes("POST", QStringLiteral("/api/dossiers/3/ged")).isEmpty());
        return;
    }
    // Le refus du serveur reste dans le dialogue, tel quel.
    QTRY_COMPARE(d->erreur(),
                 std::optional<QString>(QStringLiteral("Code refusé par la Box : il a expiré ou a déjà servi.")));
    // Same dialog, still on top and with its button enabled again, so the user can type a fresh
    // code without searching for the Box once more.
    QVERIFY(HoteDialogues::dessus(&banc_->fenetre) == d);
    QVERIFY(d->boutonAction()->isEnabled());
}

void TestLienBox::deliaison_data()
{
    QTest::addColumn<bool>("prevenue");
    QTest::addColumn<QString>("message");
    QTest::addRow("Box prévenue") << true << "Lien retiré : la Box a été prévenue.";
    // The second message asks for a manual step, because the link is gone here but may remain on
    // the Box side.
    QTest::addRow("Box muette") << false
                                << "Lien retiré ici. La Box ne répondait pas : révoquez-le aussi dans Dossivo "
                                   "(Logiciels de gestion).";
}

void TestLienBox::deliaison()
{
    QFETCH(bool, prevenue);
    QFETCH(QString, message);
    QVERIFY(ouvrir(Reponse::json(lienJson("relie", false))));
    // When the Box did not answer, the reply has an empty object instead of box_prevenue at false:
    // a missing key must be read as "not notified".
    banc_->serveur.repondre(
        "DELETE", "/api/dossiers/3/ged",
        Reponse::json(prevenue ? Json{{"data", {{"box_prevenue", true}}}} : Json{{"data", Json::object()}}));
    QTRY_VERIFY(banc_->visible(QStringLiteral("delier-box")));
    QTest::mouseClick(banc_->trouver<QAbstractButton>(QStringLiteral("delier-box")), Qt::LeftButton);
    DialogueConfirmation *c = nullptr;
    // The assignment is inside the condition on purpose: it is repeated at each try until the
    // confirmation is on top, and c then points to it.
    QTRY_VERIFY((c = qobject_cast<DialogueConfirmation *>(HoteDialogues::dessus(&banc_->fenetre))));
    // Removing a link is marked as a dangerous action.
    QVERIFY(c->boutonConfirmer()->danger());
    // Replaced only now: the first read had to find a link for the removal button to exist, the
    // next one must find none.
    banc_->serveur.repondre("GET", "/api/dossiers/3/ged", Reponse::json(Json{{"data", nullptr}}));
    QTest::mouseClick(c->boutonConfirmer(), Qt::LeftButton);
    QTRY_COMPARE(banc_->barre()->texteCourant(), message);
    QTRY_VERIFY(banc_->visible(QStringLiteral("avis-pas-relie")));
    QTRY_VERIFY(banc_->visible(QStringLiteral("relier-dossivo")));
}

void TestLienBox::carteFermeePendantLaLiaison()
{
    // The guarded pointer turns null if the card is destroyed, including by the explicit delete
    // further down.
    QPointer<CarteArchivageBox> carte = ouvrir();
    QVERIFY(carte);
    QTRY_VERIFY(banc_->visible(QStringLiteral("avis-pas-relie")));
    // Les paramètres restent ouverts ailleurs : la relecture se voit à sa requête.
    Abonnement temoin(*banc_->conteneur);
    temoin.surveiller(lienBoxProvider, [](const auto &) {});
    banc_->serveur.repondre("POST", "/api/dossiers/3/ged/sonde",
                            Reponse::json(sondeJson("http://127.0.0.1:8790", false)));
    banc_->serveur.repondre("POST", "/api/dossiers/3/ged",
                            Reponse::json(lienJson("relie", false, false), 201).retenir());
    DialogueLienBox *d = ouvrirDialogue();
    QVERIFY(d);
    chercher(d, QStringLiteral("127.0.0.1:8790"));
    taper(d->champCode()->ligne(), QStringLiteral("123456"));
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    // Makes sure the request has reached the server and is being held there. Deleting the card
    // earlier would test a request that had not left yet.
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
    // Count taken before the card goes away, so that only the read caused by the link itself is
    // added afterwards.
    const qsizetype lectures = banc_->lectures(QStringLiteral("/api/dossiers/3/ged")).size();
    delete carte;
    // Set before the held reply is released, otherwise the new read could still get the answer
    // "not linked".
    banc_->serveur.repondre("GET", "/api/dossiers/3/ged", Reponse::json(lienJson("relie", false, false)));
    banc_->serveur.relacher();
    QTRY_VERIFY(!HoteDialogues::dessus(&banc_->fenetre));
    // Le dossier est relié sur le serveur : le lien est relu, la carte partie ne dit rien.
    QTRY_COMPARE(banc_->lectures(QStringLiteral("/api/dossiers/3/ged")).size(), lectures + 1);
    QCOMPARE(banc_->barre()->texteCourant(), QString());
}

// La réponse de la liaison se perd après l'envoi : le dialogue le dit comme tel, le lien est relu
// (le dossier est peut-être relié), et l'envoi portait sa clé d'idempotence.
void TestLienBox::liaisonDontLaReponseSePerd()
{
    QVERIFY(ouvrir());
    // The first read has to be over before reads are counted, or it could pass for the one
    // expected after the cut.
    QTRY_VERIFY(banc_->visible(QStringLiteral("avis-pas-relie")));
    banc_->serveur.repondre("POST", "/api/dossiers/3/ged/sonde",
                            Reponse::json(sondeJson("http://127.0.0.1:8790", false)));
    // The connection is cut instead of answered, so the client cannot tell whether the link was
    // made.
    banc_->serveur.repondre("POST", "/api/dossiers/3/ged", Reponse::coupure());
    DialogueLienBox *d = ouvrirDialogue();
    QVERIFY(d);
    chercher(d, QStringLiteral("127.0.0.1:8790"));
    taper(d->champCode()->ligne(), QStringLiteral("123456"));
    const qsizetype lectures = banc_->lectures(QStringLiteral("/api/dossiers/3/ged")).size();
    banc_->serveur.repondre("GET", "/api/dossiers/3/ged", Reponse::json(lienJson("relie", false, false)));
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    // The expected text comes from the error class itself: the test checks that this error is the
    // one shown, without copying its wording.
    QTRY_COMPARE(d->erreur(), std::optional<QString>(ErreurIssueInconnue().message()));
    QVERIFY(HoteDialogues::dessus(&banc_->fenetre) == d);
    // At least one more read is required, not an exact number.
    QTRY_VERIFY(banc_->lectures(QStringLiteral("/api/dossiers/3/ged")).size() > lectures);
    const QList<RequeteRecue> envois = banc_->serveur.requetes("POST", QStringLiteral("/api/dossiers/3/ged"));
    QVERIFY(!envois.isEmpty());
    // Each attempt must carry the key, in case the request was sent more than once: it lets a
    // server recognise a repeat.
    for (const RequeteRecue &envoi : envois)
        QVERIFY(!envoi.entete("Idempotency-Key").isEmpty());
}

void TestLienBox::lectureEnEchecPuisReessayer()
{
    // The very first read fails, so the card has no earlier content to fall back on.
    QVERIFY(ouvrir(Reponse::erreur(500, QStringLiteral("Box injoignable pour l’instant."))));
    auto *lecture = banc_->trouver<VueLecture>(QStringLiteral("carte-archivage-box-lecture"));
    QVERIFY(lecture);
    QTRY_COMPARE(lecture->etat(), VueLecture::Etat::erreur);
    banc_->capturerDeuxPalettes(QStringLiteral("lien-box-en-echec"));
    // The server recovers before the click, so the retry alone must bring the card back, without
    // reopening it.
    banc_->serveur.repondre("GET", "/api/dossiers/3/ged", Reponse::json(lienJson("relie")));
    // Searched inside this reading view, so that another view's retry button cannot be picked by
    // mistake.
    auto *reessayer = lecture->findChild<QAbstractButton *>(QStringLiteral("panneau-erreur-reessayer"));
    QVERIFY(reessayer);
    QTest::mouseClick(reessayer, Qt::LeftButton);
    QTRY_VERIFY(banc_->visible(QStringLiteral("vue-lien-box")));
    QCOMPARE(lecture->etat(), VueLecture::Etat::contenu);
}

// Widgets, clicks and captures need a full graphical application, unlike the journal tests.
QTEST_MAIN(TestLienBox)
#include "tst_lien_box.moc"
