// SPDX-License-Identifier: GPL-3.0-or-later
#include "standardshortcuts.h"

// Builds a menu entry's key list with the shown key first and no binding repeated; without()
// filters that same list, so even the shown key goes when it equals the taken one.
QList<QKeySequence> StandardShortcuts::of(QKeySequence::StandardKey key, const QKeySequence &shown)
{
    QList<QKeySequence> keys{shown};
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    for (const QKeySequence &binding : bindings) {
        if (!keys.contains(binding))
            keys.append(binding);
    }
    return keys;
}

QList<QKeySequence> StandardShortcuts::without(QKeySequence::StandardKey key, const QKeySequence &shown,
                                               const QKeySequence &taken)
{
    QList<QKeySequence> keys = of(key, shown);
    keys.removeAll(taken);
    return keys;
}
