#include "shell/mise_a_jour_pied.h"

#include "shell/mise_a_jour_peinture.h"
#include "shell/palette.h"
#include "socle/taches.h"

#include <QHBoxLayout>
#include <QPointer>

PiedVersion::PiedVersion(Conteneur &conteneur, bool centre, QWidget *parent)
    : QWidget(parent), abonnement_(conteneur), centre_(centre)
{
    setObjectName(QStringLiteral("pied-version"));
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(6);

    libelle_ = new TexteMaj([] { return paletteCourante().texteDiscret; }, 12, QFont::Normal, false, this);
    libelle_->setObjectName(QStringLiteral("pied-version-libelle"));
    bouton_ = new BoutonIconeMaj(QStringLiteral("refresh-cw"), 28, this);
    bouton_->setObjectName(QStringLiteral("rechercher-maj"));
    bouton_->setToolTip(QStringLiteral("Rechercher une mise à jour"));
    bouton_->setAccessibleName(QStringLiteral("Rechercher une mise à jour"));
    // Le rouet occupe la place du bouton, pour que rien ne bouge pendant la recherche.
    auto *placeRouet = new QWidget(this);
    placeRouet->setFixedSize(28, 28);
    auto *grilleRouet = new QHBoxLayout(placeRouet);
    grilleRouet->setContentsMargins(0, 0, 0, 0);
    rouet_ = new RouetMaj(
        14, [] { return paletteCourante().texteDiscret; }, placeRouet);
    rouet_->setObjectName(QStringLiteral("pied-version-recherche"));
    grilleRouet->addWidget(rouet_, 0, Qt::AlignCenter);

    if (centre)
        rangee->addStretch(1);
    rangee->addWidget(libelle_, centre ? 0 : 1);
    rangee->addWidget(bouton_);
    rangee->addWidget(placeRouet);
    if (centre)
        rangee->addStretch(1);
    placeRouet->hide();

    connect(bouton_, &QAbstractButton::clicked, this, [this] { lancer(rechercherMiseAJourManuellement()); });

    abonnement_.surveiller(versionInstalleeProvider,
                           [this](const EtatAsync<VersionInstallee> &version) { afficherVersion(version); });
    abonnement_.surveiller(miseAJourProvider, [this](const EtatMiseAJour &etat) {
        afficherRecherche(etat.statut == StatutMaj::recherche);
    });
}

void PiedVersion::afficherVersion(const EtatAsync<VersionInstallee> &version)
{
    // Pendant le chargement ou après un échec : le nom seul.
    libelle_->definirTexte(version.aValeur() && !version.aErreur()
                               ? QStringLiteral("Tavelin ") + version.valeur().version
                               : QStringLiteral("Tavelin"));
}

void PiedVersion::afficherRecherche(bool enRecherche)
{
    if (enRecherche_ == enRecherche)
        return;
    enRecherche_ = enRecherche;
    bouton_->setVisible(!enRecherche);
    rouet_->parentWidget()->setVisible(enRecherche);
}

QCoro::Task<> PiedVersion::rechercherMiseAJourManuellement()
{
    const QPointer<PiedVersion> moi(this);
    Conteneur &conteneur = abonnement_.conteneur();
    co_await conteneur.notificateur(miseAJourProvider).verifierMiseAJour(true);
    if (!moi)
        co_return;
    const EtatMiseAJour etat = conteneur.lire(miseAJourProvider);
    if (etat.statut == StatutMaj::aJour)
        Q_EMIT messageDemande(QStringLiteral("Tavelin est à jour."), false, dureeMessageMs);
    else if (etat.statut == StatutMaj::erreur && etat.message)
        Q_EMIT messageDemande(*etat.message, true, dureeMessageMs);
}
