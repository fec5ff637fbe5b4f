#include "ui/garde_focus.h"

#include <QApplication>

namespace {

bool peutPrendreFocus(const QWidget *w)
{
    return w && w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus);
}

// La vue qui prend le focus pour `w` : lui-même, son relais, ou sa première saisie.
QWidget *cibleFocus(QWidget *w)
{
    if (w->focusProxy())
        w = w->focusProxy();
    if (peutPrendreFocus(w))
        return w;
    for (QWidget *enfant : w->findChildren<QWidget *>())
        if (peutPrendreFocus(enfant))
            return enfant;
    return nullptr;
}

} // namespace

GardeFocus::GardeFocus(QWidget *zone) : QObject(zone), zone_(zone)
{
    connect(qApp, &QApplication::focusChanged, this, &GardeFocus::suivre);
}

void GardeFocus::suivre(QWidget *ancien, QWidget *nouveau)
{
    if (!nouveau || !zone_->isAncestorOf(nouveau))
        return;
    // Parti d'une saisie qu'on vient de désactiver : c'est elle qu'il faudra retrouver.
    if (ancien && zone_->isAncestorOf(ancien) && !ancien->isEnabled()) {
        retenu_ = ancien;
        return;
    }
    retenu_ = nouveau;
}

void GardeFocus::rendre()
{
    for (QWidget *w : zone_->findChildren<QWidget *>())
        if (w->property("erreur").toBool() && w->isVisible())
            if (QWidget *cible = cibleFocus(w)) {
                cible->setFocus(Qt::OtherFocusReason);
                return;
            }
    if (retenu_ && retenu_->isEnabled() && retenu_->isVisible())
        retenu_->setFocus(Qt::OtherFocusReason);
}
