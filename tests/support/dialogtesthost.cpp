// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogtesthost.h"

// Builds the surroundings of a dialog test and takes them down again. The core, the rig and the
// view are all given the document made here without owning it through a unique_ptr, so the order
// of both methods matters: what is used is made first and released last.
void DialogTestHost::setUpHost()
{
    m_config = std::make_unique<TestHostConfig>();
    // Sizes as built, whatever the test screen's DPI.
    m_config->set(QStringLiteral("Style"), QStringLiteral("DpiScale"), 1.0);
    m_statistics = std::make_unique<RecordingUsageStatistics>();
    m_core = std::make_unique<RecordingPdfCore>();
    m_document = std::make_unique<RecordingPdfDocument>();
    m_document->pages = 10;
    m_core->setDocument(m_document.get());
    m_rig = std::make_unique<PreviewRig>(*m_core, *m_document);
    m_dialogs = ComPtr<ScriptedDialogService>::adopt(new ScriptedDialogService);
    m_core->setDialogs(m_dialogs.get());
    m_view.document = m_document.get();
    m_window = std::make_unique<KxMainWindow>();
    m_window->setActiveCoreView(&m_view);
}

void DialogTestHost::tearDownHost()
{
    // Users go before what they use: the window was given m_view, and the rig holds references to
    // the core and the document.
    m_window.reset();
    m_rig.reset();
    m_core.reset();
    m_dialogs.reset();
    m_document.reset();
    m_statistics.reset();
    m_config.reset();
}
