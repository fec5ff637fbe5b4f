// Les formulaires des biens de bout en bout, contre le serveur d'essai : Ctrl+N crée une fiche à
// compléter, qui se complète en immobilisation en cours, reçoit une dépense, se met en service et
// reçoit un composant ; puis un achat groupé inscrit trois biens. Le registre et la fiche lue du
// serveur montrent chaque changement ; captures dans les deux palettes.

#include "api/client_api.h"
#include "api/session_providers.h"
#include "application_essai.h"
#include "locations/editeur_plan.h"
#include "model/filtre_registre.h"
#include "model/page_registre.h"
#include "register/dialogue_achat_groupe.h"
#include "register/dialogue_composant.h"
#include "register/dialogue_depense.h"
#include "register/dialogue_mise_en_service.h"
#include "register/dialogue_nouveau_bien.h"
#include "register/dialogue_qualification.h"
#include "register/ecran_registre.h"
#include "register/entrees_formulaires_bien.h"
#include "register/section_identite.h"
#include "register/section_valorisation.h"
#include "shell/demarrage.h"
#include "shell/routes.h"
#include "socle/conteneur.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "support/capture.h"
#include "support/outils_api.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_montant.h"
#include "ui/champ_texte.h"
#include "ui/interrupteur_titre.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// Serves both as the expected value when the record is read back and as the search text for the
// register. The name typed into the creation form is a separate literal, so the two must stay
// identical or the comparison and the searches on it fail.
const QString designation = QStringLiteral("Hangar de stockage essai");

// Runs a dialog's task and files its result where the test can poll for it. The outer optional
// stays empty while the dialog is pending; the inner one is what the dialog returned, possibly
// nothing. The pointer is taken by value, so the coroutine keeps the box alive even if a failed
// check makes the test return before the dialog ends.
template <class R>
QCoro::Task<> recueillir(QCoro::Task<std::optional<R>> tache, std::shared_ptr<std::optional<std::optional<R>>> sortie)
{
    *sortie = co_await std::move(tache);
}

} // namespace

// One application and one scenario: each step works on the record left by the previous one, so the
// order of the steps cannot change. Forms are driven through their widgets, then the outcome is
// checked twice, by rereading the record through the API client and by looking for its row in the
// register.
class TestFormulairesBien : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void creerCompleterMettreEnServiceAcheter();

private:
    // Polls for up to ten seconds, because dialogs open asynchronously. A dialog of another type
    // on top gives a null cast and the wait goes on. After a timeout the pointer is null, which is
    // why callers check it before use.
    template <class D> D *dessus()
    {
        D *dialogue = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (dialogue = qobject_cast<D *>(HoteDialogues::dessus(app_.fenetre.get()))) != nullptr; },
            10000);
        return dialogue;
    }
    // Asks the API client rather than the register's model, so a page still loading on screen
    // cannot decide the outcome. The result is a snapshot: it is read again after each change,
    // both to check it and to hand the next dialog an up-to-date record.
    Bien lireBien(qint64 id) { return attendre(app_.conteneur->lire(clientApiProvider)->lireBien(1, id)); }
    // Le registre, filtré sur la recherche et le statut, montre-t-il ce bien ?
    bool registreMontre(qint64 id, const QString &statut, const QString &recherche);

    void capturer(const QString &nom) { app_.capturer(QStringLiteral("formulaires-essai-") + nom); }

    ApplicationEssai app_;
};

// Returns false both when the register never appears and when the row is not found in time. It
// leaves the application on the register with this filter still applied, so a caller that needs
// the full list must reset the filter itself.
bool TestFormulairesBien::registreMontre(qint64 id, const QString &statut, const QString &recherche)
{
    app_.conteneur->lire(routeurProvider)->aller(QStringLiteral("/registre"));
    EcranRegistre *ecran = nullptr;
    if (!QTest::qWaitFor([&] { return (ecran = app_.fenetre->findChild<EcranRegistre *>()) != nullptr; }, 10000))
        return false;
    FiltreRegistre filtre;
    filtre.q = recherche;
    // Tous les statuts : aucun statut envoyé (un statut vide n'en retient aucun).
    filtre.statut = statut.isEmpty() ? std::nullopt : std::optional<QString>(statut);
    app_.conteneur->notificateur(filtreRegistreProvider).changerFiltre(filtre);
    // La page lue pour ce filtre, pas les lignes du filtre d'avant encore à l'écran.
    const auto pageFraiche = [&] {
        // A value alone is not accepted: during a reload or after an error it could still be the
        // page of the previous filter.
        const EtatAsync<PageBiens> page = app_.conteneur->lire(pageRegistreProvider);
        return page.aValeur() && !page.enChargement() && !page.aErreur();
    };
    const bool vu = QTest::qWaitFor(
        [&] {
            // Both conditions count: the provider holds the new page, and the view has switched to
            // showing content. Until then the rows are not examined.
            if (!pageFraiche() || ecran->lecture()->etat() != VueLecture::Etat::contenu)
                return false;
            // Rows are matched on the record's key, not on their text, so another record with a
            // similar name cannot pass for this one.
            for (int i = 0; i < ecran->modele()->rowCount(); ++i)
                if (ecran->modele()->index(i, 0).data(ModeleEnregistrementsBase::RoleCle).toLongLong() == id)
                    return true;
            // Not a final answer: the wait processes events and tries again until its ten seconds
            // run out.
            return false;
        },
        10000);
    // Tells two failures apart in the log: a page that never arrived, or a fresh page that lacks
    // the record.
    if (!vu)
        qWarning() << "registre : lignes" << ecran->modele()->rowCount() << "page fraîche" << pageFraiche();
    return vu;
}

// A failed check returns from this function at once, so a later step never runs on a record that
// an earlier one did not leave in the expected state.
void TestFormulairesBien::creerCompleterMettreEnServiceAcheter()
{
    app_.demarrerConnecte();
    // A failed check inside the start-up helper only leaves that helper. Without this test the
    // scenario would go on with an application that did not start.
    if (QTest::currentTestFailed())
        return;
    const std::shared_ptr<Routeur> routeur = app_.conteneur->lire(routeurProvider);
    routeur->aller(QStringLiteral("/registre"));
    EcranRegistre *ecran = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((ecran = app_.fenetre->findChild<EcranRegistre *>()), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ecran->lecture()->etat() == VueLecture::Etat::contenu, 10000);

    // Ctrl+N : une fiche à compléter, identité seule.
    QTest::keyClick(app_.fenetre->focusWidget() ? app_.fenetre->focusWidget() : app_.fenetre.get(), Qt::Key_N,
                    Qt::ControlModifier);
    auto *nouveau = dessus<DialogueNouveauBien>();
    QVERIFY(nouveau);
    QVERIFY(nouveau->peutInscrire());
    // The menus fill after the dialog opens. More than one entry must be there before entry 1 of
    // the place menu can be chosen below.
    QTRY_VERIFY_WITH_TIMEOUT(nouveau->sectionIdentite()->champFamille()->libellesMenu().size() > 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(nouveau->sectionIdentite()->champLieu()->libellesMenu().size() > 1, 10000);
    nouveau->sectionIdentite()->champDesignation()->ligne()->setFocus();
    QTest::keyClicks(nouveau->sectionIdentite()->champDesignation()->ligne(),
                     QStringLiteral("Hangar de stockage essai"));
    nouveau->sectionIdentite()->champLieu()->choisirEntree(1);
    nouveau->interrupteurInscrire()->interrupteur()->click();
    capturer(QStringLiteral("nouveau-bien"));
    QTest::mouseClick(nouveau->boutonAction(), Qt::LeftButton);
    // The move to the new record's page is the sign that the creation succeeded; the route is also
    // the source of its id.
    QTRY_VERIFY_WITH_TIMEOUT(routeur->location().startsWith(QStringLiteral("/biens/")), 10000);
    // Splitting "/biens/57" on the slash gives an empty field 0, "biens" as field 1 and "57" as
    // field 2, hence 57. Text that is not a number gives 0, which the next check rejects.
    const qint64 id = routeur->location().section(u'/', 2).toLongLong();
    QVERIFY(id > 0);
    Bien bien = lireBien(id);
    QCOMPARE(bien.statut, StatutBien::brouillon);
    QCOMPARE(bien.designation, designation);
    QVERIFY(registreMontre(id, QStringLiteral("brouillon"), designation));
    capturer(QStringLiteral("registre-fiche-creee"));

    // Compléter en immobilisation en cours, compte définitif 2313.
    auto qualification = std::make_shared<std::optional<std::optional<bool>>>();
    // Launched without waiting for the end: the task finishes only once the dialog is answered,
    // and it is this same function that fills it in and clicks.
    lancer(recueillir(ouvrirQualification(app_.fenetre.get(), *app_.conteneur, bien), qualification));
    auto *qualifier = dessus<DialogueQualification>();
    QVERIFY(qualifier);
    qualifier->section()->interrupteurEnCours()->interrupteur()->click();
    qualifier->valorisation().dateAcquisition->saisir(QStringLiteral("02/01/2024"));
    qualifier->valorisation().compte->saisir(QStringLiteral("2313"));
    capturer(QStringLiteral("qualification"));
    QTest::mouseClick(qualifier->boutonAction(), Qt::LeftButton);
    // The outer optional must be filled before the next line dereferences it. That line then
    // compares the inner one, so a dialog closed without a result fails there.
    QTRY_VERIFY_WITH_TIMEOUT(qualification->has_value(), 10000);
    QCOMPARE(**qualification, std::optional<bool>(true));
    bien = lireBien(id);
    QCOMPARE(bien.statut, StatutBien::actif);
    QVERIFY(bien.enCours);
    QVERIFY(bien.numero);
    // En cours et sans mise en service, il n'est pas « en service » : cherché parmi tous les statuts.
    QVERIFY(registreMontre(id, QString(), designation));

    // Une dépense s'ajoute à la valeur en cours.
    auto depense = std::make_shared<std::optional<std::optional<bool>>>();
    lancer(recueillir(ouvrirDepense(app_.fenetre.get(), *app_.conteneur, bien), depense));
    auto *ajout = dessus<DialogueDepense>();
    QVERIFY(ajout);
    ajout->champLibelle()->controleur()->saisir(QStringLiteral("Situation de travaux n° 1"));
    // The amount is typed with grouping spaces and comes back from the server as the integer
    // 12500000, with no scaling. As this is the only expense, the original value must equal it
    // exactly.
    ajout->champMontantHt()->controleur()->saisir(QStringLiteral("12 500 000"));
    ajout->champFournisseur()->controleur()->saisir(QStringLiteral("BTP Lagunes"));
    capturer(QStringLiteral("depense"));
    QTest::mouseClick(ajout->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(depense->has_value(), 10000);
    bien = lireBien(id);
    QCOMPARE(bien.depenses.size(), 1);
    QCOMPARE(bien.valeurOrigine, std::optional<qint64>(12500000));

    // Mise en service : compte définitif et durée.
    auto service = std::make_shared<std::optional<std::optional<bool>>>();
    lancer(recueillir(ouvrirMiseEnService(app_.fenetre.get(), *app_.conteneur, bien), service));
    auto *mise = dessus<DialogueMiseEnService>();
    QVERIFY(mise);
    mise->champCompte()->controleur()->saisir(QStringLiteral("2311"));
    // The duration is typed in years and stored in months: 20 × 12 = 240, the figure checked on
    // the first plan below.
    mise->champDuree()->controleur()->saisir(QStringLiteral("20"));
    capturer(QStringLiteral("mise-en-service"));
    QTest::mouseClick(mise->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(service->has_value(), 10000);
    bien = lireBien(id);
    QVERIFY(!bien.enCours);
    QCOMPARE(bien.compte, std::optional<QString>(QStringLiteral("2311")));
    // With an empty list, value(0) gives a default plan, so the comparison fails cleanly instead
    // of reading out of range.
    QCOMPARE(bien.plans.value(0).dureeMois, std::optional<qint64>(240));

    // Un composant, avec sa valeur et son plan.
    auto composant = std::make_shared<std::optional<std::optional<qint64>>>();
    // This dialog returns the id of the new component and not a yes or no, which lets the test
    // read the component itself afterwards.
    lancer(recueillir(ouvrirComposant(app_.fenetre.get(), *app_.conteneur, bien), composant));
    auto *ajoutComposant = dessus<DialogueComposant>();
    QVERIFY(ajoutComposant);
    ajoutComposant->designation()->saisir(QStringLiteral("Toiture"));
    ajoutComposant->valorisation().valeurOrigine->saisir(QStringLiteral("3 000 000"));
    ajoutComposant->valorisation().planComptable.duree->saisir(QStringLiteral("10"));
    capturer(QStringLiteral("composant"));
    QTest::mouseClick(ajoutComposant->boutonAction(), Qt::LeftButton);
    // The inner optional is required here too, since its id is unwrapped two lines below. A dialog
    // closed without creating anything therefore ends in a timeout.
    QTRY_VERIFY_WITH_TIMEOUT(composant->has_value() && composant->value(), 10000);
    // The link is checked from both ends: the parent counts one component, and the component names
    // its parent.
    QCOMPARE(lireBien(id).composants, 1);
    QCOMPARE(lireBien(composant->value().value()).parentId, std::optional<qint64>(id));

    // Achat groupé depuis le menu « Plus » du registre : trois biens, facture ventilée.
    QVERIFY(registreMontre(id, QStringLiteral("actif"), designation));
    // Looked up again because the scenario has visited the record's page since the first lookup,
    // and the earlier screen may no longer exist.
    ecran = app_.fenetre->findChild<EcranRegistre *>();
    // Clears the search left behind by the check just above.
    app_.conteneur->notificateur(filtreRegistreProvider).changerFiltre(FiltreRegistre{});
    ecran->choisirAutreSaisie(QStringLiteral("achat"));
    auto *achat = dessus<DialogueAchatGroupe>();
    QVERIFY(achat);
    QTest::mouseClick(achat->findChild<QPushButton *>(QStringLiteral("ajouter-ligne-achat")), Qt::LeftButton);
    // The estimates add up to the invoice: 900 000 + 300 000 + 300 000 = 1 500 000. A split in
    // proportion therefore gives each line its own estimate, and the first share must read 900
    // 000.
    achat->champTotal()->controleur()->saisir(QStringLiteral("1 500 000"));
    const QStringList noms{"Bureau de direction essai", "Fauteuil essai", "Armoire essai"};
    const QStringList valeurs{"900 000", "300 000", "300 000"};
    for (int i = 0; i < 3; ++i) {
        achat->lignes().at(i).designation->saisir(noms.at(i));
        achat->lignes().at(i).estimation->saisir(valeurs.at(i));
    }
    // The displayed amount groups its digits with a narrow no-break space (U+202F), unlike the
    // ordinary spaces typed above.
    QCOMPARE(achat->part(0)->texte(), QStringLiteral("900\u202F000 F"));
    capturer(QStringLiteral("achat-groupe"));
    QTest::mouseClick(achat->boutonAction(), Qt::LeftButton);
    // The host must have no dialog left before the message bar of the screen is read.
    QTRY_VERIFY_WITH_TIMEOUT(HoteDialogues::nombreOuverts(app_.fenetre.get()) == 0, 10000);
    auto *barre = BarreMessages::de(ecran);
    QVERIFY(barre);
    QTRY_COMPARE_WITH_TIMEOUT(barre->texteCourant(), QStringLiteral("3 biens inscrits au registre, facture ventilée."),
                              10000);
    const QList<Bien> fauteuils = attendre(app_.conteneur->lire(clientApiProvider)
                                               ->listerBiens(1, FiltreRegistre{.q = QStringLiteral("Fauteuil essai")}))
                                      .data;
    // Also protects the calls to first() below, which need a non-empty list.
    QCOMPARE(fauteuils.size(), 1);
    QCOMPARE(fauteuils.first().valeurOrigine, std::optional<qint64>(300000));
    // The word "essai" is in all three names and in the hangar's, so the row is found among
    // several and not as a lone result.
    QVERIFY(registreMontre(fauteuils.first().id, QStringLiteral("actif"), QStringLiteral("essai")));
    capturer(QStringLiteral("registre-achat-groupe"));
}

// The generated main creates the application object before the test object, so the member app_ can
// build widgets. The moc file is included because the Q_OBJECT class is declared in this source
// file.
QTEST_MAIN(TestFormulairesBien)
#include "tst_formulaires_bien.moc"
