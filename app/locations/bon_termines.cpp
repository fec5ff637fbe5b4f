#include "locations/bon_termines.h"

#include "locations/bon_carte.h"
#include "locations/bons_provider.h"
#include "ui/carte.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"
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
    viderDisposition(colonne_);
    if (bons.isEmpty()) {
        auto *texte = new TextePeint(QStringLiteral("Aucun bon terminé pour l’instant."), styleCorpsSecondaire());
        texte->setObjectName(QStringLiteral("bons-termines-vide"));
        colonne_->addWidget(new Carte(texte, 24, false, contenu_));
        return;
    }
    auto *liste = new ListeBons(bons, contenu_);
    liste->setObjectName(QStringLiteral("liste-bons-termines"));
    connect(liste, &ListeBons::bonActive, this, &ListeBonsTermines::bonActive);
    colonne_->addWidget(liste);
}
