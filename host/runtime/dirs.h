// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Framework lookup: the path of the library file of framework `name`
// ("<FrameworksRoot>/<name>/lib<name>.so", [Paths] FrameworksRoot, default the layout's
// plug-in root: "plugins" beside the program), whether or not it exists.
namespace dirs {

QString frameworks(const QString &name, void *reserved);

} // namespace dirs
