/*
 * Keeps the hover and keyboard-focus state that subclasses read when painting. Hover events set
 * one flag; focus reasons and key presses set the other, and a repaint is requested where the base
 * class would not do it. Each handler except the Enter path ends in QAbstractButton, which keeps
 * its normal behaviour.
 */
#include "ui/bouton_peint.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>

BoutonPeint::BoutonPeint(QWidget *parent) : QAbstractButton(parent)
{
    // Without this attribute Qt sends no HoverEnter or HoverLeave, and survole() would stay false.
    setAttribute(Qt::WA_Hover);
}

bool BoutonPeint::event(QEvent *evenement)
{
    switch (evenement->type()) {
    case QEvent::HoverEnter:
        survol_ = true;
        update();
        break;
    case QEvent::HoverLeave:
        survol_ = false;
        update();
        break;
    default:
        break;
    }
    return QAbstractButton::event(evenement);
}

void BoutonPeint::keyPressEvent(QKeyEvent *evenement)
{
    // Qui se sert des touches veut voir où est le focus.
    if (!focusClavier_) {
        focusClavier_ = true;
        update();
    }
    // Enter on the numeric pad carries KeypadModifier, so it is masked out; with Ctrl, Shift or
    // Alt the key goes to the base class.
    if ((evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter) &&
        (evenement->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (isEnabled())
            click();
        // Accepted so that the key does not travel on to the parent.
        evenement->accept();
        return;
    }
    QAbstractButton::keyPressEvent(evenement);
}

void BoutonPeint::focusInEvent(QFocusEvent *evenement)
{
    // Au retour d'un menu, le bouton garde l'anneau qu'il avait.
    if (evenement->reason() != Qt::PopupFocusReason)
        focusClavier_ = focusVenuDuClavier(evenement);
    QAbstractButton::focusInEvent(evenement);
}

void BoutonPeint::focusOutEvent(QFocusEvent *evenement)
{
    // Opening a menu takes the focus with this reason; the flag is kept for the return.
    if (evenement->reason() != Qt::PopupFocusReason)
        focusClavier_ = false;
    QAbstractButton::focusOutEvent(evenement);
}

void BoutonPeint::changeEvent(QEvent *evenement)
{
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QAbstractButton::changeEvent(evenement);
}

bool focusVenuDuClavier(const QFocusEvent *evenement)
{
    // A mouse click or a setFocus with OtherFocusReason gives false: the ring then waits for a key
    // press.
    return evenement->reason() == Qt::TabFocusReason || evenement->reason() == Qt::BacktabFocusReason ||
           evenement->reason() == Qt::ShortcutFocusReason;
}
