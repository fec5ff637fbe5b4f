#pragma once

#include "socle/conteneur.h"

#include <QtGlobal>

// L'id du dossier courant, seul suivi : des droits relus pour le même dossier ne changent rien.
qint64 surveillerIdDossier(Ref &ref);
// Le même id pour une lecture du dossier : AucunDossierOuvert sans dossier ouvert (id 0).
qint64 surveillerIdDossierOuvert(Ref &ref);

// Numéro de page d'une liste paginée : 1 au départ, et de nouveau 1 quand on change de
// dossier. Chaque liste (registre, journal, historique des mouvements) a son provider.
class NumeroPage : public Notificateur<qint64> {
public:
    qint64 construire() override;
    // Range max(1, n) et le rend.
    qint64 allerALaPage(qint64 n);
    // Écrit le numéro tel quel (le changement d'un filtre ramène à la page 1).
    void definirPage(qint64 page) { definirEtat(page); }
};
