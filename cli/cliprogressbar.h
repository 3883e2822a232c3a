// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interfaces/iprogress.h"

#include <QByteArray>

// A one-line progress bar on stderr, drawn only when stderr is a terminal so that
// scripts and logs get the messages alone.
class CliProgressBar : public PDFBackground::IProgress
{
public:
    explicit CliProgressBar(bool enabled);
    ~CliProgressBar() override;

    static bool stderrIsTerminal();

    // Starts a phase; the bar restarts at 0.
    void start(const char *label);
    // A phase that reports no progress (saving): the label alone.
    void startWithoutSteps(const char *label);
    void setProgress(int value) override;
    // Counts files instead of percent: "files [###   ] 12/200".
    void showCount(int done, int total);
    // Clears the line so that a message can follow.
    void finish();

private:
    void draw(int value);
    void drawLine(int value, const QByteArray &figure);

    bool m_enabled;
    bool m_shown = false;
    int m_last = -1;
    QByteArray m_label;
};
