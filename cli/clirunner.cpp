/*
 * Runs one command on one PDF: run() opens the input, turns away a document without pages and
 * hands it to change(), remove() or show(). The first two ask for edit permission, fill a record
 * from the options, have pagesFor() turn the selection into page indices, and end in save();
 * show() only searches and prints. Each returns an exit code that run() passes on. Errors go
 * through fail(), which clears the progress line that all steps share before it prints. A record
 * is released through its document, so the document has to outlive it.
 */
#include "clirunner.h"

#include "cliexitcode.h"
#include "clioptions.h"
#include "clipicture.h"
#include "clirecordfiller.h"
#include "clisettingsjson.h"

#include "model/backgroundparams.h"
#include "pdfcore/pdfdocument.h"

#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

// 64 MiB; a file of exactly this size is still read into memory.
constexpr qint64 kInMemoryLimit = qint64(64) * 1024 * 1024;

// A record freed the way its owner must: the core releases the picture first.
struct RecordDeleter
{
    // Borrowed: run() holds the document until the command returns, so it is still there when the
    // record is freed.
    IPdfDocument *document;
    void operator()(BackgroundParams *record) const { BackgroundParams::release(record, document); }
};
using Record = std::unique_ptr<BackgroundParams, RecordDeleter>;

Record newRecord(PdfDocument *document)
{
    return Record(new BackgroundParams, RecordDeleter{document});
}

QString withOwnerHint(const QString &message)
{
    return message + QStringLiteral(" (the owner password, given with --password, lifts that)");
}

} // namespace

CliRunner::CliRunner(const CliOptions &options, bool showProgress) : m_options(options), m_progress(showProgress) {}

void CliRunner::printMessage(const QString &message)
{
    std::fprintf(stderr, "pdfbackground: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

int CliRunner::fail(int code, const QString &message)
{
    // The bar ends without a newline, so a message printed before this would land on the same
    // line.
    m_progress.finish();
    printMessage(message);
    return code;
}

int CliRunner::run()
{
    QString error;
    QStringList warnings;
    // qpdf reading a file seeks and reads once per object; from memory it does neither,
    // which halves a show and saves a fifth of an add. Large files are read lazily so
    // that memory stays bounded.
    const bool inMemory = QFileInfo(m_options.input).size() <= kInMemoryLimit;
    // A missing file has size 0 and so takes the in-memory way; its error is reported below like
    // that of any other failed open.
    ComPtr<PdfDocument> document = inMemory
                                       ? PdfDocument::openInMemory(m_options.input, m_options.password, &error, &warnings)
                                       : PdfDocument::open(m_options.input, m_options.password, &error, &warnings);
    if (!document)
        return fail(CliExitBadInput, error);
    // Warnings are printed only for a document that did open, and they leave the exit code as it
    // is.
    for (const QString &warning : warnings)
        printMessage(QStringLiteral("warning: ") + warning);
    if (document->pageCount() <= 0)
        return fail(CliExitBadInput, QStringLiteral("\"%1\" has no pages").arg(m_options.input));

    switch (m_options.command) {
    case CliOptions::Command::Add:
        return change(document.get(), false);
    case CliOptions::Command::Update:
        return change(document.get(), true);
    case CliOptions::Command::Remove:
        return remove(document.get());
    case CliOptions::Command::Show:
        return show(document.get());
    case CliOptions::Command::Help:
        break;
    }
    return CliExitUsage;
}

// A page kind on the command line wins; without one, the custom page text in the record is used.
// Returning true with an empty list is a normal result, so callers must tell it apart from false,
// after which they return at once because the error has been printed.
bool CliRunner::pagesFor(const BackgroundParams &record, int pageCount, std::vector<int32_t> *pages)
{
    pages->clear();
    CliPageList list;
    if (m_options.pageKind) {
        if (*m_options.pageKind != ApplyCustomPages)
            return true;
        list = m_options.pageList;
        const int past = list.lastPage();
        // Pages typed for this run must exist: naming page 12 of a 10-page file is a usage error.
        // The stored list further down is trimmed instead.
        if (past > pageCount) {
            fail(CliExitUsage, QStringLiteral("--pages names page %1, but \"%2\" has %3 page(s)")
                                   .arg(past)
                                   .arg(m_options.input)
                                   .arg(pageCount));
            return false;
        }
    } else if (!record.pageRangeText.isEmpty()) {
        // An update keeps the custom pages of the found background; pages that are gone
        // since are skipped by the core.
        QString ignored;
        // Stored text that does not parse is no error; the list stays empty and the record's page
        // flags decide.
        if (!list.parse(record.pageRangeText.toQString(), &ignored))
            return true;
        if (list.lastPage() > pageCount) {
            for (int32_t index : list.indices()) {
                // Indices count from 0: in a 10-page file index 9, the last page, is kept and
                // index 10 is dropped.
                if (index < pageCount)
                    pages->push_back(index);
            }
            return true;
        }
    } else {
        return true;
    }
    const PageIndexList indices = list.indices();
    pages->assign(indices.begin(), indices.end());
    return true;
}

int CliRunner::change(PdfDocument *document, bool update)
{
    // Zero means that editing is granted. Asking first makes a protected file fail before a
    // picture is loaded or the pages are searched.
    if (document->requestEditPermission() != 0)
        return fail(CliExitBadInput,
                    withOwnerHint(QStringLiteral("\"%1\" is protected against changes").arg(m_options.input)));
    QImage picture;
    QString error;
    // Loaded before the search, so that an unreadable picture ends the command early.
    if (m_options.image && !CliPicture::load(*m_options.image, &picture, &error))
        return fail(CliExitBadInput, error);

    Record record = newRecord(document);
    // An update starts from the record that the search fills, so every setting not given keeps its
    // found value; add starts from a new record.
    if (update) {
        m_progress.start("finding");
        const bool found = document->hasBackground(record.get(), &m_progress);
        m_progress.finish();
        if (!found)
            return fail(CliExitNoBackground,
                        QStringLiteral("\"%1\" has no background to update").arg(m_options.input));
    }
    const int pageCount = document->pageCount();
    // This has to follow the search, which would otherwise overwrite the options, and precede
    // pagesFor(), which reads the record's page text.
    CliRecordFiller::apply(m_options, pageCount, *record);
    std::vector<int32_t> pages;
    if (!pagesFor(*record, pageCount, &pages))
        return CliExitUsage;
    if (m_options.image) {
        // The core gets a bare pixel pointer here, so picture must stay alive until the call
        // returns.
        const HRESULT attached = document->attachPicture(record.get(), picture.width(), picture.height(),
                                                         picture.constBits());
        if (attached != S_OK)
            return fail(CliExitBadInput,
                        QStringLiteral("the picture \"%1\" is too large to use").arg(*m_options.image));
        picture = QImage(); // the core holds its own copy
    } else if (record->sourceType == 0 && record->imageData) {
        document->releasePicture(record.get()); // a colour replaces the found picture
    }
    // Reached when a found background is a picture without pixel data and no new one was given;
    // stopping here leaves the pages untouched.
    if (record->sourceType == 1 && !record->imageData)
        return fail(CliExitBadInput, QStringLiteral("the background's picture cannot be read back; give --image"));

    // Like the dialog after its "replace?" prompt, add replaces a background already there.
    m_progress.start(update ? "updating" : "adding");
    const HRESULT changed = document->updateBackground(record.get(), pages, &m_progress);
    m_progress.finish();
    // S_FALSE counts as success in the HRESULT convention, so a plain failure test would miss it
    // and save an unchanged file.
    switch (changed) {
    case S_OK:
        return save(document);
    case S_FALSE:
        return fail(CliExitNoBackground, QStringLiteral("no page of \"%1\" is selected").arg(m_options.input));
    case E_ACCESSDENIED:
        return fail(CliExitBadInput,
                    withOwnerHint(QStringLiteral("\"%1\" is protected against changes").arg(m_options.input)));
    default:
        return fail(CliExitBadInput, QStringLiteral("cannot change the pages of \"%1\"").arg(m_options.input));
    }
}

int CliRunner::remove(PdfDocument *document)
{
    if (document->requestEditPermission() != 0)
        return fail(CliExitBadInput,
                    withOwnerHint(QStringLiteral("\"%1\" is protected against changes").arg(m_options.input)));
    Record record = newRecord(document);
    const int pageCount = document->pageCount();
    // The record is new and not searched for, so the page selection in it can come only from the
    // options.
    CliRecordFiller::apply(m_options, pageCount, *record);
    std::vector<int32_t> pages;
    if (!pagesFor(*record, pageCount, &pages))
        return CliExitUsage;
    m_progress.start("removing");
    std::vector<int32_t> changed;
    // The returned flag alone decides the outcome; the list of changed pages is required by the
    // call but not read.
    const bool removed = document->deleteBackground(record.get(), pages, changed, &m_progress);
    m_progress.finish();
    if (!removed)
        return fail(CliExitNoBackground,
                    QStringLiteral("\"%1\" has no background to remove%2")
                        .arg(m_options.input, m_options.pageKind ? QStringLiteral(" on those pages") : QString()));
    return save(document);
}

int CliRunner::show(PdfDocument *document)
{
    Record record = newRecord(document);
    m_progress.start("finding");
    const bool found = document->hasBackground(record.get(), &m_progress);
    m_progress.finish();
    if (!found)
        return fail(CliExitNoBackground, QStringLiteral("\"%1\" has no background").arg(m_options.input));
    // The JSON goes to stdout while the bar and messages use stderr, so redirected output holds
    // nothing but the object.
    const QByteArray json = CliSettingsJson::toJson(*record);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fflush(stdout);
    return CliExitDone;
}

int CliRunner::save(PdfDocument *document)
{
    // Without an output path the input itself is the target.
    const QString target = m_options.output.isEmpty() ? m_options.input : m_options.output;
    m_progress.startWithoutSteps("saving");
    QString error;
    const bool saved = document->save(target, &error);
    m_progress.finish();
    if (!saved)
        return fail(CliExitBadInput, error);
    return CliExitDone;
}
