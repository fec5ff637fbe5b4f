// Le greffon de stockage sécurisé contre un vrai Secret Service (gnome-keyring sur un bus
// de session à part, lancé par CTest) : entrées du service "Tavelin", aucun repli en clair.

#include "support/outils_api.h"

#include "api/stockage_session.h"
#include "stockage_securise_trousseau.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// Writes, reads and deletes entries in the desktop keyring through the storage interface, then
// reads them back by other routes to prove they really reached it. Tests share the session key, so
// cleanup deletes it after each of them. The whole run is skipped when no secret service answers
// on the session bus.
class EssaiTrousseau : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void allerRetourDeLaSession();
    void cleAbsenteDonneRien();
    void suppression();
    void sessionDeVingtKiloOctets();

private:
    // Created by the factory and used through the interface; the tests that need the concrete
    // class build a separate StockageSecuriseTrousseau.
    std::shared_ptr<StockageSecurise> systeme_ = creerStockageSecuriseSysteme();
};

void EssaiTrousseau::initTestCase()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The connection is tested first because interface() gives null on a bus that is not
    // connected. A skip in initTestCase skips the tests that follow.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
        QSKIP("Aucun Secret Service sur le bus de session : lancer sous dbus-run-session avec "
              "gnome-keyring-daemon --unlock --components=secrets (ctest le fait).");
}

void EssaiTrousseau::cleanup()
{
    // Runs after a failed test too, so an entry left half-way cannot change the result of the next
    // one.
    attendre(systeme_->supprimer(StockageSession::cleSession));
    attendre(systeme_->supprimer(QStringLiteral("tavelin.essai.absente")));
}

void EssaiTrousseau::allerRetourDeLaSession()
{
    // The accented "é" in the token would come back altered if the text were not handled as UTF-8
    // on the way in and out.
    const QString texte = texteUtf8(R"({"adresse":"https:)"
                                    "/"
                                    R"(/srv.exemple.ci","jeton":"tok-é","profil":{}})");
    attendre(systeme_->ecrire(StockageSession::cleSession, texte));
    QCOMPARE(attendre(systeme_->lire(StockageSession::cleSession)), std::optional<QString>(texte));

    // Une autre instance relit la même entrée : rien n'était gardé en mémoire.
    StockageSecuriseTrousseau brut;
    // The key is written out here, which pins the value of cleSession: changing it would make
    // sessions already stored impossible to find.
    QCOMPARE(attendre(brut.lire(QStringLiteral("tavelin.session"))), std::optional<QString>(texte));

    // Vue du trousseau lui-même : service "Tavelin", clé "tavelin.session".
    if (QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty())
        QSKIP("secret-tool absent : entrée vérifiée par le greffon seulement");
    QProcess outil;
    outil.start(QStringLiteral("secret-tool"),
                {QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("Tavelin"), QStringLiteral("user"),
                 QStringLiteral("tavelin.session")});
    // Waits at most ten seconds, so that a keyring prompt left unanswered fails the test instead
    // of blocking it.
    QVERIFY(outil.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(outil.readAllStandardOutput()), texte);
}

void EssaiTrousseau::cleAbsenteDonneRien()
{
    QVERIFY(!attendre(systeme_->lire(QStringLiteral("tavelin.essai.absente"))));
    // Supprimer une entrée absente n'est pas un échec.
    attendre(systeme_->supprimer(QStringLiteral("tavelin.essai.absente")));
}

void EssaiTrousseau::suppression()
{
    // Something is written first, so the empty read at the end proves a deletion and not a key
    // that never existed.
    attendre(systeme_->ecrire(StockageSession::cleSession, QStringLiteral("{}")));
    attendre(systeme_->supprimer(StockageSession::cleSession));
    QVERIFY(!attendre(systeme_->lire(StockageSession::cleSession)));
}

void EssaiTrousseau::sessionDeVingtKiloOctets()
{
    QString grand;
    // The size is counted in UTF-8 bytes, up to at least 20480, since "é" and "°" take two bytes
    // each. The current length serves as the id, so no two records are alike.
    while (grand.toUtf8().size() < 20 * 1024)
        grand += QStringLiteral("{\"id\":%1,\"nom\":\"Société n° %1\"},").arg(grand.size());
    attendre(systeme_->ecrire(StockageSession::cleSession, grand));
    QCOMPARE(attendre(systeme_->lire(StockageSession::cleSession)), std::optional<QString>(grand));

    attendre(systeme_->supprimer(StockageSession::cleSession));
    StockageSecuriseTrousseau brut;
    // Deleting the session must also leave nothing under this numbered key; a fresh instance reads
    // it, so no state of the first can hide a leftover.
    QVERIFY(!attendre(brut.lire(QStringLiteral("tavelin.session.partie-1"))));
}

QTEST_GUILESS_MAIN(EssaiTrousseau)
#include "essai_trousseau.moc"
