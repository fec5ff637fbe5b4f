#include "ui/page_ecran.h"

#include <QScrollArea>
#include <QVBoxLayout>

PageEcran::PageEcran(const QString &cle, QWidget *parent) : QWidget(parent)
{
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    defilement_ = new QScrollArea;
    defilement_->setObjectName(cle + QStringLiteral("-defilement"));
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setWidgetResizable(true);
    // Les tableaux larges défilent eux-mêmes : la page ne défile qu'en hauteur.
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page_ = new QWidget;
    page_->setObjectName(cle + QStringLiteral("-page"));
    auto *contenu = new QVBoxLayout(page_);
    contenu->setContentsMargins(margePage, 28, margePage, 36);
    contenu->setSpacing(0);
    colonne_ = new QVBoxLayout;
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(ecartSections);
    contenu->addLayout(colonne_);
    contenu->addStretch(1);
    defilement_->setWidget(page_);
    // Le fond de la page, pas celui du thème des zones de défilement.
    defilement_->viewport()->setAutoFillBackground(false);
    page_->setAutoFillBackground(false);
    exterieur->addWidget(defilement_);
}

void PageEcran::ajouter(QWidget *section, int etirement)
{
    colonne_->addWidget(section, etirement);
}
