// SPDX-License-Identifier: GPL-3.0-or-later
#include "qpageindexvalidator.h"

QPageIndexValidator::QPageIndexValidator(QObject *parent) : QIntValidator(parent) {}

QValidator::State QPageIndexValidator::validate(QString &input, int &pos) const
{
    return QIntValidator::validate(input, pos);
}

void QPageIndexValidator::fixup(QString &input) const
{
    // Editing that ends on text validate() does not accept gets the range's lower bound, whatever
    // was typed.
    input = QString::number(bottom());
}
