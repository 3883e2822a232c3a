// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog at work: its preview, the picture choice, applying and closing,
// and the keyboard, against a recording core and a scripted dialog service.

#include "dialog/kpdfbgcolorcombobox.h"
#include "dialog/kxpdfbackgrounddlg.h"
#include "record/applyrangekind.h"
#include "record/backgroundparams.h"

#include "dialogtesthost.h"
#include "picturefixtures.h"
#include "previewrig.h"
#include "recordingpdfcore.h"
#include "recordingpdfdocument.h"
#include "recordingusagestatistics.h"
#include "scripteddialogservice.h"
#include "testhostconfig.h"

#include "base/comptr.h"
#include "picture/pictureacceptance.h"
#include "interfaces/iprogress.h"
#include "dialogs/ikpdfcancelexec.h"
#include "runtime/kcachedtr.h"
#include "shell/ikview.h"
#include "shell/kxmainwindow.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolTip>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using Entries = QVector<QPair<QString, QString>>;

// Encodes in memory, so that a test can hold the exact file bytes: some are written to disk by
// writeFile(), padded or altered first, and chosenPictureReachesTheCore() compares them with what
// the document received. The format name picks the encoder, whatever name the file gets later.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Twice as wide as high on purpose: a quarter turn gives 8 x 16 instead of 16 x 8, so a test can
// tell from the size alone whether a picture was turned.
QImage smallPicture()
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    return image;
}

} // namespace

// Each test drives a real dialog through its child widgets, found by object name, and reads the
// outcome from the recording objects of the host. The strings given to child() must therefore
// match the names in the dialog. The preview and the apply both run beside the test's own thread,
// so checks come after settled() or inside a QTRY_ macro.
class TestDialogPreviewApply : public DialogTestHost
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs before each test and each data row, so calls, prompts, events and scripted answers
    // recorded by one row do not reach the next.
    void init();
    void cleanup();

    void previewFoldsRequestsIntoOneRefresh();
    void failedRenderEndsBusyState();
    // Qt Test calls the slot with the _data suffix first and then runs the test of the same name
    // once per row. The pair is joined by name alone, so both must be renamed together, and the
    // column names and types must match the QFETCH lines.
    void previewSizeFitsTheLabel_data();
    void previewSizeFitsTheLabel();
    void previewShowsTheChosenPagesOnly_data();
    void previewShowsTheChosenPagesOnly();
    void previewFilesAlternateAndGoAtClose();
    void previewFileNeverFollowsAPlantedLink();
    void pageJump_data();
    void pageJump();

    void openFileRequest_data();
    void openFileRequest();
    void pictureFileSizeLimit_data();
    void pictureFileSizeLimit();
    void pictureDecodedByContent_data();
    void pictureDecodedByContent();

    void applyCallsTheCoreInOrder_data();
    void applyCallsTheCoreInOrder();
    void settingsEventDescribesTheAppliedBackground();
    void chosenPictureReachesTheCore_data();
    void chosenPictureReachesTheCore();
    void applyRefusedWithAMessage_data();
    void applyRefusedWithAMessage();
    void cancelInProgressWindowRejects();
    void coreFailureIsToldAndChangesNothing_data();
    void coreFailureIsToldAndChangesNothing();
    void applyTakesTheControlsAsShown();
    void refreshDuringApplyLeavesTheRecordAlone();

    void escapeCloses();
    void wOpensTheFileDialogOnlyForAPicture_data();
    void wOpensTheFileDialogOnlyForAPicture();
    void lettersActOnlyWhenTheFocusLeavesThem();
    void tipIcons_data();
    void tipIcons();

private:
    // Returns the dialog already shown, since the tests check visibility and focus, but with its
    // first preview possibly still running. A caller that needs a quiet dialog calls settled()
    // itself. The tests declare the existing record before the dialog, so it is destroyed after
    // the dialog that was given its address.
    std::unique_ptr<KxPdfBackGroundDlg> makeDialog(uint32_t mode = AddMode, BackgroundParams *existing = nullptr)
    {
        // The mode travels as uint32_t because that is the type of the test data columns, and
        // becomes the enum here.
        auto dialog = std::make_unique<KxPdfBackGroundDlg>(nullptr, KxPdfBackGroundMode(mode), existing);
        dialog->show();
        return dialog;
    }
    // Replaces a file that already has the name, which chosenPictureReachesTheCore() uses to swap
    // a picture after it was chosen. A failure ends the whole run with qFatal(), because the
    // QVERIFY macros return without a value and cannot be used in a function that returns a path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // The file object closes when the function returns, so the bytes are flushed before a
        // caller reads the path.
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // The calls of interest to an apply, in the order the core saw them.
    QStringList applyCalls() const
    {
        // This list is a filter and its order has no meaning. A further core call that matters to
        // an apply has to be added here, or the order tests will not see it.
        static const QStringList names{QStringLiteral("notifyBackgroundChangeStarting"),
                                       QStringLiteral("addBackground"), QStringLiteral("updateBackground"),
                                       QStringLiteral("notifyExistingBackgroundReplaced"),
                                       QStringLiteral("notifyPagesChanged")};
        QStringList calls = m_document->calls();
        // remove_if keeps the remaining calls in their recorded order, which is what the tests
        // compare. The lambda needs no capture because the list of names is static.
        calls.erase(std::remove_if(calls.begin(), calls.end(), [](const QString &c) { return !names.contains(c); }),
                    calls.end());
        return calls;
    }

    // Lives as long as the test object and not just for one row, so files from earlier rows are
    // still there and a repeated name is overwritten. The folder goes when the object is
    // destroyed.
    QTemporaryDir m_files;
};

// Runs once, before the first init(), so the limit is in place for all tests here, among them the
// rows of pictureDecodedByContent() with very large pictures.
void TestDialogPreviewApply::initTestCase()
{
    // As the editor does at start-up.
    PictureAcceptance::setReaderAllocationLimit();
}

void TestDialogPreviewApply::init()
{
    setUpHost();
}

void TestDialogPreviewApply::cleanup()
{
    // One row of openFileRequest() looks texts up under an empty catalogue folder. Clearing the
    // cache here keeps what was looked up under one configuration out of the next test.
    kcachedtr::clear();
    tearDownHost();
}

// While the first render is held, ten slider changes arrive. They must cost one more render and
// not ten: two renders in all, the first with the opening opacity 1.0 and the second with the last
// value, 20 percent.
void TestDialogPreviewApply::previewFoldsRequestsIntoOneRefresh()
{
    // Held before the dialog exists, so that the very first render is the one that stops. Holding
    // later could miss it.
    m_rig->hold();
    auto dialog = makeDialog();
    // The slider may move only once the worker is known to be inside the first render. Otherwise
    // the changes could be taken up by that render, and the count of two would no longer show any
    // folding.
    QTRY_VERIFY(m_rig->isWorkerHeld());
    QVERIFY(!dialog->isPreviewIdle());
    auto *slider = child<QSlider>(dialog.get(), "tranHslider");
    for (int value = 11; value <= 20; ++value)
        slider->setValue(value);
    QVERIFY(dialog->isPreviewPending());
    // Nothing was reopened or collected while the worker draws.
    QCOMPARE(m_core->openedPaths.size(), 1);
    // The slider already stands at 20, yet the record still says 1.0: the controls are not
    // collected into the record while the worker is drawing from it.
    QCOMPARE(dialog->ownRecord().opacity, 1.0f);

    m_rig->release();
    QVERIFY(settled(dialog.get()));
    // Leaves time for a surplus third render to turn up before the count is checked. Without the
    // wait such a render could start just after the comparison and go unnoticed.
    QTest::qWait(50);
    QCOMPARE(m_rig->renders(), 2);
    const auto drawn = m_rig->drawn();
    QCOMPARE(drawn.size(), 2);
    QCOMPARE(drawn[0].opacity, 1.0f);
    QCOMPARE(drawn[1].opacity, 0.2f);
    // The preview shows the rendered page at the size it was rendered.
    const QPixmap shown = child<QLabel>(dialog.get(), "previewLable")->pixmap(Qt::ReturnByValue);
    QCOMPARE(shown.size(), QSize(224, 316));
    // One preview thread served both refreshes, and serves the next ones.
    slider->setValue(30);
    QVERIFY(settled(dialog.get()));
    QCOMPARE(m_rig->renders(), 3);
    // Counts the thread objects below the dialog after three renders. A thread made anew for each
    // refresh and kept would raise the number.
    QCOMPARE(dialog->findChildren<QThread *>().size(), 1);
}

// A render that fails must still bring the preview back to idle: settled() has to succeed, the
// label stays without a picture, and there is no second attempt until a control changes.
void TestDialogPreviewApply::failedRenderEndsBusyState()
{
    // Set before the dialog is made, since showing the dialog already starts the first render.
    m_rig->preview()->renderFails = true;
    auto dialog = makeDialog();
    QVERIFY(settled(dialog.get()));
    QCOMPARE(m_rig->renders(), 1);
    QVERIFY(child<QLabel>(dialog.get(), "previewLable")->pixmap(Qt::ReturnByValue).isNull());
    // Not stuck: the next change renders again, and a good render is shown.
    m_rig->preview()->renderFails = false;
    child<QSlider>(dialog.get(), "tranHslider")->setValue(40);
    QVERIFY(settled(dialog.get()));
    QCOMPARE(m_rig->renders(), 2);
    QTRY_VERIFY(!child<QLabel>(dialog.get(), "previewLable")->pixmap(Qt::ReturnByValue).isNull());
}

// The expected sizes fit the page into 224 x 318 with its ratio kept and fractions cut off. A4 at
// full width gives 224 * 842 / 595 = 316.99, so 316. US Letter gives 224 * 792 / 612 = 289.88, so
// 289.
void TestDialogPreviewApply::previewSizeFitsTheLabel_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::addColumn<QSize>("size");
    QTest::newRow("A4") << 595.0f << 842.0f << QSize(224, 316);
    QTest::newRow("US Letter") << 612.0f << 792.0f << QSize(224, 289);
    QTest::newRow("A4 landscape") << 842.0f << 595.0f << QSize(224, 158);
    // At full width this page would be 224 * 800 / 200 = 896 high, so here the height sets the
    // limit: 318 * 200 / 800 = 79.5, cut to 79. It is the one row where the width gives way.
    QTest::newRow("tall strip") << 200.0f << 800.0f << QSize(79, 318);
    QTest::newRow("label's own ratio") << 224.0f << 318.0f << QSize(224, 318);
}

void TestDialogPreviewApply::previewSizeFitsTheLabel()
{
    QFETCH(float, width);
    QFETCH(float, height);
    QFETCH(QSize, size);
    // The page size has to be in place before the dialog opens, because the first preview already
    // measures the page.
    m_rig->preview()->pdf.pageWidth = width;
    m_rig->preview()->pdf.pageHeight = height;
    auto dialog = makeDialog();
    QVERIFY(settled(dialog.get()));
    QCOMPARE(dialog->previewSize(), size);
}

void TestDialogPreviewApply::previewShowsTheChosenPagesOnly_data()
{
    // The value serves both as the kind of page range and as the index in applyComboBox, so the
    // order of the entries in that box must agree with the enum.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QVector<bool>>("drawnOnPage"); // pages 1 to 4
    QTest::newRow("all") << int(ApplyAllPages) << QString() << QVector<bool>{true, true, true, true};
    QTest::newRow("odd") << int(ApplyOddPages) << QString() << QVector<bool>{true, false, true, false};
    QTest::newRow("even") << int(ApplyEvenPages) << QString() << QVector<bool>{false, true, false, true};
    QTest::newRow("custom 2,3") << int(ApplyCustomPages) << "2,3" << QVector<bool>{false, true, true, false};
}

// Walks through the four pages and forces one refresh on each by a colour change. Every page must
// be rendered, but the background may be drawn only on the chosen ones. With odd pages, page 2
// adds one render and no drawn background.
void TestDialogPreviewApply::previewShowsTheChosenPagesOnly()
{
    QFETCH(int, kind);
    QFETCH(QString, pages);
    QFETCH(QVector<bool>, drawnOnPage);
    m_document->pages = 4;
    auto dialog = makeDialog();
    // The page text goes in before the box switches to custom pages, so a refresh caused by the
    // switch already finds the pages to use.
    if (!pages.isEmpty())
        child<QLineEdit>(dialog.get(), "inputpage")->setText(pages);
    child<QComboBox>(dialog.get(), "applyComboBox")->setCurrentIndex(kind);
    QVERIFY(settled(dialog.get()));
    for (int page = 0; page < 4; ++page) {
        // The dialog opens on page 1, so the first round does not move. The later rounds go one
        // page forward each.
        if (page > 0)
            child<QPushButton>(dialog.get(), "jumpToNextPapeBtn")->click();
        QVERIFY(settled(dialog.get()));
        // Both counts are taken after the page change has settled, so the differences below belong
        // to the colour change alone.
        const int before = m_rig->drawn().size();
        const int rendersBefore = m_rig->renders();
        // The red part is 0, 10, 20 and 30 in turn, so the colour differs from the one set on the
        // page before and the change really asks for a refresh.
        child<KPdfBgColorCombobox>(dialog.get(), "colorComboBox")->setCurrentColor(QColor(10 * page, 0, 0));
        QVERIFY(settled(dialog.get()));
        QTRY_COMPARE(m_rig->renders(), rendersBefore + 1);
        QCOMPARE(m_rig->drawn().size() - before, drawnOnPage[page] ? 1 : 0);
    }
}

// The preview writes to two files in turn, so that a new page does not go into the file used by
// the previous preview. Pages 1, 2, 3 and 4 go to the first, second, first and second file, and
// closing the dialog removes both.
void TestDialogPreviewApply::previewFilesAlternateAndGoAtClose()
{
    m_document->pages = 4;
    auto dialog = makeDialog();
    const QString first = m_rig->filePath(QStringLiteral("BackGroundPreviewInit1.pdf"));
    const QString second = m_rig->filePath(QStringLiteral("BackGroundPreviewInit2.pdf"));
    auto *next = child<QPushButton>(dialog.get(), "jumpToNextPapeBtn");
    auto *last = child<QPushButton>(dialog.get(), "jumpToLastPapeBtn");
    // One stage of the walk: the button that leads to it, and the page and file expected
    // afterwards. A null button stands for the preview made when the dialog opens.
    struct Step
    {
        QPushButton *button;
        int page; // 1-based, as extracted
        QString path;
    };
    // The last button is pressed on page 3 of 4, so it moves one page, as the next button would,
    // and the files go on alternating.
    const Step steps[] = {{nullptr, 1, first}, {next, 2, second}, {next, 3, first}, {last, 4, second}};
    for (const Step &step : steps) {
        if (step.button)
            step.button->click();
        // Each step has to finish before the next click. Requests made during a refresh are folded
        // into one, which would skip a page and shift the order of the two files.
        QVERIFY(settled(dialog.get()));
        const auto extraction = m_rig->extractions().last();
        QCOMPARE(extraction.pages, std::vector<int32_t>{step.page});
        QCOMPARE(extraction.path, step.path);
        QCOMPARE(dialog->previewPath(), step.path);
        // Every refresh reads the page afresh from the file just written.
        QCOMPARE(m_core->openedPaths.last(), step.path);
        QCOMPARE(child<QLineEdit>(dialog.get(), "jumpToCustomPapeEditText")->text(), QString::number(step.page));
    }
    // One extraction per step, four in all, so no step cost an extra refresh. On page 4 of 4 the
    // buttons that lead forward are disabled, and the one that leads back is still enabled.
    QCOMPARE(m_rig->extractions().size(), 4);
    QVERIFY(!next->isEnabled());
    QVERIFY(!last->isEnabled());
    QVERIFY(child<QPushButton>(dialog.get(), "jumpToPrePapeBtn")->isEnabled());
    QVERIFY(QFile::exists(first) && QFile::exists(second));

    child<QPushButton>(dialog.get(), "btnCancel")->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(first));
    QVERIFY(!QFile::exists(second));
    // The whole folder must be empty, which also catches leftovers under other names than the two
    // checked above.
    QCOMPARE(QDir(m_rig->folderPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// Both preview names already exist as symbolic links when the dialog opens. The preview must put
// plain files in their place: writing through the first link would change the file it leads to,
// and writing through the second would create a file that did not exist.
void TestDialogPreviewApply::previewFileNeverFollowsAPlantedLink()
{
    const QString victim = writeFile(QStringLiteral("victim.txt"), "keep me");
    const QString first = m_rig->filePath(QStringLiteral("BackGroundPreviewInit1.pdf"));
    const QString second = m_rig->filePath(QStringLiteral("BackGroundPreviewInit2.pdf"));
    QVERIFY(QFile::link(victim, first));
    // The target does not exist. Opening this link for writing would create it, which the check on
    // the same path further down would find.
    QVERIFY(QFile::link(m_files.filePath(QStringLiteral("dangling")), second));
    auto dialog = makeDialog();
    QVERIFY(settled(dialog.get()));
    // The first preview uses just the first name. Moving to page 2 makes the preview use the
    // second name, so that the second link is tried as well.
    child<QPushButton>(dialog.get(), "jumpToNextPapeBtn")->click();
    QVERIFY(settled(dialog.get()));
    for (const QString &path : {first, second}) {
        QVERIFY(!QFileInfo(path).isSymLink());
        QVERIFY(QFileInfo(path).isFile());
    }
    QVERIFY(!QFile::exists(m_files.filePath(QStringLiteral("dangling"))));
    QFile kept(victim);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep me"));
}

void TestDialogPreviewApply::pageJump_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("shown"); // 1-based page shown before
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("keypadEnter"); // else the page field's editingFinished
    QTest::addColumn<int>("shownAfter");
    QTest::addColumn<QString>("fieldAfter");
    // Counted in preview files opened after the jump. A text that is out of range or no number
    // still costs one refresh of the page already shown and puts its number back in the field,
    // while 0 on the first page costs none.
    QTest::addColumn<int>("refreshes");

    QTest::newRow("typed page") << 5 << 1 << "3" << false << 3 << "3" << 1;
    QTest::newRow("past the end keeps the page") << 5 << 2 << "12" << false << 2 << "2" << 1;
    QTest::newRow("zero on the first page") << 5 << 1 << "0" << false << 1 << "1" << 0;
    QTest::newRow("not a number") << 5 << 3 << "x" << false << 3 << "3" << 1;
    QTest::newRow("keypad Enter") << 10 << 1 << "7" << true << 7 << "7" << 1;
    QTest::newRow("keypad Enter on the same page") << 10 << 4 << "4" << true << 4 << "4" << 1;
}

// Brings the dialog to the starting page, enters a text and lets either route take it up. The
// field and the extraction count pages from 1 and currentPreviewPage() from 0, so page 3 in the
// field is 2 there.
void TestDialogPreviewApply::pageJump()
{
    QFETCH(int, pages);
    QFETCH(int, shown);
    QFETCH(QString, typed);
    QFETCH(bool, keypadEnter);
    QFETCH(int, shownAfter);
    QFETCH(QString, fieldAfter);
    QFETCH(int, refreshes);
    m_document->pages = pages;
    auto dialog = makeDialog();
    // Clicks one time less than the page number, as the dialog opens on page 1: starting from page
    // 3 takes two clicks. They need no wait in between, since just the page reached in the end
    // matters.
    for (int page = 1; page < shown; ++page)
        child<QPushButton>(dialog.get(), "jumpToNextPapeBtn")->click();
    QVERIFY(settled(dialog.get()));
    QCOMPARE(dialog->currentPreviewPage(), shown - 1);
    // The baseline for the refresh count, taken after settling so that the way to the starting
    // page is not counted.
    const int opened = m_core->openedPaths.size();

    auto *field = child<QLineEdit>(dialog.get(), "jumpToCustomPapeEditText");
    field->setText(typed);
    if (keypadEnter) {
        // With the focus elsewhere, the key still jumps to what the field holds.
        child<QRadioButton>(dialog.get(), "colorRadioBtn")->setFocus();
        QTest::keyClick(child<QRadioButton>(dialog.get(), "colorRadioBtn"), Qt::Key_Enter, Qt::KeypadModifier);
    } else {
        // setText() alone does not emit editingFinished, so the signal is sent by hand in place of
        // leaving the field.
        emit field->editingFinished();
    }
    QVERIFY(settled(dialog.get()));
    QCOMPARE(dialog->currentPreviewPage(), shownAfter - 1);
    QCOMPARE(field->text(), fieldAfter);
    QCOMPARE(m_core->openedPaths.size() - opened, refreshes);
    // In the row without a refresh this is still the extraction made when the dialog opened, which
    // was of page 1 too.
    QCOMPARE(m_rig->extractions().last().pages, std::vector<int32_t>{shownAfter});
}

void TestDialogPreviewApply::openFileRequest_data()
{
    QTest::addColumn<uint32_t>("mode");
    // In update mode the path field shows the marker of the current picture, and the request
    // passes that text on as its starting folder. In add mode the home folder is used.
    QTest::addColumn<QString>("initialDir");
    QTest::addColumn<bool>("hostCatalogues");
    QTest::newRow("add: the home folder") << uint32_t(AddMode) << QDir::homePath() << true;
    QTest::newRow("update: the marker of the current picture")
        << uint32_t(UpdateMode) << QStringLiteral("<Current Image>") << true;
    QTest::newRow("no host catalogues") << uint32_t(AddMode) << QDir::homePath() << false;
}

// Checks the request for the file dialog entry by entry, in order. No file is queued in the
// scripted service, so the request ends as a cancelled one and the path field must stay as it was.
void TestDialogPreviewApply::openFileRequest()
{
    QFETCH(uint32_t, mode);
    QFETCH(QString, initialDir);
    QFETCH(bool, hostCatalogues);
    // Stays empty. In the row without host catalogues it becomes the catalogue root, so none of
    // the lookups below finds a text.
    QTemporaryDir noCatalogues;
    if (!hostCatalogues)
        m_config->set(QStringLiteral("Paths"), QStringLiteral("HostCatalogueRoot"), noCatalogues.path());
    // Cleared after the root is configured, so that the lookups here and those of the dialog read
    // from that root and not from the cache.
    kcachedtr::clear();
    // The host's texts in order, each piece with its patterns; a missing one leaves its separator.
    QStringList pieces{
        kCachedTr("pdf_pdfcore",
                  "All Pictures(*.png;*.jpeg;*.jpg;*.bmp;*.gif;*.ppm)|*.png;*.jpeg;*.jpg;*.bmp;*.gif;*.ppm",
                  "PDFWaterMarkPicType"),
        kCachedTr("norv_dguil", "Portable Network Graphics(*.png)|*.png", "DgUil_PortableNetworkGraphics"),
        kCachedTr("norv_dguil", "Joint Photographic Experts Group(*.jpg;*.jpeg)|*.jpg;*.jpeg",
                  "DgUil_JointPhotographicExpertsGroup"),
        kCachedTr("norv_dguil", "Windows Bitmap(*.bmp)|*.bmp", "DgUil_WindowsBitmap"),
        kCachedTr("norv_dguil", "Graphics Interchange Format(*.gif)|*.gif", "DgUil_GraphicsInterchangeFormat"),
        kCachedTr("norv_dguil", "Portable Pixelmap(*.ppm)|*.ppm", "DgUil_PortablePixelmap")};
    const QString title = kCachedTr("norv_norvcomm", "Open", "_norv_OpenDiagTitle");
    // Checks the expectation itself before it is used. With catalogues, each piece must hold
    // exactly one bar between its name and its patterns. Otherwise a missing text would be missing
    // from both sides of the comparison, and the test would pass all the same.
    if (hostCatalogues) {
        QVERIFY(!title.isEmpty());
        QVERIFY(std::none_of(pieces.cbegin(), pieces.cend(), [](const QString &p) { return p.count('|') != 1; }));
    } else {
        QVERIFY(title.isNull());
    }
    // Then PDF files, in the plug-in's own words: a page of one is a source too.
    pieces << QCoreApplication::translate("KxPdfBackGroundDlg", "PDF Files(*.pdf)|*.pdf");
    const QString filter = pieces.join(QLatin1Char('|'));
    int handle = 0;
    BackgroundParams existing;
    existing.sourceType = 1;
    existing.imageData = &handle;
    auto dialog = makeDialog(mode, &existing);
    child<QRadioButton>(dialog.get(), "picRadioBtn")->setChecked(true);
    child<QPushButton>(dialog.get(), "browsePushBth")->click();
    QCOMPARE(m_dialogs->openFileRequests.size(), 1);
    const Entries expected{
        {QStringLiteral("Title"), title},
        {QStringLiteral("Options"), QStringLiteral("0x484206")},
        {QStringLiteral("FilterIndex"), QStringLiteral("1")},
        {QStringLiteral("FileName"), QString()},
        {QStringLiteral("DefaultExt"), QStringLiteral("*")},
        {QStringLiteral("Ctl3D"), QStringLiteral("False")},
        {QStringLiteral("Filter"), filter},
        {QStringLiteral("InitialDir"), initialDir},
        {QStringLiteral("CanCustom"), QStringLiteral("True")},
        {QStringLiteral("BusinessFrom"), QStringLiteral("FD_Pdf_BackgroundImportPic")},
    };
    // Compares a vector of pairs, so the order of the entries counts as well as their texts, and a
    // further entry fails the test.
    QCOMPARE(m_dialogs->openFileRequests[0], expected);
    // Cancelled: nothing changes.
    QCOMPARE(child<QLineEdit>(dialog.get(), "filePathLineEdit")->text(), mode == UpdateMode ? initialDir : QString());
    QVERIFY(m_dialogs->prompts.isEmpty());
    QVERIFY(settled(dialog.get()));
    dialog.reset();
}

// The limit of 20 MiB is 20 * 1024 * 1024 = 20971520 bytes. A float of this magnitude can hold
// just the even numbers, so 20971521 rounds to 20971520 and passes, while 20971522 is held exactly
// and is refused.
void TestDialogPreviewApply::pictureFileSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("20 MiB") << qint64(20971520) << true;
    QTest::newRow("one byte more, equal in single precision") << qint64(20971521) << true;
    QTest::newRow("two bytes more") << qint64(20971522) << false;
}

void TestDialogPreviewApply::pictureFileSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, accepted);
    // A real picture padded to the size: the decoder stops at the picture's end.
    QByteArray bytes = encoded(smallPicture(), "PNG");
    // Zero bytes fill the file up to the wanted size, so the limit is tested on the file's length
    // while its picture stays 16 x 8.
    bytes.append(QByteArray(int(size - bytes.size()), '\0'));
    const QString path = writeFile(QStringLiteral("padded.png"), bytes);
    // Lets go of some 20 MB before the dialog reads the same file into memory.
    bytes.clear();
    QCOMPARE(QFileInfo(path).size(), size);

    auto dialog = makeDialog();
    child<QRadioButton>(dialog.get(), "picRadioBtn")->setChecked(true);
    m_dialogs->chosenFiles.enqueue(path);
    child<QPushButton>(dialog.get(), "browsePushBth")->click();
    QCOMPARE(child<QLineEdit>(dialog.get(), "filePathLineEdit")->text(), accepted ? path : QString());
    QCOMPARE(dialog->picture() != nullptr, accepted);
    if (accepted) {
        QVERIFY(m_dialogs->prompts.isEmpty());
    } else {
        QCOMPARE(m_dialogs->prompts.size(), 1);
        // 20971522 bytes are 20.000002 MiB, and the message says 20.1: the size is rounded up to
        // the next tenth, as 20.0 would contradict the limit named in the same sentence. The
        // number follows the default locale, so the test formats it the same way.
        QCOMPARE(m_dialogs->promptValue(0, QStringLiteral("Tips")),
                 QStringLiteral("\"padded.png\" is %1 MB, more than the 20 MB a picture file may have.")
                     .arg(QLocale().toString(20.1, 'f', 1)));
        QCOMPARE(m_dialogs->promptValue(0, QStringLiteral("OKTips")), QStringLiteral("&Comfirm"));
    }
    QVERIFY(settled(dialog.get()));
}

void TestDialogPreviewApply::pictureDecodedByContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // A default QSize is invalid, and pictureDecodedByContent() takes that as the sign that the
    // file must be refused with the given prompt.
    QTest::addColumn<QSize>("picture");  // invalid: refused
    QTest::addColumn<QString>("prompt"); // a refusal names the file and why
    QTest::newRow("JPEG named .png") << "photo.png" << encoded(smallPicture(), "JPEG") << QSize(16, 8) << "";
    QTest::newRow("BMP without extension") << "picture" << encoded(smallPicture(), "BMP") << QSize(16, 8) << "";
    // Orientation 6 asks for a quarter turn, so the stored 16 x 8 picture must arrive as 8 x 16.
    QTest::newRow("EXIF-turned JPEG comes upright")
        << "turned.jpg" << PictureFixtures::withExifOrientation(encoded(smallPicture(), "JPEG"), 6) << QSize(8, 16)
        << "";
    QTest::newRow("text named .png") << "notes.png" << QByteArray("just some text\n") << QSize()
                                     << "\"notes.png\" is not a picture that can be read.";
    QTest::newRow("empty file") << "empty.png" << QByteArray() << QSize() << "\"empty.png\" is empty.";
    // 12000 x 8000 needs 384 MB as 32-bit pixels: more than the core takes.
    const QLocale locale;
    QTest::newRow("small file, huge picture")
        << "huge.png" << PictureFixtures::bilevelPng(QSize(12000, 8000)) << QSize()
        << QStringLiteral("\"huge.png\" is %1 × %2 pixels, more than the %3 million pixels a background picture may "
                          "have.")
               .arg(locale.toString(12000), locale.toString(8000), locale.toString(67.1, 'f', 1));
    // 8000 x 8000 is 64 million pixels, just below the 67.1 million named in the refusal above.
    // The refused picture has 96 million.
    QTest::newRow("large enough picture")
        << "wide.png" << PictureFixtures::bilevelPng(QSize(8000, 8000)) << QSize(8000, 8000) << "";
}

// A good picture is chosen first and the file of the row second, so that a refusal has something
// to preserve. The earlier picture is 4 x 4, a size no row uses, so the size tells which of the
// two the dialog holds.
void TestDialogPreviewApply::pictureDecodedByContent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, picture);
    QFETCH(QString, prompt);
    const QString earlier =
        writeFile(QStringLiteral("earlier.png"), encoded(QImage(4, 4, QImage::Format_RGB32), "PNG"));
    const QString path = writeFile(name, bytes);
    auto dialog = makeDialog();
    child<QRadioButton>(dialog.get(), "picRadioBtn")->setChecked(true);
    // The scripted service hands the files out in the order queued: the first click gets the
    // earlier picture, the second the file under test.
    m_dialogs->chosenFiles.enqueue(earlier);
    m_dialogs->chosenFiles.enqueue(path);
    auto *browse = child<QPushButton>(dialog.get(), "browsePushBth");
    browse->click();
    QCOMPARE(dialog->picture()->size(), QSize(4, 4));
    browse->click();

    auto *shown = child<QLineEdit>(dialog.get(), "filePathLineEdit");
    if (picture.isValid()) {
        QCOMPARE(shown->text(), path);
        QCOMPARE(dialog->picture()->size(), picture);
        QVERIFY(m_dialogs->prompts.isEmpty());
    } else {
        // Refused: the earlier choice stays as it was.
        QCOMPARE(shown->text(), earlier);
        QCOMPARE(dialog->picture()->size(), QSize(4, 4));
        QCOMPARE(m_dialogs->prompts.size(), 1);
        QCOMPARE(m_dialogs->promptValue(0, QStringLiteral("Tips")), prompt);
    }
    QVERIFY(settled(dialog.get()));
}

void TestDialogPreviewApply::applyCallsTheCoreInOrder_data()
{
    // The worker reports 37 percent in both modes. An add shows it as it is, while an update shows
    // half of it, 18.5 cut to 18, because its own reports fill the first half of the bar.
    QTest::addColumn<uint32_t>("mode");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("progress");
    QTest::newRow("add") << uint32_t(AddMode)
                         << QStringList{"notifyBackgroundChangeStarting", "addBackground", "notifyPagesChanged"}
                         << "AddBackGround"
                         << "AddingBackGround... 37%";
    QTest::newRow("update") << uint32_t(UpdateMode)
                            << QStringList{"notifyBackgroundChangeStarting", "updateBackground",
                                           "notifyExistingBackgroundReplaced", "notifyPagesChanged"}
                            << "UpdateBackGround"
                            << "UpdatingBackGround... 18%";
}

// Follows one apply from the OK click to the closed dialog: the order of the core calls, the page
// notice, the life of the progress window, the preview files and the usage events.
void TestDialogPreviewApply::applyCallsTheCoreInOrder()
{
    QFETCH(uint32_t, mode);
    QFETCH(QStringList, calls);
    QFETCH(QString, title);
    QFETCH(QString, progress);
    BackgroundParams existing;
    // Called with the progress sink of the running operation, which makes the dialog show a
    // percentage that the test knows in advance.
    m_document->duringOperation = [](PDFBackground::IProgress *sink) { sink->setProgress(37); };
    auto dialog = makeDialog(mode, &existing);
    child<QComboBox>(dialog.get(), "applyComboBox")->setCurrentIndex(ApplyOddPages);
    QVERIFY(settled(dialog.get()));
    // Drops what the preview has recorded, so that the lists below hold the calls of the apply
    // alone.
    m_document->clearCalls();

    child<QPushButton>(dialog.get(), "btnOk")->click();
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(applyCalls(), calls);
    QCOMPARE(m_document->pageNotices().size(), 1);
    // The notice counts pages from 0 and covers 0 to 9 without a list, although only the odd pages
    // were chosen.
    QCOMPARE(m_document->pageNotices()[0].first, 0);
    QCOMPARE(m_document->pageNotices()[0].last, 9);
    QVERIFY(!m_document->pageNotices()[0].useList);

    QCOMPARE(m_dialogs->progressWindows.size(), 1);
    ScriptedProgressWindow *window = m_dialogs->progressWindows[0];
    QCOMPARE(window->cancelHandler, static_cast<IKPdfCancelExec *>(dialog.get()));
    // The window must be fully set up, with range, value, title and text, before it is shown, so
    // the first six calls are compared in order.
    const QStringList setUp = window->calls.mid(0, 6);
    // title.replace() changes the string in place. A braced list is evaluated from left to right,
    // so the title entry has taken its text before that happens. Swapping the two entries would
    // break the expected title.
    QCOMPARE(setUp,
             (QStringList{"setRange:0-100", "setValue:0", "setOption:true", "setTitle:" + title,
                          "setText:" + title.replace("Add", "Adding").replace("Update", "Updating") + "...", "show"}));
    // Looked for anywhere in the list, since only the first and the last calls have a fixed place.
    QVERIFY(window->calls.contains("setText:" + progress));
    QCOMPARE(window->calls.last(), QStringLiteral("close"));
    // The bar ends full: an update's own reports fill only its first half.
    if (mode == UpdateMode)
        QCOMPARE(window->calls.mid(window->calls.size() - 3, 2),
                 (QStringList{"setText:UpdatingBackGround... 100%", "setValue:100"}));
    QVERIFY(!window->visible);
    // The record the core got says odd pages; the preview files are gone.
    QCOMPARE(dialog->ownRecord().oddPages, 1u);
    QCOMPARE(dialog->ownRecord().evenPages, 0u);
    QCOMPARE(QDir(m_rig->folderPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QVERIFY(child<QPushButton>(dialog.get(), "btnOk")->isEnabled());
    QStringList events;
    for (const auto &event : qAsConst(m_statistics->events))
        events << event.first;
    // The first event comes from the click on OK and the second from the completed apply. A
    // refused or failed apply sends the first one alone, as applyRefusedWithAMessage() and
    // coreFailureIsToldAndChangesNothing() check.
    QCOMPARE(events, (QStringList{"pdf_addevalue_background_winoperate", "pdf_addevalue_background_settings"}));
    QCOMPARE(m_statistics->events[1].second.value("applyto"), QStringLiteral("odd"));
    QCOMPARE(m_statistics->events[1].second.value("source"), QStringLiteral("color"));
}

// Sets the controls away from their opening state and checks the words sent for them. The rotation
// with index 2 becomes rotate-90, for example, and the opacity is sent as the 60 of the spin box,
// not as the 0.6 of the record.
void TestDialogPreviewApply::settingsEventDescribesTheAppliedBackground()
{
    const QString path = writeFile(QStringLiteral("event.png"), encoded(smallPicture(), "PNG"));
    auto dialog = makeDialog();
    QObject *d = dialog.get();
    child<QRadioButton>(d, "picRadioBtn")->setChecked(true);
    m_dialogs->chosenFiles.enqueue(path);
    child<QPushButton>(d, "browsePushBth")->click();
    child<QComboBox>(d, "rotateComboBox")->setCurrentIndex(2);
    child<QSpinBox>(d, "transSpinBox")->setValue(60);
    child<QCheckBox>(d, "checkBox")->setChecked(true);
    child<QComboBox>(d, "vAlienCbox1")->setCurrentIndex(2);
    child<QComboBox>(d, "verUnitComboBox")->setCurrentIndex(0);
    child<QComboBox>(d, "hAlienCbox1")->setCurrentIndex(2);
    child<QComboBox>(d, "applyComboBox")->setCurrentIndex(ApplyOddPages);
    QVERIFY(settled(dialog.get()));
    // Removes the events sent while the dialog was being set up, so that the settings event is the
    // second of exactly two.
    m_statistics->events.clear();

    child<QPushButton>(d, "btnOk")->click();
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(m_statistics->events.size(), 2);
    QCOMPARE(m_statistics->events[1].first, QStringLiteral("pdf_addevalue_background_settings"));
    QHash<QString, QString> sent = m_statistics->events[1].second;
    // This one entry is left out. The rest is compared as a whole, so a missing, additional or
    // renamed entry fails.
    sent.remove(QStringLiteral("_user_type"));
    const QHash<QString, QString> expected{{"source", "file"},
                                           {"rotate", "rotate-90"},
                                           {"opacity", "60"},
                                           {"proportion", "ticked"},
                                           {"vertical_align_options", "button"},
                                           {"vertical_align_unit", "cm"},
                                           {"text_align_options", "right"},
                                           {"text_align_unit", "cm"},
                                           {"applyto", "odd"}};
    QCOMPARE(sent, expected);
}

void TestDialogPreviewApply::chosenPictureReachesTheCore_data()
{
    QTest::addColumn<bool>("takesFiles"); // the document answers IPdfBackgroundSources
    QTest::newRow("as the file's bytes") << true;
    QTest::newRow("as pixels") << false;
}

// The document gets the picture as the file's own bytes when it answers the sources interface, and
// as decoded pixels when it does not. In both cases it must be the picture read at the choice,
// although the file is replaced before OK.
void TestDialogPreviewApply::chosenPictureReachesTheCore()
{
    QFETCH(bool, takesFiles);
    m_document->answersPictureSources = takesFiles;
    // Red over blue: rows taken from the wrong end or a wrong width show.
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    // Kept for the comparison at the end. The file written over it later is the same picture
    // mirrored top to bottom, blue over red, so reading the path again at OK would give other
    // bytes and other pixels.
    const QByteArray chosen = encoded(picture, "PNG");
    const QString path = writeFile(QStringLiteral("photo.png"), chosen);
    auto dialog = makeDialog();
    child<QRadioButton>(dialog.get(), "picRadioBtn")->setChecked(true);
    m_dialogs->chosenFiles.enqueue(path);
    child<QPushButton>(dialog.get(), "browsePushBth")->click();
    QVERIFY(settled(dialog.get()));
    // Changed after the preview: the document still gets the picture the user saw.
    writeFile(QStringLiteral("photo.png"), encoded(picture.mirrored(), "PNG"));
    // The preview may have attached the picture already. Clearing here makes the counts below
    // those of the apply, which must attach it once and in one way.
    m_document->clearCalls();

    child<QPushButton>(dialog.get(), "btnOk")->click();
    QTRY_VERIFY(!dialog->isVisible());
    // The record keeps the file's name without its folder.
    QCOMPARE(dialog->ownRecord().auxText.toQString(), QStringLiteral("photo.png"));
    QCOMPARE(m_document->callCount(QStringLiteral("attachPictureFile")), takesFiles ? 1 : 0);
    QCOMPARE(m_document->callCount(QStringLiteral("attachPicture")), takesFiles ? 0 : 1);
    if (takesFiles) {
        QCOMPARE(m_document->lastPictureFile, chosen);
    } else {
        // Width, height and the rows from the first one, as ARGB32.
        QImage expected;
        QVERIFY(expected.loadFromData(chosen));
        QCOMPARE(m_document->lastPicturePixels, expected.convertToFormat(QImage::Format_ARGB32));
    }
}

void TestDialogPreviewApply::applyRefusedWithAMessage_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("pages");  // empty: all pages
    QTest::addColumn<QString>("prompt"); // empty: the message shows next to the page text
    QTest::newRow("custom pages 0") << false << "0" << QString();
    // Page 3 exists and page 11 does not. One bad entry refuses the whole text, and page 3 is not
    // applied alone.
    QTest::newRow("page past the end") << false << "3,11" << QString();
    QTest::newRow("picture without a file")
        << true << QString() << "Have not select file source. Please click browse to select file source";
}

// A refusal comes before any work: no progress window and no change notice to the core. A bad page
// text is told by the labels beside the field, a missing file by a prompt.
void TestDialogPreviewApply::applyRefusedWithAMessage()
{
    QFETCH(bool, picture);
    QFETCH(QString, pages);
    QFETCH(QString, prompt);
    auto dialog = makeDialog();
    QObject *d = dialog.get();
    if (picture)
        child<QRadioButton>(d, "picRadioBtn")->setChecked(true);
    if (!pages.isEmpty()) {
        child<QLineEdit>(d, "inputpage")->setText(pages);
        child<QComboBox>(d, "applyComboBox")->setCurrentIndex(ApplyCustomPages);
    }
    QVERIFY(settled(dialog.get()));
    child<QPushButton>(d, "btnOk")->click();
    QVERIFY(dialog->isVisible());
    QVERIFY(m_dialogs->progressWindows.isEmpty());
    QCOMPARE(m_document->callCount(QStringLiteral("notifyBackgroundChangeStarting")), 0);
    // The click itself is still counted, with the word confirm, but no settings event follows.
    QCOMPARE(m_statistics->events.size(), 1);
    QCOMPARE(m_statistics->events[0].second.value("win_operate"), QStringLiteral("confirm"));
    if (prompt.isEmpty()) {
        QVERIFY(child<QLabel>(d, "label_6")->isVisible());
        QVERIFY(child<QLabel>(d, "labelErrorInfo_2")->isVisible());
        QCOMPARE(child<QLabel>(d, "labelErrorInfo_2")->text(), QStringLiteral("Please enter a valid page number"));
        QVERIFY(m_dialogs->prompts.isEmpty());
        // Going back into the page text puts the error away.
        child<QLineEdit>(d, "inputpage")->setFocus();
        // Delivers the focus change to the dialog, which hides the two labels in answer to it.
        QApplication::processEvents();
        QTRY_VERIFY(!child<QLabel>(d, "label_6")->isVisible());
        QVERIFY(!child<QLabel>(d, "labelErrorInfo_2")->isVisible());
    } else {
        QCOMPARE(m_dialogs->prompts.size(), 1);
        QCOMPARE(m_dialogs->promptValue(0, QStringLiteral("Tips")), prompt);
        QCOMPARE(m_dialogs->promptValue(0, QStringLiteral("OKTips")), QStringLiteral("&Comfirm"));
    }
}

// Cancelling is a request and not an abort: the operation sees the flag and returns, the
// completion still sends its page notice, and the dialog then closes as rejected.
void TestDialogPreviewApply::cancelInProgressWindowRejects()
{
    // Atomic because the operation sets it on the worker while the test polls it on the main
    // thread.
    std::atomic<bool> started{false};
    m_document->duringOperation = [&started](PDFBackground::IProgress *sink) {
        started = true;
        QElapsedTimer waited;
        waited.start();
        // Waits for the cancel, but for five seconds at most, so that a cancel that does not
        // arrive fails the test instead of hanging it.
        while (!sink->cancelRequested.load() && waited.elapsed() < 5000)
            QThread::msleep(1);
    };
    auto dialog = makeDialog();
    QVERIFY(settled(dialog.get()));
    auto *ok = child<QPushButton>(dialog.get(), "btnOk");
    ok->click();
    QTRY_VERIFY(started.load());
    QVERIFY(!ok->isEnabled());
    // value(0) gives a null pointer when no window was made, so the next check fails cleanly where
    // an index access would not.
    ScriptedProgressWindow *window = m_dialogs->progressWindows.value(0);
    QVERIFY(window && window->visible);

    // While the worker runs the dialog stays: cancel, close and Escape are refused.
    child<QPushButton>(dialog.get(), "btnCancel")->click();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    dialog->reject();
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isApplying());

    // Goes through the handler the dialog gave to the progress window, the same way a cancel
    // button in that window would take.
    QCOMPARE(window->cancelHandler->cancel(), S_OK);
    QVERIFY(dialog->isCancelled());
    // OK is enabled as soon as the cancel is taken. The dialog itself closes later, once the
    // worker has come back.
    QVERIFY(ok->isEnabled());
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // The completion ran in full all the same.
    QCOMPARE(applyCalls(), (QStringList{"notifyBackgroundChangeStarting", "addBackground", "notifyPagesChanged"}));
    QVERIFY(!window->visible);
}

void TestDialogPreviewApply::coreFailureIsToldAndChangesNothing_data()
{
    QTest::addColumn<uint32_t>("mode");
    QTest::addColumn<HRESULT>("status");
    QTest::addColumn<QString>("tips");
    // A refusal for lack of permission has a sentence of its own. The other failure shown here,
    // E_FAIL, is told with its code as eight hexadecimal digits.
    QTest::newRow("add refused")
        << uint32_t(AddMode) << E_ACCESSDENIED
        << "The background could not be added. The document's permissions do not allow changing it.";
    QTest::newRow("update failed") << uint32_t(UpdateMode) << E_FAIL
                                   << "The background could not be updated. The PDF core reported error 0x80004005; "
                                      "the document is unchanged.";
}

// A failed operation must leave the dialog usable: one prompt with the reason, OK enabled again,
// the progress window hidden, and none of the notices that would announce a change to the
// document.
void TestDialogPreviewApply::coreFailureIsToldAndChangesNothing()
{
    QFETCH(uint32_t, mode);
    QFETCH(HRESULT, status);
    QFETCH(QString, tips);
    BackgroundParams existing;
    // Both modes get the same answer, since the two handlers have one signature, and the mode of
    // the row decides which of them is called.
    m_document->onAddBackground = [status](BackgroundParams *, const std::vector<int32_t> &) { return status; };
    m_document->onUpdateBackground = m_document->onAddBackground;
    auto dialog = makeDialog(mode, &existing);
    QVERIFY(settled(dialog.get()));
    m_document->clearCalls();
    m_statistics->events.clear();

    child<QPushButton>(dialog.get(), "btnOk")->click();
    QTRY_VERIFY(!dialog->isApplying());
    // The prompt may follow the end of the apply by a moment, so it is waited for as well.
    QTRY_COMPARE(m_dialogs->prompts.size(), 1);
    QCOMPARE(m_dialogs->promptValue(0, QStringLiteral("Tips")), tips);
    QCOMPARE(m_dialogs->promptValue(0, QStringLiteral("OKTips")), QStringLiteral("&Comfirm"));
    // No page notice, no replaced-background notice, no settings event; the dialog stays
    // open with its settings, ready for another try.
    QCOMPARE(applyCalls(), (QStringList{"notifyBackgroundChangeStarting",
                                        mode == UpdateMode ? "updateBackground" : "addBackground"}));
    QVERIFY(m_document->pageNotices().isEmpty());
    QCOMPARE(m_statistics->events.size(), 1);
    QCOMPARE(m_statistics->events[0].second.value("win_operate"), QStringLiteral("confirm"));
    QVERIFY(dialog->isVisible());
    QVERIFY(child<QPushButton>(dialog.get(), "btnOk")->isEnabled());
    QVERIFY(!m_dialogs->progressWindows.value(0)->visible);
}

// The record can lag behind the controls while a preview is drawing. OK must collect them again:
// the preview holds 40, the slider shows 60, and 0.6 has to reach the core.
void TestDialogPreviewApply::applyTakesTheControlsAsShown()
{
    // Written on the worker and read here. The starting value lies outside the range of an
    // opacity, so a handler that was not called cannot look like a result.
    std::atomic<float> applied{-1.0f};
    m_document->onAddBackground = [&applied](BackgroundParams *record, const std::vector<int32_t> &) {
        applied = record->opacity;
        return S_OK;
    };
    auto dialog = makeDialog();
    QVERIFY(settled(dialog.get()));
    // Held only after the first preview has finished, so that the worker stops in the refresh for
    // 40 and the change to 60 is left waiting.
    m_rig->hold();
    auto *slider = child<QSlider>(dialog.get(), "tranHslider");
    slider->setValue(40);
    QTRY_VERIFY(m_rig->isWorkerHeld());
    slider->setValue(60); // owed to a refresh that has not started
    QVERIFY(dialog->isPreviewPending());
    // The apply waits for the preview that is drawing; let it finish from elsewhere.
    std::thread releaser([this] {
        // The click on OK blocks this thread until the preview has ended, so the release must come
        // from another one. The pause gives the click time to begin waiting before the worker is
        // let go.
        QThread::msleep(50);
        m_rig->release();
    });
    child<QPushButton>(dialog.get(), "btnOk")->click();
    // A std::thread that is still joinable when destroyed ends the program, so it is joined before
    // the checks that can leave the function.
    releaser.join();
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(applied.load(), 0.6f);
}

// The worker reads the record during an apply, so a control moved meanwhile must not be collected
// into it. The request stays pending, and as the dialog then closes, it is not carried out at all.
void TestDialogPreviewApply::refreshDuringApplyLeavesTheRecordAlone()
{
    std::atomic<bool> started{false}, finish{false};
    m_document->duringOperation = [&](PDFBackground::IProgress *) {
        started = true;
        QElapsedTimer waited;
        waited.start();
        while (!finish.load() && waited.elapsed() < 5000)
            QThread::msleep(1);
    };
    const QString path = writeFile(QStringLiteral("picture.png"), encoded(smallPicture(), "PNG"));
    auto dialog = makeDialog();
    child<QRadioButton>(dialog.get(), "picRadioBtn")->setChecked(true);
    m_dialogs->chosenFiles.enqueue(path);
    child<QPushButton>(dialog.get(), "browsePushBth")->click();
    QVERIFY(settled(dialog.get()));
    child<QPushButton>(dialog.get(), "btnOk")->click();
    QTRY_VERIFY(started.load());
    // These three values are taken while the worker is inside the operation. Whatever differs
    // after the slider moves would be a change made under it.
    const int attached = m_document->callCount(QStringLiteral("attachPicture"));
    const int opened = m_core->openedPaths.size();
    const float opacity = dialog->ownRecord().opacity;

    child<QSlider>(dialog.get(), "tranHslider")->setValue(25);
    // Runs the event loop for a while, so that a refresh that was wrongly started would have time
    // to show.
    QTest::qWait(50);
    // Held back: no new picture handle, no new collection under the worker.
    QVERIFY(dialog->isPreviewPending());
    QCOMPARE(m_document->callCount(QStringLiteral("attachPicture")), attached);
    QCOMPARE(m_core->openedPaths.size(), opened);
    QCOMPARE(dialog->ownRecord().opacity, opacity);

    finish = true;
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // Still the same count after closing: the pending refresh was dropped and not caught up at the
    // end of the apply.
    QCOMPARE(m_core->openedPaths.size(), opened);
}

void TestDialogPreviewApply::escapeCloses()
{
    auto dialog = makeDialog();
    QVERIFY(settled(dialog.get()));
    auto *radio = child<QRadioButton>(dialog.get(), "colorRadioBtn");
    // The keys go to a radio button, which has no use of its own for Return or Escape, so they
    // pass on to the dialog.
    radio->setFocus();
    // Return does nothing here: no default button is pressed.
    QTest::keyClick(radio, Qt::Key_Return);
    QVERIFY(dialog->isVisible());
    QVERIFY(m_document->callCount(QStringLiteral("notifyBackgroundChangeStarting")) == 0);
    QTest::keyClick(radio, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(m_statistics->events.size(), 1);
    // Leaving by Escape is counted as a close and sends no settings event. The preview files are
    // removed here as they are after Cancel.
    QCOMPARE(m_statistics->events[0].second.value("win_operate"), QStringLiteral("close"));
    QCOMPARE(QDir(m_rig->folderPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestDialogPreviewApply::wOpensTheFileDialogOnlyForAPicture_data()
{
    QTest::addColumn<bool>("picture");
    QTest::newRow("colour source") << false;
    QTest::newRow("picture source") << true;
}

// W stands for the browse button, which matters just for a picture. With the colour source the key
// must do nothing. No file is queued, so the request in the picture row ends as cancelled.
void TestDialogPreviewApply::wOpensTheFileDialogOnlyForAPicture()
{
    QFETCH(bool, picture);
    auto dialog = makeDialog();
    auto *radio = child<QRadioButton>(dialog.get(), picture ? "picRadioBtn" : "colorRadioBtn");
    radio->setChecked(true);
    radio->setFocus();
    QTest::keyClick(radio, Qt::Key_W);
    QCOMPARE(m_dialogs->openFileRequests.size(), picture ? 1 : 0);
    QVERIFY(settled(dialog.get()));
}

// The same letter is text in an input field and a shortcut elsewhere. F is typed into the page
// field first and must not change the source, then pressed on a radio button, where it selects the
// picture source.
void TestDialogPreviewApply::lettersActOnlyWhenTheFocusLeavesThem()
{
    auto dialog = makeDialog();
    QObject *d = dialog.get();
    child<QLineEdit>(d, "inputpage")->setText(QString());
    child<QComboBox>(d, "applyComboBox")->setCurrentIndex(ApplyCustomPages);
    auto *pages = child<QLineEdit>(d, "inputpage");
    pages->setFocus();
    QTest::keyClick(pages, Qt::Key_F);
    QCOMPARE(pages->text(), QStringLiteral("f"));
    QVERIFY(child<QRadioButton>(d, "colorRadioBtn")->isChecked());

    auto *radio = child<QRadioButton>(d, "colorRadioBtn");
    radio->setFocus();
    QTest::keyClick(radio, Qt::Key_F);
    QVERIFY(child<QRadioButton>(d, "picRadioBtn")->isChecked());
    auto *relative = child<QCheckBox>(d, "checkBox");
    // Remembered instead of assumed, so the test does not depend on how the box starts. L is
    // pressed twice, and the spin box must be enabled exactly when the box is ticked.
    const bool before = relative->isChecked();
    QTest::keyClick(dialog.get(), Qt::Key_L);
    QCOMPARE(relative->isChecked(), !before);
    QCOMPARE(child<QSpinBox>(d, "pageProSpinBox")->isEnabled(), !before);
    QTest::keyClick(dialog.get(), Qt::Key_L);
    QCOMPARE(relative->isChecked(), before);
    QCOMPARE(child<QSpinBox>(d, "pageProSpinBox")->isEnabled(), before);
    QTest::keyClick(dialog.get(), Qt::Key_C);
    QVERIFY(child<QRadioButton>(d, "colorRadioBtn")->isChecked());
    QTest::keyClick(dialog.get(), Qt::Key_Z);
    // Z and A move the focus instead of changing a value. The focus is waited for, as it may
    // arrive a little later than the key.
    QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(d, "hAlienCbox1"));
    QTest::keyClick(dialog.get(), Qt::Key_A);
    QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(d, "applyComboBox"));
    QVERIFY(settled(dialog.get()));
}

void TestDialogPreviewApply::tipIcons_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QString>("tip");
    const QString rotation = QStringLiteral("input 30 means rotate 30 degrees to the left\n"
                                            "input -120 means rotate 120 degrees to the right");
    QTest::newRow("rotation, inside") << "label_3" << true << rotation;
    QTest::newRow("rotation, released outside") << "label_3" << false << QString();
    QTest::newRow("pages, inside") << "label_2" << true
                                   << "input 1,3 means add watermark in no.1 and no.3\n"
                                      "input 5-9 means add watermark in pages from no.5 to no.9";
}

// Releasing the mouse on a tip icon shows its text, and releasing it away from the icon shows
// nothing. The events are handed straight to the dialog's event filter, so the return value can be
// checked too.
void TestDialogPreviewApply::tipIcons()
{
    QFETCH(QString, icon);
    QFETCH(bool, inside);
    QFETCH(QString, tip);
    auto dialog = makeDialog();
    // Custom rotation and custom pages bring up the two icons with their fields. Without these
    // choices the visibility check below would fail.
    child<QComboBox>(dialog.get(), "rotateComboBox")->setCurrentIndex(3);
    child<QComboBox>(dialog.get(), "applyComboBox")->setCurrentIndex(ApplyCustomPages);
    // The tooltip is shared by the whole application, so one left from an earlier row must be gone
    // before this row looks for its own.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    auto *label = child<QLabel>(dialog.get(), qPrintable(icon));
    QVERIFY(label->isVisible());
    // Positions are relative to the label. The second lies beyond its edge, as when the button is
    // pressed on the icon and let go elsewhere.
    const QPoint at = inside ? QPoint(5, 5) : QPoint(30, 30);
    QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // The release is consumed in both cases, inside and outside. The press below is not, and goes
    // on to the label.
    QVERIFY(dialog->eventFilter(label, &release));
    if (tip.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tip);
    }
    // Other events go on to the label.
    QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QVERIFY(!dialog->eventFilter(label, &press));
    QToolTip::hideText();
    QVERIFY(settled(dialog.get()));
}

// Provides main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestDialogPreviewApply)
#include "tst_dialogpreviewapply.moc"
