// SPDX-License-Identifier: GPL-3.0-or-later
#include "editortesthost.h"

#include "shell/kxapplication.h"

// Publishes the core and the dialog service before loading the plug-in, and stop() unloads the
// plug-in before withdrawing them.
bool EditorTestHost::start(QString *error)
{
    m_core = ComPtr<PdfCoreApplication>::adopt(new PdfCoreApplication);
    KxApplication::setCoreApplication(m_core.get());
    m_dialogs = ComPtr<KDialogService>::adopt(new KDialogService);
    m_core->setDialogService(m_dialogs.get());
    if (m_plugin.load(QStringLiteral(PDFBG_PLUGIN_DIR)))
        return true;
    *error = m_plugin.errorString();
    return false;
}

void EditorTestHost::stop()
{
    m_plugin.unload();
    if (m_core)
        m_core->setDialogService(nullptr);
    // Both raw pointers are withdrawn before the references that keep their objects alive are
    // dropped.
    KxApplication::setCoreApplication(nullptr);
    m_core.reset();
    m_dialogs.reset();
}
