// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfbackgroundthread.h"

void KxpdfBackGroundThread::reportProgress(int) {}
