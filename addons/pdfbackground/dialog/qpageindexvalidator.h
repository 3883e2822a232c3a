// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIntValidator>

// The page-jump field's validator: a page number in range, and the first page for
// anything else once editing ends.
class QPageIndexValidator : public QIntValidator
{
    Q_OBJECT
public:
    explicit QPageIndexValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};
