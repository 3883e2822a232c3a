// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ikdialogwindow.h"

#include "base/kunknownimpl.h"

#include <QPointer>
#include <QString>
#include <QStyle>

class QDialog;
class QWidget;
struct IROStringsMap;

// A small modal message window with a confirming and an optional declining button,
// built from the request map. showWindow() runs it and answers 6 (confirm), 2 (decline)
// or 8 (closed without a choice). Its title is the application's display name; its
// icon is the one the request's "Icon" entry names (see ikdialogwindow.h).
class KPromptWindow : public KUnknownImpl<IKDialogWindow>
{
public:
    KPromptWindow(IROStringsMap *request, QWidget *parent);
    ~KPromptWindow() override;

    HRESULT setTitle(const QString &title) override;
    HRESULT setText(const QString &text) override;
    HRESULT setRange(int32_t, int32_t) override { return S_OK; }
    HRESULT setValue(int32_t, int32_t) override { return S_OK; }
    HRESULT isWindowVisible(int32_t *visible) override;
    HRESULT setOption(bool) override { return S_OK; }
    int32_t showWindow() override;
    HRESULT closeWindow() override;

    // The dialog while it runs (tests and automation look at it); null otherwise.
    QDialog *dialog() const { return m_dialog; }
    // The standard icon the prompt shows.
    QStyle::StandardPixmap icon() const { return m_icon; }

private:
    QString m_title;
    QString m_text;
    QString m_okText;
    QString m_okHotKey;
    QString m_cancelText;
    QString m_cancelHotKey;
    bool m_showOk = true;
    bool m_showCancel = false;
    bool m_closeConfirms = false;
    QStyle::StandardPixmap m_icon = QStyle::SP_MessageBoxInformation;
    QPointer<QWidget> m_parent;
    QPointer<QDialog> m_dialog;
};
