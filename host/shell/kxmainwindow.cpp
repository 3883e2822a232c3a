// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxmainwindow.h"

#include "kxapplication.h"

// Ties a main window's lifetime to the application's window list and holds the borrowed active
// view.
KxMainWindow::KxMainWindow(QWidget *parent) : QMainWindow(parent)
{
    KxApplication::registerMainWindow(this);
}

KxMainWindow::~KxMainWindow()
{
    KxApplication::unregisterMainWindow(this);
}

IKView *KxMainWindow::getActiveCoreView()
{
    return m_activeView;
}

void KxMainWindow::setActiveCoreView(IKView *view)
{
    m_activeView = view;
    // Sent after the view is stored, so listeners read the new one; setting the same view again
    // also sends it.
    emit activeCoreViewChanged();
}
