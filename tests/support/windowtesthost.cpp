// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtesthost.h"

#include "runtime/kcoreapplication.h"
#include "shell/kxapplication.h"

#include <QtTest>

// Sets up and takes down the surroundings of one editor window. start() comes first, as
// showNewWindow() hands the core to the window. The application classes get raw pointers while
// this object holds the owners, so stop() clears each pointer before releasing what it points to.
void WindowTestHost::start()
{
    m_translators.reset(new KAppTranslators);
    KCoreApplication::setTranslator(m_translators.get());
    m_core = ComPtr<PdfCoreApplication>::adopt(new PdfCoreApplication);
    KxApplication::setCoreApplication(m_core.get());
}

void WindowTestHost::stop()
{
    closeWindow();
    m_plugin.unload();
    KxApplication::setCoreApplication(nullptr);
    m_core.reset();
    KCoreApplication::setTranslator(nullptr);
    m_translators.reset();
}

bool WindowTestHost::showNewWindow(const QString &pluginProblem)
{
    closeWindow(); // its commands go before the new ones come
    m_window.reset(new EditorWindow(m_core.get(), pluginProblem));
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get());
}

void WindowTestHost::closeWindow()
{
    // Does nothing when no window exists, so stop() and showNewWindow() call it unconditionally.
    m_window.reset();
}
