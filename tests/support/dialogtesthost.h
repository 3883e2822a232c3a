// SPDX-License-Identifier: GPL-3.0-or-later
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

#include <QElapsedTimer>
#include <QObject>
#include <QtTest>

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

    // The widget of that object name; a missing one ends the test program.
    template <class T>
    static T *child(QObject *dialog, const char *name)
    {
        T *found = dialog->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    // Waits until every preview request made so far has been served; false after 5 s.
    template <class Dialog>
    static bool settled(Dialog *dialog)
    {
        QElapsedTimer waited;
        waited.start();
        while ((!dialog->isPreviewIdle() || dialog->isPreviewPending()) && waited.elapsed() < 5000)
            QTest::qWait(5);
        return dialog->isPreviewIdle() && !dialog->isPreviewPending();
    }
    // The record of the latest preview, once every request made so far has been served;
    // a preview that never settles fails the test.
    template <class Dialog>
    static const auto &collected(Dialog *dialog)
    {
        if (!settled(dialog))
            QTest::qFail("the preview did not settle within 5 s", __FILE__, __LINE__);
        return dialog->ownRecord();
    }

    std::unique_ptr<TestHostConfig> m_config;
    std::unique_ptr<RecordingUsageStatistics> m_statistics;
    std::unique_ptr<RecordingPdfCore> m_core;
    std::unique_ptr<RecordingPdfDocument> m_document;
    std::unique_ptr<PreviewRig> m_rig;
    std::unique_ptr<KxMainWindow> m_window;
    ComPtr<ScriptedDialogService> m_dialogs;
    FakeView m_view;
};
