// Le formulaire d'un lieu : le code proposé par le serveur puis tenu au pas du nom jusqu'à ce que
// l'utilisateur y touche, le type et « Sans type », le code complet, les contrôles locaux et le
// corps envoyé en création comme en modification.

#include "api/issue_inconnue.h"
#include "banc_lieux.h"
#include "locations/formulaire_lieu.h"
#include "locations/lieux_provider.h"
#include "socle/abonnement.h"
#include "socle/taches.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/texte_peint.h"

#include <QLineEdit>

using namespace banc_lieux;

namespace {

// The tests count the GETs on this path to tell whether the form asked for a code. No default
// reply is set for it, so a test that expects such a request has to register its own.
const QString cheminProposition = QStringLiteral("/api/dossiers/3/lieux/proposition");

// One open form on a fake server. The outer optional of resultat is filled once the form's
// coroutine has returned. The inner one is what the form returned, which may hold no place. A test
// that expects the form to stay open checks that the outer one is still empty.
struct BancFormulaire {
    BancEcran banc{optionsGestion()};
    std::optional<std::optional<Lieu>> resultat;

    explicit BancFormulaire(const Json &types)
    {
        QVERIFY(banc.pret());
        banc.serveur.repondre("GET", cheminTypes, Reponse::json(types));
        banc.serveur.repondre("POST", cheminLieux,
                              Reponse::json(Json{{"data", {{"id", 77}, {"libelle", "Créé"}, {"chemin", "77"}}}}, 201));
        // Echoes the id taken from the path, so a PATCH on .../2 is answered with {"data": {"id":
        // 2}}.
        banc.serveur.repondreAvec("PATCH", cheminLieux + QStringLiteral("/{lieu}"), [](const RequeteRecue &r) {
            return Reponse::json(Json{{"data", {{"id", r.variablesChemin.value("lieu").toLongLong()}}}});
        });
        banc.montrer(new QWidget);
    }

    // The index and the two places are taken by value because the coroutine outlives the call that
    // starts it: ouvrirSur returns while the form is still open, and its locals are gone by then.
    // The bench is passed as a pointer and must still exist when the co_await resumes and writes
    // the result.
    static QCoro::Task<> ouvrir(BancFormulaire *b, IndexLieux index, std::optional<Lieu> parent,
                                std::optional<Lieu> edite)
    {
        b->resultat = co_await ouvrirFormulaireLieu(b->banc.ecran(), *b->banc.conteneur, std::move(index),
                                                    std::move(parent), std::move(edite));
    }

    // Starts the coroutine without waiting for it, then looks the form up by object name. With no
    // argument the form creates a place at the root, with parent it creates one below that place,
    // and with edite it modifies that place.
    FormulaireLieu *ouvrirSur(std::optional<Lieu> parent = {}, std::optional<Lieu> edite = {})
    {
        // The index is built straight from the fixture data, so opening the form needs no GET on
        // the places.
        const IndexLieux index(lireLieux());
        lancer(ouvrir(this, index, std::move(parent), std::move(edite)));
        return banc.trouver<FormulaireLieu>(QStringLiteral("formulaire-lieu"));
    }

    // Keeps the order of the fixture, which tests rely on by position: 0 is the parent with id 1,
    // and 1 is the building with id 2, code B01.
    static QList<Lieu> lireLieux()
    {
        QList<Lieu> lieux;
        // Held in a named variable because the loop walks a part of it. Calling at() on a
        // temporary inside the range-for could leave the loop on a destroyed object.
        const Json tous = lieuxJson();
        for (const Json &l : tous.at("data"))
            lieux << lireLieuJson(l);
        return lieux;
    }

    QList<RequeteRecue> propositions() const { return banc.lectures(cheminProposition); }
};

void taper(ChampTexte *champ, const QString &texte)
{
    // Comme un collage : une modification de l'utilisateur, accents compris.
    champ->ligne()->selectAll();
    // The insert replaces the selected text in one change. setText would not do here, as QLineEdit
    // does not emit textEdited for it.
    champ->ligne()->insert(texte);
}

// With an empty type list the form shows no type field and asks for no proposed code.
const Json sansTypes{{"data", Json::array()}};

// The first type numbers its codes on two digits, and the second has no "chiffres" and takes its
// code from the name. The list is deliberately not in "ordre" order: the menu expected below keeps
// the order received.
Json typeBatiment()
{
    return Json::parse(R"({"data": [{"id": 2, "libelle": "Bâtiment", "ordre": 1, "prefixe": "B", "chiffres": 2},
                                    {"id": 3, "libelle": "Site", "ordre": 0, "prefixe": "S"}]})");
}

} // namespace

// Each test opens a real form on its own bench, types into it, then checks the fields and the
// requests the server received. Replies arrive asynchronously, so state that depends on one is
// awaited with QTRY before the plain checks that follow.
class TestFormulaireLieu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sansTypeDeLieu()
    {
        BancFormulaire b(sansTypes);
        FormulaireLieu *f = b.ouvrirSur();
        QVERIFY(f);
        QTRY_COMPARE(b.banc.lectures(cheminTypes).size(), 1);
        taper(f->champNom(), QStringLiteral("Bureau 104"));
        // The code is worked out locally, from the initial and the number of the name: "Bureau
        // 104" gives B104.
        QCOMPARE(f->etat().code->texte(), QStringLiteral("B104"));
        QVERIFY(!f->champType());
        QCOMPARE(b.propositions().size(), 0);
        QVERIFY(!f->ligneCodeComplet()->isVisible());
        b.banc.capturerDeuxPalettes(QStringLiteral("lieux-formulaire-racine"));
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(b.resultat.has_value());
        QCOMPARE((*b.resultat)->id, qint64(77));
        const Json corps = *b.banc.serveur.requetes("POST", cheminLieux).at(0).json;
        // The whole body is compared, so an extra key fails too. With no types defined,
        // "type_lieu_id" is left out altogether, whereas "parent_id" is sent as null for a root
        // place.
        QVERIFY(
            corps ==
            Json({{"libelle", "Bureau 104"}, {"code", "B104"}, {"zone_inventaire", false}, {"parent_id", nullptr}}));
    }

    void codeDuTypeNumerote()
    {
        BancFormulaire b(typeBatiment());
        b.banc.serveur.repondre(
            "GET", cheminProposition,
            Reponse::json(
                Json{{"code", "B03"}, {"code_complet", "S01-B03"}, {"d_apres_le_nom", false}, {"type_lieu_id", 2}}));
        const Lieu siege = BancFormulaire::lireLieux().at(0);
        FormulaireLieu *f = b.ouvrirSur(siege);
        QTRY_COMPARE(f->etat().code->texte(), QStringLiteral("B03"));
        // À l'ouverture, le serveur choisit aussi le type : rien n'est envoyé sous "type_lieu_id".
        const RequeteRecue premiere = b.propositions().at(0);
        QCOMPARE(premiere.parametre(QStringLiteral("parent_id")), std::optional<QString>("1"));
        QVERIFY(!premiere.parametre(QStringLiteral("type_lieu_id")));
        QVERIFY(!premiere.parametre(QStringLiteral("libelle")));
        QVERIFY(f->champType());
        QCOMPARE(f->champType()->objectName(), QStringLiteral("type-lieu-2"));
        QCOMPARE(f->champType()->libellesMenu(),
                 (QStringList{"Sans type", "Bâtiment · B01", "Site · S + d’après le nom"}));
        QCOMPARE(f->ligneCodeComplet()->texte(), QStringLiteral("Code complet : S01-B03"));
        taper(f->champNom(), QStringLiteral("Bâtiment 7"));
        // The number in the name replaces the proposed one, padded to the two digits of the type:
        // 7 gives B07.
        QCOMPARE(f->etat().code->texte(), QStringLiteral("B07"));
        taper(f->champNom(), QStringLiteral("Bâtiment A"));
        // With no number in the name, the code falls back to the one the server proposed, B03.
        QCOMPARE(f->etat().code->texte(), QStringLiteral("B03"));
        // Taper le nom n'appelle jamais le serveur.
        QCOMPARE(b.propositions().size(), 1);
        b.banc.capturerDeuxPalettes(QStringLiteral("lieux-formulaire-sous-lieu"));

        // Une fois le code touché, le nom ne le réécrit plus.
        taper(f->champCode(), QStringLiteral("b9"));
        taper(f->champNom(), QStringLiteral("Bâtiment 12"));
        QCOMPARE(f->etat().code->texte(), QStringLiteral("b9"));
        // The field keeps "b9" as typed, but the full code and the body sent use the capital form
        // B9. A code typed by hand is not padded to two digits either.
        QCOMPARE(f->ligneCodeComplet()->texte(), QStringLiteral("Code complet : S01-B9"));
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(b.resultat.has_value());
        const Json corps = *b.banc.serveur.requetes("POST", cheminLieux).at(0).json;
        QVERIFY(corps == Json({{"libelle", "Bâtiment 12"},
                               {"code", "B9"},
                               {"zone_inventaire", false},
                               {"type_lieu_id", 2},
                               {"parent_id", 1}}));
    }

    // Tells apart two requests: at opening "type_lieu_id" is absent and the server picks the type,
    // while choosing "Sans type" sends the parameter with an empty value. The reply handler
    // branches on that difference.
    void sansTypeChoisi()
    {
        BancFormulaire b(typeBatiment());
        b.banc.serveur.repondreAvec("GET", cheminProposition, [](const RequeteRecue &r) {
            // Sans type, le code se fait d'après le nom.
            if (r.parametre(QStringLiteral("type_lieu_id")) == std::optional<QString>(QString()))
                return Reponse::json(Json{{"code", "MAG"}, {"d_apres_le_nom", true}, {"type_lieu_id", nullptr}});
            return Reponse::json(Json{{"code", "B03"}, {"d_apres_le_nom", false}, {"type_lieu_id", 2}});
        });
        FormulaireLieu *f = b.ouvrirSur();
        QTRY_COMPARE(f->etat().code->texte(), QStringLiteral("B03"));
        taper(f->champNom(), QStringLiteral("Magasin central"));
        // Entry 0 of the menu is "Sans type"; the types follow from entry 1.
        f->champType()->choisirEntree(0);
        QTRY_COMPARE(b.propositions().size(), 2);
        const RequeteRecue seconde = b.propositions().at(1);
        QCOMPARE(seconde.parametre(QStringLiteral("type_lieu_id")), std::optional<QString>(QString()));
        QCOMPARE(seconde.parametre(QStringLiteral("libelle")), std::optional<QString>("Magasin central"));
        QTRY_COMPARE(f->etat().code->texte(), QStringLiteral("MAG"));
        QCOMPARE(f->champType()->objectName(), QStringLiteral("type-lieu-null"));
        // D'après le nom désormais : le code suit les initiales.
        taper(f->champNom(), QStringLiteral("Magasin nord"));
        // The prefix rule of the earlier type no longer applies: "Magasin nord" gives its
        // initials, MN, in place of the MAG just received.
        QCOMPARE(f->etat().code->texte(), QStringLiteral("MN"));
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(b.resultat.has_value());
        const Json corps = *b.banc.serveur.requetes("POST", cheminLieux).at(0).json;
        // Once types exist, having none is sent as an explicit null, unlike the body of
        // sansTypeDeLieu where the key is missing.
        QVERIFY(corps.at("type_lieu_id").is_null());
    }

    void propositionArriveeApresLaFrappe()
    {
        BancFormulaire b(typeBatiment());
        QPointer<FormulaireLieu> f;
        // L'utilisateur tape le nom pendant que la proposition est en route : son code reste, le
        // type proposé est pris.
        b.banc.serveur.repondreAvec("GET", cheminProposition, [&f](const RequeteRecue &) {
            // Runs while the server is preparing its reply, so the name changes after the request
            // left and before the answer is received. The pointer is null until ouvrirSur has
            // returned.
            if (f)
                f->etat().nom->saisir(QStringLiteral("Usine de Yopougon"));
            return Reponse::json(Json{{"code", "B03"}, {"d_apres_le_nom", false}, {"type_lieu_id", 2}});
        });
        f = b.ouvrirSur();
        QTRY_COMPARE(b.propositions().size(), 1);
        // Une lecture partie après la réponse, revenue : la réponse est passée par le client.
        const qsizetype lectures = b.banc.lectures(cheminTypes).size();
        b.banc.conteneur->invalider(typesLieuProvider);
        (void)b.banc.conteneur->lire(typesLieuProvider);
        QTRY_VERIFY(b.banc.lectures(cheminTypes).size() > lectures);
        QTRY_VERIFY(!b.banc.conteneur->lire(typesLieuProvider).enChargement());
        // This value is already there before the reply is handled, so waiting on it would prove
        // nothing; hence the extra read above. UDY is the initials of the three words, "de"
        // included.
        QCOMPARE(f->etat().code->texte(), QStringLiteral("UDY"));
        QCOMPARE(f->etat().typeChoisi, std::optional<qint64>(2));
        QVERIFY(!f->etat().suivi.dApresLeNom);
    }

    // The expected lists are compared in order, so "code" comes before "libelle" when both fields
    // are wrong.
    void controlesLocaux_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("erreurs");
        QTest::addRow("un nom de blancs") << "   "
                                          << "X" << QStringList{"libelle"};
        QTest::addRow("un code de blancs") << "Atelier"
                                           << "  " << QStringList{"code"};
        QTest::addRow("les deux à la fois") << ""
                                            << "" << QStringList{"code", "libelle"};
    }
    void controlesLocaux()
    {
        QFETCH(QString, nom);
        QFETCH(QString, code);
        QFETCH(QStringList, erreurs);
        BancFormulaire b(sansTypes);
        FormulaireLieu *f = b.ouvrirSur();
        QTRY_COMPARE(b.banc.lectures(cheminTypes).size(), 1);
        f->etat().nom->saisir(nom);
        f->etat().code->saisir(code);
        f->enregistrerLieu();
        // Read right after the call with no wait: the local checks must fill in the errors before
        // enregistrerLieu returns.
        QCOMPARE(f->formulaire().erreursChamps().keys(), erreurs);
        if (erreurs.contains(QStringLiteral("libelle")))
            QCOMPARE(f->formulaire().erreurDe(QStringLiteral("libelle")),
                     std::optional<QString>("Indiquez le nom du lieu."));
        if (erreurs.contains(QStringLiteral("code")))
            QCOMPARE(f->formulaire().erreurDe(QStringLiteral("code")),
                     std::optional<QString>("Indiquez un code court (il figure sur les étiquettes de zone)."));
        QCOMPARE(b.banc.serveur.requetes("POST", cheminLieux).size(), 0);
    }

    void refusDuServeur()
    {
        BancFormulaire b(sansTypes);
        // Takes the place of the 201 reply registered by the bench's constructor.
        b.banc.serveur.repondre("POST", cheminLieux,
                                Reponse::json(Json{{"message", "Ce code est déjà pris."},
                                                   {"errors", {{"code", {"Ce code est déjà pris à cet endroit."}}}}},
                                              422));
        FormulaireLieu *f = b.ouvrirSur();
        QTRY_COMPARE(b.banc.lectures(cheminTypes).size(), 1);
        taper(f->champNom(), QStringLiteral("Siège"));
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(f->formulaire().erreurDe(QStringLiteral("code")),
                     std::optional<QString>("Ce code est déjà pris à cet endroit."));
        // An error tied to a field is shown on that field, so the general error stays empty even
        // though the reply also carries a "message".
        QVERIFY(!f->erreur());
        QVERIFY(!f->enCours());
        QVERIFY(!b.resultat.has_value());
        QCOMPARE(f->etat().nom->texte(), QStringLiteral("Siège"));
    }

    // La réponse de la création perdue : le lieu existe peut-être, l'arbre se relit derrière le
    // formulaire resté ouvert avec ce qui a été tapé.
    void reponsePerdueRelitLesLieux()
    {
        BancFormulaire b(sansTypes);
        b.banc.serveur.repondre("GET", cheminLieux, Reponse::json(lieuxJson()));
        b.banc.serveur.repondre("POST", cheminLieux, Reponse::coupure());
        // Stands in for the tree by keeping the provider watched, so that the reread can be seen
        // as a new GET. Declared after the bench, it is destroyed before the container it refers
        // to.
        Abonnement arbre(*b.banc.conteneur);
        arbre.surveiller(lieuxProvider, [](const auto &) {});
        QTRY_VERIFY(b.banc.conteneur->lire(lieuxProvider).aValeur());
        // Counted after the first value has arrived, so that a higher count later means a second
        // read.
        const qsizetype lectures = b.banc.lectures(cheminLieux).size();
        FormulaireLieu *f = b.ouvrirSur();
        QTRY_COMPARE(b.banc.lectures(cheminTypes).size(), 1);
        taper(f->champNom(), QStringLiteral("Siège"));
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(f->erreur().value_or(QString()), ErreurIssueInconnue().message());
        QVERIFY(!b.resultat.has_value());
        QCOMPARE(f->etat().nom->texte(), QStringLiteral("Siège"));
        QTRY_VERIFY(b.banc.lectures(cheminLieux).size() > lectures);
    }

    void modification()
    {
        BancFormulaire b(typeBatiment());
        // The proposed S09 differs from the place's own B01, so a form that wrongly took the code
        // would be noticed.
        b.banc.serveur.repondre("GET", cheminProposition,
                                Reponse::json(Json{{"code", "S09"}, {"d_apres_le_nom", true}, {"type_lieu_id", 3}}));
        const Lieu batiment = BancFormulaire::lireLieux().at(1);
        FormulaireLieu *f = b.ouvrirSur(std::nullopt, batiment);
        QTRY_VERIFY(f->champType());
        // En modification, aucune proposition à l'ouverture, et le code ne suit jamais le nom.
        QCOMPARE(b.propositions().size(), 0);
        QCOMPARE(f->etat().code->texte(), QStringLiteral("B01"));
        taper(f->champNom(), QStringLiteral("Bâtiment 5"));
        QCOMPARE(f->etat().code->texte(), QStringLiteral("B01"));
        // Changer de type demande une proposition qui change le type, pas le code.
        f->champType()->choisirEntree(2);
        QTRY_COMPARE(b.propositions().size(), 1);
        QCOMPARE(b.propositions().at(0).parametre(QStringLiteral("type_lieu_id")), std::optional<QString>("3"));
        // This flag comes from the reply, so waiting for it shows the proposal has been applied.
        // The unchanged code can then be checked meaningfully.
        QTRY_VERIFY(f->etat().suivi.dApresLeNom);
        QCOMPARE(f->etat().code->texte(), QStringLiteral("B01"));
        QCOMPARE(f->ligneCodeComplet()->texte(), QStringLiteral("Code complet : S01-B01"));
        b.banc.capturerDeuxPalettes(QStringLiteral("lieux-formulaire-modifier"));
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(b.resultat.has_value());
        const QList<RequeteRecue> patchs = b.banc.serveur.requetes("PATCH", cheminLieux + QStringLiteral("/2"));
        QCOMPARE(patchs.size(), 1);
        // The body has no "parent_id": a modification does not send the place's position in the
        // tree.
        QVERIFY(*patchs.at(0).json ==
                Json({{"libelle", "Bâtiment 5"}, {"code", "B01"}, {"zone_inventaire", false}, {"type_lieu_id", 3}}));
    }
};

QTEST_MAIN(TestFormulaireLieu)
#include "tst_formulaire_lieu.moc"
