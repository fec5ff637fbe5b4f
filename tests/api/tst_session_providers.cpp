// Les providers de la session : quand le client et l'accès courant sont reconstruits,
// l'accès vide, le test des droits, le libellé du poste, la fin d'une session révoquée.

#include "support/outils_api.h"

#include "api/client_sans_session.h"
#include "api/session_providers.h"
#include "support/serveur_factice.h"
#include "support/services_factices.h"

#include <QTest>

#include <memory>

namespace {

using EtatSession = EtatAsync<std::optional<Session>>;

// Each call allocates a new object, so two accesses with the same id and permissions still differ
// by address. The tests use this to tell a kept access from a renewed one.
DossierAutorisePtr acces(qint64 id, QSet<QString> permissions = {QStringLiteral("biens.voir")})
{
    return std::make_shared<const DossierAutorise>(DossierAutorise{.id = id, .permissions = std::move(permissions)});
}

ProfilPtr profil(QList<DossierAutorisePtr> dossiers)
{
    // The list keeps the pointers it is given, so a test can later check that the current access
    // is the very object held by the profile.
    return std::make_shared<const Profil>(Profil{.utilisateur = {.id = 7}, .dossiers = std::move(dossiers)});
}

} // namespace

// Each test drives the session through its notifier, lets the container apply the pending
// recomputations, then reads the providers again. Most checks compare addresses and not contents,
// because the question is whether a client or an access was rebuilt. Storage and host name are
// fakes, while requests go to a fake server on a real address.
class TestSessionProviders : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sansSession();
    void clientGardeSurDossierEtProfil();
    void clientReconstruitSurNouveauJeton();
    void accesCourantParIdentite();
    void idDuDossierCourant();
    void droits_data();
    void droits();
    void trouverDossier();
    void libelleDuPoste();

    void revocationTermineLaSessionUneFois();
    void revocationTardiveDUnAncienJeton();

private:
    // Uses the address of the running fake server, so it can be called only once init has started
    // it; the clients built from this session then send their requests there.
    Session session(const QString &jeton, ProfilPtr p, std::optional<qint64> dossier) const
    {
        return {.adresse = serveur_->adresse(), .jeton = jeton, .profil = std::move(p), .dossier = dossier};
    }
    GestionnaireSession &gestionnaire() { return conteneur_->notificateur(sessionProvider); }
    void demarrerSansSession();
    // Surveille le provider pour que ses recalculs aient lieu, comme un écran le ferait.
    template <class P> void garderSurveille(const P &provider)
    {
        // The address of the provider is stored with the listener id, so the provider must outlive
        // its entry. A local provider has to be taken out before its test returns.
        ecoutes_.emplace_back(&provider, conteneur_->ecouter(provider, [](const auto &) {}));
    }
    std::shared_ptr<ClientApi> client()
    {
        // A session change only marks the dependent providers for recomputation; pending work is
        // processed first so that the value read reflects the latest session.
        conteneur_->traiterEnAttente();
        return conteneur_->lire(clientApiProvider);
    }
    DossierAutorisePtr courant()
    {
        conteneur_->traiterEnAttente();
        return conteneur_->lire(dossierCourantProvider);
    }

    // Members are destroyed in reverse order, so the fakes declared first outlive the container
    // built on their overrides.
    ServicesFactices services_;
    std::unique_ptr<ServeurFactice> serveur_;
    std::unique_ptr<Conteneur> conteneur_;
    std::vector<std::pair<const DefinitionProvider *, int>> ecoutes_;
};

void TestSessionProviders::init()
{
    // Fresh fakes for each test: the stored values and the journal would otherwise carry over and
    // distort the later checks on storage.
    services_ = ServicesFactices{};
    serveur_ = std::make_unique<ServeurFactice>();
    QVERIFY(serveur_->demarrer());
    conteneur_ = std::make_unique<Conteneur>(services_.surcharges());
}

void TestSessionProviders::cleanup()
{
    // The container goes before the server, so the clients it holds are released while the server
    // they address still exists.
    ecoutes_.clear();
    conteneur_.reset();
    serveur_.reset();
}

void TestSessionProviders::demarrerSansSession()
{
    // The first read starts the loading of the stored session; the wait then runs the event loop
    // for up to five seconds until the state is settled.
    conteneur_->lire(sessionProvider);
    QVERIFY(QTest::qWaitFor([&] { return !conteneur_->lire(sessionProvider).enChargement(); }, 5000));
    garderSurveille(clientApiProvider);
    garderSurveille(dossierCourantProvider);
}

void TestSessionProviders::sansSession()
{
    // Avant toute session : le client sans session et l'accès vide.
    QCOMPARE(conteneur_->lire(clientApiProvider).get(), ClientApiSansSession::instance().get());
    // Compared by address: the empty access is one shared object, not an equal copy made for each
    // read.
    QCOMPARE(conteneur_->lire(dossierCourantProvider).get(), accesVide().get());
    demarrerSansSession();
    // The result must be the same once loading has ended with no session as it was while the state
    // was still unknown.
    QCOMPARE(client().get(), ClientApiSansSession::instance().get());

    const DossierAutorisePtr vide = courant();
    QCOMPARE(vide->id, 0);
    QVERIFY(!vide->voirMontants);
    QVERIFY(vide->permissions.isEmpty());
    QVERIFY(!vide->exemple);
    QVERIFY(vide->code.isEmpty() && vide->nom.isEmpty() && vide->role.isEmpty() && vide->roleLibelle.isEmpty());
    for (const char *cle : {"biens.voir", "acces.gerer", "journal.voir", ""})
        QVERIFY(!possedeDroit(vide, QString::fromLatin1(cle)));
}

void TestSessionProviders::clientGardeSurDossierEtProfil()
{
    demarrerSansSession();
    attendre(gestionnaire().ouvrirSession(session(QStringLiteral("A"), profil({acces(3), acces(4)}), 3)));
    // Holding the shared pointer keeps the first client alive, so a new client cannot be given the
    // same address and be mistaken for it.
    const std::shared_ptr<ClientApi> premier = client();
    QVERIFY(premier.get() != ClientApiSansSession::instance().get());
    const DossierAutorisePtr accesTrois = courant();
    QCOMPARE(accesTrois->id, 3);

    // Only the chosen folder changes here. The token and the address stay, so the client must be
    // the same object while the access moves from 3 to 4.
    attendre(gestionnaire().choisirDossier(4));
    QCOMPARE(client().get(), premier.get());
    QCOMPARE(courant()->id, 4);

    // Un changement de mot de passe rend un profil neuf : même client, accès renouvelé.
    const DossierAutorisePtr accesQuatre = courant();
    attendre(gestionnaire().remplacerProfil(profil({acces(3), acces(4)})));
    QCOMPARE(client().get(), premier.get());
    // Folder 4 stays selected although the session was opened on 3: replacing the profile looks up
    // the same id in the new list.
    QCOMPARE(courant()->id, 4);
    QVERIFY(courant().get() != accesQuatre.get());

    attendre(gestionnaire().fermerSession());
    QCOMPARE(client().get(), ClientApiSansSession::instance().get());
    QCOMPARE(courant().get(), accesVide().get());
}

void TestSessionProviders::clientReconstruitSurNouveauJeton()
{
    demarrerSansSession();
    // The same profile, folder and address serve both sessions, so the token is the one difference
    // that can cause a new client.
    const ProfilPtr p = profil({acces(3)});
    attendre(gestionnaire().ouvrirSession(session(QStringLiteral("A"), p, 3)));
    const std::shared_ptr<ClientApi> premier = client();
    attendre(gestionnaire().ouvrirSession(session(QStringLiteral("B"), p, 3)));
    const std::shared_ptr<ClientApi> second = client();
    QVERIFY(second.get() != premier.get());

    // Le nouveau client porte le nouveau jeton.
    serveur_->repondre("GET", "/api/moi",
                       Reponse::json(Json{{"utilisateur", {{"id", 7}}}, {"dossiers", Json::array()}}));
    // Comparing addresses shows that a client was rebuilt; a real request is needed to show which
    // token it sends.
    attendre(second->lireProfil());
    QCOMPARE(serveur_->derniere().entete("Authorization"), QByteArray("Bearer B"));
}

void TestSessionProviders::idDuDossierCourant()
{
    demarrerSansSession();
    // Without a session the id is that of the empty access, 0, so callers get a number in either
    // case.
    QCOMPARE(lireIdDossierCourant(*conteneur_), qint64(0));
    attendre(gestionnaire().ouvrirSession(session(QStringLiteral("A"), profil({acces(3), acces(4)}), 3)));
    QCOMPARE(lireIdDossierCourant(*conteneur_), qint64(3));
    attendre(gestionnaire().choisirDossier(4));
    QCOMPARE(lireIdDossierCourant(*conteneur_), qint64(4));
}

void TestSessionProviders::accesCourantParIdentite()
{
    demarrerSansSession();
    const ProfilPtr p = profil({acces(3), acces(4)});
    attendre(gestionnaire().ouvrirSession(session(QStringLiteral("A"), p, 3)));
    const DossierAutorisePtr premier = courant();
    // The current access is taken from the profile without copying, which is what makes the
    // address comparisons below meaningful.
    QCOMPARE(premier.get(), p->dossiers.first().get());

    // Choisir le même dossier ne recalcule pas les dépendants.
    int recalculs = 0;
    // Counts its own recomputations: 1 after the first evaluation, still 1 after choosing folder 3
    // again, then 2 once the profile has been replaced by an equal one.
    const Provider<int> dependant{[&recalculs](Ref &ref) {
        ref.surveiller(dossierCourantProvider);
        return ++recalculs;
    }};
    garderSurveille(dependant);
    attendre(gestionnaire().choisirDossier(3));
    conteneur_->traiterEnAttente();
    QCOMPARE(recalculs, 1);
    QCOMPARE(courant().get(), premier.get());

    // Un profil relu, même identique, donne un nouvel accès.
    attendre(gestionnaire().remplacerProfil(profil({acces(3), acces(4)})));
    conteneur_->traiterEnAttente();
    QCOMPARE(recalculs, 2);
    QVERIFY(courant().get() != premier.get());
    QCOMPARE(courant()->id, 3);
    // The listener must go before the test returns: the entry holds the address of a local
    // provider, whose function writes to a local counter.
    for (auto [def, id] : ecoutes_)
        if (def == &dependant)
            conteneur_->retirerEcoute(dependant, id);
    ecoutes_.erase(std::remove_if(ecoutes_.begin(), ecoutes_.end(), [&](auto &e) { return e.first == &dependant; }),
                   ecoutes_.end());
}

void TestSessionProviders::droits_data()
{
    QTest::addColumn<QString>("cle");
    QTest::addColumn<bool>("attendu");
    QTest::addRow("détenue") << QStringLiteral("biens.voir") << true;
    // Keys match whole and with exact case, so neither another case nor a prefix of a held key
    // grants the right.
    QTest::addRow("autre casse") << QStringLiteral("Biens.voir") << false;
    QTest::addRow("préfixe") << QStringLiteral("biens") << false;
    QTest::addRow("absente") << QStringLiteral("acces.gerer") << false;
}

void TestSessionProviders::droits()
{
    QFETCH(QString, cle);
    QFETCH(bool, attendu);
    const DossierAutorisePtr a = acces(3, {QStringLiteral("biens.voir"), QStringLiteral("etats.voir")});
    // Both overloads, by reference and by pointer, must give the same answer.
    QCOMPARE(possedeDroit(*a, cle), attendu);
    QCOMPARE(possedeDroit(a, cle), attendu);
}

void TestSessionProviders::trouverDossier()
{
    const DossierAutorisePtr trois = acces(3);
    const ProfilPtr p = profil({trois, acces(4)});
    QCOMPARE(trouverDossierAutorise(*p, 3).get(), trois.get());
    // An unknown id and no id at all both give a null pointer, so callers must test the result.
    QVERIFY(!trouverDossierAutorise(*p, 5));
    QVERIFY(!trouverDossierAutorise(*p, std::nullopt));
}

void TestSessionProviders::libelleDuPoste()
{
    // The host name is set before the first read of the provider, which builds the label from it.
    services_.infos->hote = QStringLiteral("PC-COMPTA");
    QCOMPARE(conteneur_->lire(libelleAppareilProvider), QStringLiteral("Tavelin bureau · PC Windows PC-COMPTA"));
    // "Tavelin bureau " is 15 characters long, so the dot is at index 15. Text decoded with the
    // wrong encoding would put another character there.
    QCOMPARE(libelleAppareil(QStringLiteral("X")).toUcs4().at(15), U'·');
}

void TestSessionProviders::revocationTermineLaSessionUneFois()
{
    demarrerSansSession();
    serveur_->repondre("GET", "/api/moi", Reponse::erreur(401, QStringLiteral("Jeton inconnu.")));
    attendre(gestionnaire().ouvrirSession(session(QStringLiteral("A"), profil({acces(3)}), 3)));
    const std::shared_ptr<ClientApi> sessionClient = client();
    // Opening the session has already written to storage; clearing the journal leaves only what
    // the revocation does to be counted.
    services_.stockage->journal.clear();
    int fins = 0;
    // Only a settled state that holds no session counts as an end; loading states are ignored.
    const int ecoute = conteneur_->ecouter(sessionProvider, [&fins](const EtatSession &etat) {
        if (etat.aValeur() && !etat.valeur())
            ++fins;
    });

    // Deux requêtes en vol reçoivent chacune un 401.
    auto premiere = sessionClient->lireProfil();
    // The second request starts before the first is awaited, so both carry the same revoked token
    // and both report it.
    auto seconde = sessionClient->lireProfil();
    QVERIFY(erreurApiDe(std::move(premiere)));
    QVERIFY(erreurApiDe(std::move(seconde)));
    QTRY_VERIFY(!gestionnaire().sessionCourante());
    // Leaves time for a second end of session to show up, since the wait above stops at the first
    // one.
    laisserTourner(100);
    // Removed before the comparisons, because a failed one returns at once and would leave a
    // listener writing to a local variable.
    conteneur_->retirerEcoute(sessionProvider, ecoute);
    QCOMPARE(fins, 1);
    QCOMPARE(gestionnaire().message(),
             std::optional<QString>(
                 QStringLiteral("Votre session a pris fin (jeton révoqué ou compte désactivé) : reconnectez-vous.")));
    QVERIFY(!services_.stockage->valeurs.contains(StockageSession::cleSession));
    QCOMPARE(services_.stockage->journal.count(QStringLiteral("supprimer tavelin.session")), 1);
}

void TestSessionProviders::revocationTardiveDUnAncienJeton()
{
    demarrerSansSession();
    // The delay keeps the request in flight long enough for the new session to be opened before
    // the 401 arrives.
    serveur_->repondre("GET", "/api/moi", Reponse::erreur(401, QStringLiteral("Jeton inconnu.")).apres(200));
    attendre(gestionnaire().ouvrirSession(session(QStringLiteral("A"), profil({acces(3)}), 3)));
    const std::shared_ptr<ClientApi> ancien = client();
    auto enVol = ancien->lireProfil();

    // L'utilisateur se reconnecte pendant que la requête de l'ancien client est en vol.
    const Session nouvelle = session(QStringLiteral("B"), profil({acces(3)}), 3);
    attendre(gestionnaire().ouvrirSession(nouvelle));
    // The caller of the old client still gets its error; what must not follow is the end of the
    // session opened since.
    QVERIFY(erreurApiDe(std::move(enVol)));
    laisserTourner(100);

    QVERIFY(gestionnaire().sessionCourante());
    QCOMPARE(gestionnaire().sessionCourante()->jeton, QStringLiteral("B"));
    QVERIFY(!gestionnaire().message());
    // The stored text must still be that of the new session: a late refusal that cleared the
    // storage would go unnoticed until the next start.
    QCOMPARE(services_.stockage->valeurs.value(StockageSession::cleSession),
             QString::fromUtf8(encoderJson(versJson(nouvelle))));
}

QTEST_GUILESS_MAIN(TestSessionProviders)
#include "tst_session_providers.moc"
