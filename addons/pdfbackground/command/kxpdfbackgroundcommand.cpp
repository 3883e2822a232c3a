// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfbackgroundcommand.h"

#include "editingstate.h"
#include "kxpdfbackgroundtranslation.h"

#include "interfaces/ipdfeditor.h"
#include "interfaces/ipdfinteractioncontroller.h"
#include "interfaces/ipdftaskmonitor.h"
#include "events/usageevents.h"
#include "record/backgroundparams.h"
#include "runtime/kentrycontrol.h"
#include "shell/iexceptexecguard.h"
#include "shell/ikview.h"
#include "shell/kxmainwindow.h"
#include "hostaccess/khostprompt.h"
#include "hostaccess/khostprogresswindow.h"
#include "workers/kxpdfbackgroundthread.h"
#include "workers/kxpdfdeletebackgroundthread.h"
#include "workers/kxpdfgetbackgroundthread.h"
#include "workers/kxpdfworkerstart.h"
#include "hostaccess/pdfcoreaccess.h"
#include "dialog/kxpdfbackgrounddlg.h"
#include "dialogs/ikdialogservice.h"
#include "interfaces/ipdfcoredocument.h"

#include <QWidget>

namespace {

// Carries one background command from its trigger to its result. The trigger checks the document,
// takes the operation from the command name and starts a worker that looks for an existing
// background. When that worker ends, the operation and the found flag decide between the settings
// dialog, a prompt and a delete worker. One record is shared by the find, the dialog and the
// delete through raw pointers, so it has to outlive whichever of them is using it. Find and delete
// also share one progress window, and a flag tells which of the two is reporting.
struct CommandNameRow
{
    const char *name;
    uint32_t operation;
    const char *tab;
    // A reference, not a copy: the string it names has to live as long as the table, and is read
    // when a row is dispatched.
    const QString &event;
};

// Names are compared whole and case-sensitively. The edit and insert rows differ only in the
// reported tab: "DeleteBackGround_Insert" gives OperationDelete with the source "tab_insert".
const CommandNameRow kCommandNames[] = {
    {"AddBackGround_Edit", KxPdfBackGroundCommand::OperationAdd, "tab_edit", UsageEvent::Add},
    {"UpdateBackGround_Edit", KxPdfBackGroundCommand::OperationUpdate, "tab_edit", UsageEvent::Update},
    {"DeleteBackGround_Edit", KxPdfBackGroundCommand::OperationDelete, "tab_edit", UsageEvent::Delete},
    {"AddBackGround_Insert", KxPdfBackGroundCommand::OperationAdd, "tab_insert", UsageEvent::Add},
    {"UpdateBackGround_Insert", KxPdfBackGroundCommand::OperationUpdate, "tab_insert", UsageEvent::Update},
    {"DeleteBackGround_Insert", KxPdfBackGroundCommand::OperationDelete, "tab_insert", UsageEvent::Delete},
};

QString commandNameText(const QVariant &name)
{
    if (name.userType() == QMetaType::QString)
        return name.toString();
    // convert() changes the variant in place, so it works on a copy and leaves the caller's name
    // alone.
    QVariant converted = name;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const bool ok = converted.convert(QMetaType::fromType<QString>());
#else
    const bool ok = converted.convert(QMetaType::QString);
#endif
    // A name that cannot become a string turns into an empty one, which dispatchCommandName()
    // treats as no name at all.
    return ok ? converted.toString() : QString();
}

// Leaves and releases the execution guard on every way out of the trigger.
class GuardScope
{
public:
    GuardScope() : m_guard(ComPtr<IExceptExecGuard>::adopt(_norv_GetExceptExecGuard()))
    {
        // The guard may be null; the trigger then runs without one, and the destructor makes the
        // same check so that enter and leave stay paired.
        if (m_guard)
            m_guard->enter(QStringLiteral("11"), QStringLiteral("KxPdfBackGroundCommand"));
    }
    ~GuardScope()
    {
        if (m_guard)
            m_guard->leave();
    }

private:
    ComPtr<IExceptExecGuard> m_guard;
};

} // namespace

KxPdfBackGroundCommand::KxPdfBackGroundCommand(KxMainWindow *host, QObject *parent) : KTriggerCommand(host, parent)
{
    // Starts disabled; update() enables the command once it finds a document that may be edited.
    KCommand::setEnabled(false);
    // Clones come through this constructor as well, so each of them counts and must be matched by
    // commandDestroyed() in the destructor.
    KxPdfBackGroundTranslation::commandCreated();
}

// Searching direct children is enough because startFind() and startDelete() both create their
// worker with this command as its parent.
KxPdfBackGroundCommand::~KxPdfBackGroundCommand()
{
    // A find or delete still running writes the record we are about to free, and a
    // running QThread must not be destroyed with us: let it end first.
    for (KxPdfBackGroundThread *worker : findChildren<KxPdfBackGroundThread *>(QString(), Qt::FindDirectChildrenOnly))
        worker->waitForRun();
    releaseFoundBackground();
    KxPdfBackGroundTranslation::commandDestroyed();
}

// Works out the state afresh on each call: the command is disabled first, so a missing window,
// view or document leaves it that way by returning early.
void KxPdfBackGroundCommand::update()
{
    if (kentrycontrol::isEntryNeedHide(QStringLiteral("app/PdfBackGroundCommand"))) {
        KCommand::setVisible(false);
        return;
    }
    KCommand::setEnabled(false);
    auto window = qobject_cast<KxMainWindow *>(KCommand::host());
    if (!window)
        return;
    IKView *view = window->getActiveCoreView();
    if (!view)
        return;
    IPdfDocument *document = view->pdfDocument();
    if (!document)
        return;
    // A lock value of 0 means unlocked. Only this line enables the command; the permission check
    // after it can only take that back.
    if (document->isEditLocked() == 0)
        KCommand::setEnabled(true);
    // The modify flag counts in restricted mode only. Restricted without the flag disables the
    // command, restricted with it does not, and in other modes the flag is not looked at here.
    if (document->permissionMode() == kPermissionModeRestricted
        && !(document->permissionFlags() & kPermissionModifyContents))
        KCommand::setEnabled(false);
}

KCommand *KxPdfBackGroundCommand::clone(QObject *host, QObject *parent)
{
    // A host that is not a KxMainWindow arrives in the constructor as null. The new command begins
    // with its own empty record and no worker, so a running find or delete stays with the
    // original.
    auto copy = new KxPdfBackGroundCommand(qobject_cast<KxMainWindow *>(host), parent);
    copyProperties(copy);
    return copy;
}

// Checks come first and changes later: the operation, the record and the worker are touched only
// after each refusal has had its chance to return.
void KxPdfBackGroundCommand::onTriggered()
{
    ComPtr<IPdfCoreService> service = PdfCoreAccess::service();
    if (!service)
        return;
    IPdfInteractionController *controller = service->interactionController();
    IPdfDocument *document = PdfCoreAccess::activeDocument();
    if (!controller || !document)
        return;
    IPdfTaskMonitor *monitor = document->taskMonitor();
    // A document without a monitor counts as having no task running.
    if (monitor && monitor->isTaskRunning(1) != 0)
        return;
    if (document->hasEditRestriction() && document->editRestrictionLevel() != 0)
        return;
    IPdfEditor *editor = document->activeEditor();
    // An editor that refuses to finish its edit ends the trigger here, before the interaction is
    // reset or a record is made.
    if (editor && !editor->finishEditing(1, 0, 0))
        return;
    leaveEditingState(controller, document, false);

    // Declared after the earlier refusals, so those returns never enter the guard; from here on,
    // each return leaves it through the destructor.
    GuardScope guard;
    // Permission is requested only when the modify flag is missing, and the trigger goes on only
    // if the request returns 0.
    if (!(document->permissionFlags() & kPermissionModifyContents) && document->requestEditPermission() != 0)
        return;
    controller->resetInteraction(0);
    // Must come before startFind(), because the find's finish slot chooses its next step by the
    // operation set here.
    dispatchCommandName();

    releaseFoundBackground();
    // Each trigger gets a fresh record, so nothing from an earlier find carries over. It has to
    // exist before startFind(), which hands its raw pointer to the worker.
    foundBackground.reset(new BackgroundParams);
    startFind();
}

void KxPdfBackGroundCommand::dispatchCommandName()
{
    const QString name = commandNameText(KCommand::commandName());
    if (name.isEmpty())
        return;
    // A name that matches no row leaves the operation at its previous value and records no event.
    for (const CommandNameRow &row : kCommandNames) {
        if (name != QLatin1String(row.name))
            continue;
        operation = row.operation;
        QHash<QString, QString> parameters{{QStringLiteral("source"), QString::fromLatin1(row.tab)}};
        recordUsageEvent(row.event, parameters);
        return;
    }
}

void KxPdfBackGroundCommand::releaseFoundBackground()
{
    // A second call finds the pointer already null and does nothing, so the ways out of the flow
    // may overlap.
    foundBackground.reset();
}

void KxPdfBackGroundCommand::startFind()
{
    ComPtr<IPdfCoreService> service = PdfCoreAccess::service();
    // Without a document the worker would find nothing: no window, no worker.
    if (!service || !service->activeDocument())
        return;
    // Without a progress window no worker is started.
    if (!prepareProgressWindow(service.get(), tr("FindPageBackGround"), tr("FindingPageBackGround...")))
        return;
    if (ComPtr<IKDialogWindow> setup = progressWindow.setupInterface())
        setup->setOption(false);
    // Set before the worker starts, since slotUpdateProgress() chooses its text by this flag.
    findingInProgress = true;
    // The worker fills the record through a borrowed pointer; ownership stays with
    // foundBackground, which must not be reset while the worker runs.
    findWorker = new KxPdfGetBackGroundThread(foundBackground.get(), this);
    // Connected before the worker starts, so that its answer cannot be emitted with nobody
    // listening.
    connect(findWorker, &KxPdfGetBackGroundThread::hasBackGround, this, &KxPdfBackGroundCommand::slotIsHasBackGround);
    startKxPdfWorker(findWorker.data(), this, &KxPdfBackGroundCommand::slotUpdateProgress,
                     &KxPdfBackGroundCommand::slotFindBackGroundFinished);
    progressWindow.window()->showWindow();
}

bool KxPdfBackGroundCommand::prepareProgressWindow(IPdfCoreService *service, const QString &title, const QString &text)
{
    // The second argument is the cancel handler, which KxPdfBackGroundApply does supply; find and
    // delete pass none.
    if (!progressWindow.make(service, nullptr))
        return false;
    // The setup interface may be missing. The window then keeps its current texts and range, and
    // the call still succeeds.
    if (ComPtr<IKDialogWindow> setup = progressWindow.setupInterface()) {
        setup->setTitle(title);
        setup->setText(text);
        setup->setRange(0, 100);
        setup->setValue(0, 0);
    }
    return true;
}

void KxPdfBackGroundCommand::slotIsHasBackGround(bool found)
{
    // Only stored here; slotFindBackGroundFinished() acts on it once the worker has ended.
    backgroundFound = found;
}

void KxPdfBackGroundCommand::slotFindBackGroundFinished()
{
    ComPtr<IPdfCoreService> service = PdfCoreAccess::service();
    IPdfDocument *document = service ? service->activeDocument() : nullptr;
    // The window must not outlive the find, even when the document went away meanwhile.
    progressWindow.closeIfVisible();
    if (!document)
        return;
    // The operation was fixed at the trigger. Anything other than add or update is handled as a
    // delete.
    switch (operation) {
    case OperationAdd:
        decideAfterAdd(backgroundFound);
        break;
    case OperationUpdate:
        decideAfterUpdate(backgroundFound);
        break;
    default:
        decideAfterDelete(backgroundFound);
        break;
    }
}

void KxPdfBackGroundCommand::decideAfterAdd(bool found)
{
    // With no background in the file there is nothing to replace, so the dialog opens without a
    // question.
    if (!found) {
        runSettingsDialog(AddMode);
        return;
    }
    int32_t answer = 0;
    const bool shown =
        KHostPrompt::run({{QStringLiteral("Tips"),
                           tr("the file has pagebackground, would you like to replace the exist pagebackground")},
                          {QStringLiteral("OKTips"), tr("ReplaceBackGround")},
                          {QStringLiteral("OKHotKey"), QStringLiteral("R")},
                          {QStringLiteral("ShowCancel"), QStringLiteral("true")},
                          {QStringLiteral("CancelTips"), tr("cancel")},
                          {QStringLiteral("CancelHotKey"), QStringLiteral("C")}},
                         &answer);
    // A prompt that was not shown has no answer to read, so the dialog opens in add mode, as if no
    // background had been found.
    if (!shown) {
        runSettingsDialog(AddMode);
        return;
    }
    // Closing the prompt without choosing ends the flow and, unlike a refusal, records no event.
    if (answer == kPromptAnswerClosed)
        return;
    QHash<QString, QString> parameters{
        {QStringLiteral("click"), answer == kPromptAnswerConfirm ? QStringLiteral("yes") : QStringLiteral("no")}};
    if (answer != kPromptAnswerConfirm) {
        recordUsageEvent(UsageEvent::AddTips, parameters);
        return;
    }
    // Replacing an existing background is an update, so the operation is switched along with the
    // dialog mode and currentOperation() agrees with what the dialog does.
    operation = OperationUpdate;
    recordUsageEvent(UsageEvent::AddTips, parameters);
    runSettingsDialog(UpdateMode);
}

void KxPdfBackGroundCommand::decideAfterUpdate(bool found)
{
    if (found) {
        runSettingsDialog(UpdateMode);
        return;
    }
    int32_t answer = 0;
    // The notice offers a single button, so the answer is not read; what matters is whether the
    // prompt was shown, as only then is the confirmation recorded.
    const bool shown = KHostPrompt::run(
        {{QStringLiteral("Tips"), tr("the file has no pagebackground. If you can see the pagebackground, it cannot be "
                                     "update because it is not a standard pagebackground format.")},
         {QStringLiteral("OKTips"), tr("yesok")},
         {QStringLiteral("OKHotKey"), QStringLiteral("F")}},
        &answer);
    if (shown) {
        QHash<QString, QString> parameters{{QStringLiteral("click"), QStringLiteral("confirm")}};
        recordUsageEvent(UsageEvent::WithoutTips, parameters);
    }
    // No dialog follows that would drop the record, so it is dropped here, whether or not the
    // notice appeared.
    releaseFoundBackground();
}

void KxPdfBackGroundCommand::decideAfterDelete(bool found)
{
    int32_t answer = 0;
    if (!found) {
        const bool shown = KHostPrompt::run(
            {{QStringLiteral("Tips"), tr("the file has no pagebackground. If you can see the pagebackground, it cannot "
                                         "be deleted because it is not a standard pagebackground format.")},
             {QStringLiteral("OKTips"), tr("yesok")},
             {QStringLiteral("OKHotKey"), QStringLiteral("F")}},
            &answer);
        if (!shown)
            return;
        releaseFoundBackground();
        QHash<QString, QString> parameters{{QStringLiteral("click"), QStringLiteral("confirm")}};
        recordUsageEvent(UsageEvent::WithoutTips, parameters);
        return;
    }
    // Deleting needs an explicit confirmation; a prompt that was not shown must not count as one,
    // hence the return below.
    const bool shown = KHostPrompt::run({{QStringLiteral("Tips"), tr("Delete the pagebackground in the file?")},
                                         {QStringLiteral("ShowOK"), QStringLiteral("true")},
                                         {QStringLiteral("OKTips"), tr("yesok")},
                                         {QStringLiteral("ShowCancel"), QStringLiteral("true")},
                                         {QStringLiteral("CancelTips"), tr("cancel")},
                                         {QStringLiteral("OKHotKey"), QStringLiteral("F")},
                                         {QStringLiteral("CancelHotKey"), QStringLiteral("C")}},
                                        &answer);
    if (!shown)
        return;
    const bool confirmed = answer == kPromptAnswerConfirm;
    // Anything but the confirm answer is reported as "no", including a prompt that was simply
    // closed.
    QHash<QString, QString> parameters{
        {QStringLiteral("click"), confirmed ? QStringLiteral("yes") : QStringLiteral("no")}};
    recordUsageEvent(UsageEvent::DeleteTips, parameters);
    // The record is kept at this point because the delete worker takes it;
    // slotDeleteHeaderFooterFinished() releases it afterwards.
    if (confirmed)
        startDelete();
}

void KxPdfBackGroundCommand::runSettingsDialog(KxPdfBackGroundMode mode)
{
    auto parent = qobject_cast<QWidget *>(KCommand::host());
    {
        // The dialog borrows the record, so the inner block destroys the dialog before the record
        // is released below it.
        KxPdfBackGroundDlg dialog(parent, mode, foundBackground.get());
        dialog.exec();
    }
    releaseFoundBackground();
}

void KxPdfBackGroundCommand::startDelete()
{
    ComPtr<IPdfCoreService> service = PdfCoreAccess::service();
    IPdfDocument *document = service ? service->activeDocument() : nullptr;
    if (!document)
        return;
    // The document is told of the change before the worker that makes it is started.
    document->notifyBackgroundChangeStarting(true);
    document->notifyExistingBackgroundReplaced();
    if (!prepareProgressWindow(service.get(), tr("DeletePageBackGround"), tr("DeletingPageBackGround...")))
        return;
    if (ComPtr<IKDialogWindow> setup = progressWindow.setupInterface())
        setup->setOption(false);
    // Switches the progress text from finding to deleting; like the find, this is set before the
    // worker can report.
    findingInProgress = false;
    // The last two slots divide the end of the run: one closes the window, the other reads the
    // worker's status and tells the view.
    deleteWorker = startKxPdfWorker(
        new KxPdfDeleteBackGroundThread(foundBackground.get(), this), this, &KxPdfBackGroundCommand::slotUpdateProgress,
        &KxPdfBackGroundCommand::slotCloseProgressDialog, &KxPdfBackGroundCommand::slotDeleteHeaderFooterFinished);
    progressWindow.window()->setOption(true);
    progressWindow.window()->showWindow();
}

void KxPdfBackGroundCommand::slotUpdateProgress(int value)
{
    // Find and delete share this slot. A value of 40 during a delete shows the deleting text with
    // the bar at 40.
    progressWindow.report(findingInProgress ? tr("FindingPageBackGround...") : tr("DeletingPageBackGround..."), value);
}

void KxPdfBackGroundCommand::slotCloseProgressDialog()
{
    progressWindow.closeIfVisible();
}

void KxPdfBackGroundCommand::slotDeleteHeaderFooterFinished()
{
    ComPtr<IPdfCoreService> service = PdfCoreAccess::service();
    if (!service) {
        releaseFoundBackground();
        return;
    }
    IPdfDocument *document = service->activeDocument();
    if (!document)
        return;
    // The core left the document as it was: nothing changed, nothing to tell the view.
    const HRESULT status = deleteWorker ? deleteWorker->status() : S_OK;
    // The QPointer is null if the worker has already deleted itself, and the status then reads as
    // S_OK. On a failure the user is told, the record is dropped and no page change is announced.
    if (FAILED(status)) {
        KHostPrompt::tellFailure(tr("The background could not be deleted."), status, tr("yesok"), QStringLiteral("F"));
        releaseFoundBackground();
        return;
    }
    // The whole document is announced as changed, using the core's page count; if the core
    // interface is not available, the announcement is skipped.
    if (ComPtr<IPdfCoreDocument> core = ComPtr<IPdfCoreDocument>::query(document->coreDocument()))
        PdfCoreAccess::notifyAllPagesChanged(document, core->pageCount());
    // The record's release looks up the active document by itself, so it does not depend on this
    // reference.
    service.reset();
    releaseFoundBackground();
}
