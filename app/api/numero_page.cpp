/*
 * Derives the current folder's id and the list page numbers that depend on it.
 */
#include "api/numero_page.h"

#include "api/session_providers.h"
#include "model/pagination.h"

qint64 surveillerIdDossier(Ref &ref)
{
    return ref.selectionner(dossierCourantProvider, [](const DossierAutorisePtr &acces) { return acces->id; });
}

qint64 surveillerIdDossierOuvert(Ref &ref)
{
    const qint64 id = surveillerIdDossier(ref);
    if (id == 0)
        throw AucunDossierOuvert();
    return id;
}

qint64 NumeroPage::construire()
{
    // Called only for its subscription: a new id reruns this method, which returns the page to 1.
    surveillerIdDossier(ref());
    return 1;
}

qint64 NumeroPage::allerALaPage(qint64 n)
{
    return ::allerALaPage([this](qint64 page) { definirEtat(page); }, n);
}
