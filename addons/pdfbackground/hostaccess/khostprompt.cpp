// SPDX-License-Identifier: GPL-3.0-or-later
#include "khostprompt.h"

#include "krostringsmapimpl.h"
#include "pdfcoreaccess.h"

#include "dialogs/ikdialogservice.h"
#include "dialogs/ikdialogwindow.h"

#include <QCoreApplication>

// The caller's *answer is written only after the prompt has been shown; on false it keeps its old
// value. The pointer must not be null, as it is written without a check.
bool KHostPrompt::run(const Entries &entries, int32_t *answer)
{
    IKApplication *app = PdfCoreAccess::application();
    IKDialogService *dialogs = app ? app->dialogService() : nullptr;
    if (!dialogs)
        return false;
    // The table lives on this stack frame and counts no references, so it has to outlast the
    // createDialog() call that reads it.
    KROStringsMapImpl request;
    for (const auto &entry : entries)
        request.add(entry.first, entry.second);
    ComPtr<IUnknown> object;
    // Success with no object is treated as a failure too, so the query below always starts from a
    // real object.
    if (FAILED(dialogs->createDialog(kDialogKindPrompt, &request, 0, 0, nullptr, object.put())) || !object)
        return false;
    ComPtr<IKDialogWindow> prompt = ComPtr<IKDialogWindow>::query(object.get());
    if (!prompt)
        return false;
    *answer = prompt->showWindow();
    return true;
}

namespace {

void showNote(const QString &message, const QString &buttonText, const char *icon)
{
    // run() needs somewhere to write the answer; the value is dropped, and so is run()'s result,
    // so a note that cannot be shown passes silently.
    int32_t answer = 0;
    KHostPrompt::run({{QStringLiteral("Tips"), message},
                      {QStringLiteral("OKTips"), buttonText},
                      {QStringLiteral("OKHotKey"), QStringLiteral("C")},
                      {QStringLiteral("DisCloseAndConfirmTips"), QStringLiteral("true")},
                      {QLatin1String(kPromptIconKey), QLatin1String(icon)}},
                     &answer);
}

} // namespace

void KHostPrompt::showTip(const QString &message, const QString &buttonText)
{
    showNote(message, buttonText, kPromptIconInformation);
}

void KHostPrompt::showWarning(const QString &message, const QString &buttonText)
{
    showNote(message, buttonText, kPromptIconWarning);
}

void KHostPrompt::tellFailure(const QString &what, HRESULT status, const QString &buttonText, const QString &hotKey)
{
    // Built here and not through showNote() because the hot key comes from the caller and the
    // "DisCloseAndConfirmTips" entry is left out.
    int32_t answer = 0;
    run({{QStringLiteral("Tips"), what + QLatin1Char(' ') + failureReason(status)},
         {QStringLiteral("OKTips"), buttonText},
         {QStringLiteral("OKHotKey"), hotKey},
         {QLatin1String(kPromptIconKey), QLatin1String(kPromptIconWarning)}},
        &answer);
}

QString KHostPrompt::failureReason(HRESULT status)
{
    // The command's catalogue context: the dialog and the command tell failures alike.
    const char *const context = "KxPdfBackGroundCommand";
    // Only these three codes have a text of their own; any other status, a plain E_FAIL from the
    // delete worker included, ends in the default with its number.
    switch (status) {
    case E_ACCESSDENIED:
        return QCoreApplication::translate(context, "The document's permissions do not allow changing it.");
    case E_OUTOFMEMORY:
        return QCoreApplication::translate(context, "There is not enough memory for this background.");
    case E_INVALIDARG:
        return QCoreApplication::translate(context, "The PDF core cannot apply these settings to this document.");
    default:
        // The cast to unsigned keeps a negative HRESULT at eight hex digits: E_FAIL shows as
        // 0x80004005. Smaller values are padded with zeros.
        return QCoreApplication::translate(context, "The PDF core reported error 0x%1; the document is unchanged.")
            .arg(quint32(status), 8, 16, QLatin1Char('0'));
    }
}
