// SPDX-License-Identifier: GPL-3.0-or-later
#include "kprogresswindow.h"

#include "ikpdfcancelexec.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace {

// Escape and the title bar's close button either cancel or do nothing: an operation
// without a cancel handler cannot be walked away from.
// It asks for the keyboard only once it is on the screen: a window that is shown and
// hidden again before the window manager maps it (a short operation) must not take the
// focus from the main window afterwards, where the keys would go nowhere.
class ProgressDialog : public QDialog
{
public:
    ProgressDialog(QWidget *parent, std::function<void()> onCancel) : QDialog(parent), m_onCancel(std::move(onCancel))
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        m_askedForFocus = false;
        QDialog::showEvent(event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QDialog::paintEvent(event);
        // The first paint comes once the window is mapped and exposed.
        if (!m_askedForFocus && isVisible()) {
            m_askedForFocus = true;
            activateWindow();
        }
    }
    void reject() override
    {
        if (m_onCancel)
            m_onCancel();
    }
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        reject();
    }

private:
    std::function<void()> m_onCancel;
    bool m_askedForFocus = false;
};

} // namespace

KProgressWindow::KProgressWindow(IKPdfCancelExec *cancel, QWidget *anchor) : m_cancel(cancel), m_anchor(anchor)
{
    build();
}

KProgressWindow::~KProgressWindow()
{
    delete m_dialog;
}

void KProgressWindow::build()
{
    std::function<void()> onCancel;
    if (m_cancel)
        onCancel = [this] { requestCancel(); };
    // No Qt parent: the window must outlive any main window that goes while it is shown.
    m_dialog = new ProgressDialog(nullptr, onCancel);
    m_dialog->setObjectName(QStringLiteral("KProgressWindow"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (!m_cancel)
        m_dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
    m_dialog->setMinimumWidth(380);

    m_text = new QLabel(m_dialog);
    m_text->setObjectName(QStringLiteral("text"));
    m_bar = new QProgressBar(m_dialog);
    m_bar->setObjectName(QStringLiteral("bar"));
    m_bar->setTextVisible(false);
    auto layout = new QVBoxLayout(m_dialog);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    if (m_cancel) {
        m_cancelButton = new QPushButton(QApplication::translate("KProgressWindow", "Cancel"), m_dialog);
        m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
        QObject::connect(m_cancelButton, &QPushButton::clicked, m_dialog, [this] { requestCancel(); });
        auto buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(m_cancelButton);
        layout->addLayout(buttons);
    }
}

void KProgressWindow::requestCancel()
{
    if (!m_cancel || !m_cancelButton || !m_cancelButton->isEnabled())
        return;
    // One cancel per run; the window closes when the operation has ended.
    m_cancelButton->setEnabled(false);
    m_cancel->cancel();
}

HRESULT KProgressWindow::setTitle(const QString &title)
{
    m_dialog->setWindowTitle(title);
    return S_OK;
}

HRESULT KProgressWindow::setText(const QString &text)
{
    m_text->setText(text);
    return S_OK;
}

HRESULT KProgressWindow::setRange(int32_t minimum, int32_t maximum)
{
    m_bar->setRange(minimum, maximum);
    return S_OK;
}

HRESULT KProgressWindow::setValue(int32_t value, int32_t)
{
    m_bar->setValue(value);
    return S_OK;
}

HRESULT KProgressWindow::isWindowVisible(int32_t *visible)
{
    *visible = m_dialog->isVisible() ? 1 : 0;
    return S_OK;
}

HRESULT KProgressWindow::setOption(bool option)
{
    m_bar->setTextVisible(option);
    return S_OK;
}

int32_t KProgressWindow::showWindow()
{
    if (m_cancelButton)
        m_cancelButton->setEnabled(true);
    QWidget *anchor = m_anchor ? m_anchor->window() : QApplication::activeWindow();
    if (anchor && anchor != m_dialog) {
        m_dialog->adjustSize();
        m_dialog->move(anchor->geometry().center() - m_dialog->rect().center());
        // A window of the main window's for the window manager, which then gives the
        // focus back to it when this one goes (it has no Qt parent, see build()).
        m_dialog->winId();
        if (m_dialog->windowHandle() && anchor->windowHandle())
            m_dialog->windowHandle()->setTransientParent(anchor->windowHandle());
    }
    m_dialog->show();
    m_dialog->raise();
    return 0;
}

HRESULT KProgressWindow::closeWindow()
{
    m_dialog->hide();
    return S_OK;
}
