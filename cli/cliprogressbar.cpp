// SPDX-License-Identifier: GPL-3.0-or-later
#include "cliprogressbar.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {
// Width of the bar in cells, so one cell stands for a little over three percent.
constexpr int kWidth = 30;
}

CliProgressBar::CliProgressBar(bool enabled) : m_enabled(enabled) {}

CliProgressBar::~CliProgressBar()
{
    finish();
}

bool CliProgressBar::stderrIsTerminal()
{
    return isatty(fileno(stderr)) == 1;
}

void CliProgressBar::start(const char *label)
{
    m_label = label;
    // No percentage equals -1, so the draw(0) that follows is not taken for a repeat.
    m_last = -1;
    draw(0);
}

void CliProgressBar::startWithoutSteps(const char *label)
{
    // The old line is erased first, because a short label would leave the tail of a longer bar
    // visible.
    finish();
    if (!m_enabled)
        return;
    std::fprintf(stderr, "\r%s...", label);
    std::fflush(stderr);
    m_shown = true;
}

void CliProgressBar::setProgress(int value)
{
    draw(std::clamp(value, 0, 100));
}

void CliProgressBar::draw(int value)
{
    if (!m_enabled || value == m_last)
        return;
    m_last = value;
    drawLine(value, QByteArray::number(value).rightJustified(3, ' ') + '%');
}

void CliProgressBar::showCount(int done, int total)
{
    if (!m_enabled || total <= 0)
        return;
    m_label = "files";
    drawLine(done * 100 / total, QByteArray::number(done) + '/' + QByteArray::number(total));
}

void CliProgressBar::drawLine(int value, const QByteArray &figure)
{
    // Integer division rounds down: 50 fills 15 of the 30 cells and 99 fills 29, so the bar is
    // full only at 100.
    const int filled = value * kWidth / 100;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(kWidth - filled, ' ');
    std::fprintf(stderr, "\r%-10s [%s] %s", m_label.constData(), bar.constData(), figure.constData());
    std::fflush(stderr);
    m_shown = true;
}

void CliProgressBar::finish()
{
    // Repeated calls, the destructor's included, write nothing once the line is cleared.
    if (!m_shown)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    m_shown = false;
    m_last = -1;
}
