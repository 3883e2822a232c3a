// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/pluginloader.h"

#include "base/comptr.h"
#include "dialogs/kdialogservice.h"
#include "pdfrender/pdfcoreapplication.h"

#include <QString>

// What an editor test runs in: the real PDF core as the application's core, the host's
// real dialog windows, and the plug-in loaded from the build's plug-in folder. Windows
// (and so the plug-in's commands) must be gone before stop().
class EditorTestHost
{
public:
    // False, with *error set, when the plug-in cannot be loaded.
    bool start(QString *error);
    void stop();

    PdfCoreApplication *core() const { return m_core.get(); }

private:
    ComPtr<PdfCoreApplication> m_core;
    ComPtr<KDialogService> m_dialogs;
    PluginLoader m_plugin;
};
