#include "ui/ligne_libelle_valeur.h"

#include "ui/palette.h"
#include "ui/styles_texte_vues.h"

#include <QHBoxLayout>

LigneLibelleValeur::LigneLibelleValeur(const QString &libelle, const QString &valeur, bool chasseFixe,
                                       int largeurLibelle, QWidget *parent)
    : QWidget(parent), chasseFixe_(chasseFixe)
{
    setObjectName(QStringLiteral("ligne-libelle-valeur"));
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 6);
    rangee->setSpacing(0);
    libelle_ = new TextePeint(libelle, styleRubrique(), this);
    libelle_->setObjectName(QStringLiteral("ligne-libelle"));
    libelle_->setFixedWidth(largeurLibelle);
    rangee->addWidget(libelle_, 0, Qt::AlignTop);
    valeur_ = new TexteSelectionnable(valeur, chasseFixe ? styleChasseFixe(12.5) : styleCorps(), this);
    valeur_->setObjectName(QStringLiteral("ligne-valeur"));
    valeur_->setWordWrap(true);
    // Sélectionnable à la souris seulement : ni curseur ni focus à elle.
    valeur_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    valeur_->setFocusPolicy(Qt::NoFocus);
    valeur_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rangee->addWidget(valeur_, 1, Qt::AlignTop);
}

QString LigneLibelleValeur::libelle() const
{
    return libelle_->texte();
}

QString LigneLibelleValeur::valeur() const
{
    return valeur_->text();
}

LigneLibelleValeur *ligneLibelleValeur(const QString &libelle, const QString &valeur, bool chasseFixe)
{
    return new LigneLibelleValeur(libelle, valeur, chasseFixe);
}
