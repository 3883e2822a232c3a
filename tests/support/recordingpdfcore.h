// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interfaces/ikapplication.h"
#include "interfaces/ipdfcoreservice.h"
#include "interfaces/ipdfinteractioncontroller.h"

#include <QStringList>

#include <atomic>
#include <functional>

class RecordingPdfDocument;

// The PDF core service and its interaction controller, for tests: what the service's
// interface query gives. It answers with its own document and its own dialog service
// (where progress windows are made), so that a test can tell them from the
// application's. It counts its references in its application's count.
class RecordingCoreService : public IPdfCoreService, public IPdfInteractionController
{
public:
    explicit RecordingCoreService(std::atomic<int> &references) : m_references(references) {}

    RecordingPdfDocument *document = nullptr; // borrowed; the service's active document
    IKDialogService *dialogs = nullptr;       // borrowed; makes progress windows
    bool hasController = true;
    QStringList controllerCalls;

    HRESULT QueryInterface(REFIID iid, void **out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    IPdfDocument *activeDocument() override;
    IPdfInteractionController *interactionController() override;
    IKDialogService *dialogService() override;

    void resetInteraction(int32_t flags) override;
    void endEditingState(IPdfDocument *document, bool keepSelection) override;

private:
    std::atomic<int> &m_references;
};

// The host application object for tests; while it lives it is the application's core
// (KxApplication::coreApplication()). Its interface query for the core service gives
// `service`, a separate object: the application's own document and dialog service
// (prompts, the open-file dialog) are its fields.
class RecordingPdfCore : public IKApplication
{
public:
    RecordingPdfCore();
    virtual ~RecordingPdfCore();

    RecordingPdfDocument *document = nullptr; // borrowed; the application's active document
    IKDialogService *dialogs = nullptr;       // borrowed; makes prompts and runs open-file dialogs
    bool offersService = true;
    QString folder;
    // Opens a preview document for openDocument (a new reference into *out); without it
    // nothing opens.
    std::function<HRESULT(IPreviewDocument **out, const QString &path)> onOpenDocument;
    QStringList openedPaths; // every path openDocument was asked for

    RecordingCoreService service{m_references};

    // The same document, or dialog service, for the application and the service, as
    // the host has them.
    void setDocument(RecordingPdfDocument *active);
    void setDialogs(IKDialogService *service);

    // References handed out by either object's QueryInterface and not given back yet.
    int outstandingReferences() const { return m_references.load(); }

    HRESULT QueryInterface(REFIID iid, void **out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    IPdfDocument *activeDocument() override;
    HRESULT openDocument(IPreviewDocument **out, const QString &path, bool inMemory, const QString &password,
                         bool addToRecent) override;
    QString workingFolder() override;
    IKDialogService *dialogService() override;
    IUnknown *findService(REFIID iid) override;

private:
    std::atomic<int> m_references{0};
};
