// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CliOptions;

// The batch (the PDF core and everything that opens a file) is a library of its own,
// loaded only once there is a file to work on: --help, --version and a wrong command
// line start no more than Qt Core, and the program starts as lightly as qpdf does.
namespace CliBatchLibrary {

// What the library exports, under kEntryName: runs the batch and gives the exit status.
using Entry = int (*)(const CliOptions &options, bool terminal);
inline constexpr const char *kEntryName = "pdfbackgroundRunBatch";
inline constexpr const char *kFileName = "libpdfbackground_batch.so";

// Loads the library from the layout's library folder (../lib from the program in the
// bundle layout) and runs it; CliExitBadInput with a
// message when it cannot be loaded.
int run(const CliOptions &options, bool terminal);

} // namespace CliBatchLibrary
