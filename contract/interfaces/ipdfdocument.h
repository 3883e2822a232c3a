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
struct IPdfDocument : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{AAEBA233-2458-4E48-8E4F-A5E311C954AF}");

    // Background operations, in the order of the host's table.
    virtual IUnknown *coreDocument() = 0;
    virtual int32_t pageCount() = 0;
    // Writes the given 1-based pages into a new PDF file.
    virtual HRESULT extractPages(const std::vector<int32_t> &pageNumbers, const QString &path, int32_t flags) = 0;
    virtual void notifyPagesChanged(const PageRange &range, int32_t flags) = 0;
    virtual void notifyBackgroundChangeStarting(bool starting) = 0;
    // Copies width x height non-premultiplied ARGB32 pixels (rows without gaps) into a
    // picture the core owns, and puts its handle into record->imageData, replacing any earlier one.
    virtual HRESULT attachPicture(BackgroundParams *record, int32_t width, int32_t height,
                                  const unsigned char *firstRow) = 0;
    virtual void releasePicture(BackgroundParams *record) = 0;
    virtual bool hasBackground(BackgroundParams *record, PDFBackground::IProgress *progress) = 0;
    virtual HRESULT addBackground(BackgroundParams *record, const std::vector<int32_t> &pages,
                                  PDFBackground::IProgress *progress) = 0;
    virtual HRESULT addBackgroundPreview(BackgroundParams *record, const std::vector<int32_t> &pages,
                                         PDFBackground::IProgress *progress) = 0;
    virtual HRESULT updateBackground(BackgroundParams *record, const std::vector<int32_t> &pages,
                                     PDFBackground::IProgress *progress) = 0;
    // pagesIn and pagesOut may be the same vector: the core reads the pages before it writes the changed ones.
    virtual bool deleteBackground(BackgroundParams *record, const std::vector<int32_t> &pagesIn,
                                  std::vector<int32_t> &pagesOut, PDFBackground::IProgress *progress) = 0;
    virtual bool deleteBackgroundPreview(BackgroundParams *record, const std::vector<int32_t> &pagesIn,
                                         std::vector<int32_t> &pagesOut, PDFBackground::IProgress *progress) = 0;
    virtual HRESULT pageSize(int32_t page, float *width, float *height) = 0;
    virtual void notifyExistingBackgroundReplaced() = 0;

    // What the background command asks before it may change the document.
    virtual int32_t isEditLocked() = 0;
    virtual int32_t permissionMode() = 0;
    virtual uint32_t permissionFlags() = 0;
    virtual int32_t requestEditPermission() = 0;
    virtual bool hasEditRestriction() = 0;
    virtual int32_t editRestrictionLevel() = 0;
    virtual IPdfEditor *activeEditor() = 0;
    virtual IPdfTaskMonitor *taskMonitor() = 0;
    // Non-zero while the editor is in an editing state that a document-wide change must end first.
    virtual int32_t editingState() = 0;
};

// permissionMode() of a document whose encryption restricts what the user may do.
constexpr int32_t kPermissionModeRestricted = 2;
// The PDF permission bit for modifying the contents.
constexpr uint32_t kPermissionModifyContents = 8;
