#include "recordingpdfcore.h"

#include "recordingpdfdocument.h"

#include "shell/kxapplication.h"

RecordingPdfCore::RecordingPdfCore()
{
    KxApplication::setCoreApplication(this);
}

RecordingPdfCore::~RecordingPdfCore()
{
    if (KxApplication::coreApplication() == this)
        KxApplication::setCoreApplication(nullptr);
}

HRESULT RecordingPdfCore::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    if (iid == IUnknown::kIid || iid == IKApplication::kIid)
        *out = static_cast<IKApplication *>(this);
    else if (iid == IPdfCoreService::kIid && offersService)
        *out = static_cast<IPdfCoreService *>(this);
    if (!*out)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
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

IPdfInteractionController *RecordingPdfCore::interactionController()
{
    return hasController ? this : nullptr;
}

void RecordingPdfCore::resetInteraction(int32_t flags)
{
    controllerCalls.append(QStringLiteral("resetInteraction(%1)").arg(flags));
}

void RecordingPdfCore::endEditingState(IPdfDocument *, bool keepSelection)
{
    controllerCalls.append(QStringLiteral("endEditingState(%1)").arg(keepSelection));
}
