// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/backgroundparams.h"
#include "workers/kxpdfaddbackgroundthread.h"
#include "workers/kxpdfdeletebackgroundthread.h"
#include "workers/kxpdfgetbackgroundimgthread.h"
#include "workers/kxpdfgetbackgroundthread.h"
#include "workers/kxpdfupdatebackgroundthread.h"

#include "recordingpdfcore.h"
#include "recordingpdfdocument.h"
#include "recordingpreviewdocument.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Runs the background workers against a recording core and document, then checks what reached the
// document and what came back through signals and status(). init() makes a fresh document, core
// and record for each row; a worker is tied to the core's document when it is constructed, and
// runToEnd() starts and joins it before the results are read. Hooks such as duringOperation run
// during the worker's operation, so they are set before the start.
class TestWorkers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void updateHalvesProgress_data();
    void updateHalvesProgress();
    void progressReachesCreatorInOrder();
    void addSkipsPictureWithoutPixels();
    void addHandsPagesInOrder();
    void findWithoutDocumentOnlyFinishes();
    void workersKeepTheDocumentTheyWereGiven();
    void deleteCarriesTheCoresAnswer_data();
    void deleteCarriesTheCoresAnswer();
    void addAndUpdateCarryTheCoresStatus_data();
    void addAndUpdateCarryTheCoresStatus();
    void cancelReachesOnlyTheRunningSink();
    void preview_data();
    void preview();

private:
    // Joins the thread: a spy's wait() would miss a finished() that came before it.
    static void runToEnd(KxPdfBackGroundThread *worker)
    {
        // After the join the worker's results can be read without a lock. A QSignalSpy records in
        // the emitting thread, so its entries are there too, without an event loop.
        worker->start(QThread::InheritPriority);
        QVERIFY(worker->waitForRun(5000));
    }

    std::unique_ptr<RecordingPdfDocument> m_document;
    std::unique_ptr<RecordingPdfCore> m_core;
    std::unique_ptr<BackgroundParams> m_record;
};

void TestWorkers::init()
{
    m_document = std::make_unique<RecordingPdfDocument>();
    m_core = std::make_unique<RecordingPdfCore>();
    m_core->setDocument(m_document.get());
    m_record = std::make_unique<BackgroundParams>();
}

void TestWorkers::cleanup()
{
    // The workers are locals of the tests and already destroyed, so each reference they took must
    // have been given back.
    QCOMPARE(m_core->outstandingReferences(), 0);
    // The core goes first because it holds a bare pointer to the document.
    m_core.reset();
    m_document.reset();
}

void TestWorkers::updateHalvesProgress_data()
{
    // Halving is an integer division that cuts off the fraction: 37 becomes 18 and 1 becomes 0.
    // For -3 the result is -1, where a shift to the right would give -2.
    QTest::addColumn<int>("core");
    QTest::addColumn<int>("shown");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("37") << 37 << 18;
    QTest::newRow("100") << 100 << 50;
    QTest::newRow("-3 rounds toward zero") << -3 << -1;
}

void TestWorkers::updateHalvesProgress()
{
    QFETCH(int, core);
    QFETCH(int, shown);
    KxPdfUpdateBackGroundThread worker(m_record.get(), {}, nullptr);
    QSignalSpy spy(&worker, &KxPdfUpdateBackGroundThread::progress);
    // Called directly, without starting the thread: one report has to give exactly one signal.
    worker.reportProgress(core);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toInt(), shown);
}

void TestWorkers::progressReachesCreatorInOrder()
{
    m_document->duringOperation = [](PDFBackground::IProgress *progress) {
        for (int value : {10, 50, 100})
            progress->setProgress(value);
    };
    KxPdfGetBackGroundThread worker(m_record.get(), nullptr);
    QList<int> values;
    bool finishedAfterProgress = false;
    connect(&worker, &KxPdfGetBackGroundThread::progress, this, [&](int v) { values << v; });
    // With this as context both lambdas run on the test's thread, in the order of the signals.
    // Finding three values here shows that finished() overtook none of them.
    connect(&worker, &QThread::finished, this, [&] { finishedAfterProgress = values.size() == 3; });
    QSignalSpy found(&worker, &KxPdfGetBackGroundThread::hasBackGround);
    runToEnd(&worker);
    // Turns the event loop, which delivers the calls still queued for this thread after the join.
    QTRY_VERIFY(finishedAfterProgress);
    QCOMPARE(values, (QList<int>{10, 50, 100}));
    // Finding no background is an answer too: the signal comes once, with false.
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0][0].toBool(), false);
}

void TestWorkers::addSkipsPictureWithoutPixels()
{
    // Source type 1 is a picture, and this fresh record was given none, so the worker has to end
    // without calling the document.
    m_record->sourceType = 1;
    KxPdfAddBackGroundThread worker(m_record.get(), {0, 1}, nullptr);
    runToEnd(&worker);
    QCOMPARE(m_document->callCount("addBackground"), 0);
}

void TestWorkers::addHandsPagesInOrder()
{
    // Out of order and with a page named twice on purpose: the list must arrive as it is, neither
    // sorted nor thinned out.
    KxPdfAddBackGroundThread worker(m_record.get(), {4, 0, 2, 2}, nullptr);
    runToEnd(&worker);
    QCOMPARE(m_document->callCount("addBackground"), 1);
    QCOMPARE(m_document->lastPages, (std::vector<int32_t>{4, 0, 2, 2}));
}

void TestWorkers::workersKeepTheDocumentTheyWereGiven()
{
    // Made while m_document is the core's: another one active by the time they run
    // changes nothing, since no worker looks the document up on its own thread.
    KxPdfAddBackGroundThread add(m_record.get(), {}, nullptr);
    KxPdfDeleteBackGroundThread remove(m_record.get(), nullptr);
    RecordingPdfDocument other;
    m_core->setDocument(&other);
    runToEnd(&add);
    runToEnd(&remove);
    QCOMPARE(m_document->callCount("addBackground"), 1);
    QCOMPARE(m_document->callCount("deleteBackground"), 1);
    QVERIFY(other.calls().isEmpty());
    // other is destroyed before the two workers and before cleanup(), so the core must stop
    // pointing to it here.
    m_core->setDocument(m_document.get());
}

void TestWorkers::findWithoutDocumentOnlyFinishes()
{
    m_core->setDocument(nullptr);
    KxPdfGetBackGroundThread worker(m_record.get(), nullptr);
    QSignalSpy found(&worker, &KxPdfGetBackGroundThread::hasBackGround);
    runToEnd(&worker);
    // No signal at all, which a receiver can tell from the answer false. The run also ends without
    // making a sink.
    QCOMPARE(found.size(), 0);
    QVERIFY(!worker.progressSink());
}

void TestWorkers::deleteCarriesTheCoresAnswer_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("something deleted") << true;
    QTest::newRow("core failed") << false;
}

void TestWorkers::deleteCarriesTheCoresAnswer()
{
    QFETCH(bool, deleted);
    // Narrows the record first, so that its widening to all pages shows: both page flags end at 1
    // and both indexes at -1.
    m_record->evenPages = 0;
    m_record->pageIndex1 = 3;
    m_document->onDeleteBackground = [deleted](BackgroundParams *, const std::vector<int32_t> &in,
                                               std::vector<int32_t> &out) {
        // The one vector comes in empty (all pages) and goes out with the changed pages.
        if (!in.empty())
            return false;
        out = {0, 2, 5};
        return deleted;
    };
    KxPdfDeleteBackGroundThread worker(m_record.get(), nullptr);
    runToEnd(&worker);
    // The record is widened whether or not the core succeeds; only the status differs between the
    // two rows.
    QCOMPARE(m_record->evenPages, 1u);
    QCOMPARE(m_record->oddPages, 1u);
    QCOMPARE(m_record->pageIndex1, -1);
    QCOMPARE(m_record->pageIndex2, -1);
    QCOMPARE(worker.status(), deleted ? S_OK : E_FAIL);
    // The command tells the document of the change, on its own thread; the worker never does.
    QVERIFY(m_document->pageNotices().isEmpty());
}

void TestWorkers::addAndUpdateCarryTheCoresStatus_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<HRESULT>("answer");
    // Two workers with four answers each make eight rows. S_FALSE and the failure codes have to
    // arrive unchanged, not folded into one success or failure.
    for (bool update : {false, true}) {
        const char *name = update ? "update" : "add";
        QTest::addRow("%s done", name) << update << S_OK;
        QTest::addRow("%s nothing to do", name) << update << S_FALSE;
        QTest::addRow("%s cancelled", name) << update << E_ABORT;
        QTest::addRow("%s refused", name) << update << E_ACCESSDENIED;
    }
}

void TestWorkers::addAndUpdateCarryTheCoresStatus()
{
    QFETCH(bool, update);
    QFETCH(HRESULT, answer);
    m_document->onAddBackground = [answer](BackgroundParams *, const std::vector<int32_t> &) { return answer; };
    m_document->onUpdateBackground = m_document->onAddBackground;
    std::unique_ptr<KxPdfSinkThread> worker;
    if (update)
        worker = std::make_unique<KxPdfUpdateBackGroundThread>(m_record.get(), PageIndexList{}, nullptr);
    else
        worker = std::make_unique<KxPdfAddBackGroundThread>(m_record.get(), PageIndexList{}, nullptr);
    // The status is S_OK even before the run, so it cannot show by itself that the worker did
    // anything; the call count below does.
    QCOMPARE(worker->status(), S_OK);
    runToEnd(worker.get());
    QCOMPARE(m_document->callCount(update ? "updateBackground" : "addBackground"), 1);
    QCOMPARE(worker->status(), answer);
}

void TestWorkers::cancelReachesOnlyTheRunningSink()
{
    // The two semaphores fix the order: the operation announces itself through started, then waits
    // on release until the cancel has been sent. Without the wait it could end before
    // requestCancel() and the result would depend on timing.
    QSemaphore started, release;
    std::atomic<bool> sawCancel{false};
    m_document->duringOperation = [&](PDFBackground::IProgress *progress) {
        started.release();
        release.acquire();
        sawCancel = progress->cancelRequested.load();
    };
    KxPdfAddBackGroundThread running(m_record.get(), {}, nullptr);
    KxPdfAddBackGroundThread idle(m_record.get(), {}, nullptr);
    idle.requestCancel(); // no sink yet: nothing to set
    QVERIFY(!idle.progressSink());

    running.start(QThread::InheritPriority);
    QVERIFY(started.tryAcquire(1, 5000));
    running.requestCancel();
    release.release();
    QVERIFY(running.waitForRun(5000));
    QVERIFY(sawCancel);

    // idle runs through the same document. With the hook still set it would wait on release, which
    // nothing releases a second time.
    m_document->duringOperation = nullptr;
    runToEnd(&idle);
    QVERIFY(idle.progressSink());
    // The cancel sent before the run is not remembered: the sink made later starts without it.
    QVERIFY(!idle.progressSink()->cancelRequested);
}

// Mode 0 adds and mode 1 updates; draw tells whether the shown page is among the chosen ones.
// calls lists the expected preview calls in order, and image whether a picture arrives.
void TestWorkers::preview_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("apply");
    QTest::addColumn<bool>("draw");
    QTest::addColumn<bool>("pictureWithoutPixels");
    QTest::addColumn<bool>("renderFails");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("image");
    QTest::newRow("add mode draws") << 0u << true << true << false << false << QStringList{"addBackgroundPreview"}
                                    << true;
    // The old background has to go before the new one is drawn, or the preview would show both.
    QTest::newRow("update mode removes first")
        << 1u << true << true << false << false << QStringList{"deleteBackgroundPreview", "addBackgroundPreview"}
        << true;
    // Even in update mode nothing is deleted when the settings are not applied.
    QTest::newRow("not applied renders the page as extracted")
        << 1u << false << true << false << false << QStringList{} << true;
    QTest::newRow("page outside the chosen pages") << 0u << true << false << false << false << QStringList{} << true;
    QTest::newRow("picture without pixels adds nothing")
        << 0u << true << true << true << false << QStringList{} << true;
    QTest::newRow("a failed render still answers")
        << 0u << true << true << false << true << QStringList{"addBackgroundPreview"} << false;
}

void TestWorkers::preview()
{
    QFETCH(uint, mode);
    QFETCH(bool, apply);
    QFETCH(bool, draw);
    QFETCH(bool, pictureWithoutPixels);
    QFETCH(bool, renderFails);
    QFETCH(QStringList, calls);
    QFETCH(bool, image);
    RecordingPreviewDocument preview;
    preview.renderFails = renderFails;
    m_record->evenPages = 0;
    m_record->sourceType = pictureWithoutPixels ? 1 : 0;
    KxPdfGetBackGroundImgThread worker(QSize(224, 316), &preview, KxPdfBackGroundMode(mode), preview.pdfDocument(),
                                       m_record->previewCopy(), draw, apply, nullptr);
    QSignalSpy delivered(&worker, &KxPdfGetBackGroundImgThread::getBackGroundFinished);
    runToEnd(&worker);
    QCOMPARE(preview.pdf.calls(), calls);
    // The add draws on the record's pages, whatever pages the delete before it reported.
    QVERIFY(preview.pdf.lastPreviewPages.empty());
    // One delivery in each row, also after a failed render, which sends a null image. A receiver
    // waiting for the answer is never left without one.
    QCOMPARE(delivered.size(), 1);
    const QImage result = delivered[0][0].value<QImage>();
    QCOMPARE(!result.isNull(), image);
    if (image)
        QCOMPARE(result.size(), QSize(224, 316));
    QCOMPARE(m_record->evenPages, 0u); // the worker changed only its own copy
}

QTEST_MAIN(TestWorkers)
#include "tst_workers.moc"
