/*
 * Paints small widgets with the current palette and keeps style-sheet state in step with it. Both
 * buttons and the separator read paletteCourante when they paint, so a theme change shows at the
 * next repaint. A changed dynamic property reaches the style sheet through repolir, and the
 * fixed-width font is held by an event filter that checks the field's own sheet after each style
 * change.
 */
#include "ui/champ_elements.h"

#include "socle/ui/hote_dialogues.h"
#include "ui/chasse_fixe.h"
#include "ui/icones.h"
#include "ui/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QTextLayout>

#include <cmath>
#include <memory>

// --- BoutonTeinte

BoutonTeinte::BoutonTeinte(const QString &texte, const QString &variante, const QString &icone,
                           QColor Palette::*couleurIcone, QWidget *parent)
    : QPushButton(texte, parent), icone_(icone), couleurIcone_(couleurIcone)
{
    setProperty("variante", variante);
    setCursor(Qt::PointingHandCursor);
    // Inside a QDialog, an auto-default button could be triggered by Enter pressed in a field.
    setAutoDefault(false);
    if (!icone_.isEmpty()) {
        setIconSize(QSize(16, 16));
        // Posée tout de suite pour que la taille voulue du bouton la compte ; la couleur est
        // relue à chaque peinture.
        actualiserIcone();
    }
}

void BoutonTeinte::actualiserIcone()
{
    const Palette &p = paletteCourante();
    QColor couleur;
    if (couleurIcone_)
        couleur = p.*couleurIcone_;
    else {
        const QString v = variante();
        couleur = v == QLatin1String("texte")     ? p.accentTexte
                  : v == QLatin1String("contour") ? p.texte
                                                  : blancSurAccent();
    }
    // setIcon schedules a repaint and this method runs from paintEvent, so setting the icon only
    // when the colour differs avoids endless repainting. couleurAppliquee_ starts as an invalid
    // colour, which lets the first call through.
    if (couleur != couleurAppliquee_) {
        couleurAppliquee_ = couleur;
        setIcon(iconeTeinte(icone_, couleur, p.texteEteint));
    }
}

void BoutonTeinte::definirVariante(const QString &variante)
{
    if (property("variante").toString() == variante)
        return;
    setProperty("variante", variante);
    repolir(this);
}

void BoutonTeinte::paintEvent(QPaintEvent *evenement)
{
    if (!icone_.isEmpty())
        actualiserIcone();
    QPushButton::paintEvent(evenement);
}

// --- TraitSeparation

TraitSeparation::TraitSeparation(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TraitSeparation::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), paletteCourante().bordure);
}

// Style-sheet selectors on dynamic properties are evaluated when a widget is polished, so changing
// the property alone would leave the old look.
void repolir(QWidget *vue)
{
    vue->style()->unpolish(vue);
    vue->style()->polish(vue);
    vue->update();
}

void replacerDialogue(DialogueSuperpose *dialogue)
{
    dialogue->updateGeometry();
    // L'hôte replace sa carte quand le voile change de taille : on le lui signale.
    QWidget *voile = dialogue->parentWidget();
    if (!voile || !voile->property("tavelin-voile").toBool())
        return;
    // Old and new sizes are equal: only the arrival of the event matters. sendEvent delivers it
    // before returning, so an event on the stack is enough.
    QResizeEvent evenement(voile->size(), voile->size());
    QCoreApplication::sendEvent(voile, &evenement);
}

int bornerHauteurDialogue(const QWidget *dialogue, int hauteur, double part)
{
    // A dialog that is its own window has no host to measure against, so the height stays as
    // asked. Otherwise a height of 700 in an 800 px window with a part of 0.5 becomes 400.
    const QWidget *fenetre = dialogue->window();
    if (fenetre == dialogue)
        return hauteur;
    return qMin(hauteur, int(fenetre->height() * part));
}

namespace {

class FeuilleChasseFixe : public QObject {
public:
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
        // The join closes and reopens the quotes between families, so A and B give "A", "B" once
        // inside the outer pair. tailleTexte is read again at each call, which brings in a new
        // text factor.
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
    // The field, as parent, owns the filter and frees it.
    new FeuilleChasseFixe(saisie, pixels);
}

// --- BoutonIcone

BoutonIcone::BoutonIcone(const QString &icone, QColor Palette::*couleur, int cote, int taille, QWidget *parent)
    : BoutonPeint(parent), icone_(icone), couleur_(couleur), cote_(cote), taille_(taille)
{
    setCursor(Qt::PointingHandCursor);
    // Reachable with Tab, while a click leaves the focus in the field being typed in.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(cote_, cote_);
}

void BoutonIcone::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    if ((survole() || anneauFocus()) && isEnabled()) {
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(p.surfaceNeutre);
        peintre.drawRoundedRect(QRectF(rect()), cote_ / 2.0, cote_ / 2.0);
    }
    // Centres the icon: a side of 32 and a size of 18 leave 7 px all around.
    const QRectF zone((cote_ - taille_) / 2.0, (cote_ - taille_) / 2.0, taille_, taille_);
    peindreIcone(peintre, zone, icone_, isEnabled() ? p.*couleur_ : p.texteEteint);
}
