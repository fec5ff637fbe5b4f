/*
 * Grabs the window into a pixmap, then covers the window with a child widget that paints it at an
 * opacity falling from 1 to 0. demarrer has to run before the theme changes, because grab captures
 * what the window paints at that moment. The returned widget destroys itself when the animation
 * ends, so callers must not keep the pointer.
 */
#include "shell/fondu_theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

FonduTheme *FonduTheme::demarrer(QWidget *fenetre)
{
    if (!fenetre || !fenetre->isVisible() || fenetre->size().isEmpty())
        return nullptr;
    // L'image d'avant, prise sans le fondu précédent, qui s'arrête là.
    for (FonduTheme *ancien : fenetre->findChildren<FonduTheme *>(Qt::FindDirectChildrenOnly))
        delete ancien;
    return new FonduTheme(fenetre->grab(), fenetre);
}

FonduTheme::FonduTheme(const QPixmap &avant, QWidget *fenetre)
    : QWidget(fenetre), avant_(avant), animation_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("fondu-theme"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(fenetre->rect());
    animation_->setStartValue(1.0);
    animation_->setEndValue(0.0);
    animation_->setDuration(dureeMs);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &valeur) {
        opacite_ = valeur.toReal();
        update();
    });
    // The signal comes from a child of this widget, so an immediate delete would destroy the
    // animation while it is still emitting.
    connect(animation_, &QVariantAnimation::finished, this, &QObject::deleteLater);
    raise();
    show();
    animation_->start();
}

void FonduTheme::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setOpacity(opacite_);
    peintre.drawPixmap(rect(), avant_);
}
