/*
 * Binds three platform service providers to the system implementations of this folder. Each
 * function builds its own implementation and wraps it in an override, and surchargesGreffons
 * collects the three in one vector.
 */
#include "plugins/greffons.h"

#include "plugins/dialogues_fichiers_systeme.h"
#include "plugins/impression_pdf_systeme.h"
#include "plugins/ouverture_documents_systeme.h"
#include "socle/services_plateforme.h"

Surcharge surchargeDialoguesFichiers()
{
    // The explicit conversion makes surcharger receive a pointer to the interface, not to the
    // concrete class.
    return surcharger(dialoguesFichiersProvider,
                      std::shared_ptr<DialoguesFichiers>(std::make_shared<DialoguesFichiersSysteme>()));
}

Surcharge surchargeImpressionDocuments()
{
    return surcharger(impressionDocumentsProvider,
                      std::shared_ptr<ImpressionDocuments>(std::make_shared<ImpressionPdfSysteme>()));
}

Surcharge surchargeOuvertureDocuments()
{
    return surcharger(ouvertureDocumentsProvider,
                      std::shared_ptr<OuvertureDocuments>(std::make_shared<OuvertureDocumentsSysteme>()));
}

std::vector<Surcharge> surchargesGreffons()
{
    return {surchargeDialoguesFichiers(), surchargeImpressionDocuments(), surchargeOuvertureDocuments()};
}
