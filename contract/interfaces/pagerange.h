// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// The pages a change touched, sent with every page-change notice.
// useList true: only `pages` counts; otherwise first..last (0-based, inclusive).
struct PageRange
{
    int32_t first = -1;
    int32_t last = -1;
    bool useList = false;
    std::vector<int32_t> pages;
};
