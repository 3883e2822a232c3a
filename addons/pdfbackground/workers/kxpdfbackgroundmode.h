// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Whether the settings dialog adds a background or changes the one the document has. The
// dialog's apply starts the add or the update worker by it, and the preview worker takes the
// old background off its page copy first in an update. Kept as a 32-bit number, as the
// dialog's `mode` property shows it.
enum KxPdfBackGroundMode : uint32_t {
    AddMode = 0,
    UpdateMode = 1,
};
