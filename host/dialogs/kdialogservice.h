// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ikdialogservice.h"

#include "base/kunknownimpl.h"

#include <QPointer>
#include <QWidget>

// The host's common-dialog service with real windows: prompts, progress windows and
// the open-file dialog.
class KDialogService : public KUnknownImpl<IKDialogService>
{
public:
    // Windows are placed over `anchor`'s window, else over the active window.
    explicit KDialogService(QWidget *anchor = nullptr) : m_anchor(anchor) {}

    HRESULT createDialog(int32_t kind, IROStringsMap *request, int32_t reserved1, int32_t reserved2,
                         IKPdfCancelExec *cancel, IUnknown **out) override;
    int32_t openFileDialog(int32_t kind, IROStringsMap *params, IROStringsMap **result, void *reserved1,
                           void *reserved2) override;

    // "Description(*.a;*.b)|*.a;*.b|..." as Qt's file dialog filters, in the same order.
    static QStringList qtFilters(const QString &filter);

private:
    QWidget *anchor() const;

    QPointer<QWidget> m_anchor;
};
