// Temps jusqu'à la première image et mémoire résidente juste après, pour Tavelin
// ("tavelin") ou une fenêtre Qt Widgets nue ("nu"). argv[2] : l'instant du lancement
// (nanosecondes, horloge réelle) donné par le script de mesure.

#include "shell/demarrage.h"
#include "shell/ecran_demarrage.h"
#include "socle/services_plateforme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

// Opens one of two windows, waits for its first paint, prints the milliseconds since launch and
// the resident memory in KiB, then quits. main installs a PremiereImage filter on the window or
// screen to watch before showing it, and the filter ends the event loop itself.
qint64 residentKio()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   51234 kB" loses its six-character label, then its blanks, and the
    // first word gives 51234. The result is -1 when the file or the line is missing.
    for (const QByteArray &ligne : f.readAll().split('\n'))
        if (ligne.startsWith("VmRSS:"))
            return ligne.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

class PremiereImage : public QObject {
public:
    explicit PremiereImage(qint64 lancement) : lancement_(lancement) {}

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        // Later paints are ignored, so one line is printed.
        if (evenement->type() == QEvent::Paint && !vu_) {
            vu_ = true;
            // L'instant de la première peinture ; la mémoire est lue une fois l'image finie.
            const auto maintenant = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
            // A zero timer fires only after control returns to the event loop, once this paint has
            // been handled. The time was captured before that, so the wait isn't counted.
            QTimer::singleShot(0, qApp, [this, maintenant] {
                std::printf("%.3f %lld\n", double(maintenant - lancement_) / 1e6, residentKio());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        // The event must go on to the widget, otherwise nothing would be painted.
        return QObject::eventFilter(objet, evenement);
    }

private:
    qint64 lancement_;
    bool vu_ = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString mode = argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("tavelin");
    const qint64 lancement = argc > 2 ? QByteArray(argv[2]).toLongLong() : 0;
    // Declared before the windows, so it outlives them.
    PremiereImage espion(lancement);
    if (mode == QStringLiteral("nu")) {
        QWidget fenetre;
        fenetre.setWindowTitle(QStringLiteral("Nu"));
        fenetre.resize(1440, 900);
        fenetre.installEventFilter(&espion);
        fenetre.show();
        return QApplication::exec();
    }
    preparerEnvironnement();
    InfosSystemeReelles infos;
    StockageReglagesAffichage stockage(infos.dossierDonneesApplication());
    // Blocks until the settings are read, as the container needs them; the defaults replace an
    // absent result.
    const auto lus = QCoro::waitFor(stockage.chargerReglagesAffichage());
    auto conteneur = creerConteneur(lus.value_or(reglagesAffichageParDefaut), {});
    FenetrePrincipale fenetre(*conteneur);
    for (auto *ecran : fenetre.findChildren<EcranDemarrage *>())
        ecran->installEventFilter(&espion);
    fenetre.show();
    return QApplication::exec();
}
