// Ce qu'une couche d'écrans inclut ; chaque essai choisit sa couche et l'inclusion à tenter.
#if defined(TEMOIN_DOMAINE)
// Un domaine voit le noyau, le kit, le moteur de documents et les domaines qu'il déclare.
#include "documents/document_pdf.h"
#include "locations/lieux_provider.h"
#include "model/session.h"
#include "socle/ui/navigation.h"
#include "ui/palette.h"
#elif defined(TEMOIN_KIT)
#include "model/session.h"
#include "socle/ui/navigation.h"
#include "ui/palette.h"
#elif defined(INCLURE_SHELL)
#include "shell/mise_en_page.h"
#elif defined(INCLURE_LIEUX)
#include "locations/lieux_provider.h"
#elif defined(INCLURE_REGISTRE)
#include "register/ecran_registre.h"
#elif defined(INCLURE_INVENTAIRE)
#include "inventory/agents_provider.h"
#elif defined(INCLURE_CLIENT)
#include "api/client_api.h"
#elif defined(INCLURE_FACETTE_INVENTAIRE)
#include "api/api_inventaire.h"
#endif

// Un domaine appelle le client par les facettes qu'il voit : la sienne et celles des domaines
// qu'il déclare (le registre : biens, lieux).
#if defined(TEMOIN_APPEL) || defined(APPEL_HORS_FACETTE) || defined(APPEL_CLIENT_COMPLET)
#include "api/api_biens.h"
#include "api/api_lieux.h"
#include "api/session_providers.h"

QCoro::Task<> appelDuDomaine(Conteneur &conteneur)
{
    const std::shared_ptr<ClientApi> client = conteneur.lire(clientApiProvider);
#if defined(APPEL_HORS_FACETTE)
    co_await apiBiens(client)->listerCampagnes(1);
#elif defined(APPEL_CLIENT_COMPLET)
    co_await client->listerCampagnes(1);
#else
    co_await apiBiens(client)->listerBiens(1, {}, 1);
    co_await apiLieux(client)->listerLieux(1);
#endif
}
#endif

int essaiCouche()
{
    return 0;
}
