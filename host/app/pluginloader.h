// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLibrary>
#include <QString>

// Loads the background plug-in library at start-up. The library exports nothing: loading
// it is what registers its command factory entry. The loader keeps the library loaded
// for as long as it lives, so it must outlive every command the factory made from it
// (their code is in the library); destroying the loader unloads the library.
class PluginLoader
{
public:
    PluginLoader() = default;
    ~PluginLoader();
    PluginLoader(const PluginLoader &) = delete;
    PluginLoader &operator=(const PluginLoader &) = delete;

    // The folder the host keeps the background plug-in in.
    static QString defaultFolder();
    // The library file inside `folder`.
    static QString libraryPath(const QString &folder);

    // Loads the library from `folder`; false with errorString() set when it is missing
    // or does not load. A second call unloads the first library before it loads.
    bool load(const QString &folder);
    void unload();

    bool isLoaded() const { return m_library.isLoaded(); }
    QString fileName() const { return m_library.fileName(); }
    // Why the last load failed, readable by a user; empty after a good load.
    QString errorString() const { return m_error; }

private:
    QLibrary m_library;
    QString m_error;
};
