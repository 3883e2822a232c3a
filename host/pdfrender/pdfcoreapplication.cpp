// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfrender/pdfcoreapplication.h"

#include "pdfcore/pdfdocument.h"
#include "pdfrender/pdfinteractioncontroller.h"
#include "pdfrender/previewdocument.h"

#include <QDir>
#include <QFile>
#include <mutex>
#include <QTemporaryDir>

// Holds what the plug-in asks the host for: the active document, the dialog service, the
// interaction controller, a private working folder, and previews opened from files. One mutex
// guards the document, the dialog pointer and the folder, which may change after construction. The
// controller is set here once and is read without the lock.
PdfCoreApplication::PdfCoreApplication()
    : m_interaction(ComPtr<PdfInteractionController>::adopt(new PdfInteractionController()))
{
}

// Defined here, where QTemporaryDir is a complete type, as the unique_ptr to it needs; the header
// only declares it. Destroying that member removes the folder.
PdfCoreApplication::~PdfCoreApplication() = default;

void PdfCoreApplication::setActiveDocument(PdfDocument *document)
{
    std::unique_lock lock(m_mutex);
    m_active = ComPtr<PdfDocument>::borrow(document);
}

PdfDocument *PdfCoreApplication::activeCoreDocument() const
{
    // The lock covers only reading the pointer. No reference is added for the caller, who relies
    // on the one held in m_active.
    std::unique_lock lock(m_mutex);
    return m_active.get();
}

void PdfCoreApplication::setDialogService(IKDialogService *service)
{
    std::unique_lock lock(m_mutex);
    m_dialogs = service;
}

IPdfDocument *PdfCoreApplication::activeDocument()
{
    std::unique_lock lock(m_mutex);
    return m_active.get();
}

IKDialogService *PdfCoreApplication::dialogService()
{
    std::unique_lock lock(m_mutex);
    return m_dialogs;
}

HRESULT PdfCoreApplication::openDocument(IPreviewDocument **out, const QString &path, bool inMemory,
                                         const QString &password, bool addToRecent)
{
    (void)inMemory;
    (void)addToRecent;
    if (!out)
        return E_POINTER;
    *out = nullptr;
    ComPtr<PdfDocument> document = PdfDocument::openInMemory(path, password, nullptr, nullptr);
    // Every failure to open gives the same E_FAIL, with *out already null.
    if (!document)
        return E_FAIL;
    *out = new PreviewDocument(document.get());
    return S_OK;
}

QString PdfCoreApplication::workingFolder()
{
    // Held through the creation, so two threads asking first at once get the same folder.
    std::unique_lock lock(m_mutex);
    if (!m_workDir) {
        auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pdfbackground-XXXXXX"));
        if (!dir->isValid())
            return QString();
        // QTemporaryDir makes it 0700 already; say so explicitly, it is what keeps the
        // preview copies of the user's pages private.
        QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Stored only once it is valid: after a failure the member stays empty and the next call
        // tries again.
        m_workDir = std::move(dir);
    }
    return m_workDir->path();
}

IUnknown *PdfCoreApplication::findService(REFIID iid)
{
    (void)iid;
    // No service is offered for any iid, so callers must expect null.
    return nullptr;
}

IPdfInteractionController *PdfCoreApplication::interactionController()
{
    return m_interaction.get();
}
