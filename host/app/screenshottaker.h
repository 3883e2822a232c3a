// SPDX-License-Identifier: GPL-3.0-or-later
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
// With an entry to run, it clicks that ribbon entry (or triggers that menu action)
// instead and pictures whatever window the entry brings up first: the settings dialog
// once its preview had time to draw, a prompt, a print dialog, or the editor itself when
// the entry opens nothing. Given a password, it types it into the first password question
// and pictures the next one. The windows are closed before the program ends, so it never
// waits for a user. Used for the README's pictures and for looking at the editor
// without a display.
class ScreenshotTaker : public QObject
{
    Q_OBJECT
public:
    // Both borrowed; the window outlives the taker.
    ScreenshotTaker(QWidget *window, PageView *view, const QString &path, QObject *parent = nullptr);

    // The object name of a ribbon entry ("AddBackGround_Insert") or of a menu action
    // ("printAction") to run before the picture.
    void setEntryToRun(const QString &entry) { m_entry = entry; }
    // A password to answer the document's first password question with; the question
    // that comes next (the password was wrong) is pictured instead of the editor.
    void setPasswordToType(const QString &password) { m_password = password; }
    void start();

private slots:
    void poll();

private:
    bool isReady() const;
    // Answers or pictures a password question; false when there is none.
    bool handlePasswordQuestion();
    void closeModalDialogs();
    void takeAndQuit();
    // For an entry to run: runs it once the window is ready, then waits for a window.
    void pollEntry();
    bool runEntry();
    // Pictures `window`, closes every modal window and ends the program.
    void pictureAndQuit(QWidget *window, int failureCode = 1);
    void quitWithError(const QString &message);

    QPointer<QWidget> m_window;
    QPointer<PageView> m_view;
    QString m_path;
    QString m_entry;
    QString m_password;
    bool m_passwordTyped = false;
    bool m_entryRun = false;
    QElapsedTimer m_entryClock;  // since the entry ran
    QPointer<QWidget> m_dialog;  // the first window the entry brought up
    QElapsedTimer m_dialogClock; // since it came up
    QTimer m_timer;
    QElapsedTimer m_clock;
};
