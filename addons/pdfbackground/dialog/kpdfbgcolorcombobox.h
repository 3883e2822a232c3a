// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/kcolorcombobox.h"

// The background colour picker: the host's colour gallery with the automatic colour,
// recent, theme and standard colours, "More Color..." and the eyedropper, and a face
// that shows a swatch, the colour's code and an arrow.
class KPdfBgColorCombobox : public KColorCombobox
{
    Q_OBJECT
public:
    explicit KPdfBgColorCombobox(QWidget *parent = nullptr);
    ~KPdfBgColorCombobox() override;

    // The ten standard colours, dark red to purple.
    static const QList<QColor> &standardColors();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool initColorItems() override;
};
