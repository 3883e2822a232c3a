// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/appendedinputsource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

// Presents the base source and the appended string to qpdf as one continuous input. A single
// offset, m_offset, runs over both: below m_baseLength reads go to the base, from there on to the
// string. The base is shared, so its own position is not relied on and is set again before each
// read from it.
AppendedInputSource::AppendedInputSource(std::shared_ptr<InputSource> base, qpdf_offset_t baseLength,
                                         std::string appended)
    : m_base(std::move(base)), m_baseLength(baseLength), m_appended(std::move(appended)),
      m_name(m_base->getName() + " with an update")
{
}

void AppendedInputSource::seek(qpdf_offset_t offset, int whence)
{
    // Worked out apart from m_offset, so a refused seek leaves the position as it was.
    qpdf_offset_t to = offset;
    if (whence == SEEK_CUR)
        to += m_offset;
    else if (whence == SEEK_END)
        to += length();
    if (to < 0)
        throw std::runtime_error(m_name + ": seek before the start");
    m_offset = to;
}

// One read may cross the join. With a base of 100 bytes and 20 appended, reading 30 at offset 90
// takes 10 from the base and 20 from the string, and leaves m_offset at 120.
size_t AppendedInputSource::read(char *into, size_t length)
{
    last_offset = m_offset;
    size_t done = 0;
    if (m_offset < m_baseLength) {
        const size_t want = size_t(std::min<qpdf_offset_t>(qpdf_offset_t(length), m_baseLength - m_offset));
        m_base->seek(m_offset, SEEK_SET);
        done = m_base->read(into, want);
        m_offset += qpdf_offset_t(done);
        if (done < want)
            return done; // the file is shorter than it was
    }
    if (done < length && m_offset >= m_baseLength) {
        const qpdf_offset_t at = m_offset - m_baseLength;
        if (at < qpdf_offset_t(m_appended.size())) {
            const size_t more = std::min(length - done, m_appended.size() - size_t(at));
            std::memcpy(into + done, m_appended.data() + at, more);
            done += more;
            m_offset += qpdf_offset_t(more);
        }
    }
    return done;
}

int AppendedInputSource::nextChar()
{
    char c = 0;
    // read() moves last_offset, which should keep marking the caller's last read, not this single
    // character.
    const qpdf_offset_t keep = last_offset;
    const size_t got = read(&c, 1);
    last_offset = keep;
    return got == 1 ? static_cast<unsigned char>(c) : -1;
}

qpdf_offset_t AppendedInputSource::findAndSkipNextEOL()
{
    // As qpdf's own sources do: the offset of the end of line, with the reader past it.
    int c;
    while ((c = nextChar()) != -1 && c != '\r' && c != '\n') {}
    if (c == -1)
        return m_offset;
    // For "ab\r\ncd" read from 0 this is 2; the loop below then reads up to "c" and steps back,
    // leaving the reader at 4.
    const qpdf_offset_t eol = m_offset - 1;
    while ((c = nextChar()) == '\r' || c == '\n') {}
    if (c != -1)
        --m_offset;
    return eol;
}

void AppendedInputSource::unreadCh(char)
{
    if (m_offset > 0)
        --m_offset;
}
