#include "kxpdfbackgroundcommand.h"

#include "editingstate.h"

#include "core/ipdfeditor.h"
#include "core/ipdfinteractioncontroller.h"
#include "core/ipdftaskmonitor.h"
#include "events/usageevents.h"
#include "model/backgroundparams.h"
#include "plugin/kxpdfbackgroundtranslation.h"
#include "runtime/kentrycontrol.h"
#include "shell/iexceptexecguard.h"
#include "shell/ikview.h"
#include "shell/kxmainwindow.h"
#include "workers/pdfcoreaccess.h"

#include <iterator>

namespace {

struct CommandNameRow
{
    const char *name;
    uint32_t operation;
    const char *tab;
    const QString &event;
};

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
    QVariant converted = name;
    return converted.convert(QMetaType::QString) ? converted.toString() : QString();
}

// Leaves and releases the execution guard on every way out of the trigger.
class GuardScope
{
public:
    GuardScope() : m_guard(ComPtr<IExceptExecGuard>::adopt(_norv_GetExceptExecGuard()))
    {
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
    KCommand::setEnabled(false);
    KxPdfBackGroundTranslation::commandCreated();
}

KxPdfBackGroundCommand::~KxPdfBackGroundCommand()
{
    releaseFoundBackground();
    KxPdfBackGroundTranslation::commandDestroyed();
}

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
    if (document->isEditLocked() == 0)
        KCommand::setEnabled(true);
    if (document->permissionMode() == kPermissionModeRestricted
        && !(document->permissionFlags() & kPermissionModifyContents))
        KCommand::setEnabled(false);
}

KCommand *KxPdfBackGroundCommand::clone(QObject *host, QObject *parent)
{
    auto copy = new KxPdfBackGroundCommand(qobject_cast<KxMainWindow *>(host), parent);
    copyProperties(copy);
    return copy;
}

void KxPdfBackGroundCommand::onTriggered()
{
    ComPtr<IPdfCoreService> service = PdfCoreAccess::service();
    if (!service)
        return;
    IPdfInteractionController *controller = service->interactionController();
    IPdfDocument *document = PdfCoreAccess::applicationDocument();
    if (!controller || !document)
        return;
    IPdfTaskMonitor *monitor = document->taskMonitor();
    if (monitor && monitor->isTaskRunning(1) != 0)
        return;
    if (document->hasEditRestriction() && document->editRestrictionLevel() != 0)
        return;
    IPdfEditor *editor = document->activeEditor();
    if (editor && !editor->finishEditing(1, 0, 0))
        return;
    leaveEditingState(controller, document, false);

    GuardScope guard;
    if (!(document->permissionFlags() & kPermissionModifyContents) && document->requestEditPermission() != 0)
        return;
    controller->resetInteraction(0);
    dispatchCommandName();

    releaseFoundBackground();
    foundBackground = new BackgroundParams;
    startFind();
}

void KxPdfBackGroundCommand::dispatchCommandName()
{
    const QString name = commandNameText(KCommand::commandName());
    if (name.isEmpty())
        return;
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
    if (!foundBackground)
        return;
    BackgroundParams::release(foundBackground, PdfCoreAccess::applicationDocument());
    foundBackground = nullptr;
}

void KxPdfBackGroundCommand::startFind() {}

void KxPdfBackGroundCommand::slotFindBackGroundFinished() {}

void KxPdfBackGroundCommand::slotIsHasBackGround(bool found)
{
    backgroundFound = found;
}

void KxPdfBackGroundCommand::slotCloseProgressDialog() {}

void KxPdfBackGroundCommand::slotUpdateProgress(int) {}

void KxPdfBackGroundCommand::slotDeleteHeaderFooterFinished() {}
