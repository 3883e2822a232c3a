// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QWidget>

// The eyedropper: a full-screen picture of the screen on which a left click picks the
// colour under the cursor. Escape or any other button gives up. Deletes itself when done.
class KScreenColorSnapper : public QWidget
{
    Q_OBJECT
public:
    KScreenColorSnapper();

    // Takes the picture of the screen under the cursor and shows it.
    void start();

signals:
    void colorPicked(const QColor &color);
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor colorAt(const QPoint &pos) const;

    QPixmap m_shot;
    QImage m_image;
    QPoint m_cursor;
};
