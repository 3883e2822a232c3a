// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/kpdfbgcolorcombobox.h"

#include "testhostconfig.h"

#include "shell/kautocoloritem.h"
#include "shell/kgallerygroup.h"
#include "shell/kgallerymodel.h"
#include "shell/kgallerymodelabstractitem.h"
#include "shell/kgalleryview.h"
#include "shell/kxsnappercoloritem.h"

#include <QtTest>

namespace {

// The picker as the dialog prepares it: automatic white, eyedropper shown.
void prepare(KPdfBgColorCombobox &picker)
{
    picker.init(nullptr, true, false);
    picker.getAutoColor()->setChecked(0, true, true);
    picker.getSnapperColorGroup()->setVisible(true);
    picker.getAutoColorItem()->setColor(Qt::white);
    picker.setStyleSheet(QStringLiteral("color: #000000;"));
    // The tests below hard-code this geometry: the 28 sets the vertical centring of the swatch,
    // and 149 in disabledFace() is the last pixel column of a 150 pixel face. Changing the size
    // here means recomputing those boxes.
    picker.setFixedSize(150, 28);
}

// Pixels of `image` inside `box` darker than mid grey.
int darkPixels(const QImage &image, const QRect &box)
{
    // Each comparison adds 0 or 1, so the sum is a pixel count. The box has to lie inside the
    // image, because QImage::pixel() has no meaningful result outside it.
    int count = 0;
    // QRect::bottom() and right() name the last row and column inside the box, hence the inclusive
    // loop ends.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    return count;
}

QImage regionOf(const QImage &image, const QRect &box)
{
    return image.copy(box);
}

} // namespace

// Each test builds its own picker with prepare(). The gallery test reads the model, the two face
// tests grab the closed picker and compare pixels, and the last one opens the popup and clicks a
// real cell.
class TestKPdfBgColorCombobox : public QObject
{
    Q_OBJECT
private slots:
    void galleryOffersTheDialogsEntries();
    void facePaintsSwatchAndCode_data();
    void facePaintsSwatchAndCode();
    void disabledFace();
    void choosingACellChangesTheColour();
};

void TestKPdfBgColorCombobox::galleryOffersTheDialogsEntries()
{
    KPdfBgColorCombobox picker;
    prepare(picker);
    QStringList rows;
    QList<QColor> standard;
    // Hidden groups are skipped, and of the visible ones only titles and commands are collected,
    // so colour cells never enter the list. The comparison below therefore pins both the texts and
    // their order.
    for (KGalleryGroup *group : picker.model()->groups()) {
        if (!group->isVisible())
            continue;
        for (KGalleryModelAbstractItem *item : group->items()) {
            if (item->kind() == KGalleryModelAbstractItem::TitleKind
                || item->kind() == KGalleryModelAbstractItem::CommandKind)
                rows << item->text();
        }
    }
    QCOMPARE(rows, (QStringList{QStringLiteral("Automatic"), QStringLiteral("Theme Colors"),
                                QStringLiteral("Standard Colors"), QStringLiteral("&More Color..."),
                                QStringLiteral("Snapper Color(&E)")}));
    QCOMPARE(KPdfBgColorCombobox::standardColors().size(), 10);
    QCOMPARE(KPdfBgColorCombobox::standardColors().first(), QColor(192, 0, 0));
    QCOMPARE(KPdfBgColorCombobox::standardColors().last(), QColor(112, 48, 160));
    // Checking the automatic row made the picker white, and it says so.
    QVERIFY(picker.currentColor().color().isAutoColor());
    QCOMPARE(picker.currentColor().toQColor(), QColor(Qt::white));
    // The key is the mnemonic letter from the row text "Snapper Color(&E)", so the two have to
    // change together.
    QCOMPARE(picker.shortCutList().value(QLatin1Char('E')), picker.getSnapperColorItem());
}

void TestKPdfBgColorCombobox::facePaintsSwatchAndCode_data()
{
    QTest::addColumn<double>("factor");
    QTest::newRow("1.0") << 1.0;
    QTest::newRow("1.25") << 1.25;
}

void TestKPdfBgColorCombobox::facePaintsSwatchAndCode()
{
    QFETCH(double, factor);
    TestHostConfig config;
    // The factor is set before the picker is constructed, so it holds for construction as well as
    // for painting.
    config.set(QStringLiteral("Style"), QStringLiteral("DpiScale"), factor);
    KPdfBgColorCombobox picker;
    prepare(picker);

    // The casts truncate. At 1.25 the swatch starts at 8 (from 8.75), is 17 wide (from 17.5) and
    // has its top at 5 (from 5.25), since the widget stays 28 high at both factors.
    const int swatchLeft = int(7 * factor), side = int(14 * factor);
    const QRect swatch(swatchLeft, int((28 - 14 * factor) * 0.5), side, side);
    // At 1.0 this gives x 28 and width 52; at 1.25 it gives x 24 + 10 = 34 and width 65. A swatch
    // edge is excluded, so its black border cannot count as text.
    const QRect code(swatch.right() + int(8 * factor), swatch.top(), int(52 * factor), int(14 * factor));

    picker.setCurrentColor(QColor(Qt::white), false);
    const QImage white = picker.grab().toImage();
    QCOMPARE(QColor(white.pixel(swatch.center())), QColor(Qt::white));
    // The leftmost column of the swatch is its border, which stays black even around a white fill.
    QCOMPARE(QColor(white.pixel(swatch.left(), swatch.center().y())), QColor(Qt::black));
    // A low threshold proves that text was drawn without tying the test to one font's exact
    // rendering.
    QVERIFY(darkPixels(white, code) > 10);

    picker.setCurrentColor(QColor(0, 112, 192), false);
    const QImage blue = picker.grab().toImage();
    QCOMPARE(QColor(blue.pixel(swatch.center())), QColor(0, 112, 192));
    // A different code is a different text.
    QVERIFY(regionOf(white, code) != regionOf(blue, code));
}

void TestKPdfBgColorCombobox::disabledFace()
{
    KPdfBgColorCombobox picker;
    prepare(picker);
    picker.setCurrentColor(QColor(255, 0, 0), false);
    const QImage enabled = picker.grab().toImage();
    picker.setEnabled(false);
    const QImage disabled = picker.grab().toImage();

    // No scale factor is set in this test, so these are the numbers that the formulas in
    // facePaintsSwatchAndCode() give at 1.0.
    const QRect swatch(7, 7, 14, 14);
    QCOMPARE(QColor(enabled.pixel(swatch.center())), QColor(255, 0, 0));
    QCOMPARE(QColor(disabled.pixel(swatch.center())), QColor(204, 204, 204));
    // The code is still there; the arrow is the disabled one.
    const QRect code(swatch.right() + 8, swatch.top(), 52, 14);
    QVERIFY(darkPixels(disabled, code) > 10);
    // The box covers x 135 to 140 and y 11 to 16, near the right edge. Only a difference is asked
    // for, not a particular shape or colour.
    const QRect arrow(149 - 14, 13 - 3 + 1, 6, 6);
    QVERIFY(regionOf(enabled, arrow) != regionOf(disabled, arrow));
    // The frame's fill is the half-transparent grey, not the enabled white.
    const QPoint inFrame(100, 3);
    // The sample point lies above the swatch row, which starts at y 7, and between the end of the
    // code at x 79 and the arrow at x 135, so it shows nothing but the fill.
    QCOMPARE(QColor(enabled.pixel(inFrame)), QColor(Qt::white));
    QVERIFY(QColor(disabled.pixel(inFrame)) != QColor(Qt::white));
}

void TestKPdfBgColorCombobox::choosingACellChangesTheColour()
{
    KPdfBgColorCombobox picker;
    prepare(picker);
    picker.show();
    // The spy starts after prepare(), so the colour set up there is not counted and one click has
    // to give exactly one signal.
    QSignalSpy changes(&picker, &KColorCombobox::currentColorChanged);
    picker.showPopup();
    KGalleryView *view = picker.view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    KGalleryModelAbstractItem *cell = nullptr;
    QRect where;
    // The cell is found by its text instead of a fixed position, so a changed gallery layout does
    // not break the test. #00B050 is the (0, 176, 80) expected at the end.
    for (const KGalleryView::Entry &entry : view->entries()) {
        if (entry.item->kind() == KGalleryModelAbstractItem::ColorKind
            && entry.item->text() == QStringLiteral("#00B050")) {
            cell = entry.item;
            where = entry.rect;
        }
    }
    // Without a match the rectangle stays null and the click below would land on an arbitrary
    // spot.
    QVERIFY(cell);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, where.center());
    QVERIFY(!picker.isPopupVisible());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(picker.currentColor().toQColor(), QColor(0, 176, 80));
    QVERIFY(!picker.currentColor().color().isAutoColor());
}

QTEST_MAIN(TestKPdfBgColorCombobox)
#include "tst_kpdfbgcolorcombobox.moc"
