// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interfaces/ikapplication.h"
#include "interfaces/ipdfcoreservice.h"

#include "base/comptr.h"
#include "base/kunknownimpl.h"

#include <mutex>
#include <QString>

#include <memory>

class PdfDocument;
class PdfInteractionController;
class QTemporaryDir;

// The host application object as the plug-in sees it, and the PDF core service it
// answers for: the active document, preview documents, the working folder, dialogs.
class PdfCoreApplication : public KUnknownImpl<IKApplication, IPdfCoreService>
{
public:
    PdfCoreApplication();

    // The document the editor shows; the application holds a reference. Null: none.
    void setActiveDocument(PdfDocument *document);
    PdfDocument *activeCoreDocument() const;
    // Borrowed: the editor owns the dialog service and outlives the application object.
    void setDialogService(IKDialogService *service);
    PdfInteractionController *interactionControllerImpl() const { return m_interaction.get(); }

    // IKApplication and IPdfCoreService
    IPdfDocument *activeDocument() override;
    IKDialogService *dialogService() override;
    // Reads the file into memory (whatever inMemory says: the preview's files are
    // rewritten while a copy is open). addToRecent is ignored: the editor keeps no list.
    HRESULT openDocument(IPreviewDocument **out, const QString &path, bool inMemory, const QString &password,
                         bool addToRecent) override;
    // A folder only this process can use, made on first use and removed with the object.
    QString workingFolder() override;
    IUnknown *findService(REFIID iid) override;

    // IPdfCoreService
    IPdfInteractionController *interactionController() override;

protected:
    ~PdfCoreApplication() override;

private:
    mutable std::mutex m_mutex;
    ComPtr<PdfDocument> m_active;
    IKDialogService *m_dialogs = nullptr; // borrowed
    ComPtr<PdfInteractionController> m_interaction;
    std::unique_ptr<QTemporaryDir> m_workDir;
};
