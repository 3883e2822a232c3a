// SPDX-License-Identifier: GPL-3.0-or-later
#include "clifilejob.h"

#include "cliexitcode.h"
#include "cliinputlock.h"
#include "clilikesource.h"
#include "clioptions.h"
#include "clioptiontable.h"
#include "clipicture.h"
#include "clirecordfiller.h"
#include "clisettingsjson.h"
#include "clistopsignals.h"

#include "record/backgroundconversion.h"
#include "record/backgroundparams.h"
#include "record/backgroundrecordptr.h"
#include "record/pagerangetext.h"
#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfdocument.h"
#include "pdfcore/pdfpagesource.h"
#include "pdfcore/writetarget.h"

#include "interfaces/ipdfbackgroundsources.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <memory>

namespace {

// Carries out one command on one PDF and returns what came of it as a CliFileResult. run() claims
// the target, opens the document and dispatches to change(), remove() or show(); the first two end
// in save(), the last fills the text to be printed. Failures travel as exit codes, with their
// message left in m_result by fail(). The job may be used for one input after another, so the
// state kept per file is set anew each time. A stop is looked at before the start, just before
// saving and at the end, and the progress object is registered with it throughout.
constexpr qint64 kInMemoryLimit = qint64(64) * 1024 * 1024;

// A record freed the way its owner must: the core releases the picture first, unless it
// is the --like source's, only lent.
BackgroundRecordRelease releasedBy(IPdfDocument *document, void *lentPicture = nullptr)
{
    // The lambda keeps a plain pointer, so the document must outlive the record. That holds here:
    // openAndRun() owns the document, and the records are locals of the methods it calls.
    return BackgroundRecordRelease{[document] { return document; }, lentPicture};
}

BackgroundRecordPtr newRecord(PdfDocument *document)
{
    return BackgroundRecordPtr(new BackgroundParams, releasedBy(document));
}

QString withOwnerHint(const QString &message)
{
    return message
           + QStringLiteral(" (the owner password, given with %1, lifts that)")
                 .arg(CliOptionTable::name(CliOptionId::Password));
}

} // namespace

CliFileJob::CliFileJob(const CliOptions &options, const CliPicture *picture, const CliLikeSource *like, bool oneLine,
                       bool showProgress, CliStopSignals *stop)
    : m_options(options), m_picture(picture), m_like(like), m_oneLine(oneLine), m_stop(stop), m_progress(showProgress)
{
    // The stop state keeps the address of m_progress, so the destructor has to withdraw it before
    // the member is gone.
    if (m_stop)
        m_stop->watch(&m_progress);
}

CliFileJob::~CliFileJob()
{
    if (m_stop)
        m_stop->forget(&m_progress);
}

// Works through the stages for one input and turns running out of memory into an ordinary failure.
// A stop that comes in after the file was saved does not alter its result, because `output` is set
// by then; a file that failed while a stop was pending is reported as stopped instead.
CliFileResult CliFileJob::run(const QString &input)
{
    QElapsedTimer clock;
    clock.start();
    m_result = CliFileResult();
    m_result.input = input;
    // Asked before anything is locked or opened. `notStarted` keeps CliBatch from printing a line
    // for each input left over, while the report still receives them.
    if (stopRequested()) {
        m_result.exitCode = stopped(false);
        m_result.notStarted = true;
        return m_result;
    }
    // Declared outside the try block so that the claim lasts until the result is returned, and so
    // covers the save.
    CliInputLock lock;
    if (const int claimed = claimTarget(&lock); claimed != CliExitDone) {
        m_result.exitCode = claimed;
        m_result.seconds = double(clock.nsecsElapsed()) / 1e9;
        return m_result;
    }
    // One file too large for the memory there is fails; the others go on.
    try {
        m_result.exitCode = openAndRun(input, lock);
    } catch (const std::bad_alloc &) {
        // Whatever was collected before memory ran out is dropped, so that the result carries the
        // failure alone.
        m_result.warnings.clear();
        m_result.shown.clear();
        m_result.exitCode =
            fail(CliExitBadInput, QStringLiteral("there is not enough memory to work on \"%1\"").arg(input));
    }
    // What the stop cancelled is no failure of the file's.
    if (stopRequested() && m_result.exitCode != CliExitDone && m_result.output.isEmpty())
        m_result.exitCode = stopped(true);
    m_progress.finish();
    m_result.seconds = double(clock.nsecsElapsed()) / 1e9;
    return m_result;
}

// Checks that the target can be written before the input is opened, so that a hopeless file costs
// no work. Sets m_writesBack, which save() relies on later. A show writes nothing and passes at
// once.
int CliFileJob::claimTarget(CliInputLock *lock)
{
    m_writesBack = false;
    if (!m_options.changesFiles())
        return CliExitDone;
    const QString target = m_options.targetFor(m_result.input);
    const WriteTarget found = WriteTarget::inspect(target);
    // Two separate reasons to refuse: the target is something that cannot be replaced, or it is
    // write-protected. An empty text means that neither applies.
    const QString refusal = !found.canBeReplaced() ? found.refusal() : found.writeProtection();
    if (!refusal.isEmpty())
        return fail(CliExitBadInput,
                    QStringLiteral("cannot write \"%1\": %2; nothing was written").arg(target, refusal));
    // Asks whether target and input are the same file. Only then is the input locked, since an
    // output elsewhere leaves it as it is.
    m_writesBack = found.isFile(m_result.input);
    QString error;
    if (m_writesBack && !lock->lock(m_result.input, &error))
        return fail(CliExitBadInput, error);
    return CliExitDone;
}

int CliFileJob::openAndRun(const QString &input, const CliInputLock &lock)
{
    QString error;
    // qpdf reading a file seeks and reads once per object; from memory it does neither,
    // which halves a show and saves a fifth of an add. Large files are read lazily so
    // that memory stays bounded.
    m_readInMemory = QFileInfo(input).size() <= kInMemoryLimit;
    // A show reads pages only up to the first with a background.
    const bool onlyReads = m_options.command == CliOptions::Command::Show;
    // The limit is inclusive: a file of exactly 67108864 bytes (64 MiB) is still read whole, one
    // byte more makes it lazy. Warnings from opening go straight into the result, even if a later
    // step fails.
    ComPtr<PdfDocument> document = PdfDocument::open(
        input, m_options.password, onlyReads ? PdfDocument::Purpose::ToRead : PdfDocument::Purpose::ToChange,
        m_readInMemory, &error, &m_result.warnings);
    if (!document)
        return fail(CliExitBadInput, error);
    // Checked after opening, because another program may have put a new file at this path between
    // the lock and the open. It is also asked about a lock that was not taken, as in a show or
    // with an output elsewhere, and has to answer true there for the run to go on.
    if (!lock.holdsFileAt(input))
        return fail(CliExitBadInput, changedWhileWorkedOn());
    // A show is left out, as counting could read pages it does not need; show() makes this test
    // itself once nothing was found.
    if (!onlyReads && document->pageCount() <= 0)
        return fail(CliExitBadInput, noPages());
    // Refused before any edit, so there is nothing to undo.
    if (m_options.changesFiles() && document->isCertified())
        return fail(CliExitBadInput, document->certifiedRefusal() + QStringLiteral(" Nothing was written."));
    if (m_options.changesFiles() && !m_options.incremental)
        document->setRewriteOnly();
    return runOn(document.get());
}

int CliFileJob::runOn(PdfDocument *document)
{
    switch (m_options.command) {
    case CliOptions::Command::Add:
        return change(document, false);
    case CliOptions::Command::Update:
        return change(document, true);
    case CliOptions::Command::Remove:
        return remove(document);
    case CliOptions::Command::Show:
        return show(document);
    default:
        return CliExitUsage;
    }
}

// Ends the progress display before the message can be printed, and gives the code back so that
// callers can write "return fail(...)". A second call replaces the first message; run() uses this
// to put the stop in place of the error it caused.
int CliFileJob::fail(int code, const QString &message)
{
    m_progress.finish();
    m_result.message = message;
    return code;
}

bool CliFileJob::stopRequested() const
{
    return m_stop && m_stop->stopRequested();
}

// Follows the shell's custom of 128 plus the signal number: SIGTERM (15) gives 143. That is above
// every CliExitCode, so it becomes the worst status of the batch. Call it only after
// stopRequested() was true, since m_stop is used unchecked.
int CliFileJob::stopped(bool started)
{
    const int signal = m_stop->signal();
    const QString name = CliStopSignals::nameOf(signal);
    fail(128 + signal, started ? QStringLiteral("stopped by %1 before anything was written").arg(name)
                               : QStringLiteral("not started: the run was stopped by %1").arg(name));
    return 128 + signal;
}

QString CliFileJob::noPages() const
{
    return QStringLiteral("\"%1\" has no pages").arg(m_result.input);
}

QString CliFileJob::changedWhileWorkedOn() const
{
    return QStringLiteral("\"%1\" was changed by another program while it was worked on; nothing was written")
        .arg(m_result.input);
}

// Fills `pages` from the command line if it names a page kind, else from the record. An empty list
// with CliExitDone means that no custom list applies. The two sources differ in strictness: for a
// file of six pages, "5-8" on the command line is a usage error, while the same text in a record
// selects pages 5 and 6.
int CliFileJob::pagesFor(const BackgroundParams &record, int pageCount, std::vector<int32_t> *pages)
{
    pages->clear();
    if (m_options.pageKind) {
        if (*m_options.pageKind != ApplyCustomPages)
            return CliExitDone;
        // Tested before isValid(), so that a page past the end gets a message with both numbers
        // and not the one about page 0.
        const int past = PageRangeText::highestPage(m_options.pageText);
        if (past > pageCount)
            return fail(CliExitUsage, QStringLiteral("%1 names page %2, but \"%3\" has %4 page(s)")
                                          .arg(CliOptionTable::name(CliOptionId::Pages))
                                          .arg(past)
                                          .arg(m_result.input)
                                          .arg(pageCount));
        // A range without its end ("6-,7") reads as page 0: the grammar takes the text,
        // the document check refuses it.
        if (!PageRangeText::isValid(m_options.pageText, pageCount))
            return fail(CliExitUsage, QStringLiteral("%1 \"%2\" names a page 0 or a range without its end")
                                          .arg(CliOptionTable::name(CliOptionId::Pages), m_options.pageText));
        // Each page once: a list naming pages many times over costs no more than the pages.
        *pages = PageRangeText::distinctPages(m_options.pageText, pageCount);
        return CliExitDone;
    }
    // The custom pages of the found (or copied) background; pages that are gone since,
    // or that this file never had, are skipped.
    const QString text = record.pageRangeText.toQString();
    // Text in a record that does not fit the grammar is treated like a record without custom
    // pages, not as an error.
    if (BackgroundConversion::pageSelection(record) != ApplyCustomPages || !PageRangeText::matchesGrammar(text))
        return CliExitDone;
    *pages = PageRangeText::distinctPages(text, pageCount);
    // No pages at all would mean every page to the core.
    if (pages->empty())
        return fail(CliExitNoBackground,
                    QStringLiteral("no page of \"%1\" is selected (the pages are %2)").arg(m_result.input, text));
    return CliExitDone;
}

// Takes the owning pointer by reference and not the bare record, because the deleter has to be
// told about the shared picture. Without that, freeing the record would release a picture other
// jobs still use.
int CliFileJob::attachPicture(PdfDocument *document, BackgroundRecordPtr &record)
{
    const HRESULT attached = m_picture->attachTo(document, record.get());
    if (attached == S_OK) {
        // The picture is every job's: the record only borrows it.
        record.get_deleter().lentPicture = m_picture->lentPicture();
        return CliExitDone;
    }
    const QString name = m_picture->path();
    switch (attached) {
    case E_INVALIDARG:
        return fail(CliExitBadInput, QStringLiteral("cannot decode the picture \"%1\"").arg(name));
    case E_OUTOFMEMORY:
        return fail(CliExitBadInput, QStringLiteral("the picture \"%1\" is too large to use").arg(name));
    default:
        return fail(CliExitBadInput,
                    QStringLiteral("the picture \"%1\" cannot be placed in \"%2\"").arg(name, m_result.input));
    }
}

// Any one of the three is enough: a page or a mapping alone changes how the present PDF source is
// used, without naming its file again.
bool CliFileJob::wantsPdf() const
{
    return m_options.pdf || m_options.pdfPage || m_options.pdfMapping;
}

// Merges the PDF source already in the record with the options, then attaches the result. If the
// record shows page 3 of a file and only page 5 is asked for, the same file is attached at page 5
// with mapping 0. Without a source in the record, the start is no path, page 1 and mapping 0.
int CliFileJob::attachPdf(PdfDocument *document, BackgroundParams *record)
{
    QString path;
    int32_t page = 1;
    uint32_t mapping = 0;
    // Has to come before imageData is cleared below, as the present file, page and mapping are
    // read through that handle.
    if (const PdfPageSource *current = PdfPageSource::fromHandle(record->imageData)) {
        path = current->filePath();
        page = current->page();
        mapping = uint32_t(current->mapping());
    }
    // --like's source is only lent: the attach below must not release it.
    if (m_like && record->imageData == m_like->lentPicture())
        record->imageData = nullptr;
    // Made absolute, so that the path no longer depends on the working folder. A new file alone
    // keeps the page and mapping read above.
    if (m_options.pdf)
        path = QFileInfo(*m_options.pdf).absoluteFilePath();
    // A mapping belongs to the page it was chosen for, so a new page resets it. The mapping option
    // is applied afterwards and can still set one.
    if (m_options.pdfPage) {
        page = *m_options.pdfPage;
        mapping = 0;
    }
    if (m_options.pdfMapping)
        mapping = uint32_t(*m_options.pdfMapping);
    if (path.isEmpty())
        return fail(CliExitUsage, QStringLiteral("the background of \"%1\" shows no PDF page; give %2")
                                      .arg(m_result.input, CliOptionTable::name(CliOptionId::Pdf)));
    ComPtr<IPdfBackgroundSources> sources = ComPtr<IPdfBackgroundSources>::query(document);
    QString message;
    const HRESULT attached = sources ? sources->attachPdfPage(record, path, page, mapping, &message) : E_NOINTERFACE;
    if (attached == S_OK) {
        // On success the message holds warnings, one a line; on failure the same string holds the
        // reason.
        if (!message.isEmpty())
            m_result.warnings << message.split(QLatin1Char('\n'));
        return CliExitDone;
    }
    // A page the file does not have is a wrong command line: nothing is written.
    return fail(attached == E_BOUNDS ? CliExitUsage : CliExitBadInput,
                message.isEmpty() ? QStringLiteral("cannot use \"%1\" as a background").arg(path) : message);
}

// Serves add and update. The record is built in layers, each overriding the one before: defaults
// or the background found in the file, then the --like source, then the options. Only after that
// are pages and picture settled, since both depend on the finished record.
int CliFileJob::change(PdfDocument *document, bool update)
{
    const QString &input = m_result.input;
    // Zero means that the change is allowed.
    if (document->requestEditPermission() != 0)
        return fail(CliExitBadInput, withOwnerHint(QStringLiteral("\"%1\" is protected against changes").arg(input)));

    BackgroundRecordPtr record = newRecord(document);
    // An update starts from the record found, so settings not given on the command line keep the
    // file's values.
    if (update) {
        m_progress.start("finding");
        const bool found = document->hasBackground(record.get(), &m_progress);
        m_progress.finish();
        if (!found)
            return fail(CliExitNoBackground, QStringLiteral("\"%1\" has no background to update").arg(input));
    }
    const int pageCount = document->pageCount();
    if (m_like) {
        // release() strips the record of the deleter it came with, and the new one ties it to this
        // document and marks the picture as lent. The assignment frees the former record, with the
        // picture an update may have found.
        record = BackgroundRecordPtr(m_like->newRecord().release(), releasedBy(document, m_like->lentPicture()));
        // The source's picture, unless the command line gives a source of its own (the
        // core would release a picture that a new one replaces).
        if (!m_options.image && !m_options.color)
            record->imageData = m_like->lentPicture();
        // The source's page choice, counted on this file's pages.
        BackgroundConversion::setPageSelection(*record, BackgroundConversion::pageSelection(*record), pageCount,
                                               record->pageRangeText.toQString());
    }
    // Runs after the --like copy, which would otherwise overwrite the options, and before
    // pagesFor(), which reads the record's page selection.
    CliRecordFiller::apply(m_options, pageCount, *record);
    std::vector<int32_t> pages;
    if (const int code = pagesFor(*record, pageCount, &pages); code != CliExitDone)
        return code;
    // PDF options win over a picture, and a picture over a colour. Each branch must leave in
    // imageData what matches the record's source type.
    if (wantsPdf()) {
        const int attached = attachPdf(document, record.get());
        if (attached != CliExitDone)
            return attached;
    } else if (m_options.image) {
        if (attachPicture(document, record) != CliExitDone)
            return CliExitBadInput;
    } else if (record->sourceType == SourceTypeColour && record->imageData) {
        document->releasePicture(record.get()); // a colour replaces the found picture
    }
    // Tested only now, because a new picture attached above makes up for one that could not be
    // read from the file or the source.
    if (record->sourceType == SourceTypePicture && !record->imageData)
        return fail(CliExitBadInput, QStringLiteral("the background's picture cannot be read back; give %1")
                                         .arg(CliOptionTable::name(CliOptionId::Image)));

    // Like the dialog after its "replace?" prompt, add replaces a background already there.
    m_progress.start(update ? "updating" : "adding");
    // m_progress is the object the stop state watches. If a stop makes this call fail, run()
    // replaces the failure set below with the stop's message.
    const HRESULT changed = document->updateBackground(record.get(), pages, &m_progress);
    m_progress.finish();
    switch (changed) {
    case S_OK:
        return save(document);
    case S_FALSE:
        return fail(CliExitNoBackground, QStringLiteral("no page of \"%1\" is selected").arg(input));
    case E_ACCESSDENIED:
        return fail(CliExitBadInput, withOwnerHint(QStringLiteral("\"%1\" is protected against changes").arg(input)));
    default:
        return fail(CliExitBadInput, changeFailure(document));
    }
}

// Turns the core's reason into one line for the user. The PDF source is named by path only if the
// command line gave it; otherwise it came from the file or from --like and gets a general name.
QString CliFileJob::changeFailure(PdfDocument *document) const
{
    const QString &input = m_result.input;
    const PdfDocument::ChangeFailureReport failure = document->changeFailure();
    const QString source =
        m_options.pdf ? QStringLiteral("\"%1\"").arg(*m_options.pdf) : QStringLiteral("the PDF source");
    QString message;
    switch (failure.reason) {
    case PdfDocument::ChangeFailure::Memory:
        message = QStringLiteral("there is not enough memory to change \"%1\"").arg(input);
        break;
    case PdfDocument::ChangeFailure::SourceTooLarge:
        message = wantsPdf() ? QStringLiteral("the page of %1 is too large to use as a background").arg(source)
                             : QStringLiteral("the background of \"%1\" is too large to use").arg(input);
        break;
    case PdfDocument::ChangeFailure::ContentTooLarge:
        message = QStringLiteral("a page of \"%1\" has content too large to change").arg(input);
        break;
    case PdfDocument::ChangeFailure::SourceUnreadable:
        message = QStringLiteral("the page of %1 cannot be read, so it cannot be the background of \"%2\"")
                      .arg(source, input);
        break;
    case PdfDocument::ChangeFailure::Placement:
        message = QStringLiteral("the background cannot be placed on the pages of \"%1\"").arg(input);
        break;
    case PdfDocument::ChangeFailure::NoTransparency:
        message = QStringLiteral("\"%1\" claims PDF/A-1, which allows no transparency: a PDF page below 100 % "
                                 "opacity, or one with transparency of its own, cannot be its background (a colour "
                                 "or a picture is blended with white)")
                      .arg(input);
        break;
    default:
        message = QStringLiteral("cannot change the pages of \"%1\"").arg(input);
        break;
    }
    // The detail goes on lines of its own, because CliBatch::printFailure() shows the first line
    // always and the rest only when verbose.
    return failure.detail.isEmpty() ? message : message + QLatin1Char('\n') + failure.detail;
}

int CliFileJob::remove(PdfDocument *document)
{
    const QString &input = m_result.input;
    if (document->requestEditPermission() != 0)
        return fail(CliExitBadInput, withOwnerHint(QStringLiteral("\"%1\" is protected against changes").arg(input)));
    BackgroundRecordPtr record = newRecord(document);
    const int pageCount = document->pageCount();
    // The record starts from defaults here, not from a background found in the file, so it carries
    // just what the options say.
    CliRecordFiller::apply(m_options, pageCount, *record);
    std::vector<int32_t> pages;
    if (const int code = pagesFor(*record, pageCount, &pages); code != CliExitDone)
        return code;
    m_progress.start("removing");
    std::vector<int32_t> changed;
    const bool removed = document->deleteBackground(record.get(), pages, changed, &m_progress);
    m_progress.finish();
    // `false` has two meanings: with a reason set the removal failed (exit status 3), without one
    // there was nothing to remove (exit status 1).
    if (!removed && document->changeFailure().reason != PdfDocument::ChangeFailure::None)
        return fail(CliExitBadInput, changeFailure(document));
    if (!removed)
        return fail(CliExitNoBackground,
                    QStringLiteral("\"%1\" has no background to remove%2")
                        .arg(input, m_options.pageKind ? QStringLiteral(" on those pages") : QString()));
    return save(document);
}

// Looks for a background and puts its settings as JSON into the result. Nothing is printed here,
// as jobs may run side by side; CliBatch::print() writes the text in input order.
int CliFileJob::show(PdfDocument *document)
{
    BackgroundRecordPtr record = newRecord(document);
    m_progress.start("finding");
    const bool found = document->hasBackground(record.get(), &m_progress);
    m_progress.finish();
    // Only a file without a background is read to its last page.
    if (!found && document->pageCount() <= 0)
        return fail(CliExitBadInput, document->pageTreeRefusal().isEmpty() ? noPages() : document->pageTreeRefusal());
    if (!found)
        return fail(CliExitNoBackground, QStringLiteral("\"%1\" has no background").arg(m_result.input));
    CliSettingsJson::Source source;
    if (const BackgroundPicture *picture = BackgroundPicture::fromHandle(record->imageData))
        source.pictureSize = picture->size();
    // The source type is checked first, so a handle is taken for a PDF page only when the record
    // says that it is one.
    if (const PdfPageSource *pdf =
            record->sourceType == SourceTypePdfPage ? PdfPageSource::fromHandle(record->imageData) : nullptr) {
        source.pdfFile = pdf->filePath();
        source.pdfPage = pdf->page();
        source.pdfMapping = int(pdf->mapping());
    }
    // The input's name is passed on only when there are several files, so that each output can be
    // told apart.
    m_result.shown = CliSettingsJson::toJson(*record, source, m_oneLine ? m_result.input : QString());
    return CliExitDone;
}

// Writes the changed document to the same target that claimTarget() checked. An input read into
// memory and written elsewhere skips the check for changes on disk, as neither of its two reasons
// applies.
int CliFileJob::save(PdfDocument *document)
{
    const QString target = m_options.targetFor(m_result.input);
    // Written back, the input would lose the other program's version; read lazily, the
    // document may hold pages of both.
    if ((m_writesBack || !m_readInMemory) && document->fileChangedOnDisk())
        return fail(CliExitBadInput, changedWhileWorkedOn());
    // The last point at which a stop prevents the write. One that comes later lets a successful
    // save stand.
    if (stopRequested())
        return stopped(true);
    m_progress.startWithoutSteps("saving");
    document->setIncremental(m_options.incremental);
    QString error;
    const bool saved = document->save(target, &error);
    m_progress.finish();
    if (!saved)
        return fail(CliExitBadInput, error);
    // Set only after a successful save: run() and the batch's count of written files both take a
    // non-empty `output` as proof of one.
    m_result.output = target;
    // A warning and not a failure: the exit status stays 0.
    if (document->isSigned())
        m_result.warnings << QStringLiteral("\"%1\" is signed: the change was appended as an incremental update; the "
                                            "signature covers the version before the change, not the change")
                                 .arg(m_result.input);
    return CliExitDone;
}
