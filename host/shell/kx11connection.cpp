// SPDX-License-Identifier: GPL-3.0-or-later
#include "kx11connection.h"

#include <QByteArray>
#include <QGuiApplication>

#ifdef KSHELL_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QX11Info>
#endif
#endif

xcb_connection_t *KX11Connection::connection()
{
#ifdef KSHELL_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
#else
    return QX11Info::connection();
#endif
#else
    return nullptr;
#endif
}

bool KX11Connection::isCompositingManagerRunning()
{
#ifdef KSHELL_HAVE_XCB
    xcb_connection_t *x = connection();
    if (!x)
        return false;
    // The screen Qt connected to, as xcb_connect read it from $DISPLAY. xcb writes the
    // host and the display number unasked, so both need somewhere to go.
    char *host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        screen = 0;
    std::free(host);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false; // nobody ever asked for the name, so nobody owns it
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, selection), nullptr);
    if (!owner)
        return false;
    const bool running = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return running;
#else
    return false;
#endif
}
