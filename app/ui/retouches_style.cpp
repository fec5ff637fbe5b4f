/*
 * Forces style work on single widgets: repolir reruns the style's polish, and suivreChasseFixe
 * attaches a filter that rewrites the field's own sheet at each style change, picking up the
 * current text size.
 */
#include "ui/retouches_style.h"

#include "ui/chasse_fixe.h"
#include "ui/theme.h"

#include <QEvent>
#include <QStyle>
#include <QWidget>

void repolir(QWidget *vue)
{
    // Unpolish comes first so that the style drops what it had set before matching its rules
    // again.
    vue->style()->unpolish(vue);
    vue->style()->polish(vue);
    vue->update();
}

namespace {

class FeuilleChasseFixe : public QObject {
public:
    // Parented to the field, so the filter lives exactly as long as it does.
    FeuilleChasseFixe(QWidget *saisie, double pixels) : QObject(saisie), saisie_(saisie), pixels_(pixels)
    {
        appliquer();
        saisie->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (objet == saisie_ && evenement->type() == QEvent::StyleChange)
            appliquer();
        return QObject::eventFilter(objet, evenement);
    }

private:
    void appliquer()
    {
        // The join closes and reopens the quotes: families A and B become "A", "B" inside the
        // outer pair.
        const QString feuille = QStringLiteral("%1 { font-family: \"%2\"; font-size: %3px; }")
                                    .arg(QString::fromLatin1(saisie_->metaObject()->className()),
                                         famillesChasseFixe().join(QStringLiteral("\", \"")),
                                         QString::number(tailleTexte(pixels_), 'f', 1));
        // Comparer évite la boucle : changer la feuille provoque un nouveau StyleChange.
        if (saisie_->styleSheet() != feuille)
            saisie_->setStyleSheet(feuille);
    }

    QWidget *saisie_;
    double pixels_;
};

} // namespace

void suivreChasseFixe(QWidget *saisie, double pixels)
{
    new FeuilleChasseFixe(saisie, pixels);
}
