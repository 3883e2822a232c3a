// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

// The host configuration: capability switches and values, read from one INI file.
// The file is $PDFBG_HOST_CONFIG if set, else "host.ini" in the user's configuration
// folder; tests point it elsewhere with setConfigFile().
namespace kcmc {

bool support(const char *key);
bool boolValue(const char *group, const char *key, bool defaultValue = false);
QVariant value(const QString &group, const QString &key, const QVariant &defaultValue = {});

QString configFile();
void setConfigFile(const QString &path);

} // namespace kcmc
