// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interfaces/iprogress.h"
#include "interfaces/pagerange.h"

#include "base/kunknown.h"

#include <QString>

#include <vector>

struct BackgroundParams;
struct IPdfEditor;
struct IPdfTaskMonitor;

// One open PDF document as the background feature sees it.
// Pages are 0-based; an empty page list means the pages the record's page fields select.
// Objects returned by pointer are borrowed.
// Threads: the page and background calls take the document's own lock, so a worker may
// make them while the GUI thread asks pageCount() or pageSize(); the notify calls and the
// permission questions belong to the GUI thread, where the editor listens.
struct IPdfDocument : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{AAEBA233-2458-4E48-8E4F-A5E311C954AF}");

    // Background operations, in the order of the host's table.

    // The core's own object for this document (its IPdfCoreDocument and the interfaces
    // beside it), borrowed. Any thread.
    virtual IUnknown *coreDocument() = 0;
    // The number of pages; 0 when the page tree cannot be read (too deep, damaged). Any thread.
    virtual int32_t pageCount() = 0;
    // Writes the given 1-based pages, in that order (a page may repeat), into a new PDF file
    // at `path`, replacing it whole or not at all; `flags` is reserved. S_OK; E_INVALIDARG:
    // an empty list or a page the document lacks; E_FAIL: it could not be written. Any thread.
    virtual HRESULT extractPages(const std::vector<int32_t> &pageNumbers, const QString &path, int32_t flags) = 0;
    // Tells the editor that the pages of `range` changed, so that it draws them anew;
    // `flags` is reserved. GUI thread.
    virtual void notifyPagesChanged(const PageRange &range, int32_t flags) = 0;
    // With true, the changes that follow form one step to undo (and end any way forward);
    // false does nothing. GUI thread, before the worker starts.
    virtual void notifyBackgroundChangeStarting(bool starting) = 0;
    // Copies width x height non-premultiplied ARGB32 pixels (rows without gaps) into a
    // picture the core owns, and puts its handle into record->imageData, replacing any
    // earlier one. S_OK; E_POINTER: no record or pixels; E_INVALIDARG: an empty size;
    // E_OUTOFMEMORY: over the core's pixel bound. Any thread that owns the record.
    virtual HRESULT attachPicture(BackgroundParams *record, int32_t width, int32_t height,
                                  const unsigned char *firstRow) = 0;
    // Frees the picture or PDF page source whose handle record->imageData holds and empties
    // it; nothing for a null record or handle. Any thread that owns the record.
    virtual void releasePicture(BackgroundParams *record) = 0;
    // Whether the document has a background of ours; when it has, the core fills `record`
    // with its settings (and a handle to its source). False too when the pages cannot be
    // read. `progress` may be null; its cancel ends the search with false. Any thread.
    virtual bool hasBackground(BackgroundParams *record, PDFBackground::IProgress *progress) = 0;
    // Puts the record's background under the pages (see above), as one step to undo.
    // S_OK: done; S_FALSE: no page was chosen, nothing changed; E_ABORT: cancelled through
    // `progress`, nothing changed; E_ACCESSDENIED: the document may not be changed
    // (permissions, certification, opened to read); E_POINTER: no record; E_INVALIDARG:
    // the record cannot be placed; E_OUTOFMEMORY, E_FAIL: the document could not take it
    // (out of memory; damaged or too large content). On every failure the document is as
    // it was. Any thread.
    virtual HRESULT addBackground(BackgroundParams *record, const std::vector<int32_t> &pages,
                                  PDFBackground::IProgress *progress) = 0;
    // addBackground for a preview document: the same answers, with a picture scaled down to
    // what a preview shows. Any thread.
    virtual HRESULT addBackgroundPreview(BackgroundParams *record, const std::vector<int32_t> &pages,
                                         PDFBackground::IProgress *progress) = 0;
    // Removes every background of ours from all pages, then adds the record's on the chosen
    // ones, as one step; the progress runs 0 to 50 for the removal and 50 to 100 for the
    // addition. The answers of addBackground (S_FALSE only when nothing was removed or
    // added). Any thread.
    virtual HRESULT updateBackground(BackgroundParams *record, const std::vector<int32_t> &pages,
                                     PDFBackground::IProgress *progress) = 0;
    // Removes our background from the pages `pagesIn` (or, when empty, those the record
    // selects; every page without a record), as one step to undo; `pagesOut` receives the
    // pages that changed. True when something was removed; false when nothing was, when it
    // was cancelled, refused or failed, and then the document is as it was.
    // pagesIn and pagesOut may be the same vector: the core reads the pages before it writes
    // the changed ones. Any thread.
    virtual bool deleteBackground(BackgroundParams *record, const std::vector<int32_t> &pagesIn,
                                  std::vector<int32_t> &pagesOut, PDFBackground::IProgress *progress) = 0;
    // deleteBackground for a preview document. Any thread.
    virtual bool deleteBackgroundPreview(BackgroundParams *record, const std::vector<int32_t> &pagesIn,
                                         std::vector<int32_t> &pagesOut, PDFBackground::IProgress *progress) = 0;
    // The page's size in points as it is shown (turned by its /Rotate). S_OK;
    // E_POINTER: no width or height; E_INVALIDARG: no such page; E_FAIL: the page cannot be
    // read. Any thread.
    virtual HRESULT pageSize(int32_t page, float *width, float *height) = 0;
    // Tells the editor that an update replaced the background; the pages themselves are
    // announced by notifyPagesChanged, which follows. GUI thread.
    virtual void notifyExistingBackgroundReplaced() = 0;

    // What the background command asks before it may change the document; GUI thread.

    // Non-zero while the document is being saved: no change may start then.
    virtual int32_t isEditLocked() = 0;
    // kPermissionModeRestricted when the document's encryption restricts the user.
    virtual int32_t permissionMode() = 0;
    // The PDF permission bits (kPermissionModifyContents among them) that hold for a change.
    virtual uint32_t permissionFlags() = 0;
    // 0 when the document may be changed; non-zero when not (the host has told the user
    // why, where it knows more than the flags say).
    virtual int32_t requestEditPermission() = 0;
    // Whether the document is signed and may only be changed by appending (AppendOnly).
    virtual bool hasEditRestriction() = 0;
    // How far such a restriction limits the command: 0 not at all, higher levels refuse.
    virtual int32_t editRestrictionLevel() = 0;
    // The editor whose editing state a change must end, or null when there is none.
    virtual IPdfEditor *activeEditor() = 0;
    // The monitor that tells of tasks running on the document, or null.
    virtual IPdfTaskMonitor *taskMonitor() = 0;
    // Non-zero while the editor is in an editing state that a document-wide change must end first.
    virtual int32_t editingState() = 0;
};

// permissionMode() of a document whose encryption restricts what the user may do.
constexpr int32_t kPermissionModeRestricted = 2;
// The PDF permission bit for modifying the contents.
constexpr uint32_t kPermissionModifyContents = 8;
