// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct xcb_connection_t;

// The application's own connection to the X server when it runs on the xcb platform, and
// what is asked of the server directly. Qt 6 hands the connection out through its native
// interface, Qt 5 through the X11 extras; the questions themselves are plain xcb.
class KX11Connection
{
public:
    // Qt's connection (owned by Qt), or null when the application is not on X11.
    static xcb_connection_t *connection();
    // Whether a compositing manager owns the _NET_WM_CM_S<screen> selection of our
    // screen now; false off X11. A round trip to the server each time.
    static bool isCompositingManagerRunning();
};
