// SPDX-License-Identifier: GPL-3.0-or-later
#include "kdialogservice.h"

#include "kprogresswindow.h"
#include "kpromptwindow.h"
#include "kstringsmap.h"
#include "kstringsrequest.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

// Creates prompt and progress windows for the caller to drive, and runs the open-file dialog
// itself from start to finish. Both entry points clear their out-parameter before the later
// checks, so a refused request leaves null there, and both give up without an application
// instance, which widgets need. File requests arrive as a string map, and the chosen path goes
// back in a new map that the caller takes over.
HRESULT KDialogService::createDialog(int32_t kind, IROStringsMap *request, int32_t, int32_t, IKPdfCancelExec *cancel,
                                     IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!QApplication::instance())
        return E_FAIL;
    IKDialogWindow *window = nullptr;
    if (kind == kDialogKindPrompt)
        window = new KPromptWindow(request, anchor());
    else if (kind == kDialogKindProgress)
        window = new KProgressWindow(cancel, anchor());
    else
        return E_INVALIDARG;
    *out = window;
    return S_OK;
}

QStringList KDialogService::qtFilters(const QString &filter)
{
    QStringList result;
    const QStringList pieces = filter.split(QLatin1Char('|'));
    // Pieces are read in pairs, description then patterns; an odd piece at the end is ignored.
    for (int i = 0; i + 1 < pieces.size(); i += 2) {
        QString description = pieces[i].trimmed();
        const QString patterns = pieces[i + 1].trimmed();
        if (description.isEmpty() || patterns.isEmpty())
            continue;
        // Qt reads the patterns from the last parentheses, separated by spaces.
        description.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
        // "Docs(*.a;*.b)|*.a;*.b" becomes "Docs (*.a *.b)": the old parentheses are cut so that
        // the patterns do not appear twice.
        result.append(description + QStringLiteral(" (")
                      + patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return result;
}

int32_t KDialogService::openFileDialog(int32_t kind, IROStringsMap *params, IROStringsMap **result, void *, void *)
{
    if (!result)
        return 0;
    *result = nullptr;
    if (kind != kDialogKindOpenFile || !QApplication::instance())
        return 0;
    const KStringsRequest request(params);
    QFileDialog dialog(anchor(), request.value(QStringLiteral("Title")));
    dialog.setObjectName(QStringLiteral("KOpenFileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);

    const QStringList filters = qtFilters(request.value(QStringLiteral("Filter")));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The index counts from 1, so 2 picks filters[1]. Text that is no number gives 0, and
        // that, like an index past the end, falls back to the first filter.
        const int index = request.value(QStringLiteral("FilterIndex"), QStringLiteral("1")).toInt();
        dialog.selectNameFilter(filters.value(index - 1, filters.first()));
    }
    // The initial folder may be a file's path (the last choice): open its folder.
    const QFileInfo initial(request.value(QStringLiteral("InitialDir"), QDir::homePath()));
    // A folder is opened as it is. Any other path opens its parent, even if the file itself is
    // gone, and the home folder is used when the parent does not exist either.
    dialog.setDirectory(initial.isDir() ? initial.absoluteFilePath()
                                        : (initial.absoluteDir().exists() ? initial.absolutePath() : QDir::homePath()));

    // exec() blocks until the dialog closes; on cancel *result stays null.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 0;
    auto chosen = new KStringsMap;
    chosen->add(QStringLiteral("FileNames"), QDir::toNativeSeparators(dialog.selectedFiles().first()));
    *result = chosen;
    return 1;
}

QWidget *KDialogService::anchor() const
{
    // The QPointer turns null when the anchor widget is destroyed, so a service that outlives it
    // falls back to the active window.
    return m_anchor ? m_anchor.data() : QApplication::activeWindow();
}
