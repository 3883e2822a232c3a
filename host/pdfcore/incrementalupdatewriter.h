// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <set>
#include <vector>

class QIODevice;
class QPDF;
class QPDFObjGen;
class QPDFObjectHandle;

// Writes a change to a PDF as an incremental update: one section to append to the bytes
// the document was read from, holding the objects that changed or are new, then a
// cross-reference section of the kind the file's last one is (a stream or a table) and a
// trailer whose /Prev leads back to it. The file's own bytes stay as they are, so a
// signature over them stays valid for what it signed. qpdf writes no such sections; this
// writer uses only its serialisation of single objects.
//
// Encrypted documents are not written: their strings and streams would have to be
// encrypted with the file's key, which qpdf does not offer for single objects.
class IncrementalUpdateWriter
{
public:
    // What an update needs to know of the file it follows.
    struct Base
    {
        qint64 length = 0;       // bytes of the file
        qint64 startXref = 0;    // where its last cross-reference section starts
        bool xrefStream = false; // that section is a stream, else a table
        bool endsWithEol = true; // the file's last byte ends a line
    };

    // Reads the Base from `file` (open for reading, seekable, the whole file): the last
    // startxref near its end and what the section there is. False, with *why, when the
    // end of the file names no cross-reference section we recognise.
    static bool readBase(QIODevice *file, Base *base, QString *why);

    // `pdf` is borrowed; it is the document read from the Base's bytes, as changed since.
    // `xrefStreamId`: the object id an xref stream takes (one qpdf has given out, so that
    // no later object takes it too); unused for a table.
    IncrementalUpdateWriter(QPDF &pdf, const Base &base, int xrefStreamId = 0);

    // The section to append: every object of `changed` (indirect ids of `pdf`) as it is
    // now, in id order, with its cross-reference section and trailer. Throws a
    // std::exception when an object cannot be written, or the document is encrypted.
    QByteArray write(const std::set<QPDFObjGen> &changed);

    // After write(): the Base the file has with the section appended, for the next update.
    Base nextBase() const { return m_next; }
    // After write(): the /Size of the new trailer (the object ids in use, plus one).
    int size() const { return m_size; }

private:
    // One object written: its id and where it starts, counted from the file's start.
    struct Entry
    {
        int id;
        int generation;
        qint64 offset;
    };
    void writeObject(QPDFObjGen id);
    QByteArray streamBody(QPDFObjectHandle stream);
    QPDFObjectHandle trailerDictionary();
    void writeTable();
    void writeStream();
    qint64 position() const { return m_base.length + m_out.size(); }

    QPDF &m_pdf; // borrowed
    Base m_base;
    Base m_next;
    QByteArray m_out;
    std::vector<Entry> m_entries;
    int m_xrefStreamId;
    int m_size = 0;
};
