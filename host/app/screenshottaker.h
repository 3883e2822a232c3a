#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class PageView;
class QWidget;

// Saves a picture of the editor window once it is on screen and the pages that can be
// seen are drawn, then ends the program: the exit code is 0 when the picture was written.
// Used for the README's pictures and for looking at the editor without a display.
class ScreenshotTaker : public QObject
{
    Q_OBJECT
public:
    // Both borrowed; the window outlives the taker.
    ScreenshotTaker(QWidget *window, PageView *view, const QString &path, QObject *parent = nullptr);

    void start();

private slots:
    void poll();

private:
    bool isReady() const;
    void closeModalDialogs();
    void takeAndQuit();

    QPointer<QWidget> m_window;
    QPointer<PageView> m_view;
    QString m_path;
    QTimer m_timer;
    QElapsedTimer m_clock;
};
