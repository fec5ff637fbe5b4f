// Serveur d'essai : sert un dossier d'exemple cohérent sous "/api", pour les tests de bout
// en bout et pour essayer le client sans vrai serveur. N'écoute que sur la boucle locale.

#include "serveur_essai.h"
#include "support/serveur_factice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>

#include <cstdio>

namespace {

// Messages and the request log all go to stderr, so stdout stays empty. The pointer given by
// qUtf8Printable lives only until the end of the statement, which is why it is used directly in
// the call.
void ecrire(const QString &ligne)
{
    std::fputs(qUtf8Printable(ligne + u'\n'), stderr);
    std::fflush(stderr);
}

} // namespace

// Exit codes: 2 for a bad command line, 1 when the data cannot be prepared or the port cannot be
// opened, otherwise the event loop's own code.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavelin-serveur-essai"));

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Serveur d’essai Tavelin : un dossier d’exemple servi sous /api."));
    options.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port d’écoute (0 : un port libre)."),
                                  QStringLiteral("N"), QStringLiteral("8765"));
    const QCommandLineOption adresse(QStringLiteral("adresse"),
                                     QStringLiteral("Adresse d’écoute, sur la boucle locale uniquement."),
                                     QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption donnees(QStringLiteral("donnees"), QStringLiteral("Dossier des données d’essai."),
                                     QStringLiteral("dossier"), QStringLiteral(TAVELIN_DONNEES_ESSAI));
    options.addOptions({port, adresse, donnees});
    // process() ends the program itself on --help or an unknown option, so only stray positional
    // arguments are left to check here.
    options.process(application);
    if (!options.positionalArguments().isEmpty()) {
        ecrire(QStringLiteral("Argument inattendu : %1").arg(options.positionalArguments().first()));
        return 2;
    }

    // toUInt returns 0 on failure, and 0 is also a valid request for a free port, so only the flag
    // tells them apart. 70000 parses but is refused here; the quint16 cast further down would turn
    // it into 4464.
    bool portValable = false;
    const uint numeroPort = options.value(port).toUInt(&portValable);
    if (!portValable || numeroPort > 65535) {
        ecrire(QStringLiteral("Port invalide : %1").arg(options.value(port)));
        return 2;
    }
    const QHostAddress hote(options.value(adresse));
    if (hote.isNull() || !hote.isLoopback()) {
        ecrire(QStringLiteral("Adresse refusée : %1 (seule la boucle locale est permise, par exemple 127.0.0.1).")
                   .arg(options.value(adresse)));
        return 2;
    }

    const QString dossier = QDir(options.value(donnees)).absolutePath();
    ServeurEssai essai(dossier);
    QString erreur;
    if (!essai.preparer(erreur)) {
        ecrire(QStringLiteral("Données d’essai illisibles : %1").arg(erreur));
        return 1;
    }
    ServeurFactice &serveur = essai.serveur();
    // Connected before the server starts, so that the first request is logged too.
    QObject::connect(&serveur, &ServeurFactice::requeteRecue, [](const RequeteRecue &requete) {
        const QString requeteBrute =
            requete.requeteBrute.isEmpty() ? QString() : u'?' + QString::fromUtf8(requete.requeteBrute);
        ecrire(QStringLiteral("%1 %2%3 → %4")
                   .arg(QString::fromLatin1(requete.methode), QString::fromUtf8(requete.cheminBrut), requeteBrute)
                   .arg(requete.statutRepondu));
    });

    if (!serveur.demarrer(quint16(numeroPort), hote)) {
        ecrire(QStringLiteral("Écoute impossible sur %1, port %2 (déjà pris ?).").arg(hote.toString()).arg(numeroPort));
        return 1;
    }
    // The address is read back after the start, because with port 0 the number is not known
    // earlier.
    ecrire(
        QStringLiteral("Serveur d’essai Tavelin à l’écoute sur %1/api (données : %2)").arg(serveur.adresse(), dossier));
    return application.exec();
}
