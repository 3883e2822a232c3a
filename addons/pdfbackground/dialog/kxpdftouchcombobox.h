// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// A combo box whose drop-down list takes a touch tap as a click.
class KxPdfTouchComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit KxPdfTouchComboBox(QWidget *parent = nullptr);
};
