// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

// Output that is the same bytes run after run, as reproducible builds know it: when
// SOURCE_DATE_EPOCH is set, the dates the core writes are that moment and a saved file's
// /ID is derived from its content instead of the clock.
namespace ReproducibleOutput {
bool enabled();
// The moment to write as "now": SOURCE_DATE_EPOCH when set, else the clock, in UTC.
QDateTime now();
// now() as a PDF date, "D:YYYYMMDDHHmmSSZ". Written by hand: QDateTime::toString may give
// an empty text when documents on several threads format their first date at once.
QByteArray pdfDate();
} // namespace ReproducibleOutput
