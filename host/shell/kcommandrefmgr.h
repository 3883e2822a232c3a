// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// The Qt object at the root of every command; the host keeps commands alive through it.
class KCommandRefMgr : public QObject
{
    Q_OBJECT
public:
    explicit KCommandRefMgr(QObject *parent = nullptr) : QObject(parent) {}
    ~KCommandRefMgr() override = default;
};
