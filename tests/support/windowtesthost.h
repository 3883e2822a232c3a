// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/editorwindow.h"
#include "app/pluginloader.h"

#include "base/comptr.h"
#include "pdfrender/pdfcoreapplication.h"
#include "runtime/kapptranslators.h"

#include <QString>

#include <memory>

// What a test of the editor's window runs in when the host's dialog windows are not
// wanted: the host's translators, the real PDF core as the application's core, and one
// shown window at a time. A plug-in is loaded only by a test that asks for it; it
// outlives every window, and so every command the window made from it.
class WindowTestHost
{
public:
    WindowTestHost() = default;
    WindowTestHost(const WindowTestHost &) = delete;
    WindowTestHost &operator=(const WindowTestHost &) = delete;

    void start();
    // The window goes first, then the plug-in, the core and the translators.
    void stop();

    PdfCoreApplication *core() const { return m_core.get(); }
    PluginLoader &plugin() { return m_plugin; }
    EditorWindow *window() const { return m_window.get(); }

    // Closes the window there is, then shows a new one without a document (telling
    // `pluginProblem` where the plug-in did not load); false when it is not exposed.
    bool showNewWindow(const QString &pluginProblem = QString());
    void closeWindow();

private:
    std::unique_ptr<KAppTranslators> m_translators;
    ComPtr<PdfCoreApplication> m_core;
    PluginLoader m_plugin;
    std::unique_ptr<EditorWindow> m_window;
};
