// Ce que le noyau peut inclure : ses propres dossiers, Qt Core et Network.
#include "api/session_providers.h"
#include "model/session.h"
#include "socle/conteneur.h"

#include <QNetworkAccessManager>

int temoinNoyau()
{
    return int(sizeof(Session));
}
