// Le formulaire de sortie contre le serveur factice : champs selon le motif et l'accès, aperçu
// différé de 350 ms, réponse périmée laissée, aperçu mal formé montré comme erreur, effet lu.

#include "locations/effet_sortie.h"
#include "locations/formulaire_sortie.h"
#include "socle/taches.h"
#include "support/affichage_provisoire.h"
#include "support/banc_ecran.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/champ_montant.h"
#include "ui/formatage.h"
#include "ui/glossaire_aide.h"
#include "ui/saisie.h"
#include "ui/services_fichiers.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The id 10 in both paths must match the asset built by bienEnService(), otherwise the form would
// call a path that has no prepared reply. Preview and submission are counted on separate paths, so
// a preview never passes for a submission.
const QString cheminApercu = QStringLiteral("/api/dossiers/3/biens/10/sortie/apercu");
const QString cheminSortie = QStringLiteral("/api/dossiers/3/biens/10/sortie");

// Gives a complete preview that tests then spoil or vary. The exercice works as a label: values
// such as "ancien" and "récent" tell which reply the form kept.
Json apercuJson(const std::string &exercice, qint64 plusValue = 50000)
{
    // The default amounts agree with each other: 850000 − 437000 = 413000 of net value, and 463000
    // − 413000 = 50000 of gain. Passing another plusValue changes that one key and leaves the
    // rest, so a test on the gain must expect the served figure and not one recomputed from the
    // price.
    return Json{
        {"data",
         {{"exercice", exercice},
          {"comptable",
           {{"valeur_origine", 850000}, {"dotation_complementaire", 12000}, {"cumul", 437000}, {"vnc", 413000}}},
          {"produit", {{"nature", "prix"}, {"montant", 463000}}},
          {"tva", {{"reversee", 0}, {"raison", ""}}},
          {"plus_value_comptable", plusValue},
          {"ecritures", Json::array()},
          {"avertissements", Json::array()}}}};
}

// Returned by value, so a test can alter its own copy, as designationSansFin does with the
// designation, without touching the others.
Bien bienEnService()
{
    Bien b;
    b.id = 10;
    b.designation = QStringLiteral("Poste de travail comptable");
    b.statut = StatutBien::actif;
    return b;
}

// Comparing the serialised text keeps JSON types apart: null gives null, 0 gives 0, and the string
// "0" keeps its quotes. On failure QCOMPARE can then print both sides as readable strings.
QString texteJson(const Json &valeur)
{
    return QString::fromStdString(valeur.dump());
}

} // namespace

// Each test opens the form through ouvrir(), which builds a fresh bench, then acts on the fields
// and reads the requests received by the fake server. Two kinds of time are mixed: the preview
// delay follows the bench clock and elapses with avancer(), while replies and repaints need the
// real event loop, hence the QTRY_ macros. Replies must be prepared before the clock is moved,
// because moving it is what lets the preview leave.
class TestFormulaireSortie : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row, even when a check has
    // returned early. Requests counted in one row therefore cannot leak into the next.
    void cleanup() { banc_.reset(); }

    void champsSelonMotif_data();
    void champsSelonMotif();
    void sansMontantsNiChampsNiApercu();
    void deuxSaisiesUnSeulApercu();
    void reponsePerimeeLaissee();
    void apercuMalFormeMontre();
    void droitsSuivis();
    void effetLu_data();
    void effetLu();
    void ecrituresGardeesDUnApercuALAutre();
    void focusGardeQuandLApercuArrive();
    void refusSousUneCleNonMontree_data();
    void refusSousUneCleNonMontree();
    void refusGardeLaSaisie_data();
    void refusGardeLaSaisie();
    void designationSansFin();

private:
    // Returns null when the bench is not ready or the form stays hidden, so callers check the
    // pointer before using it. The pointer does not give ownership, and a form closed after an
    // accepted submission may be gone.
    FormulaireSortie *ouvrir(QStringList permissions, bool voirMontants = true, std::vector<Surcharge> surcharges = {},
                             QSize taille = QSize(1280, 860), Bien bien = bienEnService());
    // Reads the server again at each call, which lets QTRY_COMPARE poll it. The list covers
    // everything since the bench was created, so a test that has already caused previews compares
    // with an earlier count.
    QList<RequeteRecue> apercus() const { return banc_->serveur.requetes("POST", cheminApercu); }

    // Empty until ouvrir() fills it and again after cleanup(); apercus() dereferences it unchecked
    // and so is only usable once a form has been opened.
    std::unique_ptr<BancEcran> banc_;
};

// Builds the bench, prepares a valid preview, shows a host widget and starts the dialogue on it,
// then waits until the form is visible.
FormulaireSortie *TestFormulaireSortie::ouvrir(QStringList permissions, bool voirMontants,
                                               std::vector<Surcharge> surcharges, QSize taille, Bien bien)
{
    banc_ = std::make_unique<BancEcran>(OptionsBanc{.permissions = permissions,
                                                    .voirMontants = voirMontants,
                                                    .taille = taille,
                                                    .surcharges = std::move(surcharges)});
    if (!banc_->pret())
        return nullptr;
    // Opening the form is enough to schedule a preview, even if nothing is typed, so a valid reply
    // has to be in place beforehand. A test wanting another reply replaces this one after ouvrir()
    // and before advancing the clock.
    banc_->serveur.repondre("POST", cheminApercu, Reponse::json(apercuJson("2026")));
    QWidget *hote = banc_->montrer(new QWidget);
    // The lambda captures nothing and receives all it needs as parameters. A coroutine copies its
    // parameters into its own frame, whereas captures stay in the lambda object, a temporary
    // destroyed at the end of this statement while the coroutine may still be suspended.
    lancer([](QWidget *h, Conteneur *c, Bien b) -> QCoro::Task<> {
        co_await ouvrirFormulaireSortie(h, *c, std::move(b));
    }(hote, banc_->conteneur.get(), std::move(bien)));
    // qWaitFor processes events while it polls, which the coroutine needs in order to progress; a
    // plain loop would block it. The limit is 5 s of real time.
    if (!QTest::qWaitFor([&] { return banc_->visible(QStringLiteral("formulaire-sortie")); }, 5000))
        return nullptr;
    return banc_->trouver<FormulaireSortie>(QStringLiteral("formulaire-sortie"));
}

// All rows are given the same input: price 250000, indemnity 90000 and taxed sale ticked. The
// envoye column holds what must be left of it for the motive.
void TestFormulaireSortie::champsSelonMotif_data()
{
    QTest::addColumn<QString>("motif");
    QTest::addColumn<QStringList>("visibles");
    QTest::addColumn<QStringList>("caches");
    QTest::addColumn<Json>("envoye");

    // An explicit null is expected: an amount that does not apply is sent with its key, neither
    // omitted nor replaced by 0.
    const Json nul(nullptr);
    QTest::addRow("cession") << "cession" << QStringList{"prix_cession", "cession-taxee"} << QStringList{"indemnite"}
                             << Json{{"prix_cession", 250000}, {"indemnite", nul}, {"cession_taxee", true}};
    QTest::addRow("mise au rebut : prix sans TVA")
        << "mise_au_rebut" << QStringList{"prix_cession"} << QStringList{"indemnite", "cession-taxee"}
        << Json{{"prix_cession", 250000}, {"indemnite", nul}, {"cession_taxee", false}};
    // The typed 250000 must come out as null and the tick as false, while 90000 goes through:
    // hiding a field also removes its value from what is sent.
    QTest::addRow("vol : indemnité, le prix tapé ne part pas")
        << "vol" << QStringList{"indemnite"} << QStringList{"prix_cession", "cession-taxee"}
        << Json{{"prix_cession", nul}, {"indemnite", 90000}, {"cession_taxee", false}};
    QTest::addRow("don : aucun montant") << "don" << QStringList{}
                                         << QStringList{"prix_cession", "indemnite", "cession-taxee"}
                                         << Json{{"prix_cession", nul}, {"indemnite", nul}, {"cession_taxee", false}};
}

// Fills every field first and chooses the motive afterwards, so that the fields about to be hidden
// really hold a value. With empty fields, the null amounts would prove nothing about the
// filtering.
void TestFormulaireSortie::champsSelonMotif()
{
    QFETCH(QString, motif);
    QFETCH(QStringList, visibles);
    QFETCH(QStringList, caches);
    QFETCH(Json, envoye);
    FormulaireSortie *f = ouvrir({QStringLiteral("sorties.demander")});
    QVERIFY(f);
    f->etat().prix->saisir(QStringLiteral("250000"));
    f->etat().indemnite->saisir(QStringLiteral("90000"));
    f->definirCessionTaxee(true);
    f->choisirMotif(motif);
    QTRY_COMPARE(f->etat().motif, motif);
    // The display follows the motive through the event loop, hence the retries. For "don" this
    // list is empty and only the hidden fields are checked.
    for (const QString &cle : visibles)
        QTRY_VERIFY2(banc_->visible(cle), qPrintable(cle));
    for (const QString &cle : caches)
        QTRY_VERIFY2(!banc_->visible(cle), qPrintable(cle));
    // No date has been typed; the expected date_sortie is the day of the moment passed here,
    // written as year-month-day.
    const Json champs = f->champsSortie(QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
    QCOMPARE(texteJson(champs["motif"]), texteJson(Json(motif.toStdString())));
    QCOMPARE(texteJson(champs["date_sortie"]), texteJson(Json("2026-03-14")));
    // Each listed key must exist in champs: it is a const object, and reading a missing key from a
    // const JSON object is not allowed, unlike on a mutable one, where it would create a null.
    for (const auto &[cle, valeur] : envoye.items())
        QCOMPARE(texteJson(champs[cle]), texteJson(valeur));
}

// Without the right to see amounts, the form must neither show nor ask for any: no field, no
// waiting panel, no preview request, and nulls in the submission.
void TestFormulaireSortie::sansMontantsNiChampsNiApercu()
{
    FormulaireSortie *f = ouvrir({QStringLiteral("sorties.demander")}, false);
    QVERIFY(f);
    // Far more than the 350 ms delay, so a scheduled preview would have had time to leave.
    banc_->horloge->avancer(2s);
    // No motive is chosen, so the form is on "cession", the motive that normally shows both of
    // these fields. Their absence therefore comes from the missing right and not from the motive.
    QVERIFY(!banc_->visible(QStringLiteral("prix_cession")));
    QVERIFY(!banc_->visible(QStringLiteral("cession-taxee")));
    QVERIFY(!banc_->visible(QStringLiteral("attente-apercu-sortie")));
    banc_->serveur.repondre(
        "POST", cheminSortie,
        Reponse::json(Json{{"sortie", {{"id", 5}, {"motif", "cession"}, {"statut", "en_attente"}}}}, 201));
    // A note made only of spaces counts as empty and must be sent as null.
    f->etat().note->saisir(QStringLiteral("   "));
    f->envoyer();
    QTRY_COMPARE(banc_->serveur.requetes("POST", cheminSortie).size(), 1);
    // The body is copied out of the temporary request list, which dies at the end of the
    // statement. It is read as JSON because no document is attached; with one, the values travel
    // as separate parts, as refusGardeLaSaisie reads them.
    const Json corps = *banc_->serveur.requetes("POST", cheminSortie).first().json;
    QCOMPARE(texteJson(corps["prix_cession"]), texteJson(Json(nullptr)));
    QCOMPARE(texteJson(corps["indemnite"]), texteJson(Json(nullptr)));
    QCOMPARE(texteJson(corps["cession_taxee"]), texteJson(Json(false)));
    QCOMPARE(texteJson(corps["note"]), texteJson(Json(nullptr)));
    // Checked last, so that it covers the 2 s of waiting and the submission as well.
    QVERIFY(apercus().isEmpty());
}

// The delay restarts at each input. After 100 + 349 ms the first input is 449 ms old but the
// second only 349, so nothing has left; one more millisecond completes 350 and sends a single
// request.
void TestFormulaireSortie::deuxSaisiesUnSeulApercu()
{
    FormulaireSortie *f = ouvrir({QStringLiteral("sorties.demander")});
    QVERIFY(f);
    f->etat().prix->saisir(QStringLiteral("100000"));
    banc_->horloge->avancer(100ms);
    f->etat().prix->saisir(QStringLiteral("250000"));
    banc_->horloge->avancer(349ms);
    // Lets anything already due run before the list is checked; otherwise an early request could
    // be pending and go unnoticed.
    QCoreApplication::processEvents();
    QVERIFY(apercus().isEmpty());
    banc_->horloge->avancer(1ms);
    QTRY_COMPARE(apercus().size(), 1);
    // The single request carries the second price, 250000: the value is read when the delay ends,
    // not when the first key was typed.
    QCOMPARE(texteJson((*apercus().first().json)["prix_cession"]), texteJson(Json(250000)));
    // The preview body leaves the note key out altogether, whereas the submission sends it even
    // when null.
    QVERIFY(!apercus().first().json->contains("note"));
    QTRY_VERIFY(banc_->visible(QStringLiteral("apercu-sortie")));
}

// Crosses two replies: the first request gets the slow one, the second overtakes it, and the form
// must keep the reply to its latest request whatever the order of arrival.
void TestFormulaireSortie::reponsePerimeeLaissee()
{
    FormulaireSortie *f = ouvrir({QStringLiteral("sorties.demander")});
    QVERIFY(f);
    // Replies are given out in request order: the first preview receives "ancien", held back by
    // 400, and the second "récent" straight away.
    banc_->serveur.repondreSuite("POST", cheminApercu,
                                 {Reponse::json(apercuJson("ancien")).apres(400), Reponse::json(apercuJson("récent"))});
    banc_->horloge->avancer(350ms);
    // Waiting for the first request to reach the server before typing guarantees that it takes the
    // slow reply. Typing too early would merge both inputs into one preview.
    QTRY_COMPARE(apercus().size(), 1);
    f->etat().prix->saisir(QStringLiteral("1"));
    banc_->horloge->avancer(350ms);
    QTRY_COMPARE(apercus().size(), 2);
    QTRY_VERIFY(f->etat().apercu.has_value());
    QCOMPARE(f->etat().apercu->exercice, QStringLiteral("récent"));
    // La réponse lente arrive après : elle ne remplace rien.
    QTRY_COMPARE_WITH_TIMEOUT(apercus().first().statutRepondu, 200, 3000);
    // The status only shows that the server has answered. This pause runs the event loop so that
    // the client can handle the late reply before the state is read again.
    QTest::qWait(100);
    QCOMPARE(f->etat().apercu->exercice, QStringLiteral("récent"));
}

// Puts three replies through the same form: one that must be refused, then two whose VAT part is
// unusable but tolerated.
void TestFormulaireSortie::apercuMalFormeMontre()
{
    FormulaireSortie *f = ouvrir({QStringLiteral("sorties.demander")});
    QVERIFY(f);
    // Une écriture sans date : l'aperçu est refusé, et le dit.
    Json ecritureSansDate = apercuJson("2026");
    // This entry has a label and no date, and the error message is expected to name the missing
    // key.
    ecritureSansDate["data"]["ecritures"] = Json::array({Json{{"libelle", "Cession"}}});
    banc_->serveur.repondre("POST", cheminApercu, Reponse::json(ecritureSansDate));
    banc_->horloge->avancer(350ms);
    QTRY_VERIFY(banc_->visible(QStringLiteral("apercu-erreur")));
    QVERIFY2(f->etat().erreurApercu->contains(QStringLiteral("date")), qPrintable(*f->etat().erreurApercu));
    // The refused preview leaves no value at all. The next step relies on it: an apercu that
    // appears later can only come from the next reply.
    QVERIFY(!f->etat().apercu);

    // Une partie TVA d'un autre type que l'objet, puis absente : l'aperçu se montre avec une TVA
    // nulle, sans erreur.
    Json tvaEnListe = apercuJson("2026");
    // The 50 sits inside a list where an object is expected. It must be ignored and the VAT read
    // as 0, as the check below requires.
    tvaEnListe["data"]["tva"] = Json::array({Json{{"reversee", 50}}});
    banc_->serveur.repondre("POST", cheminApercu, Reponse::json(tvaEnListe));
    // Preparing a reply sends nothing; only a changed field schedules another preview.
    f->etat().prix->saisir(QStringLiteral("1000"));
    banc_->horloge->avancer(350ms);
    QTRY_VERIFY(f->etat().apercu);
    QCOMPARE(f->etat().apercu->tvaReversee, 0);
    QVERIFY(!banc_->visible(QStringLiteral("apercu-erreur")));

    Json sansTva = apercuJson("2026");
    sansTva["data"].erase("tva");
    banc_->serveur.repondre("POST", cheminApercu, Reponse::json(sansTva));
    // Here apercu is already filled by the previous step, so its presence no longer proves an
    // arrival. The test waits instead for one more request and for its 200 status.
    const qsizetype envoyes = apercus().size();
    f->etat().prix->saisir(QStringLiteral("2000"));
    banc_->horloge->avancer(350ms);
    QTRY_COMPARE(apercus().size(), envoyes + 1);
    QTRY_COMPARE(apercus().constLast().statutRepondu, 200);
    QTRY_VERIFY(f->etat().apercu);
    QCOMPARE(f->etat().apercu->tvaReversee, 0);
    QVERIFY(!banc_->visible(QStringLiteral("apercu-erreur")));
}

void TestFormulaireSortie::droitsSuivis()
{
    FormulaireSortie *f = ouvrir({QStringLiteral("sorties.demander")});
    QVERIFY(f);
    // Looks the label up at each call instead of keeping its pointer, so the retried check below
    // still reads the current one if it has been replaced.
    const auto sousTitre = [f] { return f->findChild<TextePeint *>(QStringLiteral("cadre-sous-titre"))->texte(); };
    QVERIFY(sousTitre().endsWith(QStringLiteral("la demande part au valideur, qui la confirme ou la refuse.")));
    // Les droits changent pendant que le formulaire est ouvert : l'annonce suit.
    banc_->changerDroits({QStringLiteral("sorties.demander"), QStringLiteral("sorties.valider")}, true);
    // The same form, still open, must change its sentence: someone who may also approve is told
    // about the missing document, no longer about an approver. The change arrives through the
    // event loop, hence the retries.
    QTRY_VERIFY(sousTitre().endsWith(QStringLiteral("sans sa pièce, la sortie reste en attente.")));
}

// Covers both sides of the sign test: −150000 reads as a loss, and 0 falls on the gain side.
void TestFormulaireSortie::effetLu_data()
{
    QTest::addColumn<qint64>("plusValue");
    QTest::addColumn<QString>("libelle");
    QTest::addRow("moins-value") << qint64(-150000) << QStringLiteral("Moins-value comptable");
    QTest::addRow("nulle") << qint64(0) << QStringLiteral("Plus-value comptable");
}

// The sign is carried by the label alone, the amount being shown as an absolute value: −150000
// gives "Moins-value comptable" beside the formatted 150000.
void TestFormulaireSortie::effetLu()
{
    QFETCH(qint64, plusValue);
    QFETCH(QString, libelle);
    FormulaireSortie *f = ouvrir({QStringLiteral("sorties.demander")});
    QVERIFY(f);
    // Replaces the default reply, whose gain is 50000, before the clock releases the preview.
    banc_->serveur.repondre("POST", cheminApercu, Reponse::json(apercuJson("2026", plusValue)));
    banc_->horloge->avancer(350ms);
    QTRY_VERIFY(banc_->visible(QStringLiteral("apercu-sortie")));
    auto *effet = banc_->trouver<EffetSortie>(QStringLiteral("apercu-sortie"));
    // findChildren searches at every depth, so a label is found wherever the panel's layout puts
    // it.
    QStringList textes;
    for (auto *t : effet->findChildren<TextePeint *>())
        textes << t->texte();
    QVERIFY2(textes.contains(libelle), qPrintable(textes.join(u'|')));
    QVERIFY(textes.contains(QStringLiteral("Prix de cession")));
    // The served preview contains no fiscal value, so its line must be left out and not shown with
    // a zero.
    QVERIFY(!textes.contains(QStringLiteral("Valeur nette fiscale")));
    auto *valeur = effet->findChild<TextePeint *>(QStringLiteral("plus-value-comptable"));
    QVERIFY(valeur);
    QCOMPARE(valeur->texte(), formaterMontant(qAbs(plusValue)));
    banc_->capturerDeuxPalettes(QStringLiteral("formulaire-sortie-") + QString::number(qAbs(plusValue)));
}

// Le panneau n'est pas refait à chaque aperçu : les écritures ouvertes le restent.
void TestFormulaireSortie::ecrituresGardeesDUnApercuALAutre()
{
    FormulaireSortie *f = ouvrir({QStringLiteral("sorties.demander")});
    QVERIFY(f);
    banc_->horloge->avancer(350ms);
    QTRY_VERIFY(banc_->visible(QStringLiteral("apercu-sortie")));
    // The guarded pointer becomes null if the panel is destroyed, which is how a rebuild is
    // detected further down.
    QPointer<EffetSortie> effet = banc_->trouver<EffetSortie>(QStringLiteral("apercu-sortie"));
    effet->basculerEcritures();
    // The year 2027 marks the second preview, as its amounts are the same as in the first.
    banc_->serveur.repondre("POST", cheminApercu, Reponse::json(apercuJson("2027")));
    f->etat().prix->saisir(QStringLiteral("463000"));
    f->choisirMotif(QStringLiteral("mise_au_rebut"));
    banc_->horloge->avancer(350ms);
    QTRY_COMPARE(f->etat().apercu->exercice, QStringLiteral("2027"));
    // Runs the deletions postponed by deleteLater(). Without it, a replaced panel could still
    // exist at this point and the guarded pointer would wrongly seem to have kept it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(effet);
    // Having survived is not enough: the panel found by name must also be that same object, not a
    // second one placed beside it.
    QCOMPARE(banc_->trouver<EffetSortie>(QStringLiteral("apercu-sortie")), effet.data());
    QVERIFY(effet->ecrituresVisibles());
    QCOMPARE(effet->findChild<QAbstractButton *>(QStringLiteral("voir-ecritures-sortie"))->text(),
             QStringLiteral("Masquer les écritures"));
    QVERIFY(effet->isVisible());
}

// L'aperçu qui arrive pendant la frappe met à jour son panneau seul : le champ du prix reste le
// même, garde le focus, et les touches suivantes y vont.
void TestFormulaireSortie::focusGardeQuandLApercuArrive()
{
    FormulaireSortie *f = ouvrir({QStringLiteral("sorties.demander")});
    QVERIFY(f);
    // The named widget is the whole amount field; the focus and the keys belong to the line edit
    // inside it.
    QPointer<QLineEdit> ligne = banc_->trouver<QWidget>(QStringLiteral("prix_cession"))->findChild<QLineEdit *>();
    QVERIFY(ligne);
    ligne->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), ligne.data());
    QTest::keyClicks(ligne, QStringLiteral("12"));
    const int avant = int(apercus().size());
    banc_->horloge->avancer(350ms);
    QTRY_COMPARE(int(apercus().size()), avant + 1);
    QTRY_VERIFY(banc_->visible(QStringLiteral("apercu-sortie")));
    // Completes postponed deletions and pending events, so that a rebuilt field would already have
    // lost its line edit and the focus.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(ligne);
    QCOMPARE(QApplication::focusWidget(), ligne.data());
    QTest::keyClicks(ligne, QStringLiteral("5"));
    // "12" typed before the preview and "5" after it must give 125. If the cursor had gone back to
    // the start, the result would be 512. The text is parsed first, so digit grouping does not
    // matter.
    QCOMPARE(lireMontantSaisi(f->etat().prix->texte()), std::optional<qint64>(125));
}

// Two ways for a key to have no field: prix_cession loses its own when amounts are hidden, and
// cession_taxee has none that can show an error even when they are visible.
void TestFormulaireSortie::refusSousUneCleNonMontree_data()
{
    QTest::addColumn<bool>("voirMontants");
    QTest::addColumn<QString>("cle");
    QTest::addRow("un prix sans droit de voir les montants") << false << QStringLiteral("prix_cession");
    QTest::addRow("la TVA de la cession, sans champ") << true << QStringLiteral("cession_taxee");
}

// Un refus rangé sous une clé qu'aucun champ ne montre se lit sur la ligne générale ; ce qui
// est tapé reste.
void TestFormulaireSortie::refusSousUneCleNonMontree()
{
    QFETCH(bool, voirMontants);
    QFETCH(QString, cle);
    FormulaireSortie *f = ouvrir({QStringLiteral("sorties.demander")}, voirMontants);
    QVERIFY(f);
    const QString message = QStringLiteral("Ce bien ne peut pas sortir ainsi.");
    banc_->serveur.repondre(
        "POST", cheminSortie,
        Reponse::json(
            Json{{"message", message.toStdString()}, {"errors", {{cle.toStdString(), {message.toStdString()}}}}}, 422));
    f->etat().note->saisir(QStringLiteral("Vendu à M. Traoré"));
    f->envoyer();
    QTRY_COMPARE(banc_->serveur.requetes("POST", cheminSortie).size(), 1);
    // The server records the request before the form has handled the reply; the state is only
    // worth reading once the submission is over.
    QTRY_VERIFY(!f->etat().enCours);
    QTRY_VERIFY(f->erreur().has_value());
    QCOMPARE(*f->erreur(), message);
    QCOMPARE(f->etat().note->texte(), QStringLiteral("Vendu à M. Traoré"));
    QVERIFY(banc_->visible(QStringLiteral("note")));
    // L'aide de la pièce suit le motif.
    QStringList textes;
    for (const TextePeint *t : f->findChildren<TextePeint *>())
        textes << t->texte();
    // The motive was never changed, so the help must name the document required for "cession".
    QVERIFY(textes.contains(QStringLiteral("Joignez ") + pieceRequisePourMotif(QStringLiteral("cession")) +
                            QStringLiteral(" (PDF ou photo) : une sortie n’est validée qu’avec sa pièce.")));
    banc_->capturerDeuxPalettes(QStringLiteral("sortie-refus-") + cle);
}

void TestFormulaireSortie::refusGardeLaSaisie_data()
{
    QTest::addColumn<double>("facteur");
    QTest::addRow("texte normal") << 1.0;
    QTest::addRow("texte très grand") << 1.3;
}

// Une sortie refusée par le serveur laisse le formulaire ouvert avec tout ce qui a été saisi :
// motif, date, prix, note et pièce ; l'erreur sous son champ ; le second envoi repart avec les
// mêmes valeurs. Au texte normal et au plus grand, dans une fenêtre de 1280 × 800.
void TestFormulaireSortie::refusGardeLaSaisie()
{
    QFETCH(double, facteur);
    // Created before the form opens, so the form is laid out at this text size, and kept in a
    // local so that it lasts for the whole function.
    const AffichageProvisoire affichage(facteur);
    std::vector<Surcharge> surcharges;
    // Replaces the file picker with a coroutine that returns a small document at once; a real
    // dialogue would wait for a user.
    surcharges.push_back(
        surcharger(choisirPieceProvider, ChoisirPiece([](bool) -> QCoro::Task<std::optional<FichierNomme>> {
                       co_return FichierNomme{QStringLiteral("facture de cession.pdf"), "%PDF-1.4"};
                   })));
    FormulaireSortie *f = ouvrir({QStringLiteral("sorties.demander")}, true, std::move(surcharges), QSize(1280, 800));
    QVERIFY(f);
    // The second submission succeeds and may destroy the form. From then on f could dangle,
    // whereas this pointer becomes null.
    QPointer<FormulaireSortie> formulaire = f;
    f->choisirMotif(QStringLiteral("mise_au_rebut"));
    f->etat().date->saisir(QStringLiteral("15/03/2026"));
    f->etat().prix->saisir(QStringLiteral("463 000"));
    f->etat().note->saisir(QStringLiteral("Vendu à la casse de Yopougon"));
    QTest::mouseClick(banc_->trouver<QAbstractButton>(QStringLiteral("joindre-piece-sortie")), Qt::LeftButton);
    QTRY_VERIFY(f->etat().piece.has_value());
    const QString message = QStringLiteral("Le prix de vente dépasse la valeur d’origine.");
    // The general message and the one under prix_cession differ on purpose, which makes it
    // possible to check that the field shows its own.
    banc_->serveur.repondre(
        "POST", cheminSortie,
        Reponse::json(Json{{"message", "Données invalides."}, {"errors", {{"prix_cession", {message.toStdString()}}}}},
                      422));
    // The field may display the amount its own way, so the later check compares with the text it
    // showed before sending, not with the typed literal. The line below makes sure that it is
    // worth 463000.
    const QString prixTape = f->etat().prix->texte();
    QCOMPARE(lireMontantSaisi(prixTape), std::optional<qint64>(463000));
    f->envoyer();
    QTRY_COMPARE(banc_->serveur.requetes("POST", cheminSortie).size(), 1);
    QTRY_VERIFY(!f->etat().enCours);
    QVERIFY(formulaire);
    QVERIFY(banc_->visible(QStringLiteral("formulaire-sortie")));
    QCOMPARE(f->etat().motif, QStringLiteral("mise_au_rebut"));
    QCOMPARE(f->etat().date->texte(), QStringLiteral("15/03/2026"));
    QCOMPARE(f->etat().prix->texte(), prixTape);
    QCOMPARE(f->etat().note->texte(), QStringLiteral("Vendu à la casse de Yopougon"));
    QCOMPARE(f->etat().piece->first, QStringLiteral("facture de cession.pdf"));
    QVERIFY(banc_->visible(QStringLiteral("nom-piece-sortie")));
    // Le message sous le prix, pas sur la ligne générale.
    auto *prix = banc_->trouver<ChampMontant>(QStringLiteral("prix_cession"));
    QVERIFY(prix->texteErreur()->isVisibleTo(f));
    QCOMPARE(prix->texteErreur()->texte(), message);
    // An error shown under its field is not repeated on the general line, the reverse of
    // refusSousUneCleNonMontree.
    QVERIFY(!f->erreur());
    banc_->capturerDeuxPalettes(QStringLiteral("sortie-refusee-saisie-gardee-") +
                                QString::number(qRound(facteur * 100)));

    // Only the reply changes between the two submissions; nothing is typed again, so the second
    // one depends entirely on what the form kept.
    banc_->serveur.repondre(
        "POST", cheminSortie,
        Reponse::json(Json{{"sortie", {{"id", 5}, {"motif", "mise_au_rebut"}, {"statut", "en_attente"}}}}, 201));
    f->envoyer();
    QTRY_COMPARE(banc_->serveur.requetes("POST", cheminSortie).size(), 2);
    // Being destroyed or being hidden both count as closed. The pointer is tested first, which
    // also ends the wait if the form is already gone.
    QTRY_VERIFY(!formulaire || !banc_->visible(QStringLiteral("formulaire-sortie")));
    const QList<RequeteRecue> envois = banc_->serveur.requetes("POST", cheminSortie);
    for (const QString &champ : {QStringLiteral("motif"), QStringLiteral("date_sortie"), QStringLiteral("prix_cession"),
                                 QStringLiteral("note")})
        QCOMPARE(envois.at(1).partie(champ)->texte(), envois.at(0).partie(champ)->texte());
    // The values are converted for sending: "463 000" becomes 463000 and 15/03/2026 becomes
    // 2026-03-15. Comparing the two submissions alone would not catch the same wrong conversion
    // made twice.
    QCOMPARE(envois.at(1).partie(QStringLiteral("prix_cession"))->texte(), QStringLiteral("463000"));
    QCOMPARE(envois.at(1).partie(QStringLiteral("date_sortie"))->texte(), QStringLiteral("2026-03-15"));
    QVERIFY(envois.at(1).partie(QStringLiteral("piece")));
}

// Une désignation de 20 000 caractères : l'annonce garde sa fin lisible, la désignation coupée
// d'une ellipse, la phrase entière en infobulle ; le formulaire tient dans la fenêtre.
void TestFormulaireSortie::designationSansFin()
{
    Bien bien = bienEnService();
    bien.designation.clear();
    // 2000 repetitions of 11 characters plus the last 3 give 22003 characters, with spaces where
    // the text may wrap.
    for (int i = 0; i < 2000; ++i)
        bien.designation += QStringLiteral("Ordinateur ");
    // A marker at the very end: "Ordinateur fin" can only be found in a text that has not been
    // cut.
    bien.designation += QStringLiteral("fin");
    FormulaireSortie *f = ouvrir({QStringLiteral("sorties.demander")}, true, {}, QSize(1280, 800), bien);
    QVERIFY(f);
    auto *sousTitre = f->findChild<TextePeint *>(QStringLiteral("cadre-sous-titre"));
    QVERIFY(sousTitre);
    QVERIFY(
        sousTitre->texte().endsWith(QStringLiteral(" » : la demande part au valideur, qui la confirme ou la refuse.")));
    QVERIFY(sousTitre->texte().contains(QStringLiteral("…")));
    // Deux lignes de désignation, puis la fin de la phrase.
    QVERIFY(sousTitre->height() <= 4 * TextePeint::hauteurLigne(sousTitre->style()) + 1);
    // The whole sentence must stay readable somewhere; finding the marker here shows that the
    // tooltip was not shortened like the label.
    QVERIFY(sousTitre->toolTip().contains(QStringLiteral("Ordinateur fin")));
    QVERIFY(banc_->visible(QStringLiteral("date_sortie")));
    banc_->capturerDeuxPalettes(QStringLiteral("sortie-designation-longue"));
}

QTEST_MAIN(TestFormulaireSortie)
#include "tst_formulaire_sortie.moc"
