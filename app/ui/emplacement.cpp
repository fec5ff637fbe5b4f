#include "ui/emplacement.h"

#include "ui/polissage.h"

#include <QVBoxLayout>

Emplacement::Emplacement(QWidget *parent) : QWidget(parent), disposition_(new QVBoxLayout(this))
{
    disposition_->setContentsMargins(0, 0, 0, 0);
    disposition_->setSpacing(0);
}

void Emplacement::remplacer(QWidget *vue)
{
    if (vue_) {
        vue_->hide();
        disposition_->removeWidget(vue_);
        vue_->deleteLater();
    }
    vue_ = vue;
    if (vue)
        disposition_->addWidget(vue);
}

bool Emplacement::event(QEvent *evenement)
{
    // Un conteneur sans dessin : ce que la feuille lui donnerait, ses vues le prennent d'elle.
    if (sauterPolissage(*this, evenement))
        return true;
    return QWidget::event(evenement);
}
