// SPDX-License-Identifier: GPL-3.0-or-later
// Whole background flows as a user runs them from the ribbon: the real editor window,
// the real core, the real plug-in and the host's real prompt and progress windows.

#include "editortesthost.h"

#include "app/commandbutton.h"
#include "app/editorwindow.h"
#include "app/pageview.h"
#include "app/pluginloader.h"

#include "dialogs/kdialogservice.h"
#include "record/backgroundconversion.h"
#include "record/backgroundparams.h"
#include "record/backgroundrecordptr.h"
#include "pdfrender/pdfcoreapplication.h"
#include "pdfcore/pdfdocument.h"
#include "runtime/kcoreapplication.h"
#include "shell/kxapplication.h"
#include "support/modaldialogwatcher.h"
#include "support/testhostconfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Counts strongly red samples, looking at every second pixel in both directions, so the result is
// about a quarter of the red pixels really there: a count of 1000 stands for roughly 4000. A null
// image has zero width and height and gives 0, so a low count proves that the red is gone only
// when the image is also known not to be null.
int reddishPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                ++count;
        }
    }
    return count;
}

} // namespace

// Drives the ribbon's background commands in a real editor window and checks the prompt, the
// document and the painted page afterwards. One host serves the whole run, while init gives each
// test a fresh copy of the sample and a new window, and cleanup takes the window down again. Tests
// that need a background put one in directly with addRedBackground, then go through runEntry,
// which clicks the command and answers its prompt. What the document holds is read with
// documentHasBackground, and what the user sees with firstPage.
class TestBackgroundFlows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void deleteConfirmedRemovesTheBackground();
    void deleteDeclinedKeepsEverything();
    void updateWithoutBackgroundShowsTheNote();
    void addOnABackgroundOffersToReplaceIt();

private:
    void addRedBackground();
    bool documentHasBackground();
    // Clicks `entry` and answers the first prompt with its button `button`; returns the prompt's text.
    QString runEntry(const QString &entry, const QString &button);
    QImage firstPage();

    TestHostConfig m_config;
    EditorTestHost m_host;
    // Declared after the host so that, even without cleanup, the window is destroyed before it.
    std::unique_ptr<EditorWindow> m_window;
    QTemporaryDir m_dir;
    // Object names of the modal windows met by runEntry, in order, since init last cleared the
    // list.
    QStringList m_dialogsSeen;
};

void TestBackgroundFlows::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(m_host.start(&error), qPrintable(error));
}

void TestBackgroundFlows::cleanupTestCase()
{
    // The window is built on the host's core, so it has to go before the host stops.
    m_window.reset();
    m_host.stop();
}

void TestBackgroundFlows::init()
{
    const QString path = m_dir.filePath(QStringLiteral("sample.pdf"));
    // QFile::copy refuses to overwrite, so the copy left by the previous test must be removed
    // first.
    QFile::remove(path);
    QVERIFY(QFile::copy(QStringLiteral(PDFBG_SAMPLE_PDF), path));
    // QFile::copy carries the permissions over, and a read-only sample would otherwise give a
    // read-only working copy.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_window.reset(new EditorWindow(m_host.core()));
    m_window->resize(900, 1000);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->openFile(path));
    m_dialogsSeen.clear();
}

void TestBackgroundFlows::cleanup()
{
    // Runs after a failed init too, when there may be no window or no open document yet.
    if (m_window && m_window->document())
        m_window->document()->undo(); // leave nothing to ask about when the window goes
    m_window.reset();
}

// Sets the background through the document rather than the ribbon, so no dialog is involved, and
// returns once the red is visible on screen.
void TestBackgroundFlows::addRedBackground()
{
    BackgroundParams red;
    BackgroundConversion::setColor(red, 255, 0, 0);
    QCOMPARE(m_window->document()->addBackground(&red, {}, nullptr), S_OK);
    PageRange all;
    all.first = 0;
    // Both ends of the range are page indexes counted from 0: a three-page file gives 0 to 2.
    all.last = m_window->document()->pageCount() - 1;
    m_window->document()->notifyPagesChanged(all, 0);
    // While the view is still rendering, firstPage returns a null image, which counts as 0, so
    // this retries until a finished picture shows the red.
    QTRY_VERIFY(reddishPixels(firstPage()) > 1000);
}

bool TestBackgroundFlows::documentHasBackground()
{
    // The releaser asks the window for its document only when it runs, which is when this local
    // record goes out of scope, so the window must still exist then.
    BackgroundRecordPtr record(new BackgroundParams, BackgroundRecordRelease{[this] { return m_window->document(); }});
    return m_window->document()->hasBackground(record.get(), nullptr);
}

// Returns only the part of the first page that is visible in the viewport, or a null image while
// rendering is under way, so callers that expect a change have to retry.
QImage TestBackgroundFlows::firstPage()
{
    PageView *view = m_window->pageView();
    if (!view->isRenderingIdle())
        return QImage();
    // Without the clipping, copy would pad the parts of the page outside the viewport with blank
    // pixels.
    const QRect page = view->pageRectInViewport(0).intersected(view->viewport()->rect());
    return view->viewport()->grab().toImage().copy(page);
}

QString TestBackgroundFlows::runEntry(const QString &entry, const QString &button)
{
    QString promptText;
    // The watcher has to be in place before the click, because a modal prompt can hold up click()
    // until somebody answers it.
    ModalDialogWatcher watcher([&](QWidget *modal) {
        m_dialogsSeen << modal->objectName();
        // Only the first prompt is read and answered; later windows are just added to the list.
        if (modal->objectName() == QLatin1String("KPromptWindow") && promptText.isEmpty()) {
            // The text is taken before the click, which may close the window.
            promptText = modal->findChild<QLabel *>(QStringLiteral("message"))->text();
            modal->findChild<QPushButton *>(button)->click();
        } else if (modal->inherits("KxPdfBackGroundDlg")) {
            // Queued, so the dialog is rejected from the event loop and not from inside this
            // callback.
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        }
    });
    auto button_ = m_window->findChild<CommandButton *>(entry);
    // Returns a marker instead of a prompt, so the caller's text comparison fails with the entry's
    // name in it.
    if (!button_ || !button_->isEnabled())
        return QStringLiteral("<%1 not enabled>").arg(entry);
    button_->click();
    // The flow is over when no window of it is left on screen.
    QTest::qWait(100);
    QElapsedTimer waited;
    waited.start();
    // Polls for up to ten seconds. The pauses before and after leave time for a window that opens
    // late or follows another one.
    while (QApplication::activeModalWidget() && waited.elapsed() < 10000)
        QTest::qWait(20);
    QTest::qWait(100);
    return QApplication::activeModalWidget() ? QStringLiteral("<still on screen>") : promptText;
}

void TestBackgroundFlows::deleteConfirmedRemovesTheBackground()
{
    addRedBackground();
    QVERIFY(documentHasBackground());
    const QString text = runEntry(QStringLiteral("DeleteBackGround_Edit"), QStringLiteral("okButton"));
    QCOMPARE(text, QStringLiteral("Delete the pagebackground in the file?"));
    QVERIFY(!documentHasBackground());
    // The page view shows the page without it, and the change can be saved.
    QTRY_VERIFY(!firstPage().isNull() && reddishPixels(firstPage()) < 50);
    QVERIFY(m_window->document()->isModified());
    // The command's one progress window served the find and then the delete, and is put away.
    QWidget *progress = nullptr;
    // topLevelWidgets lists hidden windows as well, which is how a progress window that was put
    // away can still be found.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("KProgressWindow"))
            progress = w;
    }
    QVERIFY(progress);
    QCOMPARE(progress->windowTitle(), QStringLiteral("DeletePageBackGround"));
    QVERIFY(!progress->isVisible());
}

void TestBackgroundFlows::deleteDeclinedKeepsEverything()
{
    addRedBackground();
    const QString text = runEntry(QStringLiteral("DeleteBackGround_Insert"), QStringLiteral("cancelButton"));
    QCOMPARE(text, QStringLiteral("Delete the pagebackground in the file?"));
    QVERIFY(documentHasBackground());
    QVERIFY(reddishPixels(firstPage()) > 1000);
}

void TestBackgroundFlows::updateWithoutBackgroundShowsTheNote()
{
    const QString text = runEntry(QStringLiteral("UpdateBackGround_Edit"), QStringLiteral("okButton"));
    // Only the start of the note is fixed here; a failure prints the whole text, including any
    // marker from runEntry.
    QVERIFY2(text.startsWith(QStringLiteral("the file has no pagebackground")), qPrintable(text));
    QVERIFY(!m_dialogsSeen.contains(QStringLiteral("KxPdfBackGroundDlg")));
    QVERIFY(!m_window->document()->isModified());
}

// Cancelling the offer must leave the existing background in place.
void TestBackgroundFlows::addOnABackgroundOffersToReplaceIt()
{
    addRedBackground();
    const QString text = runEntry(QStringLiteral("AddBackGround_Insert"), QStringLiteral("cancelButton"));
    QVERIFY2(text.startsWith(QStringLiteral("the file has pagebackground")), qPrintable(text));
    QVERIFY(documentHasBackground());
}

QTEST_MAIN(TestBackgroundFlows)
#include "tst_backgroundflows.moc"
