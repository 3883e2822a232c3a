// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/kcmc.h"

#include <QSettings>
#include <QTemporaryDir>

// A host configuration file of the test's own, in force while the object lives.
class TestHostConfig
{
public:
    TestHostConfig() { kcmc::setConfigFile(path()); }
    ~TestHostConfig() { kcmc::setConfigFile(QString()); }

    QString path() const { return m_dir.filePath(QStringLiteral("host.ini")); }
    void set(const QString &group, const QString &key, const QVariant &value)
    {
        QSettings settings(path(), QSettings::IniFormat);
        settings.beginGroup(group);
        settings.setValue(key, value);
    }
    void clear() { QSettings(path(), QSettings::IniFormat).clear(); }

private:
    QTemporaryDir m_dir;
};
