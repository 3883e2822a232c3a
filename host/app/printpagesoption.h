// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

// A page of the print dialog where a list of pages ("1,3,5-9") is typed, for Qt 5,
// whose own dialog offers such a list only for CUPS printers and never for a file.
class PrintPagesOption : public QWidget
{
    Q_OBJECT
public:
    explicit PrintPagesOption(int pageCount, QWidget *parent = nullptr);
    // What was typed, trimmed; empty means the dialog's own range.
    QString pageList() const;
    void setPageList(const QString &text);

private:
    QLineEdit *m_edit; // owned by the widget
};
