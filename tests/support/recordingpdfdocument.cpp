// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingpdfdocument.h"

#include "record/backgroundparams.h"

#include <mutex>

// Imitates a PDF document whose answers a test sets through fields and hooks, and keeps a log of
// the operations called on it. The editor, cloud file and picture source objects are members that
// point back to the document and use its fields, and the latter two also forward their reference
// counting to it. One mutex guards the log, the page notices and the count; the public fields have
// no lock. Queries that merely read a field, such as pageCount() or isEditLocked(), leave no log
// entry.
RecordingPdfDocument::RecordingPdfDocument() = default;
RecordingPdfDocument::~RecordingPdfDocument() = default;

bool RecordingPdfDocument::Editor::finishEditing(int32_t, int32_t, int32_t)
{
    // Goes into the document's own log, so a test can see its order among the other calls.
    m_owner->log(QStringLiteral("finishEditing"));
    return m_owner->editorFinishes;
}

HRESULT RecordingPdfDocument::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    // The class has two interface bases, so the cast picks one of them; IUnknown gets the same
    // pointer that coreDocument() returns.
    if (iid == IUnknown::kIid || iid == IPdfDocument::kIid)
        *out = static_cast<IPdfDocument *>(this);
    else if (iid == IPdfCoreDocument::kIid && answersCoreDocument)
        *out = static_cast<IPdfCoreDocument *>(this);
    else if (iid == IPdfCloudFile::kIid && answersCloudFile)
        *out = static_cast<IPdfCloudFile *>(&m_cloudFile);
    else if (iid == IPdfBackgroundSources::kIid && answersPictureSources)
        *out = static_cast<IPdfBackgroundSources *>(&m_pictureSources);
    if (!*out)
        return E_NOINTERFACE;
    // Counted on the document even when *out is one of the member objects, because their Release()
    // forwards here.
    AddRef();
    return S_OK;
}

QStringList RecordingPdfDocument::calls() const
{
    std::lock_guard lock(m_mutex);
    // A list of its own, not one sharing the log's storage: a worker may append to the
    // log while the caller reads its copy.
    return QStringList(m_calls.cbegin(), m_calls.cend());
}

int RecordingPdfDocument::callCount(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    // Matches whole names: counting "addBackground" leaves out "addBackgroundPreview".
    return m_calls.count(name);
}

void RecordingPdfDocument::clearCalls()
{
    // Empties both lists under one lock. The last pages, pictures and paths, as well as the hooks,
    // stay as they are.
    std::lock_guard lock(m_mutex);
    m_calls.clear();
    m_pageNotices.clear();
}

QList<PageRange> RecordingPdfDocument::pageNotices() const
{
    std::lock_guard lock(m_mutex);
    // Copied element by element for the same reason as in calls().
    return QList<PageRange>(m_pageNotices.cbegin(), m_pageNotices.cend());
}

void RecordingPdfDocument::log(const QString &call)
{
    std::lock_guard lock(m_mutex);
    m_calls.append(call);
}

uint32_t RecordingPdfDocument::AddRef()
{
    std::lock_guard lock(m_mutex);
    // The count starts at 1 for the test's own reference, so the first AddRef() returns 2.
    return ++m_references;
}

uint32_t RecordingPdfDocument::Release()
{
    std::lock_guard lock(m_mutex);
    // Checked before the decrement, since the count is unsigned and would wrap below 0.
    Q_ASSERT(m_references > 0);
    return --m_references;
}

IUnknown *RecordingPdfDocument::coreDocument()
{
    // Adds no reference for the returned pointer, unlike QueryInterface().
    log(QStringLiteral("coreDocument"));
    return static_cast<IPdfDocument *>(this);
}

int32_t RecordingPdfDocument::pageCount()
{
    return pages;
}

HRESULT RecordingPdfDocument::extractPages(const std::vector<int32_t> &pageNumbers, const QString &path, int32_t)
{
    log(QStringLiteral("extractPages"));
    // Without a hook the call succeeds but writes no file.
    if (onExtractPages)
        return onExtractPages(pageNumbers, path);
    return S_OK;
}

void RecordingPdfDocument::notifyPagesChanged(const PageRange &range, int32_t)
{
    // Appends directly instead of through log(), which would lock this non-recursive mutex a
    // second time. One lock for both lists keeps a name and its range together if clearCalls()
    // runs on another thread.
    std::lock_guard lock(m_mutex);
    m_calls.append(QStringLiteral("notifyPagesChanged"));
    m_pageNotices.append(range);
}

void RecordingPdfDocument::notifyBackgroundChangeStarting(bool)
{
    log(QStringLiteral("notifyBackgroundChangeStarting"));
}

namespace {
// Only its address is used, as a non-null mark that a picture is attached.
int g_pictureHandle; // what every attach puts into the record: the fake keeps no pictures
} // namespace

// The QImage built over `firstRow` merely borrows the caller's memory; copy() gives
// lastPicturePixels rows of its own that outlive it. A width of 16 means 64 bytes per row.
HRESULT RecordingPdfDocument::attachPicture(BackgroundParams *record, int32_t width, int32_t height,
                                            const unsigned char *firstRow)
{
    log(QStringLiteral("attachPicture"));
    // The rows are read as the core reads them: ARGB32 without gaps.
    lastPicturePixels = QImage(firstRow, width, height, width * 4, QImage::Format_ARGB32).copy();
    record->imageData = &g_pictureHandle;
    return S_OK;
}

// The bytes are stored without being decoded: the size answered is pictureFileSize, whatever the
// file holds. Either size pointer may be null.
HRESULT RecordingPdfDocument::PictureSources::attachPictureFile(BackgroundParams *record, const QByteArray &fileBytes,
                                                                int32_t *width, int32_t *height)
{
    m_owner->log(QStringLiteral("attachPictureFile"));
    m_owner->lastPictureFile = fileBytes;
    record->imageData = &g_pictureHandle;
    if (width)
        *width = m_owner->pictureFileSize.width();
    if (height)
        *height = m_owner->pictureFileSize.height();
    return S_OK;
}

HRESULT RecordingPdfDocument::PictureSources::attachPdfPage(BackgroundParams *record, const QString &path, int32_t page,
                                                            uint32_t mapping, QString *message)
{
    m_owner->log(QStringLiteral("attachPdfPage"));
    m_owner->lastPdfPath = path;
    m_owner->lastPdfPage = page;
    m_owner->lastPdfMapping = mapping;
    // Set before the status is looked at, so a failing page can still give its message.
    if (message)
        *message = m_owner->pdfPageMessage;
    // On failure the record stays unchanged, though the request is already in the lastPdf fields.
    if (FAILED(m_owner->pdfPageStatus))
        return m_owner->pdfPageStatus;
    record->imageData = &g_pictureHandle;
    record->sourceType = SourceTypePdfPage;
    return S_OK;
}

// Answers from the last attachPdfPage() call, not from the record: after a.pdf went to one record
// and b.pdf to another, both give b.pdf. The record only has to be marked as holding a PDF page.
HRESULT RecordingPdfDocument::PictureSources::pdfPageOf(const BackgroundParams *record, QString *path, int32_t *page,
                                                        uint32_t *mapping, int32_t *pageCount)
{
    if (!record || record->sourceType != SourceTypePdfPage || !record->imageData)
        return E_INVALIDARG;
    if (path)
        *path = m_owner->lastPdfPath;
    if (page)
        *page = m_owner->lastPdfPage;
    if (mapping)
        *mapping = m_owner->lastPdfMapping;
    if (pageCount)
        *pageCount = 1;
    return S_OK;
}

void RecordingPdfDocument::releasePicture(BackgroundParams *record)
{
    log(QStringLiteral("releasePicture"));
    // sourceType stays, but the null handle is enough for pdfPageOf() to refuse the record.
    record->imageData = nullptr;
}

bool RecordingPdfDocument::hasBackground(BackgroundParams *record, PDFBackground::IProgress *progress)
{
    log(QStringLiteral("hasBackground"));
    // Runs before the hook that decides the result, on the calling thread, so the operation lasts
    // as long as this callback does.
    if (duringOperation)
        duringOperation(progress);
    return onHasBackground ? onHasBackground(record) : false;
}

HRESULT RecordingPdfDocument::addBackground(BackgroundParams *record, const std::vector<int32_t> &pageList,
                                            PDFBackground::IProgress *progress)
{
    log(QStringLiteral("addBackground"));
    // Stored before the hooks run, so they can already read it. updateBackground() writes the same
    // field, and the later call wins.
    lastPages = pageList;
    if (duringOperation)
        duringOperation(progress);
    return onAddBackground ? onAddBackground(record, pageList) : S_OK;
}

HRESULT RecordingPdfDocument::addBackgroundPreview(BackgroundParams *record, const std::vector<int32_t> &pageList,
                                                   PDFBackground::IProgress *)
{
    log(QStringLiteral("addBackgroundPreview"));
    // Kept apart from lastPages so that a preview doesn't overwrite the pages of a real add or
    // update. Previews don't run duringOperation either.
    lastPreviewPages = pageList;
    if (onAddBackgroundPreview)
        onAddBackgroundPreview(record);
    return S_OK;
}

HRESULT RecordingPdfDocument::updateBackground(BackgroundParams *record, const std::vector<int32_t> &pageList,
                                               PDFBackground::IProgress *progress)
{
    log(QStringLiteral("updateBackground"));
    lastPages = pageList;
    if (duringOperation)
        duringOperation(progress);
    return onUpdateBackground ? onUpdateBackground(record, pageList) : S_OK;
}

bool RecordingPdfDocument::deleteBackground(BackgroundParams *record, const std::vector<int32_t> &pagesIn,
                                            std::vector<int32_t> &pagesOut, PDFBackground::IProgress *progress)
{
    log(QStringLiteral("deleteBackground"));
    if (duringOperation)
        duringOperation(progress);
    // Without a hook nothing is deleted and pagesOut keeps what the caller had in it.
    return onDeleteBackground ? onDeleteBackground(record, pagesIn, pagesOut) : false;
}

bool RecordingPdfDocument::deleteBackgroundPreview(BackgroundParams *, const std::vector<int32_t> &,
                                                   std::vector<int32_t> &pagesOut, PDFBackground::IProgress *)
{
    log(QStringLiteral("deleteBackgroundPreview"));
    // The preview document has one page, and its background went.
    pagesOut = {0};
    return true;
}

// Gives every page the same size. Both pointers are written unchecked, so neither may be null.
HRESULT RecordingPdfDocument::pageSize(int32_t, float *width, float *height)
{
    *width = pageWidth;
    *height = pageHeight;
    return S_OK;
}

void RecordingPdfDocument::notifyExistingBackgroundReplaced()
{
    log(QStringLiteral("notifyExistingBackgroundReplaced"));
}

int32_t RecordingPdfDocument::isEditLocked()
{
    return editLocked;
}

int32_t RecordingPdfDocument::permissionMode()
{
    return mode;
}

uint32_t RecordingPdfDocument::permissionFlags()
{
    return flags;
}

int32_t RecordingPdfDocument::requestEditPermission()
{
    // Logged, unlike the permission queries around it, so a test can count the requests.
    log(QStringLiteral("requestEditPermission"));
    return editPermissionAnswer;
}

bool RecordingPdfDocument::hasEditRestriction()
{
    return editRestriction;
}

int32_t RecordingPdfDocument::editRestrictionLevel()
{
    return restrictionLevel;
}

IPdfEditor *RecordingPdfDocument::activeEditor()
{
    // Points to a member, so it is valid only while the document lives; null unless the test sets
    // hasActiveEditor.
    return hasActiveEditor ? &m_editor : nullptr;
}

IPdfTaskMonitor *RecordingPdfDocument::taskMonitor()
{
    return hasTaskMonitor ? &m_monitor : nullptr;
}

int32_t RecordingPdfDocument::editingState()
{
    return editing;
}
