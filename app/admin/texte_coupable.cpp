/*
 * Makes a text edit behave like a label: its height is fixed to that of its wrapped text and it
 * has no scroll bars. A new width, a new document size and a font or style change all end in
 * ajusterHauteur; a palette change first goes through synchroniser, which renews the style sheet.
 */
#include "admin/texte_coupable.h"

#include "ui/palette.h"
#include "ui/styles_texte_vues.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QTextDocument>

TexteCoupable::TexteCoupable(const QString &texte, StyleTexte style, QWidget *parent) : QTextEdit(parent), style_(style)
{
    setReadOnly(true);
    setPlainText(texte);
    setFrameShape(QFrame::NoFrame);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // ajusterHauteur can set off this signal itself by changing the text width; the second pass
    // finds the same width and settles.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { ajusterHauteur(); });
    synchroniser();
}

QSize TexteCoupable::sizeHint() const
{
    // La largeur du texte sur une ligne ; plus étroit, il passe à la ligne.
    const int largeur = QFontMetrics(style_.police()).horizontalAdvance(toPlainText()) + 4;
    // Rounded to the nearest pixel, at least 1, plus 2 spare: 33.6 gives 36. ajusterHauteur uses
    // the same formula, and the two have to stay equal for the layout to reserve the real height.
    return {largeur, qMax(1, int(document()->size().height() + 0.5)) + 2};
}

QSize TexteCoupable::minimumSizeHint() const
{
    // Eight average characters are enough for a layout to shrink the widget, since the text can
    // break anywhere.
    return {QFontMetrics(style_.police()).averageCharWidth() * 8, sizeHint().height()};
}

void TexteCoupable::synchroniser()
{
    // La feuille des étiquettes, posée sur la zone de texte : la feuille de l'application
    // imposerait sinon sa police et sa couleur.
    QString feuille = feuilleStyleEtiquette(style_);
    // Relies on feuilleStyleEtiquette writing its selector exactly as "QLabel {"; with another
    // spelling the sheet would not reach this widget.
    feuille.replace(QStringLiteral("QLabel {"), QStringLiteral("QTextEdit { border: none;"));
    // setStyleSheet makes Qt restyle the widget and send a style change, so an identical sheet is
    // not set again.
    if (feuille != feuille_) {
        feuille_ = feuille;
        setStyleSheet(feuille);
    }
    document()->setDefaultFont(style_.police());
    ajusterHauteur();
}

void TexteCoupable::ajusterHauteur()
{
    // The wrapping width comes first, as the document's height depends on it.
    document()->setTextWidth(viewport()->width());
    const int hauteur = qMax(1, int(document()->size().height() + 0.5)) + 2;
    // Fixing the height causes a resize, which comes back here; the comparison ends that loop.
    if (height() != hauteur)
        setFixedHeight(hauteur);
}

void TexteCoupable::resizeEvent(QResizeEvent *evenement)
{
    QTextEdit::resizeEvent(evenement);
    ajusterHauteur();
}

void TexteCoupable::changeEvent(QEvent *evenement)
{
    QTextEdit::changeEvent(evenement);
    // Le thème réinstallé change la taille du texte.
    if (evenement->type() == QEvent::FontChange || evenement->type() == QEvent::StyleChange) {
        document()->setDefaultFont(style_.police());
        ajusterHauteur();
    }
}

bool TexteCoupable::event(QEvent *evenement)
{
    if (evenement->type() == evenementChangementPalette())
        synchroniser();
    return QTextEdit::event(evenement);
}
