// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdffileinputsource.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Serves qpdf's reads from a small cache of file blocks, filled with pread. The position is a
// plain member that seek, read and the line search move, so moving it costs no system call, except
// that seeking from the end asks for the size once. Reads and the line search both get their bytes
// through blockAt, which reports the end of the file as null. The descriptor is opened here, with
// interrupted calls retried, and belongs to the object until it is destroyed.
PdfFileInputSource::PdfFileInputSource(const QString &path) : m_name(QFile::encodeName(path).toStdString())
{
    do {
        m_fd = ::open(m_name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        throw std::runtime_error(m_name + ": " + std::strerror(errno));
}

PdfFileInputSource::~PdfFileInputSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string const &PdfFileInputSource::getName() const
{
    return m_name;
}

qpdf_offset_t PdfFileInputSource::fileSize()
{
    if (m_size < 0) {
        struct stat info = {};
        if (::fstat(m_fd, &info) != 0)
            throw std::runtime_error(m_name + ": " + std::strerror(errno));
        m_size = qpdf_offset_t(info.st_size);
    }
    return m_size;
}

const PdfFileInputSource::Block *PdfFileInputSource::blockAt(qpdf_offset_t offset)
{
    const qpdf_offset_t start = offset - offset % kBlockSize;
    // Each block has one possible slot: offset 600000 lies in the block starting at 589824, number
    // 9, which goes to slot 9 % 8 = 1 and displaces block 1. A returned pointer therefore holds
    // only until the next call.
    Block &block = m_blocks[size_t(start / kBlockSize) % kBlocks];
    if (block.start != start) {
        // Marked empty while it is refilled, so that a read that throws does not leave
        // half-replaced bytes under the old start.
        block.start = -1;
        block.bytes.resize(size_t(kBlockSize));
        size_t got = 0;
        while (got < block.bytes.size()) {
            const ssize_t n = ::pread(m_fd, block.bytes.data() + got, block.bytes.size() - got, off_t(start) + got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw std::runtime_error(m_name + ": " + std::strerror(errno));
            if (n == 0)
                break;
            got += size_t(n);
        }
        // Shorter than a full block at the end of the file; an offset at or past these bytes gives
        // null.
        block.bytes.resize(got);
        block.start = start;
    }
    const qpdf_offset_t within = offset - start;
    return within < qpdf_offset_t(block.bytes.size()) ? &block : nullptr;
}

qpdf_offset_t PdfFileInputSource::tell()
{
    return m_offset;
}

void PdfFileInputSource::seek(qpdf_offset_t offset, int whence)
{
    qpdf_offset_t target = offset;
    if (whence == SEEK_CUR)
        target = m_offset + offset;
    else if (whence == SEEK_END)
        target = fileSize() + offset;
    else if (whence != SEEK_SET)
        throw std::logic_error("PdfFileInputSource: invalid whence");
    // Only the start is a limit. A position past the end is accepted, and reading there returns 0
    // bytes.
    if (target < 0)
        throw std::runtime_error(m_name + ": seek before the start of the file");
    m_offset = target;
}

void PdfFileInputSource::rewind()
{
    m_offset = 0;
}

size_t PdfFileInputSource::read(char *out, size_t length)
{
    last_offset = m_offset;
    size_t done = 0;
    while (done < length) {
        const Block *block = blockAt(m_offset);
        if (!block)
            break;
        const size_t within = size_t(m_offset - block->start);
        // Never past the block: 10 bytes from offset 65530 are copied as 6 from the first block
        // and 4 from the next.
        const size_t n = std::min(length - done, block->bytes.size() - within);
        std::memcpy(out + done, block->bytes.data() + within, n);
        done += n;
        m_offset += qpdf_offset_t(n);
    }
    return done;
}

// The character is not needed, since stepping back makes the next read fetch it from the file
// again.
void PdfFileInputSource::unreadCh(char)
{
    if (m_offset > 0)
        --m_offset;
}

qpdf_offset_t PdfFileInputSource::findAndSkipNextEOL()
{
    // The offset of the next end of line, the position after it and any that follow.
    qpdf_offset_t result = -1;
    while (const Block *block = blockAt(m_offset)) {
        const char *begin = block->bytes.data();
        const char *end = begin + block->bytes.size();
        const char *p = begin + (m_offset - block->start);
        if (result < 0) {
            while (p < end && *p != '\r' && *p != '\n')
                ++p;
            if (p < end)
                result = block->start + (p - begin);
        }
        // Also entered with a result from an earlier block, as when '\r' ends one block and '\n'
        // starts the next.
        if (result >= 0) {
            while (p < end && (*p == '\r' || *p == '\n'))
                ++p;
            m_offset = block->start + (p - begin);
            // A byte that is no line end stops the skip; otherwise the run may go on in the next
            // block.
            if (p < end) {
                last_offset = m_offset;
                return result;
            }
        } else {
            m_offset = block->start + qpdf_offset_t(block->bytes.size());
        }
    }
    // The end of the file, reached looking for the end of line or skipping it.
    if (result < 0)
        result = m_offset;
    last_offset = m_offset;
    return result;
}
