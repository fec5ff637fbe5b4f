// Démarrage portable du programme tavelin (hors Windows) : même comportement que le
// programme Windows, la fenêtre étant celle de Qt.

#include "plugins/greffons.h"
#include "shell/demarrage.h"
#include "socle/services_plateforme.h"
#include "stockage_securise_trousseau.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelin"));
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationVersion(QStringLiteral("0.9.1"));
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
