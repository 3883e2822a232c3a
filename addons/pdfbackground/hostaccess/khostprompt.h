// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPair>
#include <QString>
#include <QVector>

#include <cstdint>

#include "base/kunknown.h"

// Runs one host prompt built from (key, value) texts, in the order given.
class KHostPrompt
{
public:
    using Entries = QVector<QPair<QString, QString>>;

    // True when the host made and ran the prompt; *answer then holds its answer code.
    static bool run(const Entries &entries, int32_t *answer);
    // A single-button note of the settings dialog: the message, the button with the
    // access key "C"; the answer is not used. It tells (information icon).
    static void showTip(const QString &message, const QString &buttonText);
    // The same note for a choice the dialog refused or lost: it warns.
    static void showWarning(const QString &message, const QString &buttonText);
    // Tells the user that a change of the document failed: `what` ("The background could
    // not be added."), then why, from the core's status; one button; it warns.
    static void tellFailure(const QString &what, HRESULT status, const QString &buttonText, const QString &hotKey);
    // The reason of a failed core call, for the user.
    static QString failureReason(HRESULT status);
};
