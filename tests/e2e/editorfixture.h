// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editortesthost.h"

#include "support/testhostconfig.h"
#include "support/windowtesthost.h"

#include "app/editorwindow.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// What an editor test runs on: a host configuration of its own, the host the editor runs
// in, a scratch folder for the documents the test makes, and one editor window at a time,
// shown and exposed, on a document of that folder. The window goes before the host.
class EditorFixture
{
public:
    enum class Host {
        Window,     // the host's translators and the real PDF core; no plug-in, no host dialogs
        WithPlugin, // the real PDF core, the host's dialog windows and the plug-in of the build
    };

    explicit EditorFixture(Host host) : m_kind(host) {}
    EditorFixture(const EditorFixture &) = delete;
    EditorFixture &operator=(const EditorFixture &) = delete;

    // The host and a first scratch folder; false, with *error set, when the plug-in does
    // not load or the folder cannot be made.
    bool start(QString *error);
    void stop();

    // A new, empty scratch folder; the last one goes with its files. False when it cannot be made.
    bool renewFolder();
    QString folderPath() const { return m_folder ? m_folder->path() : QString(); }
    QString filePath(const QString &name) const { return m_folder ? m_folder->filePath(name) : QString(); }
    const TestHostConfig &config() const { return m_config; }
    PdfCoreApplication *core() const;

    // Closes the window there is, then shows a new one without a document; false when it
    // is not exposed.
    bool showNewWindow();
    // A new window, as showNewWindow(), with the document at `path` open; false when
    // either fails.
    bool showWindowOn(const QString &path);
    void closeWindow();
    EditorWindow *window() const { return m_window.get(); }
    // The window's child of that object name; null when there is none.
    template <class T>
    T *child(const char *name) const
    {
        return m_window ? m_window->findChild<T *>(QLatin1String(name)) : nullptr;
    }

    // The bytes of the file at `path`; empty when it cannot be read.
    static QByteArray fileBytes(const QString &path);

private:
    const Host m_kind;
    TestHostConfig m_config;
    WindowTestHost m_windowHost; // Host::Window
    EditorTestHost m_pluginHost; // Host::WithPlugin
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<EditorWindow> m_window;
};
