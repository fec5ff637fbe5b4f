/*
 * Opens the password dialogue, on a click in the banner or once by itself, and shows the banner
 * only while the session's profile carries the provisional flag. The session subscription sets
 * provisoire_, which afficher turns into visibility. Separately, a zero timer starts
 * suivreFenetre, which filters the window's events until a paint request; apresPremiereImage then
 * decides whether to open the dialogue. The bool shared through the container keeps a second
 * banner from opening it again.
 */
#include "ui/mot_de_passe.h"

#include "api/session_providers.h"
#include "socle/taches.h"
#include "ui/barre_messages.h"
#include "ui/champ_elements.h"
#include "ui/encadre_avis.h"
#include "ui/mot_de_passe_dialogue.h"
#include "ui/styles_texte_vues.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

// Held through a pointer so that apresPremiereImage can set the flag in place, without replacing
// the provider's value.
const Provider<std::shared_ptr<bool>> dialogueMotDePasseOuvertParBandeauProvider{
    [](Ref &) { return std::make_shared<bool>(false); }};

QCoro::Task<bool> ouvrirDialogueMotDePasse(QWidget *contexte, Conteneur &conteneur)
{
    // The calling widget may be destroyed while the dialogue is open. The pointer then turns null:
    // the message is skipped, but the result is still returned.
    const QPointer<QWidget> appelant(contexte);
    auto *dialogue = new DialogueMotDePasse(conteneur);
    QCoro::Task<std::optional<bool>> ouverture = HoteDialogues::ouvrirPour<bool>(contexte, dialogue);
    const std::optional<bool> resultat = co_await std::move(ouverture);
    const bool change = resultat.value_or(false);
    if (change && appelant)
        afficherMessage(appelant, QStringLiteral("Mot de passe changé. Vos autres ordinateurs ont été déconnectés ; "
                                                 "vos appareils de terrain restent connectés."));
    co_return change;
}

namespace {

// Waits for the dialogue and drops its bool: the banner hides when the session's profile changes,
// not because of this result.
QCoro::Task<> ouvrirSansResultat(QWidget *contexte, Conteneur *conteneur)
{
    QCoro::Task<bool> ouverture = ouvrirDialogueMotDePasse(contexte, *conteneur);
    co_await std::move(ouverture);
}

} // namespace

BandeauMotDePasseProvisoire::BandeauMotDePasseProvisoire(Conteneur &conteneur, QMargins marges, QWidget *parent)
    : QWidget(parent), abonnement_(conteneur)
{
    // Maximum makes the height hint an upper limit, so the banner never takes the spare height of
    // its host's layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(marges);

    auto *rangee = new QWidget;
    auto *disposition = new QHBoxLayout(rangee);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(12);
    auto *texte = EncadreAvis::texte(Ton::warn, QStringLiteral("Vous utilisez un mot de passe provisoire, donné par "
                                                               "votre administrateur : choisissez le vôtre."));
    texte->setObjectName(QStringLiteral("bandeau-mot-de-passe-texte"));
    disposition->addWidget(texte, 1, Qt::AlignVCenter);
    bouton_ = new BoutonTeinte(QStringLiteral("Choisir mon mot de passe"), QStringLiteral("contour"),
                               QStringLiteral("key"), &Palette::alerteTexte, rangee);
    bouton_->setObjectName(QStringLiteral("choisir-mot-de-passe"));
    disposition->addWidget(bouton_, 0, Qt::AlignVCenter);
    encadre_ = new EncadreAvis(Ton::warn, QList<QWidget *>{rangee}, QStringLiteral("lock"), this);
    encadre_->setObjectName(QStringLiteral("bandeau-mot-de-passe"));
    // L’icône se centre sur le bouton de la rangée, pas sur la première ligne du texte.
    if (auto *icone = encadre_->findChild<IconePeinte *>(QStringLiteral("encadre-avis-icone")))
        icone->definirHauteurBoite([b = bouton_] { return qreal(b->sizeHint().height()); });
    cadre->addWidget(encadre_);

    Conteneur *c = &conteneur;
    connect(bouton_, &QPushButton::clicked, this, [this, c] { lancer(ouvrirSansResultat(this, c)); });

    using EtatSession = EtatAsync<std::optional<Session>>;
    abonnement_.surveiller(sessionProvider, [this](const EtatSession &etat) {
        // Three conditions in turn: the state has a value, that value holds a session, and its
        // profile has the flag. If one is missing, provisoire_ is false and the banner hides.
        const std::optional<Session> *session = etat.valeurOuNul();
        provisoire_ = session && *session && (*session)->profil->utilisateur.motDePasseProvisoire;
        afficher();
    });
    // Le bandeau vient d'être placé : l'ouverture automatique attend la première image.
    QTimer::singleShot(0, this, [this] { suivreFenetre(); });
}

// Hiding goes through even without a parent; only showing is held back.
void BandeauMotDePasseProvisoire::afficher()
{
    // Sans parent, se montrer ferait une fenêtre : l'hôte le place, puis ParentChange rappelle.
    if (parentWidget() || !provisoire_)
        setVisible(provisoire_);
}

bool BandeauMotDePasseProvisoire::event(QEvent *evenement)
{
    const bool traite = QWidget::event(evenement);
    if (evenement->type() == QEvent::ParentChange)
        afficher();
    return traite;
}

// Must run after the banner has been placed: without a parent, window() would return the banner
// itself. A window that is still hidden gets its paint request later, from the Show branch of
// eventFilter.
void BandeauMotDePasseProvisoire::suivreFenetre()
{
    fenetre_ = window();
    fenetre_->installEventFilter(this);
    // Une demande de dessin garantit une image même quand rien d'autre ne change.
    if (fenetre_->isVisible())
        fenetre_->update();
}

bool BandeauMotDePasseProvisoire::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == fenetre_ && !premiereImageVue_) {
        if (evenement->type() == QEvent::Show) {
            fenetre_->update();
        } else if (evenement->type() == QEvent::UpdateRequest && fenetre_->isVisible()) {
            // Removing the filter at the first paint request means the decision is scheduled once.
            // The filter sees this event before the window does, so nothing is drawn yet; the zero
            // timer lets the drawing happen first.
            fenetre_->removeEventFilter(this);
            // Juste après le dessin de cette image.
            QTimer::singleShot(0, this, [this] { apresPremiereImage(); });
        }
    }
    // The base returns false, so the window still receives the events watched here.
    return QWidget::eventFilter(objet, evenement);
}

void BandeauMotDePasseProvisoire::apresPremiereImage()
{
    // Set before the early return, so that premiereImageVue() becomes true even when no dialogue
    // opens.
    premiereImageVue_ = true;
    Conteneur &conteneur = abonnement_.conteneur();
    const std::shared_ptr<bool> dejaOuvert = conteneur.lire(dialogueMotDePasseOuvertParBandeauProvider);
    // This is examined once per banner: a flag that arrives later shows the banner without opening
    // the dialogue. A hidden banner leaves the shared bool untouched, so another one can still use
    // it.
    if (!provisoire_ || !isVisible() || *dejaOuvert)
        return;
    *dejaOuvert = true;
    // Launched after the bool is set, so a banner reaching this point while the dialogue is open
    // does not open a second one.
    lancer(ouvrirSansResultat(this, &conteneur));
}
