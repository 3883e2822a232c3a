// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// Accepts every message box that comes up while it lives, remembering their object names
// in the order they came.
class MessageBoxCloser : public QObject
{
public:
    MessageBoxCloser();

    QStringList seen;

private:
    QTimer m_timer;
};
