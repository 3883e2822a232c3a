#pragma once

#include "fakeview.h"
#include "previewrig.h"
#include "recordingpdfcore.h"
#include "recordingpdfdocument.h"
#include "recordingusagestatistics.h"
#include "scripteddialogservice.h"
#include "testhostconfig.h"

#include "base/comptr.h"
#include "shell/kxmainwindow.h"

#include <QObject>

#include <memory>

// The host a settings-dialog test runs the dialog in: a 10-page recording document shown
// in a main window's view, a recording core with the preview rig, scripted prompts and a
// recording statistics service, sizes as built (style scale 1.0). Test classes derive
// from it and call setUpHost() in init() and tearDownHost() in cleanup().
class DialogTestHost : public QObject
{
protected:
    void setUpHost();
    void tearDownHost();

    std::unique_ptr<TestHostConfig> m_config;
    std::unique_ptr<RecordingUsageStatistics> m_statistics;
    std::unique_ptr<RecordingPdfCore> m_core;
    std::unique_ptr<RecordingPdfDocument> m_document;
    std::unique_ptr<PreviewRig> m_rig;
    std::unique_ptr<KxMainWindow> m_window;
    ComPtr<ScriptedDialogService> m_dialogs;
    FakeView m_view;
};
