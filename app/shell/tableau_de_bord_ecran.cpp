/*
 * Shows the dashboard of the current dossier and keeps it in step with two sources: the access to
 * the dossier and the asynchronous reading of the dashboard. The constructor sets up the page
 * once, then subscribes; afterwards afficher handles each state of the reading and remplir
 * replaces the whole body. The refresh button only invalidates the provider, and the new data
 * comes back through the subscription.
 */
#include "shell/tableau_de_bord_ecran.h"

#include "api/session_providers.h"
#include "model/tableau_de_bord_provider.h"
#include "shell/tableau_de_bord_corps.h"
#include "ui/champ_elements.h"
#include "ui/entete_page.h"
#include "ui/formatage.h"
#include "ui/palette.h"
#include "ui/panneau_erreur.h"
#include "ui/styles_texte_vues.h"
#include "ui/vue_lecture.h"

#include <QVBoxLayout>

#include <cmath>

// The full stop is added only when there is a dashboard. A dossier "A" with a closed exercise "E"
// and hidden amounts gives "A · exercice E (clôturé)."
QString sousTitreTableauDeBord(const DossierAutorise &acces, const TableauDeBord *tableau)
{
    QString texte = acces.nom;
    if (!tableau)
        return texte;
    texte += QStringLiteral(" · exercice ") + tableau->exercice.libelle;
    if (tableau->exercice.cloture)
        texte += QStringLiteral(" (clôturé)");
    if (acces.voirMontants)
        texte += QStringLiteral(", valeurs au ") + formaterDate(tableau->exercice.fin);
    return texte + QLatin1Char('.');
}

// --- EcranTableauDeBord

EcranTableauDeBord::EcranTableauDeBord(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("ecran-tableau"));
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    page_ = new PageEcran(QStringLiteral("tableau"));
    exterieur->addWidget(page_);

    entete_ = new EntetePage(QStringLiteral("Tableau de bord"), QStringLiteral("tableau"));
    actualiser_ = new BoutonTeinte(QStringLiteral("Actualiser"), QStringLiteral("contour"),
                                   QStringLiteral("refresh-cw"), &Palette::texte);
    actualiser_->setObjectName(QStringLiteral("tableau-actualiser"));
    entete_->ajouterBouton(actualiser_);
    page_->ajouter(entete_);

    auto *contenu = new QWidget;
    emplacement_ = new QVBoxLayout(contenu);
    emplacement_->setContentsMargins(0, 0, 0, 0);
    lecture_ = new VueLecture(contenu, {.cle = QStringLiteral("tableau"), .hauteurAttente = 320});
    page_->ajouter(lecture_);

    connect(actualiser_, &QPushButton::clicked, this, [this] { conteneur_.invalider(tableauDeBordProvider); });

    // Un autre accès (montants montrés ou non) refait le corps avec le tableau à portée.
    abonnement_.ecouter(dossierCourantProvider, [this](const DossierAutorisePtr &acces) {
        const EtatAsync<TableauDeBord> etat = conteneur_.lire(tableauDeBordProvider);
        entete_->definirSousTitre(sousTitreTableauDeBord(*acces, etat.valeurOuNul()));
        // Rebuilds only if a body is already shown and its access differs; the first body is left
        // to afficher.
        if (corps_ && etat.aValeur() && acces != accesMontre_)
            remplir(etat.valeur(), acces);
    });
    // Must stay last: surveiller calls afficher immediately, which uses the header, the reading
    // view and the layout created above.
    abonnement_.surveiller(tableauDeBordProvider, [this](const EtatAsync<TableauDeBord> &etat) { afficher(etat); });
}

void EcranTableauDeBord::afficher(const EtatAsync<TableauDeBord> &etat)
{
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    // Without a value, valeurOuNul gives null and the subtitle falls back to the dossier's name.
    // If there is no value at all, the remembered access is also cleared below, and remplir sets
    // it again with the next body.
    entete_->definirSousTitre(sousTitreTableauDeBord(*acces, etat.valeurOuNul()));
    // Pendant une relecture, ou après une relecture en échec, le dernier tableau reste.
    if (lecture_->appliquer(etat, [this] { conteneur_.invalider(tableauDeBordProvider); }))
        remplir(etat.valeur(), acces);
    else if (!etat.aValeur())
        accesMontre_.reset();
}

void EcranTableauDeBord::remplir(const TableauDeBord &tableau, const DossierAutorisePtr &acces)
{
    // L'ancien corps peut être celui dont un bouton vient d'être cliqué : il part plus tard.
    if (corps_) {
        corps_->hide();
        // Taken out of the layout and detached at once, so the old body no longer occupies space
        // beside the new one while its deletion is pending.
        emplacement_->removeWidget(corps_);
        corps_->setParent(nullptr);
        corps_->deleteLater();
    }
    // Recorded together with the new body: the access listener compares against it to decide
    // whether to rebuild.
    accesMontre_ = acces;
    corps_ = new CorpsTableauDeBord(conteneur_, tableau, *acces);
    emplacement_->addWidget(corps_);
}
