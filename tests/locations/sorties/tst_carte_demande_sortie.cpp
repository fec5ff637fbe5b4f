// La demande de sortie en attente : textes et boutons selon les droits, prix caché sans les
// montants, corps du refus et de la validation, relecture du bien après chaque décision.

#include "locations/carte_demande_sortie.h"
#include "model/lectures_bien.h"
#include "socle/abonnement.h"
#include "socle/ui/hote_dialogues.h"
#include "support/affichage_provisoire.h"
#include "support/banc_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/dialogue_motif.h"
#include "ui/formatage.h"
#include "ui/services_fichiers.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QTest>

namespace {

// Serves both to register the answer and to count the reads; its last segment must stay equal to
// the id given by bien().
const QString cheminBien = QStringLiteral("/api/dossiers/3/biens/10");

Bien bien()
{
    Bien b;
    b.id = 10;
    b.designation = QStringLiteral("Poste de travail comptable");
    return b;
}

SortieBien sortie(const QString &motif, bool piece, std::optional<qint64> prix = std::nullopt)
{
    // The id 5 is part of the paths the tests expect, such as "/sorties/5/refus", and the date is
    // the "14/03/2026" of the expected sentences. Changing either here means changing them there.
    return SortieBien{.id = 5,
                      .motif = motif,
                      .statut = QStringLiteral("en_attente"),
                      .dateSortie = QDateTime(QDate(2026, 3, 14), QTime(0, 0)),
                      .prixCession = prix,
                      .note = QStringLiteral("Acheteur : Bureautique SA"),
                      .demandeePar = QStringLiteral("Awa Koné"),
                      .aUnePiece = piece};
}

QString texteDe(BancEcran &banc, const QString &cle)
{
    // A missing widget reads as an empty text, so a row that expects an empty string accepts both
    // an absent widget and an empty one.
    auto *t = banc.trouver<TextePeint>(cle);
    return t ? t->texte() : QString();
}

Json bienJson()
{
    return Json{{"data", {{"id", 10}, {"designation", "Poste de travail comptable"}, {"statut", "actif"}}}};
}

} // namespace

// Each test or data row works on its own bench, created in the test and dropped in cleanup(), so
// requests and messages counted in one row do not leak into the next.
class TestCarteDemandeSortie : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The subscription was built on the bench's container, so it has to go first.
        abonnement_.reset();
        banc_.reset();
    }

    void textesEtBoutons_data();
    void textesEtBoutons();
    void prixSelonMontants_data();
    void prixSelonMontants();
    void decision_data();
    void decision();
    void captures_data();
    void captures();
    void pieceJointeQuandLaCarteEstRefaite();
    void confirmationDesignationSansFin();

private:
    // Returns null when the bench is not ready, which is why the callers pass the result to
    // QVERIFY before going on.
    CarteDemandeSortie *montrer(const QStringList &permissions, const SortieBien &s, bool voirMontants = true);

    std::unique_ptr<BancEcran> banc_;
    std::unique_ptr<Abonnement> abonnement_;
};

CarteDemandeSortie *TestCarteDemandeSortie::montrer(const QStringList &permissions, const SortieBien &s,
                                                    bool voirMontants)
{
    banc_ = std::make_unique<BancEcran>(
        OptionsBanc{.permissions = permissions, .voirMontants = voirMontants, .taille = QSize(1280, 800)});
    if (!banc_->pret())
        return nullptr;
    // Registered before the card is shown, so that a read of the asset finds its answer whenever
    // it comes.
    banc_->serveur.repondre("GET", cheminBien, Reponse::json(bienJson()));
    return banc_->montrer(new CarteDemandeSortie(*banc_->conteneur, bien(), s));
}

void TestCarteDemandeSortie::textesEtBoutons_data()
{
    // "actifs" must be visible and, for buttons, enabled; "inactifs" must be disabled buttons;
    // "absents" must not be visible.
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<SortieBien>("demande");
    QTest::addColumn<QString>("premiere");
    QTest::addColumn<QString>("manquante");
    QTest::addColumn<QStringList>("actifs");
    QTest::addColumn<QStringList>("inactifs");
    QTest::addColumn<QStringList>("absents");

    // Without its document the validation button is there but disabled, while refusing stays
    // possible.
    QTest::addRow("valideur, cession sans pièce")
        << QStringList{"sorties.valider"} << sortie("cession", false) << "Sortie demandée : cession au 14/03/2026"
        << "Pièce manquante : joignez la facture de cession pour que la sortie puisse être validée."
        << QStringList{"joindre-piece-attente", "refuser-sortie"} << QStringList{"valider-sortie"}
        << QStringList{"attente-valideur"};
    // The empty QString stands for "no missing-document sentence"; the same key is listed again
    // among the absent ones.
    QTest::addRow("valideur, pièce jointe")
        << QStringList{"sorties.valider"} << sortie("mise_au_rebut", true)
        << "Sortie demandée : mise au rebut au 14/03/2026" << QString()
        << QStringList{"refuser-sortie", "valider-sortie"} << QStringList{}
        << QStringList{"joindre-piece-attente", "piece-manquante", "attente-valideur"};
    // The right to request allows attaching the document but shows neither decision button; the
    // text about waiting for a validator takes their place.
    QTest::addRow("demandeur seul") << QStringList{"sorties.demander"} << sortie("vol", false)
                                    << "Sortie demandée : vol au 14/03/2026"
                                    << "Pièce manquante : joignez le dépôt de plainte ou la déclaration de vol pour "
                                       "que la sortie puisse être validée."
                                    << QStringList{"joindre-piece-attente", "attente-valideur"} << QStringList{}
                                    << QStringList{"refuser-sortie", "valider-sortie"};
    // An unknown reason is shown exactly as received, capitals and underscore included, and the
    // sentence falls back on a general wording for the document.
    QTest::addRow("motif inconnu, ni l'un ni l'autre")
        << QStringList{"biens.voir"} << sortie("Sinistre_Grave", false)
        << "Sortie demandée : Sinistre_Grave au 14/03/2026"
        << "Pièce manquante : joignez la pièce qui justifie la sortie pour que la sortie puisse être validée."
        << QStringList{"attente-valideur"} << QStringList{}
        << QStringList{"joindre-piece-attente", "refuser-sortie", "valider-sortie"};
}

void TestCarteDemandeSortie::textesEtBoutons()
{
    QFETCH(QStringList, permissions);
    QFETCH(SortieBien, demande);
    QFETCH(QString, premiere);
    QFETCH(QString, manquante);
    QFETCH(QStringList, actifs);
    QFETCH(QStringList, inactifs);
    QFETCH(QStringList, absents);
    QVERIFY(montrer(permissions, demande));
    QCOMPARE(texteDe(*banc_, QStringLiteral("texte-demande-sortie")), premiere);
    QCOMPARE(texteDe(*banc_, QStringLiteral("piece-manquante")), manquante);
    for (const QString &cle : actifs) {
        QVERIFY2(banc_->visible(cle), qPrintable(cle));
        // Some keys, such as "attente-valideur", are not looked up as buttons successfully, so the
        // enabled state is tested only when the cast finds one.
        if (auto *b = banc_->trouver<QAbstractButton>(cle))
            QVERIFY2(b->isEnabled(), qPrintable(cle));
    }
    // The result is dereferenced at once: keys in this list must name buttons that exist.
    for (const QString &cle : inactifs)
        QVERIFY2(!banc_->trouver<QAbstractButton>(cle)->isEnabled(), qPrintable(cle));
    for (const QString &cle : absents)
        QVERIFY2(!banc_->visible(cle), qPrintable(cle));
}

void TestCarteDemandeSortie::prixSelonMontants_data()
{
    // The optional keeps "no price" apart from a price of 0. Both hide the price, and so does a
    // positive price when amounts are not to be seen.
    QTest::addColumn<std::optional<qint64>>("prix");
    QTest::addColumn<bool>("voirMontants");
    QTest::addColumn<bool>("montre");
    QTest::addRow("prix positif") << std::optional<qint64>(463000) << true << true;
    QTest::addRow("prix nul") << std::optional<qint64>(0) << true << false;
    QTest::addRow("sans prix") << std::optional<qint64>() << true << false;
    QTest::addRow("montants cachés") << std::optional<qint64>(463000) << false << false;
}

void TestCarteDemandeSortie::prixSelonMontants()
{
    QFETCH(std::optional<qint64>, prix);
    QFETCH(bool, voirMontants);
    QFETCH(bool, montre);
    QVERIFY(montrer({QStringLiteral("sorties.valider")}, sortie("cession", true, prix), voirMontants));
    const QString detail = texteDe(*banc_, QStringLiteral("detail-demande-sortie"));
    // The price segment disappears together with its separator, leaving "Par Awa Koné · Acheteur :
    // Bureautique SA". The amount goes through formaterMontant so the check follows the
    // application's own grouping and currency.
    const QString attendu = montre ? QStringLiteral("Par Awa Koné · prix de cession ") + formaterMontant(463000) +
                                         QStringLiteral(" · Acheteur : Bureautique SA")
                                   : QStringLiteral("Par Awa Koné · Acheteur : Bureautique SA");
    QCOMPARE(detail, attendu);
}

void TestCarteDemandeSortie::decision_data()
{
    // An empty "corps" means the request body is not compared, as in the validation row.
    QTest::addColumn<bool>("valider");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("corps");
    QTest::addColumn<QString>("message");
    QTest::addRow("validation") << true << "/api/dossiers/3/sorties/5/validation" << QString() << "Sortie validée.";
    QTest::addRow("refus") << false << "/api/dossiers/3/sorties/5/refus"
                           << R"({"motif_refus":"Prix trop bas"})"
                           << "Sortie refusée.";
}

void TestCarteDemandeSortie::decision()
{
    QFETCH(bool, valider);
    QFETCH(QString, chemin);
    QFETCH(QString, corps);
    QFETCH(QString, message);
    CarteDemandeSortie *carte = montrer({QStringLiteral("sorties.valider")}, sortie("cession", true));
    QVERIFY(carte);
    // The card gets its asset by value from the test, so this subscription is what causes the
    // first read. Its callback ignores the state: only the requests matter.
    abonnement_ = std::make_unique<Abonnement>(*banc_->conteneur);
    abonnement_->surveiller(bienProvider(10), [](const EtatAsync<Bien> &) {});
    // Waiting for the first read fixes the starting count, so the second one further down can be
    // put down to the decision.
    QTRY_COMPARE(banc_->lectures(cheminBien).size(), 1);
    // The same body answers both decisions. In the refusal row it still says "validee" while the
    // expected message is "Sortie refusée.", so the message must follow the action taken and not
    // this status.
    banc_->serveur.repondre("POST", chemin,
                            Reponse::json(Json{{"sortie", {{"id", 5}, {"motif", "cession"}, {"statut", "validee"}}}}));
    // The effect preview gets no answer, which shows that the decision can be confirmed without
    // waiting for it.
    banc_->serveur.repondre("GET", "/api/dossiers/3/sorties/5/apercu", Reponse::jamais());
    banc_->trouver<QAbstractButton>(valider ? QStringLiteral("valider-sortie") : QStringLiteral("refuser-sortie"))
        ->click();
    if (valider) {
        // The dialogue may open after the click has returned, hence the wait before its button is
        // looked up.
        QTRY_VERIFY(banc_->visible(QStringLiteral("confirmer-validation-sortie")));
        banc_->trouver<QAbstractButton>(QStringLiteral("confirmer-validation-sortie"))->click();
    } else {
        QTRY_VERIFY(banc_->visible(QStringLiteral("motif-champ")));
        // The spaces around the reason are deliberate: the expected body holds "Prix trop bas"
        // without them, so the trimming is tested too.
        banc_->trouver<ChampTexte>(QStringLiteral("motif-champ"))
            ->controleur()
            ->saisir(QStringLiteral(" Prix trop bas "));
        banc_->trouver<QAbstractButton>(QStringLiteral("motif-action"))->click();
    }
    // The wait also protects the next line, since first() needs a list that is not empty.
    QTRY_COMPARE(banc_->serveur.requetes("POST", chemin).size(), 1);
    const RequeteRecue envoi = banc_->serveur.requetes("POST", chemin).first();
    if (!corps.isEmpty())
        QCOMPARE(QString::fromStdString(envoi.json->dump()), corps);
    QTRY_COMPARE(banc_->barre()->texteCourant(), message);
    QVERIFY(!banc_->barre()->erreurCourante());
    // Le bien est relu : la fiche se redessine avec ou sans la carte.
    QTRY_COMPARE(banc_->lectures(cheminBien).size(), 2);
    // The bench still shows this same card, so the pointer is valid here; the card must leave its
    // busy state once the decision is over.
    QTRY_VERIFY(!carte->enCours());
}

void TestCarteDemandeSortie::captures_data()
{
    QTest::addColumn<double>("facteur");
    QTest::addRow("texte normal") << 1.0;
    QTest::addRow("texte très grand") << 1.3;
}

void TestCarteDemandeSortie::captures()
{
    QFETCH(double, facteur);
    // Set before the card is created and kept until the function ends, so layout and captures both
    // use the requested text size.
    const AffichageProvisoire affichage(facteur);
    QVERIFY(montrer({QStringLiteral("sorties.valider")}, sortie("cession", false, 463000)));
    // The normal size keeps the plain name and the other gets a percentage: 1.3 gives the suffix
    // "-130". The exact comparison with 1.0 works because the literal from the data row arrives
    // unchanged.
    banc_->capturerDeuxPalettes(facteur == 1.0
                                    ? QStringLiteral("carte-demande-sortie")
                                    : QStringLiteral("carte-demande-sortie-") + QString::number(qRound(facteur * 100)));
}

// La fiche refait la carte pendant l'envoi de la pièce : le bien se relit et le message se dit
// quand même, par la barre prise avant l'envoi ; l'envoi porte sa clé d'idempotence. Un refus se
// dit en message ordinaire et ne relit rien.
void TestCarteDemandeSortie::pieceJointeQuandLaCarteEstRefaite()
{
    // The file chooser is replaced by a coroutine that finishes at once with a small fixed file,
    // so no system dialogue opens. The override has to be in the options before the bench is
    // built.
    std::vector<Surcharge> surcharges;
    surcharges.push_back(
        surcharger(choisirPieceProvider, ChoisirPiece([](bool) -> QCoro::Task<std::optional<FichierNomme>> {
                       co_return FichierNomme{QStringLiteral("facture.pdf"), "%PDF-1.4"};
                   })));
    banc_ = std::make_unique<BancEcran>(
        OptionsBanc{.permissions = {QStringLiteral("sorties.demander")}, .surcharges = std::move(surcharges)});
    QVERIFY(banc_->pret());
    banc_->serveur.repondre("GET", cheminBien, Reponse::json(bienJson()));
    auto *carte = banc_->montrer(new CarteDemandeSortie(*banc_->conteneur, bien(), sortie("cession", false)));
    abonnement_ = std::make_unique<Abonnement>(*banc_->conteneur);
    abonnement_->surveiller(bienProvider(10), [](const EtatAsync<Bien> &) {});
    QTRY_COMPARE(banc_->lectures(cheminBien).size(), 1);
    const QString chemin = QStringLiteral("/api/dossiers/3/sorties/5/pieces");
    // The answer is held back so that the upload is still in progress when the card is replaced.
    banc_->serveur.repondre("POST", chemin,
                            Reponse::json(Json{{"data", {{"id", 8}, {"nom", "facture.pdf"}}}}, 201).retenir());
    // The button is searched inside this card, the one about to be replaced; "carte" is not used
    // again after that.
    carte->findChild<QAbstractButton *>(QStringLiteral("joindre-piece-attente"))->click();
    // Without this wait the second card could be shown before the upload had reached the server,
    // and the case would not be exercised.
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
    QVERIFY(!banc_->serveur.requetes("POST", chemin).first().entete("Idempotency-Key").isEmpty());
    // A second card with the same data takes the place of the first, as a redrawn sheet would do.
    banc_->montrer(new CarteDemandeSortie(*banc_->conteneur, bien(), sortie("cession", false)));
    banc_->serveur.relacher();
    QTRY_COMPARE(banc_->barre()->texteCourant(), QStringLiteral("Pièce « facture.pdf » jointe à la sortie."));
    // The reread must happen even though the card that started the upload has been replaced.
    QTRY_COMPARE(banc_->lectures(cheminBien).size(), 2);

    // From here the same path answers with a refusal, and the button found through the bench is
    // the one of the second card.
    banc_->serveur.repondre("POST", chemin, Reponse::erreur(422, QStringLiteral("Fichier trop lourd.")));
    banc_->trouver<QAbstractButton>(QStringLiteral("joindre-piece-attente"))->click();
    QTRY_COMPARE(banc_->barre()->texteCourant(), QStringLiteral("Fichier trop lourd."));
    QVERIFY(!banc_->barre()->erreurCourante());
    // The button becoming enabled again marks the end of the failed upload; only then does an
    // unchanged count of 2 prove that nothing was reread.
    QTRY_VERIFY(banc_->trouver<QAbstractButton>(QStringLiteral("joindre-piece-attente"))->isEnabled());
    QCOMPARE(banc_->lectures(cheminBien).size(), 2);
}

// Une désignation de 20 000 caractères dans la confirmation : la date de sortie reste lisible,
// la désignation est coupée d'une ellipse, la phrase entière en infobulle.
void TestCarteDemandeSortie::confirmationDesignationSansFin()
{
    // The bench is built by hand because montrer() always uses the short designation of bien().
    banc_ = std::make_unique<BancEcran>(OptionsBanc{
        .permissions = {QStringLiteral("sorties.valider")}, .voirMontants = true, .taille = QSize(1280, 800)});
    QVERIFY(banc_->pret());
    Bien bienLong = bien();
    bienLong.designation.clear();
    // 2000 times the 11 characters of "Ordinateur " plus "fin" makes 22,003 characters, far above
    // the limit of 1000 checked below.
    for (int i = 0; i < 2000; ++i)
        bienLong.designation += QStringLiteral("Ordinateur ");
    // This last word appears only once, at the very end, so finding "Ordinateur fin" in the
    // tooltip shows that the text there reaches its end.
    bienLong.designation += QStringLiteral("fin");
    banc_->serveur.repondre("GET", cheminBien, Reponse::json(bienJson()));
    banc_->serveur.repondre("GET", "/api/dossiers/3/sorties/5/apercu", Reponse::jamais());
    banc_->montrer(new CarteDemandeSortie(*banc_->conteneur, bienLong, sortie("cession", true)));
    banc_->trouver<QAbstractButton>(QStringLiteral("valider-sortie"))->click();
    QTRY_VERIFY(banc_->visible(QStringLiteral("confirmation-sortie-texte")));
    auto *texte = banc_->trouver<TextePeint>(QStringLiteral("confirmation-sortie-texte"));
    // The ellipsis comes before the closing quote, so the cut falls inside the designation and the
    // date that follows stays whole.
    QVERIFY(texte->texte().contains(QStringLiteral("… » sort du registre au 14/03/2026.")));
    QVERIFY(texte->texte().size() < 1000);
    QVERIFY(texte->toolTip().contains(QStringLiteral("Ordinateur fin")));
    QVERIFY(banc_->visible(QStringLiteral("confirmer-validation-sortie")));
    banc_->capturerDeuxPalettes(QStringLiteral("sortie-confirmation-designation-longue"));
    // The dialogue is cancelled, not confirmed, and the test waits for it to leave the host before
    // the bench is taken down.
    HoteDialogues::dessus(&banc_->fenetre)->annuler();
    QTRY_VERIFY(!HoteDialogues::dessus(&banc_->fenetre));
}

QTEST_MAIN(TestCarteDemandeSortie)
#include "tst_carte_demande_sortie.moc"
