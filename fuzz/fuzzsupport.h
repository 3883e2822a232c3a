// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz program shares: where its scratch files go, how it writes its seeds,
// and how it reports a result that disagrees with what it expected.
namespace FuzzSupport {

// Sets up a QGuiApplication-free environment: offscreen platform, no Qt debug output.
void quietQt();
// A private folder for the program's scratch files (in memory where the system has one).
QString scratchFolder();
// Writes `bytes` as a seed named `name` into the folder named by PDFBG_FUZZ_SEEDS, if set.
// The seeds are made by the programs at start-up; nothing is copied from elsewhere.
void writeSeed(const char *name, const QByteArray &bytes);
bool wantsSeeds();
// Prints `what` and aborts, so libFuzzer keeps the input as a finding.
[[noreturn]] void fault(const QString &what);
QByteArray bytesOf(const uint8_t *data, size_t size);

} // namespace FuzzSupport
