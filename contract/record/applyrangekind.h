// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The apply-range choice; equal to the item index of the dialog's apply list.
enum ApplyRangeKind : int {
    ApplyAllPages = 0,
    ApplyOddPages = 1,
    ApplyEvenPages = 2,
    ApplyCustomPages = 3,
};
