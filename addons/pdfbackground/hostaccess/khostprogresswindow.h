// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/comptr.h"
#include "dialogs/ikdialogwindow.h"

#include <QString>

struct IKPdfCancelExec;
struct IPdfCoreService;

// A host progress window as the command and the dialog use it: made once through the
// core service's dialog service and kept; reports and the close reach it only while it
// is on screen.
// Owns: one reference to the window. Borrows: the cancel handler handed to make().
class KHostProgressWindow
{
public:
    // Makes the window at the first call; true when there is one. `cancel` (may be null)
    // gives the window its Cancel button.
    bool make(IPdfCoreService *service, IKPdfCancelExec *cancel);
    // The window's own interface, queried anew: the set-up goes through it and releases it.
    ComPtr<IKDialogWindow> setupInterface() const;
    IKDialogWindow *window() const { return m_window.get(); }

    bool isVisible() const;
    // "<prefix> <value>%" and the bar at `value`, while the window is on screen.
    void report(const QString &prefix, int value);
    void closeIfVisible();

private:
    ComPtr<IKDialogWindow> m_window;
};
