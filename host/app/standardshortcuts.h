// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QList>

// The keys of a menu entry: the one the menus show, the same on every desktop (and in
// the README's table), then the platform's standard bindings for that entry, so that
// its own keys work too. A platform without a binding (some have none for Save As or
// Quit) still gets the shown one.
class StandardShortcuts
{
public:
    static QList<QKeySequence> of(QKeySequence::StandardKey key, const QKeySequence &shown);
    // The same, without `taken` (a key that another entry has).
    static QList<QKeySequence> without(QKeySequence::StandardKey key, const QKeySequence &shown,
                                       const QKeySequence &taken);
};
