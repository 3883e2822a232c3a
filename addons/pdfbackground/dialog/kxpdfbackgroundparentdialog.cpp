// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfbackgroundparentdialog.h"

#include "shell/kshadowborder.h"

#include <QMouseEvent>

KxPdfBackGroundParentDialog::KxPdfBackGroundParentDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setMouseTracking(true);
    new KShadowBorder(this, this, 20);
}

KxPdfBackGroundParentDialog::~KxPdfBackGroundParentDialog() = default;

namespace {

QPoint globalPoint(const QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->globalPosition().toPoint();
#else
    return event->globalPos();
#endif
}

} // namespace

void KxPdfBackGroundParentDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragOffset = globalPoint(event) - pos();
        event->accept();
    }
    QDialog::mousePressEvent(event);
}

void KxPdfBackGroundParentDialog::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = QPoint(0, 0);
    QDialog::mouseReleaseEvent(event);
}

void KxPdfBackGroundParentDialog::mouseMoveEvent(QMouseEvent *event)
{
    // (0, 0) doubles as "no drag": a press on the very top-left pixel starts none.
    if (!m_dragOffset.isNull() && (event->buttons() & Qt::LeftButton)) {
        move(globalPoint(event) - m_dragOffset);
        event->accept();
    }
    QDialog::mouseMoveEvent(event);
}
