// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QList>

struct IKApplication;
class KxMainWindow;
class QWidget;

// The host application. Its services are process-wide, so code that runs without the
// host's own application object (a test under a plain QApplication) reaches them too.
class KxApplication : public QApplication
{
    Q_OBJECT
public:
    KxApplication(int &argc, char **argv);
    ~KxApplication() override;

    // Borrowed; null when no PDF core is installed.
    static IKApplication *coreApplication();
    static void setCoreApplication(IKApplication *application);

    // The main window `widget` belongs to, else the active main window, else the first one.
    static KxMainWindow *findRelativeMainWindowX(QWidget *widget);
    static QList<KxMainWindow *> mainWindows();
    static void registerMainWindow(KxMainWindow *window);
    static void unregisterMainWindow(KxMainWindow *window);
};
