// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the host keeps its plug-ins. Each plug-in has a folder of its own under the
// plug-in root ([Paths] PluginRoot, default the layout's: "plugins" beside the program, or
// lib/<multiarch> in the system layout); its resources (catalogues, ...) sit under the
// resource root ([Paths] PluginResourceRoot, default the configured plug-in root, else the
// layout's: the plug-in root, or share/). Both answer without a trailing separator; an empty sub names the folder itself.
namespace kpluginconfig {

QString getPluginPath(const QString &plugin, const QString &sub);
QString getPluginResourcePath(const QString &plugin, const QString &sub);

} // namespace kpluginconfig
