// Le formulaire « Nouveau bon » contre le serveur factice : contrôles locaux et ligne d'erreur,
// corps envoyé selon la nature, recherche des biens (deux caractères, 300 ms, réponse périmée
// laissée, 8 résultats), erreurs du serveur sous leurs champs, rafraîchissements, captures.

#include "banc_mouvements.h"
#include "locations/bon_formulaire.h"
#include "locations/bons_provider.h"
#include "locations/ecran_mouvements.h"
#include "locations/historique_mouvements.h"
#include "model/lectures_bien.h"
#include "model/tableau_de_bord_provider.h"
#include "socle/taches.h"
#include "support/outils_api.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_texte.h"
#include "ui/champ_titre_section.h"
#include "ui/controleur_formulaire.h"
#include "ui/puce_choix.h"
#include "ui/saisie_iconee.h"
#include "ui/texte_peint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

using namespace banc_mouvements;
using namespace std::chrono_literals;

namespace {

// Serves both to set the answers and to find the searches in the log, so the two cannot drift
// apart.
const QString cheminBiens = QStringLiteral("/api/dossiers/3/biens");

// The number is padded to six digits: id 1 gives PDP-000001. Only bien 1 has a holder; the others
// send null, so both forms of the field are read by the form.
Json bienJson(qint64 id)
{
    return Json{{"id", id},
                {"numero", "PDP-" + QString::number(id).rightJustified(6, QLatin1Char('0')).toStdString()},
                {"designation", "Ordinateur n° " + std::to_string(id)},
                {"lieu_id", 2},
                {"detenteur", id == 1 ? Json("Kouassi Yao") : Json(nullptr)},
                {"statut", "actif"}};
}

// Biens 1 to n on a single page, and an empty list when n is 0. Tests choose different sizes so
// that the number of results tells which answer was applied.
Json pageBiensJson(int n)
{
    Json data = Json::array();
    for (int i = 1; i <= n; ++i)
        data.push_back(bienJson(i));
    return Json{{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", n}}}};
}

// The same bien as bienJson() builds, but as the client's own type: same id, number and
// designation. A bien placed on the bon by a test therefore matches the search result with that
// id.
Bien bien(qint64 id)
{
    return Bien{.id = id,
                .numero = QStringLiteral("PDP-%1").arg(id, 6, 10, QLatin1Char('0')),
                .designation = QStringLiteral("Ordinateur n° ") + QString::number(id),
                .lieuId = 2};
}

} // namespace

// Opens the form over a bare widget through ouvrir(), fills it by its fields or by direct calls,
// then checks its state, its error messages and the requests sent. creationDepuisEcran() instead
// starts from the whole screen, to see what is read again afterwards. Two kinds of error are told
// apart throughout: erreur() is the general line, and formulaire().erreurDe() belongs to one
// field. The search delay follows the bench clock, so it only elapses when a test advances it.
class TestFormulaireBon : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { banc_.reset(); }

    void ouvertAvecUnBien();
    void controlesLocaux();
    void natureGardeLesSaisies();
    void corpsEnvoye_data();
    void corpsEnvoye();
    void rechercheUnCaractere();
    void rechercheReponsePerimee();
    void rechercheAncienneReponseAvant();
    void rechercheHuitResultats();
    void resultatDejaChoisi();
    void resultatsAuClavier();
    void erreursDuServeur_data();
    void erreursDuServeur();
    void creationDepuisEcran_data();
    void creationDepuisEcran();
    void fermeturePendantEnvoi_data();
    void erreurPartQuandCorrigee_data();
    void erreurPartQuandCorrigee();
    void fermeturePendantEnvoi();
    void captures();

private:
    // The list holds the biens already on the bon when the form opens. Returns null if the form or
    // its list of places does not come within five seconds.
    FormulaireBon *ouvrir(QList<Bien> biens = {});
    // Only the creation requests. A size of 0 proves that a local check stopped the form before
    // the network.
    QList<RequeteRecue> envois() const { return banc_->serveur.requetes("POST", cheminBons); }
    void taperRecherche(const QString &texte);

    std::unique_ptr<BancEcran> banc_;
    QWidget *hote_ = nullptr;
};

FormulaireBon *TestFormulaireBon::ouvrir(QList<Bien> biens)
{
    banc_ = std::make_unique<BancEcran>(optionsAvec({QStringLiteral("biens.voir"), QStringLiteral("biens.modifier")}));
    if (!banc_->pret())
        return nullptr;
    repondreLectures(banc_->serveur, Json::array(), Json::array(), pageMouvementsJson(Json::array()));
    // The default answer of the search; tests that need another one replace it before typing.
    banc_->serveur.repondre("GET", cheminBiens, Reponse::json(pageBiensJson(3)));
    hote_ = banc_->montrer(new QWidget);
    // The values are passed as arguments and not captured. Arguments are copied into the
    // coroutine's frame, whereas captures live in the lambda, a temporary destroyed at the end of
    // this statement while the coroutine may still be suspended. The task is launched without
    // being awaited, so the test goes on while the form is open.
    lancer([](QWidget *hote, Conteneur *c, QList<Bien> b) -> QCoro::Task<> {
        co_await ouvrirFormulaireBon(hote, *c, std::move(b));
    }(hote_, banc_->conteneur.get(), std::move(biens)));
    if (!QTest::qWaitFor([&] { return banc_->visible(QStringLiteral("formulaire-bon")); }, 5000))
        return nullptr;
    auto *f = banc_->trouver<FormulaireBon>(QStringLiteral("formulaire-bon"));
    // Les lieux lus : la liste des choix est remplie.
    if (!QTest::qWaitFor([&] { return f->champLieu()->libellesMenu().size() >= 2; }, 5000))
        return nullptr;
    return banc_->trouver<FormulaireBon>(QStringLiteral("formulaire-bon"));
}

// Keys add to what the field already holds: "or" then "d" searches for "ord". The clock does not
// move, so no delayed search leaves until the test advances it.
void TestFormulaireBon::taperRecherche(const QString &texte)
{
    auto *f = banc_->trouver<FormulaireBon>(QStringLiteral("formulaire-bon"));
    QTest::keyClicks(f->champRecherche(), texte);
}

void TestFormulaireBon::ouvertAvecUnBien()
{
    // Bien 4 is not among the three the server would return, so it can only come from the list
    // passed at opening.
    FormulaireBon *f = ouvrir({bien(4)});
    QVERIFY(f);
    QCOMPARE(f->etat().biens.size(), 1);
    QCOMPARE(banc_->trouver<TitreSection>(QStringLiteral("bon-biens-entete"))->sousTitre()->texte(),
             QStringLiteral("1 bien sur ce bon"));
    QVERIFY(f->puceTransfert()->choisie());
    QVERIFY(banc_->trouver(QStringLiteral("bon-bien-4")));
}

void TestFormulaireBon::controlesLocaux()
{
    FormulaireBon *f = ouvrir();
    QVERIFY(f);
    // Both checks report at once instead of stopping at the first. The missing bien goes to the
    // general line, since no single field holds it; the missing place goes under its field.
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    QCOMPARE(f->erreur(), std::optional<QString>(QStringLiteral("Ajoutez au moins un bien.")));
    QCOMPARE(f->formulaire().erreurDe(QStringLiteral("lieu_id")),
             std::optional<QString>(QStringLiteral("Choisissez le lieu de destination.")));
    QCOMPARE(envois().size(), 0);

    // Affectation sans lieu acceptée, détenteur blanc refusé.
    f->choisirNature(true);
    f->ajouterBienAuBon(bien(1));
    // Three spaces count as empty. The place is left unset on purpose: it is required for a
    // transfer but optional for an assignment.
    f->champDetenteur()->controleur()->saisir(QStringLiteral("   "));
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    // The general error from the first attempt must be gone now that a bien has been added.
    QCOMPARE(f->erreur(), std::nullopt);
    QCOMPARE(f->formulaire().erreurDe(QStringLiteral("detenteur")),
             std::optional<QString>(QStringLiteral("Indiquez la personne qui reçoit les biens.")));
    QCOMPARE(f->formulaire().erreurDe(QStringLiteral("lieu_id")), std::nullopt);
    QCOMPARE(envois().size(), 0);
}

void TestFormulaireBon::natureGardeLesSaisies()
{
    FormulaireBon *f = ouvrir();
    QVERIFY(f);
    QCOMPARE(banc_->trouver<TitreSection>(QStringLiteral("bon-biens-entete"))->sousTitre()->texte(),
             QStringLiteral("Cherchez par n° d’étiquette, désignation, n° de série ou détenteur."));
    // Entry 1 is the place with id 2. In an assignment, "Le lieu ne change pas" takes the first
    // position and shifts the places by one, so the choice has to be kept by value and not by
    // index.
    f->champLieu()->choisirEntree(1);
    f->champDetenteur()->controleur()->saisir(QStringLiteral("Kouassi Yao"));
    QCOMPARE(f->champLieu()->libellesMenu().first().trimmed(), QStringLiteral("Secrétariat"));
    QTest::mouseClick(f->puceAffectation(), Qt::LeftButton);
    QVERIFY(f->etat().affectation);
    QVERIFY(f->puceAffectation()->choisie() && !f->puceTransfert()->choisie());
    // Les champs changent de libellé et d'ordre ; le lieu choisi et le détenteur restent.
    QCOMPARE(f->champLieu()->libellesMenu().first(), QStringLiteral("Le lieu ne change pas"));
    QCOMPARE(f->champLieu()->valeur(), std::optional<qint64>(2));
    QCOMPARE(f->champDetenteur()->controleur()->texte(), QStringLiteral("Kouassi Yao"));
    // Toucher la puce déjà choisie ne change rien.
    QTest::mouseClick(f->puceAffectation(), Qt::LeftButton);
    QVERIFY(f->etat().affectation);
    QTest::mouseClick(f->puceTransfert(), Qt::LeftButton);
    QVERIFY(!f->etat().affectation);
    QCOMPARE(f->champLieu()->valeur(), std::optional<qint64>(2));
}

// The body is compared as exact text, so the order of the keys counts as well. The biens stay in
// the order they were added: 2 given at opening, then 1.
void TestFormulaireBon::corpsEnvoye_data()
{
    QTest::addColumn<bool>("affectation");
    QTest::addColumn<QString>("detenteur");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("corps");
    // The holder loses its outer spaces, and the date typed day first, 02/03/2026, leaves as
    // 2026-03-02.
    QTest::addRow("transfert avec détenteur et date")
        << false << QStringLiteral("  Service achats ") << QStringLiteral("02/03/2026")
        << QStringLiteral(R"({"biens":[2,1],"nature":"transfert","lieu_id":1,"detenteur":"Service achats",)"
                          R"("motif":"Ouverture","date_prevue":"2026-03-02"})");
    // With no date typed, the key is left out of the body rather than sent empty or null.
    QTest::addRow("affectation avec lieu, sans date")
        << true << QStringLiteral("Kouassi Yao") << QString()
        << QStringLiteral(R"({"biens":[2,1],"nature":"affectation","lieu_id":1,"detenteur":"Kouassi Yao",)"
                          R"("motif":"Ouverture"})");
}

void TestFormulaireBon::corpsEnvoye()
{
    QFETCH(bool, affectation);
    QFETCH(QString, detenteur);
    QFETCH(QString, date);
    FormulaireBon *f = ouvrir({bien(2)});
    QVERIFY(f);
    banc_->serveur.repondre("POST", cheminBons, Reponse::json(Json{{"data", bonJson(9, "soumis")}}, 201));
    f->choisirNature(affectation);
    f->ajouterBienAuBon(bien(1));
    // Both indexes lead to place 1: it comes first in a transfer, and second in an assignment,
    // after the entry that leaves the place unchanged.
    f->champLieu()->choisirEntree(affectation ? 1 : 0);
    f->champDetenteur()->controleur()->saisir(detenteur);
    f->champMotif()->controleur()->saisir(QStringLiteral("Ouverture"));
    f->champDate()->controleur()->saisir(date);
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    QTRY_COMPARE(envois().size(), 1);
    QTEST(QString::fromUtf8(envois().first().corps), "corps");
    // A successful creation closes the form by itself.
    QTRY_VERIFY(!banc_->trouver(QStringLiteral("formulaire-bon")));
}

void TestFormulaireBon::rechercheUnCaractere()
{
    FormulaireBon *f = ouvrir();
    QVERIFY(f);
    banc_->serveur.effacerJournal();
    taperRecherche(QStringLiteral("o"));
    // 400 ms is well past the 300 ms delay, so the silence comes from the length of the text and
    // not from the clock. Nor may the form claim that there are no results for a search it did not
    // make.
    banc_->horloge->avancer(400ms);
    QCoreApplication::processEvents();
    QCOMPARE(banc_->lectures(cheminBiens).size(), 0);
    QVERIFY(!banc_->visible(QStringLiteral("bon-aucun-resultat")));
    taperRecherche(QStringLiteral("r"));
    banc_->horloge->avancer(299ms);
    QCoreApplication::processEvents();
    QCOMPARE(banc_->lectures(cheminBiens).size(), 0);
    banc_->horloge->avancer(1ms);
    QTRY_COMPARE(banc_->lectures(cheminBiens).size(), 1);
    // The search is limited on the server side: active biens, roots only, first page. Dropping one
    // of these parameters would change what can be put on a bon.
    const RequeteRecue r = banc_->lectures(cheminBiens).first();
    QCOMPARE(parametreOuVide(r, QStringLiteral("q")), QStringLiteral("or"));
    QCOMPARE(parametreOuVide(r, QStringLiteral("statut")), QStringLiteral("actif"));
    QCOMPARE(parametreOuVide(r, QStringLiteral("racines")), QStringLiteral("1"));
    QCOMPARE(parametreOuVide(r, QStringLiteral("page")), QStringLiteral("1"));
    QTRY_COMPARE(f->etat().resultats.size(), 3);
}

void TestFormulaireBon::rechercheReponsePerimee()
{
    FormulaireBon *f = ouvrir();
    QVERIFY(f);
    // La réponse pour « or » arrive après celle pour « ord ».
    banc_->serveur.repondreAvec("GET", cheminBiens, [](const RequeteRecue &r) {
        if (r.parametre(QStringLiteral("q")) == QStringLiteral("or"))
            return Reponse::json(pageBiensJson(5)).apres(400);
        return Reponse::json(pageBiensJson(2));
    });
    // Each search must have reached the server before the next one is typed, otherwise the delay
    // would merge them and there would be no outdated answer to ignore. The sizes differ, 5
    // against 2, so the count tells whose answer is shown.
    taperRecherche(QStringLiteral("or"));
    banc_->horloge->avancer(300ms);
    QTRY_COMPARE(banc_->lectures(cheminBiens).size(), 1);
    taperRecherche(QStringLiteral("d"));
    banc_->horloge->avancer(300ms);
    QTRY_COMPARE(banc_->lectures(cheminBiens).size(), 2);
    QTRY_COMPARE(f->etat().resultats.size(), 2);
    // La première réponse arrive enfin : elle est laissée.
    QTRY_VERIFY(!f->etat().recherche_enCours);
    // Longer than the 400 ms given to the slow answer, so it has had time to arrive. Without this
    // wait the test would end before the case it is about.
    QTest::qWait(500);
    QCOMPARE(f->etat().resultats.size(), 2);
}

// La réponse pour « or » arrive pendant la recherche de « ord » : la roue tourne encore et
// « Aucun bien » ne se dit pas avant la réponse qui compte.
void TestFormulaireBon::rechercheAncienneReponseAvant()
{
    FormulaireBon *f = ouvrir();
    QVERIFY(f);
    // The first answer is held and empty, the second never comes. Once the first is released, the
    // form has only an outdated empty list, the very case where "Aucun bien" could appear too
    // early.
    banc_->serveur.repondreAvec("GET", cheminBiens, [](const RequeteRecue &r) {
        if (r.parametre(QStringLiteral("q")) == QStringLiteral("or"))
            return Reponse::json(pageBiensJson(0)).retenir();
        return Reponse::jamais();
    });
    taperRecherche(QStringLiteral("or"));
    // The search is called directly, without going through the delay, so as to keep its task. A
    // QCoro task starts running when called; it is awaited further down to be sure the old answer
    // has been handled before the state is checked.
    QCoro::Task<> premiere = f->chercherBiensBon(QStringLiteral("or"));
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
    taperRecherche(QStringLiteral("d"));
    // Launched and not awaited, since its answer never comes.
    lancer(f->chercherBiensBon(QStringLiteral("ord")));
    QTRY_COMPARE(banc_->lectures(cheminBiens).size(), 2);
    QCOMPARE(banc_->serveur.relacher(), 1);
    attendre(std::move(premiere));
    QVERIFY(f->etat().recherche_enCours);
    QVERIFY(banc_->visible(QStringLiteral("bon-recherche-en-cours")));
}

void TestFormulaireBon::rechercheHuitResultats()
{
    FormulaireBon *f = ouvrir();
    QVERIFY(f);
    // Twelve received, eight kept, in the server's order: the last one is bien 8.
    banc_->serveur.repondre("GET", cheminBiens, Reponse::json(pageBiensJson(12)));
    taperRecherche(QStringLiteral("ordi"));
    banc_->horloge->avancer(300ms);
    QTRY_COMPARE(f->etat().resultats.size(), 8);
    QCOMPARE(f->etat().resultats.last().id, qint64(8));
}

void TestFormulaireBon::resultatDejaChoisi()
{
    FormulaireBon *f = ouvrir({bien(1)});
    QVERIFY(f);
    taperRecherche(QStringLiteral("ordi"));
    banc_->horloge->avancer(300ms);
    QTRY_VERIFY(banc_->trouver(QStringLiteral("bon-resultat-2")));
    // A bien already on the bon stays in the results but cannot be chosen, which prevents adding
    // it twice.
    QVERIFY(!banc_->trouver<QAbstractButton>(QStringLiteral("bon-resultat-1"))->isEnabled());
    QTest::mouseClick(banc_->trouver<QAbstractButton>(QStringLiteral("bon-resultat-2")), Qt::LeftButton);
    QTRY_COMPARE(f->etat().biens.size(), 2);
    // Choosing a result empties the search and its list, ready for the next bien.
    QCOMPARE(f->champRecherche()->text(), QString());
    QVERIFY(f->etat().resultats.isEmpty());
    f->retirerBienDuBon(1);
    QCOMPARE(f->etat().biens.size(), 1);
    QCOMPARE(f->etat().biens.first().id, qint64(2));
}

// Bas depuis la recherche passe au premier résultat actif, puis au suivant ; Haut revient ;
// Entrée ajoute le résultat au bon et rend le focus à la recherche.
void TestFormulaireBon::resultatsAuClavier()
{
    FormulaireBon *f = ouvrir({bien(1)});
    QVERIFY(f);
    f->champRecherche()->setFocus();
    taperRecherche(QStringLiteral("ordi"));
    banc_->horloge->avancer(300ms);
    QTRY_VERIFY(banc_->trouver(QStringLiteral("bon-resultat-3")));
    // The arrival of the results must not take the focus away from someone still typing.
    QTRY_VERIFY(f->champRecherche()->hasFocus());
    QTest::keyClick(f->champRecherche(), Qt::Key_Down);
    // Le premier résultat est déjà sur le bon : le focus va au deuxième.
    QTRY_COMPARE(QApplication::focusWidget(), banc_->trouver<QWidget>(QStringLiteral("bon-resultat-2")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTRY_COMPARE(QApplication::focusWidget(), banc_->trouver<QWidget>(QStringLiteral("bon-resultat-3")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTRY_COMPARE(QApplication::focusWidget(), banc_->trouver<QWidget>(QStringLiteral("bon-resultat-2")));
    // Result 1 is disabled and skipped, so result 2 is the first stop and Up from there returns to
    // the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTRY_VERIFY(f->champRecherche()->hasFocus());
    QTest::keyClick(f->champRecherche(), Qt::Key_Down);
    QTRY_COMPARE(QApplication::focusWidget(), banc_->trouver<QWidget>(QStringLiteral("bon-resultat-2")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(f->etat().biens.size(), 2);
    QCOMPARE(f->etat().biens.last().id, qint64(2));
    QTRY_VERIFY(f->champRecherche()->hasFocus());
}

void TestFormulaireBon::erreursDuServeur_data()
{
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<QString>("lieu");
    QTest::addColumn<QString>("generale");
    // The server repeats the text in "message" and under the field. Only the field shows it, and
    // the general line stays empty.
    QTest::addRow("sous un champ") << QByteArray(R"({"message":"Lieu fermé.","errors":{"lieu_id":["Lieu fermé."]}})")
                                   << QStringLiteral("Lieu fermé.") << QString();
    // Un refus rangé sous les biens se lit dans la ligne d'erreur, comme le contrôle local.
    QTest::addRow("sous les biens")
        << QByteArray(
               R"({"message":"Ce bien est déjà sur un bon.","errors":{"biens":["Ce bien est déjà sur un bon."]}})")
        << QString() << QStringLiteral("Ce bien est déjà sur un bon.");
}

void TestFormulaireBon::erreursDuServeur()
{
    QFETCH(QByteArray, reponse);
    QFETCH(QString, lieu);
    QFETCH(QString, generale);
    FormulaireBon *f = ouvrir({bien(1)});
    QVERIFY(f);
    banc_->serveur.repondre("POST", cheminBons, Reponse::octets(reponse, "application/json", 422));
    // The place is filled in and a bien is already there, so that the local checks pass and the
    // refusal really comes from the server.
    f->champLieu()->choisirEntree(0);
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    QTRY_COMPARE(envois().size(), 1);
    // The request is logged before its answer is handled; the errors are only readable once the
    // sending is over.
    QTRY_VERIFY(!f->formulaire().enCours());
    QCOMPARE(f->formulaire().erreurDe(QStringLiteral("lieu_id")).value_or(QString()), lieu);
    QCOMPARE(f->erreur().value_or(QString()), generale);
    // A refusal loses nothing: the bien is still on the bon and the user can try again.
    QCOMPARE(f->etat().biens.size(), 1);
}

// The message follows the status returned by the server and not the one the form expects: a bon
// may come back already approved.
void TestFormulaireBon::creationDepuisEcran_data()
{
    QTest::addColumn<QString>("statut");
    QTest::addColumn<QString>("message");
    QTest::addRow("en attente") << QStringLiteral("soumis")
                                << QStringLiteral("Bon BT-2026-0009 envoyé pour approbation.");
    QTest::addRow("d’office") << QStringLiteral("approuve")
                              << QStringLiteral("Bon BT-2026-0009 approuvé d’office (personne d’autre ne valide dans "
                                                "ce dossier) : enregistrez la réception à l’arrivée.");
}

void TestFormulaireBon::creationDepuisEcran()
{
    QFETCH(QString, statut);
    banc_ = std::make_unique<BancEcran>(optionsAvec({QStringLiteral("biens.voir"), QStringLiteral("biens.modifier")}));
    QVERIFY(banc_->pret());
    repondreLectures(banc_->serveur, Json::array(), Json::array(), pageMouvementsJson(Json::array()));
    banc_->serveur.repondre("POST", cheminBons,
                            Reponse::json(Json{{"data", bonJson(9, statut.toUtf8().constData())}}, 201));
    auto *ecran = banc_->montrer(new EcranMouvements(*banc_->conteneur));
    // The first read of the history must be in the log before going on, since the test ends by
    // expecting exactly a second one.
    QTRY_COMPARE(banc_->lectures(cheminMouvements).size(), 1);
    QTest::mouseClick(ecran->boutonNouveauBon(), Qt::LeftButton);
    QTRY_VERIFY(banc_->visible(QStringLiteral("formulaire-bon")));
    auto *f = banc_->trouver<FormulaireBon>(QStringLiteral("formulaire-bon"));
    QTRY_VERIFY(f->champLieu()->libellesMenu().size() >= 2);
    f->ajouterBienAuBon(bien(1));
    f->champLieu()->choisirEntree(0);
    // Taken just before sending, so the later growth is due to the creation and not to the opening
    // of the screen.
    const qsizetype bonsAvant = banc_->lectures(cheminBons).size();
    QList<const DefinitionProvider *> invalides;
    // Providers are noted by address and compared the same way below. The spy is set after the
    // form has opened, so it records only what sending the bon invalidates.
    banc_->conteneur->espionInvalidation = [&invalides](const DefinitionProvider &p) { invalides << &p; };
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY(!banc_->trouver(QStringLiteral("formulaire-bon")));
    // Le tableau de bord compte les bons en attente : relu lui aussi.
    QTRY_VERIFY(invalides.contains(&tableauDeBordProvider));
    QFETCH(QString, message);
    QTRY_COMPARE(banc_->barre()->texteCourant(), message);
    // Les bons et l'historique se relisent ; le bien du bon aussi.
    QTRY_VERIFY(banc_->lectures(cheminBons).size() > bonsAvant);
    QTRY_COMPARE(banc_->lectures(cheminMouvements).size(), 2);
}

// The form is gone when the answer comes, yet what the bon changes must still be read again,
// whether the creation is confirmed or its outcome unknown.
void TestFormulaireBon::fermeturePendantEnvoi_data()
{
    QTest::addColumn<QString>("issue");
    QTest::addRow("créé") << QStringLiteral("cree");
    // La réponse perdue : le bon est peut-être créé, ce qu'il change se relit aussi.
    QTest::addRow("réponse perdue") << QStringLiteral("coupure");
}

void TestFormulaireBon::fermeturePendantEnvoi()
{
    QFETCH(QString, issue);
    FormulaireBon *f = ouvrir({bien(1)});
    QVERIFY(f);
    f->champLieu()->choisirEntree(0);
    // The host is a bare widget here, not the screen, so this subscription stands in for it by
    // watching the bons in progress. Its callback has nothing to do.
    Abonnement regard(*banc_->conteneur);
    regard.surveiller(bonsProvider(false), [](const EtatAsync<QList<BonTransfert>> &) {});
    // Qt renvoie seul une requête coupée : la seconde coupure n'est pas retenue.
    if (issue == QStringLiteral("cree"))
        banc_->serveur.repondre("POST", cheminBons, Reponse::json(Json{{"data", bonJson(9, "soumis")}}, 201).retenir());
    else
        banc_->serveur.repondreSuite("POST", cheminBons, {Reponse::coupure().retenir(), Reponse::coupure()});
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    // The request must be held by the server before the form closes; otherwise the test would not
    // be closing it during the sending.
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
    // Le dialogue disparaît pendant l'envoi (la session qui se ferme, par exemple).
    f->annuler();
    QTRY_VERIFY(!banc_->trouver(QStringLiteral("formulaire-bon")));
    QList<const DefinitionProvider *> invalides;
    // Set after the form has closed and before the answer is released, so what it records comes
    // from the late answer.
    banc_->conteneur->espionInvalidation = [&invalides](const DefinitionProvider &p) { invalides << &p; };
    banc_->serveur.relacher();
    // Les bons, l'historique, le tableau de bord et le bien du bon se relisent quand même.
    QTRY_VERIFY(invalides.contains(&tableauDeBordProvider));
    QVERIFY(invalides.contains(&historiqueMouvementsProvider));
    QVERIFY(invalides.contains(&bienProvider(1)));
    // The bons are looked up by family, because either list, in progress or finished, would do.
    QVERIFY(std::any_of(invalides.cbegin(), invalides.cend(),
                        [](const DefinitionProvider *p) { return p->famille() == &bonsProvider; }));
}

// One required field per nature: the place for a transfer, the holder for an assignment.
void TestFormulaireBon::erreurPartQuandCorrigee_data()
{
    QTest::addColumn<bool>("affectation");
    QTest::addColumn<QString>("cle");
    QTest::addRow("lieu d'un transfert") << false << QStringLiteral("lieu_id");
    QTest::addRow("détenteur d'une affectation") << true << QStringLiteral("detenteur");
}

void TestFormulaireBon::erreurPartQuandCorrigee()
{
    QFETCH(bool, affectation);
    QFETCH(QString, cle);
    FormulaireBon *f = ouvrir({bien(1)});
    QVERIFY(f);
    if (affectation)
        QTest::mouseClick(f->puceAffectation(), Qt::LeftButton);
    // Sends with the required field empty, only to make its error appear; the local check keeps
    // the request from leaving.
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY(f->formulaire().erreurDe(cle));
    // L'utilisateur corrige le champ : son erreur ne dit plus rien de ce qu'il voit.
    if (affectation) {
        QTest::keyClicks(f->champDetenteur()->ligne(), QStringLiteral("Kouassi Yao"));
    } else {
        f->champLieu()->liste()->setCurrentIndex(1);
        // Changing the index in code does not emit activated(), which a combo box keeps for a
        // choice made by the user. It is emitted by hand so that the form reacts as it would to a
        // real choice.
        Q_EMIT f->champLieu()->liste()->activated(1);
    }
    QTRY_VERIFY(!f->formulaire().erreurDe(cle));
    // Changer de nature et revenir ne la fait pas revenir.
    f->choisirNature(!affectation);
    // Going to the other nature and back rebuilds the fields' meaning, and an error merely hidden
    // instead of removed would show up again here.
    f->choisirNature(affectation);
    QVERIFY(!f->formulaire().erreurDe(cle));
    QCOMPARE(envois().size(), 0);
}

void TestFormulaireBon::captures()
{
    FormulaireBon *f = ouvrir({bien(1), bien(2)});
    QVERIFY(f);
    banc_->capturerDeuxPalettes(QStringLiteral("bon-formulaire-transfert"));
    f->choisirNature(true);
    // Sent without a holder so that the second capture shows the error under its field, together
    // with the search results, of which 1 and 2 are already on the bon.
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    taperRecherche(QStringLiteral("ordi"));
    banc_->horloge->avancer(300ms);
    QTRY_VERIFY(banc_->trouver(QStringLiteral("bon-resultat-3")));
    banc_->capturerDeuxPalettes(QStringLiteral("bon-formulaire-affectation"));
}

QTEST_MAIN(TestFormulaireBon)
#include "tst_formulaire_bon.moc"
