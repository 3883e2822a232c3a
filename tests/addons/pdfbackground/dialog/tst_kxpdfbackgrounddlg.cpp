// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/kpdfbgcolorcombobox.h"
#include "dialog/kxpdfbackgrounddlg.h"
#include "dialog/kxpdfbackgrounddpilayout.h"
#include "dialog/kxpdfbackgroundparentdialog.h"
#include "dialog/kxpdftouchcombobox.h"
#include "record/applyrangekind.h"
#include "record/backgroundparams.h"

#include "dialogtesthost.h"
#include "recordingpdfcore.h"
#include "recordingpdfdocument.h"
#include "previewrig.h"
#include "scripteddialogservice.h"
#include "testhostconfig.h"

#include "base/comptr.h"
#include "shell/ikview.h"
#include "shell/kxmainwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// A record as the core would report a found background.
struct RecordSpec
{
    // 0 is a plain colour and 1 a picture.
    uint32_t sourceType = 0;
    bool hasPicture = false;
    QColor color = Qt::white;
    // The sign carries the kind of scale: negative is relative to the page, positive is not. The
    // magnitude is the factor, so -0.5 is 50 % of the page and 2.0 is shown as 200.
    float scale = -1.0f;
    int rotation = 0;
    float opacity = 1.0f;
    // For 0 to 2 these values equal the item index of the alignment boxes, with 1 the middle item.
    uint32_t verticalAlign = 1, horizontalAlign = 1;
    float verticalOffset = 0, horizontalOffset = 0;
    uint32_t unit = OffsetUnitCentimetre;
    // Both flags set means all pages, one flag means only even or only odd pages. With both at 0,
    // the range text decides whether custom pages are chosen.
    uint32_t evenPages = 1, oddPages = 1;
    QString rangeText;
};

// What the controls show once the dialog is set up.
struct Shown
{
    // The defaults describe the add dialog on the host's ten-page document, so a data row only has
    // to change what its record makes different.
    QString title;
    bool colorSource = true;
    // Upper-case hex without the leading #. An empty string tells initialValues() to skip the
    // colour check.
    QString colorCode = QStringLiteral("FFFFFF");
    QString path;
    // The items are 90 degrees at 0, no rotation at 1, -90 degrees at 2 and a custom angle at 3.
    // Only item 3 shows the spin box.
    int rotateItem = 1;
    bool customRotation = false;
    int rotateValue = 0;
    int transparency = 100;
    bool relative = false;
    int relativeValue = 100;
    int verticalItem = 1, horizontalItem = 1;
    int verticalValue = 0, horizontalValue = 0;
    // The order of the unit items is not that of the record's unit values: the rows below expect
    // centimetre at 0, percent at 2 and millimetre at 3.
    int unitItem = 0;
    int applyItem = 0;
    // The page field holds this text even while another page choice keeps it hidden.
    QString pageText = QStringLiteral("1-1");
};

} // namespace

// QTest::addColumn() and QFETCH store these types in a QVariant and need them declared. The macro
// specialises a Qt template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(RecordSpec)
Q_DECLARE_METATYPE(Shown)

class TestKxPdfBackGroundDlg : public DialogTestHost
{
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() by name around each test function and also around each
    // data row, so each row goes through its own host set-up and tear-down.
    void init();
    void cleanup();

    void customPageText_data();
    void customPageText();
    void customPagesNeedADocument();
    void evenPagesOnShortDocuments_data();
    void evenPagesOnShortDocuments();
    void switchingKindEmptiesListAndHidesCustomWidgets();
    void initialValues_data();
    void initialValues();
    void pictureSourceTicksRelativeSize();
    void rotationClampsTo360_data();
    void rotationClampsTo360();
    void unitsFollowEachOther();
    void collectionOfEdgeValues();
    void lostPictureIsReportedAndPreviewsWhite();
    void pageNavigationAtTheEnds_data();
    void pageNavigationAtTheEnds();
    void widgetTreeContract();
    void styleSheetScaling_data();
    void styleSheetScaling();
    void firstShowScalesOnce_data();
    void firstShowScalesOnce();
    void dragOffset();
    void buttonsShowTheirTextsWhole_data();
    void buttonsShowTheirTextsWhole();
    void closedDialogsLeaveNoWidget_data();
    void closedDialogsLeaveNoWidget();

private:
    // A null record is allowed in both modes; several update tests below pass none. A record that
    // is passed should outlive the dialog, as it does in initialValues(), where it is declared
    // first.
    std::unique_ptr<KxPdfBackGroundDlg> makeDialog(uint32_t mode = AddMode, BackgroundParams *existing = nullptr)
    {
        return std::make_unique<KxPdfBackGroundDlg>(nullptr, KxPdfBackGroundMode(mode), existing);
    }
    // Types the text first: the switch to Custom then starts from an empty list.
    static void chooseCustomPages(KxPdfBackGroundDlg *dialog, const QString &text)
    {
        child<QLineEdit>(dialog, "inputpage")->setText(text);
        child<QComboBox>(dialog, "applyComboBox")->setCurrentIndex(ApplyCustomPages);
    }
};

void TestKxPdfBackGroundDlg::init()
{
    setUpHost();
}

void TestKxPdfBackGroundDlg::cleanup()
{
    tearDownHost();
}

void TestKxPdfBackGroundDlg::customPageText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // This is the list the dialog holds whether or not the text is valid. The indexes count from
    // zero, so page 1 is index 0.
    QTest::addColumn<PageIndexList>("pages");

    // The two characters are built from their code points, which keeps the source file plain
    // ASCII.
    const QString emDash(QChar(0x2014));
    const QString wideComma(QChar(0xFF0C));
    QTest::newRow("single range") << "1-1" << true << PageIndexList{0};
    // Single pages 1 and 3 become 0 and 2, and the range 5-9 becomes 4 to 8, both ends included.
    QTest::newRow("list and range") << "1,3,5-9" << true << PageIndexList{0, 2, 4, 5, 6, 7, 8};
    // A range written backwards is turned round, so its pages still come out in ascending order.
    QTest::newRow("backwards range") << "9-5" << true << PageIndexList{4, 5, 6, 7, 8};
    QTest::newRow("full-width comma") << "3" + wideComma + "5" << true << PageIndexList{2, 4};
    QTest::newRow("one em dash") << "5" + emDash + "9" << true << PageIndexList{4, 5, 6, 7, 8};
    // A pair of em dashes counts as one range sign, not as a chain of two ranges.
    QTest::newRow("two em dashes") << "5" + emDash + emDash + "9" << true << PageIndexList{4, 5, 6, 7, 8};
    QTest::newRow("duplicates kept") << "1,1" << true << PageIndexList{0, 0};
    // Parts are appended as written and nothing is sorted or merged: 2-4 gives 1, 2, 3 and then
    // page 3 adds a second 2.
    QTest::newRow("written order kept") << "2-4,3" << true << PageIndexList{1, 2, 3, 2};
    // The host document has ten pages, so 10 is the highest number that is still valid.
    QTest::newRow("last page") << "10" << true << PageIndexList{9};
    QTest::newRow("empty") << "" << false << PageIndexList{};
    QTest::newRow("zero") << "0" << false << PageIndexList{};
    QTest::newRow("leading zero") << "01" << false << PageIndexList{};
    QTest::newRow("range to zero") << "1-0" << false << PageIndexList{};
    QTest::newRow("chain of ranges") << "1-3-5" << false << PageIndexList{};
    // Unlike the same chain with hyphens, this one leaves an entry in the list. It is -1, the
    // index that page 0 would have.
    QTest::newRow("chain with em dashes") << "1" + emDash + "5" + emDash + "9" << false << PageIndexList{-1};
    QTest::newRow("trailing hyphen") << "1-" << false << PageIndexList{};
    QTest::newRow("trailing full-width comma") << "1" + wideComma << false << PageIndexList{};
    QTest::newRow("trailing comma") << "1," << false << PageIndexList{};
    // The missing end acts like page 0: the range runs from 0 to 1 and gives -1 and 0, then page 5
    // adds 4. The list alone cannot tell that the text was bad, so the validity result has to be
    // asked as well.
    QTest::newRow("open range end") << "1-,5" << false << PageIndexList{-1, 0, 4};
    // The same happens here: 0 to 5 gives the indexes -1 to 4.
    QTest::newRow("open em dash end") << "5" + emDash << false << PageIndexList{-1, 0, 1, 2, 3, 4};
    QTest::newRow("space") << "1, 3" << false << PageIndexList{};
    QTest::newRow("semicolon") << "1;3" << false << PageIndexList{};
    QTest::newRow("letter") << "1a" << false << PageIndexList{};
    QTest::newRow("full-width digit") << "1" + QString(QChar(0xFF13)) << false << PageIndexList{-1};
    // The index is kept although the document ends at index 9. Only the validity check rejects it.
    QTest::newRow("page past the end") << "15" << false << PageIndexList{14};
    // The eighth digit is dropped: 1234567 less one is 1234566.
    QTest::newRow("eight digits read as seven") << "12345678" << false << PageIndexList{1234566};
    // The range stops one page past the end instead of growing to millions of entries.
    QTest::newRow("huge range") << "1-9999999" << false << PageIndexList{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Turned round, the range starts at 9999990, which is already past the end, so it stops after
    // that single entry.
    QTest::newRow("huge range start") << "9999999-9999990" << false << PageIndexList{9999989};
}

void TestKxPdfBackGroundDlg::customPageText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(PageIndexList, pages);

    // The default document and add mode are enough here, because the result depends on the text
    // and the page count only.
    auto dialog = makeDialog();
    chooseCustomPages(dialog.get(), text);
    QCOMPARE(dialog->isInputPagesValid(), valid);
    // The list is compared for the invalid rows too, which pins what a caller would get by reading
    // it without asking isInputPagesValid() first.
    QCOMPARE(dialog->pageIndexList(), pages);
}

void TestKxPdfBackGroundDlg::customPagesNeedADocument()
{
    auto dialog = makeDialog();
    chooseCustomPages(dialog.get(), QStringLiteral("1"));
    QVERIFY(dialog->isInputPagesValid());
    collected(dialog.get()); // no preview worker may be asking for the document meanwhile
    m_core->setDocument(nullptr);
    // Neither the text nor the choice has changed since the first check. The answer follows the
    // document at the time of the call, so it must not be cached.
    QVERIFY(!dialog->isInputPagesValid());
}

void TestKxPdfBackGroundDlg::evenPagesOnShortDocuments_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<uint32_t>("odd");
    // A one-page document has no even page. Keeping the odd flag set leaves its only page covered,
    // where an even-only record would match nothing.
    QTest::newRow("one page keeps its background") << 1 << 1u;
    QTest::newRow("two pages") << 2 << 0u;
}

void TestKxPdfBackGroundDlg::evenPagesOnShortDocuments()
{
    QFETCH(int, pages);
    QFETCH(uint32_t, odd);
    // The page count is set before the dialog is built, so the dialog sees it from construction
    // on.
    m_document->pages = pages;
    auto dialog = makeDialog();
    child<QComboBox>(dialog.get(), "applyComboBox")->setCurrentIndex(ApplyEvenPages);

    // The record starts with a leftover range text to prove that fillPageSelection() clears it. If
    // it stayed, the record would carry a custom range next to its even and odd flags.
    BackgroundParams record;
    record.pageRangeText = KWideString(QStringLiteral("1-3"));
    dialog->fillPageSelection(record);
    QCOMPARE(record.evenPages, 1u);
    QCOMPARE(record.oddPages, odd);
    // Neither index names a page for this choice, and both have to read -1 whatever the page
    // count.
    QCOMPARE(record.pageIndex1, -1);
    QCOMPARE(record.pageIndex2, -1);
    QVERIFY(record.pageRangeText.isEmpty());
}

void TestKxPdfBackGroundDlg::switchingKindEmptiesListAndHidesCustomWidgets()
{
    auto dialog = makeDialog();
    // isVisible() is false for a child of a hidden window, so without this call the visibility
    // checks below would prove nothing.
    dialog->show();
    chooseCustomPages(dialog.get(), QStringLiteral("2,3"));
    // The field was filled before the switch to custom pages, so the switch itself has to read the
    // text into the list.
    QCOMPARE(dialog->pageIndexList(), (PageIndexList{1, 2}));
    QVERIFY(child<QLineEdit>(dialog.get(), "inputpage")->isVisible());

    // An invalid text prepares the message but neither shows it nor disables OK.
    child<QLineEdit>(dialog.get(), "inputpage")->setText(QStringLiteral("0"));
    QCOMPARE(child<QLabel>(dialog.get(), "labelErrorInfo_2")->text(),
             QStringLiteral("Please enter a valid page number"));
    QVERIFY(!child<QLabel>(dialog.get(), "labelErrorInfo_2")->isVisible());
    QVERIFY(child<QPushButton>(dialog.get(), "btnOk")->isEnabled());

    child<QComboBox>(dialog.get(), "applyComboBox")->setCurrentIndex(ApplyOddPages);
    // The text field still holds its text, but the list must not, or stale custom pages could
    // travel with another choice.
    QVERIFY(dialog->pageIndexList().isEmpty());
    for (const char *name : {"inputpage", "labelPageCount", "labelExample", "labelErrorInfo_2", "label_6", "label_2"})
        QVERIFY2(!child<QWidget>(dialog.get(), name)->isVisible(), name);
}

void TestKxPdfBackGroundDlg::initialValues_data()
{
    // Each row pairs a record with the controls expected from it. initialValues() copies the
    // record into a BackgroundParams, opens the dialog on it and compares control by control.
    QTest::addColumn<uint32_t>("mode");
    QTest::addColumn<RecordSpec>("record");
    QTest::addColumn<Shown>("shown");

    Shown add;
    add.title = QStringLiteral("AddBackGround");
    // The record's scale is -1 here as well, yet the relative box is expected unticked. In add
    // mode the record does not set the controls, whereas an update with the same scale ticks the
    // box.
    QTest::newRow("add mode defaults") << uint32_t(AddMode) << RecordSpec{} << add;

    RecordSpec red;
    red.color = QColor(255, 0, 0);
    red.opacity = 0.6f;
    red.rotation = 90;
    red.verticalAlign = 2;
    red.horizontalAlign = 2;
    red.verticalOffset = 2;
    red.horizontalOffset = 3;
    red.unit = OffsetUnitMillimetre;
    // Only the odd flag is left at 1, which is why the row expects the odd pages item.
    red.evenPages = 0;
    Shown redShown;
    redShown.title = QStringLiteral("UpdateBackGround");
    redShown.colorCode = QStringLiteral("FF0000");
    redShown.rotateItem = 0;
    // The opacity of 0.6 is shown as a whole percentage.
    redShown.transparency = 60;
    redShown.verticalItem = redShown.horizontalItem = 2;
    redShown.verticalValue = 2;
    redShown.horizontalValue = 3;
    redShown.unitItem = 3;
    redShown.applyItem = ApplyOddPages;
    redShown.relative = true; // a negative scale is shown as relative to the page
    QTest::newRow("update colour") << uint32_t(UpdateMode) << red << redShown;

    RecordSpec picture;
    picture.sourceType = 1;
    picture.hasPicture = true;
    // The minus sign ticks the relative box and the magnitude becomes 50 in its spin box.
    picture.scale = -0.5f;
    // 45 is none of the fixed angles, so it selects the custom item and appears in the spin box.
    picture.rotation = 45;
    picture.evenPages = 1;
    picture.oddPages = 0;
    Shown pictureShown;
    pictureShown.title = QStringLiteral("UpdateBackGround");
    pictureShown.colorSource = false;
    pictureShown.colorCode = QString(); // the picker keeps its automatic white
    // The record carries picture data but no file name, so the field shows this placeholder in
    // place of a path.
    pictureShown.path = QStringLiteral("<Current Image>");
    pictureShown.rotateItem = 3;
    pictureShown.customRotation = true;
    pictureShown.rotateValue = 45;
    pictureShown.relative = true;
    pictureShown.relativeValue = 50;
    pictureShown.applyItem = ApplyEvenPages;
    QTest::newRow("update picture") << uint32_t(UpdateMode) << picture << pictureShown;

    // The record still says picture, so the picture source stays selected. Without data there is
    // nothing for the placeholder to refer to, and the path stays empty.
    RecordSpec lostPicture = picture;
    lostPicture.hasPicture = false;
    Shown lostShown = pictureShown;
    lostShown.path = QString();
    QTest::newRow("update picture without data") << uint32_t(UpdateMode) << lostPicture << lostShown;

    RecordSpec custom;
    // With both page flags at 0, a range text that is not empty selects custom pages.
    custom.rangeText = QStringLiteral("1,3,5-9");
    // A positive scale leaves the relative box unticked. The spin box is then disabled but still
    // shows 200.
    custom.scale = 2.0f;
    custom.rotation = -90;
    custom.evenPages = custom.oddPages = 0;
    Shown customShown;
    customShown.title = QStringLiteral("UpdateBackGround");
    customShown.rotateItem = 2;
    customShown.applyItem = ApplyCustomPages;
    customShown.pageText = QStringLiteral("1,3,5-9");
    customShown.relativeValue = 200;
    QTest::newRow("update custom pages") << uint32_t(UpdateMode) << custom << customShown;

    // This record has values the controls cannot represent. No page flags and no range text leave
    // the first apply item, and a horizontal alignment of 7 matches no item, so the middle one
    // stays.
    RecordSpec neither;
    neither.evenPages = neither.oddPages = 0;
    neither.verticalAlign = 0;
    neither.horizontalAlign = 7;
    neither.unit = OffsetUnitPercent;
    // The offset boxes hold whole numbers, so -2.5 is shown as -2.
    neither.verticalOffset = -2.5f;
    Shown neitherShown;
    neitherShown.title = QStringLiteral("UpdateBackGround");
    neitherShown.relative = true;
    neitherShown.verticalItem = 0;
    neitherShown.unitItem = 2;
    neitherShown.verticalValue = -2;
    QTest::newRow("update no page flags") << uint32_t(UpdateMode) << neither << neitherShown;
}

void TestKxPdfBackGroundDlg::initialValues()
{
    QFETCH(uint32_t, mode);
    QFETCH(RecordSpec, record);
    QFETCH(Shown, shown);

    int pictureHandle = 0;
    BackgroundParams existing;
    existing.sourceType = record.sourceType;
    // Only whether the pointer is null matters to this test. It points to a local integer, so
    // nothing may treat it as a real picture or release it.
    existing.imageData = record.hasPicture ? &pictureHandle : nullptr;
    // QColor returns components from 0 to 1 as double or float, depending on the Qt version, and
    // the record stores float.
    existing.red = float(record.color.redF());
    existing.green = float(record.color.greenF());
    existing.blue = float(record.color.blueF());
    existing.scale = record.scale;
    existing.rotation = record.rotation;
    existing.opacity = record.opacity;
    existing.verticalAlign = record.verticalAlign;
    existing.horizontalAlign = record.horizontalAlign;
    existing.verticalOffset = record.verticalOffset;
    existing.horizontalOffset = record.horizontalOffset;
    existing.offsetUnit = record.unit;
    existing.evenPages = record.evenPages;
    existing.oddPages = record.oddPages;
    existing.pageRangeText = KWideString(record.rangeText);

    auto dialog = makeDialog(mode, &existing);
    // Several checks below use isVisible(), which needs the window itself to be shown.
    dialog->show();
    QObject *d = dialog.get();
    QCOMPARE(child<QLabel>(d, "hintlabel")->text(), shown.title);
    QCOMPARE(child<QRadioButton>(d, "colorRadioBtn")->isChecked(), shown.colorSource);
    QCOMPARE(child<QRadioButton>(d, "picRadioBtn")->isChecked(), !shown.colorSource);
    auto *picker = child<KPdfBgColorCombobox>(d, "colorComboBox");
    QCOMPARE(picker->isEnabled(), shown.colorSource);
    // QColor::name() gives "#ff0000", so the # is cut off and the rest put in upper case before it
    // is compared with "FF0000".
    if (!shown.colorCode.isEmpty())
        QCOMPARE(picker->currentColor().toQColor().name().mid(1).toUpper(), shown.colorCode);
    QCOMPARE(child<QLineEdit>(d, "filePathLineEdit")->text(), shown.path);
    QCOMPARE(child<QLineEdit>(d, "filePathLineEdit")->isEnabled(), !shown.colorSource);
    QCOMPARE(child<QPushButton>(d, "browsePushBth")->isEnabled(), !shown.colorSource);
    QCOMPARE(child<QComboBox>(d, "rotateComboBox")->currentIndex(), shown.rotateItem);
    QCOMPARE(child<QSpinBox>(d, "rotateSpinBox")->isVisible(), shown.customRotation);
    QCOMPARE(child<QLabel>(d, "label_3")->isVisible(), shown.customRotation);
    QCOMPARE(child<QSpinBox>(d, "rotateSpinBox")->value(), shown.rotateValue);
    QCOMPARE(child<QSpinBox>(d, "transSpinBox")->value(), shown.transparency);
    QCOMPARE(child<QSlider>(d, "tranHslider")->value(), shown.transparency);
    QCOMPARE(child<QCheckBox>(d, "checkBox")->isChecked(), shown.relative);
    // The percentage can be edited only while the relative box is ticked, so both follow the same
    // expected value.
    QCOMPARE(child<QSpinBox>(d, "pageProSpinBox")->isEnabled(), shown.relative);
    QCOMPARE(child<QSpinBox>(d, "pageProSpinBox")->value(), shown.relativeValue);
    QCOMPARE(child<QComboBox>(d, "vAlienCbox1")->currentIndex(), shown.verticalItem);
    QCOMPARE(child<QComboBox>(d, "hAlienCbox1")->currentIndex(), shown.horizontalItem);
    QCOMPARE(child<QSpinBox>(d, "verSpinBox")->value(), shown.verticalValue);
    QCOMPARE(child<QSpinBox>(d, "horiSpinBox")->value(), shown.horizontalValue);
    QCOMPARE(child<QComboBox>(d, "verUnitComboBox")->currentIndex(), shown.unitItem);
    QCOMPARE(child<QComboBox>(d, "horiUnitComboBox")->currentIndex(), shown.unitItem);
    QCOMPARE(child<QComboBox>(d, "applyComboBox")->currentIndex(), shown.applyItem);
    QCOMPARE(child<QLineEdit>(d, "inputpage")->text(), shown.pageText);
    const bool custom = shown.applyItem == ApplyCustomPages;
    for (const char *name : {"inputpage", "labelPageCount", "labelExample", "label_2"})
        QCOMPARE(child<QWidget>(d, name)->isVisible(), custom);
    // This label stays hidden even when custom pages are chosen, unlike the four in the loop
    // above.
    QVERIFY(!child<QLabel>(d, "label_6")->isVisible());
    if (custom)
        QCOMPARE(dialog->pageIndexList(), (PageIndexList{0, 2, 4, 5, 6, 7, 8}));
    QCOMPARE(child<QLabel>(d, "labelPageCount")->text(), QStringLiteral(" /10"));
    QCOMPARE(child<QLabel>(d, "totalPapeCountLabel")->text(), QStringLiteral(" /10"));

    // The first collection describes what is shown; a picture on "<Current Image>"
    // is the existing record and the dialog's own record stays untouched.
    const BackgroundParams &own = TestKxPdfBackGroundDlg::collected(dialog.get());
    // The condition is grouped as (empty path or colour source). Only the row "update picture"
    // fails it and reads the existing record; the row without picture data falls back to the
    // dialog's own.
    const BackgroundParams &collected = shown.path.isEmpty() || shown.colorSource ? own : existing;
    // A picture source without a path is collected as a colour, so the lost picture row expects 0
    // although its record says 1.
    QCOMPARE(collected.sourceType, shown.path.isEmpty() && !shown.colorSource ? 0u : record.sourceType);
    // The expected value takes the same route as a percentage would, divided as double and then
    // narrowed, so that the exact float comparison holds.
    QCOMPARE(collected.opacity, float(shown.transparency / 100.0));
    QCOMPARE(collected.verticalAlign, uint32_t(shown.verticalItem));
    dialog->hide();
    dialog.reset();
    // This is checked after the dialog is gone, so a release in its destructor would be caught
    // too. The picture belongs to whoever supplied the record.
    QCOMPARE(m_document->callCount(QStringLiteral("releasePicture")), 0);
}

void TestKxPdfBackGroundDlg::pictureSourceTicksRelativeSize()
{
    auto dialog = makeDialog();
    QObject *d = dialog.get();
    // A red preview first: the white below must come from a collection after the switch.
    child<KPdfBgColorCombobox>(d, "colorComboBox")->setCurrentColor(QColor(255, 0, 0));
    QCOMPARE(collected(dialog.get()).green, 0.0f);
    child<QRadioButton>(d, "picRadioBtn")->setChecked(true);
    // Choosing a picture ticks the relative box, and going back to a colour unticks it. Code that
    // sets the source therefore also changes the scale controls.
    QVERIFY(child<QCheckBox>(d, "checkBox")->isChecked());
    QVERIFY(child<QSpinBox>(d, "pageProSpinBox")->isEnabled());
    QVERIFY(child<QPushButton>(d, "browsePushBth")->isEnabled());
    QVERIFY(child<QLineEdit>(d, "filePathLineEdit")->isEnabled());
    QVERIFY(!child<KPdfBgColorCombobox>(d, "colorComboBox")->isEnabled());
    // Without a path the preview record is a white colour.
    QCOMPARE(collected(dialog.get()).sourceType, 0u);
    QCOMPARE(collected(dialog.get()).red, 1.0f);
    QCOMPARE(collected(dialog.get()).green, 1.0f);
    QCOMPARE(collected(dialog.get()).blue, 1.0f);
    // The relative box is ticked at its default of 100 %, which is collected as -1.
    QCOMPARE(collected(dialog.get()).scale, -1.0f);

    child<QRadioButton>(d, "colorRadioBtn")->setChecked(true);
    QVERIFY(!child<QCheckBox>(d, "checkBox")->isChecked());
    QVERIFY(!child<QSpinBox>(d, "pageProSpinBox")->isEnabled());
    QVERIFY(!child<QPushButton>(d, "browsePushBth")->isEnabled());
    QVERIFY(child<KPdfBgColorCombobox>(d, "colorComboBox")->isEnabled());
    // The box is unticked now, but the scale does not turn into +1: a colour is still collected
    // with -1.
    QCOMPARE(collected(dialog.get()).scale, -1.0f);
}

void TestKxPdfBackGroundDlg::rotationClampsTo360_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("kept");
    QTest::newRow("above") << 500 << 360;
    // The spin box itself accepts values down to -1000, so -400 does get in. The limit of 360 is
    // applied afterwards by the dialog.
    QTest::newRow("below") << -400 << -360;
    QTest::newRow("limit") << 360 << 360;
    QTest::newRow("inside") << -120 << -120;
}

void TestKxPdfBackGroundDlg::rotationClampsTo360()
{
    QFETCH(int, typed);
    QFETCH(int, kept);
    auto dialog = makeDialog();
    child<QComboBox>(dialog.get(), "rotateComboBox")->setCurrentIndex(3);
    auto *spin = child<QSpinBox>(dialog.get(), "rotateSpinBox");
    // The dialog is never shown here, so isVisible() would be false in any case. isHidden() tells
    // whether the spin box itself was hidden.
    QVERIFY(!spin->isHidden());
    QSignalSpy changes(spin, qOverload<int>(&QSpinBox::valueChanged));
    spin->setValue(typed);
    QCOMPARE(spin->value(), kept);
    QCOMPARE(changes.count(), 1); // the correction itself is silent
    QCOMPARE(collected(dialog.get()).rotation, kept);

    // Leaving the custom item hides the spin box but keeps its value.
    child<QComboBox>(dialog.get(), "rotateComboBox")->setCurrentIndex(0);
    QVERIFY(spin->isHidden());
    QCOMPARE(spin->value(), kept);
    // With a fixed item chosen, the angle comes from the item. The value left in the hidden spin
    // box must not leak into the record.
    QCOMPARE(collected(dialog.get()).rotation, 90);
}

void TestKxPdfBackGroundDlg::unitsFollowEachOther()
{
    auto dialog = makeDialog();
    auto *vertical = child<QComboBox>(dialog.get(), "verUnitComboBox");
    auto *horizontal = child<QComboBox>(dialog.get(), "horiUnitComboBox");
    horizontal->setCurrentIndex(3);
    // Each box sets the other. This does not go round in circles, because setCurrentIndex() with
    // the index already selected emits no change signal.
    QCOMPARE(vertical->currentIndex(), 3);
    QCOMPARE(collected(dialog.get()).offsetUnit, uint32_t(OffsetUnitMillimetre));
    vertical->setCurrentIndex(5);
    QCOMPARE(horizontal->currentIndex(), 5);
    // Item 5 is the point unit, and it is collected once for both offsets, since the record has a
    // single unit field.
    QCOMPARE(collected(dialog.get()).offsetUnit, uint32_t(OffsetUnitPoint));

    // The transparency slider and its spin box follow each other the same way.
    child<QSlider>(dialog.get(), "tranHslider")->setValue(30);
    QCOMPARE(child<QSpinBox>(dialog.get(), "transSpinBox")->value(), 30);
    child<QSpinBox>(dialog.get(), "transSpinBox")->setValue(70);
    QCOMPARE(child<QSlider>(dialog.get(), "tranHslider")->value(), 70);
    QCOMPARE(collected(dialog.get()).opacity, 0.7f);
}

void TestKxPdfBackGroundDlg::collectionOfEdgeValues()
{
    auto dialog = makeDialog();
    QObject *d = dialog.get();
    child<QCheckBox>(d, "checkBox")->setChecked(true);
    QVERIFY(child<QSpinBox>(d, "pageProSpinBox")->isEnabled());
    child<QSpinBox>(d, "pageProSpinBox")->setValue(0);
    // 0 % is collected as 1 %. Zero itself would neither be a usable size nor compare as negative,
    // which is how a relative scale is told apart.
    QCOMPARE(collected(dialog.get()).scale, -0.01f);
    child<QSpinBox>(d, "verSpinBox")->setValue(-1000);
    child<QSpinBox>(d, "horiSpinBox")->setValue(1000);
    // The offsets are passed on as typed, without conversion to another unit; the unit travels
    // separately in offsetUnit.
    QCOMPARE(collected(dialog.get()).verticalOffset, -1000.0f);
    QCOMPARE(collected(dialog.get()).horizontalOffset, 1000.0f);
    child<KPdfBgColorCombobox>(d, "colorComboBox")->setCurrentColor(QColor(0, 112, 192));
    QCOMPARE(collected(dialog.get()).sourceType, 0u);
    QCOMPARE(collected(dialog.get()).red, 0.0f);
    // 112 / 255 is computed as double and then narrowed, so the comparison depends on the dialog
    // reaching the same float.
    QCOMPARE(collected(dialog.get()).green, float(112 / 255.0));
    QCOMPARE(collected(dialog.get()).blue, float(192 / 255.0));
}

void TestKxPdfBackGroundDlg::lostPictureIsReportedAndPreviewsWhite()
{
    auto dialog = makeDialog();
    // A red preview first: the white below must come from the collections after it.
    child<KPdfBgColorCombobox>(dialog.get(), "colorComboBox")->setCurrentColor(QColor(255, 0, 0));
    QCOMPARE(collected(dialog.get()).green, 0.0f);
    child<QRadioButton>(dialog.get(), "picRadioBtn")->setChecked(true);
    // Choosing the picture source with an empty path is a normal state and must not raise the
    // message.
    QVERIFY(m_dialogs->prompts.isEmpty());

    // A path without a decoded picture behind it: the user is told once, the path goes.
    child<QLineEdit>(dialog.get(), "filePathLineEdit")->setText(QStringLiteral("/nowhere/picture.png"));
    // The prompt may come after setText() has returned, so the check keeps the event loop running
    // until it arrives or the time limit passes.
    QTRY_COMPARE(m_dialogs->prompts.size(), 1);
    // The list comparison is sensitive to order, so the keys have to be written in exactly this
    // sequence.
    QCOMPARE(m_dialogs->promptKeys(0),
             (QStringList{QStringLiteral("Tips"), QStringLiteral("OKTips"), QStringLiteral("OKHotKey"),
                          QStringLiteral("DisCloseAndConfirmTips"), QStringLiteral("Icon")}));
    QCOMPARE(m_dialogs->promptValue(0, QStringLiteral("Tips")),
             QStringLiteral("Image Data Is Null.Please select file source again."));
    QCOMPARE(m_dialogs->promptValue(0, QStringLiteral("OKTips")), QStringLiteral("&Comfirm"));
    QCOMPARE(m_dialogs->promptValue(0, QStringLiteral("OKHotKey")), QStringLiteral("C"));
    QCOMPARE(m_dialogs->promptValue(0, QStringLiteral("DisCloseAndConfirmTips")), QStringLiteral("true"));
    // A lost picture is a warning, not a question.
    QCOMPARE(m_dialogs->promptValue(0, QStringLiteral("Icon")), QStringLiteral("warning"));
    // Clearing the path puts the dialog back in the state of a picture source without a picture,
    // and the white colour below follows from that.
    QVERIFY(child<QLineEdit>(dialog.get(), "filePathLineEdit")->text().isEmpty());
    QCOMPARE(collected(dialog.get()).sourceType, 0u);
    QCOMPARE(collected(dialog.get()).red, 1.0f);
    QCOMPARE(collected(dialog.get()).green, 1.0f);
    QCOMPARE(collected(dialog.get()).blue, 1.0f);
    // A path that gave no picture must not lead to an attach call on the document.
    QCOMPARE(m_document->callCount(QStringLiteral("attachPicture")), 0);
}

void TestKxPdfBackGroundDlg::pageNavigationAtTheEnds_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("backEnabled");
    QTest::addColumn<bool>("forwardEnabled");
    // Without pages the field is empty instead of showing a page number, and all four buttons are
    // off.
    QTest::newRow("no pages") << 0 << QString() << false << false;
    QTest::newRow("one page") << 1 << "1" << false << false;
    QTest::newRow("first of four") << 4 << "1" << false << true;
}

void TestKxPdfBackGroundDlg::pageNavigationAtTheEnds()
{
    QFETCH(int, pages);
    QFETCH(QString, field);
    QFETCH(bool, backEnabled);
    QFETCH(bool, forwardEnabled);
    // The buttons and the field are read right after construction, so the page count has to be in
    // place before it.
    m_document->pages = pages;
    auto dialog = makeDialog();
    QObject *d = dialog.get();
    QCOMPARE(child<QLineEdit>(d, "jumpToCustomPapeEditText")->text(), field);
    QCOMPARE(child<QPushButton>(d, "jumpToFirstPapeBtn")->isEnabled(), backEnabled);
    QCOMPARE(child<QPushButton>(d, "jumpToPrePapeBtn")->isEnabled(), backEnabled);
    QCOMPARE(child<QPushButton>(d, "jumpToNextPapeBtn")->isEnabled(), forwardEnabled);
    QCOMPARE(child<QPushButton>(d, "jumpToLastPapeBtn")->isEnabled(), forwardEnabled);
    // The document without pages is left out, since a range from 1 to 0 would contain no number at
    // all.
    if (pages > 0) {
        // The page-jump field takes page numbers of the document only, and falls back to 1.
        auto *validator =
            qobject_cast<const QIntValidator *>(child<QLineEdit>(d, "jumpToCustomPapeEditText")->validator());
        QVERIFY(validator);
        QCOMPARE(validator->bottom(), 1);
        QCOMPARE(validator->top(), pages);
        QString text = QStringLiteral("0");
        validator->fixup(text);
        // QLineEdit calls fixup() when editing ends on text that is not acceptable, so a typed 0
        // turns into page 1.
        QCOMPARE(text, QStringLiteral("1"));
    }
}

void TestKxPdfBackGroundDlg::widgetTreeContract()
{
    // Text fitting changes widths, so it is switched off before the first dialog is built to check
    // the plain form.
    m_config->set(QStringLiteral("PdfBackGroundDlg"), QStringLiteral("adjustLayout"), false);
    auto dialog = makeDialog();
    QObject *d = dialog.get();
    QCOMPARE(dialog->objectName(), QStringLiteral("KxPdfBackGroundDlg"));
    QCOMPARE(dialog->minimumSize(), QSize(690, 537));
    // Minimum and maximum are equal, which makes the dialog a fixed size.
    QCOMPARE(dialog->maximumSize(), QSize(690, 537));
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    // Without text fitting the labels keep their built widths.
    QCOMPARE(child<QLabel>(d, "hintlabel")->minimumWidth(), 91);
    QCOMPARE(child<QLabel>(d, "label_8")->text(), QStringLiteral("Ver&tical:"));
    QCOMPARE(child<QCheckBox>(d, "checkBox")->minimumWidth(), 120);

    // A label's mnemonic moves the focus to its buddy, so a lost buddy would silently break
    // keyboard access.
    QCOMPARE(child<QLabel>(d, "label_7")->buddy(), child<QWidget>(d, "tranHslider"));
    QCOMPARE(child<QLabel>(d, "label_8")->buddy(), child<QWidget>(d, "vAlienCbox1"));
    QCOMPARE(child<QLabel>(d, "label_9")->buddy(), child<QWidget>(d, "hAlienCbox1"));
    QCOMPARE(child<QLabel>(d, "label")->buddy(), child<QWidget>(d, "applyComboBox"));
    QCOMPARE(child<QWidget>(d, "rotateSpinBox")->property("qtspyName").toString(), QStringLiteral("QSpinBox_rotate"));
    // The editor is a child that the spin box creates itself, and it carries a property value of
    // its own next to the one on the spin box.
    QCOMPARE(child<QWidget>(d, "rotateSpinBox")->findChild<QLineEdit *>()->property("qtspyName").toString(),
             QStringLiteral("QLineEdit_SpinRotate"));
    QCOMPARE(child<QWidget>(d, "btnCancel")->property("qtspyName").toString(), QStringLiteral("QPushBtn_btnCancel"));
    for (const char *name : {"rotateComboBox", "verUnitComboBox", "horiUnitComboBox", "applyComboBox"}) {
        // child() finds these as plain QComboBox, so the cast is what proves the derived class.
        // The name in the message tells which of the four failed.
        QVERIFY2(qobject_cast<KxPdfTouchComboBox *>(child<QComboBox>(d, name)), name);
        QCOMPARE(child<QComboBox>(d, name)->property("_q_use7xsize"), QVariant(false));
    }
    // The unit items are addressed by index elsewhere, for example 3 for millimetre and 5 for
    // point, so their number and order have to stay.
    QCOMPARE(child<QComboBox>(d, "verUnitComboBox")->count(), 6);
    QCOMPARE(child<QComboBox>(d, "horiUnitComboBox")->itemText(4), QStringLiteral("Pica"));
    QCOMPARE(child<QComboBox>(d, "vAlienCbox1")->itemText(2), QStringLiteral("Bottom"));
    QCOMPARE(child<QComboBox>(d, "hAlienCbox1")->itemText(0), QStringLiteral("Left"));
    QCOMPARE(child<QLabel>(d, "label_2")->toolTip(),
             QStringLiteral("input 1,3 means add watermark in no.1 and no.3\n"
                            "input 5-9 means add watermark in pages from no.5 to no.9"));
    QVERIFY(!child<QLabel>(d, "label_2")->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(child<QLabel>(d, "labelExample")->text(), QStringLiteral("example:1,3,5-9"));
    QCOMPARE(child<QPushButton>(d, "btnCancel")->text(), QStringLiteral("Cancle"));
    QCOMPARE(child<QSpinBox>(d, "rotateSpinBox")->minimum(), -1000);
    QCOMPARE(child<QSpinBox>(d, "pageProSpinBox")->maximum(), 1000);
    QCOMPARE(child<QSpinBox>(d, "transSpinBox")->suffix(), QStringLiteral(" %"));

    // Text fitting widens the title to its text and shortens long labels in the middle.
    m_config->set(QStringLiteral("PdfBackGroundDlg"), QStringLiteral("adjustLayout"), true);
    auto fitted = makeDialog(UpdateMode);
    QVERIFY(child<QLabel>(fitted.get(), "hintlabel")->minimumWidth() > 91);
    // The label and the slider share 278 pixels: what the fitted label takes is removed from the
    // slider's minimum, so the row keeps its width.
    QCOMPARE(child<QSlider>(fitted.get(), "tranHslider")->minimumWidth(),
             278 - child<QLabel>(fitted.get(), "label_7")->minimumWidth());
}

void TestKxPdfBackGroundDlg::styleSheetScaling_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("scaled");
    QTest::newRow("12px at 1.25") << 1.25 << "font-size: 12px;"
                                  << "font-size: 15px;";
    // 13 times 1.25 is 16.25, cut to 16. The unit is recognised in either case and keeps its
    // spelling.
    QTest::newRow("upper case") << 1.25 << "width: 13PX;"
                                << "width: 16PX;";
    // The results are truncated, not rounded: at 1.5, 1 stays 1, 2 becomes 3 and 27 becomes 40
    // instead of 40.5.
    QTest::newRow("several") << 1.5 << "margin: 1px 2px; min-height:27px"
                             << "margin: 1px 3px; min-height:40px";
    // The last value needs no semicolon after it to be found.
    QTest::newRow("value at the end") << 2.0 << "a:9px"
                                      << "a:18px";
    // Only numbers followed by px are scaled, so colour codes and bare numbers pass through.
    QTest::newRow("digits only") << 1.25 << "color: #808080; width: 12;"
                                 << "color: #808080; width: 12;";
    // Factors under 1.2 leave the sheet as it is; otherwise 12 times 1.15 would give 13px.
    QTest::newRow("below 1.2") << 1.15 << "font-size: 12px;"
                               << "font-size: 12px;";
    QTest::newRow("empty") << 1.25 << ""
                           << "";
}

void TestKxPdfBackGroundDlg::styleSheetScaling()
{
    QFETCH(double, factor);
    QFETCH(QString, sheet);
    QFETCH(QString, scaled);
    // The function is called without a dialog and reads the factor from the configuration, so this
    // line has to come before the call.
    m_config->set(QStringLiteral("Style"), QStringLiteral("DpiScale"), factor);
    QCOMPARE(KxPdfBackGroundDpiLayout::dpiScaledStyleSheet(sheet), scaled);
}

void TestKxPdfBackGroundDlg::firstShowScalesOnce_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QSize>("dialogSize");
    QTest::addColumn<QSize>("pickerSize");
    QTest::addColumn<QSize>("okSize");
    // Widths the first show sets itself before it scales every fixed-size widget: that
    // sweep must not catch them a second time.
    QTest::addColumn<int>("pageCountWidth");
    QTest::addColumn<int>("exampleWidth");
    QTest::newRow("1.0") << 1.0 << QSize(690, 537) << QSize(150, 28) << QSize(80, 32) << 52 << 82;
    // 1.15 lies under the same threshold of 1.2 as in the style sheet, so all sizes match those at
    // 1.0.
    QTest::newRow("1.15") << 1.15 << QSize(690, 537) << QSize(150, 28) << QSize(80, 32) << 52 << 82;
    // Sizes are truncated: 690 gives 862 (from 862.5), 150 gives 187 (from 187.5) and 82 gives 102
    // (from 102.5). The OK button's height of 37 is expected as such and is not 32 times 1.25,
    // which would be 40.
    QTest::newRow("1.25") << 1.25 << QSize(862, 671) << QSize(187, 35) << QSize(100, 37) << 65 << 102;
}

void TestKxPdfBackGroundDlg::firstShowScalesOnce()
{
    QFETCH(double, factor);
    QFETCH(QSize, dialogSize);
    QFETCH(QSize, pickerSize);
    QFETCH(QSize, okSize);
    QFETCH(int, pageCountWidth);
    QFETCH(int, exampleWidth);
    m_config->set(QStringLiteral("Style"), QStringLiteral("DpiScale"), factor);
    // The form's own widths: text fitting would set the two labels again after the scaling.
    m_config->set(QStringLiteral("PdfBackGroundDlg"), QStringLiteral("adjustLayout"), false);
    auto dialog = makeDialog();
    // The second round shows the same dialog again. Were the scaling repeated, the width of 862
    // would grow to 1077.
    for (int round = 0; round < 2; ++round) {
        dialog->show();
        QCOMPARE(dialog->size(), dialogSize);
        QCOMPARE(child<QWidget>(dialog.get(), "colorComboBox")->size(), pickerSize);
        QCOMPARE(child<QWidget>(dialog.get(), "btnOk")->minimumSize(), okSize);
        QCOMPARE(child<QWidget>(dialog.get(), "labelPageCount")->minimumWidth(), pageCountWidth);
        QCOMPARE(child<QWidget>(dialog.get(), "labelExample")->minimumWidth(), exampleWidth);
        dialog->hide();
    }
    // The 15px can come only from 12px scaled by 1.25, so it has to be present in that row and
    // absent from the other two.
    QCOMPARE(dialog->styleSheet().contains(QStringLiteral("font-size: 15px")), factor >= 1.2);
}

void TestKxPdfBackGroundDlg::dragOffset()
{
    KxPdfBackGroundParentDialog dialog;
    dialog.resize(200, 100);
    dialog.move(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The position is read after the window is exposed, because the window system may place it
    // somewhere other than requested.
    const QPoint origin = dialog.pos();
    // The global position is worked out from where the dialog is at the time of the call, so a
    // move made by an earlier event is taken into account.
    auto send = [&dialog](QEvent::Type type, const QPoint &local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, dialog.pos() + local, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &event);
    };

    // A press on the very top-left pixel leaves the offset at "no drag".
    send(QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton, Qt::LeftButton);
    // An offset of (0, 0) doubles as the mark for no drag, which is why a press on exactly that
    // pixel cannot start one.
    QCOMPARE(dialog.dragOffset(), QPoint(0, 0));
    send(QEvent::MouseMove, QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(dialog.pos(), origin);
    send(QEvent::MouseButtonRelease, QPoint(40, 30), Qt::LeftButton, Qt::NoButton);

    // The right button does not drag.
    send(QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton, Qt::RightButton);
    QCOMPARE(dialog.dragOffset(), QPoint(0, 0));
    send(QEvent::MouseMove, QPoint(50, 40), Qt::NoButton, Qt::RightButton);
    QCOMPARE(dialog.pos(), origin);
    send(QEvent::MouseButtonRelease, QPoint(50, 40), Qt::RightButton, Qt::NoButton);

    send(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(dialog.dragOffset(), QPoint(10, 10));
    send(QEvent::MouseMove, QPoint(50, 40), Qt::NoButton, Qt::LeftButton);
    // The pointer is at origin + (50, 40). Less the grab offset of (10, 10), the window lands at
    // origin + (40, 30).
    QCOMPARE(dialog.pos(), origin + QPoint(40, 30));
    // The window has moved along under the pointer, so the release is at local (10, 10) again, the
    // point where it was grabbed.
    send(QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(dialog.dragOffset(), QPoint(0, 0));
}

void TestKxPdfBackGroundDlg::buttonsShowTheirTextsWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<double>("factor");
    // An empty language means that no catalogue is installed and the source texts are shown.
    QTest::newRow("English at 1.0") << QString() << 1.0;
    QTest::newRow("English at 1.25") << QString() << 1.25;
    QTest::newRow("German at 1.0") << QStringLiteral("de") << 1.0;
    QTest::newRow("German at 1.25") << QStringLiteral("de") << 1.25;
}

void TestKxPdfBackGroundDlg::buttonsShowTheirTextsWhole()
{
    QFETCH(QString, language);
    QFETCH(double, factor);
    QTranslator catalogue;
    if (!language.isEmpty()) {
        // The directory is a macro that expands to a string literal, joined with the rest of the
        // path at compile time. The check below names the full path if the catalogue cannot be
        // loaded.
        const QString file = QStringLiteral(PDFBG_PLUGIN_CATALOGUE_DIR "/%1/pdfbackground.qm").arg(language);
        QVERIFY2(catalogue.load(file), qPrintable(file));
        // The translator has to be installed before the dialog is built, since texts looked up
        // earlier would stay in the source language.
        QCoreApplication::installTranslator(&catalogue);
    }
    m_config->set(QStringLiteral("Style"), QStringLiteral("DpiScale"), factor);
    m_config->set(QStringLiteral("PdfBackGroundDlg"), QStringLiteral("adjustLayout"), true);
    auto dialog = makeDialog();
    dialog->show();
    // It is taken out before the checks, because a failing QVERIFY2 returns from the function at
    // once. For the English rows nothing was installed and the call has no effect.
    QCoreApplication::removeTranslator(&catalogue);
    // A button of fixed size narrower than it asks to be cuts its text off.
    for (const char *name : {"btnOk", "btnCancel", "browsePushBth"}) {
        // The width is compared with the button's own size hint, which depends on its current text
        // and font, so the test needs no numbers per language.
        auto *button = child<QPushButton>(dialog.get(), name);
        QVERIFY2(button->width() >= button->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 \"%2\": %3 wide, needs %4")
                                .arg(QLatin1String(name), button->text())
                                .arg(button->width())
                                .arg(button->sizeHint().width())));
    }
}

void TestKxPdfBackGroundDlg::closedDialogsLeaveNoWidget_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QString>("closing"); // the button pressed, a key, or none: the owner deletes it open
    QTest::newRow("add, close button") << uint(AddMode) << "closeBtn";
    QTest::newRow("add, cancel button") << uint(AddMode) << "btnCancel";
    QTest::newRow("add, Escape") << uint(AddMode) << "Escape";
    QTest::newRow("add, deleted open") << uint(AddMode) << QString();
    QTest::newRow("update, close button") << uint(UpdateMode) << "closeBtn";
    QTest::newRow("update, deleted open") << uint(UpdateMode) << QString();
}

// Several dialogs, one after the other, as the commands open them: each takes all of its
// widgets with it (a sanitizer build also checks the heap at exit). The page text has
// characters the dialog's font lacks, so that fallback fonts are looked up too.
void TestKxPdfBackGroundDlg::closedDialogsLeaveNoWidget()
{
    QFETCH(uint, mode);
    QFETCH(QString, closing);
    // Widgets that already exist are remembered, so only those created from here on can count as
    // left over.
    const QWidgetList before = QApplication::allWidgets();
    // The page count changes from one dialog to the next, and all of them are held against the one
    // list taken before the loop.
    for (int pages : {1, 10, 40}) {
        m_document->pages = pages;
        auto dialog = makeDialog(mode);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        chooseCustomPages(dialog.get(), QStringLiteral("1,") + QChar(0x0663) + QChar(0xFF13) + QChar(0x2014));
        // The dialog has to report that it has settled before it is closed, so each way of closing
        // starts from the same state.
        QVERIFY(settled(dialog.get()));
        if (closing == QLatin1String("Escape"))
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else if (!closing.isEmpty())
            child<QPushButton>(dialog.get(), qPrintable(closing))->click();
        // Closing has to hide the dialog at once, before the owner deletes it. With no closing
        // action it is still open at this point.
        QCOMPARE(dialog->isVisible(), closing.isEmpty());
        dialog.reset();
        // Objects passed to deleteLater() are freed only when this event is delivered. No event
        // loop runs here to do that, so without this call they would be reported as left behind.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList left;
        for (QWidget *widget : QApplication::allWidgets()) {
            // Class and object name go into the failure message, since a pointer alone would not
            // tell which widget survived.
            if (!before.contains(widget))
                left << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ')
                            + widget->objectName();
        }
        QVERIFY2(left.isEmpty(),
                 qPrintable(QStringLiteral("%1 pages: %2").arg(pages).arg(left.join(QLatin1String(", ")))));
    }
}

QTEST_MAIN(TestKxPdfBackGroundDlg)
#include "tst_kxpdfbackgrounddlg.moc"
