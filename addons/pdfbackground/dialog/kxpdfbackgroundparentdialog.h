// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QPoint>

// A frameless dialog with a soft shadow that the user moves by dragging its background
// with the left button.
class KxPdfBackGroundParentDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KxPdfBackGroundParentDialog(QWidget *parent = nullptr);
    ~KxPdfBackGroundParentDialog() override;

    // Cursor minus window position while a drag is under way; (0, 0) when none is.
    QPoint dragOffset() const { return m_dragOffset; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_dragOffset;
};
