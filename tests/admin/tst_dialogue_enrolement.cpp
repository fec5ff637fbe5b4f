// Le dialogue d'enrôlement avec l'horloge manuelle : compte à rebours (info à 2:00, warn à
// 1:59, « Expiré » puis plus de minuterie), PIN, avis d'adresse injoignable, code à saisir,
// échec et nouveau QR code ; le QR code peint, relu par zbarimg, rend le texte exact.

#include "admin/dialogue_enrolement.h"
#include "admin/qr_enrolement.h"
#include "documents/outils_pdf.h"
#include "dossier_admin.h"
#include "socle/taches.h"
#include "support/affichage_provisoire.h"
#include "ui/encadre_avis.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QScrollArea>

using namespace std::chrono_literals;

namespace {

// Drives the enrolment dialogue with a scripted server and a clock the test moves by hand. The
// dialogue asks for its code as soon as it opens, so ouvrirDialogue scripts the first answer
// before starting the coroutine; later answers are scripted just before the button that requests
// them. Expiry times are counted from the clock's starting moment, not from the time already
// advanced. The bench and the fini_ flag are shared by the fixture, while the QR test skips the
// dialogue and decodes the painted picture.
const char *const qrLocal = "tavelin://enroler?code=K7QP-2X9D&serveur=http%3A%2F%2F192.168.1.20%3A8080";

// L'échéance à une durée de l'horloge manuelle (21/12/2026 10:00, heure de Paris).
std::string echeance(int secondes)
{
    // Built in the process's local time zone and then converted to UTC. In Paris in December, 125
    // seconds give 2026-12-21T09:02:05Z.
    const QDateTime depart(QDate(2026, 12, 21), QTime(10, 0));
    return depart.addSecs(secondes).toUTC().toString(Qt::ISODate).toStdString();
}

Json enrolementJson(const char *qr, std::optional<int> secondes)
{
    Json e{{"code", "K7QP-2X9D"}, {"pin", "482913"}, {"qr", qr}};
    // Without a duration the key is left out altogether, which is the case sansEcheance needs.
    if (secondes)
        e["expire_le"] = echeance(*secondes);
    return e;
}

// The person is copied into the coroutine frame. The flag is a plain pointer to a member of the
// fixture, which outlives the bench.
QCoro::Task<> ouvrir(QWidget *fenetre, Conteneur *conteneur, AccesDossier personne, bool *fini)
{
    co_await ouvrirDialogueEnrolement(fenetre, *conteneur, personne);
    *fini = true;
}

AccesDossier koffi()
{
    AccesDossier a;
    a.id = 2;
    // This is the id expected in the request body; the access id 2 must not be sent in its place.
    a.utilisateurId = 8;
    a.utilisateurNom = QStringLiteral("Koffi Yao");
    a.role = QStringLiteral("agent");
    a.roleLibelle = QStringLiteral("Agent de terrain");
    return a;
}

} // namespace

// Dialogue parts are looked up again at each use instead of being kept, because some of them
// appear and disappear when the state changes or a new code arrives.
class TestDialogueEnrolement : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { banc_.reset(); }

    void decompte();
    void sansEcheance();
    void adresseAnnoncee_data();
    void adresseAnnoncee();
    void codeASaisir();
    void echecPuisNouveauQr();
    void qrRelu();
    void blocsALaLigne_data();
    void blocsALaLigne();
    void piedAtteignable_data();
    void piedAtteignable();

private:
    DialogueEnrolement *ouvrirDialogue(const Reponse &reponse);
    Pastille *pastille() const { return dialogue()->findChild<Pastille *>(QStringLiteral("enrolement-decompte")); }
    // Dereferences the lookup without a check, as does a call through pastille(), so use them only
    // while the dialogue shows an enrolment.
    QString pin() const { return dialogue()->findChild<TextePeint *>(QStringLiteral("pin-enrolement"))->texte(); }
    DialogueEnrolement *dialogue() const { return banc_->dialogue<DialogueEnrolement>(); }

    std::unique_ptr<BancEcran> banc_;
    bool fini_ = false;
};

// Returns the dialogue whether or not an enrolment arrived, so callers expecting one check the
// state themselves. With an error answer the wait runs its full three seconds before returning.
DialogueEnrolement *TestDialogueEnrolement::ouvrirDialogue(const Reponse &reponse)
{
    banc_ = bancAdmin();
    if (!banc_->pret())
        return nullptr;
    // Scripted before the launch, because the request leaves as the dialogue opens.
    banc_->serveur.repondre("POST", "/api/enrolements", reponse);
    banc_->montrer(new QWidget);
    fini_ = false;
    lancer(ouvrir(&banc_->fenetre, banc_->conteneur.get(), koffi(), &fini_));
    if (!QTest::qWaitFor([&] { return dialogue() && dialogue()->etat().enrolement; }, 3000))
        return dialogue();
    return dialogue();
}

// Starts at 125 seconds and advances by 5, 1, 60 and 60. The remaining time goes from 120 to 119,
// then 59, then one second past expiry.
void TestDialogueEnrolement::decompte()
{
    QVERIFY(ouvrirDialogue(Reponse::json(enrolementJson(qrLocal, 125))));
    QVERIFY(dialogue()->etat().enrolement);
    const RequeteRecue demande = banc_->serveur.requetes("POST", QStringLiteral("/api/enrolements")).first();
    QCOMPARE(QString::fromStdString(demande.json->dump()), QStringLiteral(R"({"user_id":8})"));
    QCOMPARE(pastille()->texte(), QStringLiteral("Valable encore 2 min 05 s"));
    QCOMPARE(pastille()->ton(), Ton::info);
    // The six digits of "482913" are shown in two groups of three.
    QCOMPARE(pin(), QStringLiteral("482 913"));
    banc_->capturerDeuxPalettes(QStringLiteral("enrolement-qr"));

    // Exactly two minutes left still counts as information; the warning tone starts one second
    // later.
    banc_->horloge->avancer(5s);
    QCOMPARE(pastille()->texte(), QStringLiteral("Valable encore 2 min 00 s"));
    QCOMPARE(pastille()->ton(), Ton::info);
    banc_->horloge->avancer(1s);
    QCOMPARE(pastille()->texte(), QStringLiteral("Valable encore 1 min 59 s"));
    QCOMPARE(pastille()->ton(), Ton::warn);
    banc_->horloge->avancer(60s);
    QCOMPARE(pastille()->texte(), QStringLiteral("Valable encore 0 min 59 s"));
    QCOMPARE(pastille()->ton(), Ton::warn);
    // A new code is offered only once this one has expired or failed.
    QVERIFY(!dialogue()->findChild<QAbstractButton *>(QStringLiteral("enrolement-nouveau")));

    banc_->horloge->avancer(60s);
    QCOMPARE(pastille()->texte(), QStringLiteral("Expiré"));
    QCOMPARE(pastille()->ton(), Ton::err);
    // The PIN is replaced by dashes and the QR is dimmed, so that nobody copies a code that is no
    // longer valid.
    QCOMPARE(pin(), QStringLiteral("— — —"));
    QVERIFY(dialogue()->findChild<QrEnrolement *>()->eteint());
    QVERIFY(dialogue()->findChild<QAbstractButton *>(QStringLiteral("enrolement-nouveau")));
    banc_->capturerDeuxPalettes(QStringLiteral("enrolement-expire"));
    // La seconde d'après, l'échéance est dépassée : la minuterie s'arrête.
    banc_->horloge->avancer(1s);
    QCOMPARE(banc_->horloge->minuteriesActives(), 0);
    QCOMPARE(pastille()->texte(), QStringLiteral("Expiré"));

    QTest::mouseClick(dialogue()->findChild<QAbstractButton *>(QStringLiteral("enrolement-termine")), Qt::LeftButton);
    QTRY_VERIFY(fini_);
}

void TestDialogueEnrolement::sansEcheance()
{
    QVERIFY(ouvrirDialogue(Reponse::json(enrolementJson(qrLocal, std::nullopt))));
    QVERIFY(dialogue()->etat().enrolement);
    // Without an expiry from the server, the dialogue counts down from ten minutes. A countdown
    // already begun is accepted too, so the test does not depend on the exact second.
    const QString texte = pastille()->texte();
    QVERIFY2(texte == u"Valable encore 10 min 00 s" || texte.startsWith(u"Valable encore 9 min "), qPrintable(texte));
}

// avis says whether the address should raise the unreachable warning, and texte is the line shown
// in either case.
void TestDialogueEnrolement::adresseAnnoncee_data()
{
    QTest::addColumn<QString>("qr");
    QTest::addColumn<bool>("avis");
    QTest::addColumn<QString>("texte");
    QTest::addRow("réseau local") << QString::fromLatin1(qrLocal) << false
                                  << QStringLiteral("Serveur annoncé : http://192.168.1.20:8080");
    QTest::addRow("localhost") << QStringLiteral("tavelin://enroler?serveur=http://localhost:8000") << true
                               << QStringLiteral("Le QR annonce l’adresse http://localhost:8000");
    QTest::addRow("boucle 127.0.1.1") << QStringLiteral("tavelin://enroler?serveur=http://127.0.1.1") << true
                                      << QStringLiteral("Le QR annonce l’adresse http://127.0.1.1");
    // A QR without a server parameter is warned about as well, with the address shown as empty.
    QTest::addRow("sans serveur") << QStringLiteral("tavelin://enroler?code=1") << true
                                  << QStringLiteral("Le QR annonce l’adresse (vide)");
}

void TestDialogueEnrolement::adresseAnnoncee()
{
    QFETCH(QString, qr);
    QFETCH(bool, avis);
    QFETCH(QString, texte);
    // The temporary bytes behind constData live until the end of this statement, and the JSON
    // copies the text before then.
    QVERIFY(ouvrirDialogue(Reponse::json(enrolementJson(qr.toUtf8().constData(), 600))));
    QVERIFY(dialogue()->etat().enrolement);
    auto *encadre = dialogue()->findChild<EncadreAvis *>(QStringLiteral("enrolement-adresse-injoignable"));
    QCOMPARE(encadre != nullptr, avis);
    if (avis) {
        QCOMPARE(encadre->ton(), Ton::warn);
        // The notice puts the address in its first text and the advice in its last; the advice has
        // to name the setting to change.
        QCOMPARE(encadre->findChildren<TextePeint *>().first()->texte(), texte);
        QVERIFY(encadre->findChildren<TextePeint *>().last()->texte().contains(QStringLiteral("APP_URL")));
        banc_->capturerDeuxPalettes(QStringLiteral("enrolement-adresse-injoignable"));
    } else {
        QCOMPARE(dialogue()->findChild<TextePeint *>(QStringLiteral("enrolement-serveur"))->texte(), texte);
    }
}

void TestDialogueEnrolement::codeASaisir()
{
    // Thirty seconds is short enough for the 31-second step below to pass the expiry while the
    // code is on display.
    QVERIFY(ouvrirDialogue(Reponse::json(enrolementJson(qrLocal, 30))));
    QVERIFY(dialogue()->etat().enrolement);
    auto *montrer = dialogue()->findChild<QAbstractButton *>(QStringLiteral("enrolement-afficher-code"));
    QVERIFY(montrer);
    QTest::mouseClick(montrer, Qt::LeftButton);
    QTRY_VERIFY(dialogue()->findChild<TexteSelectionnable *>(QStringLiteral("enrolement-code")));
    QCOMPARE(dialogue()->findChild<TexteSelectionnable *>(QStringLiteral("enrolement-code"))->text(),
             QStringLiteral("Saisie à la main : K7QP-2X9D"));
    // Le code reste visible pendant le décompte, jusqu'au nouveau QR code.
    banc_->horloge->avancer(31s);
    QVERIFY(dialogue()->findChild<TexteSelectionnable *>(QStringLiteral("enrolement-code")));
    // Scripted before the click. The 700 seconds count from the clock's start, of which 31 have
    // already gone by.
    banc_->serveur.repondre("POST", "/api/enrolements", Reponse::json(enrolementJson(qrLocal, 700)));
    QTest::mouseClick(dialogue()->findChild<QAbstractButton *>(QStringLiteral("enrolement-nouveau")), Qt::LeftButton);
    QTRY_COMPARE(banc_->serveur.requetes("POST", QStringLiteral("/api/enrolements")).size(), 2);
    // Chaque demande porte sa clé : une reprise de la même ne crée pas un second enrôlement, le
    // nouveau QR code en est un autre.
    const QList<RequeteRecue> demandes = banc_->serveur.requetes("POST", QStringLiteral("/api/enrolements"));
    QVERIFY(!demandes.at(0).entete("Idempotency-Key").isEmpty());
    QVERIFY(demandes.at(1).entete("Idempotency-Key") != demandes.at(0).entete("Idempotency-Key"));
    QTRY_VERIFY(dialogue()->findChild<QAbstractButton *>(QStringLiteral("enrolement-afficher-code")));
    // The revealed code belonged to the old enrolment, so the new one starts hidden behind its
    // button again.
    QVERIFY(!dialogue()->findChild<TexteSelectionnable *>(QStringLiteral("enrolement-code")));
    // 700 minus the 31 seconds elapsed leaves 669, which is 11 minutes 9 seconds.
    QCOMPARE(pastille()->texte(), QStringLiteral("Valable encore 11 min 09 s"));
    // The new countdown must not leave the expired one's timer running beside it.
    QCOMPARE(banc_->horloge->minuteriesActives(), 1);
}

void TestDialogueEnrolement::echecPuisNouveauQr()
{
    QVERIFY(ouvrirDialogue(Reponse::erreur(403, QStringLiteral("Cette personne ne peut pas compter."))));
    QTRY_VERIFY(dialogue()->findChild<EncadreAvis *>(QStringLiteral("enrolement-erreur")));
    // With no enrolment there is no address to announce and no code to reveal, so neither part may
    // be present.
    QVERIFY(!dialogue()->findChild<QWidget *>(QStringLiteral("enrolement-serveur")));
    QVERIFY(!dialogue()->findChild<QWidget *>(QStringLiteral("enrolement-afficher-code")));
    // The server's own sentence is shown for a 403.
    QCOMPARE(
        dialogue()->findChild<EncadreAvis *>(QStringLiteral("enrolement-erreur"))->findChild<TextePeint *>()->texte(),
        QStringLiteral("Cette personne ne peut pas compter."));
    banc_->capturerDeuxPalettes(QStringLiteral("enrolement-erreur"));
    banc_->serveur.repondre("POST", "/api/enrolements", Reponse::json(enrolementJson(qrLocal, 600)));
    QTest::mouseClick(dialogue()->findChild<QAbstractButton *>(QStringLiteral("enrolement-nouveau")), Qt::LeftButton);
    QTRY_VERIFY(dialogue()->etat().enrolement);
    // A successful retry must clear the earlier error, and the button for a new code goes away
    // with it.
    QVERIFY(!dialogue()->etat().erreur);
    QVERIFY(!dialogue()->findChild<QAbstractButton *>(QStringLiteral("enrolement-nouveau")));
}

// Paints the QR widget in the light and dark palettes and reads the picture back, since a dark
// theme could spoil the contrast a reader needs.
void TestDialogueEnrolement::qrRelu()
{
    banc_ = bancAdmin();
    QVERIFY(banc_->pret());
    const QString texte = QStringLiteral(
        "tavelin://enroler?code=K7QP-2X9D&jeton=8f3c1e0a9b7d4c26&serveur=http%3A%2F%2F192.168.1.20%3A8080");
    QrEnrolement qr(texte);
    QVERIFY(qr.code());
    AffichageProvisoire affichage;
    for (const Palette *palette : {&paletteClaire, &paletteSombre}) {
        affichage.palette(*palette);
        // Each palette gets its own directory, removed at the end of the round, so the second pass
        // cannot read the first picture.
        QTemporaryDir dossier;
        const QString image = dossier.filePath(QStringLiteral("qr.png"));
        QVERIFY(qr.grab().save(image));
        // Comparing with a one-item list requires a single code in the picture and the exact text,
        // percent signs included.
        QCOMPARE(decoderCodes(image), QStringList{texte});
    }
}

void TestDialogueEnrolement::blocsALaLigne_data()
{
    QTest::addColumn<int>("largeurFenetre");
    QTest::addColumn<bool>("dessous");
    QTest::addRow("fenêtre large") << 1200 << false;
    QTest::addRow("fenêtre étroite") << 560 << true;
}

void TestDialogueEnrolement::blocsALaLigne()
{
    QFETCH(int, largeurFenetre);
    QFETCH(bool, dessous);
    QVERIFY(ouvrirDialogue(Reponse::json(enrolementJson(qrLocal, 125))));
    // Resized after opening, so the layout has to rearrange blocks that are already in place.
    banc_->fenetre.resize(largeurFenetre, 860);
    QWidget *qr = dialogue()->findChild<QWidget *>(QStringLiteral("qr-enrolement"));
    // The column has no name of its own here, so it is reached as the parent of the PIN text.
    QWidget *colonnePin = dialogue()->findChild<TextePeint *>(QStringLiteral("pin-enrolement"))->parentWidget();
    QVERIFY(qr && colonnePin);
    // Côte à côte quand la place y est ; sinon la colonne du PIN passe sous le QR, entière.
    QTRY_COMPARE(colonnePin->y() >= qr->y() + qr->height(), dessous);
    // The right edge of the column must stay inside its container, or the PIN would be cut off.
    QTRY_VERIFY(colonnePin->parentWidget()->width() >= colonnePin->x() + colonnePin->width());
    QVERIFY(colonnePin->height() > 0);
    banc_->capturer(QStringLiteral("enrolement-blocs-") + QString::number(largeurFenetre));
}

// The first size is short of height with enlarged text. The second has the width at which the PIN
// column already drops below the QR, which makes the content taller still.
void TestDialogueEnrolement::piedAtteignable_data()
{
    QTest::addColumn<QSize>("taille");
    QTest::addColumn<double>("facteur");
    QTest::addRow("basse, texte très grand") << QSize(1280, 640) << 1.3;
    QTest::addRow("étroite et basse") << QSize(560, 600) << 1.0;
}

// Dans une fenêtre trop basse pour lui, le dialogue tient dans la fenêtre : son corps défile,
// « Terminé » reste visible et ferme.
void TestDialogueEnrolement::piedAtteignable()
{
    QFETCH(QSize, taille);
    QFETCH(double, facteur);
    const AffichageProvisoire affichage(facteur);
    QVERIFY(ouvrirDialogue(Reponse::json(enrolementJson(qrLocal, 125))));
    banc_->fenetre.resize(taille);
    auto *termine = dialogue()->findChild<QAbstractButton *>(QStringLiteral("enrolement-termine"));
    QVERIFY(termine);
    // Converts a widget's area to window coordinates, so that widgets with different parents can
    // be compared.
    const auto dansFenetre = [](const QWidget *vue) {
        return QRect(vue->mapTo(vue->window(), QPoint(0, 0)), vue->size());
    };
    QTRY_VERIFY(termine->isVisible() && dansFenetre(dialogue()).height() <= taille.height());
    QTRY_VERIFY(dansFenetre(dialogue()).contains(dansFenetre(termine)));
    QVERIFY(banc_->fenetre.rect().contains(dansFenetre(termine)));
    // Rien n'est rogné : ce que le corps cache se rejoint en défilant, entier.
    const auto rejoindre = [](QWidget *vue) {
        // Climbs to the nearest scroll area and scrolls the widget into view without margin. A
        // widget outside any scroll area is simply checked where it stands.
        for (QWidget *w = vue->parentWidget(); w; w = w->parentWidget())
            if (auto *zone = qobject_cast<QScrollArea *>(w)) {
                zone->ensureWidgetVisible(vue, 0, 0);
                break;
            }
        // The visible region is clipped by the ancestors, so it equals the full rectangle only
        // when no part is hidden. A widget larger than the scrolling view would never pass.
        return vue->visibleRegion().boundingRect() == vue->rect();
    };
    QWidget *colonnePin = dialogue()->findChild<TextePeint *>(QStringLiteral("pin-enrolement"))->parentWidget();
    for (QWidget *vue : {colonnePin, dialogue()->findChild<QWidget *>(QStringLiteral("qr-enrolement")),
                         dialogue()->findChild<QWidget *>(QStringLiteral("enrolement-afficher-code"))}) {
        QVERIFY(vue);
        // Every retry scrolls again, which leaves the layout time to settle after the resize.
        QTRY_VERIFY2(rejoindre(vue), qPrintable(vue->objectName()));
    }
    banc_->capturer(QStringLiteral("enrolement-fenetre-basse-") + QString::number(taille.width()));
    // Clicked after the body has been scrolled: the button must still be within reach and end the
    // coroutine.
    QTest::mouseClick(termine, Qt::LeftButton);
    QTRY_VERIFY(fini_);
}

QTEST_MAIN(TestDialogueEnrolement)
#include "tst_dialogue_enrolement.moc"
