// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/backgroundconversion.h"
#include "record/backgroundparams.h"
#include "record/backgroundrecordptr.h"

#include "recordingpdfdocument.h"

#include <QtTest>

#include <cstring>

using namespace BackgroundConversion;

// Checks the background settings record from three sides: the values a new record holds, the
// conversions between its fields and the dialog's controls, and who releases its picture. The
// conversions are mostly run both ways, so that opening the dialog and accepting it unchanged
// keeps a setting. Where a test has a _data twin, the twin fills a table and the test runs once
// per row. The two tests at the end count releasePicture calls on a recording core, which shows
// ownership without looking at memory.
class TestBackgroundParams : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void wideStringInlineAndHeap_data();
    void wideStringInlineAndHeap();
    void colourIsStoredRedBlueGreen();
    void everyChannelRoundTrips();
    void everyPercentageRoundTrips();
    void scaleFromCore_data();
    void scaleFromCore();
    void roundingSendsHalvesUp_data();
    void roundingSendsHalvesUp();
    void rotation_data();
    void rotation();
    void units_data();
    void units();
    void alignmentAndOffsets();
    void opacityRoundTrips();
    void pageSelectionFlags_data();
    void pageSelectionFlags();
    void previewCopyLeavesPictureToOwner();
    void handleReleasesThroughTheCoreOfTheMoment();
};

void TestBackgroundParams::defaults()
{
    BackgroundParams r;
    QCOMPARE(r.sourceType, 0u);
    QVERIFY(!r.imageData);
    // -1 means 100 percent of the page, and it is also what scaleFromControls() yields for a
    // picture that is not relative, so the field alone cannot tell the two apart.
    QCOMPARE(r.scale, -1.0f);
    QCOMPARE(r.rotation, 0);
    QCOMPARE(r.opacity, 1.0f);
    QCOMPARE(r.red, 1.0f);
    QCOMPARE(r.blue, 1.0f);
    QCOMPARE(r.green, 1.0f);
    QCOMPARE(r.verticalAlign, 1u);
    QCOMPARE(r.horizontalAlign, 1u);
    QCOMPARE(r.verticalOffset, 0.0f);
    QCOMPARE(r.horizontalOffset, 0.0f);
    QCOMPARE(r.offsetUnit, uint32_t(OffsetUnitCentimetre));
    QCOMPARE(r.auxWord1, 0u);
    QCOMPARE(r.auxWord2, 0u);
    QCOMPARE(r.auxFlag1, 1u);
    QCOMPARE(r.auxFlag2, 1u);
    QCOMPARE(r.pageIndex1, -1);
    QCOMPARE(r.pageIndex2, -1);
    QCOMPARE(r.evenPages, 1u);
    QCOMPARE(r.oddPages, 1u);
    // The capacity of 7 leaves out the terminating zero, which must be readable even in an empty
    // string.
    for (const KWideString *s : {&r.auxText, &r.pageRangeText}) {
        QCOMPARE(s->length(), 0u);
        QCOMPARE(s->capacity(), 7u);
        QCOMPARE(s->data()[0], u'\0');
    }
    // Both parity flags set and no range text read as all pages.
    QCOMPARE(pageSelection(r), ApplyAllPages);
}

void TestBackgroundParams::wideStringInlineAndHeap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inlineText");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("seven units stay inline") << QStringLiteral("1,3,5-9") << true;
    QTest::newRow("eight units go to the heap") << QStringLiteral("1,3,5-10") << false;
    QTest::newRow("long") << QStringLiteral("1-3,5,7,9-11,20-30,100") << false;
}

void TestBackgroundParams::wideStringInlineAndHeap()
{
    QFETCH(QString, text);
    QFETCH(bool, inlineText);
    KWideString s(text);
    QCOMPARE(s.isInline(), inlineText);
    QCOMPARE(s.length(), uint64_t(text.size()));
    // Reads one unit past the length: data() has to be zero-terminated in both storage forms.
    QCOMPARE(s.data()[text.size()], u'\0');
    QCOMPARE(s.toQString(), text);

    KWideString copy(s);
    QCOMPARE(copy.toQString(), text);
    // Inline text lies inside each object and differs anyway; a heap buffer has to be duplicated,
    // or two strings would own it.
    if (!inlineText)
        QVERIFY(copy.data() != s.data());
    // Replacing the source's text would show through in the copy if they still shared a buffer.
    s = KWideString(QStringLiteral("x"));
    QCOMPARE(copy.toQString(), text);
    copy = copy; // self-assignment keeps the text
    QCOMPARE(copy.toQString(), text);
}

void TestBackgroundParams::colourIsStoredRedBlueGreen()
{
    BackgroundParams r;
    // Divided by 255 these give 0.2, 0.4 and 0.8, three distinct values, so any swapped pair
    // shows.
    setColor(r, 51, 102, 204);
    float stored[3];
    // Reads the raw bytes at offset 68 rather than the named fields, which pins the record's
    // layout: red, then blue, then green.
    std::memcpy(stored, reinterpret_cast<const char *>(&r) + 68, sizeof stored);
    QCOMPARE(stored[0], 0.2f);
    QCOMPARE(stored[1], 0.8f);
    QCOMPARE(stored[2], 0.4f);
    int red, green, blue;
    // color() has to undo the swapped order, so callers keep working in red, green, blue.
    color(r, &red, &green, &blue);
    QCOMPARE(red, 51);
    QCOMPARE(green, 102);
    QCOMPARE(blue, 204);
}

void TestBackgroundParams::everyChannelRoundTrips()
{
    // A conversion back that cut off instead of rounding could return c - 1 where the float falls
    // just short.
    for (int c = 0; c <= 255; ++c)
        QCOMPARE(fieldToChannel(channelToField(c)), c);
}

void TestBackgroundParams::everyPercentageRoundTrips()
{
    // The minus sign marks a percentage of the page: 53 percent is stored as -0.53.
    QCOMPARE(scaleFromControls(true, 53), -0.53f);
    for (int p = 1; p <= 1000; ++p) {
        const float s = scaleFromControls(true, p);
        QVERIFY(isRelativeScale(s));
        QCOMPARE(percentFromScale(s), p);
    }
    // Percentages are limited to 1 to 1000 before the conversion, so 0 becomes 1 and 5000 becomes
    // 1000.
    QCOMPARE(scaleFromControls(true, 0), -0.01f);
    QCOMPARE(scaleFromControls(true, 5000), -10.0f);
    QCOMPARE(scaleFromControls(false, 53), -1.0f);
}

void TestBackgroundParams::scaleFromCore_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<int>("percent");
    // The sign decides whether the scale is relative, while the percentage comes from the
    // magnitude: 0.5 still fills the box with 50.
    QTest::newRow("positive 0.5 is not relative") << 0.5f << false << 50;
    QTest::newRow("tiny is limited to 1") << -0.001f << true << 1;
    QTest::newRow("huge is limited to 1000") << -25.0f << true << 1000;
    QTest::newRow("zero") << 0.0f << false << 1;
}

void TestBackgroundParams::scaleFromCore()
{
    QFETCH(float, scale);
    QFETCH(bool, relative);
    QFETCH(int, percent);
    QCOMPARE(isRelativeScale(scale), relative);
    QCOMPARE(percentFromScale(scale), percent);
    // Unchanged controls write back what the box says.
    QCOMPARE(scaleFromControls(relative, percent), relative ? float(-percent / 100.0) : -1.0f);
}

void TestBackgroundParams::roundingSendsHalvesUp_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("2.5") << 2.5 << 3;
    // Halves go towards plus infinity, so -2.5 gives -2, where std::round would give -3.
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("2.4999") << 2.4999 << 2;
    QTest::newRow("-2.51") << -2.51 << -3;
    QTest::newRow("0.5") << 0.5 << 1;
    QTest::newRow("-0.5") << -0.5 << 0;
}

void TestBackgroundParams::roundingSendsHalvesUp()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(roundHalfUp(value), rounded);
    // Halves are exact in a float and the other rows stay on their side of the half, so narrowing
    // must not change the result.
    QCOMPARE(valueFromOffset(float(value)), rounded);
}

void TestBackgroundParams::rotation_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("item");
    QTest::newRow("90 is the first preset") << 90 << 0;
    QTest::newRow("0 is level") << 0 << 1;
    QTest::newRow("-90") << -90 << 2;
    QTest::newRow("45 is custom") << 45 << 3;
    // Angles are not reduced to an equivalent preset. 270 looks like -90 and -360 like 0, but
    // choosing the preset would write back a different number.
    QTest::newRow("270 is custom") << 270 << 3;
    QTest::newRow("-360 is custom") << -360 << 3;
}

void TestBackgroundParams::rotation()
{
    QFETCH(int, rotation);
    QFETCH(int, item);
    QCOMPARE(rotationItem(rotation), item);
    // The custom spin box shows the value; the presets ignore it.
    QCOMPARE(rotationFromControls(item, item == kRotationCustomItem ? rotation : 123), rotation);
}

void TestBackgroundParams::units_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<uint>("code");
    QTest::addColumn<int>("itemBack");
    // The list order and the stored codes differ, so an index must not be stored as a code:
    // millimetres are item 3 but code 2.
    QTest::newRow("cm") << 0 << 3u << 0;
    QTest::newRow("inch") << 1 << 1u << 1;
    QTest::newRow("percent") << 2 << 10u << 2;
    QTest::newRow("mm") << 3 << 2u << 3;
    QTest::newRow("Pica") << 4 << 4u << 4;
    QTest::newRow("point") << 5 << 0u << 5;
    // An index outside the list falls back to code 3, centimetres, which then reads back as item
    // 0.
    QTest::newRow("unknown item") << 6 << 3u << 0;
    QTest::newRow("negative item") << -1 << 3u << 0;
}

void TestBackgroundParams::units()
{
    QFETCH(int, item);
    QFETCH(uint, code);
    QFETCH(int, itemBack);
    QCOMPARE(unitFromItem(item), code);
    QCOMPARE(unitItem(code), itemBack);
    // Codes 5 to 9 never occur; one from the core shows "cm" and goes back as 3.
    QCOMPARE(unitItem(7), 0);
    QCOMPARE(unitFromItem(unitItem(7)), 3u);
}

void TestBackgroundParams::alignmentAndOffsets()
{
    for (int item = 0; item <= 2; ++item) {
        QCOMPARE(alignFromItem(item), uint32_t(item));
        QCOMPARE(alignItem(uint32_t(item)), item);
    }
    // Anything outside 0 to 2 becomes 1, the record's default alignment, in both directions.
    QCOMPARE(alignFromItem(3), 1u);
    QCOMPARE(alignFromItem(-1), 1u);
    QCOMPARE(alignItem(9), 1);
    // Offsets are limited to -1000 to 1000; values inside that range pass unchanged, sign
    // included.
    QCOMPARE(offsetFromValue(1001), 1000.0f);
    QCOMPARE(offsetFromValue(-5000), -1000.0f);
    QCOMPARE(offsetFromValue(-7), -7.0f);
}

void TestBackgroundParams::opacityRoundTrips()
{
    for (int t = 0; t <= 100; ++t)
        QCOMPARE(percentFromOpacity(opacityFromPercent(t)), t);
    // Pins the direction, which the round trip cannot: 60 is stored as 0.6, not as its complement
    // 0.4.
    QCOMPARE(opacityFromPercent(60), 0.6f);
}

void TestBackgroundParams::pageSelectionFlags_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<uint>("even");
    QTest::addColumn<uint>("odd");
    QTest::addColumn<int>("kindBack");
    QTest::newRow("all") << int(ApplyAllPages) << 10 << 1u << 1u << int(ApplyAllPages);
    QTest::newRow("odd") << int(ApplyOddPages) << 10 << 0u << 1u << int(ApplyOddPages);
    QTest::newRow("even") << int(ApplyEvenPages) << 10 << 1u << 0u << int(ApplyEvenPages);
    // A single page has no even page, so the choice would apply to nothing; both flags are set and
    // it reads back as all pages. With two pages the choice stands.
    QTest::newRow("even on a one-page document") << int(ApplyEvenPages) << 1 << 1u << 1u << int(ApplyAllPages);
    QTest::newRow("even on two pages") << int(ApplyEvenPages) << 2 << 1u << 0u << int(ApplyEvenPages);
}

void TestBackgroundParams::pageSelectionFlags()
{
    QFETCH(int, kind);
    QFETCH(int, pageCount);
    QFETCH(uint, even);
    QFETCH(uint, odd);
    QFETCH(int, kindBack);
    BackgroundParams r;
    // Values other than the default -1, so that the checks below can tell whether a call reset
    // them.
    r.pageIndex1 = 4;
    r.pageIndex2 = 6;
    setPageSelection(r, ApplyCustomPages, pageCount, QStringLiteral("1,3,5-9"));
    QCOMPARE(r.pageIndex1, 4); // custom pages leave flags and indices alone
    // Both flags are still 1 here, so it is the range text that makes the selection custom.
    QCOMPARE(int(pageSelection(r)), int(ApplyCustomPages));

    setPageSelection(r, ApplyRangeKind(kind), pageCount);
    QCOMPARE(r.evenPages, even);
    QCOMPARE(r.oddPages, odd);
    QCOMPARE(r.pageIndex1, -1);
    QCOMPARE(r.pageIndex2, -1);
    // Text left behind would keep the selection custom whatever the flags say.
    QVERIFY(r.pageRangeText.isEmpty());
    QCOMPARE(int(pageSelection(r)), kindBack);
}

void TestBackgroundParams::previewCopyLeavesPictureToOwner()
{
    RecordingPdfDocument core;
    auto *owner = new BackgroundParams;
    const unsigned char pixel[4] = {1, 2, 3, 4};
    core.attachPicture(owner, 1, 1, pixel);
    // Twelve units exceed the inline capacity of 7, so the copy needs a heap buffer of its own.
    owner->pageRangeText = KWideString(QStringLiteral("1-3,5,7,9-11"));
    {
        std::unique_ptr<BackgroundParams> copy = owner->previewCopy();
        // The picture handle is shared while the text is duplicated.
        QCOMPARE(copy->imageData, owner->imageData);
        QCOMPARE(copy->pageRangeText.toQString(), owner->pageRangeText.toQString());
        QVERIFY(copy->pageRangeText.data() != owner->pageRangeText.data());
    }
    // The copy has been destroyed by now. Had it released the shared picture, the owner would be
    // left with a dead handle and release it again.
    QCOMPARE(core.callCount(QStringLiteral("releasePicture")), 0);
    QVERIFY(owner->imageData);

    // Releases the picture through the core and frees the record, so owner must not be used
    // afterwards.
    BackgroundParams::release(owner, &core);
    QCOMPARE(core.callCount(QStringLiteral("releasePicture")), 1);

    // A record without a picture is freed without asking the core.
    BackgroundParams::release(new BackgroundParams, &core);
    QCOMPARE(core.callCount(QStringLiteral("releasePicture")), 1);
}

void TestBackgroundParams::handleReleasesThroughTheCoreOfTheMoment()
{
    RecordingPdfDocument first, second;
    IPdfDocument *active = &first;
    // The deleter holds a function that looks up the core, not a core pointer. It captures active
    // by reference, so active is declared before the record and outlives it.
    BackgroundRecordPtr record(new BackgroundParams, BackgroundRecordRelease{[&active] { return active; }});
    const unsigned char pixel[4] = {1, 2, 3, 4};
    first.attachPicture(record.get(), 1, 1, pixel);
    // The document went over to another one before the record goes: that one is asked.
    active = &second;
    // Replacing the record runs the deleter on the old one, which asks for the core at that
    // moment.
    record.reset(new BackgroundParams);
    QCOMPARE(first.callCount(QStringLiteral("releasePicture")), 0);
    QCOMPARE(second.callCount(QStringLiteral("releasePicture")), 1);
    // Without a core to ask, the record still goes.
    active = nullptr;
    second.attachPicture(record.get(), 1, 1, pixel);
    record.reset();
    QVERIFY(!record);
    // The count stays at 1: with no core, no release is requested for the second picture.
    QCOMPARE(second.callCount(QStringLiteral("releasePicture")), 1);
}

QTEST_GUILESS_MAIN(TestBackgroundParams)
#include "tst_backgroundparams.moc"
