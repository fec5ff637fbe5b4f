#include "ui/ligne_info.h"

#include "shell/palette.h"
#include "ui/styles_texte_vues.h"

#include <QHBoxLayout>

LigneInfo::LigneInfo(const QString &libelle, const std::optional<QString> &valeur, bool chasseFixe, QWidget *parent)
    : QWidget(parent), libelle_(libelle)
{
    // Une valeur présente s'affiche telle quelle, sans être rognée.
    const bool presente = valeur && !valeur->trimmed().isEmpty();
    enChasseFixe_ = chasseFixe && presente;

    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 5, 0, 5);
    rangee->setSpacing(0);

    auto *etiquette =
        new TextePeint(libelle, [] { return styleTexte(13, QFont::Normal, paletteCourante().texteDiscret); });
    etiquette->setObjectName(QStringLiteral("ligne-info-libelle"));
    // La colonne du libellé garde un petit blanc avant la valeur.
    etiquette->setFixedWidth(largeurLibelle - 8);
    rangee->addWidget(etiquette, 0, Qt::AlignTop);
    rangee->addSpacing(8);

    FabriqueStyle style;
    if (enChasseFixe_)
        style = [] { return styleChasseFixe(13); };
    else
        style = [] { return styleTexte(13.5, QFont::Medium, paletteCourante().texte); };
    valeur_ = new TexteSelectionnable(presente ? *valeur : QStringLiteral("—"), style);
    valeur_->setObjectName(QStringLiteral("ligne-info-valeur"));
    rangee->addWidget(valeur_, 1, Qt::AlignTop);
}

QString LigneInfo::texteValeur() const
{
    return valeur_->text();
}
