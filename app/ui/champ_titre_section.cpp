/*
 * Stacks a title and an optional subtitle in a column owned by the widget, each with an object
 * name for lookup.
 */
#include "ui/champ_titre_section.h"

#include "ui/texte_peint.h"

#include <QVBoxLayout>

TitreSection::TitreSection(const QString &titre, const std::optional<QString> &sousTitre, QWidget *parent)
    : QWidget(parent)
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 4, 0, 0);
    colonne->setSpacing(2);
    titre_ = new TextePeint(titre, styleTitreBloc(), this);
    titre_->setObjectName(QStringLiteral("section-titre"));
    colonne->addWidget(titre_);
    // An empty subtitle counts as none: no label is created and sousTitre_ stays null.
    if (sousTitre && !sousTitre->isEmpty()) {
        sousTitre_ = new TextePeint(*sousTitre, styleLegende(), this);
        sousTitre_->setObjectName(QStringLiteral("section-sous-titre"));
        colonne->addWidget(sousTitre_);
    }
}
