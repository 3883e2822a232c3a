/*
 * Turns a list of key and value texts into a host dialog, shows it and passes back its answer
 * code. A missing application, dialog service or window ends the run with false and leaves the
 * caller's answer untouched.
 */
#include "khostprompt.h"

#include "krostringsmapimpl.h"
#include "pdfcoreaccess.h"

#include "dialogs/ikdialogservice.h"
#include "dialogs/ikdialogwindow.h"

bool KHostPrompt::run(const Entries &entries, int32_t *answer)
{
    IKApplication *app = PdfCoreAccess::application();
    IKDialogService *dialogs = app ? app->dialogService() : nullptr;
    if (!dialogs)
        return false;
    // Must stay alive until createDialog() has returned.
    KROStringsMapImpl request;
    for (const auto &entry : entries)
        request.add(entry.first, entry.second);
    ComPtr<IUnknown> object;
    if (FAILED(dialogs->createDialog(kDialogKindPrompt, &request, 0, 0, nullptr, object.put())) || !object)
        return false;
    ComPtr<IKDialogWindow> prompt = ComPtr<IKDialogWindow>::query(object.get());
    if (!prompt)
        return false;
    *answer = prompt->showWindow();
    return true;
}
