/*
 * Builds the brand block: the logo on the left, and on its right two single-line texts, the
 * product name above a caption. The gap and the name's font follow the requested size, while the
 * caption keeps its own style.
 */
#include "ui/bloc_marque.h"

#include "ui/logo_marque.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

BlocMarque::BlocMarque(int taille, QWidget *parent) : QWidget(parent), taille_(taille)
{
    setObjectName(QStringLiteral("bloc-marque"));
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    // The gap and the font below are fractions of the logo size: for 40 they give 12 pixels and a
    // font size of 18.8.
    rangee->setSpacing(qRound(0.3 * taille));
    logo_ = new LogoMarque(taille);
    rangee->addWidget(logo_, 0, Qt::AlignVCenter);

    auto *colonne = new QVBoxLayout;
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(1);
    const double taillePolice = 0.47 * taille;
    auto *nom = new TextePeint(QStringLiteral("Tavelin"), StyleTexte{taillePolice, QFont::ExtraBold, &Palette::texte});
    nom->definirLignesMax(1);
    nom->setObjectName(QStringLiteral("bloc-marque-nom"));
    auto *ligne = new TextePeint(QStringLiteral("Immobilisations · SYSCOHADA"), styleLegende());
    ligne->definirLignesMax(1);
    ligne->setObjectName(QStringLiteral("bloc-marque-ligne"));
    // Equal stretches above and below keep the two lines together, centred against the logo.
    colonne->addStretch(1);
    colonne->addWidget(nom);
    colonne->addWidget(ligne);
    colonne->addStretch(1);
    rangee->addLayout(colonne, 1);
}
