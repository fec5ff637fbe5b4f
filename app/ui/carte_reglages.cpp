/*
 * Builds the header row of a settings card and the card that holds it. The header knows nothing of
 * its card: poserCarteReglages places it first in the column from colonneEnCarte, adds an empty
 * body under it and returns the body's layout for the caller to fill.
 */
#include "ui/carte_reglages.h"

#include "ui/carte.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/tuile_icone.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

CarteReglages::CarteReglages(const QString &icone, const QString &titre, const QString &sousTitre, QWidget *action,
                             QWidget *parent)
    : QWidget(parent), action_(action)
{
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(0);
    auto *tuile = new TuileIcone(icone, {}, this);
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
        // The gap is added only with an action, so without one the texts run to the right edge.
        rangee->addSpacing(14);
        action_->setParent(this);
        rangee->addWidget(action_, 0, Qt::AlignTop);
    }
}

QVBoxLayout *poserCarteReglages(QWidget *hote, CarteReglages *entete, int espacement)
{
    // `hote` must not have a layout yet: colonneEnCarte installs one, and a widget accepts only
    // one.
    QVBoxLayout *colonne = colonneEnCarte(hote, espacement);
    colonne->addWidget(entete);
    auto *corps = new QWidget;
    auto *disposition = new QVBoxLayout(corps);
    disposition->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(corps);
    return disposition;
}
