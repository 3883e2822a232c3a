// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A small tmpfs mounted for one test, so that a test can fill a disk or make a folder
// read-only for real. Mounting needs root; the mount lives in a mount namespace of the
// calling thread's own (made at the first use), so no other process ever sees it and a
// test that dies leaves nothing mounted. The destructor unmounts it.
class ScratchMount
{
public:
    ScratchMount() = default;
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;
    ~ScratchMount();

    // Mounts a tmpfs of `bytes` on the existing folder `folder`; false and *why otherwise.
    bool mount(const QString &folder, qint64 bytes, QString *why);
    // Mounts it again read-only, so that even root cannot write there.
    bool makeReadOnly(QString *why);
    void unmount();

    // The two ways a mount refuses a write bigger than what it holds, as test rows:
    // columns "readOnly" (bool) and "reason" (the system's words a message must hold).
    static void addRefusalRows();
    // Mounts a tmpfs on `folder` (made when missing) that holds `file` with `contents` and
    // little more, read-only when `readOnly`. Skips the running test where no scratch file
    // system can be had and fails it where a step goes wrong; false then, and the test
    // returns. The size holds a one-page PDF, not hundreds of pages.
    bool holdOnly(const QString &folder, const QString &file, const QByteArray &contents, bool readOnly);

private:
    QString m_folder;
};
