/*
 * Assembles a header, a separator and a content widget into a single widget, which the constructor
 * hands to the Carte base while keeping pointers to the parts for the accessors.
 */
#include "dashboard/carte_section.h"

#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QWidget *interieur(const QString &titre, const std::optional<QString> &sousTitre, QWidget *accessoire, QWidget *contenu)
{
    // Built without a parent because this runs before the Carte base exists. The layouts make the
    // accessory and the content children of this widget, so the caller gives up their ownership.
    auto *vue = new QWidget;
    auto *colonne = new QVBoxLayout(vue);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto *entete = new QHBoxLayout;
    entete->setContentsMargins(20, 16, 20, 14);
    entete->setSpacing(12);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(3);
    auto *vueTitre = new TextePeint(titre, styleTitreSection());
    vueTitre->setObjectName(QStringLiteral("carte-section-titre"));
    textes->addWidget(vueTitre);
    // An absent subtitle adds no widget, whereas an empty string still does.
    if (sousTitre) {
        auto *vueSousTitre = new TextePeint(*sousTitre, styleSecondaire());
        vueSousTitre->setObjectName(QStringLiteral("carte-section-sous-titre"));
        textes->addWidget(vueSousTitre);
    }
    // The stretch gives the texts all the spare width and so pushes the accessory to the right
    // edge.
    entete->addLayout(textes, 1);
    if (accessoire)
        entete->addWidget(accessoire, 0, Qt::AlignRight | Qt::AlignVCenter);
    colonne->addLayout(entete);
    colonne->addWidget(new TraitSeparation);
    if (contenu)
        colonne->addWidget(contenu);
    return vue;
}

} // namespace

CarteSection::CarteSection(const QString &titre, const std::optional<QString> &sousTitre, QWidget *accessoire,
                           QWidget *contenu, QWidget *parent)
    : Carte(interieur(titre, sousTitre, accessoire, contenu), 0, true, parent), titre_(titre), sousTitre_(sousTitre),
      accessoire_(accessoire), contenu_(contenu)
{
}
