// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

class KCommand;
class QObject;

// One entry of the command factory: a key and a way to make the command.
class KCommandFactoryItemBase
{
public:
    explicit KCommandFactoryItemBase(QStringView key) : m_key(key.toString()) {}
    virtual ~KCommandFactoryItemBase() = default;

    const QString &key() const { return m_key; }
    // A new command for `host` with Qt parent `parent`, or null.
    virtual KCommand *create(QObject *host, QObject *parent) = 0;

private:
    QString m_key;
};
