#include "ui/vue_lecture.h"

#include "socle/taches.h"
#include "ui/chargement.h"
#include "ui/encadre_avis.h"
#include "ui/panneau_erreur.h"
#include "ui/texte_peint.h"

#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QVBoxLayout>

VueLecture::VueLecture(QWidget *contenu, OptionsVueLecture options, QWidget *parent)
    : QWidget(parent), options_(std::move(options))
{
    installer(contenu);
}

VueLecture::VueLecture(const std::function<QWidget *(QWidget *parent)> &fabrique, OptionsVueLecture options,
                       QWidget *parent)
    : QWidget(parent), options_(std::move(options))
{
    installer(fabrique(this));
}

void VueLecture::installer(QWidget *contenu)
{
    contenu_ = contenu;
    if (!options_.cle.isEmpty())
        setObjectName(options_.cle);
    colonne_ = new QVBoxLayout(this);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(0);
    colonne_->addWidget(contenu_);
    contenu_->hide();
    afficher(true, false, nullptr, {});
}

void VueLecture::afficher(bool enChargement, bool aValeur, std::exception_ptr erreur, std::function<void()> reessayer,
                          const std::function<void()> &remplir)
{
    const bool echec = erreur && !enChargement;
    reessayer_ = std::move(reessayer);
    // Le bouton relit tout ce qui a échoué dans la fenêtre : la vue peut être remplacée pendant.
    reessayer = [vue = QPointer<VueLecture>(this)] {
        if (vue)
            vue->reessayerEcran();
    };
    // Après un changement de paramètres, le contenu déjà remplacé par l'erreur ne revient pas
    // pendant la relecture : ce qu'il montre ne répond pas à la nouvelle lecture.
    if (aValeur && !(parametresChanges_ && (echec || etat_ != Etat::contenu))) {
        etat_ = Etat::contenu;
        // Le contenu gardé reste lisible, mais l'échec de sa relecture se dit au-dessus de lui.
        remplacerBande(echec ? avisRelecture(erreur, std::move(reessayer)) : nullptr);
        definirAttenuation(enChargement);
        if (remplir) {
            // Le remplissage peut emporter la vue (un écran quitté).
            const QPointer<VueLecture> garde(this);
            remplir();
            if (!garde)
                return;
        }
        contenu_->show();
        return;
    }
    contenu_->hide();
    definirAttenuation(false);
    if (!echec) {
        // Une roue déjà là continue de tourner.
        if (etat_ == Etat::chargement && bande_)
            return;
        etat_ = Etat::chargement;
        // Bâties dans la vue : rattachées après coup, elles repasseraient la feuille de style.
        auto *bande = new QWidget(this);
        bande->setObjectName(options_.cle.isEmpty() ? QStringLiteral("lecture-chargement")
                                                    : options_.cle + QStringLiteral("-chargement"));
        bande->setFixedHeight(options_.hauteurAttente);
        auto *centre = new QVBoxLayout(bande);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(new Chargement(bande), 0, Qt::AlignCenter);
        remplacerBande(bande);
        return;
    }
    etat_ = Etat::erreur;
    QWidget *vue = options_.vueErreur ? options_.vueErreur(erreur, std::move(reessayer))
                                      : new PanneauErreur(erreur, std::move(reessayer), this);
    if (!options_.vueErreur)
        vue->setMinimumHeight(options_.hauteurAttente);
    remplacerBande(vue);
}

QWidget *VueLecture::avisRelecture(std::exception_ptr erreur, std::function<void()> reessayer)
{
    auto *bouton = creerBoutonReessayer();
    bouton->setObjectName(QStringLiteral("lecture-avis-reessayer"));
    connect(bouton, &QPushButton::clicked, bouton, [reessayer] {
        // L'action relit la lecture, qui remplace cet avis.
        if (auto action = reessayer)
            action();
    });
    auto *texte = EncadreAvis::texte(Ton::err, texteErreur(erreur));
    texte->setObjectName(QStringLiteral("lecture-avis-texte"));
    auto *bande = new QWidget(this);
    bande->setObjectName(options_.cle.isEmpty() ? QStringLiteral("lecture-erreur")
                                                : options_.cle + QStringLiteral("-erreur"));
    auto *avis = new EncadreAvis(Ton::err, QList<QWidget *>{texte, bouton}, {}, bande);
    avis->setObjectName(QStringLiteral("lecture-avis-erreur"));
    auto *colonne = new QVBoxLayout(bande);
    colonne->setContentsMargins(0, 0, 0, 12);
    colonne->addWidget(avis);
    return bande;
}

void VueLecture::reessayerEcran()
{
    QList<QPointer<VueLecture>> vues;
    for (VueLecture *vue : window()->findChildren<VueLecture *>())
        if (vue != this && vue->enEchec())
            vues << vue;
    if (auto action = reessayer_)
        action();
    for (const QPointer<VueLecture> &vue : vues)
        if (vue && vue->reessayer_)
            vue->reessayer_();
}

void VueLecture::remplacerBande(QWidget *bande)
{
    // L'ancienne bande peut porter le clic en cours (« Réessayer ») : détachée tout de suite,
    // détruite plus tard.
    if (bande_) {
        bande_->hide();
        colonne_->removeWidget(bande_);
        bande_->setParent(nullptr);
        bande_->deleteLater();
    }
    bande_ = bande;
    if (bande) {
        colonne_->insertWidget(0, bande);
        // Montrée tout de suite, pas au tour suivant : l'erreur et la roue ne manquent à aucune image.
        bande->show();
    }
}

void VueLecture::definirAttenuation(bool attenue)
{
    attenue = attenue && options_.opaciteRechargement < 1.0;
    if (attenue == attenue_)
        return;
    attenue_ = attenue;
    const qreal opacite = attenue ? options_.opaciteRechargement : 1.0;
    if (options_.attenuer) {
        options_.attenuer(opacite);
        return;
    }
    if (!attenue) {
        contenu_->setGraphicsEffect(nullptr);
        return;
    }
    auto *effet = new QGraphicsOpacityEffect(contenu_);
    effet->setOpacity(opacite);
    contenu_->setGraphicsEffect(effet);
}
