// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxapplication.h"

#include "kxmainwindow.h"

#include <QWidget>

namespace {
// Keeps the host's shared state outside the application object: one borrowed core pointer and a
// list of main windows in the order they registered. Windows enter and leave the list through the
// register calls, and the relative-window lookup falls back on it.
IKApplication *g_coreApplication = nullptr;

QList<KxMainWindow *> &windows()
{
    static QList<KxMainWindow *> list;
    return list;
}
} // namespace

KxApplication::KxApplication(int &argc, char **argv) : QApplication(argc, argv) {}

KxApplication::~KxApplication() = default;

IKApplication *KxApplication::coreApplication()
{
    return g_coreApplication;
}

void KxApplication::setCoreApplication(IKApplication *application)
{
    g_coreApplication = application;
}

KxMainWindow *KxApplication::findRelativeMainWindowX(QWidget *widget)
{
    // The walk starts at the widget itself and passes through dialogs to their parents, so a
    // dialog opened over a main window finds that window.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto window = qobject_cast<KxMainWindow *>(w))
            return window;
    }
    if (auto active = qobject_cast<KxMainWindow *>(QApplication::activeWindow()))
        return active;
    return windows().isEmpty() ? nullptr : windows().first();
}

QList<KxMainWindow *> KxApplication::mainWindows()
{
    return windows();
}

void KxApplication::registerMainWindow(KxMainWindow *window)
{
    // Registering twice keeps one entry and its place in the order.
    if (!windows().contains(window))
        windows().append(window);
}

void KxApplication::unregisterMainWindow(KxMainWindow *window)
{
    windows().removeAll(window);
}
