// Valeurs longues du stockage sécurisé rangées en parties, contre un coffre qui refuse,
// comme le Gestionnaire d'identifiants de Windows, toute valeur de plus de 2 560 octets.

#include "support/outils_api.h"

#include "api/stockage_session.h"
#include "socle/taches.h"
#include "stockage_securise_parties.h"
#include "support/services_factices.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// Changes writing alone: an oversized value is refused before anything is stored, so the entries
// already present stay as they were.
class CoffreLimite : public StockageFactice {
public:
    QCoro::Task<> ecrire(QString cle, QString valeur) override
    {
        // The limit applies to the UTF-8 size and to the UTF-16 size. Plain ASCII hits the second
        // first: 1281 letters take 1281 bytes in UTF-8 but 2562 in UTF-16. Characters of three
        // UTF-8 bytes hit the first: 854 of them take 2562 bytes, against 1708 in UTF-16.
        if (valeur.toUtf8().size() > 2560 || valeur.size() * 2 > 2560)
            throw std::runtime_error("valeur trop longue pour le coffre");
        co_await StockageFactice::ecrire(std::move(cle), std::move(valeur));
    }
};

// Un coffre qui répond après un nombre variable de tours de boucle, comme le trousseau
// du système, pour que des opérations lancées ensemble s'entrelacent.
class CoffreLent : public StockageFactice {
public:
    // A fixed seed gives the same series of delays on each run, so an interleaving that fails can
    // be replayed.
    explicit CoffreLent(quint32 graine) : hasard_(graine) {}

    QCoro::Task<std::optional<QString>> lire(QString cle) override
    {
        // The wait comes before the access, so another operation started meanwhile may change the
        // entry before this one reads it.
        co_await attente();
        co_return co_await StockageFactice::lire(std::move(cle));
    }
    QCoro::Task<> ecrire(QString cle, QString valeur) override
    {
        co_await attente();
        co_await StockageFactice::ecrire(std::move(cle), std::move(valeur));
    }
    QCoro::Task<> supprimer(QString cle) override
    {
        co_await attente();
        co_await StockageFactice::supprimer(std::move(cle));
    }

private:
    QCoro::Task<> attente()
    {
        // Draws from 0 to 5 turns. With 0 the operation goes on without yielding, so some calls
        // overtake others that started earlier.
        for (int tours = hasard_.bounded(6); tours > 0; --tours)
            co_await tourSuivant();
    }
    // Shared by the operations on one vault: each call advances it, so successive calls get
    // different delays.
    QRandomGenerator hasard_;
};

// Une session dont le profil compte assez de dossiers pour peser 20 Ko et plus.
Session grosseSession()
{
    Profil profil{
        .utilisateur = {.id = 1, .nom = QStringLiteral("Comptable"), .email = QStringLiteral("c@cabinet.ci")}};
    // The size of the list ends the loop, giving 100 folders with ids 1 to 100; the folder 42
    // chosen below is among them.
    for (int i = 1; profil.dossiers.size() < 100; ++i) {
        DossierAutorise d{.id = i,
                          .code = QStringLiteral("D%1").arg(i),
                          .nom = QStringLiteral("Société d’exploitation forestière n° %1 — Abidjan").arg(i),
                          .role = QStringLiteral("comptable"),
                          .roleLibelle = QStringLiteral("Comptable")};
        for (const char *p : {"biens.voir", "biens.modifier", "etats.voir", "exercices.cloturer", "journal.voir"})
            d.permissions.insert(QString::fromLatin1(p));
        profil.dossiers.append(std::make_shared<const DossierAutorise>(std::move(d)));
    }
    return {.adresse = QStringLiteral("https://cabinet.exemple.ci"),
            .jeton = QStringLiteral("jeton-long"),
            .profil = std::make_shared<const Profil>(std::move(profil)),
            .dossier = 42};
}

} // namespace

// Tests write through stockage_ and then look straight into the entries of coffre_, so they check
// both what a reader gets back and how the value is laid out underneath.
class TestStockageParties : public QObject {
    Q_OBJECT

private slots:
    void init();

    void sessionDeVingtKiloOctets();
    void valeurCourteTelleQuelle();
    void raccourcirRetireLesPartiesEnTrop();
    void suppressionDeToutesLesParties();
    void caracteresNonCoupes_data();
    void caracteresNonCoupes();
    void partieManquanteDonneRien();
    void operationsQuiSeChevauchent_data();
    void operationsQuiSeChevauchent();

private:
    // The test keeps its own pointer to the vault given to stockage_, in order to inspect or
    // damage the entries behind its back.
    std::shared_ptr<CoffreLimite> coffre_;
    std::shared_ptr<StockageSecuriseParParties> stockage_;
};

void TestStockageParties::init()
{
    coffre_ = std::make_shared<CoffreLimite>();
    stockage_ = std::make_shared<StockageSecuriseParParties>(coffre_);
}

void TestStockageParties::sessionDeVingtKiloOctets()
{
    const Session s = grosseSession();
    const QString texte = QString::fromUtf8(encoderJson(versJson(s)));
    QVERIFY2(texte.toUtf8().size() > 20 * 1024, qPrintable(QString::number(texte.toUtf8().size())));

    // Le coffre seul la refuse.
    bool refusee = false;
    // Shows that the value really is too long for one entry; without this, the split write below
    // would prove nothing. The exception thrown inside the coroutine comes out of attendre.
    try {
        attendre(coffre_->ecrire(QStringLiteral("tavelin.session"), texte));
    } catch (const std::runtime_error &) {
        refusee = true;
    }
    QVERIFY(refusee);

    StockageSession sessions(stockage_);
    attendre(sessions.enregistrerSession(s));
    for (const QString &valeur : std::as_const(coffre_->valeurs))
        QVERIFY(valeur.toUtf8().size() <= 2560);
    // The text is longer than 20480 bytes, that is 8 times 2560, so it cannot fit in 8 entries.
    QVERIFY(coffre_->valeurs.size() > 8);

    const std::optional<Session> lue = attendre(sessions.lireSession());
    QVERIFY(lue);
    // The sessions are compared in encoded form, because the one read back has its own profile and
    // folder objects at other addresses.
    QCOMPARE(encoderJson(versJson(*lue)), encoderJson(versJson(s)));
}

void TestStockageParties::valeurCourteTelleQuelle()
{
    attendre(stockage_->ecrire(QStringLiteral("tavelin.email"), QStringLiteral("a@b.ci")));
    // A short value is stored under its own key with no header or part, so it stays readable by
    // code that knows nothing of parts.
    QCOMPARE(coffre_->valeurs, (QHash<QString, QString>{{"tavelin.email", "a@b.ci"}}));
    QCOMPARE(attendre(stockage_->lire(QStringLiteral("tavelin.email"))),
             std::optional<QString>(QStringLiteral("a@b.ci")));
    QVERIFY(!attendre(stockage_->lire(QStringLiteral("tavelin.adresse"))));
}

void TestStockageParties::raccourcirRetireLesPartiesEnTrop()
{
    const QString cle = QStringLiteral("tavelin.session");
    attendre(stockage_->ecrire(cle, QString(9000, u'a')));
    const qsizetype longues = coffre_->valeurs.size();
    QVERIFY(longues > 2);
    // At most 1280 ASCII characters fit in an entry, so 3000 need three parts: 1280, 1280 and 440
    // at best. Together with the key that makes 4 entries, and those left from the 9000 must be
    // gone.
    attendre(stockage_->ecrire(cle, QString(3000, u'b')));
    QCOMPARE(coffre_->valeurs.size(), 4); // la clé et trois parties
    QCOMPARE(attendre(stockage_->lire(cle)), std::optional<QString>(QString(3000, u'b')));

    // Going back to a short value replaces the header by the value itself and removes the parts as
    // well.
    attendre(stockage_->ecrire(cle, QStringLiteral("{}")));
    QCOMPARE(coffre_->valeurs, (QHash<QString, QString>{{cle, "{}"}}));
}

void TestStockageParties::suppressionDeToutesLesParties()
{
    attendre(stockage_->ecrire(QStringLiteral("tavelin.session"), QString(20000, u'x')));
    attendre(stockage_->ecrire(QStringLiteral("tavelin.adresse"), QStringLiteral("srv")));
    attendre(stockage_->supprimer(QStringLiteral("tavelin.session")));
    // Deleting one key takes its parts with it and leaves the neighbouring key untouched.
    QCOMPARE(coffre_->valeurs, (QHash<QString, QString>{{"tavelin.adresse", "srv"}}));
    QVERIFY(!attendre(stockage_->lire(QStringLiteral("tavelin.session"))));
    // Supprimer ce qui n'existe pas ne fait rien de plus.
    attendre(stockage_->supprimer(QStringLiteral("tavelin.session")));
}

void TestStockageParties::caracteresNonCoupes_data()
{
    QTest::addColumn<QString>("valeur");
    QTest::addRow("accents") << QString::fromUtf8("é").repeated(5000);
    // Each group is a surrogate pair and a space, three UTF-16 units, so cuts do not keep falling
    // at the same place. With parts of 1280 units, the second cut at 2560 would land inside a
    // pair, as 2560 is 3 times 853 plus 1.
    QTest::addRow("hors du plan de base") << QString::fromUtf8("\xf0\x9f\x8f\xa2 ").repeated(2000);
    // A user value may look like the header that announces parts. It must come back as it was
    // written, and not be taken for a list of three parts.
    QTest::addRow("commence comme une marque") << QStringLiteral("\u0001tavelin-parties:3");
}

void TestStockageParties::caracteresNonCoupes()
{
    QFETCH(QString, valeur);
    attendre(stockage_->ecrire(QStringLiteral("k"), valeur));
    for (const QString &partie : std::as_const(coffre_->valeurs))
        QCOMPARE(QString::fromUtf8(partie.toUtf8()), partie); // aucune moitié de caractère
    QCOMPARE(attendre(stockage_->lire(QStringLiteral("k"))), std::optional<QString>(valeur));
}

void TestStockageParties::partieManquanteDonneRien()
{
    attendre(stockage_->ecrire(QStringLiteral("tavelin.session"), QString(5000, u'z')));
    // 5000 characters need at least four parts, so part 2 exists and the header still announces it
    // after its removal.
    coffre_->valeurs.remove(StockageSecuriseParParties::clePartie(QStringLiteral("tavelin.session"), 2));
    // An incomplete value reads as absent; joining the remaining parts would hand a truncated text
    // to the session decoder.
    QVERIFY(!attendre(stockage_->lire(QStringLiteral("tavelin.session"))));
}

void TestStockageParties::operationsQuiSeChevauchent_data()
{
    // Chaque opération : un numéro de dossier à enregistrer, ou 0 pour effacer la session.
    QTest::addColumn<QList<int>>("operations");
    QTest::addRow("deux choix de dossier") << QList<int>{3, 7};
    QTest::addRow("écriture puis effacement") << QList<int>{3, 0};
    QTest::addRow("effacement puis écriture") << QList<int>{0, 5};
    QTest::addRow("longue, courte, longue") << QList<int>{4, -1, 9};
    QTest::addRow("longue puis courte") << QList<int>{8, -1};
    // Mixes long, short and erasing operations, so parts from several earlier writes may be left
    // to clear before the last one.
    QTest::addRow("rafale") << QList<int>{1, 2, 0, 3, -1, 4, 0, 6};
}

void TestStockageParties::operationsQuiSeChevauchent()
{
    QFETCH(QList<int>, operations);
    const Session grosse = grosseSession();
    // -1 : une session courte, qui tient sous sa clé sans parties.
    const Session courte{.adresse = QStringLiteral("https://srv"),
                         .jeton = QStringLiteral("j"),
                         .profil = std::make_shared<const Profil>(),
                         .dossier = std::nullopt};
    // Each round uses another seed, hence another interleaving, with a new vault so that nothing
    // is left from the round before.
    for (quint32 tour = 1; tour <= 40; ++tour) {
        auto coffre = std::make_shared<CoffreLent>(tour);
        StockageSession sessions(std::make_shared<StockageSecuriseParParties>(coffre));
        attendre(sessions.enregistrerSession(grosse)); // des parties d'avant, à remplacer
        std::vector<QCoro::Task<>> taches;
        for (const int op : operations) {
            // A QCoro task starts when it is created, not when it is awaited, so the operations
            // are already under way together once this loop ends.
            if (op == 0)
                taches.push_back(sessions.effacerSession());
            else if (op < 0)
                taches.push_back(sessions.enregistrerSession(courte));
            else
                taches.push_back(sessions.enregistrerSession(copierSession(grosse, {.dossier = op})));
        }
        // Waiting in launch order does not serialise the work; it only makes sure that each
        // operation has finished before the vault is examined.
        for (QCoro::Task<> &tache : taches)
            attendre(std::move(tache));

        // The last operation launched must decide the result, whatever delays the vault added: for
        // 3 then 0 nothing remains, for 0 then 5 folder 5 is read back.
        const int derniere = operations.last();
        const std::optional<Session> lue = attendre(sessions.lireSession());
        QVERIFY2(lue.has_value() == (derniere != 0), qPrintable(QStringLiteral("tour %1").arg(tour)));
        if (derniere > 0)
            QCOMPARE(lue->dossier, std::optional<qint64>(derniere));
        else if (derniere < 0)
            QCOMPARE(encoderJson(versJson(*lue)), encoderJson(versJson(courte)));
        // Aucune partie orpheline ne reste derrière la dernière opération.
        const QString entete = coffre->valeurs.value(StockageSession::cleSession);
        // The header gives the number of parts after its colon: a header ending in ":3" means 3
        // parts and 4 entries in all. A short session has no header, which gives 0 parts and 1
        // entry, and an erased one leaves none.
        const int attendues = entete.startsWith(u'\u0001') ? entete.section(u':', 1).toInt() : 0;
        QCOMPARE(coffre->valeurs.size(), qsizetype(derniere == 0 ? 0 : 1 + attendues));
    }
}

QTEST_GUILESS_MAIN(TestStockageParties)
#include "tst_stockage_parties.moc"
