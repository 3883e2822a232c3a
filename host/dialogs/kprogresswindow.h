// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ikdialogwindow.h"

#include "base/kunknownimpl.h"

#include <QPointer>
#include <QString>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
struct IKPdfCancelExec;

// A progress window: title, a line of text and a bar. It is application-modal while
// shown, so the user cannot start a second operation; it keeps its settings between
// uses. With a cancel handler it has a Cancel button (and closing it cancels);
// without one the user cannot close it.
class KProgressWindow : public KUnknownImpl<IKDialogWindow>
{
public:
    // The window is centred on `anchor`'s window (else the active window) when shown.
    KProgressWindow(IKPdfCancelExec *cancel, QWidget *anchor);
    ~KProgressWindow() override;

    HRESULT setTitle(const QString &title) override;
    HRESULT setText(const QString &text) override;
    HRESULT setRange(int32_t minimum, int32_t maximum) override;
    HRESULT setValue(int32_t value, int32_t reserved) override;
    HRESULT isWindowVisible(int32_t *visible) override;
    // True shows the percentage on the bar.
    HRESULT setOption(bool option) override;
    int32_t showWindow() override;
    HRESULT closeWindow() override;

    QDialog *dialog() const { return m_dialog; }

private:
    void build();
    void requestCancel();

    IKPdfCancelExec *m_cancel; // borrowed: its owner outlives the operation
    QPointer<QWidget> m_anchor;
    QPointer<QDialog> m_dialog; // owned
    QLabel *m_text = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
