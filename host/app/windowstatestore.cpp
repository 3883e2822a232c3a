// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowstatestore.h"

#include "runtime/kcmc.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
// load() and save() share these keys, so a renamed key leaves the value stored under the old one
// unread.
const QString kGeometry = QStringLiteral("Window/Geometry");
const QString kPanels = QStringLiteral("Window/Panels");
const QString kThumbnails = QStringLiteral("Window/Thumbnails");
const QString kZoom = QStringLiteral("Window/Zoom");
} // namespace

QString WindowStateStore::storePath()
{
    return QFileInfo(kcmc::configFile()).dir().filePath(QStringLiteral("window.ini"));
}

WindowStateStore WindowStateStore::load()
{
    QSettings settings(storePath(), QSettings::IniFormat);
    WindowStateStore state;
    state.geometry = settings.value(kGeometry).toByteArray();
    state.panels = settings.value(kPanels).toByteArray();
    // With no file yet, the other values come back as empty arrays or strings; this one needs its
    // own default to match the field's initial true.
    state.thumbnailsShown = settings.value(kThumbnails, true).toBool();
    state.zoom = settings.value(kZoom).toString();
    return state;
}

void WindowStateStore::save() const
{
    // The settings object is local, and its destructor writes pending changes to the file when
    // save() returns.
    QSettings settings(storePath(), QSettings::IniFormat);
    settings.setValue(kGeometry, geometry);
    settings.setValue(kPanels, panels);
    settings.setValue(kThumbnails, thumbnailsShown);
    settings.setValue(kZoom, zoom);
}

void WindowStateStore::clear()
{
    // Removes every key in the file, including any that save() does not write.
    QSettings(storePath(), QSettings::IniFormat).clear();
}
