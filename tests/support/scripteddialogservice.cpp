// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripteddialogservice.h"

#include "base/kbstrtext.h"
#include "dialogs/kstringsmap.h"

namespace {

// Answers dialog requests from scripted data without showing anything. For a prompt,
// createDialog() copies the request into a list and hands out a window whose showWindow() returns
// the next queued answer at once. For progress it hands out a window that logs its calls and stays
// reachable through progressWindows. openFileDialog() records its request and passes the next
// chosen file back in a string map.
class ScriptedPrompt : public KUnknownImpl<IKDialogWindow>
{
public:
    explicit ScriptedPrompt(int32_t answer) : m_answer(answer) {}
    HRESULT setTitle(const QString &) override { return S_OK; }
    HRESULT setText(const QString &) override { return S_OK; }
    HRESULT setRange(int32_t, int32_t) override { return S_OK; }
    HRESULT setValue(int32_t, int32_t) override { return S_OK; }
    HRESULT isWindowVisible(int32_t *out) override
    {
        *out = 0;
        return S_OK;
    }
    HRESULT setOption(bool) override { return S_OK; }
    int32_t showWindow() override { return m_answer; }
    HRESULT closeWindow() override { return S_OK; }

private:
    int32_t m_answer;
};

} // namespace

HRESULT ScriptedProgressWindow::setTitle(const QString &t)
{
    title = t;
    calls << QStringLiteral("setTitle:") + t;
    return S_OK;
}

HRESULT ScriptedProgressWindow::setText(const QString &t)
{
    text = t;
    calls << QStringLiteral("setText:") + t;
    return S_OK;
}

HRESULT ScriptedProgressWindow::setRange(int32_t minimum, int32_t maximum)
{
    calls << QStringLiteral("setRange:%1-%2").arg(minimum).arg(maximum);
    return S_OK;
}

HRESULT ScriptedProgressWindow::setValue(int32_t v, int32_t)
{
    value = v;
    calls << QStringLiteral("setValue:%1").arg(v);
    return S_OK;
}

// Adds nothing to `calls`, so polling the window does not change the recorded sequence.
HRESULT ScriptedProgressWindow::isWindowVisible(int32_t *out)
{
    *out = visible ? 1 : 0;
    return S_OK;
}

HRESULT ScriptedProgressWindow::setOption(bool o)
{
    option = o;
    calls << QStringLiteral("setOption:%1").arg(o ? "true" : "false");
    return S_OK;
}

// Returns at once instead of blocking until the window closes.
int32_t ScriptedProgressWindow::showWindow()
{
    visible = true;
    calls << QStringLiteral("show");
    return 0;
}

HRESULT ScriptedProgressWindow::closeWindow()
{
    visible = false;
    calls << QStringLiteral("close");
    return S_OK;
}

ScriptedDialogService::ScriptedDialogService() = default;

ScriptedDialogService::~ScriptedDialogService()
{
    // Gives back the references taken in createDialog(); a window still held elsewhere outlives
    // the service.
    for (ScriptedProgressWindow *window : qAsConst(progressWindows))
        window->Release();
}

ScriptedDialogService::Request ScriptedDialogService::read(IROStringsMap *map)
{
    Request request;
    uint32_t count = 0;
    // A missing map or a failed count is recorded as an empty request, so the request still takes
    // its place in the list.
    if (!map || map->count(&count) != S_OK)
        return request;
    for (uint32_t i = 0; i < count; ++i) {
        // Both strings are the caller's to free, which happens in each turn once they are
        // converted. SysFreeString accepts null, so an entry that was not filled in does no harm
        // there.
        BSTR key = nullptr, value = nullptr;
        map->keyAt(i, &key);
        map->valueAt(i, &value);
        request.append({kbase::fromBstr(key), kbase::fromBstr(value)});
        SysFreeString(key);
        SysFreeString(value);
    }
    return request;
}

QStringList ScriptedDialogService::promptKeys(int i) const
{
    QStringList keys;
    // value() gives an empty request for an index out of range, so the result is then an empty
    // list.
    for (const auto &entry : prompts.value(i))
        keys << entry.first;
    return keys;
}

QString ScriptedDialogService::promptValue(int i, const QString &key) const
{
    // The first entry with the key wins. An empty result can mean an unknown prompt, a missing key
    // or an empty value; promptKeys() tells these apart.
    for (const auto &entry : prompts.value(i)) {
        if (entry.first == key)
            return entry.second;
    }
    return QString();
}

HRESULT ScriptedDialogService::createDialog(int32_t kind, IROStringsMap *request, int32_t, int32_t,
                                            IKPdfCancelExec *cancel, IUnknown **out)
{
    *out = nullptr;
    if (kind == kDialogKindPrompt) {
        // Recorded before the failure check: a prompt made to fail still appears in `prompts`, but
        // takes no answer from the queue.
        prompts.append(read(request));
        if (failPrompts)
            return E_FAIL;
        *out = new ScriptedPrompt(promptAnswers.isEmpty() ? kPromptAnswerConfirm : promptAnswers.dequeue());
        return S_OK;
    }
    if (kind == kDialogKindProgress) {
        // A failed progress dialog leaves *out null and adds no entry to progressWindows.
        if (failProgress)
            return E_FAIL;
        auto window = new ScriptedProgressWindow(cancel);
        // A second reference, for progressWindows, so a test can still read the window's state
        // after the code that asked for it has released its own.
        window->AddRef();
        progressWindows.append(window);
        *out = window;
        return S_OK;
    }
    return E_INVALIDARG;
}

int32_t ScriptedDialogService::openFileDialog(int32_t kind, IROStringsMap *params, IROStringsMap **result, void *,
                                              void *)
{
    *result = nullptr;
    // Other kinds are turned away before anything is recorded or taken from the queue.
    if (kind != kDialogKindOpenFile)
        return 0;
    openFileRequests.append(read(params));
    // An empty queue acts like a queued empty string: the dialog counts as cancelled, with 0
    // returned and *result null.
    const QString chosen = chosenFiles.isEmpty() ? QString() : chosenFiles.dequeue();
    if (chosen.isEmpty())
        return 0;
    // Handed over through *result; no reference is kept here.
    auto map = new KStringsMap;
    map->add(QStringLiteral("FileNames"), chosen);
    *result = map;
    return 1;
}
