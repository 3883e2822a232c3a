// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// An advisory lock (flock) on an input that a run writes back to, held for the run. Two
// runs changing one file at once would both read the same version, and the later rename
// would lose the earlier change; with the lock the second is refused instead, and a run
// that starts after the first has renamed its result locks and reads that result.
// flock, not fcntl: qpdf closing its own descriptor of the file must not drop the lock.
class CliInputLock
{
public:
    CliInputLock() = default;
    ~CliInputLock(); // releases the lock
    CliInputLock(const CliInputLock &) = delete;
    CliInputLock &operator=(const CliInputLock &) = delete;

    // Locks the file `path` names. False with *error when another holds its lock. What is
    // no regular file, or cannot be opened, is not locked (true): reading it says why.
    bool lock(const QString &path, QString *error);
    // Whether `path` still names the locked file (true when none was locked): another
    // program may have put a file there after the lock was taken, which the lock does
    // not cover.
    bool holdsFileAt(const QString &path) const;

private:
    int m_fd = -1; // owned; holds the lock
};
