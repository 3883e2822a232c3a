// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfbackgroundformrecord.h"

#include "kpdfbgcolorcombobox.h"
#include "kxpdfbackgrounddlgform.h"
#include "kxpdftouchcombobox.h"

#include "record/applyrangekind.h"
#include "record/backgroundconversion.h"
#include "record/backgroundparams.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

using namespace BackgroundConversion;

// Carries the settings between the dialog's controls and a background record, and names them for a
// settings event. fillDefaults() and fill() write the controls; collectCommon() reads them back,
// and collectColor() and collectFallback() add a colour source on top of it. The
// BackgroundConversion functions translate between list positions or percentages and the record's
// values, so the order of the items in the lists matters throughout. The form and the record are
// passed in for each call. The collecting methods write neither the page range nor a picture;
// those are left to the caller.
QString KxPdfBackGroundFormRecord::currentImageText()
{
    return QCoreApplication::translate("KxPdfBackGroundDlg", "<Current Image>");
}

// Starts with a white, opaque, level and centred background on all pages. Visibility and enabled
// states are set along with the values, so the result does not depend on what the form showed
// before.
void KxPdfBackGroundFormRecord::fillDefaults(KxPdfBackGroundDlgForm &ui)
{
    ui.colorRadioBtn->setChecked(true);
    ui.picRadioBtn->setChecked(false);
    ui.colorComboBox->setCurrentColor(QColor(255, 255, 255), true, false);
    ui.colorComboBox->setEnabled(true);
    ui.filePathLineEdit->setEnabled(false);
    ui.browsePushBth->setEnabled(false);
    // Item 1 is the level one, as in the table in settingsEventParameters(). The angle box and its
    // tip icon belong to the custom item only, so both are hidden.
    ui.rotateComboBox->setCurrentIndex(1);
    ui.rotateSpinBox->setValue(0);
    ui.rotateSpinBox->setVisible(false);
    ui.label_3->setVisible(false);
    ui.checkBox->setChecked(false);
    ui.transSpinBox->setValue(100);
    ui.tranHslider->setValue(100);
    ui.pageProSpinBox->setValue(100);
    // The percentage can be edited only while the check box is ticked; fill() keeps the same rule.
    ui.pageProSpinBox->setEnabled(false);
    ui.vAlienCbox1->setCurrentIndex(1);
    ui.hAlienCbox1->setCurrentIndex(1);
    ui.verSpinBox->setValue(0);
    ui.horiSpinBox->setValue(0);
    ui.verUnitComboBox->setCurrentIndex(0);
    ui.horiUnitComboBox->setCurrentIndex(0);
    // The enumerator serves directly as a list position, so the items must stand in the order of
    // the enumeration.
    ui.applyComboBox->setCurrentIndex(ApplyAllPages);
    ui.inputpage->setText(QStringLiteral("1-1"));
}

// The counterpart of the collecting methods. It sets both sides of each choice, so a form filled
// earlier from another record does not keep that record's state.
void KxPdfBackGroundFormRecord::fill(KxPdfBackGroundDlgForm &ui, const BackgroundParams &record)
{
    // Whatever is not a colour is treated as a picture source.
    const bool picture = record.sourceType != SourceTypeColour;
    if (picture) {
        ui.picRadioBtn->setChecked(true);
        // A placeholder stands in the path field for the picture held by the record. Without image
        // data the field keeps its text.
        if (record.imageData)
            ui.filePathLineEdit->setText(currentImageText());
    } else {
        ui.colorRadioBtn->setChecked(true);
        int red = 0, green = 0, blue = 0;
        color(record, &red, &green, &blue);
        ui.colorComboBox->setCurrentColor(QColor(red, green, blue), true, false);
    }
    // A valid range to start from; it is replaced below when the record brings its own.
    ui.inputpage->setText(QStringLiteral("1-1"));

    // The one scale value holds both settings: whether the check box is ticked and which
    // percentage is shown.
    const bool relative = isRelativeScale(record.scale);
    ui.checkBox->setChecked(relative);
    ui.pageProSpinBox->setEnabled(relative);
    ui.pageProSpinBox->setValue(percentFromScale(record.scale));

    const int rotation = rotationItem(record.rotation);
    ui.rotateComboBox->setCurrentIndex(rotation);
    const bool custom = rotation == kRotationCustomItem;
    // The record's angle goes into the box only for the custom item; for the other items the list
    // position says it all and the box is reset to 0.
    ui.rotateSpinBox->setValue(custom ? record.rotation : 0);
    ui.rotateSpinBox->setVisible(custom);
    ui.label_3->setVisible(custom);

    ui.tranHslider->setValue(percentFromOpacity(record.opacity));
    ui.transSpinBox->setValue(percentFromOpacity(record.opacity));

    // A stored range text takes precedence over the page selection: with "2-5" the list shows the
    // custom item and the field "2-5". Only an empty text lets pageSelection() choose the item.
    if (!record.pageRangeText.isEmpty()) {
        ui.applyComboBox->setCurrentIndex(ApplyCustomPages);
        ui.inputpage->setText(record.pageRangeText.toQString());
    } else {
        ui.applyComboBox->setCurrentIndex(pageSelection(record));
    }
    ui.label_6->setVisible(false);

    ui.vAlienCbox1->setCurrentIndex(alignItem(record.verticalAlign));
    // The record has a single unit for both offsets, so the horizontal list below gets the same
    // item. collectCommon() relies on this when it reads only one of them.
    ui.verUnitComboBox->setCurrentIndex(unitItem(record.offsetUnit));
    ui.verSpinBox->setValue(valueFromOffset(record.verticalOffset));
    ui.hAlienCbox1->setCurrentIndex(alignItem(record.horizontalAlign));
    ui.horiUnitComboBox->setCurrentIndex(unitItem(record.offsetUnit));
    ui.horiSpinBox->setValue(valueFromOffset(record.horizontalOffset));

    // Exactly one source has its controls enabled: the colour list, or the path field with its
    // browse button.
    ui.colorComboBox->setEnabled(!picture);
    ui.filePathLineEdit->setEnabled(picture);
    ui.browsePushBth->setEnabled(picture);
}

// Writes only what the sources have in common. Source type, colour, picture and page range keep
// the values the record came with.
void KxPdfBackGroundFormRecord::collectCommon(const KxPdfBackGroundDlgForm &ui, BackgroundParams &record)
{
    record.rotation = rotationFromControls(ui.rotateComboBox->currentIndex(), ui.rotateSpinBox->value());
    // Read from the spin box, not from the slider, so the two must agree by the time this runs.
    record.opacity = opacityFromPercent(ui.transSpinBox->value());
    record.scale = scaleFromControls(ui.checkBox->isChecked(), ui.pageProSpinBox->value());
    record.verticalAlign = alignFromItem(ui.vAlienCbox1->currentIndex());
    record.horizontalAlign = alignFromItem(ui.hAlienCbox1->currentIndex());
    record.verticalOffset = offsetFromValue(ui.verSpinBox->value());
    record.horizontalOffset = offsetFromValue(ui.horiSpinBox->value());
    // Both unit lists always show the same unit.
    record.offsetUnit = unitFromItem(ui.verUnitComboBox->currentIndex());
}

void KxPdfBackGroundFormRecord::collectColor(const KxPdfBackGroundDlgForm &ui, BackgroundParams &record)
{
    collectCommon(ui, record);
    record.sourceType = SourceTypeColour;
    const QColor c = ui.colorComboBox->currentColor().toQColor();
    // Takes the components as 0 to 255. The colour's alpha is not passed on; the opacity comes
    // from its own control.
    setColor(record, c.red(), c.green(), c.blue());
}

// Gives a plain white background with the form's placement and opacity, whatever the colour list
// shows.
void KxPdfBackGroundFormRecord::collectFallback(const KxPdfBackGroundDlgForm &ui, BackgroundParams &record)
{
    collectCommon(ui, record);
    record.sourceType = SourceTypeColour;
    // The record keeps its components as fractions, so 1.0 in all three is white.
    record.red = record.green = record.blue = 1.0f;
}

// The values are fixed names, independent of the interface language. They are looked up by list
// position, so reordering or inserting an item in a list means changing its table here too.
QHash<QString, QString> KxPdfBackGroundFormRecord::settingsEventParameters(const KxPdfBackGroundDlgForm &ui)
{
    static const char *const rotations[] = {"rotate90", "level", "rotate-90", "custom"};
    static const char *const units[] = {"cm", "inch", "percentage", "mm", "pica", "dot"};
    static const char *const applies[] = {"all", "odd", "even", "custom"};
    // An index outside the table, such as the -1 of a list with no current item, gives
    // `otherwise`. With a null `otherwise` the result is empty, and the callers below then leave
    // the parameter out.
    auto pick = [](const char *const *names, int size, int index, const char *otherwise) -> QString {
        if (index >= 0 && index < size)
            return QString::fromLatin1(names[index]);
        return otherwise ? QString::fromLatin1(otherwise) : QString();
    };
    QHash<QString, QString> parameters;
    parameters.insert(QStringLiteral("source"),
                      ui.colorRadioBtn->isChecked() ? QStringLiteral("color") : QStringLiteral("file"));
    // The size passed must match the table. With no current item this still reports "rotate90", so
    // the parameter is always present.
    parameters.insert(QStringLiteral("rotate"), pick(rotations, 4, ui.rotateComboBox->currentIndex(), "rotate90"));
    parameters.insert(QStringLiteral("opacity"), QString::number(ui.transSpinBox->value()));
    parameters.insert(QStringLiteral("proportion"),
                      ui.checkBox->isChecked() ? QStringLiteral("ticked") : QStringLiteral("noticked"));
    const int vertical = ui.vAlienCbox1->currentIndex();
    parameters.insert(QStringLiteral("vertical_align_options"), vertical == 0   ? QStringLiteral("top")
                                                                : vertical == 1 ? QStringLiteral("center")
                                                                                : QStringLiteral("button"));
    const QString verticalUnit = pick(units, 6, ui.verUnitComboBox->currentIndex(), nullptr);
    if (!verticalUnit.isEmpty())
        parameters.insert(QStringLiteral("vertical_align_unit"), verticalUnit);
    const int horizontal = ui.hAlienCbox1->currentIndex();
    // No table lookup here: 0 and 1 have names of their own and any other index, even -1, is
    // reported as "right".
    parameters.insert(QStringLiteral("text_align_options"), horizontal == 0   ? QStringLiteral("left")
                                                            : horizontal == 1 ? QStringLiteral("center")
                                                                              : QStringLiteral("right"));
    const QString horizontalUnit = pick(units, 6, ui.horiUnitComboBox->currentIndex(), nullptr);
    if (!horizontalUnit.isEmpty())
        parameters.insert(QStringLiteral("text_align_unit"), horizontalUnit);
    // Sends only the kind of selection; the range typed for custom pages is not included.
    const QString apply = pick(applies, 4, ui.applyComboBox->currentIndex(), nullptr);
    if (!apply.isEmpty())
        parameters.insert(QStringLiteral("applyto"), apply);
    return parameters;
}
