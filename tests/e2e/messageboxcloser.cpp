// SPDX-License-Identifier: GPL-3.0-or-later
#include "messageboxcloser.h"

#include <QApplication>
#include <QMessageBox>

// A 20 ms timer, which still fires inside a modal box's own event loop, finds and accepts the
// active box.
MessageBoxCloser::MessageBoxCloser()
{
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen.append(box->objectName());
            box->accept();
        }
    });
    m_timer.start(20);
}
