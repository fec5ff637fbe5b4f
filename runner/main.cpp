// Démarrage portable du programme tavelin (hors Windows) : même comportement que le
// programme Windows, la fenêtre étant celle de Qt.

#include "config.h"
#include "plugins/greffons.h"
#include "shell/demarrage.h"
#include "socle/services_plateforme.h"
#include "stockage_securise_trousseau.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(config::nomProduit));
    QApplication::setOrganizationName(QString::fromUtf8(config::nomSociete));
    // La version vient du projet CMake, comme celle que lit le service de mise à jour.
    QApplication::setApplicationVersion(QString::fromUtf8(config::version));
    // Les arguments qui suivent le nom du programme, en UTF-8.
    const QStringList arguments = QApplication::arguments().mid(1);
    try {
        // Les greffons de la plate-forme remplacent les services par défaut.
        std::vector<Surcharge> services = surchargesGreffons();
        services.push_back(surcharger(stockageSecuriseProvider, creerStockageSecuriseSysteme()));
        return executerTavelin(arguments, std::move(services));
    } catch (...) {
        return 1;
    }
}
