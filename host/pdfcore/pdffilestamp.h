// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// What tells one version of a file on disk from another: which file it is (device and
// inode), its size and its modification time to the nanosecond. Another program that
// rewrites the file, or renames another file over it, changes the stamp.
class PdfFileStamp
{
public:
    PdfFileStamp() = default;
    // The stamp of the file at `path` now; not valid when there is none.
    static PdfFileStamp of(const QString &path);

    bool isValid() const { return m_valid; }
    bool operator==(const PdfFileStamp &other) const;
    bool operator!=(const PdfFileStamp &other) const { return !(*this == other); }

private:
    bool m_valid = false;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    int64_t m_size = 0;
    int64_t m_modifiedSeconds = 0;
    int64_t m_modifiedNanoseconds = 0;
};
