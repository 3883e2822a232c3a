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
// With an entry to run, it clicks that ribbon entry instead and pictures the settings
// dialog the entry opens, once its preview had time to draw. Used for the README's
// pictures and for looking at the editor without a display.
class ScreenshotTaker : public QObject
{
    Q_OBJECT
public:
    // Both borrowed; the window outlives the taker.
    ScreenshotTaker(QWidget *window, PageView *view, const QString &path, QObject *parent = nullptr);

    // The object name of a ribbon entry ("AddBackGround_Insert") to run before the picture.
    void setEntryToRun(const QString &entry) { m_entry = entry; }
    void start();

private slots:
    void poll();

private:
    bool isReady() const;
    void closeModalDialogs();
    void takeAndQuit();
    // For an entry to run: clicks it once the window is ready, then waits for its dialog.
    void pollEntry();
    void quitWithError(const QString &message);

    QPointer<QWidget> m_window;
    QPointer<PageView> m_view;
    QString m_path;
    QString m_entry;
    bool m_entryClicked = false;
    QPointer<QWidget> m_dialog;  // the settings dialog once it is up
    QElapsedTimer m_dialogClock; // since it came up
    QTimer m_timer;
    QElapsedTimer m_clock;
};
