/*
 * Shows the folder's settings as label and value lines and opens the form that edits them. Each
 * state of reglagesDossierProvider goes to the VueLecture, whose answer decides whether remplir
 * runs; remplir keeps a copy of the settings and rebuilds the lines from lignesDossier. The edit
 * task works on that copy, so it does nothing before a first successful read. Saved changes appear
 * through the subscription, not through a direct redraw.
 */
#include "closing/carte_dossier.h"

#include "closing/formulaire_reglages_dossier.h"
#include "closing/mois.h"
#include "closing/reglages_provider.h"
#include "socle/taches.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/carte_reglages.h"
#include "ui/formatage.h"
#include "ui/ligne_libelle_valeur.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"
#include "ui/vue_lecture.h"

#include <QVBoxLayout>

LignesDossier lignesDossier(const ReglagesDossier &r)
{
    const int mois = int(r.moisOuvertureExercice);
    // For example, currency XOF is written "F CFA" while EUR stays "EUR", a threshold of 0 reads
    // "aucun", and month 13 reads "mois 13". For the prorata, every value other than "jours" takes
    // the monthly text. Designated initializers must keep the order of the struct's fields.
    return {
        .raisonSociale = r.raisonSociale.isEmpty() ? QStringLiteral("—") : r.raisonSociale,
        .packFiscal = r.paysLibelle + QStringLiteral(" · ") + (r.devise == u"XOF" ? QStringLiteral("F CFA") : r.devise),
        .seuil = r.seuilImmobilisation != 0 ? formaterMontant(r.seuilImmobilisation) +
                                                  QStringLiteral(" par unité (en dessous : avertissement à la saisie)")
                                            : QStringLiteral("aucun"),
        .prorata = r.prorata == u"jours" ? QStringLiteral("au jour près (base 360 jours)")
                                         : QStringLiteral("au mois (mois de mise en service compté entier)"),
        // Un mois hors de 1 à 12 ne vient pas du serveur ; il s'écrit alors par son numéro.
        .debutExercice = mois >= 1 && mois <= 12 ? QStringLiteral("1er ") + moisFrancais(mois)
                                                 : QStringLiteral("mois ") + QString::number(mois),
    };
}

CarteDossier::CarteDossier(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("carte-dossier"));
    modifier_ = new BoutonTeinte(QStringLiteral("Modifier"), QString());
    modifier_->setObjectName(QStringLiteral("modifier-reglages"));
    // Hidden until the subscription reports a value, since there are no settings to edit yet.
    modifier_->hide();
    QVBoxLayout *corps = poserCarteReglages(
        this,
        new CarteReglages(
            QStringLiteral("building"), QStringLiteral("Dossier"),
            QStringLiteral("Ces réglages valent pour tout le registre : seuil des petits matériels, calcul de la "
                           "première annuité, début de l’exercice."),
            modifier_),
        16);

    auto *contenu = new QWidget;
    lignes_ = new QVBoxLayout(contenu);
    lignes_->setContentsMargins(0, 0, 0, 0);
    lignes_->setSpacing(0);
    lecture_ = new VueLecture(contenu, {.cle = QStringLiteral("carte-dossier"), .hauteurAttente = 60});
    corps->addWidget(lecture_);

    connect(modifier_, &QPushButton::clicked, this, [this] { lancer(modifierReglagesDossier()); });
    // Subscribed last: the callback uses the button, the view and, through remplir, the line
    // layout, so all three must exist should a state be delivered at once.
    abonnement_.surveiller(reglagesDossierProvider, [this](const EtatAsync<ReglagesDossier> &etat) {
        modifier_->setVisible(etat.aValeur());
        if (lecture_->appliquer(etat, reessayerLectures(conteneur_, reglagesDossierProvider)))
            remplir(etat.valeur());
    });
}

void CarteDossier::remplir(const ReglagesDossier &reglages)
{
    // Kept as a copy because the form opens later, when the state handed to the callback may be
    // gone.
    reglages_ = reglages;
    // remplir runs again on later readings; without emptying the layout, each one would add five
    // more lines below the old ones.
    viderDisposition(lignes_, RetraitVues::detachees);
    const LignesDossier l = lignesDossier(reglages);
    const std::pair<QString, QString> lignes[] = {
        {QStringLiteral("Raison sociale"), l.raisonSociale},
        {QStringLiteral("Pack fiscal"), l.packFiscal},
        {QStringLiteral("Seuil de passage en charges"), l.seuil},
        {QStringLiteral("Prorata de la première annuité"), l.prorata},
        {QStringLiteral("Début de l’exercice"), l.debutExercice},
    };
    for (const auto &[libelle, valeur] : lignes)
        lignes_->addWidget(new LigneLibelleValeur(libelle, valeur, false, 220));
}

QCoro::Task<> CarteDossier::modifierReglagesDossier()
{
    if (!reglages_)
        co_return;
    // The card can be destroyed while the form is open; vivant then turns null and the message is
    // skipped.
    QPointer<CarteDossier> vivant = garde(this);
    // Les lectures sont relues par le formulaire.
    const bool enregistre = co_await ouvrirFormulaireReglagesDossier(this, conteneur_, *reglages_);
    if (!enregistre || !vivant)
        co_return;
    montrerMessageSimple(this, QStringLiteral("Réglages du dossier enregistrés."));
}
