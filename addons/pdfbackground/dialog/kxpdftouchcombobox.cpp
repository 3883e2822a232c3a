// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdftouchcombobox.h"

#include "shell/gesturetomousehelper.h"

#include <QAbstractItemView>

KxPdfTouchComboBox::KxPdfTouchComboBox(QWidget *parent) : QComboBox(parent)
{
    // The helper is a child of the viewport and goes with it.
    new GestureToMouseHelper(view()->viewport(), 1, 0, nullptr);
}
