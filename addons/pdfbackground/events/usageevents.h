// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

// The one way a usage event leaves the plug-in. The parameters receive "_user_type"
// before the event goes to the host's usage-statistics service; without that service
// the event is dropped. GUI thread only.
void recordUsageEvent(const QString &name, QHash<QString, QString> &parameters);

// Names and keys of the background feature's events.
namespace UsageEvent {
inline const QString Add = QStringLiteral("pdf_addevalue_background_add");
inline const QString Update = QStringLiteral("pdf_addevalue_background_update");
inline const QString Delete = QStringLiteral("pdf_addevalue_background_delete");
inline const QString AddTips = QStringLiteral("pdf_addevalue_background_addtips");
inline const QString DeleteTips = QStringLiteral("pdf_addevalue_background_deletetips");
inline const QString WithoutTips = QStringLiteral("pdf_addevalue_background_withouttips");
inline const QString WinOperate = QStringLiteral("pdf_addevalue_background_winoperate");
inline const QString Settings = QStringLiteral("pdf_addevalue_background_settings");
} // namespace UsageEvent
