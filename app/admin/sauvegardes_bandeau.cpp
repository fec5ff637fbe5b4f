/*
 * Turns the state published by sauvegardesProvider into a banner that is visible only while there
 * is an alert. Each state goes through recevoir, which builds a new box when the text or the tone
 * has changed, remembers both, then lets afficher decide the visibility. afficher runs again when
 * the widget changes parent, so an alert received before the banner was placed appears at that
 * moment.
 */
#include "admin/sauvegardes_bandeau.h"

#include "admin/ecran_sauvegardes.h"
#include "admin/ecran_sauvegardes_lignes.h"
#include "admin/sauvegardes_provider.h"
#include "socle/taches.h"
#include "ui/bouton_teinte.h"
#include "ui/encadre_avis.h"
#include "ui/icone_peinte.h"
#include "ui/texte_peint.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

BandeauSauvegardes::BandeauSauvegardes(Conteneur &conteneur, QMargins marges, QWidget *parent)
    : QWidget(parent), abonnement_(conteneur)
{
    // Maximum keeps a layout from stretching the banner beyond the height of its content.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(marges);
    // recevoir adds to layout(), so the layout has to exist before a state can arrive.
    abonnement_.surveiller(sauvegardesProvider,
                           [this](const EtatAsync<std::optional<EtatSauvegardes>> &etat) { recevoir(etat); });
}

void BandeauSauvegardes::recevoir(const EtatAsync<std::optional<EtatSauvegardes>> &etat)
{
    // Pendant une relecture, l'alerte connue reste affichée ; un échec la retire.
    std::optional<QString> alerte;
    Ton ton = Ton::warn;
    // Three absences lead to no alert: an error or no value gives a null pointer, a reading
    // without result an empty optional, and a healthy state an empty alerte field.
    const std::optional<EtatSauvegardes> *valeur = etat.aErreur() ? nullptr : etat.valeurOuNul();
    if (valeur && *valeur && (*valeur)->alerte) {
        alerte = (*valeur)->alerte;
        ton = uneDestinationReglee((*valeur)->destinations) ? Ton::err : Ton::warn;
    }
    // An unchanged alert keeps its box. When the alert goes, the box stays in place inside the
    // hidden banner; alerte_ is then empty, so even the same text coming back builds a new one.
    if (alerte && (!encadre_ || alerte != alerte_ || ton != ton_)) {
        auto *rangee = new QWidget;
        auto *disposition = new QHBoxLayout(rangee);
        disposition->setContentsMargins(0, 0, 0, 0);
        disposition->setSpacing(12);
        auto *texte = EncadreAvis::texte(ton, *alerte);
        texte->setObjectName(QStringLiteral("bandeau-sauvegardes-texte"));
        disposition->addWidget(texte, 1, Qt::AlignVCenter);
        auto *bouton = new BoutonTeinte(QStringLiteral("Voir les sauvegardes"), QStringLiteral("contour"),
                                        QStringLiteral("database-backup"), nullptr, rangee);
        bouton->setObjectName(QStringLiteral("ouvrir-sauvegardes"));
        disposition->addWidget(bouton, 0, Qt::AlignVCenter);
        Conteneur *c = &abonnement_.conteneur();
        // The connection ends with the banner, but c is a plain pointer: the container has to
        // outlive it.
        connect(bouton, &QPushButton::clicked, this, [this, c] { lancer(ouvrirDialogueSauvegardes(this, *c)); });
        auto *nouveau = new EncadreAvis(ton, QList<QWidget *>{rangee}, QStringLiteral("database-backup"), this);
        nouveau->setObjectName(QStringLiteral("bandeau-sauvegardes"));
        // L’icône se centre sur le bouton de la rangée, pas sur la première ligne du texte.
        if (auto *icone = nouveau->findChild<IconePeinte *>(QStringLiteral("encadre-avis-icone")))
            icone->definirHauteurBoite([bouton] { return qreal(bouton->sizeHint().height()); });
        layout()->addWidget(nouveau);
        if (encadre_) {
            // Losing its parent takes the old box out of the layout at once; deleteLater leaves it
            // alive until events in progress, such as a click on its button, are over.
            encadre_->hide();
            encadre_->setParent(nullptr);
            encadre_->deleteLater();
        }
        encadre_ = nouveau;
    }
    alerte_ = alerte;
    ton_ = ton;
    afficher();
}

void BandeauSauvegardes::afficher()
{
    const bool visible = alerte_.has_value();
    // Sans parent, se montrer ferait une fenêtre : l'hôte le place, puis ParentChange rappelle.
    if (parentWidget() || !visible)
        setVisible(visible);
}

bool BandeauSauvegardes::event(QEvent *evenement)
{
    const bool traite = QWidget::event(evenement);
    if (evenement->type() == QEvent::ParentChange)
        afficher();
    return traite;
}
