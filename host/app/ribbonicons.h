// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The ribbon's pictures, drawn in code so the editor needs no image files: a page with a
// tinted background and a badge for what the entry does.
class RibbonIcons
{
public:
    enum class Badge { Add, Update, Delete };
    static QIcon background(Badge badge);
};
