// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpdf/InputSource.hh>

#include <memory>
#include <string>

// A file's bytes with more bytes after them, as qpdf reads input: what the file would be
// with an update appended, read back before the file itself is touched. The file is read
// where qpdf looks, never copied.
class AppendedInputSource : public InputSource
{
public:
    // `base` is shared; `appended` is copied.
    AppendedInputSource(std::shared_ptr<InputSource> base, qpdf_offset_t baseLength, std::string appended);

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const &getName() const override { return m_name; }
    qpdf_offset_t tell() override { return m_offset; }
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override { m_offset = 0; }
    size_t read(char *into, size_t length) override;
    void unreadCh(char ch) override;

private:
    qpdf_offset_t length() const { return m_baseLength + qpdf_offset_t(m_appended.size()); }
    int nextChar();

    std::shared_ptr<InputSource> m_base;
    qpdf_offset_t m_baseLength;
    std::string m_appended;
    std::string m_name;
    qpdf_offset_t m_offset = 0;
};
