#include "ui/carte_reglages.h"

#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/styles_texte_vues.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

TuileIcone::TuileIcone(const QString &icone, QWidget *parent) : QWidget(parent), icone_(icone)
{
    setFixedSize(40, 40);
}

void TuileIcone::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(p.accentFond);
    peintre.drawRoundedRect(QRectF(rect()), 10, 10);
    peindreIcone(peintre, QRectF(10, 10, 20, 20), icone_, p.accent);
}

CarteReglages::CarteReglages(const QString &icone, const QString &titre, const QString &sousTitre, QWidget *action,
                             QWidget *parent)
    : QWidget(parent), action_(action)
{
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(0);
    auto *tuile = new TuileIcone(icone, this);
    tuile->setObjectName(QStringLiteral("tuile-reglages"));
    rangee->addWidget(tuile, 0, Qt::AlignTop);
    rangee->addSpacing(14);

    auto *textes = new QVBoxLayout;
    textes->setContentsMargins(0, 0, 0, 0);
    textes->setSpacing(4);
    titre_ = new TextePeint(titre, styleTitreSection(), this);
    sousTitre_ = new TextePeint(sousTitre, styleCorps(), this);
    textes->addWidget(titre_);
    textes->addWidget(sousTitre_);
    rangee->addLayout(textes, 1);
    if (action_) {
        rangee->addSpacing(14);
        action_->setParent(this);
        rangee->addWidget(action_, 0, Qt::AlignTop);
    }
}
