// SPDX-License-Identifier: GPL-3.0-or-later
#include "khostprogresswindow.h"

#include "interfaces/ipdfcoreservice.h"
#include "dialogs/ikdialogservice.h"

bool KHostProgressWindow::make(IPdfCoreService *service, IKPdfCancelExec *cancel)
{
    // A later call keeps the first window and ignores the cancel handler it is given.
    if (m_window)
        return true;
    IKDialogService *dialogs = service ? service->dialogService() : nullptr;
    ComPtr<IUnknown> object;
    // If creation or the query fails, m_window stays empty and the next call tries again.
    if (dialogs && SUCCEEDED(dialogs->createDialog(kDialogKindProgress, nullptr, 0, 0, cancel, object.put())))
        m_window = ComPtr<IKDialogWindow>::query(object.get());
    return bool(m_window);
}

ComPtr<IKDialogWindow> KHostProgressWindow::setupInterface() const
{
    return ComPtr<IKDialogWindow>::query(m_window.get());
}

bool KHostProgressWindow::isVisible() const
{
    int32_t visible = 0;
    // A failed visibility query counts as hidden, so report() and closeIfVisible() then do
    // nothing.
    return m_window && SUCCEEDED(m_window->isWindowVisible(&visible)) && visible != 0;
}

void KHostProgressWindow::report(const QString &prefix, int value)
{
    if (!isVisible())
        return;
    // arg() works on the literal alone, so a "%1" inside the prefix is left as it is; "Adding" and
    // 42 give "Adding 42%".
    m_window->setText(prefix + QStringLiteral(" %1%").arg(value, 0, 10, QChar(' ')));
    m_window->setValue(value, 0);
}

void KHostProgressWindow::closeIfVisible()
{
    if (isVisible())
        m_window->closeWindow();
}
