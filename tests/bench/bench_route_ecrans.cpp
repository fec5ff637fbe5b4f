// Banc (pas un test) : chaque requête retardée de 150 ms par un relais devant le serveur d'essai,
// le temps du clic sur une ligne du registre à l'échéancier de la fiche, puis celui de chaque
// écran du menu jusqu'à ce qu'il ne montre plus de roue ni n'attende de réponse ; en allers-retours.
//
// TAVELIN_BINAIRES=build/ci QT_QPA_PLATFORM=offscreen build/ci/tests/bench/bench_route_ecrans

#include "application_essai.h"
#include "register/ecran_registre.h"
#include "register/fiche/carte_plan_amortissement.h"
#include "register/ligne_registre.h"
#include "relais_essai.h"
#include "ui/chargement.h"
#include "ui/texte_peint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int retardMs = 150;

bool roueVisible(QWidget *fenetre)
{
    for (Chargement *roue : fenetre->findChildren<Chargement *>())
        if (roue->isVisibleTo(fenetre))
            return true;
    return false;
}

// Rend la main à la boucle jusqu'au prochain événement, au plus 1 ms : une réponse se traite dès
// qu'elle arrive, comme dans la boucle de l'application. QTest::qWait dort entre deux tours, et
// une réponse arrivée pendant ce sommeil attendait jusqu'à 1 ms de plus.
void patienter()
{
    QTimer minuteur;
    minuteur.setTimerType(Qt::PreciseTimer);
    minuteur.setSingleShot(true);
    minuteur.start(1);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Attend que l'écran soit calme : aucune roue, aucune réponse attendue, depuis 60 ms. Regardé à
// chaque événement, au moins chaque milliseconde : un pas plus long ajouterait jusqu'à sa durée à
// chaque mesure.
qint64 attendreCalme(QWidget *fenetre, RelaisEssai &relais, const QElapsedTimer &depuis)
{
    qint64 fin = -1;
    while (depuis.elapsed() < 20000) {
        patienter();
        const bool calme = !roueVisible(fenetre) && relais.enVol() == 0;
        if (calme && fin < 0)
            fin = depuis.elapsed();
        if (!calme)
            fin = -1;
        if (fin >= 0 && depuis.elapsed() - fin > 60)
            return fin;
    }
    return -1;
}

// Le temps total, puis où il part : la construction synchrone (`aller()` ou le clic), l'arrivée au
// relais de la première requête, celle de la dernière réponse, et de là jusqu'au calme.
void ecrire(const char *ecran, qint64 ms, qint64 construction, const RelaisEssai &relais)
{
    const qint64 depart = relais.premierEnvoi();
    const qint64 reponse = relais.derniereReponse();
    std::printf("%-34s %6lld ms  %4.1f allers-retours   construction %3lld  départ %4lld  réponse %4lld  après %4lld\n",
                ecran, static_cast<long long>(ms), double(ms) / retardMs, static_cast<long long>(construction),
                static_cast<long long>(depart), static_cast<long long>(reponse),
                static_cast<long long>(reponse >= 0 && ms >= 0 ? ms - reponse : -1));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    ApplicationEssai essai;
    essai.demarrer();
    // Chaque envoi du client part vers le serveur 150 ms après son arrivée ; les réponses reviennent
    // sans attendre. Une requête coûte ainsi un aller-retour de 150 ms.
    // Le relais a son fil : un réseau réel ne s'arrête pas pendant que l'interface se bâtit ou se
    // peint, et un relais dans le fil de l'interface retarderait envois et réponses d'autant.
    QThread filRelais;
    auto *relaisFil = new RelaisEssai(QUrl(essai.serveur->adresse()).port(), retardMs);
    RelaisEssai &relais = *relaisFil;
    relais.tracer(qEnvironmentVariableIsSet("TAVELIN_BANC_DETAIL"));
    relais.moveToThread(&filRelais);
    QObject::connect(&filRelais, &QThread::finished, relaisFil, &QObject::deleteLater);
    filRelais.start();
    bool ecoute = false;
    QMetaObject::invokeMethod(
        relaisFil, [&] { ecoute = relais.listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
    const auto arreterRelais = qScopeGuard([&] {
        filRelais.quit();
        filRelais.wait();
    });
    if (!ecoute)
        return 1;
    QWidget *fenetre = essai.fenetre.get();
    const std::shared_ptr<Routeur> routeur = essai.routeur();
    // La connexion passe par le relais : toutes les requêtes de la session aussi.
    if (!QTest::qWaitFor([&] { return routeur->location() == QStringLiteral("/connexion"); }, 10000))
        return 3;
    auto *adresse = fenetre->findChild<QLineEdit *>(QStringLiteral("connexion-adresse"));
    auto *email = fenetre->findChild<QLineEdit *>(QStringLiteral("connexion-email"));
    auto *secret = fenetre->findChild<QLineEdit *>(QStringLiteral("connexion-mot-de-passe"));
    if (!adresse || !email || !secret)
        return 3;
    // Le champ d'adresse paraît quand le service hébergé s'est montré injoignable.
    if (!QTest::qWaitFor([&] { return adresse->isVisible(); }, 10000))
        return 3;
    adresse->setFocus();
    QTest::keyClicks(adresse, QStringLiteral("http://127.0.0.1:%1").arg(relais.serverPort()));
    email->setFocus();
    QTest::keyClicks(email, QStringLiteral("awa@exemple.ci"));
    secret->setFocus();
    QTest::keyClicks(secret, QStringLiteral("Awa-Essai-2026"));
    QTest::keyClick(secret, Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return routeur->location() == QStringLiteral("/tableau"); }, 20000)) {
        std::fprintf(stderr, "connexion inachevée : %s (serveur %s, relais %d, saisi %s)\n",
                     qPrintable(routeur->location()), qPrintable(essai.serveur->adresse()), int(relais.serverPort()),
                     qPrintable(adresse->text()));
        for (const TextePeint *texte : fenetre->findChildren<TextePeint *>())
            if (texte->isVisible() && !texte->texte().isEmpty())
                std::fprintf(stderr, "  %s\n", qPrintable(texte->texte()));
        return 4;
    }

    for (int tour = 0; tour < 3; ++tour) {
        routeur->aller(QStringLiteral("/registre"));
        QElapsedTimer t;
        t.start();
        attendreCalme(fenetre, relais, t);
        auto *registre = fenetre->findChild<EcranRegistre *>();
        if (!registre || registre->modele()->rowCount() == 0)
            return 2;
        const QModelIndex ligne = registre->modele()->index(tour, 1);
        QWidget *vue = registre->liste()->tableau()->viewport();
        const QRect rect = registre->liste()->tableau()->visualRect(ligne);
        QElapsedTimer clic;
        relais.redemarrerHorloge();
        clic.start();
        QTest::mouseClick(vue, Qt::LeftButton, {}, rect.center());
        const qint64 construction = clic.elapsed();
        TableauAmortissementBien *tableau = nullptr;
        while (!tableau && clic.elapsed() < 20000) {
            patienter();
            tableau = fenetre->findChild<TableauAmortissementBien *>(QStringLiteral("tableau-amortissement-bien"));
            if (tableau && !tableau->isVisibleTo(fenetre))
                tableau = nullptr;
        }
        ecrire("registre → échéancier de la fiche", tableau ? clic.elapsed() : -1, construction, relais);
    }

    const char *ecrans[] = {"/tableau", "/registre",   "/lieux",   "/mouvements",   "/inventaires",
                            "/cloture", "/etiquettes", "/journal", "/utilisateurs", "/parametres"};
    for (int tour = 0; tour < 2; ++tour)
        for (const char *ecran : ecrans) {
            // D'abord ailleurs, pour que l'écran se lise comme à son ouverture depuis le menu.
            routeur->aller(QStringLiteral("/parametres") == QLatin1String(ecran) ? QStringLiteral("/tableau")
                                                                                 : QStringLiteral("/parametres"));
            QElapsedTimer avant;
            avant.start();
            attendreCalme(fenetre, relais, avant);
            QElapsedTimer t;
            relais.redemarrerHorloge();
            t.start();
            routeur->aller(QString::fromLatin1(ecran));
            const qint64 construction = t.elapsed();
            ecrire(ecran, attendreCalme(fenetre, relais, t), construction, relais);
        }
    essai.arreter();
    return 0;
}
