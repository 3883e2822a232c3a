// SPDX-License-Identifier: GPL-3.0-or-later
#include "command/kxpdfbackgroundcommand.h"
#include "record/backgroundparams.h"
#include "shell/ikview.h"
#include "shell/kxmainwindow.h"

#include "fakeview.h"
#include "modaldialogwatcher.h"
#include "recordingpdfcore.h"
#include "recordingpdfdocument.h"
#include "recordingusagestatistics.h"
#include "scripteddialogservice.h"
#include "testhostconfig.h"

#include <QLabel>
#include <QtTest>

#include <memory>

namespace {
// These texts are compared with the prompts character by character, spelling included, so a
// wording change in the command has to be repeated here. Which one appears depends on the
// operation and on whether the find saw a background.
const QString kReplaceTips =
    QStringLiteral("the file has pagebackground, would you like to replace the exist pagebackground");
const QString kNoUpdateTips = QStringLiteral("the file has no pagebackground. If you can see the pagebackground, it "
                                             "cannot be update because it is not a standard pagebackground format.");
const QString kNoDeleteTips = QStringLiteral("the file has no pagebackground. If you can see the pagebackground, it "
                                             "cannot be deleted because it is not a standard pagebackground format.");
const QString kDeleteTips = QStringLiteral("Delete the pagebackground in the file?");
} // namespace

// What a trigger leads to once the find has ended: prompts, events, the dialog, the delete.
class TestCommandFlows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void decisionAfterFind_data();
    void decisionAfterFind();
    void promptRequests_data();
    void promptRequests();
    void progressTextFollowsReports();
    void deleteReusesTheFindWindow();
    void windowClosesWhenDocumentGoesDuringFind();
    void noProgressWindowStartsNothing();
    void failedDeleteIsToldAndChangesNothing();
    void eachHostObjectFromItsOwnService();
    void destroyedWhileFindingWaitsForTheWorker();

private:
    void trigger(const QString &name);
    // Waits until the trigger's flow has come to rest.
    void settle();
    QStringList eventsSeen() const;
    // Null until the command has asked the dialog service for a progress window. The first one is
    // enough because the command reuses it for the delete and for later finds.
    ScriptedProgressWindow *window() const
    {
        return m_dialogs->progressWindows.isEmpty() ? nullptr : m_dialogs->progressWindows.first();
    }

    std::unique_ptr<TestHostConfig> m_config;
    std::unique_ptr<KxMainWindow> m_window;
    std::unique_ptr<RecordingPdfDocument> m_document;
    std::unique_ptr<RecordingPdfCore> m_core;
    std::unique_ptr<RecordingUsageStatistics> m_statistics;
    ComPtr<ScriptedDialogService> m_dialogs;
    std::unique_ptr<KxPdfBackGroundCommand> m_command;
    std::unique_ptr<ModalDialogWatcher> m_watcher;
    QStringList m_dialogTitles; // the settings dialogs that ran, by their title text
    FakeView m_view;
};

void TestCommandFlows::init()
{
    m_config = std::make_unique<TestHostConfig>();
    m_window = std::make_unique<KxMainWindow>();
    m_document = std::make_unique<RecordingPdfDocument>();
    // Seven pages make a notice for the whole document read 0 to 6, which decisionAfterFind
    // checks.
    m_document->pages = 7;
    m_core = std::make_unique<RecordingPdfCore>();
    m_core->setDocument(m_document.get());
    // The new object already carries one reference; adopt takes that over instead of adding a
    // second one that nobody would release.
    m_dialogs = ComPtr<ScriptedDialogService>::adopt(new ScriptedDialogService);
    m_core->setDialogs(m_dialogs.get());
    m_statistics = std::make_unique<RecordingUsageStatistics>();
    m_view.document = m_document.get();
    m_window->setActiveCoreView(&m_view);
    m_command = std::make_unique<KxPdfBackGroundCommand>(m_window.get(), nullptr);
    m_dialogTitles.clear();
    // The settings dialog is modal and would hold up the test until someone closed it. The watcher
    // notes its title and rejects it; other dialogs are left alone. A missing label is noted as
    // "?", so the title comparison fails instead of the callback dereferencing null.
    m_watcher = std::make_unique<ModalDialogWatcher>([this](QWidget *dialog) {
        if (!dialog->inherits("KxPdfBackGroundDlg"))
            return;
        auto title = dialog->findChild<QLabel *>(QStringLiteral("hintlabel"));
        m_dialogTitles << (title ? title->text() : QStringLiteral("?"));
        // Queued, so that the dialog is rejected from the event loop after this callback has
        // returned, not from inside it.
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
}

void TestCommandFlows::cleanup()
{
    m_watcher.reset();
    // Must come before the reference count: the command may still have a worker running, and its
    // destructor waits for that worker. Counting earlier could see references that are still in
    // use.
    m_command.reset();
    QCOMPARE(m_core->outstandingReferences(), 0);
    m_statistics.reset();
    m_core.reset();
    m_dialogs.reset();
    m_document.reset();
    m_window.reset();
    m_config.reset();
}

void TestCommandFlows::trigger(const QString &name)
{
    m_command->setCommandName(name);
    // Leaves only this trigger's events for eventsSeen, also when a test triggers more than once.
    m_statistics->events.clear();
    // Returns while the find may still be running on its worker thread, so callers wait with
    // settle or a QTRY check before they look at results.
    m_command->onTriggered();
}

void TestCommandFlows::settle()
{
    // The find (and a delete) end on worker threads; their slots run from the event loop.
    QTRY_VERIFY(m_document->callCount("hasBackground") > 0);
    // Needs a progress window from m_dialogs. Tests where none is made, or where it comes from
    // another service, cannot use settle and wait in their own way.
    QTRY_VERIFY(window() && !window()->visible);
    // A hidden window does not yet mean the end: after the find closes it, a confirmed delete
    // shows the same window again. These 20 rounds, each with a 5 ms wait, give the slots time to
    // run and the delete time to start; the last check then waits for it to close.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(5);
    }
    QTRY_VERIFY(!window()->visible);
}

QStringList TestCommandFlows::eventsSeen() const
{
    QStringList seen;
    for (const auto &event : m_statistics->events) {
        const QString click = event.second.value(QStringLiteral("click"));
        // Prompt events carry the button under "click" and come out as, for example,
        // "pdf_addevalue_background_addtips:yes". The event of the trigger itself has no click and
        // stays a bare name.
        seen << (click.isEmpty() ? event.first : event.first + QLatin1Char(':') + click);
    }
    return seen;
}

void TestCommandFlows::decisionAfterFind_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("answer"); // -1: the host cannot make the prompt
    // Holds the tips that were asked for, including those the host failed to show, which is why
    // rows with answer -1 still list one.
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("recordKept");
    QTest::addColumn<uint>("operationAfter");

    const QString add = "pdf_addevalue_background_add", upd = "pdf_addevalue_background_update",
                  del = "pdf_addevalue_background_delete";
    // No prompt appears, so the queued answer 6 is never used and the flow goes straight to the
    // settings dialog.
    QTest::newRow("add, none") << "AddBackGround_Insert" << false << 6 << QStringList{} << QStringList{add}
                               << QStringList{"AddBackGround"} << false << false << 0u;
    // Agreeing to replace turns the add into an update: the operation goes from 0 to 1 and the
    // dialog opens under the update title.
    QTest::newRow("add, found, replace") << "AddBackGround_Edit" << true << 6 << QStringList{kReplaceTips}
                                         << QStringList{add, "pdf_addevalue_background_addtips:yes"}
                                         << QStringList{"UpdateBackGround"} << false << false << 1u;
    QTest::newRow("add, found, declined")
        << "AddBackGround_Edit" << true << 2 << QStringList{kReplaceTips}
        << QStringList{add, "pdf_addevalue_background_addtips:no"} << QStringList{} << false << true << 0u;
    // Closing the prompt (8) stops the flow like declining (2), but here no click event is
    // recorded. In both cases the found record is kept.
    QTest::newRow("add, found, closed") << "AddBackGround_Edit" << true << 8 << QStringList{kReplaceTips}
                                        << QStringList{add} << QStringList{} << false << true << 0u;
    // When the prompt cannot be made, the add carries on as a plain add: its dialog opens and the
    // operation stays 0.
    QTest::newRow("add, found, no prompt") << "AddBackGround_Edit" << true << -1 << QStringList{kReplaceTips}
                                           << QStringList{add} << QStringList{"AddBackGround"} << false << false << 0u;
    QTest::newRow("update, found") << "UpdateBackGround_Insert" << true << 6 << QStringList{} << QStringList{upd}
                                   << QStringList{"UpdateBackGround"} << false << false << 1u;
    // The answer is 2, yet the click is reported as "confirm": this prompt is only a notice with
    // one button, so the answer makes no difference.
    QTest::newRow("update, none") << "UpdateBackGround_Insert" << false << 2 << QStringList{kNoUpdateTips}
                                  << QStringList{upd, "pdf_addevalue_background_withouttips:confirm"} << QStringList{}
                                  << false << false << 1u;
    QTest::newRow("update, none, no prompt") << "UpdateBackGround_Insert" << false << -1 << QStringList{kNoUpdateTips}
                                             << QStringList{upd} << QStringList{} << false << false << 1u;
    QTest::newRow("delete, none") << "DeleteBackGround_Edit" << false << 6 << QStringList{kNoDeleteTips}
                                  << QStringList{del, "pdf_addevalue_background_withouttips:confirm"} << QStringList{}
                                  << false << false << 2u;
    // Without the prompt the record stays, while the row above, where the notice was shown,
    // releases it. The matching update rows release it either way.
    QTest::newRow("delete, none, no prompt") << "DeleteBackGround_Edit" << false << -1 << QStringList{kNoDeleteTips}
                                             << QStringList{del} << QStringList{} << false << true << 2u;
    QTest::newRow("delete, confirmed") << "DeleteBackGround_Insert" << true << 6 << QStringList{kDeleteTips}
                                       << QStringList{del, "pdf_addevalue_background_deletetips:yes"} << QStringList{}
                                       << true << false << 2u;
    QTest::newRow("delete, declined") << "DeleteBackGround_Insert" << true << 2 << QStringList{kDeleteTips}
                                      << QStringList{del, "pdf_addevalue_background_deletetips:no"} << QStringList{}
                                      << false << true << 2u;
    // Closing counts as "no" here, unlike the add prompt, where closing records nothing.
    QTest::newRow("delete, closed") << "DeleteBackGround_Insert" << true << 8 << QStringList{kDeleteTips}
                                    << QStringList{del, "pdf_addevalue_background_deletetips:no"} << QStringList{}
                                    << false << true << 2u;
    // A delete is never started without a confirmation, so a prompt that cannot be made leaves the
    // document untouched.
    QTest::newRow("delete, no prompt") << "DeleteBackGround_Insert" << true << -1 << QStringList{kDeleteTips}
                                       << QStringList{del} << QStringList{} << false << true << 2u;
}

void TestCommandFlows::decisionAfterFind()
{
    QFETCH(QString, entry);
    QFETCH(bool, found);
    QFETCH(int, answer);
    QFETCH(QStringList, prompts);
    QFETCH(QStringList, events);
    QFETCH(QStringList, dialogs);
    QFETCH(bool, deleted);
    QFETCH(bool, recordKept);
    QFETCH(uint, operationAfter);
    m_document->onHasBackground = [found](BackgroundParams *) { return found; };
    m_document->onDeleteBackground = [](BackgroundParams *, const std::vector<int32_t> &, std::vector<int32_t> &out) {
        // Reports only two of the seven pages as changed. A notice built from this list would
        // therefore differ from the 0 to 6 expected below.
        out = {0, 1};
        return true;
    };
    if (answer < 0)
        m_dialogs->failPrompts = true;
    else
        m_dialogs->promptAnswers.enqueue(answer);

    trigger(entry);
    settle();
    // The record is released only once the delete has ended on its worker, so its disappearance
    // marks the end of the flow.
    if (deleted)
        QTRY_VERIFY(!m_command->foundBackgroundRecord());

    QStringList tips;
    for (int i = 0; i < m_dialogs->prompts.size(); ++i)
        tips << m_dialogs->promptValue(i, "Tips");
    QCOMPARE(tips, prompts);
    QCOMPARE(eventsSeen(), events);
    QCOMPARE(m_dialogTitles, dialogs);
    QCOMPARE(m_document->callCount("deleteBackground"), deleted ? 1 : 0);
    QCOMPARE(m_command->foundBackgroundRecord() != nullptr, recordKept);
    QCOMPARE(m_command->currentOperation(), operationAfter);
    if (deleted) {
        const QStringList calls = m_document->calls();
        // The document must hear of the change before it happens: first that it is starting, then
        // that the existing background is being replaced, and only then comes the delete itself.
        QVERIFY(calls.indexOf("notifyBackgroundChangeStarting") < calls.indexOf("notifyExistingBackgroundReplaced"));
        QVERIFY(calls.indexOf("notifyExistingBackgroundReplaced") < calls.indexOf("deleteBackground"));
        const QList<PageRange> notices = m_document->pageNotices();
        QCOMPARE(notices.size(), 1); // the whole document, from the command; none from the worker
        // Page numbers start at 0, so the last of 7 pages is 6.
        QCOMPARE(notices[0].first, 0);
        QCOMPARE(notices[0].last, 6);
        QVERIFY(!notices[0].useList);
    }
}

void TestCommandFlows::promptRequests_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("found");
    // The full key list is compared in order, so a key added, dropped or moved in the command has
    // to be changed here too.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("hotKeys");
    QTest::newRow("replace") << "AddBackGround_Insert" << true
                             << QStringList{"Tips", "OKTips", "OKHotKey", "ShowCancel", "CancelTips", "CancelHotKey"}
                             << QStringList{"R", "C"};
    // A notice with one button sends no cancel keys, and promptValue yields an empty text for the
    // missing CancelHotKey.
    QTest::newRow("nothing to update") << "UpdateBackGround_Edit" << false << QStringList{"Tips", "OKTips", "OKHotKey"}
                                       << QStringList{"F", ""};
    QTest::newRow("nothing to delete") << "DeleteBackGround_Edit" << false << QStringList{"Tips", "OKTips", "OKHotKey"}
                                       << QStringList{"F", ""};
    QTest::newRow("delete confirmation") << "DeleteBackGround_Edit" << true
                                         << QStringList{"Tips",       "ShowOK",   "OKTips",      "ShowCancel",
                                                        "CancelTips", "OKHotKey", "CancelHotKey"}
                                         << QStringList{"F", "C"};
}

void TestCommandFlows::promptRequests()
{
    QFETCH(QString, entry);
    QFETCH(bool, found);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, hotKeys);
    m_document->onHasBackground = [found](BackgroundParams *) { return found; };
    // Answer 2 declines or merely acknowledges, depending on the prompt. Either way neither a
    // dialog nor a delete follows, so exactly one prompt is left to inspect.
    m_dialogs->promptAnswers.enqueue(2);
    trigger(entry);
    settle();
    QCOMPARE(m_dialogs->prompts.size(), 1);
    QCOMPARE(m_dialogs->promptKeys(0), keys);
    QCOMPARE(m_dialogs->promptValue(0, "OKHotKey"), hotKeys[0]);
    QCOMPARE(m_dialogs->promptValue(0, "CancelHotKey"), hotKeys[1]);
    if (keys.contains("ShowCancel"))
        QCOMPARE(m_dialogs->promptValue(0, "ShowCancel"), QStringLiteral("true"));
}

void TestCommandFlows::progressTextFollowsReports()
{
    // Runs within the core operation. Each value reported here must reach the window as a text
    // with the percentage followed by the bare value, so three reports give six calls between
    // "show" and "close".
    m_document->duringOperation = [](PDFBackground::IProgress *progress) {
        for (int v : {10, 50, 100})
            progress->setProgress(v);
    };
    // Keeps the flow from going on to a delete, which would add its own calls to the same window.
    m_dialogs->promptAnswers.enqueue(2);
    trigger("DeleteBackGround_Edit");
    settle();
    ScriptedProgressWindow *w = window();
    const QStringList expected = {"setTitle:FindPageBackGround",
                                  "setText:FindingPageBackGround...",
                                  "setRange:0-100",
                                  "setValue:0",
                                  "setOption:false",
                                  "show",
                                  "setText:FindingPageBackGround... 10%",
                                  "setValue:10",
                                  "setText:FindingPageBackGround... 50%",
                                  "setValue:50",
                                  "setText:FindingPageBackGround... 100%",
                                  "setValue:100",
                                  "close"};
    QCOMPARE(w->calls, expected);
    // A report after the window closed changes nothing.
    QMetaObject::invokeMethod(m_command.get(), "slotUpdateProgress", Q_ARG(int, 37));
    // The report of 37 went straight to the slot, yet added no call: after the close the slot must
    // leave the window alone.
    QCOMPARE(w->calls.size(), expected.size());
}

void TestCommandFlows::deleteReusesTheFindWindow()
{
    m_document->onHasBackground = [](BackgroundParams *) { return true; };
    m_document->onDeleteBackground = [](BackgroundParams *, const std::vector<int32_t> &, std::vector<int32_t> &) {
        return true;
    };
    m_document->duringOperation = [](PDFBackground::IProgress *progress) { progress->setProgress(100); };
    // No answer is queued, so the fake's default reply applies, and it confirms the delete.
    trigger("DeleteBackGround_Edit");
    settle();
    QTRY_VERIFY(!m_command->foundBackgroundRecord());
    QCOMPARE(m_dialogs->progressWindows.size(), 1);
    const QStringList calls = window()->calls;
    const int deleteSetup = calls.indexOf("setTitle:DeletePageBackGround");
    // Greater than 0 because the calls of the find come first on the same window.
    QVERIFY(deleteSetup > 0);
    // The set-up starts like the one for a find but then switches the option from false to true
    // before the window is shown; a find leaves it false.
    QCOMPARE(calls.mid(deleteSetup),
             (QStringList{"setTitle:DeletePageBackGround", "setText:DeletingPageBackGround...", "setRange:0-100",
                          "setValue:0", "setOption:false", "setOption:true", "show",
                          "setText:DeletingPageBackGround... 100%", "setValue:100", "close"}));

    // The next find sets the same window up for a find again, back at 0.
    m_dialogs->promptAnswers.enqueue(2);
    // Drops the calls of the first round, so that the set-up of the next find is at index 0.
    window()->calls.clear();
    trigger("DeleteBackGround_Edit");
    settle();
    QCOMPARE(window()->calls.mid(0, 4), (QStringList{"setTitle:FindPageBackGround", "setText:FindingPageBackGround...",
                                                     "setRange:0-100", "setValue:0"}));
}

void TestCommandFlows::windowClosesWhenDocumentGoesDuringFind()
{
    RecordingPdfCore *core = m_core.get();
    m_document->onHasBackground = [core](BackgroundParams *) {
        // Takes the document away while the find is still in progress. The find then reports
        // success, so only the missing document can explain why no prompt follows.
        core->setDocument(nullptr);
        return true;
    };
    trigger("DeleteBackGround_Edit");
    settle();
    QVERIFY(m_dialogs->prompts.isEmpty());
    // The flow just stops: the window is closed, as settle has checked, but the record from the
    // find is kept.
    QVERIFY(m_command->foundBackgroundRecord());
}

void TestCommandFlows::noProgressWindowStartsNothing()
{
    m_dialogs->failProgress = true;
    trigger("AddBackGround_Edit");
    // There is no event to wait for, and settle would wait for a find that never starts. The pause
    // gives a wrongly started worker time to show up.
    QTest::qWait(50);
    QCOMPARE(m_document->callCount("hasBackground"), 0);
    QVERIFY(m_dialogTitles.isEmpty());
}

void TestCommandFlows::destroyedWhileFindingWaitsForTheWorker()
{
    // Written on the worker thread and read on the test's thread, hence atomic. The callback holds
    // a reference to this local, so the worker has to finish before the test function returns.
    std::atomic<bool> done{false};
    m_document->onHasBackground = [&done](BackgroundParams *record) {
        // Long enough for the destructor to be reached while the worker is still inside this
        // callback.
        QThread::msleep(200);
        record->rotation = 45; // the record must still be there
        done = true;
        return true;
    };
    trigger("AddBackGround_Edit");
    // The destructor must block until the worker is done. If it returned early, the worker would
    // write the rotation into a freed record. The check that follows does not wait, so it also
    // fails in that case.
    m_command.reset();
    QVERIFY(done);
}

void TestCommandFlows::failedDeleteIsToldAndChangesNothing()
{
    m_document->onHasBackground = [](BackgroundParams *) { return true; };
    // The core fails the delete and leaves the document as it was.
    m_document->onDeleteBackground = [](BackgroundParams *, const std::vector<int32_t> &, std::vector<int32_t> &) {
        return false;
    };
    trigger(QStringLiteral("DeleteBackGround_Edit"));
    settle();
    // The first prompt asks for confirmation, the second tells of the failure. The second appears
    // only after the delete's worker has ended, so it is polled for.
    QTRY_COMPARE(m_dialogs->prompts.size(), 2);
    QCOMPARE(m_dialogs->promptValue(0, "Tips"), kDeleteTips);
    QCOMPARE(
        m_dialogs->promptValue(1, "Tips"),
        QStringLiteral(
            "The background could not be deleted. The PDF core reported error 0x80004005; the document is unchanged."));
    QCOMPARE(m_dialogs->promptValue(1, "OKTips"), QStringLiteral("yesok"));
    QCOMPARE(m_document->callCount("deleteBackground"), 1);
    // Nothing changed, so no page notice may go out; a successful delete sends one for the whole
    // document.
    QVERIFY(m_document->pageNotices().isEmpty());
    // The record is released after a failed delete as well, so it does not outlast the attempt.
    QVERIFY(!m_command->foundBackgroundRecord());
}

void TestCommandFlows::eachHostObjectFromItsOwnService()
{
    // The application and the core service answer with objects of their own: prompts
    // come from the application's dialog service, progress windows from the core
    // service's, and the document worked on is the core service's.
    RecordingPdfDocument applicationDocument;
    // One the trigger would refuse: it must not be asked.
    applicationDocument.editRestriction = true;
    // A restriction blocks a trigger only with a level other than 0, so both fields are needed to
    // make this document refuse.
    applicationDocument.restrictionLevel = 2;
    // Changes only the application's document; the core service keeps m_document, which
    // setDocument handed out in init. The dialog service is split the same way two lines below.
    m_core->document = &applicationDocument;
    auto progress = ComPtr<ScriptedDialogService>::adopt(new ScriptedDialogService);
    m_core->service.dialogs = progress.get();
    m_document->onHasBackground = [](BackgroundParams *) { return true; };
    m_document->onDeleteBackground = [](BackgroundParams *, const std::vector<int32_t> &, std::vector<int32_t> &) {
        return true;
    };
    trigger(QStringLiteral("DeleteBackGround_Edit"));
    // Waits by hand instead of with settle, which looks for the progress window in m_dialogs,
    // where none is made in this test.
    QTRY_VERIFY(!m_command->foundBackgroundRecord());
    QTRY_VERIFY(!progress->progressWindows.isEmpty() && !progress->progressWindows.first()->visible);

    QCOMPARE(m_dialogs->prompts.size(), 1);
    QCOMPARE(m_dialogs->promptValue(0, "Tips"), kDeleteTips);
    // Each service is also checked for what it must not have been asked, so swapped services would
    // be noticed even though both can serve either request.
    QVERIFY(m_dialogs->progressWindows.isEmpty());
    QVERIFY(progress->prompts.isEmpty());
    QCOMPARE(progress->progressWindows.size(), 1);
    QCOMPARE(m_document->callCount("hasBackground"), 1);
    QCOMPARE(m_document->callCount("deleteBackground"), 1);
    QVERIFY(applicationDocument.calls().isEmpty());
    // The command outlives this function and cleanup still uses the core, so both pointers go back
    // to the members before the local service and document are destroyed.
    m_core->service.dialogs = m_dialogs.get();
    m_core->document = m_document.get();
}

// Supplies the application object and with it the event loop that the queued slots, the dialogs
// and the QTRY waits depend on.
QTEST_MAIN(TestCommandFlows)
#include "tst_commandflows.moc"
