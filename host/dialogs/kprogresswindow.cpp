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

#include <functional>

namespace {

// Escape and the title bar's close button either cancel or do nothing: an operation
// without a cancel handler cannot be walked away from.
class ProgressDialog : public QDialog
{
public:
    ProgressDialog(QWidget *parent, std::function<void()> onCancel) : QDialog(parent), m_onCancel(std::move(onCancel))
    {
    }

protected:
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
