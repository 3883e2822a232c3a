// SPDX-License-Identifier: GPL-3.0-or-later
#include "pluginloader.h"

#include "runtime/kpluginconfig.h"

#include <QCoreApplication>
#include <QFileInfo>

// Loads one plug-in library by file path and keeps the reason of the last failure as text. load()
// and the destructor both go through unload(), so a loader holds no more than one library, and
// m_error changes only in load().
PluginLoader::~PluginLoader()
{
    unload();
}

QString PluginLoader::defaultFolder()
{
    return kpluginconfig::getPluginPath(QStringLiteral("pdfbackground"), QString());
}

QString PluginLoader::libraryPath(const QString &folder)
{
    return folder + QStringLiteral("/libpdfbackground.so");
}

bool PluginLoader::load(const QString &folder)
{
    // Must come before setFileName(), which makes QLibrary let go of the old file without
    // unloading it. The earlier library is therefore gone even when this load fails.
    unload();
    const QString path = libraryPath(folder);
    if (!QFileInfo::exists(path)) {
        m_error = QCoreApplication::translate("PluginLoader", "The background plug-in was not found at %1.").arg(path);
        return false;
    }
    m_library.setFileName(path);
    if (!m_library.load()) {
        m_error = QCoreApplication::translate("PluginLoader", "The background plug-in could not be loaded: %1")
                      .arg(m_library.errorString());
        return false;
    }
    m_error.clear();
    return true;
}

void PluginLoader::unload()
{
    // Unloading runs the library's at-exit steps, which take its factory entry back.
    if (m_library.isLoaded())
        m_library.unload();
}
