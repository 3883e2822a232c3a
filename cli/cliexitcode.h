// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program's exit status tells a script.
enum CliExitCode : int {
    CliExitDone = 0,
    CliExitNoBackground = 1, // nothing to show, update or remove
    CliExitUsage = 2,        // the command line is wrong; nothing was read or written
    CliExitBadInput = 3,     // the input (PDF or picture) cannot be used, or the output cannot be written
};
