// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgoperatrionprogress.h"

#include "kxpdfbackgroundthread.h"

void BGOperatrionProgress::setProgress(int value)
{
    // The call is virtual, so a worker can rescale the value first.
    m_owner->reportProgress(value);
}
