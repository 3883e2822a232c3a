// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknownimpl.h"
#include "dialogs/ikdialogservice.h"
#include "dialogs/ikdialogwindow.h"

#include <QPair>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QVector>

struct IKPdfCancelExec;

// A progress window for tests: it records every call as text and keeps its state.
class ScriptedProgressWindow : public KUnknownImpl<IKDialogWindow>
{
public:
    explicit ScriptedProgressWindow(IKPdfCancelExec *cancel) : cancelHandler(cancel) {}

    IKPdfCancelExec *cancelHandler; // borrowed
    QStringList calls;              // "setTitle:...", "setValue:45", "show", "close", ...
    bool visible = false;
    QString title, text;
    int value = -1;
    bool option = false;

    HRESULT setTitle(const QString &t) override;
    HRESULT setText(const QString &t) override;
    HRESULT setRange(int32_t minimum, int32_t maximum) override;
    HRESULT setValue(int32_t v, int32_t) override;
    HRESULT isWindowVisible(int32_t *out) override;
    HRESULT setOption(bool o) override;
    int32_t showWindow() override;
    HRESULT closeWindow() override;
};

// The common-dialog service for tests: prompts answer from a queue the test fills,
// every request is recorded, and any kind of dialog can be made to fail.
class ScriptedDialogService : public KUnknownImpl<IKDialogService>
{
public:
    using Request = QVector<QPair<QString, QString>>;

    ScriptedDialogService();
    ~ScriptedDialogService() override;

    QQueue<int32_t> promptAnswers; // an empty queue answers 6
    QVector<Request> prompts;      // every prompt request, in order
    bool failPrompts = false;
    bool failProgress = false;
    QVector<ScriptedProgressWindow *> progressWindows; // each holds a reference of ours
    QQueue<QString> chosenFiles;                       // open-file answers; an empty string cancels
    QVector<Request> openFileRequests;

    // The keys of prompt i, in order.
    QStringList promptKeys(int i) const;
    QString promptValue(int i, const QString &key) const;

    HRESULT createDialog(int32_t kind, IROStringsMap *request, int32_t reserved1, int32_t reserved2,
                         IKPdfCancelExec *cancel, IUnknown **out) override;
    int32_t openFileDialog(int32_t kind, IROStringsMap *params, IROStringsMap **result, void *, void *) override;

    static Request read(IROStringsMap *map);
};
