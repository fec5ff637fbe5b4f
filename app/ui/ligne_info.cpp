#include "ui/ligne_info.h"

#include "ui/palette.h"
#include "ui/polissage.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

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

    auto *etiquette = new TextePeint(libelle, styleCompact().avecCouleur(&Palette::texteDiscret), this);
    etiquette->setObjectName(QStringLiteral("ligne-info-libelle"));
    // La colonne du libellé garde un petit blanc avant la valeur.
    etiquette->setFixedWidth(largeurLibelle - 8);
    rangee->addWidget(etiquette, 0, Qt::AlignTop);
    rangee->addSpacing(8);

    const StyleTexte style = enChasseFixe_ ? styleChasseFixe(13) : StyleTexte{13.5, QFont::Medium, &Palette::texte};
    valeur_ = new TexteSelectionnable(presente ? *valeur : QStringLiteral("—"), style, this);
    valeur_->setObjectName(QStringLiteral("ligne-info-valeur"));
    rangee->addWidget(valeur_, 1, Qt::AlignTop);
}

QString LigneInfo::texteValeur() const
{
    return valeur_->text();
}

bool LigneInfo::event(QEvent *evenement)
{
    // Une rangée sans dessin : ses deux textes prennent leur style d'eux-mêmes.
    if (sauterPolissage(*this, evenement))
        return true;
    return QWidget::event(evenement);
}
