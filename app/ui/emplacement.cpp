#include "ui/emplacement.h"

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
