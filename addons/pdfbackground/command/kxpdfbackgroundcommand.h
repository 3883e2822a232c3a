// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "hostaccess/khostprogresswindow.h"
#include "hostaccess/pdfcoreaccess.h"
#include "record/backgroundrecordptr.h"
#include "workers/kxpdfbackgroundmode.h"

#include "base/comptr.h"
#include "dialogs/ikdialogwindow.h"
#include "interfaces/ipdfcoreservice.h"
#include "shell/ktriggercommand.h"

#include <QPointer>

#include <cstdint>

class KxMainWindow;
#include "workers/kxpdfdeletebackgroundthread.h"
#include "workers/kxpdfgetbackgroundthread.h"
struct BackgroundParams;

// The command behind the six background entries (add, update, delete on the edit and the
// insert tab). Which entry a command serves is read from its command name when triggered.
class KxPdfBackGroundCommand : public KTriggerCommand
{
    Q_OBJECT
public:
    enum Operation : uint32_t { OperationAdd = 0, OperationUpdate = 1, OperationDelete = 2 };

    KxPdfBackGroundCommand(KxMainWindow *host, QObject *parent);
    ~KxPdfBackGroundCommand() override;

    void update() override;
    KCommand *clone(QObject *host, QObject *parent) override;
    void onTriggered() override;

    // Drops the found-background record, its picture released through the core.
    void releaseFoundBackground();

    uint32_t currentOperation() const { return operation; }
    const BackgroundParams *foundBackgroundRecord() const { return foundBackground.get(); }

private slots:
    void slotFindBackGroundFinished();
    void slotIsHasBackGround(bool found);
    void slotCloseProgressDialog();
    void slotUpdateProgress(int value);
    void slotDeleteHeaderFooterFinished();

private:
    void startFind();
    void startDelete();
    // Runs the settings dialog modally, then drops the record.
    void runSettingsDialog(KxPdfBackGroundMode mode);
    // Makes the progress window on first use and sets it up; false when the host cannot.
    bool prepareProgressWindow(IPdfCoreService *service, const QString &title, const QString &text);
    void decideAfterAdd(bool found);
    void decideAfterUpdate(bool found);
    void decideAfterDelete(bool found);
    // Sets the operation from the command name and records the entry's usage event.
    void dispatchCommandName();

    uint32_t operation = OperationAdd;
    KHostProgressWindow progressWindow;                 // made at the first find or delete, reused
    QPointer<KxPdfGetBackGroundThread> findWorker;      // a Qt child; deletes itself after finished()
    QPointer<KxPdfDeleteBackGroundThread> deleteWorker; // likewise
    // Owned from the trigger to the end of the flow; its picture goes back to the core.
    BackgroundRecordPtr foundBackground{nullptr, BackgroundRecordRelease{&PdfCoreAccess::activeDocument}};
    bool backgroundFound = false;
    bool findingInProgress = false;
};
