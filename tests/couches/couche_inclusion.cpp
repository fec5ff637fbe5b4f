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
#endif

int essaiCouche()
{
    return 0;
}
