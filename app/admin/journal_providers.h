#pragma once

#include "api/numero_page.h"
#include "model/filtres_journal.h"
#include "model/journal_audit.h"
#include "socle/conteneur.h"

// Le filtre du journal d'audit : vide au départ et à chaque changement de dossier, gardé
// sinon (quitter l'écran et y revenir le retrouve).
class NotificateurFiltreJournal : public Notificateur<FiltreJournal> {
public:
    FiltreJournal construire() override;
    // Sans effet pour un filtre égal ; sinon le journal revient à la page 1.
    void appliquerFiltreJournal(FiltreJournal filtre);
};

extern const ProviderNotifier<NotificateurFiltreJournal> filtreJournalProvider;
extern const ProviderNotifier<NumeroPage> numeroPageJournalProvider;
// La page du journal pour le filtre et le numéro courants, 50 lignes par page.
extern const ProviderAsync<PageJournal> pageJournalProvider;
