/*
 * Shows the settings of the current dossier as a column of cards chosen by the rights of the
 * access. cartesParametres turns an access into a set of yes/no choices without touching a widget;
 * construire compares that set with the one on screen and refills the column when it differs. Both
 * the dossier and the session trigger it, as server administration is read from the session.
 */
#include "closing/ecran_parametres.h"

#include "admin/carte_archivage_box.h"
#include "admin/carte_remise_dossier.h"
#include "admin/ecran_sauvegardes.h"
#include "admin/sauvegardes_provider.h"
#include "api/session_providers.h"
#include "closing/carte_dossier.h"
#include "closing/carte_numerotation.h"
#include "locations/tableau_familles.h"
#include "ui/entete_page.h"
#include "ui/page_ecran.h"
#include "ui/vider_disposition.h"

#include <QVBoxLayout>

// With dossier.regler but without the amounts, an access gets every card but sauvegardes and
// remise; a server administrator without dossier.regler gets familles and sauvegardes.
CartesParametres cartesParametres(const DossierAutorise &acces, bool administrateurServeur)
{
    const bool regler = possedeDroit(acces, QStringLiteral("dossier.regler"));
    return {.dossier = regler,
            .numerotation = regler,
            .familles = true,
            .archivageBox = regler,
            .sauvegardes = administrateurServeur,
            .remise = regler && acces.voirMontants};
}

EcranParametres::EcranParametres(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("ecran-parametres"));
    auto *pageEcran = new PageEcran(QStringLiteral("parametres"), this);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(pageEcran);

    entete_ = new EntetePage(QStringLiteral("Paramètres"), QStringLiteral("parametres"), pageEcran->page());
    pageEcran->ajouter(entete_);
    auto *section = new QWidget(pageEcran->page());
    section->setMaximumWidth(largeurCartes);
    cartes_ = new QVBoxLayout(section);
    cartes_->setContentsMargins(0, 0, 0, 0);
    cartes_->setSpacing(ecartCartes);
    pageEcran->ajouter(section, 1);

    // Subscribed last, because construire uses entete_ and cartes_.
    abonnement_.surveiller(dossierCourantProvider, [this](const DossierAutorisePtr &) { construire(); });
    abonnement_.ecouter(sessionProvider, [this](const EtatAsync<std::optional<Session>> &) { construire(); });
}

void EcranParametres::construire()
{
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    // Set before the early return below: another dossier with the same rights keeps the cards but
    // still needs its own name here.
    entete_->definirSousTitre(QStringLiteral("Réglages du dossier ") + acces->nom + QStringLiteral("."));
    // familles is left out of the comparison because cartesParametres sets it to true whatever the
    // access. If it came to depend on a right, it would have to be compared too.
    const CartesParametres c = cartesParametres(*acces, estAdministrateurServeur(conteneur_.lire(sessionProvider)));
    // Les cartes ne sont refaites que quand leur liste change : une relecture de session ne
    // perd ni une archive préparée ni la place dans la page.
    if (montrees_ && montrees_->dossier == c.dossier && montrees_->numerotation == c.numerotation &&
        montrees_->archivageBox == c.archivageBox && montrees_->sauvegardes == c.sauvegardes &&
        montrees_->remise == c.remise)
        return;
    montrees_ = c;
    viderDisposition(cartes_, RetraitVues::detachees);
    if (c.dossier)
        cartes_->addWidget(new CarteDossier(conteneur_));
    if (c.numerotation)
        cartes_->addWidget(new CarteNumerotation(conteneur_));
    cartes_->addWidget(new TableauFamilles(conteneur_));
    if (c.archivageBox)
        cartes_->addWidget(new CarteArchivageBox(conteneur_));
    if (c.sauvegardes) {
        // La vue se met elle-même dans sa carte quand elle n'est pas dans un dialogue.
        auto *sauvegardes = new EcranSauvegardes(conteneur_, false);
        sauvegardes->setObjectName(QStringLiteral("carte-sauvegardes"));
        cartes_->addWidget(sauvegardes);
    }
    if (c.remise)
        cartes_->addWidget(new CarteRemiseDossier(conteneur_));
    // Takes the spare height, so the cards stay together at the top.
    cartes_->addStretch(1);
}
