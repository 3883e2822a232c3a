// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

class IKView;

// A main window of the host. Its active view is the one whose document commands act on.
class KxMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit KxMainWindow(QWidget *parent = nullptr);
    ~KxMainWindow() override;

    // Borrowed; null when no document is shown.
    virtual IKView *getActiveCoreView();
    void setActiveCoreView(IKView *view);

signals:
    void activeCoreViewChanged();

private:
    IKView *m_activeView = nullptr;
};
