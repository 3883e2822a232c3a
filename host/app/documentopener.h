// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/comptr.h"

#include <QString>

class PdfDocument;
class QWidget;

// Opens a PDF file for the editor and talks to the user on the way: asks for the password
// of a protected file (again after a wrong one, up to kPasswordTries times), warns about a file that had to be repaired, and explains
// why a file cannot be opened. Nothing of the editor changes here, so a failure leaves
// whatever was open before untouched.
class DocumentOpener
{
public:
    // How often a password is asked for before the open gives up.
    static constexpr int kPasswordTries = 3;

    explicit DocumentOpener(QWidget *parent); // borrowed, the parent of the messages

    // The opened document, or null when it cannot be opened or the user gave up.
    // A long document's page tree is read after its first pages show (PageTreeReader).
    ComPtr<PdfDocument> open(const QString &path);

    // What the open tells the user: a file repaired, with what was repaired, or why it
    // cannot be opened (also for what reading a deferred page tree found later).
    void showWarnings(const QString &path, const QStringList &warnings);
    void showFailure(const QString &path, const QString &message);

private:
    // Asks for the password, saying so when `tried` earlier ones were wrong; false when
    // the user cancels.
    bool askPassword(const QString &path, int tried, QString *password);

    QWidget *m_parent;
};
