/*
 * Decides whether windows are composited: a forced answer wins, then the X server is asked on the
 * xcb platform, and everything else counts as composited. Only the forced answer is stored, so
 * each X11 call queries the server again.
 */
#include "ui/composition.h"

#include <QGuiApplication>

#ifdef TAVELIN_XCB
#include <QByteArray>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

std::optional<bool> &imposee()
{
    static std::optional<bool> valeur;
    return valeur;
}

#ifdef TAVELIN_XCB
// Un gestionnaire de composition détient la sélection _NET_WM_CM_S<écran> (norme EWMH).
bool compositionX11()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connexion = x11 ? x11->connection() : nullptr;
    if (!connexion)
        return true;
    const QByteArray nom = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t *atome =
        xcb_intern_atom_reply(connexion, xcb_intern_atom(connexion, 0, quint16(nom.size()), nom.constData()), nullptr);
    if (!atome)
        return false;
    xcb_get_selection_owner_reply_t *proprietaire =
        xcb_get_selection_owner_reply(connexion, xcb_get_selection_owner(connexion, atome->atom), nullptr);
    // A missing reply counts as no owner, hence no compositing.
    const bool compose = proprietaire && proprietaire->owner != XCB_NONE;
    // XCB replies belong to the caller and come from malloc; free accepts the null of a missing
    // one.
    std::free(proprietaire);
    std::free(atome);
    return compose;
}
#endif

} // namespace

bool compositionDisponible()
{
    // Tests whether a value is present, not its truth: a forced false is returned as false.
    if (imposee())
        return *imposee();
#ifdef TAVELIN_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return compositionX11();
#endif
    // Windows compose toujours ; Wayland aussi ; la plate-forme hors écran peint sans fond.
    return true;
}

void imposerComposition(std::optional<bool> composition)
{
    // Passing nullopt lifts the override.
    imposee() = composition;
}
