// SPDX-License-Identifier: GPL-3.0-or-later
#include "command/kxpdfbackgroundcommand.h"
#include "record/backgroundparams.h"
#include "shell/ikview.h"
#include "shell/kexceptexecguard.h"
#include "shell/kxmainwindow.h"

#include "fakeview.h"
#include "recordingpdfcore.h"
#include "recordingpdfdocument.h"
#include "recordingusagestatistics.h"
#include "testhostconfig.h"

#include <QtTest>

#include <memory>

// Drives KxPdfBackGroundCommand against recording fakes of the PDF core, document, view and usage
// statistics, and checks when the command is enabled, what stops a trigger, how its name selects
// the operation, and how the found record is released. QtTest runs init and cleanup around every
// test function and every data row, so each row starts from fresh host objects. A test first sets
// fields on the fakes, then calls update or onTriggered directly, and reads the result from both
// the command and the fakes. Enabling is judged through the window's active view, while a trigger
// works on the document offered by the core, so both must point to the same document.
class TestBackgroundCommand : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshCommandIsDisabled();
    void updateFollowsDocumentState_data();
    void updateFollowsDocumentState();
    void hiddenEntryStaysHidden();
    void triggerPreconditions_data();
    void triggerPreconditions();
    void commandNames_data();
    void commandNames();
    void triggerEndsEditingStateFirst();
    void releaseGivesPictureBackOnce();
    void cloneWorksForAnyHost();

private:
    // The name is a QVariant because commandNames also passes values that are not strings. The
    // caller owns the command and must let it go before cleanup destroys the window it was built
    // on.
    std::unique_ptr<KxPdfBackGroundCommand> makeCommand(const QVariant &name = QStringLiteral("AddBackGround_Insert"))
    {
        auto command = std::make_unique<KxPdfBackGroundCommand>(m_window.get(), nullptr);
        command->setCommandName(name);
        return command;
    }

    std::unique_ptr<TestHostConfig> m_config;
    std::unique_ptr<KxMainWindow> m_window;
    std::unique_ptr<RecordingPdfDocument> m_document;
    std::unique_ptr<RecordingPdfCore> m_core;
    std::unique_ptr<RecordingUsageStatistics> m_statistics;
    // Lives as long as the test object, not per test. A row that sets its document to null would
    // affect later rows if init did not set it again.
    FakeView m_view;
};

void TestBackgroundCommand::init()
{
    m_config = std::make_unique<TestHostConfig>();
    m_window = std::make_unique<KxMainWindow>();
    m_document = std::make_unique<RecordingPdfDocument>();
    m_core = std::make_unique<RecordingPdfCore>();
    m_core->setDocument(m_document.get());
    m_statistics = std::make_unique<RecordingUsageStatistics>();
    m_view.document = m_document.get();
    m_window->setActiveCoreView(&m_view);
}

void TestBackgroundCommand::cleanup()
{
    // Reverse order of init: the core was given a pointer to the document, so it goes first.
    // Commands are locals of the test functions and are already destroyed here.
    m_statistics.reset();
    m_core.reset();
    m_document.reset();
    m_window.reset();
    m_config.reset();
}

void TestBackgroundCommand::freshCommandIsDisabled()
{
    auto command = makeCommand();
    // A document is open at this point, yet the command starts disabled: only update enables it.
    // Visibility, by contrast, starts out true.
    QVERIFY(!command->isEnabled());
    QVERIFY(command->isVisible());
    m_window->setActiveCoreView(nullptr);
    auto withoutDocument = makeCommand();
    QVERIFY(!withoutDocument->isEnabled());
}

void TestBackgroundCommand::updateFollowsDocumentState_data()
{
    QTest::addColumn<bool>("mainWindow");
    QTest::addColumn<bool>("view");
    QTest::addColumn<bool>("document");
    QTest::addColumn<int>("editLocked");
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<bool>("enabled");
    // The base case. The next rows each change one condition, so a failing row points to the check
    // that broke.
    QTest::newRow("open document") << true << true << true << 0 << 0 << 0xFFFFFFFFu << true;
    QTest::newRow("host is not a main window") << false << true << true << 0 << 0 << 0xFFFFFFFFu << false;
    QTest::newRow("no active view") << true << false << true << 0 << 0 << 0xFFFFFFFFu << false;
    QTest::newRow("view without document") << true << true << false << 0 << 0 << 0xFFFFFFFFu << false;
    QTest::newRow("edit-locked") << true << true << true << 1 << 0 << 0xFFFFFFFFu << false;
    // The flags form a bit mask in which 8 is the bit that matters here. This row sets only that
    // bit and the next one, 0xFFFFFFF7, sets all others, so no other bit can stand in for it.
    QTest::newRow("mode 2 with modify") << true << true << true << 0 << 2 << 8u << true;
    QTest::newRow("mode 2 without modify") << true << true << true << 0 << 2 << 0xFFFFFFF7u << false;
    // With no flag set at all the command is still enabled, which shows that the bit counts in
    // mode 2 but not in mode 1.
    QTest::newRow("mode 1 without modify") << true << true << true << 0 << 1 << 0u << true;
    // The lock wins even though the mode and flag alone would enable the command.
    QTest::newRow("edit-locked, mode 2 with modify") << true << true << true << 1 << 2 << 8u << false;
}

void TestBackgroundCommand::updateFollowsDocumentState()
{
    QFETCH(bool, mainWindow);
    QFETCH(bool, view);
    QFETCH(bool, document);
    QFETCH(int, editLocked);
    QFETCH(int, mode);
    QFETCH(uint, flags);
    QFETCH(bool, enabled);
    m_document->editLocked = editLocked;
    m_document->mode = mode;
    m_document->flags = flags;
    // Cuts the chain from window to view to document at one link. The document object itself stays
    // alive, so only the broken link can disable the command.
    m_view.document = document ? m_document.get() : nullptr;
    m_window->setActiveCoreView(view ? &m_view : nullptr);
    // Built without makeCommand, which always passes the window as host; one row needs a null
    // host.
    auto command = std::make_unique<KxPdfBackGroundCommand>(mainWindow ? m_window.get() : nullptr, nullptr);

    command->update();
    QCOMPARE(command->isEnabled(), enabled);
    QVERIFY(command->isVisible());
    // A refresh after the document went away disables an enabled command again.
    m_window->setActiveCoreView(nullptr);
    // Rows that were already disabled must simply stay so; for the enabled rows this shows that
    // update recomputes the state instead of only ever switching it on.
    command->update();
    QVERIFY(!command->isEnabled());
}

void TestBackgroundCommand::hiddenEntryStaysHidden()
{
    auto command = makeCommand();
    // The command has to be enabled first, otherwise the later check could not tell a state left
    // alone from one never set.
    command->update();
    QVERIFY(command->isEnabled());
    m_config->set(QStringLiteral("EntryControl"), QStringLiteral("app/PdfBackGroundCommand"), true);
    command->update();
    QVERIFY(!command->isVisible());
    QVERIFY(command->isEnabled()); // the enabled state is left alone
    // Clearing the setting does not bring the entry back: once update has hidden this command
    // object, it stays hidden.
    m_config->set(QStringLiteral("EntryControl"), QStringLiteral("app/PdfBackGroundCommand"), false);
    command->update();
    QVERIFY(!command->isVisible());
}

void TestBackgroundCommand::triggerPreconditions_data()
{
    // The text is matched against the branches in triggerPreconditions. A row whose text has no
    // branch there runs with the fakes' defaults, as the empty one does on purpose.
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("all hold") << "" << true;
    QTest::newRow("no core service") << "noService" << false;
    QTest::newRow("no interaction controller") << "noController" << false;
    QTest::newRow("no active document") << "noDocument" << false;
    QTest::newRow("a task is running") << "taskRunning" << false;
    QTest::newRow("an idle task monitor") << "taskIdle" << true;
    QTest::newRow("edit restriction with a level") << "restricted" << false;
    QTest::newRow("edit restriction at level 0") << "restrictedLevel0" << true;
    QTest::newRow("editing action does not end") << "editorRefuses" << false;
    QTest::newRow("editing action ends") << "editorFinishes" << true;
    QTest::newRow("edit permission refused") << "permissionRefused" << false;
    QTest::newRow("edit permission granted") << "permissionGranted" << true;
}

void TestBackgroundCommand::triggerPreconditions()
{
    QFETCH(QString, state);
    QFETCH(bool, goesOn);
    RecordingPdfDocument &doc = *m_document;
    // Each branch alters one condition. A task monitor alone does not block, only a running task,
    // and a restriction blocks at level 2 but not at 0. The permission rows clear bit 8 of the
    // flags so that the command has to ask; answer 1 refuses and 0 grants.
    if (state == "noService")
        m_core->offersService = false;
    else if (state == "noController")
        m_core->service.hasController = false;
    else if (state == "noDocument")
        m_core->setDocument(nullptr);
    else if (state == "taskRunning" || state == "taskIdle")
        doc.hasTaskMonitor = true, doc.taskRunning = state == "taskRunning" ? 1 : 0;
    else if (state == "restricted" || state == "restrictedLevel0")
        doc.editRestriction = true, doc.restrictionLevel = state == "restricted" ? 2 : 0;
    else if (state == "editorRefuses" || state == "editorFinishes")
        doc.hasActiveEditor = true, doc.editorFinishes = state == "editorFinishes";
    else if (state == "permissionRefused" || state == "permissionGranted")
        doc.flags = 0xFFFFFFF7u, doc.editPermissionAnswer = state == "permissionRefused" ? 1 : 0;

    // Delete is operation 2, which differs from the initial 0. A trigger that stops early must
    // leave that 0 untouched, so the operation is a usable sign of how far it got.
    auto command = makeCommand(QStringLiteral("DeleteBackGround_Edit"));
    command->onTriggered();

    // The record exists as soon as onTriggered returns, so no event loop has to run before this
    // check.
    QCOMPARE(command->foundBackgroundRecord() != nullptr, goesOn);
    QCOMPARE(m_statistics->events.size(), goesOn ? 1 : 0);
    QCOMPARE(command->currentOperation(), goesOn ? 2u : 0u);
    QCOMPARE(m_core->service.controllerCalls.contains(QStringLiteral("resetInteraction(0)")), goesOn);
    QCOMPARE(doc.callCount(QStringLiteral("requestEditPermission")), state.startsWith("permission") ? 1 : 0);
    // Whatever happened, every reference and the execution guard were given back.
    QCOMPARE(m_core->outstandingReferences(), 0);
    QCOMPARE(doc.references(), 1u);
    QVERIFY(KExceptExecGuard::running().isEmpty());
}

void TestBackgroundCommand::commandNames_data()
{
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<uint>("operation");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("source");
    QTest::newRow("AddBackGround_Edit") << QVariant("AddBackGround_Edit") << 0u << "pdf_addevalue_background_add"
                                        << "tab_edit";
    QTest::newRow("UpdateBackGround_Edit")
        << QVariant("UpdateBackGround_Edit") << 1u << "pdf_addevalue_background_update"
        << "tab_edit";
    QTest::newRow("DeleteBackGround_Edit")
        << QVariant("DeleteBackGround_Edit") << 2u << "pdf_addevalue_background_delete"
        << "tab_edit";
    QTest::newRow("AddBackGround_Insert") << QVariant("AddBackGround_Insert") << 0u << "pdf_addevalue_background_add"
                                          << "tab_insert";
    QTest::newRow("UpdateBackGround_Insert")
        << QVariant("UpdateBackGround_Insert") << 1u << "pdf_addevalue_background_update"
        << "tab_insert";
    QTest::newRow("DeleteBackGround_Insert")
        << QVariant("DeleteBackGround_Insert") << 2u << "pdf_addevalue_background_delete"
        << "tab_insert";
    // The name goes through QVariant's text conversion, so a byte array selects the same operation
    // as the equal string.
    QTest::newRow("a byte array converts to text")
        << QVariant(QByteArray("UpdateBackGround_Edit")) << 1u << "pdf_addevalue_background_update"
        << "tab_edit";
    // Unknown names keep the previous operation (2, from the first trigger) and record nothing.
    QTest::newRow("differs only in case") << QVariant("deletebackground_insert") << 2u << ""
                                          << "";
    QTest::newRow("empty") << QVariant(QString()) << 2u << ""
                           << "";
    // A QRect has no conversion to text, so it ends up like the empty name.
    QTest::newRow("not convertible") << QVariant(QRect(1, 2, 3, 4)) << 2u << ""
                                     << "";
}

void TestBackgroundCommand::commandNames()
{
    QFETCH(QVariant, name);
    QFETCH(uint, operation);
    QFETCH(QString, event);
    QFETCH(QString, source);
    // Leaves the operation at 2, so that an unknown name can be seen to keep it. Falling back to 0
    // would show as a difference.
    auto command = makeCommand(QStringLiteral("DeleteBackGround_Insert"));
    command->onTriggered();
    // Mark the first record, so that a fresh one can be told from it.
    const_cast<BackgroundParams *>(command->foundBackgroundRecord())->rotation = 45;
    // The first trigger recorded a delete event; without this the count of 1 below would be 2.
    m_statistics->events.clear();

    command->setCommandName(name);
    command->onTriggered();
    QCOMPARE(command->currentOperation(), operation);
    // The find starts in every case, with a fresh default record.
    QVERIFY(command->foundBackgroundRecord());
    // The marked record had 45, so 0 proves that the second trigger replaced it.
    QCOMPARE(command->foundBackgroundRecord()->rotation, 0);
    if (event.isEmpty()) {
        QVERIFY(m_statistics->events.isEmpty());
        return;
    }
    QCOMPARE(m_statistics->events.size(), 1);
    QCOMPARE(m_statistics->events[0].first, event);
    QCOMPARE(m_statistics->events[0].second.value("source"), source);
    QCOMPARE(m_statistics->events[0].second.value("_user_type"), QStringLiteral("nologin"));
}

void TestBackgroundCommand::triggerEndsEditingStateFirst()
{
    // Without an editing state only resetInteraction is called. The whole call list is compared,
    // so order and number of calls both count.
    m_document->editing = 1;
    auto command = makeCommand();
    command->onTriggered();
    QCOMPARE(m_core->service.controllerCalls, (QStringList{"endEditingState(0)", "resetInteraction(0)"}));
}

void TestBackgroundCommand::releaseGivesPictureBackOnce()
{
    auto command = makeCommand();
    command->onTriggered();
    auto *record = const_cast<BackgroundParams *>(command->foundBackgroundRecord());
    // One pixel of four bytes, enough for a 1 by 1 picture; its content does not matter.
    const unsigned char pixel[4] = {};
    m_document->attachPicture(record, 1, 1, pixel);

    command->releaseFoundBackground();
    QVERIFY(!command->foundBackgroundRecord());
    QCOMPARE(m_document->callCount("releasePicture"), 1);
    // The record is already gone, so neither this second release nor the destructor may hand the
    // picture back again. Either doing so would raise the count to 2.
    command->releaseFoundBackground();
    command.reset();
    QCOMPARE(m_document->callCount("releasePicture"), 1);
}

void TestBackgroundCommand::cloneWorksForAnyHost()
{
    auto command = makeCommand(QStringLiteral("UpdateBackGround_Edit"));
    // A QObject that is not a KxMainWindow. The clone must still succeed, with a null host rather
    // than the original's window.
    QObject notAWindow;
    std::unique_ptr<KCommand> copy(command->clone(&notAWindow, nullptr));
    QVERIFY(copy);
    QVERIFY(copy->inherits("KxPdfBackGroundCommand"));
    QVERIFY(!copy->host());
    QCOMPARE(copy->commandName().toString(), QStringLiteral("UpdateBackGround_Edit"));
    QVERIFY(!copy->isEnabled());
    copy->update();
    QVERIFY(!copy->isEnabled());

    // Given a real window, the clone works fully: it takes its host from the argument and can be
    // enabled by update.
    std::unique_ptr<KCommand> windowCopy(command->clone(m_window.get(), nullptr));
    windowCopy->update();
    QVERIFY(windowCopy->isEnabled());
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TestBackgroundCommand)
#include "tst_backgroundcommand.moc"
