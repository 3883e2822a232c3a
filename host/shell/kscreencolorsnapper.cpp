// SPDX-License-Identifier: GPL-3.0-or-later
#include "kscreencolorsnapper.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

// Covers one screen with a still picture of it and lets the user pick a colour from that picture.
// start() takes the picture and shows the window, mouse moves shift the sample box, and a press or
// Escape ends it with colorPicked() or cancelled(). Closing deletes the object, so it must be
// created with new and not be used afterwards.
KScreenColorSnapper::KScreenColorSnapper()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

void KScreenColorSnapper::start()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        emit cancelled();
        close();
        return;
    }
    // Taken before show(), or the window would appear in its own picture.
    m_shot = screen->grabWindow(0);
    m_image = m_shot.toImage();
    setGeometry(screen->geometry());
    // Mapped after setGeometry(), since the result depends on where the window lies.
    m_cursor = mapFromGlobal(QCursor::pos());
    show();
    activateWindow();
    setFocus();
}

QColor KScreenColorSnapper::colorAt(const QPoint &pos) const
{
    if (m_image.isNull())
        return QColor();
    const qreal ratio = m_shot.devicePixelRatio();
    // The mouse position is in logical pixels, the image in device pixels: at a ratio of 2, (100,
    // 50) reads pixel (200, 100).
    const QPoint pixel(int(pos.x() * ratio), int(pos.y() * ratio));
    return m_image.rect().contains(pixel) ? QColor(m_image.pixel(pixel)) : QColor();
}

void KScreenColorSnapper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_shot);
    const QColor color = colorAt(m_cursor);
    // Outside the picture there is no colour, and the sample box is left out.
    if (!color.isValid())
        return;
    // A sample of the colour under the cursor with its code, beside the cursor.
    const QRect box(m_cursor + QPoint(16, 16), QSize(96, 28));
    painter.setPen(QColor(80, 80, 80));
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    painter.fillRect(QRect(box.topLeft() + QPoint(4, 4), QSize(20, 20)), color);
    painter.drawText(box.adjusted(30, 0, 0, 0), Qt::AlignVCenter, color.name().toUpper());
}

void KScreenColorSnapper::mouseMoveEvent(QMouseEvent *event)
{
    m_cursor = event->pos();
    update();
}

void KScreenColorSnapper::mousePressEvent(QMouseEvent *event)
{
    // Another button gives an invalid colour, and so cancels just like a press outside the
    // picture.
    const QColor color = event->button() == Qt::LeftButton ? colorAt(event->pos()) : QColor();
    if (color.isValid())
        emit colorPicked(color);
    else
        emit cancelled();
    close();
}

void KScreenColorSnapper::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit cancelled();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
