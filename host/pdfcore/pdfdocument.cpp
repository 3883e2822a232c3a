// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfdocument.h"

#include "pdfcore/pdfdocumentidentity.h"
#include "pdfcore/pdfpicturesources.h"

#include "pdfcore/appendedinputsource.h"
#include "pdfcore/atomicfilewriter.h"
#include "pdfcore/backgroundeditor.h"
#include "pdfcore/backgroundpagescan.h"
#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfchangedobjects.h"
#include "pdfcore/pdfstreamreader.h"
#include "pdfcore/pdfcoredocument.h"
#include "pdfcore/pdfdocumentnotifier.h"
#include "pdfcore/pdffileinputsource.h"
#include "pdfcore/pdfpagegeometry.h"
#include "pdfcore/pdfaclaim.h"
#include "pdfcore/pdfoperands.h"
#include "pdfcore/pdfpagesource.h"
#include "pdfcore/pdfpagewalk.h"
#include "pdfcore/pdfsignaturestate.h"
#include "pdfcore/pdftaskmonitor.h"
#include "pdfcore/pdfundohistory.h"
#include "pdfcore/pdfwrittencheck.h"
#include "pdfcore/devicepipeline.h"
#include "pdfcore/regularfile.h"
#include "pdfcore/reproducibleoutput.h"

#include "record/backgroundparams.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <mutex>

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <set>
#include <utility>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PdfDocument", text);
}

QString displayName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// qpdf's own text without the file name and offset it puts in front.
QString detailOf(const std::exception &e)
{
    if (const auto *q = dynamic_cast<const QPDFExc *>(&e)) {
        const std::string detail = q->getMessageDetail();
        if (!detail.empty())
            return QString::fromStdString(detail);
    }
    return QString::fromLocal8Bit(e.what());
}

// Our message, then the library's own text on a line of its own: a reader that shows one
// line shows ours, the library's is there for whoever asks for the detail.
QString withDetail(const QString &message, const std::exception &e)
{
    const QString detail = detailOf(e);
    return detail.isEmpty() ? message : message + QLatin1Char('\n') + detail;
}

QString notEnoughMemory(const QString &path)
{
    return QCoreApplication::translate("PdfDocument", "There is not enough memory to open \"%1\".")
        .arg(displayName(path));
}

QString pageTreeTooDeep(const QString &path)
{
    return tr("\"%1\" is refused: its pages are nested more than %2 levels deep.")
        .arg(displayName(path))
        .arg(PdfDocument::kPageTreeDepthLimit);
}

void setError(QString *out, const QString &text)
{
    if (out)
        *out = text;
}

// How much of a file's start is read to find its header. qpdf itself looks further
// and opens what it can; the header's place is only needed to tell the user of junk
// before it, or that a file qpdf refused is not a PDF at all.
constexpr qint64 kHeadBytes = 64 * 1024;

// Copies a value of another document into `to`, following indirect references through
// qpdf (which copies each object once) and rebuilding direct containers here.
QPDFObjectHandle copyForeign(QPDF &to, QPDFObjectHandle value)
{
    if (value.isIndirect())
        return to.copyForeignObject(value);
    if (value.isArray()) {
        std::vector<QPDFObjectHandle> items;
        for (auto &item : value.aitems())
            items.push_back(copyForeign(to, item));
        return QPDFObjectHandle::newArray(items);
    }
    if (value.isDictionary()) {
        QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
        for (auto &[key, item] : value.ditems())
            dict.replaceKey(key, copyForeign(to, item));
        return dict;
    }
    return value.shallowCopy();
}

// What looks at a file once it is written and before it takes the target's name: the
// path reads the bytes written; a text returned is why they must not replace the target.
using WrittenFileCheck = std::function<QString(const QString &readBackPath)>;

// Writes through a file that gets its name only when complete (AtomicFileWriter), so a
// failure, a refusal of `check` or a kill at any point leaves the target as it was and
// nothing beside it.
bool writeAtomically(const QString &path, const std::function<void(QIODevice *)> &write, QString *errorMessage,
                     WriteTarget::Links links = WriteTarget::Links::Follow, const WrittenFileCheck &check = {})
{
    AtomicFileWriter file(path, links);
    QString why;
    if (!file.open(&why)) {
        setError(errorMessage, QCoreApplication::translate("PdfDocument", "Cannot write \"%1\": %2").arg(path, why));
        return false;
    }
    try {
        write(file.device());
    } catch (const std::exception &e) {
        setError(errorMessage,
                 QCoreApplication::translate("PdfDocument", "Cannot write \"%1\": %2").arg(path, detailOf(e)));
        return false;
    }
    if (check) {
        const QString readBack = file.readBackPath();
        const QString refusal = readBack.isEmpty() ? file.device()->errorString() : check(readBack);
        if (!refusal.isEmpty()) {
            setError(errorMessage, tr("Cannot write \"%1\": %2; nothing was written.").arg(path, refusal));
            return false;
        }
    }
    if (!file.commit(&why)) {
        setError(errorMessage, QCoreApplication::translate("PdfDocument", "Cannot write \"%1\": %2").arg(path, why));
        return false;
    }
    return true;
}

void writePdf(QPDF &pdf, QIODevice *device, bool preserveEncryption, bool objectStreams = false)
{
    DevicePipeline pipe(device);
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&pipe);
    writer.setPreserveEncryption(preserveEncryption);
    if (objectStreams)
        writer.setObjectStreamMode(qpdf_o_generate);
    PdfStreamReader::keepNestedBombsAsStored(pdf);
    if (ReproducibleOutput::enabled()) {
        // qpdf derives an /ID from the content only for unencrypted output.
        const bool encrypted = preserveEncryption && pdf.isEncrypted();
        writer.setDeterministicID(!encrypted);
        writer.setStaticID(encrypted);
        writer.setStaticAesIV(encrypted);
    }
    writer.write();
    if (!pipe.failure().isEmpty())
        throw std::runtime_error(pipe.failure().toStdString());
}

bool writeAtomically(QPDF &pdf, const QString &path, bool preserveEncryption, QString *errorMessage,
                     WriteTarget::Links links = WriteTarget::Links::Follow)
{
    return writeAtomically(
        path, [&](QIODevice *file) { writePdf(pdf, file, preserveEncryption); }, errorMessage, links);
}

QByteArray writeToMemory(QPDF &pdf, bool forRendering)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    DevicePipeline pipe(&buffer);
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&pipe);
    if (forRendering) {
        // The renderer gets no password, and stream data is passed on as it is: this
        // copy is read once and thrown away, so compressing it would only cost time.
        writer.setPreserveEncryption(false);
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
    }
    writer.write();
    buffer.close();
    return bytes;
}

// What the open needs to know of the page tree before qpdf walks it: whether a node above
// the pages carries an attribute they inherit (most files keep them on the pages; pushing
// them down would only cost time on every open), and how deep its nodes nest. Walked here
// without recursion, since qpdf's own walks recurse once per level.
struct PageTreeShape
{
    bool handsDown = false;
    int depth = 0; // levels of /Pages nodes on the longest path from the root
};

PageTreeShape pageTreeShape(QPDF &pdf)
{
    PageTreeShape shape;
    std::vector<std::pair<QPDFObjectHandle, int>> todo{{pdf.getRoot().getKey("/Pages"), 1}};
    std::set<QPDFObjGen> seen;
    while (!todo.empty()) {
        auto [node, level] = todo.back();
        todo.pop_back();
        if (!node.isDictionary() || (node.isIndirect() && !seen.insert(node.getObjGen()).second))
            continue;
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (!kids.isArray())
            continue; // a page
        shape.depth = std::max(shape.depth, level);
        if (shape.depth > PdfDocument::kPageTreeDepthLimit)
            return shape; // refused whatever lies below
        for (const char *key : {"/Resources", "/MediaBox", "/CropBox", "/Rotate"}) {
            if (node.hasKey(key))
                shape.handsDown = true;
        }
        for (auto &kid : kids.aitems())
            todo.emplace_back(kid, level + 1);
    }
    return shape;
}

// A page tree nested deeper than any document needs: qpdf's walks would run out of stack.
struct PageTreeTooDeep : std::runtime_error
{
    PageTreeTooDeep() : std::runtime_error("page tree too deep") {}
};

std::shared_ptr<QPDF> readPdf(const QString &path, const QByteArray *data, const QString &password)
{
    auto pdf = std::make_shared<QPDF>();
    // Warnings are collected and shown to the user, not printed.
    pdf->setSuppressWarnings(true);
    const QByteArray pass = password.toUtf8();
    if (data)
        pdf->processMemoryFile(QFile::encodeName(path).constData(), data->constData(), size_t(data->size()),
                               pass.constData());
    else
        pdf->processInputSource(std::make_shared<PdfFileInputSource>(path), pass.constData());
    // A repaired trailer may lack /Size, and QPDFWriter writes its count only under a key
    // the trailer has: without it every file we wrote would be damaged again, and read
    // back only by reconstruction, which need not find the same pages.
    if (!pdf->getTrailer().hasKey("/Size"))
        pdf->getTrailer().replaceKey("/Size", QPDFObjectHandle::newInteger(0));
    return pdf;
}

// Every page then carries its own boxes and resources, so pages can be changed and
// measured one by one. Reading the page tree also finds most damage now, not later.
void readyPageTree(QPDF &pdf)
{
    const PageTreeShape shape = pageTreeShape(pdf);
    if (shape.depth > PdfDocument::kPageTreeDepthLimit)
        throw PageTreeTooDeep();
    if (shape.handsDown)
        QPDFPageDocumentHelper(pdf).pushInheritedAttributesToPage();
    pdf.getAllPages();
}

// The page count the root node of the page tree states; 0 when it states none.
int statedPageCount(QPDF &pdf)
{
    QPDFObjectHandle count = pdf.getRoot().getKey("/Pages").getKey("/Count");
    return count.isInteger() && count.getIntValue() > 0 && count.getIntValue() <= INT_MAX ? int(count.getIntValue())
                                                                                          : 0;
}

// The attributes of page geometry a page inherits when it has none of its own.
constexpr const char *kInheritedGeometry[] = {"/MediaBox", "/CropBox", "/Rotate"};
// How many levels above a page are looked at for them before the tree is readied instead.
constexpr int kInheritedLookup = 64;

// `page`, or a copy carrying the geometry it inherits from the nodes above it; false when
// the nodes go on beyond kInheritedLookup levels.
bool withInheritedGeometry(QPDFObjectHandle page, QPDFObjectHandle *out)
{
    *out = page;
    for (const char *key : kInheritedGeometry) {
        if (page.hasKey(key))
            continue;
        QPDFObjectHandle node = page.getKey("/Parent");
        int level = 0;
        for (; node.isDictionary() && !node.hasKey(key); node = node.getKey("/Parent")) {
            if (++level > kInheritedLookup)
                return false;
        }
        if (!node.isDictionary())
            continue;
        if (out->isSameObjectAs(page))
            *out = page.shallowCopy();
        out->replaceKey(key, node.getKey(key));
    }
    return true;
}

// Where an update to the file would go, read from its end; unset when it names no
// cross-reference section we can follow.
std::optional<IncrementalUpdateWriter::Base> updateBaseOf(QIODevice *file)
{
    IncrementalUpdateWriter::Base base;
    QString why;
    if (!IncrementalUpdateWriter::readBase(file, &base, &why))
        return std::nullopt;
    return base;
}

// The same for the file at `path`, or its bytes when they were read into memory.
std::optional<IncrementalUpdateWriter::Base> updateBaseOf(const QString &path, QByteArray *bytes)
{
    if (bytes) {
        QBuffer buffer(bytes);
        buffer.open(QIODevice::ReadOnly);
        return updateBaseOf(&buffer);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return updateBaseOf(&file);
}

// A non-stream object as it is written; a stream by its dictionary without the keys an
// update may write otherwise (its data's length and compression).
std::string writtenForm(QPDFObjectHandle object)
{
    if (!object.isStream())
        return object.unparseResolved();
    QPDFObjectHandle dict = object.getDict().shallowCopy();
    for (const char *key : {"/Length", "/Filter", "/DecodeParms"})
        dict.removeKey(key);
    return "stream " + dict.unparseResolved();
}

// How much of a file is copied at a time when an update is written with a copy of it.
constexpr qint64 kCopyChunk = qint64(4) << 20;

// qpdf's warnings since the last look, less its type warnings: those it gives when the
// core asks what is no dictionary for a key (a page without /Resources asked for its
// /XObject), which say nothing of the file's bytes. Looking clears them.
std::vector<QPDFExc> damageWarnings(QPDF &pdf)
{
    std::vector<QPDFExc> damage;
    for (QPDFExc &w : pdf.getWarnings()) {
        if (w.getErrorCode() != qpdf_e_object)
            damage.push_back(std::move(w));
    }
    return damage;
}

std::atomic<int> laterPageTreeThreshold{PdfDocument::kLaterPageTreeFrom};

} // namespace

int PdfDocument::laterPageTreeFrom()
{
    return laterPageTreeThreshold.load();
}

void PdfDocument::setLaterPageTreeFrom(int pages)
{
    laterPageTreeThreshold.store(pages);
}

PdfDocument::PdfDocument()
    : m_saving(std::make_shared<std::atomic<bool>>(false)), m_history(std::make_unique<PdfUndoHistory>()),
      m_notifier(std::make_unique<PdfDocumentNotifier>())
{
    m_core = ComPtr<PdfCoreDocument>::adopt(new PdfCoreDocument(this));
    m_taskMonitor = ComPtr<PdfTaskMonitor>::adopt(new PdfTaskMonitor(m_saving));
    m_identity = std::make_unique<PdfDocumentIdentity>(this);
    m_pictureSources = std::make_unique<PdfPictureSources>(this);
}

void *PdfDocument::queryExtra(REFIID iid)
{
    if (iid == IPdfCloudFile::kIid)
        return static_cast<IPdfCloudFile *>(m_identity.get());
    if (iid == IPdfBackgroundSources::kIid)
        return static_cast<IPdfBackgroundSources *>(m_pictureSources.get());
    return nullptr;
}

PdfDocument::~PdfDocument()
{
    m_core->detach();
}

ComPtr<PdfDocument> PdfDocument::open(const QString &path, const QString &password, QString *errorMessage,
                                      QStringList *warnings, bool *needsPassword)
{
    return openWith(path, password, Purpose::ToChange, false, errorMessage, warnings, needsPassword);
}

ComPtr<PdfDocument> PdfDocument::open(const QString &path, const QString &password, Purpose purpose, bool inMemory,
                                      QString *errorMessage, QStringList *warnings)
{
    return openWith(path, password, purpose, inMemory, errorMessage, warnings);
}

ComPtr<PdfDocument> PdfDocument::openInMemory(const QString &path, const QString &password, QString *errorMessage,
                                              QStringList *warnings)
{
    return openWith(path, password, Purpose::ToChange, true, errorMessage, warnings);
}

ComPtr<PdfDocument> PdfDocument::openWith(const QString &path, const QString &password, Purpose purpose, bool inMemory,
                                          QString *errorMessage, QStringList *warnings, bool *needsPassword)
{
    if (needsPassword)
        *needsPassword = false;
    // Taken before the first byte is read: a change made while we read counts as a change.
    const PdfFileStamp stampBeforeReading = PdfFileStamp::of(path);
    // A pipe would block the open for ever, a device never ends: neither is read.
    QString notAFile;
    if (!RegularFile::check(path, &notAFile)) {
        setError(errorMessage, tr("Cannot open \"%1\": %2.").arg(displayName(path), notAFile));
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt reads bytes of a name that are not text in the system's encoding as U+FFFD,
        // which names no file: "no such file" would send the user looking for the wrong fault.
        const bool nameNotText = path.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(path);
        setError(errorMessage, nameNotText ? tr("Cannot open \"%1\": its name is not valid text in this system's "
                                                "encoding; rename the file")
                                                 .arg(displayName(path))
                                           : tr("Cannot open \"%1\": %2").arg(displayName(path), file.errorString()));
        return nullptr;
    }
    QByteArray data = inMemory ? file.readAll() : file.read(kHeadBytes);
    file.close();
    const int header = data.left(int(kHeadBytes)).indexOf("%PDF-");
    auto refusedAsDamaged = [&](const std::exception &e) {
        // What qpdf cannot open is only called a PDF when it says it is one.
        if (header < 0)
            setError(errorMessage, tr("\"%1\" is not a PDF file.").arg(displayName(path)));
        else
            setError(errorMessage,
                     withDetail(tr("\"%1\" is damaged and cannot be repaired.").arg(displayName(path)), e));
    };

    auto doc = ComPtr<PdfDocument>::adopt(new PdfDocument());
    doc->m_purpose = purpose;
    if (inMemory)
        doc->m_backing = std::move(data);
    try {
        doc->m_pdf = readPdf(path, inMemory ? &doc->m_backing : nullptr, password);
        if (purpose == Purpose::ToChangeLater) {
            doc->m_statedPages = statedPageCount(*doc->m_pdf);
            doc->m_pageTreeDeferred = doc->m_statedPages >= laterPageTreeFrom();
            if (doc->m_pageTreeDeferred)
                doc->m_measurablePages = 0;
        }
        if (purpose != Purpose::ToRead && !doc->m_pageTreeDeferred) {
            readyPageTree(*doc->m_pdf);
            doc->m_pageTreeLoaded = true;
        }
    } catch (const PageTreeTooDeep &) {
        setError(errorMessage, pageTreeTooDeep(path));
        return nullptr;
    } catch (const std::bad_alloc &) {
        setError(errorMessage, notEnoughMemory(path));
        return nullptr;
    } catch (const QPDFExc &e) {
        if (e.getErrorCode() == qpdf_e_password) {
            if (needsPassword)
                *needsPassword = true;
            setError(errorMessage, password.isEmpty()
                                       ? tr("\"%1\" is protected by a password.").arg(displayName(path))
                                       : tr("The password for \"%1\" is not correct.").arg(displayName(path)));
        } else {
            refusedAsDamaged(e);
        }
        return nullptr;
    } catch (const std::exception &e) {
        refusedAsDamaged(e);
        return nullptr;
    }

    try {
        QPDF &pdf = *doc->m_pdf;
        int revision = 0;
        int permissions = 0;
        if (pdf.isEncrypted(revision, permissions)) {
            if (pdf.ownerPasswordMatched()) {
                doc->m_permissionMode = 1;
            } else {
                doc->m_permissionMode = kPermissionModeRestricted;
                doc->m_permissionFlags = uint32_t(permissions);
            }
        }
        const PdfSignatureState signature = PdfSignatureState::of(pdf);
        doc->m_signed = signature.isSigned();
        doc->m_certified = signature.isCertified();
        // A document only read needs no record of changes, nor where an update would go.
        if (purpose != Purpose::ToRead) {
            doc->m_changed = std::make_unique<PdfChangedObjects>(pdf, PdfChangedObjects::firstNewIdOf(pdf));
            doc->m_updateBase = updateBaseOf(path, inMemory ? &doc->m_backing : nullptr);
        }
        QPDFObjectHandle acroForm = pdf.getRoot().getKey("/AcroForm");
        if (acroForm.isDictionary()) {
            QPDFObjectHandle sigFlags = acroForm.getKey("/SigFlags");
            if (sigFlags.isInteger())
                doc->m_sigFlags = int32_t(sigFlags.getIntValue());
        }
        // qpdf reads past junk before the header without a word (and warns when it finds no
        // header at all); either way the file was damaged.
        const std::vector<QPDFExc> damage = damageWarnings(pdf);
        doc->m_repaired = header != 0 || !damage.empty();
        if (warnings) {
            if (header > 0)
                warnings->append(
                    tr("\"%1\" was damaged and has been repaired: %2 bytes before the PDF header were skipped")
                        .arg(displayName(path))
                        .arg(header));
            for (const QPDFExc &w : damage)
                warnings->append(tr("\"%1\" was damaged and has been repaired: %2")
                                     .arg(displayName(path), QString::fromStdString(w.getMessageDetail())));
        }
    } catch (const std::bad_alloc &) {
        setError(errorMessage, notEnoughMemory(path));
        return nullptr;
    } catch (const std::exception &e) {
        setError(errorMessage, withDetail(tr("\"%1\" is damaged and cannot be repaired.").arg(displayName(path)), e));
        return nullptr;
    }
    doc->m_path = QFileInfo(path).absoluteFilePath();
    doc->m_fileStamp = stampBeforeReading;
    doc->m_password = password;
    return doc;
}

PdfDocument::ChangeFailureReport PdfDocument::changeFailure() const
{
    std::unique_lock lock(m_mutex);
    return m_changeFailure;
}

QString PdfDocument::filePath() const
{
    std::unique_lock lock(m_mutex);
    return m_path;
}

bool PdfDocument::isModified() const
{
    return m_modified.load();
}

void PdfDocument::setModified(bool modified)
{
    if (m_modified.exchange(modified) != modified)
        emit m_notifier->modifiedChanged(modified);
}

void PdfDocument::markChanged()
{
    ++m_revision;
    setModified(true);
}

quint64 PdfDocument::revision() const
{
    return m_revision.load();
}

PdfDocumentNotifier *PdfDocument::notifier() const
{
    return m_notifier.get();
}

bool PdfDocument::save(const QString &path, QString *errorMessage)
{
    std::unique_lock lock(m_mutex);
    // A deferred page tree is readied first: what is written, and its checks, take every
    // page. The last change's failure stays as it was.
    if (m_pageTreeDeferred) {
        const ChangeFailureReport lastChange = m_changeFailure;
        const bool ready = readyForChange();
        const ChangeFailureReport why = std::exchange(m_changeFailure, lastChange);
        if (!ready) {
            setError(errorMessage, why.reason == ChangeFailure::Memory
                                       ? notEnoughMemory(m_path)
                                       : tr("Cannot write \"%1\": %2").arg(path, why.detail));
            return false;
        }
    }
    findLostObjects();
    if (!m_lostOnRead->isEmpty()) {
        setError(errorMessage, tr("Cannot write \"%1\": %2 in \"%3\", and what is written would go without it; "
                                  "nothing was written.")
                                   .arg(path, *m_lostOnRead, displayName(m_path)));
        return false;
    }
    m_saving->store(true);
    const bool incremental = savesIncrementally();
    bool done = false;
    if (incremental)
        done = saveIncrementally(path, errorMessage);
    else
        done = saveRewritten(path, errorMessage);
    m_saving->store(false);
    // Written anew, the file numbers its objects as qpdf chose: no update can follow it.
    if (done && !incremental)
        m_updateBase.reset();
    if (done) {
        m_path = QFileInfo(path).absoluteFilePath();
        m_fileStamp = PdfFileStamp::of(m_path);
        m_history->markSaved();
        setModified(false);
    }
    return done;
}

bool PdfDocument::savesIncrementally() const
{
    std::unique_lock lock(m_mutex);
    // SigFlags AppendOnly asks for updates too, signature or not.
    return m_signed || m_incremental || (m_sigFlags & 2) != 0;
}

void PdfDocument::setIncremental(bool incremental)
{
    std::unique_lock lock(m_mutex);
    m_incremental = incremental;
}

void PdfDocument::setRewriteOnly()
{
    std::unique_lock lock(m_mutex);
    m_incremental = false;
    if (savesIncrementally())
        return;
    m_changed.reset();
    m_updateBase.reset();
}

bool PdfDocument::wasRepaired() const
{
    // Damage met reading an object on demand counts as damage met when opening.
    if (!damageWarnings(*m_pdf).empty())
        m_repaired = true;
    return m_repaired;
}

bool PdfDocument::isSigned() const
{
    return m_signed;
}

bool PdfDocument::isCertified() const
{
    return m_certified;
}

QString PdfDocument::incrementalRefusal() const
{
    const QString name = displayName(m_path);
    if (m_pdf->isEncrypted())
        return m_signed ? tr("\"%1\" is signed and encrypted: a change to it has to be appended encrypted with its "
                             "key, which this program does not do; nothing was written.")
                              .arg(name)
                        : tr("\"%1\" is encrypted: a change to it is written only as a whole new file, not as an "
                             "incremental update; nothing was written.")
                              .arg(name);
    if (wasRepaired())
        return tr("\"%1\" was damaged and repaired when it was read: a change cannot be appended to it%2; nothing "
                  "was written.")
            .arg(name, m_signed ? tr(" without breaking its signature") : QString());
    if (!m_updateBase)
        return tr("\"%1\" cannot take an incremental update: its end names no cross-reference section this program "
                  "can follow, or it was written anew since it was opened; nothing was written.")
            .arg(name);
    if (m_backing.isEmpty() && PdfFileStamp::of(m_path) != m_fileStamp)
        return tr("\"%1\" was changed by another program since it was read: a change cannot be appended to it; "
                  "nothing was written.")
            .arg(name);
    return QString();
}

bool PdfDocument::saveIncrementally(const QString &path, QString *errorMessage)
{
    const QString refusal = incrementalRefusal();
    if (!refusal.isEmpty()) {
        setError(errorMessage, refusal);
        return false;
    }
    std::set<QPDFObjGen> changed;
    QByteArray update;
    IncrementalUpdateWriter::Base next;
    int size = 0;
    try {
        changed = m_changed ? m_changed->all() : std::set<QPDFObjGen>();
        // The xref stream's own id is one qpdf gives out, so no later object takes it.
        const int xrefStreamId =
            m_updateBase->xrefStream ? m_pdf->makeIndirectObject(QPDFObjectHandle::newNull()).getObjectID() : 0;
        IncrementalUpdateWriter writer(*m_pdf, *m_updateBase, xrefStreamId);
        update = writer.write(changed);
        next = writer.nextBase();
        size = writer.size();
    } catch (const std::exception &e) {
        setError(errorMessage, tr("Cannot write \"%1\": %2").arg(path, detailOf(e)));
        return false;
    }
    QString why;
    if (!updateReadsBack(update, changed, &why)) {
        setError(errorMessage, tr("Cannot write \"%1\": the update would not read back as it was written (%2); "
                                  "nothing was written.")
                                   .arg(path, why));
        return false;
    }
    // The file itself takes the update only while it is the version the document follows.
    const bool inPlace = QFileInfo(path) == QFileInfo(m_path) && PdfFileStamp::of(m_path) == m_fileStamp;
    if (!(inPlace ? appendInPlace(update, errorMessage) : writeBaseWith(path, update, errorMessage)))
        return false;
    if (!m_backing.isEmpty())
        m_appended += update;
    m_updateBase = next;
    try {
        // The next update's trailer declares at least as many objects as this one's.
        m_pdf->getTrailer().replaceKey("/Size", QPDFObjectHandle::newInteger(size));
        if (m_changed)
            m_changed->reset(int(m_pdf->getObjectCount()) + 1);
    } catch (const std::exception &) {
        m_updateBase.reset();
    }
    return true;
}

std::shared_ptr<InputSource> PdfDocument::baseInput() const
{
    if (!m_backing.isEmpty()) {
        // Wraps the bytes without copying them; the document outlives the read-back.
        auto *bytes = new Buffer(reinterpret_cast<unsigned char *>(const_cast<char *>(m_backing.constData())),
                                 size_t(m_backing.size()));
        return std::make_shared<BufferInputSource>(QFile::encodeName(m_path).toStdString(), bytes, true);
    }
    return std::make_shared<PdfFileInputSource>(m_path);
}

bool PdfDocument::updateReadsBack(const QByteArray &update, const std::set<QPDFObjGen> &written, QString *why)
{
    try {
        const QByteArray after = m_appended + update;
        const qint64 baseLength = m_backing.isEmpty() ? m_updateBase->length : m_backing.size();
        auto source = std::make_shared<AppendedInputSource>(baseInput(), baseLength,
                                                            std::string(after.constData(), size_t(after.size())));
        QPDF back;
        back.setSuppressWarnings(true);
        back.processInputSource(source);
        const size_t pages = back.getAllPages().size();
        for (const QPDFObjGen &id : written) {
            if (writtenForm(back.getObject(id)) != writtenForm(m_pdf->getObject(id))) {
                *why = tr("object %1 differs").arg(QString::fromStdString(id.unparse(' ')));
                return false;
            }
        }
        if (back.anyWarnings()) {
            *why = QString::fromStdString(back.getWarnings().front().getMessageDetail());
            return false;
        }
        if (pages != this->pages().size()) {
            *why = tr("%1 pages instead of %2").arg(pages).arg(this->pages().size());
            return false;
        }
        const QString difference = PdfWrittenCheck::difference(*m_pdf, back);
        if (!difference.isEmpty()) {
            *why = difference;
            return false;
        }
    } catch (const std::exception &e) {
        *why = detailOf(e);
        return false;
    }
    return true;
}

bool PdfDocument::appendInPlace(const QByteArray &update, QString *errorMessage)
{
    // Only bytes after the file's end are written: a failure cuts them off again, and the
    // file is as it was. (A kill in the middle leaves a partial update after the file's
    // own end, which readers skip back over to the version before.)
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite)) {
        setError(errorMessage, tr("Cannot write \"%1\": %2").arg(m_path, file.errorString()));
        return false;
    }
    const qint64 expected = m_updateBase->length;
    if (file.size() != expected) {
        setError(errorMessage, tr("Cannot write \"%1\": it was changed by another program since it was read; nothing "
                                  "was written.")
                                   .arg(m_path));
        return false;
    }
    const bool written =
        file.seek(expected) && file.write(update) == update.size() && file.flush() && ::fsync(file.handle()) == 0;
    if (!written) {
        const QString why = file.errorString();
        file.resize(expected);
        ::fsync(file.handle());
        setError(errorMessage, tr("Cannot write \"%1\": %2; the file is as it was.").arg(m_path, why));
        return false;
    }
    return true;
}

bool PdfDocument::writeBaseWith(const QString &path, const QByteArray &update, QString *errorMessage)
{
    return writeAtomically(
        path,
        [&](QIODevice *out) {
            auto put = [&](const char *data, qint64 size) {
                if (out->write(data, size) != size)
                    throw std::runtime_error(out->errorString().toStdString());
            };
            if (!m_backing.isEmpty()) {
                put(m_backing.constData(), m_backing.size());
                put(m_appended.constData(), m_appended.size());
            } else {
                QFile base(m_path);
                if (!base.open(QIODevice::ReadOnly))
                    throw std::runtime_error(base.errorString().toStdString());
                qint64 left = m_updateBase->length;
                while (left > 0) {
                    const QByteArray chunk = base.read(std::min(left, kCopyChunk));
                    if (chunk.isEmpty())
                        throw std::runtime_error("the file is shorter than when it was read");
                    put(chunk.constData(), chunk.size());
                    left -= chunk.size();
                }
            }
            put(update.constData(), update.size());
        },
        errorMessage);
}

void PdfDocument::findLostObjects()
{
    if (m_lostOnRead)
        return;
    try {
        m_lostOnRead = PdfWrittenCheck::lostObject(*m_pdf);
    } catch (const std::exception &e) {
        m_lostOnRead = detailOf(e);
    }
}

bool PdfDocument::saveRewritten(const QString &path, QString *errorMessage)
{
    // The read-back compares page by page: the tree is walked as for a change.
    if (!loadPageTree()) {
        setError(errorMessage, m_pageTreeRefusal);
        return false;
    }
    return writeAtomically(
        path, [&](QIODevice *file) { writePdf(*m_pdf, file, true, m_objectStreams); }, errorMessage,
        WriteTarget::Links::Follow, [&](const QString &readBack) { return rewrittenDifference(readBack); });
}

QString PdfDocument::rewrittenDifference(const QString &readBackPath) const
{
    try {
        QPDF back;
        back.setSuppressWarnings(true);
        const QByteArray pass = m_password.toUtf8();
        back.processInputSource(std::make_shared<PdfFileInputSource>(readBackPath), pass.constData());
        const QString difference = PdfWrittenCheck::difference(*m_pdf, back);
        if (!difference.isEmpty())
            return tr("the new file would not read back as written: %1").arg(difference);
        // Reading the pages raises qpdf's warnings of the new file, if it has any.
        if (back.anyWarnings())
            return tr("the new file would not read back as written (%1)")
                .arg(QString::fromStdString(back.getWarnings().front().getMessageDetail()));
    } catch (const std::exception &e) {
        return tr("the new file would not read back as written (%1)").arg(detailOf(e));
    }
    return QString();
}

bool PdfDocument::fileChangedOnDisk() const
{
    std::unique_lock lock(m_mutex);
    const PdfFileStamp now = PdfFileStamp::of(m_path);
    return now.isValid() && now != m_fileStamp;
}

QByteArray PdfDocument::renderSnapshot(QString *errorMessage) const
{
    std::unique_lock lock(m_mutex);
    try {
        return writeToMemory(*m_pdf, true);
    } catch (const std::exception &e) {
        setError(errorMessage, tr("Cannot prepare the pages for display: %1").arg(detailOf(e)));
        return QByteArray();
    }
}

PdfDocument::RenderSource PdfDocument::renderSource() const
{
    std::unique_lock lock(m_mutex);
    RenderSource source;
    source.revision = m_revision.load();
    source.password = m_password.toUtf8();
    source.inMemory = !m_backing.isEmpty();
    // A refused tree has no pages to draw; a deferred one shows the pages it states.
    if (!m_pageTreeRefusal.isEmpty())
        return source;
    try {
        source.pageCount = m_pageTreeDeferred ? m_statedPages : int(m_pdf->getAllPages().size());
    } catch (const std::exception &) {
        return source;
    }
    // A file qpdf repaired may be read otherwise by the renderer, and one another
    // program changed is no longer what the document was read from.
    if (m_modified.load() || m_repaired)
        return source;
    if (source.inMemory)
        source.bytes = m_backing;
    else if (PdfFileStamp::of(m_path) == m_fileStamp)
        source.path = m_path;
    return source;
}

bool PdfDocument::writeRenderCopy(QIODevice *device, quint64 *revision, QString *errorMessage) const
{
    std::unique_lock lock(m_mutex);
    if (!m_pageTreeRefusal.isEmpty()) {
        setError(errorMessage, m_pageTreeRefusal);
        return false;
    }
    try {
        DevicePipeline pipe(device);
        QPDFWriter writer(*m_pdf);
        writer.setOutputPipeline(&pipe);
        writer.setPreserveEncryption(true);
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
        writer.write();
        if (!pipe.failure().isEmpty())
            throw std::runtime_error(pipe.failure().toStdString());
    } catch (const std::exception &e) {
        setError(errorMessage, tr("Cannot prepare the pages for display: %1").arg(detailOf(e)));
        return false;
    }
    if (revision)
        *revision = m_revision.load();
    return true;
}

bool PdfDocument::canUndo() const
{
    std::unique_lock lock(m_mutex);
    return m_history->canUndo();
}

void PdfDocument::trackChanges(const PdfEditJournal *change)
{
    if (!change || !m_changed)
        return;
    try {
        m_changed->add(*change);
    } catch (const std::exception &) {
        // What changed is not known: no update could tell the whole change.
        m_updateBase.reset();
    }
}

bool PdfDocument::undo()
{
    std::unique_lock lock(m_mutex);
    trackChanges(m_history->nextUndo());
    try {
        if (!m_history->undo())
            return false;
    } catch (const std::exception &) {
        return false;
    }
    afterHistoryStep();
    return true;
}

bool PdfDocument::canRedo() const
{
    std::unique_lock lock(m_mutex);
    return m_history->canRedo();
}

bool PdfDocument::redo()
{
    std::unique_lock lock(m_mutex);
    trackChanges(m_history->nextRedo());
    try {
        if (!m_history->redo())
            return false;
    } catch (const std::exception &) {
        return false;
    }
    afterHistoryStep();
    return true;
}

size_t PdfDocument::undoHeldBytes() const
{
    std::unique_lock lock(m_mutex);
    return m_history->heldBytes();
}

void PdfDocument::setUndoLimit(size_t maxBytes, int minSteps)
{
    std::unique_lock lock(m_mutex);
    m_history->setLimit(maxBytes, minSteps);
}

size_t PdfDocument::objectCount() const
{
    std::unique_lock lock(m_mutex);
    return m_pdf->getObjectCount();
}

void PdfDocument::afterHistoryStep()
{
    ++m_revision;
    setModified(!m_history->isAtSaved());
    emit m_notifier->pagesChanged(0, pageCount() - 1, {}, false);
}

bool PdfDocument::modifyAllowed()
{
    if (m_purpose == Purpose::ToRead)
        return false;
    // A certification signature allows no change of the pages' content, at any level.
    if (m_certified)
        return false;
    return m_permissionMode != kPermissionModeRestricted || (m_permissionFlags & kPermissionModifyContents);
}

IUnknown *PdfDocument::coreDocument()
{
    return m_core.get();
}

int32_t PdfDocument::pageCount()
{
    std::unique_lock lock(m_mutex);
    if (m_pageTreeDeferred)
        return m_statedPages;
    try {
        return int32_t(pages().size());
    } catch (const std::exception &) {
        return 0;
    }
}

HRESULT PdfDocument::extractPages(const std::vector<int32_t> &pageNumbers, const QString &path, int32_t flags)
{
    (void)flags;
    if (pageNumbers.empty())
        return E_INVALIDARG;
    std::unique_lock lock(m_mutex);
    try {
        const std::vector<QPDFObjectHandle> &pages = this->pages();
        for (int32_t n : pageNumbers) {
            if (n < 1 || size_t(n) > pages.size())
                return E_INVALIDARG;
        }
        QPDF out;
        out.setSuppressWarnings(true);
        out.emptyPDF();
        QPDFPageDocumentHelper outPages(out);
        std::set<QPDFObjGen> added;
        for (int32_t n : pageNumbers) {
            QPDFObjectHandle copy = out.copyForeignObject(pages[size_t(n - 1)]);
            // A page listed twice needs a page object of its own; its content is shared.
            if (!added.insert(copy.getObjGen()).second)
                copy = out.makeIndirectObject(copy.shallowCopy());
            outPages.addPage(QPDFPageObjectHelper(copy), false);
        }
        // Optional content the pages refer to (a background's group, say) is declared in
        // the catalog; without it readers may hide or ignore that content.
        QPDFObjectHandle ocProperties = m_pdf->getRoot().getKey("/OCProperties");
        if (ocProperties.isDictionary())
            out.getRoot().replaceKey("/OCProperties", copyForeign(out, ocProperties));
        // The pages go to the core's own working files: a link found there is no choice of
        // the user's.
        return writeAtomically(out, path, false, nullptr, WriteTarget::Links::Replace) ? S_OK : E_FAIL;
    } catch (const std::exception &) {
        return E_FAIL;
    }
}

void PdfDocument::notifyPagesChanged(const PageRange &range, int32_t flags)
{
    (void)flags;
    QVector<int> pages;
    pages.reserve(int(range.pages.size()));
    for (int32_t p : range.pages)
        pages.append(p);
    emit m_notifier->pagesChanged(range.first, range.last, pages, range.useList);
}

void PdfDocument::notifyBackgroundChangeStarting(bool starting)
{
    if (!starting)
        return;
    std::unique_lock lock(m_mutex);
    // The changes from here on are one step to undo; a new change ends the way forward.
    m_history->startStep();
}

HRESULT PdfDocument::attachPicture(BackgroundParams *record, int32_t width, int32_t height,
                                   const unsigned char *firstRow)
{
    if (!record || !firstRow)
        return E_POINTER;
    if (width <= 0 || height <= 0)
        return E_INVALIDARG;
    BackgroundPicture *picture = BackgroundPicture::create(width, height, firstRow);
    if (!picture)
        return E_OUTOFMEMORY;
    BackgroundPicture::destroy(record->imageData);
    record->imageData = picture;
    return S_OK;
}

void PdfDocument::releasePicture(BackgroundParams *record)
{
    if (!record)
        return;
    BackgroundPicture::destroy(record->imageData);
    record->imageData = nullptr;
}

bool PdfDocument::hasBackground(BackgroundParams *record, PDFBackground::IProgress *progress)
{
    if (!record)
        return false;
    std::unique_lock lock(m_mutex);
    try {
        BackgroundEditor editor(*m_pdf, progress);
        if (m_pageTreeLoaded)
            return editor.find(record) == BackgroundEditor::Outcome::Done;
        PdfPageWalk walk(*m_pdf, kPageTreeDepthLimit);
        return editor.find(record, walk) == BackgroundEditor::Outcome::Done;
    } catch (const PdfPageWalk::TooDeep &) {
        m_pageTreeRefusal = pageTreeTooDeep(m_path);
        return false;
    } catch (const std::exception &) {
        return false;
    }
}

bool PdfDocument::loadPageTree()
{
    if (m_pageTreeLoaded)
        return true;
    if (!m_pageTreeRefusal.isEmpty())
        return false;
    try {
        readyPageTree(*m_pdf);
    } catch (const PageTreeTooDeep &) {
        m_pageTreeRefusal = pageTreeTooDeep(m_path);
        noteLaterFindings();
        return false;
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &e) {
        // An open that readied the tree would have refused the file with this.
        if (!m_pageTreeDeferred)
            throw;
        m_pageTreeRefusal = withDetail(tr("\"%1\" is damaged and cannot be repaired.").arg(displayName(m_path)), e);
        noteLaterFindings();
        return false;
    }
    m_pageTreeLoaded = true;
    noteLaterFindings();
    return true;
}

void PdfDocument::noteLaterFindings()
{
    if (!m_pageTreeDeferred)
        return;
    m_pageTreeDeferred = false;
    m_measurablePages = INT32_MAX;
    for (const QPDFExc &w : damageWarnings(*m_pdf))
        m_later.warnings.append(tr("\"%1\" was damaged and has been repaired: %2")
                                    .arg(displayName(m_path), QString::fromStdString(w.getMessageDetail())));
    // The renderer no longer reads the file itself once qpdf repaired what it read.
    if (!m_later.warnings.isEmpty())
        m_repaired = true;
    bool moved = !m_pageTreeLoaded;
    if (m_pageTreeLoaded) {
        const std::vector<QPDFObjectHandle> &all = m_pdf->getAllPages();
        moved = all.size() != size_t(m_statedPages) || all.size() < m_earlyPages.size();
        for (size_t i = 0; !moved && i < m_earlyPages.size(); ++i)
            moved = all[i].getObjGen() != m_earlyPages[i].getObjGen();
    }
    m_later.pagesMoved = moved;
    if (moved || m_repaired)
        ++m_revision;
    m_earlyWalk.reset();
    std::vector<QPDFObjectHandle>().swap(m_earlyPages);
}

bool PdfDocument::walkEarlyPages(size_t count)
{
    if (!m_earlyWalk)
        m_earlyWalk = std::make_unique<PdfPageWalk>(*m_pdf, kPageTreeDepthLimit);
    try {
        QPDFObjectHandle page;
        QPDFObjectHandle resources;
        while (!m_earlyWalkEnded && m_earlyPages.size() < count) {
            if (m_earlyWalk->next(&page, &resources)) {
                m_earlyPages.push_back(page);
                m_measurablePages = int32_t(m_earlyPages.size());
            } else
                m_earlyWalkEnded = true;
        }
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &) {
        m_earlyWalkEnded = true; // readying the whole tree says what is wrong with it
    }
    return m_earlyPages.size() >= count;
}

bool PdfDocument::earlyPageSize(int32_t page, float *width, float *height)
{
    if (page < 0 || page >= m_statedPages || !walkEarlyPages(size_t(page) + 1))
        return false;
    QPDFObjectHandle measured;
    if (!withInheritedGeometry(m_earlyPages[size_t(page)], &measured))
        return false;
    const PdfPageGeometry g = PdfPageGeometry::of(measured);
    *width = float(g.viewWidth());
    *height = float(g.viewHeight());
    return true;
}

bool PdfDocument::pageTreeDeferred() const
{
    return m_pageTreeDeferred.load();
}

int32_t PdfDocument::measurablePages() const
{
    return m_measurablePages.load();
}

bool PdfDocument::readPagesAhead(int pages)
{
    std::unique_lock lock(m_mutex);
    if (!m_pageTreeDeferred)
        return false;
    try {
        if (walkEarlyPages(m_earlyPages.size() + size_t(std::max(pages, 1))))
            return true;
        loadPageTree();
    } catch (const std::bad_alloc &) {
        m_pageTreeRefusal = notEnoughMemory(m_path);
        noteLaterFindings();
    }
    return false;
}

PdfDocument::LaterFindings PdfDocument::takeLaterFindings()
{
    std::unique_lock lock(m_mutex);
    return std::exchange(m_later, LaterFindings());
}

bool PdfDocument::readyForChange()
{
    try {
        if (loadPageTree())
            return true;
        m_changeFailure = {ChangeFailure::Damaged, m_pageTreeRefusal};
    } catch (const std::bad_alloc &) {
        m_changeFailure = {ChangeFailure::Memory, QString()};
    } catch (const std::exception &e) {
        m_changeFailure = {ChangeFailure::Damaged, detailOf(e)};
    }
    return false;
}

const std::vector<QPDFObjectHandle> &PdfDocument::pages()
{
    static const std::vector<QPDFObjectHandle> none;
    return loadPageTree() ? m_pdf->getAllPages() : none;
}

QString PdfDocument::pageTreeRefusal() const
{
    std::unique_lock lock(m_mutex);
    return m_pageTreeRefusal;
}

HRESULT PdfDocument::changeBackground(BackgroundParams *record, const std::vector<int32_t> &pages,
                                      PDFBackground::IProgress *progress, bool replace, int pictureSideLimit)
{
    if (!record)
        return E_POINTER;
    std::unique_lock lock(m_mutex);
    m_changeFailure = {};
    // qpdf would write whatever we ask; the file's owner said no.
    if (!modifyAllowed())
        return E_ACCESSDENIED;
    if (!readyForChange())
        return m_changeFailure.reason == ChangeFailure::Memory ? E_OUTOFMEMORY : E_FAIL;
    findLostObjects();
    BackgroundEditor editor(*m_pdf, progress);
    editor.setPictureSideLimit(pictureSideLimit);
    editor.setDocumentPath(m_path);
    BackgroundEditor::Outcome outcome = BackgroundEditor::Outcome::Nothing;
    try {
        const int count = int(m_pdf->getAllPages().size());
        bool removed = false;
        if (replace) {
            // Every existing background goes, on all pages; the new one goes on the chosen ones.
            std::vector<int> all(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                all[size_t(i)] = i;
            std::vector<int32_t> changed;
            editor.setProgressRange(0, 50);
            outcome = editor.remove(all, &changed);
            removed = outcome == BackgroundEditor::Outcome::Done;
            editor.setProgressRange(50, 100);
        }
        if (outcome != BackgroundEditor::Outcome::Cancelled)
            outcome = editor.add(*record, BackgroundEditor::selectPages(*record, pages, count));
        if (outcome == BackgroundEditor::Outcome::Nothing && removed)
            outcome = BackgroundEditor::Outcome::Done;
    } catch (const std::bad_alloc &) {
        editor.journal().rollback();
        m_changeFailure = {ChangeFailure::Memory, QString()};
        return E_OUTOFMEMORY;
    } catch (const BackgroundPageScan::ContentTooLarge &e) {
        editor.journal().rollback();
        m_changeFailure = {ChangeFailure::ContentTooLarge, detailOf(e)};
        return E_FAIL;
    } catch (const PdfStreamReader::TooLarge &e) {
        editor.journal().rollback();
        m_changeFailure = {ChangeFailure::SourceTooLarge, detailOf(e)};
        return E_FAIL;
    } catch (const PdfOperands::NotFinite &e) {
        editor.journal().rollback();
        m_changeFailure = {ChangeFailure::Placement, detailOf(e)};
        return E_FAIL;
    } catch (const BackgroundEditor::PdfaRefusal &) {
        editor.journal().rollback();
        m_changeFailure = {ChangeFailure::NoTransparency, QString()};
        return E_FAIL;
    } catch (const std::exception &e) {
        editor.journal().rollback();
        m_changeFailure = {record->sourceType == SourceTypePdfPage ? ChangeFailure::SourceUnreadable
                                                                   : ChangeFailure::Damaged,
                           detailOf(e)};
        return E_FAIL;
    }
    switch (outcome) {
    case BackgroundEditor::Outcome::Done:
        if (objectStreamsPay(*record))
            m_objectStreams = true;
        trackChanges(&editor.journal());
        m_history->record(std::move(editor.journal()));
        markChanged();
        return S_OK;
    case BackgroundEditor::Outcome::Nothing:
        editor.journal().rollback();
        return S_FALSE;
    case BackgroundEditor::Outcome::Cancelled:
        editor.journal().rollback();
        return E_ABORT;
    case BackgroundEditor::Outcome::Invalid:
    default:
        editor.journal().rollback();
        return E_INVALIDARG;
    }
}

bool PdfDocument::objectStreamsPay(const BackgroundParams &record) const
{
    // A mapping through a source's pages adds an imported form and a painting for many
    // pages; their dictionaries packed in object streams take a fraction of the room.
    // PDF/A-1 allows no object streams; other documents are written as they came.
    const PdfPageSource *source =
        record.sourceType == SourceTypePdfPage ? PdfPageSource::fromHandle(record.imageData) : nullptr;
    return source && source->mapping() != PdfPageSource::Mapping::OnePage && PdfaClaim::partOf(*m_pdf) != 1;
}

HRESULT PdfDocument::addBackground(BackgroundParams *record, const std::vector<int32_t> &pages,
                                   PDFBackground::IProgress *progress)
{
    return changeBackground(record, pages, progress, false);
}

HRESULT PdfDocument::addBackgroundPreview(BackgroundParams *record, const std::vector<int32_t> &pages,
                                          PDFBackground::IProgress *progress)
{
    // A preview is looked at, never saved: its picture need not be sharper than it shows.
    return changeBackground(record, pages, progress, false, BackgroundEditor::kPreviewPictureSide);
}

HRESULT PdfDocument::updateBackground(BackgroundParams *record, const std::vector<int32_t> &pages,
                                      PDFBackground::IProgress *progress)
{
    return changeBackground(record, pages, progress, true);
}

bool PdfDocument::deleteBackground(BackgroundParams *record, const std::vector<int32_t> &pagesIn,
                                   std::vector<int32_t> &pagesOut, PDFBackground::IProgress *progress)
{
    // pagesIn may be pagesOut: read it before anything is written.
    const std::vector<int32_t> requested = pagesIn;
    pagesOut.clear();
    std::unique_lock lock(m_mutex);
    m_changeFailure = {};
    if (!modifyAllowed() || !readyForChange())
        return false;
    findLostObjects();
    const BackgroundParams allPages;
    BackgroundEditor editor(*m_pdf, progress);
    std::vector<int32_t> changed;
    try {
        const int count = int(m_pdf->getAllPages().size());
        const BackgroundEditor::Outcome outcome =
            editor.remove(BackgroundEditor::selectPages(record ? *record : allPages, requested, count), &changed);
        if (outcome != BackgroundEditor::Outcome::Done) {
            editor.journal().rollback();
            return false;
        }
    } catch (const BackgroundPageScan::ContentTooLarge &e) {
        editor.journal().rollback();
        m_changeFailure = {ChangeFailure::ContentTooLarge, detailOf(e)};
        return false;
    } catch (const std::bad_alloc &) {
        editor.journal().rollback();
        m_changeFailure = {ChangeFailure::Memory, QString()};
        return false;
    } catch (const std::exception &e) {
        editor.journal().rollback();
        m_changeFailure = {ChangeFailure::Damaged, detailOf(e)};
        return false;
    }
    trackChanges(&editor.journal());
    m_history->record(std::move(editor.journal()));
    markChanged();
    pagesOut = changed;
    return true;
}

bool PdfDocument::deleteBackgroundPreview(BackgroundParams *record, const std::vector<int32_t> &pagesIn,
                                          std::vector<int32_t> &pagesOut, PDFBackground::IProgress *progress)
{
    return deleteBackground(record, pagesIn, pagesOut, progress);
}

HRESULT PdfDocument::pageSize(int32_t page, float *width, float *height)
{
    if (!width || !height)
        return E_POINTER;
    std::unique_lock lock(m_mutex);
    try {
        if (m_pageTreeDeferred && earlyPageSize(page, width, height))
            return S_OK;
        const std::vector<QPDFObjectHandle> &pages = this->pages();
        if (page < 0 || size_t(page) >= pages.size())
            return E_INVALIDARG;
        const PdfPageGeometry g = PdfPageGeometry::of(pages[size_t(page)]);
        *width = float(g.viewWidth());
        *height = float(g.viewHeight());
        return S_OK;
    } catch (const std::exception &) {
        return E_FAIL;
    }
}

void PdfDocument::notifyExistingBackgroundReplaced()
{
    // The editor learns of the pages an update changed from notifyPagesChanged, which
    // follows; there is no state of our own to refresh here.
}

int32_t PdfDocument::isEditLocked()
{
    return m_saving->load() ? 1 : 0;
}

int32_t PdfDocument::permissionMode()
{
    return m_permissionMode;
}

uint32_t PdfDocument::permissionFlags()
{
    // Without the flag the command asks requestEditPermission, which explains the refusal.
    return m_certified ? m_permissionFlags & ~uint32_t(kPermissionModifyContents) : m_permissionFlags;
}

int32_t PdfDocument::requestEditPermission()
{
    if (m_certified) {
        emit m_notifier->editRefused(certifiedRefusal());
        return 1;
    }
    return modifyAllowed() ? 0 : 1;
}

QString PdfDocument::certifiedRefusal() const
{
    return tr("\"%1\" is certified: its certification signature allows no change of its pages, so no background "
              "can be added, updated or removed.")
        .arg(displayName(m_path));
}

bool PdfDocument::hasEditRestriction()
{
    // SigFlags bit 2 (AppendOnly): the file is signed and may only be changed by
    // incremental updates.
    return (m_sigFlags & 2) != 0;
}

int32_t PdfDocument::editRestrictionLevel()
{
    // A signed document is saved as an incremental update, which is what AppendOnly asks
    // for: nothing the command does is restricted. A certified one is refused, with a
    // word, by requestEditPermission.
    return 0;
}

IPdfEditor *PdfDocument::activeEditor()
{
    // Our editor has no in-place editing actions that could be in progress.
    return nullptr;
}

IPdfTaskMonitor *PdfDocument::taskMonitor()
{
    return m_taskMonitor.get();
}

int32_t PdfDocument::editingState()
{
    return 0;
}
