/*
 * Displays the finished slips, read through bonsProvider(true), and relays the activation of a row
 * as its own signal. The constructor builds the container first and subscribes last. Each delivery
 * goes to remplir, which creates the list or the empty card on first need and afterwards switches
 * which of the two is visible.
 */
#include "locations/bon_termines.h"

#include "locations/bon_carte.h"
#include "locations/bons_provider.h"
#include "ui/carte.h"
#include "ui/texte_peint.h"
#include "ui/vue_lecture.h"

#include <QVBoxLayout>

ListeBonsTermines::ListeBonsTermines(Conteneur &conteneur, QWidget *parent) : QWidget(parent), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("bons-termines"));
    contenu_ = new QWidget;
    colonne_ = new QVBoxLayout(contenu_);
    colonne_->setContentsMargins(0, 0, 0, 0);
    lecture_ = new VueLecture(contenu_, {.cle = QStringLiteral("bons-termines-lecture"), .hauteurAttente = 90}, this);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(lecture_);
    suivreLecture(abonnement_, bonsProvider(true), lecture_,
                  [this](const QList<BonTransfert> &bons) { remplir(bons); });
}

void ListeBonsTermines::remplir(const QList<BonTransfert> &bons)
{
    // La liste reste d'une lecture à l'autre : ses lignes se mettent à jour par bon.
    if (bons.isEmpty()) {
        // The hidden list is emptied as well, so that it does not keep rows for slips that are
        // gone.
        if (liste_) {
            liste_->hide();
            liste_->afficher({});
        }
        if (!vide_) {
            auto *texte = new TextePeint(QStringLiteral("Aucun bon terminé pour l’instant."), styleCorpsSecondaire());
            texte->setObjectName(QStringLiteral("bons-termines-vide"));
            vide_ = new Carte(texte, 24, false, contenu_);
            colonne_->addWidget(vide_);
        }
        vide_->show();
        return;
    }
    if (vide_)
        vide_->hide();
    if (!liste_) {
        liste_ = new ListeBons(bons, contenu_);
        liste_->setObjectName(QStringLiteral("liste-bons-termines"));
        // Connected only when the list is created; doing it on each delivery would emit bonActive
        // several times per activation.
        connect(liste_, &ListeBons::bonActive, this, &ListeBonsTermines::bonActive);
        colonne_->addWidget(liste_);
    } else {
        liste_->afficher(bons);
    }
    liste_->show();
}
