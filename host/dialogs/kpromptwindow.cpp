// SPDX-License-Identifier: GPL-3.0-or-later
#include "kpromptwindow.h"

#include "kstringsrequest.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Closing by Escape or the title bar gives its own answer instead of QDialog's 0.
class PromptDialog : public QDialog
{
public:
    PromptDialog(QWidget *parent, int closedAnswer) : QDialog(parent), m_closedAnswer(closedAnswer) {}

protected:
    // QDialog sends both Escape and a close event through reject(), so this one override covers
    // them.
    void reject() override { done(m_closedAnswer); }

private:
    int m_closedAnswer;
};

// The parent owns the button, so it goes with the prompt's dialog. A hot key replaces a mnemonic
// that an ampersand in the text would set; an empty one leaves the mnemonic in place and adds no
// tooltip.
QPushButton *makeButton(const QString &text, const QString &hotKey, QWidget *parent)
{
    auto button = new QPushButton(text, parent);
    // The access key works as a plain letter in the prompt, and with Alt.
    if (!hotKey.isEmpty()) {
        button->setShortcut(QKeySequence(hotKey));
        button->setToolTip(QApplication::translate("KPromptWindow", "Shortcut: %1").arg(hotKey));
    }
    return button;
}

// The icon a request names; a name we do not know, or none, goes by the buttons.
QStyle::StandardPixmap iconFor(const QString &name, bool asks)
{
    if (name == QLatin1String(kPromptIconWarning))
        return QStyle::SP_MessageBoxWarning;
    if (name == QLatin1String(kPromptIconQuestion))
        return QStyle::SP_MessageBoxQuestion;
    if (name == QLatin1String(kPromptIconInformation))
        return QStyle::SP_MessageBoxInformation;
    return asks ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxInformation;
}

} // namespace

// Everything the prompt needs is read out of the request here, so the map is not kept and
// showWindow() works from the members alone.
KPromptWindow::KPromptWindow(IROStringsMap *request, QWidget *parent) : m_parent(parent)
{
    const KStringsRequest r(request);
    m_text = r.value(QStringLiteral("Tips"));
    m_okText = r.value(QStringLiteral("OKTips"), QApplication::translate("KPromptWindow", "OK"));
    m_okHotKey = r.value(QStringLiteral("OKHotKey"));
    m_cancelText = r.value(QStringLiteral("CancelTips"), QApplication::translate("KPromptWindow", "Cancel"));
    m_cancelHotKey = r.value(QStringLiteral("CancelHotKey"));
    // The confirming button is there unless the request says otherwise: no ShowOK entry shows it,
    // "true" shows it, and another value such as "false" hides it. ShowCancel works the other way
    // round, and its absence means no button.
    m_showOk = !r.has(QStringLiteral("ShowOK")) || r.isTrue(QStringLiteral("ShowOK"));
    m_showCancel = r.isTrue(QStringLiteral("ShowCancel"));
    // A note with one button: closing it is the same as pressing that button.
    m_closeConfirms = r.isTrue(QStringLiteral("DisCloseAndConfirmTips"));
    // This has to follow m_showCancel, which picks the question icon when the request names no
    // known one.
    m_icon = iconFor(r.value(QLatin1String(kPromptIconKey)), m_showCancel);
    m_title = QApplication::applicationDisplayName();
}

KPromptWindow::~KPromptWindow() = default;

// Title and text are copied into the widgets when showWindow() builds them, so a change made while
// the prompt runs appears only the next time it is shown.
HRESULT KPromptWindow::setTitle(const QString &title)
{
    m_title = title;
    return S_OK;
}

HRESULT KPromptWindow::setText(const QString &text)
{
    m_text = text;
    return S_OK;
}

HRESULT KPromptWindow::isWindowVisible(int32_t *visible)
{
    *visible = m_dialog && m_dialog->isVisible() ? 1 : 0;
    return S_OK;
}

// Builds a fresh dialog on the stack for each call and blocks in its own event loop until done()
// is called; the number given to done() is the answer returned.
int32_t KPromptWindow::showWindow()
{
    // The parent is tracked by a QPointer, so one destroyed since construction reads as null and
    // the active window takes its place.
    PromptDialog dialog(m_parent ? m_parent->window() : QApplication::activeWindow(),
                        m_closeConfirms ? kPromptAnswerConfirm : kPromptAnswerClosed);
    dialog.setObjectName(QStringLiteral("KPromptWindow"));
    dialog.setWindowTitle(m_title);
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto icon = new QLabel(&dialog);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(dialog.style()->standardIcon(m_icon, nullptr, &dialog).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    auto message = new QLabel(m_text, &dialog);
    message->setObjectName(QStringLiteral("message"));
    message->setWordWrap(true);
    message->setMinimumWidth(320);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto buttons = new QHBoxLayout;
    buttons->addStretch();
    if (m_showOk) {
        QPushButton *ok = makeButton(m_okText, m_okHotKey, &dialog);
        ok->setObjectName(QStringLiteral("okButton"));
        // Enter presses the default button, so it confirms.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(kPromptAnswerConfirm); });
        buttons->addWidget(ok);
    }
    if (m_showCancel) {
        QPushButton *cancel = makeButton(m_cancelText, m_cancelHotKey, &dialog);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(kPromptAnswerDecline); });
        buttons->addWidget(cancel);
    }

    auto top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(message, 1);
    auto layout = new QVBoxLayout(&dialog);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Published only around exec(): dialog(), isWindowVisible() and closeWindow() can reach the
    // prompt from code run by its event loop, and see null once it has ended.
    m_dialog = &dialog;
    const int answer = dialog.exec();
    m_dialog = nullptr;
    return answer;
}

// Ends a running prompt from inside its event loop, and showWindow() then returns
// kPromptAnswerClosed even where closing by the user would confirm. With no prompt running it does
// nothing.
HRESULT KPromptWindow::closeWindow()
{
    if (m_dialog)
        m_dialog->done(kPromptAnswerClosed);
    return S_OK;
}
