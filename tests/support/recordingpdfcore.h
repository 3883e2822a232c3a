#pragma once

#include "core/ikapplication.h"
#include "core/ipdfcoreservice.h"
#include "core/ipdfinteractioncontroller.h"

#include <QStringList>

#include <atomic>
#include <functional>

class RecordingPdfDocument;

// The host application object, its PDF core service and interaction controller, for
// tests. While it lives it is the application's core (KxApplication::coreApplication()).
class RecordingPdfCore : public IKApplication, public IPdfCoreService, public IPdfInteractionController
{
public:
    RecordingPdfCore();
    virtual ~RecordingPdfCore();

    RecordingPdfDocument *document = nullptr; // borrowed; the active document
    bool offersService = true;
    bool hasController = true;
    IKDialogService *dialogs = nullptr;        // borrowed
    QString folder;
    // Opens a preview document for openDocument (a new reference into *out); without it
    // nothing opens.
    std::function<HRESULT(IPreviewDocument **out, const QString &path)> onOpenDocument;
    QStringList openedPaths; // every path openDocument was asked for

    QStringList controllerCalls;
    // References handed out by QueryInterface and not given back yet.
    int outstandingReferences() const { return m_references.load(); }

    HRESULT QueryInterface(REFIID iid, void **out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    IPdfDocument *activeDocument() override;
    HRESULT openDocument(IPreviewDocument **out, const QString &path, bool inMemory, const QString &password, bool addToRecent) override;
    QString workingFolder() override;
    IKDialogService *dialogService() override;
    IUnknown *findService(REFIID iid) override;

    IPdfInteractionController *interactionController() override;

    void resetInteraction(int32_t flags) override;
    void endEditingState(IPdfDocument *document, bool keepSelection) override;

private:
    std::atomic<int> m_references{0};
};
