// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingpdfcore.h"

#include "recordingpdfdocument.h"

#include "shell/kxapplication.h"

// Plays the host application and its PDF core service as two objects that share one reference
// counter, so that a test can check that what was handed out came back. Asking the application for
// the service's interface passes the query on to the service object. Answers come from fields the
// test sets, and interaction calls and opened paths are kept in lists. Constructing the
// application object registers it as the global core.
HRESULT RecordingCoreService::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    if (iid == IUnknown::kIid || iid == IPdfCoreService::kIid)
        *out = static_cast<IPdfCoreService *>(this);
    if (!*out)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

uint32_t RecordingCoreService::AddRef()
{
    // The counter holds only references handed out, and the 1 added stands for the owner's: the
    // first AddRef() stores 1 and returns 2. Reaching 0 deletes nothing.
    return uint32_t(++m_references + 1);
}

uint32_t RecordingCoreService::Release()
{
    return uint32_t(--m_references + 1);
}

IPdfDocument *RecordingCoreService::activeDocument()
{
    return document;
}

IPdfInteractionController *RecordingCoreService::interactionController()
{
    return hasController ? this : nullptr;
}

IKDialogService *RecordingCoreService::dialogService()
{
    return dialogs;
}

void RecordingCoreService::resetInteraction(int32_t flags)
{
    controllerCalls.append(QStringLiteral("resetInteraction(%1)").arg(flags));
}

void RecordingCoreService::endEditingState(IPdfDocument *, bool keepSelection)
{
    controllerCalls.append(QStringLiteral("endEditingState(%1)").arg(keepSelection));
}

RecordingPdfCore::RecordingPdfCore()
{
    KxApplication::setCoreApplication(this);
}

RecordingPdfCore::~RecordingPdfCore()
{
    // A core registered later stays in place when this one goes.
    if (KxApplication::coreApplication() == this)
        KxApplication::setCoreApplication(nullptr);
}

void RecordingPdfCore::setDocument(RecordingPdfDocument *active)
{
    document = active;
    service.document = active;
}

void RecordingPdfCore::setDialogs(IKDialogService *dialogService)
{
    dialogs = dialogService;
    service.dialogs = dialogService;
}

HRESULT RecordingPdfCore::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    if (iid == IUnknown::kIid || iid == IKApplication::kIid) {
        *out = static_cast<IKApplication *>(this);
        AddRef();
    } else if (iid == IPdfCoreService::kIid && offersService) {
        // The service adds the reference itself; an AddRef() here as well would count it twice.
        return service.QueryInterface(iid, out);
    }
    return *out ? S_OK : E_NOINTERFACE;
}

uint32_t RecordingPdfCore::AddRef()
{
    return uint32_t(++m_references + 1);
}

uint32_t RecordingPdfCore::Release()
{
    return uint32_t(--m_references + 1);
}

IPdfDocument *RecordingPdfCore::activeDocument()
{
    return document;
}

HRESULT RecordingPdfCore::openDocument(IPreviewDocument **out, const QString &path, bool, const QString &, bool)
{
    *out = nullptr;
    // Recorded before the hook runs, so failed opens are listed too.
    openedPaths.append(path);
    if (onOpenDocument)
        return onOpenDocument(out, path);
    return E_NOTIMPL;
}

QString RecordingPdfCore::workingFolder()
{
    return folder;
}

IKDialogService *RecordingPdfCore::dialogService()
{
    return dialogs;
}

IUnknown *RecordingPdfCore::findService(REFIID)
{
    return nullptr;
}
