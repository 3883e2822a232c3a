// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpdf/InputSource.hh>

#include <QString>

#include <array>
#include <string>
#include <vector>

// What qpdf reads a file through: positioned reads from the file into a few cached blocks.
// qpdf's own file source asks the C library for the position and seeks before nearly every
// token, a system call each; opening a document of 100,000 pages made millions of them.
// The file is read, never mapped, so a file another program shortens while it is open
// reads short (qpdf reports damage) instead of ending the process.
class PdfFileInputSource : public InputSource
{
public:
    // Throws std::runtime_error, with the system's reason, when `path` cannot be opened.
    explicit PdfFileInputSource(const QString &path);
    ~PdfFileInputSource() override;
    PdfFileInputSource(const PdfFileInputSource &) = delete;
    PdfFileInputSource &operator=(const PdfFileInputSource &) = delete;

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const &getName() const override;
    qpdf_offset_t tell() override;
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override;
    size_t read(char *buffer, size_t length) override;
    void unreadCh(char ch) override;

private:
    static constexpr qpdf_offset_t kBlockSize = 64 * 1024;
    static constexpr size_t kBlocks = 8;
    struct Block
    {
        qpdf_offset_t start = -1; // -1: empty
        std::vector<char> bytes;  // as many as the file had there
    };

    // The cached block holding `offset`, read when it is not there; null at the end of the file.
    const Block *blockAt(qpdf_offset_t offset);
    qpdf_offset_t fileSize();

    std::string m_name;
    int m_fd = -1;
    qpdf_offset_t m_offset = 0;
    qpdf_offset_t m_size = -1; // read when first needed
    std::array<Block, kBlocks> m_blocks;
};
