/*
 * Footer row that shows the application name with its installed version, and a refresh button that
 * gives way to a spinner while a search runs. Two subscriptions drive the display: one rewrites
 * the label, the other swaps button and spinner from the update state. A click starts a coroutine
 * that awaits the check and then reports its outcome as a message; it does not touch the button or
 * spinner itself, since the subscription does that.
 */
#include "shell/mise_a_jour_pied.h"

#include "socle/taches.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/chargement.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int coteBouton = 28;
constexpr int diametreRouet = 16;

// L'indicateur du kit en petit : 28 px écraseraient le libellé de 12 px. Sa minuterie fait
// repeindre ; seul le diamètre change.
class PetitChargement : public Chargement {
public:
    // The clock runs from construction, not from each show, so the spinner reappears at whatever
    // phase it has reached.
    explicit PetitChargement(QWidget *parent) : Chargement(parent) { horloge_.start(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The drawing is centred in the widget, which is given the button's 28 px side: a 16 px
        // square leaves 6 px around it.
        const QRectF carre((width() - diametreRouet) / 2.0, (height() - diametreRouet) / 2.0, diametreRouet,
                           diametreRouet);
        Chargement::peindre(p, carre, paletteCourante().accent, 0.35 + horloge_.elapsed() / 1000.0);
    }

private:
    QElapsedTimer horloge_;
};

} // namespace

PiedVersion::PiedVersion(Conteneur &conteneur, bool centre, QWidget *parent)
    : QWidget(parent), abonnement_(conteneur), centre_(centre)
{
    setObjectName(QStringLiteral("pied-version"));
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(6);

    libelle_ = new TextePeint(QStringLiteral("Tavelin"), styleLegende(), this);
    libelle_->setObjectName(QStringLiteral("pied-version-libelle"));
    libelle_->definirLignesMax(1);
    libelle_->definirAlignement(Qt::AlignLeft | Qt::AlignVCenter);
    bouton_ = new BoutonIcone(QStringLiteral("refresh-cw"), &Palette::texteSecondaire, coteBouton, 16, this);
    bouton_->setObjectName(QStringLiteral("rechercher-maj"));
    bouton_->setToolTip(QStringLiteral("Rechercher une mise à jour"));
    bouton_->setAccessibleName(QStringLiteral("Rechercher une mise à jour"));
    // L'indicateur prend la place du bouton, pour que rien ne bouge pendant la recherche.
    rouet_ = new PetitChargement(this);
    rouet_->setObjectName(QStringLiteral("pied-version-recherche"));
    rouet_->setFixedSize(coteBouton, coteBouton);

    if (centre)
        rangee->addStretch(1);
    // When centred, the stretches on both sides absorb the spare width and the label keeps its own
    // size. Otherwise the label takes all the spare width and pushes the button to the right edge.
    rangee->addWidget(libelle_, centre ? 0 : 1);
    rangee->addWidget(bouton_);
    rangee->addWidget(rouet_);
    if (centre)
        rangee->addStretch(1);
    // Button and spinner both sit in the row, so one must be hidden from the start or both would
    // take up space until a state arrives.
    rouet_->hide();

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
    // enRecherche_ is empty until the first call, and an empty optional differs from both true and
    // false, so the first state is applied even when it is false.
    if (enRecherche_ == enRecherche)
        return;
    enRecherche_ = enRecherche;
    bouton_->setVisible(!enRecherche);
    rouet_->setVisible(enRecherche);
}

QCoro::Task<> PiedVersion::rechercherMiseAJourManuellement()
{
    // The widget may be destroyed while the check is awaited. The guarded pointer is tested on
    // resumption, before this is used as the parent of a message.
    const QPointer<PiedVersion> moi(this);
    Conteneur &conteneur = abonnement_.conteneur();
    // The container reference is taken before this point, so the awaited call does not depend on
    // reading a member again later.
    co_await conteneur.notificateur(miseAJourProvider).verifierMiseAJour(true);
    if (!moi)
        co_return;
    // The outcome is read from the provider's state after the wait. States other than up to date,
    // or an error carrying a message, show nothing here.
    const EtatMiseAJour etat = conteneur.lire(miseAJourProvider);
    // montrerMessage et non afficherMessage : ici une erreur reste 4 s, comme un succès.
    if (etat.statut == StatutMaj::aJour)
        montrerMessage(this, QStringLiteral("Tavelin est à jour."));
    else if (etat.statut == StatutMaj::erreur && etat.message)
        montrerMessage(this, *etat.message, true);
}
