/*
 * Resolves a glossary key once, in the constructor, and lets the outcome decide the button's size,
 * tooltip, accessible name and click. The click passes the key, not the entry, to ouvrirGlossaire,
 * which looks it up again. A second widget puts such a button after a text.
 */
#include "ui/glossaire_aide.h"

#include "socle/taches.h"
#include "ui/glossaire.h"
#include "ui/glossaire_dialogue.h"

#include <QHBoxLayout>

BoutonAide::BoutonAide(const QString &cle, QWidget *parent)
    : BoutonIcone(QStringLiteral("circle-question-mark"), &Palette::texteDiscret, 22, 16, parent), cle_(cle)
{
    setObjectName(QStringLiteral("aide-") + cle_);
    const TermeGlossaire *terme = trouverTerme(cle_);
    present_ = terme != nullptr;
    // The early return also skips the click connection, so a button without an entry opens
    // nothing.
    if (!present_) {
        setFixedSize(0, 0);
        hide();
        return;
    }
    setAccessibleName(QStringLiteral("Qu’est-ce que « ") + terme->titre + QStringLiteral(" » ?"));
    // Une infobulle de texte riche pour tenir dans 360 de large ; le texte y est échappé.
    setToolTip(QStringLiteral("<table width=\"360\"><tr><td>") +
               (terme->titre + QStringLiteral(" : ") + terme->definition).toHtmlEscaped() +
               QStringLiteral("</td></tr></table>"));
    connect(this, &QAbstractButton::clicked, this, [this] { lancer(ouvrirGlossaire(this, cle_)); });
}

QSize BoutonAide::sizeHint() const
{
    return present_ ? BoutonIcone::sizeHint() : QSize(0, 0);
}

TexteAvecGlossaire::TexteAvecGlossaire(const QString &texte, const QString &cle, StyleTexte style, QWidget *parent)
    : QWidget(parent)
{
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(4);
    texte_ = new TextePeint(texte, style, this);
    ligne->addWidget(texte_);
    aide_ = new BoutonAide(cle, this);
    // Top alignment keeps the icon by the first line when the text wraps, and the stretch takes
    // the spare width.
    ligne->addWidget(aide_, 0, Qt::AlignTop);
    ligne->addStretch(1);
}
