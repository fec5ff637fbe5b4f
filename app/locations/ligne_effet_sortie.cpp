/*
 * Builds one row from its arguments: a label that takes the spare width, with a glossary term when
 * a key is given, and a right-aligned value kept for later access.
 */
#include "locations/ligne_effet_sortie.h"

#include "ui/glossaire_aide.h"
#include "ui/styles_texte.h"
#include "ui/styles_texte_vues.h"

#include <QHBoxLayout>

LigneEffetSortie::LigneEffetSortie(ArgumentsLigneEffet a, QWidget *parent) : QWidget(parent)
{
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 2, 0, 2);
    ligne->setSpacing(12);
    const StyleTexte styleLibelle = styleCorpsLigne();
    if (a.cle)
        ligne->addWidget(new TexteAvecGlossaire(a.libelle, *a.cle, styleLibelle, this), 1);
    else
        ligne->addWidget(new TextePeint(a.libelle, styleLibelle, this), 1);
    valeur_ = new TextePeint(a.valeur,
                             styleCorpsLigne()
                                 .avecPoids(a.fort ? QFont::Bold : QFont::Medium)
                                 .avecCouleur(a.couleur ? a.couleur : &Palette::texte),
                             this);
    if (a.cleTest)
        valeur_->setObjectName(*a.cleTest);
    valeur_->definirAlignement(Qt::AlignRight);
    ligne->addWidget(valeur_, 0, Qt::AlignTop);
}
