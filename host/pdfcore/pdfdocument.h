// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interfaces/ipdfdocument.h"

#include "base/comptr.h"
#include "base/kunknownimpl.h"
#include "pdfcore/incrementalupdatewriter.h"
#include "pdfcore/pdffilestamp.h"

#include <QByteArray>
#include <mutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <set>

class InputSource;
class QPDFObjGen;

class QIODevice;
class QPDF;
class PdfChangedObjects;
class PdfCoreDocument;
class PdfDocumentIdentity;
class PdfDocumentNotifier;
class PdfEditJournal;
class PdfPageWalk;
class PdfPictureSources;
class PdfTaskMonitor;
class PdfUndoHistory;

// One PDF file opened with qpdf. Every qpdf call happens under the document's mutex,
// so workers, renderers and the editor may use the same document from any thread.
// qpdf exceptions never leave this class: they become a status or a message.
class PdfDocument : public KUnknownImpl<IPdfDocument>
{
public:
    // A page tree nested deeper is refused when the file is opened: qpdf walks the tree
    // recursively, and some twenty thousand levels run it out of stack. Real documents
    // nest a handful of levels.
    static constexpr int kPageTreeDepthLimit = 5000;

    // Opens `path`; null and a readable *errorMessage when it is not a regular file, not a
    // PDF, damaged beyond repair, nested too deep, too large for the memory there is, or
    // needs a password that was not given. The message's first line is ours; a second one,
    // when there is one, is qpdf's own text. A file qpdf had to repair
    // opens, with what it repaired in *warnings. qpdf reads pages lazily from the file.
    // *needsPassword (when given) tells whether a password was what it lacked.
    static ComPtr<PdfDocument> open(const QString &path, const QString &password, QString *errorMessage,
                                    QStringList *warnings, bool *needsPassword = nullptr);
    // The same, but the file is read into memory first, so it may change or go later.
    static ComPtr<PdfDocument> openInMemory(const QString &path, const QString &password, QString *errorMessage,
                                            QStringList *warnings);

    // How much of the file an open reads. ToChange readies every page to be changed and
    // measured, which reads every page object. ToRead is for a run that only looks: the
    // page tree is read as far as a question needs (a find up to the first page with a
    // background), nothing can be changed (modifyAllowed() is false), and a tree nested
    // too deep is refused when a question meets it (pageTreeRefusal()), not at the open.
    // ToChangeLater is ToChange for a tree stating fewer than laterPageTreeFrom() pages;
    // a larger one is readied later, so its first pages show at once: when
    // readPagesAhead() gets to its end, or when anything needs the whole tree (a change,
    // a save, extractPages), which readies it first. Until then pageCount() is the count
    // the tree states and pageSize() reads only the pages up to the one asked for.
    enum class Purpose { ToChange, ToRead, ToChangeLater };
    static constexpr int kLaterPageTreeFrom = 10000;
    // From how many stated pages ToChangeLater defers the tree: kLaterPageTreeFrom, unless
    // a test lowered it so that its long documents stay short.
    static int laterPageTreeFrom();
    static void setLaterPageTreeFrom(int pages);
    static ComPtr<PdfDocument> open(const QString &path, const QString &password, Purpose purpose, bool inMemory,
                                    QString *errorMessage, QStringList *warnings);
    // Why the pages could not be read, in the words an open would have refused them with;
    // empty while nothing was refused.
    QString pageTreeRefusal() const;
    // Whether the page tree of a ToChangeLater open is still to be readied.
    bool pageTreeDeferred() const;
    // Reads the next `pages` pages of a deferred tree, holding the document only that
    // long, and readies the tree after its last page: for a thread of its own while the
    // editor shows the first pages. False once there is nothing left to read (the tree
    // ready or refused).
    bool readPagesAhead(int pages);
    // How many of the first pages pageSize() measures without reading further in the
    // file: those read so far of a deferred tree, else every one (INT32_MAX).
    int32_t measurablePages() const;
    // What readying a deferred tree found that an open would have said at once: the
    // damage qpdf repaired on the way (as the open's warnings), and whether the pages
    // shown before were other than the document's (the tree states another count, or
    // lists a page twice). Given once, then empty.
    struct LaterFindings
    {
        QStringList warnings;
        bool pagesMoved = false;
    };
    LaterFindings takeLaterFindings();

    QString filePath() const;
    // Why the last add, update or delete failed (E_FAIL, E_OUTOFMEMORY, false), and the
    // library's own text of it; None after one that did not fail, or found nothing to do.
    enum class ChangeFailure {
        None,
        Memory,           // not enough memory
        SourceTooLarge,   // a stream of the background's source decodes past the bound
        SourceUnreadable, // the page of the PDF source cannot be read
        ContentTooLarge,  // a page's content to rewrite decodes past the bound
        Damaged,          // the document's own objects cannot be changed
        Placement,        // the placement on a page gives numbers that are not finite
        NoTransparency,   // a PDF page below full opacity or transparent, for a PDF/A-1 document
    };
    struct ChangeFailureReport
    {
        ChangeFailure reason = ChangeFailure::None;
        QString detail;
    };
    ChangeFailureReport changeFailure() const;
    bool isModified() const;
    // Writes the document to `path` through a temporary file beside it, renamed over the
    // target only when complete; `path` may be the file the document came from. On
    // failure the target is untouched and *errorMessage says why.
    // Saved incrementally (see savesIncrementally), the file's bytes stay as they are and
    // one update section follows them: appended to the file itself when `path` is that
    // file, else written with a copy of it.
    bool save(const QString &path, QString *errorMessage);
    // Whether save() appends the change as an incremental update instead of writing the
    // document anew: always for a signed document (its signature stays valid for what it
    // signed) and one whose SigFlags say AppendOnly, and for any other once asked to. A
    // full rewrite leaves nothing of a removed background behind; an update leaves the
    // earlier version in the file.
    bool savesIncrementally() const;
    void setIncremental(bool incremental);
    // The document's changes will only ever be saved by writing it anew (a command line
    // not asked for an update): unless the document needs updates anyway (signed, or
    // AppendOnly), what its changes touch is no longer recorded for one, which on a long
    // document costs as much as the change. An update asked for later is refused.
    void setRewriteOnly();
    // Signed: a signature field has a value, or the catalog has /Perms. Certified: /Perms
    // has /DocMDP, and the core changes no page of it.
    bool isSigned() const;
    bool isCertified() const;
    // What the user is told when a certified document is to be changed.
    QString certifiedRefusal() const;
    // Whether saving in place would overwrite another version of the file than the one the
    // document was opened from or last saved to: another program rewrote it or put another
    // file in its place. A file that is gone is no change: saving loses nothing then.
    bool fileChangedOnDisk() const;
    // Borrowed; lives as long as the document.
    PdfDocumentNotifier *notifier() const;
    // Back one step: the state before the last background change (one call of
    // notifyBackgroundChangeStarting, and the changes made after it). Any depth within
    // the history's bound (setUndoLimit).
    bool canUndo() const;
    bool undo();
    // Forward one step again after an undo, until the next change.
    bool canRedo() const;
    bool redo();
    // What the undo and redo steps hold beyond the document itself, in bytes.
    size_t undoHeldBytes() const;
    // The history's bound: the oldest steps go once the steps hold more than `maxBytes`,
    // but the newest `minSteps` always stay (see PdfUndoHistory for the defaults).
    void setUndoLimit(size_t maxBytes, int minSteps);
    // How many objects qpdf holds for the document, emptied ones included.
    size_t objectCount() const;
    // Grows with every change of the content, so renderers know when to reload.
    quint64 revision() const;
    // The current state as an unencrypted PDF in memory, for a renderer. Empty on failure.
    QByteArray renderSnapshot(QString *errorMessage = nullptr) const;
    // What a renderer may read the state of `revision` from without any copy being
    // written: `path` while the content is as that file has it (unchanged since it was
    // read or saved, the file not replaced by another program, nothing repaired when it
    // was read), or `bytes` for a document read into memory and not changed since. Both
    // empty once the content changed: then a copy is needed (writeRenderCopy).
    struct RenderSource
    {
        quint64 revision = 0;
        QString path;
        QByteArray bytes;    // shares the document's own buffer
        QByteArray password; // opens the source and any copy
        int pageCount = 0;
        bool inMemory = false; // the document was read into memory: no copy on disk
    };
    RenderSource renderSource() const;
    // Streams the current state to `device` for a renderer, encryption kept (a copy on
    // disk is no less protected than the file) and stream data as it is; *revision
    // says which state was written. False, with *errorMessage, on failure.
    bool writeRenderCopy(QIODevice *device, quint64 *revision, QString *errorMessage = nullptr) const;

    // For the core's own classes: the qpdf state, to be used only while holding mutex().
    std::recursive_mutex &mutex() const { return m_mutex; }
    QPDF &qpdf() const { return *m_pdf; }
    // Records that the content changed: a new revision, and the modified flag set.
    void markChanged();
    // Whether the file's encryption and signatures let us change it (the core refuses otherwise).
    bool modifyAllowed();

    // IPdfDocument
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

protected:
    ~PdfDocument() override;
    // The document also answers for its identity (IPdfCloudFile) and for pictures
    // handed over as files (IPdfBackgroundSources).
    void *queryExtra(REFIID iid) override;

private:
    PdfDocument();
    static ComPtr<PdfDocument> openWith(const QString &path, const QString &password, Purpose purpose, bool inMemory,
                                        QString *errorMessage, QStringList *warnings, bool *needsPassword = nullptr);
    // Readies the page tree as an open to change does, once; false (and the refusal kept)
    // when it is nested too deep.
    bool loadPageTree();
    // Every page, the tree loaded first; none when it was refused.
    const std::vector<QPDFObjectHandle> &pages();
    // For a deferred tree: what readying it found (m_later), the early walk let go.
    void noteLaterFindings();
    // Walks a deferred tree on until `count` pages are known; false when it ends first.
    bool walkEarlyPages(size_t count);
    // The tree readied before a change or a save; false with m_changeFailure set when
    // it cannot be.
    bool readyForChange();
    // The size of `page` of a deferred tree from the pages walked so far (walking on to
    // it); false when the walk cannot tell (past its end, nested too deep, or inherited
    // through more levels than it looks up), so the whole tree is needed.
    bool earlyPageSize(int32_t page, float *width, float *height);
    void setModified(bool modified);
    // save() for a document qpdf had to repair: written to memory and read back first,
    // so a copy that would not keep every page replaces nothing.
    // The whole document written anew, refused when it has lost an object it needs or
    // when the file would not read back with the same pages.
    bool saveRewritten(const QString &path, QString *errorMessage);
    // Fills m_lostOnRead once; called before the document's first change.
    void findLostObjects();
    // Why the file at `readBackPath` may not replace the document's file; empty when it may.
    QString rewrittenDifference(const QString &readBackPath) const;
    // save() as an incremental update, appended to the file or written with a copy of it.
    bool saveIncrementally(const QString &path, QString *errorMessage);
    // Why the document cannot be saved incrementally; empty when it can.
    QString incrementalRefusal() const;
    // Whether qpdf repaired damage, opening the file or reading an object of it since.
    bool wasRepaired() const;
    // The update read back with the file it follows: false, with *why, when qpdf had to
    // repair it, found other pages, or read an object other than was written.
    bool updateReadsBack(const QByteArray &update, const std::set<QPDFObjGen> &written, QString *why);
    // What the update follows: the file, or its bytes in memory.
    std::shared_ptr<InputSource> baseInput() const;
    bool appendInPlace(const QByteArray &update, QString *errorMessage);
    bool writeBaseWith(const QString &path, const QByteArray &update, QString *errorMessage);
    // Notes the objects `change` touches (null: none) for the next incremental save.
    void trackChanges(const PdfEditJournal *change);
    // After an undo or redo: a new revision, and modified unless back at the saved state.
    void afterHistoryStep();
    // Adds a background, after removing every existing one when `replace`; the whole
    // change is rolled back when it is cancelled or fails. A picture is embedded scaled
    // to fit pictureSideLimit pixels when that is not 0.
    HRESULT changeBackground(BackgroundParams *record, const std::vector<int32_t> &pages,
                             PDFBackground::IProgress *progress, bool replace, int pictureSideLimit = 0);
    // Whether a rewrite after adding `record` packs the document's objects in object streams.
    bool objectStreamsPay(const BackgroundParams &record) const;

    mutable std::recursive_mutex m_mutex;
    std::shared_ptr<QPDF> m_pdf; // owned
    QByteArray m_backing;        // the bytes an in-memory m_pdf reads from
    QString m_path;
    PdfFileStamp m_fileStamp; // of m_path when opened or last saved
    QString m_password;
    int32_t m_permissionMode = 0;
    uint32_t m_permissionFlags = 0xFFFFFFFFu;
    int32_t m_sigFlags = 0;
    mutable bool m_repaired = false; // qpdf repaired damage reading the file (see wasRepaired)
    Purpose m_purpose = Purpose::ToChange;
    bool m_pageTreeLoaded = false;
    QString m_pageTreeRefusal;
    // A ToChangeLater tree not readied at the open: the count it states, and the pages
    // walked so far to answer pageSize() and readPagesAhead() until it is. The flag and
    // the count walked are also read without the lock, by the editor's thread while the
    // tree is readied in another.
    std::atomic<bool> m_pageTreeDeferred{false};
    std::atomic<int32_t> m_measurablePages{INT32_MAX};
    int m_statedPages = 0;
    std::unique_ptr<PdfPageWalk> m_earlyWalk;
    std::vector<QPDFObjectHandle> m_earlyPages;
    bool m_earlyWalkEnded = false;
    LaterFindings m_later;
    // What the pages lost when the file was read (PdfWrittenCheck::lostObject), looked
    // for before the first change, while the document is still as read; under m_mutex.
    std::optional<QString> m_lostOnRead;
    bool m_signed = false;
    bool m_certified = false;
    bool m_incremental = false;   // asked for by setIncremental
    bool m_objectStreams = false; // a rewrite packs objects in object streams (objectStreamsPay)
    // The file an update follows (m_path, or m_backing with m_appended after it): unset
    // once the document was written anew, or when its end could not be read.
    std::optional<IncrementalUpdateWriter::Base> m_updateBase;
    QByteArray m_appended;                        // updates appended to m_backing's file since
    std::unique_ptr<PdfChangedObjects> m_changed; // since m_updateBase was written
    ChangeFailureReport m_changeFailure;          // of the last add, update or delete; under m_mutex
    std::atomic<bool> m_modified{false};
    std::atomic<quint64> m_revision{1};
    std::shared_ptr<std::atomic<bool>> m_saving;
    std::unique_ptr<PdfUndoHistory> m_history;
    std::unique_ptr<PdfDocumentNotifier> m_notifier;
    ComPtr<PdfCoreDocument> m_core;
    ComPtr<PdfTaskMonitor> m_taskMonitor;
    std::unique_ptr<PdfDocumentIdentity> m_identity;
    std::unique_ptr<PdfPictureSources> m_pictureSources;
};
