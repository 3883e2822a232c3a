// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as a user meets it: the real window with the real PDF core and the real
// background plug-in, on the sample document the build draws.

#include "support/windowtesthost.h"

#include "app/commandbutton.h"
#include "app/editorwindow.h"
#include "app/pageview.h"
#include "app/pluginloader.h"
#include "app/recentfiles.h"
#include "app/ribbonbar.h"

#include "record/backgroundparams.h"

#include "pdfcore/pdfdocument.h"
#include "shell/kcommand.h"
#include "shell/kcommandfactory.h"
#include "support/pdffixtures.h"
#include "support/recordingusagestatistics.h"
#include "support/testhostconfig.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Each name is used twice: entry() looks up the ribbon button by it as an object name, and the
// command bound to that button must report it as its commandName(). The length of the list is also
// compared with window()->commands(), so a command added to or dropped from the ribbon needs the
// same change here.
const QStringList kEntryNames = {
    QStringLiteral("AddBackGround_Edit"),      QStringLiteral("UpdateBackGround_Edit"),
    QStringLiteral("DeleteBackGround_Edit"),   QStringLiteral("AddBackGround_Insert"),
    QStringLiteral("UpdateBackGround_Insert"), QStringLiteral("DeleteBackGround_Insert"),
};

// Acts on every modal dialog that comes up while it lives, once each, and remembers
// their object names in order. The editor's message boxes and input dialogs run their
// own event loops, in which its timer keeps firing.
class DialogDriver : public QObject
{
public:
    using Action = std::function<void(QWidget *)>;

    // The action runs from the timer for as long as the driver lives, so whatever it captures by
    // reference must be declared before the driver and so be destroyed after it. The tests keep a
    // driver on the stack around the one call that may open dialogs.
    explicit DialogDriver(Action action) : m_action(std::move(action))
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogDriver::poll);
        m_timer.start(20);
    }

    // The object names of the dialogs seen.
    QStringList seen;
    // The text of the last message box seen.
    QString lastText;

private:
    // Called every 20 ms, and does nothing while no modal widget is up, while the active one is
    // not yet visible, or while it is the one handled last.
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last || !modal->isVisible())
            return;
        // Noted before the action runs, so that later ticks leave the dialog alone when the action
        // does not close it, as acceptMessageBoxes() does with anything but a message box.
        m_last = modal;
        seen.append(modal->objectName());
        // Read before the action, which may dismiss the box. A dialog of another kind leaves the
        // text of the earlier box in place.
        if (auto box = qobject_cast<QMessageBox *>(modal))
            lastText = box->text();
        m_action(modal);
    }

    Action m_action;
    QTimer m_timer;
    // A QPointer turns null when the dialog is deleted, so a later dialog that happens to be
    // allocated at the same address is not mistaken for the one already handled.
    QPointer<QWidget> m_last;
};

// Accepts message boxes (their default button), leaves other dialogs alone.
void acceptMessageBoxes(QWidget *modal)
{
    // A dialog of another kind stays open and keeps its event loop running, so a test that expects
    // a file or password dialog must bring an action of its own.
    if (auto box = qobject_cast<QMessageBox *>(modal))
        box->accept();
}

// Counts pixels whose qGray() is below 100 on a scale of 0 to 255. qGray weighs the channels
// 11:16:5 over 32, so pure red gives 87 and counts as dark, while pure green gives 127 and does
// not.
int darkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 100)
                ++count;
        }
    }
    return count;
}

} // namespace

// Skips the checks that need the real plug-in when it is not built. A macro, because
// QSKIP ends the test function it is written in.
#define REQUIRE_PLUGIN()                                                                                               \
    do {                                                                                                               \
        if (!m_host.plugin().isLoaded())                                                                               \
            QSKIP(qPrintable(missingPlugin()));                                                                        \
    } while (false)

// The host and the plug-in are started once and shared by all the tests, while init() and
// cleanup() give each test function, and each row of its data, a new window and a new folder. Qt
// Test runs the slots in the order they are declared, so a test that changes the shared plug-in
// must put it back before it ends.
class TestEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void sampleIsShown();
    void entriesFollowTheDocument();
    void entryControlHidesEntries();
    void clickRunsItsOwnEntry_data();
    void clickRunsItsOwnEntry();
    void missingPluginLeavesEntriesDisabled();
    void unopenableFileKeepsCurrentDocument_data();
    void unopenableFileKeepsCurrentDocument();
    void repairedFileOpensWithWarning();
    void protectedFile_data();
    void protectedFile();
    void unsavedChanges_data();
    void unsavedChanges();
    void saveFailureKeepsChanges();
    void writeProtectedFileIsNotReplaced_data();
    void writeProtectedFileIsNotReplaced();
    void undoRestoresTheOriginalPages();
    void drop_data();
    void drop();
    void recentFiles();

private:
    QString missingPlugin() const;
    EditorWindow *window() const { return m_host.window(); }
    bool openSample();
    QString copyOfSample(const QString &name);
    CommandButton *entry(const QString &name) const;
    QString pageCountText() const;

    // Declared before m_host, so it is constructed first and destroyed last.
    TestHostConfig m_config;
    WindowTestHost m_host; // no dialog service: a command stops where it would ask
    // Held by pointer because a QTemporaryDir cannot be pointed at another folder: init() replaces
    // the whole object, and destroying the old one deletes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestEditor::initTestCase()
{
    // A failure in initTestCase() keeps Qt Test from running any of the test functions, which
    // would otherwise each fail on the absent sample.
    QVERIFY2(QFile::exists(QStringLiteral(PDFBG_SAMPLE_PDF)), PDFBG_SAMPLE_PDF " was not generated");
    m_host.start();
    // A plug-in that is not built yet only skips the checks that need it.
    if (!m_host.plugin().load(QStringLiteral(PDFBG_PLUGIN_DIR)))
        qWarning("%s", qPrintable(m_host.plugin().errorString()));
}

void TestEditor::cleanupTestCase()
{
    m_host.stop();
}

void TestEditor::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // Settings and the recent files outlast a window, so both are cleared before the new window is
    // made. Otherwise the hidden entries of entryControlHidesEntries() or the list of an earlier
    // test would show up in the next one.
    m_config.clear();
    RecentFiles().clear();
    QVERIFY(m_host.showNewWindow());
}

void TestEditor::cleanup()
{
    // The window goes first, since its document may be a file in the folder that is deleted next.
    m_host.closeWindow();
    m_dir.reset();
}

QString TestEditor::missingPlugin() const
{
    return QStringLiteral("the background plug-in is not built: ")
           + PluginLoader::libraryPath(QStringLiteral(PDFBG_PLUGIN_DIR));
}

// Succeeds only when the sample opens without a single dialog. The driver dismisses a message box
// that does come up, so the test fails on it instead of hanging in the box's event loop. The &&
// makes sure that the list is looked at after the opening.
bool TestEditor::openSample()
{
    DialogDriver driver(acceptMessageBoxes);
    return window()->openFile(QStringLiteral(PDFBG_SAMPLE_PDF)) && driver.seen.isEmpty();
}

// Gives a test a file it may change, so that the shared sample stays as built. The name may
// include a subfolder, which must exist already. The result is empty when the copy fails, and
// callers that go on to write check for that.
QString TestEditor::copyOfSample(const QString &name)
{
    const QString path = m_dir->filePath(name);
    // QFile::copy() refuses to overwrite, so a file left under this name would make it fail.
    QFile::remove(path);
    return QFile::copy(QStringLiteral(PDFBG_SAMPLE_PDF), path) ? path : QString();
}

CommandButton *TestEditor::entry(const QString &name) const
{
    return window()->findChild<CommandButton *>(name);
}

// A label that is not found gives an empty string, so the comparison in the test fails with a
// readable message instead of a null pointer being followed.
QString TestEditor::pageCountText() const
{
    auto label = window()->findChild<QLabel *>(QStringLiteral("pageCountLabel"));
    return label ? label->text() : QString();
}

void TestEditor::sampleIsShown()
{
    QVERIFY(openSample());
    QCOMPARE(pageCountText(), QStringLiteral("/ 4"));
    QVERIFY2(window()->windowTitle().contains(QLatin1String("sample.pdf")), qPrintable(window()->windowTitle()));
    QVERIFY(!window()->isWindowModified());

    // The host sees the document the window shows, through both of its roads.
    QVERIFY(window()->document());
    QCOMPARE(m_host.core()->activeCoreDocument(), window()->document());
    QVERIFY(window()->getActiveCoreView());
    QCOMPARE(window()->getActiveCoreView()->pdfDocument(), static_cast<IPdfDocument *>(window()->document()));

    // The first page is drawn: its text shows up as dark pixels inside the page.
    PageView *view = window()->pageView();
    // Pages are drawn in the background, so a picture taken at once could still show an empty
    // page.
    QTRY_VERIFY(view->isRenderingIdle());
    // The page may reach beyond the viewport. Without the intersection, copy() would fill the part
    // outside the grabbed picture with pixels that were never drawn.
    const QRect page = view->pageRectInViewport(0).intersected(view->viewport()->rect());
    QVERIFY(!page.isEmpty());
    const QImage shot = view->viewport()->grab().toImage().copy(page);
    // An empty white page has no dark pixels and fails here; a page painted black throughout
    // passes here and fails the check for less than half below.
    QVERIFY2(darkPixels(shot) > 1000, qPrintable(QStringLiteral("%1 dark pixels").arg(darkPixels(shot))));
    // And it is a page, not a dark block.
    QVERIFY(darkPixels(shot) < shot.width() * shot.height() / 2);
    // The picture is only for a person to look at, so the result of saving it is not checked.
    window()->grab().save(QDir::temp().filePath(QStringLiteral("tst_editor_sample.png")));
}

void TestEditor::entriesFollowTheDocument()
{
    REQUIRE_PLUGIN();
    QCOMPARE(window()->commands().size(), kEntryNames.size());
    for (const QString &name : kEntryNames) {
        CommandButton *button = entry(name);
        // The buttons exist even when no plug-in is loaded, so finding one proves little; it must
        // also have a command bound to it.
        QVERIFY2(button && button->command(), qPrintable(name));
        QCOMPARE(button->command()->commandName().toString(), name);
        QVERIFY2(!button->isEnabled(), qPrintable(name + QStringLiteral(" enabled without a document")));
    }

    QVERIFY(openSample());
    for (const QString &name : kEntryNames) {
        QVERIFY2(entry(name)->isEnabled(), qPrintable(name + QStringLiteral(" disabled with a document")));
        // isHidden() asks whether the button itself was hidden, not whether it can be seen now, so
        // the answer does not depend on which ribbon tab is in front.
        QVERIFY2(!entry(name)->isHidden(), qPrintable(name));
    }

    // The sample was only viewed, so closing must succeed without asking about unsaved changes; no
    // driver is set up to answer such a question.
    QVERIFY(window()->closeDocument());
    QCOMPARE(pageCountText(), QStringLiteral("No document"));
    QVERIFY(!m_host.core()->activeCoreDocument());
    for (const QString &name : kEntryNames)
        QVERIFY2(!entry(name)->isEnabled(), qPrintable(name + QStringLiteral(" enabled after close")));
}

void TestEditor::entryControlHidesEntries()
{
    REQUIRE_PLUGIN();
    // init() has already shown the window by now, so the setting has to take effect on existing
    // buttons once a document is opened. One key covers all six entries.
    m_config.set(QStringLiteral("EntryControl"), QStringLiteral("app/PdfBackGroundCommand"), true);
    QVERIFY(openSample());
    for (const QString &name : kEntryNames)
        QVERIFY2(entry(name)->isHidden(), qPrintable(name + QStringLiteral(" shown although the entry is hidden")));
}

void TestEditor::clickRunsItsOwnEntry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("event");
    // This column does two jobs: it is the value expected in the recorded event, and it decides
    // which ribbon tab is brought to the front before the click.
    QTest::addColumn<QString>("source");
    QTest::newRow("add, edit tab") << "AddBackGround_Edit"
                                   << "pdf_addevalue_background_add"
                                   << "tab_edit";
    QTest::newRow("update, edit tab") << "UpdateBackGround_Edit"
                                      << "pdf_addevalue_background_update"
                                      << "tab_edit";
    QTest::newRow("delete, edit tab") << "DeleteBackGround_Edit"
                                      << "pdf_addevalue_background_delete"
                                      << "tab_edit";
    QTest::newRow("add, insert tab") << "AddBackGround_Insert"
                                     << "pdf_addevalue_background_add"
                                     << "tab_insert";
    QTest::newRow("update, insert tab") << "UpdateBackGround_Insert"
                                        << "pdf_addevalue_background_update"
                                        << "tab_insert";
    QTest::newRow("delete, insert tab") << "DeleteBackGround_Insert"
                                        << "pdf_addevalue_background_delete"
                                        << "tab_insert";
}

// A click reaches the command bound to that very button: the command tells which entry
// ran through the usage event it records. Without a dialog service it stops there.
void TestEditor::clickRunsItsOwnEntry()
{
    REQUIRE_PLUGIN();
    QFETCH(QString, name);
    QFETCH(QString, event);
    QFETCH(QString, source);
    QVERIFY(openSample());
    auto ribbon = window()->findChild<RibbonBar *>(QStringLiteral("ribbon"));
    QVERIFY(ribbon);
    // The button must be visible to be clicked as a user would, so its tab comes first: index 0 is
    // the edit tab and 1 the insert tab.
    ribbon->setCurrentIndex(source == QLatin1String("tab_edit") ? 0 : 1);
    QVERIFY(entry(name)->isVisible());

    // Made just before the click, so that opening the document cannot add to the events counted
    // below.
    RecordingUsageStatistics statistics;
    QTest::mouseClick(entry(name), Qt::LeftButton);
    // Exactly one event: a click that reached two entries, such as the same command on both tabs,
    // would record two.
    QCOMPARE(statistics.events.size(), 1);
    QCOMPARE(statistics.events.at(0).first, event);
    QCOMPARE(statistics.events.at(0).second.value(QStringLiteral("source")), source);
    QVERIFY(!window()->document()->isModified());
}

void TestEditor::missingPluginLeavesEntriesDisabled()
{
    // Everything the library made goes before it is unloaded.
    m_host.closeWindow();
    // The order matters: the window's buttons hold commands whose code lives in the library, and
    // unloading it first would leave them pointing at code that is gone.
    m_host.plugin().unload();
    QVERIFY(!KCommandFactory::find(QLatin1String(RibbonBar::kCommandKey)));

    // A second loader is aimed at the empty temporary folder, so that its load fails with a real
    // error text. That text goes to the new window, whose status label must name the library path
    // that was tried.
    PluginLoader missing;
    QVERIFY(!missing.load(m_dir->path()));
    QVERIFY(m_host.showNewWindow(missing.errorString()));
    QVERIFY(openSample());
    QVERIFY(window()->commands().isEmpty());
    for (const QString &name : kEntryNames) {
        QVERIFY2(entry(name), qPrintable(name));
        QVERIFY2(!entry(name)->isEnabled(), qPrintable(name));
    }
    auto status = window()->findChild<QLabel *>(QStringLiteral("pluginStatusLabel"));
    QVERIFY(status);
    QVERIFY2(status->text().contains(PluginLoader::libraryPath(m_dir->path())), qPrintable(status->text()));

    m_host.closeWindow();
    // Brings the shared plug-in back for the tests that follow, after closing the window that was
    // made without it. The result is not checked, because a plug-in that was never built fails
    // here just as it did in initTestCase().
    m_host.plugin().load(QStringLiteral(PDFBG_PLUGIN_DIR));
}

void TestEditor::unopenableFileKeepsCurrentDocument_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("truncated sample") << "truncated";
    QTest::newRow("nothing to recover") << "unrecoverable";
    QTest::newRow("not a PDF") << "text";
    QTest::newRow("missing file") << "missing";
}

void TestEditor::unopenableFileKeepsCurrentDocument()
{
    QFETCH(QString, kind);
    const QString bad = m_dir->filePath(QStringLiteral("bad.pdf"));
    // For the kind "missing" no branch applies and nothing is written, so the path names a file
    // that does not exist.
    if (kind == QLatin1String("truncated")) {
        QFile in(QStringLiteral(PDFBG_SAMPLE_PDF));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // A PDF normally keeps its cross-reference table and trailer at the end, so the first half
        // has neither.
        out.write(in.read(in.size() / 2));
    } else if (kind == QLatin1String("unrecoverable")) {
        QVERIFY(PdfFixtures::writeUnrecoverable(bad));
    } else if (kind == QLatin1String("text")) {
        QVERIFY(PdfFixtures::writeNotPdf(bad));
    }

    QVERIFY(openSample());
    // Kept to show that a failed opening leaves the very same document object in place, not merely
    // an equal one.
    PdfDocument *before = window()->document();
    {
        DialogDriver driver(acceptMessageBoxes);
        QVERIFY(!window()->openFile(bad));
        QCOMPARE(driver.seen, QStringList{QStringLiteral("openError")});
        QVERIFY2(driver.lastText.contains(QLatin1String("bad.pdf")), qPrintable(driver.lastText));
    }
    // What was open before is still open, shown and known to the host.
    QCOMPARE(window()->document(), before);
    QCOMPARE(m_host.core()->activeCoreDocument(), before);
    QCOMPARE(pageCountText(), QStringLiteral("/ 4"));
    // Without the plug-in the entries are disabled even with a document open, so the check applies
    // only when it is loaded.
    if (m_host.plugin().isLoaded()) {
        for (const QString &name : kEntryNames)
            QVERIFY2(entry(name)->isEnabled(), qPrintable(name));
    }
    // And the editor goes on working.
    QVERIFY(openSample());
    // Only the addresses are compared. By now the first document may have been deleted, so the old
    // pointer must not be followed.
    QVERIFY(window()->document() != before);
}

void TestEditor::repairedFileOpensWithWarning()
{
    const QString broken = m_dir->filePath(QStringLiteral("broken-xref.pdf"));
    QVERIFY(PdfFixtures::writeBrokenXref(QStringLiteral(PDFBG_SAMPLE_PDF), broken));
    DialogDriver driver(acceptMessageBoxes);
    QVERIFY(window()->openFile(broken));
    // The damage is reported once and as a warning, not as the openError that refuses a file, and
    // all four pages must still be there.
    QCOMPARE(driver.seen, QStringList{QStringLiteral("openWarning")});
    QCOMPARE(pageCountText(), QStringLiteral("/ 4"));
}

void TestEditor::protectedFile_data()
{
    // The answers in turn, an empty one cancelling the question; which dialogs came up.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("dialogs");
    const QString ask = QStringLiteral("passwordQuestion");
    const QString failed = QStringLiteral("openError");
    QTest::newRow("right password") << QStringList{"user"} << true << QStringList{ask};
    QTest::newRow("wrong, then right") << QStringList{"guess", "user"} << true << QStringList{ask, ask};
    QTest::newRow("right on the last try")
        << QStringList{"guess", "Guess", "user"} << true << QStringList{ask, ask, ask};
    // The fourth answer is the right one on purpose. If the editor asked a fourth time, the file
    // would open and the row would fail, so it proves that the third wrong answer is final.
    QTest::newRow("wrong three times") << QStringList{"guess", "Guess", "GUESS", "user"} << false
                                       << QStringList{ask, ask, ask, failed};
    QTest::newRow("cancelled") << QStringList{""} << false << QStringList{ask};
    QTest::newRow("wrong, then cancelled") << QStringList{"guess", ""} << false << QStringList{ask, ask};
}

void TestEditor::protectedFile()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, opens);
    QFETCH(QStringList, dialogs);
    const QString locked = m_dir->filePath(QStringLiteral("locked.pdf"));
    QVERIFY(PdfFixtures::writeEncrypted(QStringLiteral(PDFBG_SAMPLE_PDF), locked, QStringLiteral("user"),
                                        QStringLiteral("owner"), true));

    QStringList questions;
    bool hidden = true;
    DialogDriver driver([&](QWidget *modal) {
        if (auto input = qobject_cast<QInputDialog *>(modal)) {
            // The number of questions stored so far is the index of the current one, so the answer
            // is picked before the question is appended. With "guess" and an empty string,
            // question 0 is answered "guess" and question 1 is cancelled. Once the answers run
            // out, a question is cancelled too, so the test cannot hang.
            const QString password = questions.size() < answers.size() ? answers.at(questions.size()) : QString();
            questions.append(input->labelText());
            // Gathered over all the questions, so a single one that shows the typed text makes the
            // final check fail.
            hidden = hidden && input->textEchoMode() == QLineEdit::Password;
            if (password.isEmpty()) {
                input->reject();
            } else {
                input->setTextValue(password);
                input->accept();
            }
        } else {
            acceptMessageBoxes(modal);
        }
    });
    QCOMPARE(window()->openFile(locked), opens);
    QCOMPARE(driver.seen, dialogs);
    QVERIFY2(hidden, "the password was typed in the clear");
    // A question after a wrong answer says so, and how many tries are left.
    for (int i = 1; i < questions.size(); ++i) {
        QVERIFY2(questions.at(i).contains(QLatin1String("wrong")), qPrintable(questions.at(i)));
        // Three tries are allowed: the question at index 1 follows one wrong answer and leaves
        // two, and the one at index 2 is the last. The loop starts at 1 because no wrong answer
        // comes before the first question.
        QVERIFY2(questions.at(i).contains(i == 1 ? QLatin1String("2 tries left") : QLatin1String("last try")),
                 qPrintable(questions.at(i)));
    }
    QCOMPARE(bool(window()->document()), opens);
    if (!opens)
        return;
    QCOMPARE(pageCountText(), QStringLiteral("/ 4"));
    QTRY_VERIFY(window()->pageView()->isRenderingIdle());
}

void TestEditor::unsavedChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("discard") << int(QMessageBox::Discard) << true << false;
    QTest::newRow("save") << int(QMessageBox::Save) << true << true;
}

void TestEditor::unsavedChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    const QString path = copyOfSample(QStringLiteral("changed.pdf"));
    QVERIFY(!path.isEmpty());
    // Read before the editor opens the file, so the later comparison shows whether anything was
    // written to it.
    const QByteArray original = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    {
        // This driver must be gone before the question about unsaved changes comes up; otherwise
        // it would accept that box before the row's own answer could be given.
        DialogDriver driver(acceptMessageBoxes);
        QVERIFY(window()->openFile(path));
    }
    // A change the core records; the title gets its modified mark from the notice.
    window()->document()->markChanged();
    // The mark may reach the title only once the event loop has run, hence the waiting form of the
    // check.
    QTRY_VERIFY(window()->isWindowModified());

    // The real button is clicked because the editor has to learn which of the three answers was
    // given; accepting the box would not say so.
    DialogDriver driver([answer](QWidget *modal) {
        if (auto box = qobject_cast<QMessageBox *>(modal))
            box->button(QMessageBox::StandardButton(answer))->click();
    });
    QCOMPARE(window()->closeDocument(), closes);
    QCOMPARE(driver.seen, QStringList{QStringLiteral("unsavedChanges")});
    QCOMPARE(!window()->document(), closes);
    if (!closes)
        QVERIFY(window()->document()->isModified());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray now = file.readAll();
    // Only the save row may alter the file: cancelling and discarding must both leave it byte for
    // byte as it was.
    QCOMPARE(now != original, saved);
    if (saved) {
        // What was written is a document the editor opens again.
        file.close();
        DialogDriver again(acceptMessageBoxes);
        QVERIFY(window()->openFile(path));
        QVERIFY(again.seen.isEmpty());
        QCOMPARE(pageCountText(), QStringLiteral("/ 4"));
    }
}

void TestEditor::saveFailureKeepsChanges()
{
    // The file's folder disappears while it is open, so saving in place cannot work.
    QDir(m_dir->path()).mkdir(QStringLiteral("gone"));
    // The copy goes into the subfolder made just above, since copying does not create folders.
    const QString path = copyOfSample(QStringLiteral("gone/doc.pdf"));
    QVERIFY(!path.isEmpty());
    {
        DialogDriver driver(acceptMessageBoxes);
        QVERIFY(window()->openFile(path));
    }
    window()->document()->markChanged();
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("gone"))).removeRecursively());

    {
        DialogDriver driver(acceptMessageBoxes);
        QVERIFY(!window()->save());
        QCOMPARE(driver.seen, QStringList{QStringLiteral("saveError")});
    }
    QVERIFY(window()->document());
    // A failed save must not clear the modified state, or closing the window would drop the
    // changes without a question.
    QVERIFY(window()->document()->isModified());
    QTRY_VERIFY(window()->isWindowModified());

    // Nothing is lost: Save As to a folder that exists writes the document.
    const QString elsewhere = m_dir->filePath(QStringLiteral("kept.pdf"));
    DialogDriver driver([&](QWidget *modal) {
        if (auto dialog = qobject_cast<QFileDialog *>(modal)) {
            // Typed in, as a user would; the dialog's own selection may still be settling.
            auto name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (name)
                name->setText(elsewhere);
            // QFileDialog overrides accept() as a protected slot. The call is virtual, so it still
            // runs the file dialog's own version, which takes the typed name.
            static_cast<QDialog *>(dialog)->accept(); // public through QDialog
        } else {
            acceptMessageBoxes(modal);
        }
    });
    QVERIFY(window()->saveAs());
    QVERIFY2(QFile::exists(elsewhere), qPrintable(window()->document()->filePath()));
    QVERIFY(!window()->document()->isModified());
    QVERIFY(window()->windowTitle().contains(QLatin1String("kept.pdf")));
}

void TestEditor::writeProtectedFileIsNotReplaced_data()
{
    QTest::addColumn<bool>("saveElsewhere"); // the answer to the question: Save As or Cancel
    QTest::addColumn<QStringList>("dialogs");
    QTest::newRow("cancel") << false << QStringList{QStringLiteral("writeProtected")};
    QTest::newRow("save as") << true << QStringList{QStringLiteral("writeProtected"), QStringLiteral("QFileDialog")};
}

void TestEditor::writeProtectedFileIsNotReplaced()
{
    QFETCH(bool, saveElsewhere);
    QFETCH(QStringList, dialogs);
    const QString path = copyOfSample(QStringLiteral("protected.pdf"));
    QVERIFY(!path.isEmpty());
    {
        DialogDriver driver(acceptMessageBoxes);
        QVERIFY(window()->openFile(path));
    }
    // The document is opened while the file can still be written and is protected only afterwards,
    // so it is save() that has to notice the permissions.
    window()->document()->markChanged();
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther; // 0444
    QVERIFY(QFile::setPermissions(path, readOnly));
    const QByteArray original = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const QString elsewhere = m_dir->filePath(QStringLiteral("copy.pdf"));
    QString question;
    DialogDriver driver([&](QWidget *modal) {
        if (auto box = qobject_cast<QMessageBox *>(modal)) {
            question = box->text();
            const QList<QAbstractButton *> buttons = box->buttons();
            for (QAbstractButton *button : buttons) {
                // Save As is the button with the accept role. When saveElsewhere is false, the
                // first button with another role is clicked instead, which is the cancelling one.
                const bool isSaveAs = box->buttonRole(button) == QMessageBox::AcceptRole;
                if (isSaveAs == saveElsewhere) {
                    button->click();
                    // Stops at the first match, so the box gets one answer only.
                    return;
                }
            }
        } else if (auto dialog = qobject_cast<QFileDialog *>(modal)) {
            auto name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (name)
                name->setText(elsewhere);
            static_cast<QDialog *>(dialog)->accept();
        }
    });
    // One flag sets all the outcomes: with Save As, save() reports success, the copy exists and
    // the document is no longer modified; with Cancel, each of these is the other way round.
    QCOMPARE(window()->save(), saveElsewhere);
    QCOMPARE(driver.seen, dialogs);
    QVERIFY2(question.contains(QLatin1String("0444")), qPrintable(question));

    // The protected file is as it was, mode and bytes.
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // QFile::permissions() also reports what the current user may do, which depends on who runs
    // the test. The mask keeps only the owner, group and other bits, so the result can be compared
    // with 0444.
    QCOMPARE(QFile::permissions(path) & (readOnly | anyWrite), readOnly);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), original);
    QCOMPARE(QFile::exists(elsewhere), saveElsewhere);
    QCOMPARE(window()->document()->isModified(), !saveElsewhere);
    if (saveElsewhere)
        QCOMPARE(QFileInfo(window()->document()->filePath()).fileName(), QStringLiteral("copy.pdf"));
}

void TestEditor::undoRestoresTheOriginalPages()
{
    const QString path = copyOfSample(QStringLiteral("undo.pdf"));
    QVERIFY(!path.isEmpty());
    const QVector<QByteArray> original = PdfFixtures::pageContents(path);
    QVERIFY(!original.isEmpty());
    {
        DialogDriver driver(acceptMessageBoxes);
        QVERIFY(window()->openFile(path));
    }
    auto undoAction = [this] {
        for (QAction *action : window()->findChildren<QAction *>()) {
            // The action is found by its key sequence, the same one pressed below, so the test
            // does not depend on its menu text.
            if (action->shortcut() == QKeySequence(QKeySequence::Undo))
                return action;
        }
        // The cast gives both return statements the type QAction *; a bare nullptr would keep the
        // compiler from deducing the lambda's return type.
        return static_cast<QAction *>(nullptr);
    }();
    QVERIFY(undoAction);
    QVERIFY(!undoAction->isEnabled());

    // A background change as the plug-in makes it: the checkpoint first, then the add.
    PdfDocument *doc = window()->document();
    doc->notifyBackgroundChangeStarting(true);
    BackgroundParams record;
    record.red = 0.2f;
    record.green = 0.6f;
    record.blue = 0.9f;
    QCOMPARE(doc->addBackground(&record, {}, nullptr), S_OK);
    QTRY_VERIFY(window()->isWindowModified());
    QVERIFY(undoAction->isEnabled());
    const QString changedCopy = m_dir->filePath(QStringLiteral("changed.pdf"));
    QVERIFY(doc->save(changedCopy, nullptr));
    // Shows that the background really changes the page contents. Without this, the comparison
    // after the undo would pass even if nothing had happened.
    QVERIFY(PdfFixtures::pageContents(changedCopy) != original);

    // Ctrl+Z, as a user undoes it.
    QTest::keySequence(window(), QKeySequence::Undo);
    // There was one checkpoint, so a single undo uses up the history and the action is disabled
    // again.
    QVERIFY(!undoAction->isEnabled());
    QTRY_VERIFY(window()->pageView()->isRenderingIdle());
    const QString undoneCopy = m_dir->filePath(QStringLiteral("undone.pdf"));
    // The window is asked for its document again instead of using the earlier pointer, so the
    // check holds whether or not undoing replaces the document object.
    QVERIFY(window()->document()->save(undoneCopy, nullptr));
    QCOMPARE(PdfFixtures::pageContents(undoneCopy), original);

    // Ctrl+Shift+Z brings the background back, once; Ctrl+Z takes it away again.
    auto redoAction = window()->findChild<QAction *>(QStringLiteral("redoAction"));
    QVERIFY(redoAction && redoAction->isEnabled());
    QTest::keySequence(window(), QKeySequence::Redo);
    QVERIFY(!redoAction->isEnabled());
    QVERIFY(undoAction->isEnabled());
    const QString redoneCopy = m_dir->filePath(QStringLiteral("redone.pdf"));
    QVERIFY(window()->document()->save(redoneCopy, nullptr));
    // The page contents are compared, not the whole files, so differences elsewhere in the saved
    // files do not matter. A background applied twice would show up here.
    QCOMPARE(PdfFixtures::pageContents(redoneCopy), PdfFixtures::pageContents(changedCopy));
    QTest::keySequence(window(), QKeySequence::Undo);
    QVERIFY(redoAction->isEnabled());
    // A new change ends the way forward.
    window()->document()->notifyBackgroundChangeStarting(true);
    QVERIFY(!window()->document()->canRedo());
}

void TestEditor::drop_data()
{
    QTest::addColumn<QString>("kind");
    // Accepting the drag and opening the file are separate outcomes: the text file is accepted by
    // its name when it enters and refused only when it is opened.
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    QTest::newRow("a PDF file") << "pdf" << true << true << QString();
    QTest::newRow("a file that is no PDF") << "text" << true << false << "openError";
    QTest::newRow("a web address") << "web" << false << false << QString();
    QTest::newRow("a folder") << "folder" << false << false << QString();
}

void TestEditor::drop()
{
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    QUrl url;
    if (kind == QLatin1String("pdf")) {
        url = QUrl::fromLocalFile(copyOfSample(QStringLiteral("dropped.pdf")));
    } else if (kind == QLatin1String("text")) {
        // The name ends in .pdf although the content is no PDF, so the drag looks acceptable and
        // the failure comes from the opening.
        const QString path = m_dir->filePath(QStringLiteral("notes.pdf"));
        QVERIFY(PdfFixtures::writeNotPdf(path));
        url = QUrl::fromLocalFile(path);
    } else if (kind == QLatin1String("web")) {
        // This address also ends in .pdf, so it must be turned down for not being a local file.
        url = QUrl(QStringLiteral("https://example.org/file.pdf"));
    } else {
        url = QUrl::fromLocalFile(m_dir->path());
    }
    // The drag and drop events keep only a pointer to this object, so it has to outlive both of
    // them.
    QMimeData data;
    data.setUrls({url});

    const QPoint at = window()->pageView()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window(), &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (!accepted)
        return;
    DialogDriver driver(acceptMessageBoxes);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window(), &dropped);
    QVERIFY(dropped.isAccepted());
    if (opens) {
        // The document may be opened only after the drop event has been answered, so the test
        // waits for it instead of checking at once.
        QTRY_VERIFY(window()->document());
        QCOMPARE(window()->document()->filePath(), url.toLocalFile());
        QCOMPARE(pageCountText(), QStringLiteral("/ 4"));
    } else {
        QTRY_COMPARE(driver.seen, QStringList{message});
        QVERIFY(!window()->document());
    }
}

void TestEditor::recentFiles()
{
    const QString first = copyOfSample(QStringLiteral("first.pdf"));
    // The ampersand is deliberate: a menu takes it for the mark of a shortcut key unless it is
    // escaped.
    const QString second = copyOfSample(QStringLiteral("second & more.pdf"));
    auto menu = window()->findChild<QMenu *>(QStringLiteral("recentMenu"));
    QVERIFY(menu);
    QVERIFY(!menu->isEnabled());
    {
        DialogDriver driver(acceptMessageBoxes);
        QVERIFY(window()->openFile(first));
        QVERIFY(window()->openFile(second));
        // Opening the first file again moves it to the front without listing it twice: the list
        // goes from first, to second and first, to first and second.
        QVERIFY(window()->openFile(first));
    }
    // Newest first, each once; the list is kept for the next editor too.
    QCOMPARE(RecentFiles().files(), (QStringList{first, second}));
    QVERIFY(m_host.showNewWindow());
    // The earlier menu belonged to the window that was replaced, so it must be looked up again.
    menu = window()->findChild<QMenu *>(QStringLiteral("recentMenu"));
    QVERIFY(menu->isEnabled());
    QStringList shown;
    for (QAction *action : menu->actions()) {
        // Only entries for files carry a path as their data; other actions in the menu are passed
        // over.
        if (!action->data().toString().isEmpty())
            shown.append(action->text());
    }
    // The single & before the number marks the shortcut key, while && in the file name is shown as
    // one plain ampersand.
    QCOMPARE(shown, (QStringList{QStringLiteral("&1 first.pdf"), QStringLiteral("&2 second && more.pdf")}));

    // Choosing one opens it.
    menu->actions().at(1)->trigger();
    QVERIFY(window()->document());
    // Opening the second file also moves it to the front of the list, which is why index 1 means
    // the first file further down.
    QCOMPARE(window()->document()->filePath(), second);

    // One that has gone is explained and taken off the list; the open document stays.
    QVERIFY(QFile::remove(first));
    DialogDriver driver(acceptMessageBoxes);
    menu->actions().at(1)->trigger(); // the list is now second, first
    QCOMPARE(driver.seen, QStringList{QStringLiteral("recentMissing")});
    // Only the vanished file is dropped. The document that was open stays, because the editor
    // finds the file missing before it gives up the current one.
    QCOMPARE(RecentFiles().files(), QStringList{second});
    QCOMPARE(window()->document()->filePath(), second);
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
