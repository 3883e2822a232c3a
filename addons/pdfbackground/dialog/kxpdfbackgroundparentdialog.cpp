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

void KxPdfBackGroundParentDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragOffset = event->globalPos() - pos();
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
        move(event->globalPos() - m_dragOffset);
        event->accept();
    }
    QDialog::mouseMoveEvent(event);
}
