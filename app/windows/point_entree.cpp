// Les deux points d'entrée que la couche Qt du moteur cherche dans data\app.so.

#include "canaux_greffons.h"
#include "journal_ecran.h"
#include "qt/point_entree_app.h"
#include "services_windows.h"
#include "shell/demarrage.h"
#include "shell/reglages_affichage.h"
#include "socle/services_plateforme.h"

#include <QApplication>
#include <QCoro/QCoroTask>

#include "config.h"

extern "C" {

__declspec(dllexport) void *tavelinCreerVueApplication(int nombreArguments, const char *const *arguments)
{
    Q_UNUSED(nombreArguments); // aucun argument n'est utilisé pour l'instant
    Q_UNUSED(arguments);
    try {
        QApplication::setApplicationName(QString::fromUtf8(config::nomProduit));
        QApplication::setOrganizationName(QString::fromUtf8(config::nomSociete));
        QApplication::setApplicationVersion(QString::fromUtf8(config::version));
        preparerEnvironnement();
        InfosSystemeReelles infos;
        StockageReglagesAffichage stockage(infos.dossierDonneesApplication());
        const auto lus = QCoro::waitFor(stockage.chargerReglagesAffichage());
        // Le conteneur vit jusqu'à la fin du processus : la vue racine et ce qu'elle a lancé
        // s'y abonnent jusqu'à leur dernière destruction.
        Conteneur *conteneur = creerConteneur(lus.value_or(reglagesAffichageParDefaut), surchargesWindows()).release();
        auto *fenetre = new FenetrePrincipale(*conteneur);
        suivreEcran(fenetre);
        return fenetre;
    } catch (...) {
        return nullptr;
    }
}

__declspec(dllexport) void tavelinActiverCanal(const char *canal, TavelinGestionnaireCanal gestionnaire)
{
    if (canal != nullptr)
        canaux::activer(QString::fromUtf8(canal), gestionnaire);
}

} // extern "C"
