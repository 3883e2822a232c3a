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

// What one input may cost in memory: `base` and `perByte` for every byte of it, beyond
// what the process held when it began. A fault when its peak went further.
class MemoryBound
{
public:
    MemoryBound(qint64 base, qint64 perByte) : m_base(base), m_perByte(perByte) {}
    void begin();
    void end(size_t inputSize) const;

private:
    qint64 m_base;
    qint64 m_perByte;
    qint64 m_residentBefore = 0;
    qint64 m_peakBefore = 0;
};

} // namespace FuzzSupport
