/*
 * Stacks label, field and optional help in one column, and switches a field between its normal and
 * error looks. The error display climbs from the error text to the enclosing ChampLibelle, so that
 * text must already be placed inside one for the help to be hidden.
 */
#include "ui/champ_libelle.h"

#include "ui/palette.h"
#include "ui/retouches_style.h"
#include "ui/texte_peint.h"

#include <QVBoxLayout>

ChampLibelle::ChampLibelle(const QString &libelle, QWidget *champ, const std::optional<QString> &aide, bool obligatoire,
                           QWidget *parent)
    : QWidget(parent), champ_(champ)
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    libelle_ = new TextePeint(libelle, styleLibelleChamp(), this);
    libelle_->setObjectName(QStringLiteral("champ-libelle"));
    if (obligatoire)
        libelle_->definirSuffixe(QStringLiteral(" *"), &Palette::danger);
    colonne->addWidget(libelle_);
    colonne->addSpacing(6);
    champ_->setParent(this);
    colonne->addWidget(champ_);
    if (aide && !aide->isEmpty()) {
        colonne->addSpacing(4);
        aide_ = new TextePeint(*aide, styleLegende(), this);
        aide_->setObjectName(QStringLiteral("champ-aide"));
        colonne->addWidget(aide_);
    }
}

void afficherErreurChamp(QWidget *saisie, TextePeint *texte, const std::optional<QString> &erreur)
{
    // An empty message counts as no error.
    const bool enErreur = erreur.has_value() && !erreur->isEmpty();
    // Polishing again is needed only when the flag flips, not when the message alone changes.
    if (saisie->property("erreur").toBool() != enErreur) {
        saisie->setProperty("erreur", enErreur);
        repolir(saisie);
    }
    texte->definirTexte(enErreur ? *erreur : QString());
    texte->setVisible(enErreur);
    // L'erreur prend la place de l'aide : la règle n'est pas dite deux fois.
    for (QWidget *parent = texte->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *champ = qobject_cast<ChampLibelle *>(parent)) {
            if (champ->aide())
                champ->aide()->setVisible(!enErreur);
            // Stops at the nearest ChampLibelle, so the help of an outer one stays untouched.
            break;
        }
}
