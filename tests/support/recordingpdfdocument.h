// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interfaces/ipdfbackgroundsources.h"
#include "interfaces/ipdfcloudfile.h"
#include "interfaces/ipdfcoredocument.h"
#include "interfaces/ipdfdocument.h"
#include "interfaces/ipdfeditor.h"
#include "interfaces/ipdftaskmonitor.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>

#include <functional>
#include <mutex>

// A PDF document for tests: every answer is a public field, every call is logged by
// name (from any thread), and background operations run optional hooks.
class RecordingPdfDocument : public IPdfDocument, public IPdfCoreDocument
{
public:
    RecordingPdfDocument();
    virtual ~RecordingPdfDocument();

    // Answers of the document queries.
    int32_t editLocked = 0;
    int32_t mode = 0;
    uint32_t flags = 0xFFFFFFFFu;
    int32_t editPermissionAnswer = 0;
    bool editRestriction = false;
    int32_t restrictionLevel = 0;
    int32_t editing = 0;
    int32_t pages = 1;
    bool hasTaskMonitor = false;
    int32_t taskRunning = 0;
    bool hasActiveEditor = false;
    bool editorFinishes = true;
    bool answersCoreDocument = true;
    bool answersCloudFile = false;
    // Whether the document takes pictures as their file's bytes (IPdfBackgroundSources).
    bool answersPictureSources = false;

    // The last picture handed over: as pixels (a copy of what attachPicture's arguments
    // describe: width x height ARGB32 rows from the first row) or as a file's bytes.
    QImage lastPicturePixels;
    QByteArray lastPictureFile;
    QSize pictureFileSize{16, 8}; // what attachPictureFile answers as the size shown
    QString fileId, cloudId, integrityValue;
    // The last PDF page handed over, and what attachPdfPage answers (its status, message).
    QString lastPdfPath;
    int32_t lastPdfPage = 0;
    uint32_t lastPdfMapping = 0;
    HRESULT pdfPageStatus = S_OK;
    QString pdfPageMessage;

    // Runs inside every background operation with its progress sink (on the worker's thread).
    std::function<void(PDFBackground::IProgress *)> duringOperation;
    // Background operations; without a hook they succeed and find nothing.
    std::function<bool(BackgroundParams *)> onHasBackground;
    std::function<HRESULT(BackgroundParams *, const std::vector<int32_t> &)> onAddBackground;
    std::function<HRESULT(BackgroundParams *, const std::vector<int32_t> &)> onUpdateBackground;
    std::function<bool(BackgroundParams *, const std::vector<int32_t> &, std::vector<int32_t> &)> onDeleteBackground;

    // Page extraction (GUI thread) and the preview's background (the preview worker's thread).
    std::function<HRESULT(const std::vector<int32_t> &, const QString &)> onExtractPages;
    std::function<void(BackgroundParams *)> onAddBackgroundPreview;
    float pageWidth = 595.0f, pageHeight = 842.0f; // what pageSize answers

    std::vector<int32_t> lastPages;        // the pages of the last add or update
    std::vector<int32_t> lastPreviewPages; // the pages of the last addBackgroundPreview

    QStringList calls() const;
    int callCount(const QString &name) const;
    void clearCalls();
    uint32_t references() const { return m_references; }
    QList<PageRange> pageNotices() const;

    // IUnknown, counting references so tests can see that every one was given back.
    // The test owns the object: the count never deletes it.
    HRESULT QueryInterface(REFIID iid, void **out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    IUnknown *coreDocument() override;
    int32_t pageCount() override;
    HRESULT extractPages(const std::vector<int32_t> &pageNumbers, const QString &path, int32_t flags) override;
    void notifyPagesChanged(const PageRange &range, int32_t flags) override;
    void notifyBackgroundChangeStarting(bool starting) override;
    HRESULT attachPicture(BackgroundParams *record, int32_t width, int32_t height,
                          const unsigned char *firstRow) override;
    void releasePicture(BackgroundParams *record) override;
    bool hasBackground(BackgroundParams *record, PDFBackground::IProgress *progress) override;
    HRESULT addBackground(BackgroundParams *record, const std::vector<int32_t> &pages,
                          PDFBackground::IProgress *progress) override;
    HRESULT addBackgroundPreview(BackgroundParams *record, const std::vector<int32_t> &pages,
                                 PDFBackground::IProgress *progress) override;
    HRESULT updateBackground(BackgroundParams *record, const std::vector<int32_t> &pages,
                             PDFBackground::IProgress *progress) override;
    bool deleteBackground(BackgroundParams *record, const std::vector<int32_t> &pagesIn, std::vector<int32_t> &pagesOut,
                          PDFBackground::IProgress *progress) override;
    bool deleteBackgroundPreview(BackgroundParams *record, const std::vector<int32_t> &pagesIn,
                                 std::vector<int32_t> &pagesOut, PDFBackground::IProgress *progress) override;
    HRESULT pageSize(int32_t page, float *width, float *height) override;
    void notifyExistingBackgroundReplaced() override;
    int32_t isEditLocked() override;
    int32_t permissionMode() override;
    uint32_t permissionFlags() override;
    int32_t requestEditPermission() override;
    bool hasEditRestriction() override;
    int32_t editRestrictionLevel() override;
    IPdfEditor *activeEditor() override;
    IPdfTaskMonitor *taskMonitor() override;
    int32_t editingState() override;

private:
    void log(const QString &call);

    class Editor : public IPdfEditor
    {
    public:
        explicit Editor(RecordingPdfDocument *owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
        uint32_t AddRef() override { return 1; }
        uint32_t Release() override { return 1; }
        bool finishEditing(int32_t, int32_t, int32_t) override;

    private:
        RecordingPdfDocument *m_owner;
    };
    class Monitor : public IPdfTaskMonitor
    {
    public:
        explicit Monitor(RecordingPdfDocument *owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
        uint32_t AddRef() override { return 1; }
        uint32_t Release() override { return 1; }
        int32_t isTaskRunning(int32_t) override { return m_owner->taskRunning; }

    private:
        RecordingPdfDocument *m_owner;
    };

    class CloudFile : public IPdfCloudFile
    {
    public:
        explicit CloudFile(RecordingPdfDocument *owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void **out) override { return m_owner->QueryInterface(iid, out); }
        uint32_t AddRef() override { return m_owner->AddRef(); }
        uint32_t Release() override { return m_owner->Release(); }
        QString fileId() override { return m_owner->fileId; }
        HRESULT cloudFileEntry(CloudFileEntry *entry) override
        {
            entry->cloudId = m_owner->cloudId;
            return S_OK;
        }
        HRESULT integrityCheckValue(QString *value) override
        {
            *value = m_owner->integrityValue;
            return S_OK;
        }

    private:
        RecordingPdfDocument *m_owner;
    };

    class PictureSources : public IPdfBackgroundSources
    {
    public:
        explicit PictureSources(RecordingPdfDocument *owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void **out) override { return m_owner->QueryInterface(iid, out); }
        uint32_t AddRef() override { return m_owner->AddRef(); }
        uint32_t Release() override { return m_owner->Release(); }
        HRESULT attachPictureFile(BackgroundParams *record, const QByteArray &fileBytes, int32_t *width,
                                  int32_t *height) override;
        HRESULT attachPdfPage(BackgroundParams *record, const QString &path, int32_t page, uint32_t mapping,
                              QString *message) override;
        HRESULT pdfPageOf(const BackgroundParams *record, QString *path, int32_t *page, uint32_t *mapping,
                          int32_t *pageCount) override;

    private:
        RecordingPdfDocument *m_owner;
    };

    Editor m_editor{this};
    CloudFile m_cloudFile{this};
    PictureSources m_pictureSources{this};
    Monitor m_monitor{this};

    // A std::mutex, not a QMutex: ThreadSanitizer sees its hand-overs (Qt's contended
    // lock path is in Qt's own, uninstrumented code).
    mutable std::mutex m_mutex;
    QStringList m_calls;
    QList<PageRange> m_pageNotices;
    uint32_t m_references = 1;
};
