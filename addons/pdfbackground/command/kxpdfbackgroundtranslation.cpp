// SPDX-License-Identifier: GPL-3.0-or-later
#include "kxpdfbackgroundtranslation.h"

#include "runtime/dirs.h"
#include "runtime/kapptranslators.h"
#include "runtime/kcmc.h"
#include "runtime/kcoreapplication.h"
#include "runtime/kpluginconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace {
// Ties the plug-in's translation catalogue to the number of live commands: it is installed when a
// command appears and none is installed yet, and removed when the last command goes. The count and
// the flag are plain globals without a lock, so creation and destruction must stay on one thread.
// Each commandCreated() needs exactly one commandDestroyed(), or the removal comes at the wrong
// time.
int g_liveCommands = 0;
bool g_installed = false;

const QString kPluginName = QStringLiteral("pdfbackground");
const QString kCatalogueFile = QStringLiteral("pdfbackground.qm");

KAppTranslators *translatorService()
{
    // Without an application object there is no translator to ask; callers get null and skip their
    // step.
    return QCoreApplication::instance() ? KCoreApplication::translator() : nullptr;
}
} // namespace

void KxPdfBackGroundTranslation::commandCreated()
{
    ++g_liveCommands;
    if (g_installed)
        return;
    // Set even when nothing can be installed, so that commands made meanwhile do not retry.
    g_installed = true;
    const QString folder = catalogueFolder();
    if (KAppTranslators *service = translatorService())
        service->installTranslation(folder, QStringList{kCatalogueFile});
}

void KxPdfBackGroundTranslation::commandDestroyed()
{
    // Compares the count before the decrement: 2 becomes 1 and returns, while 1 becomes 0 and goes
    // on to uninstall.
    if (g_liveCommands-- != 1)
        return;
    g_installed = false;
    // Looked up again rather than remembered, so it has to give the same folder as at
    // installation.
    const QString folder = catalogueFolder();
    if (KAppTranslators *service = translatorService())
        service->uninstallTranslation(folder);
}

QString KxPdfBackGroundTranslation::pluginFolder()
{
    QString folder = kpluginconfig::getPluginResourcePath(kPluginName, QString());
    // When supported, the plug-in path replaces the resource path, even with an empty result; the
    // framework lookup below is used only if the folder is then empty.
    if (kcmc::support("PDFPluginPath"))
        folder = kpluginconfig::getPluginPath(kPluginName, QString());
    if (folder.isEmpty()) {
        // The framework lookup names the library file; its folder is what we want.
        folder = dirs::frameworks(kPluginName, nullptr);
        const int cut = folder.lastIndexOf(QDir::separator(), -1, Qt::CaseSensitive);
        // "/a/b/name" becomes "/a/b"; a result without a separator is kept whole.
        if (cut >= 0)
            folder = folder.left(cut);
    }
    return folder;
}

QString KxPdfBackGroundTranslation::catalogueFolder()
{
    return pluginFolder() + QStringLiteral("/mui/");
}

int KxPdfBackGroundTranslation::liveCommandCount()
{
    return g_liveCommands;
}

bool KxPdfBackGroundTranslation::isInstalled()
{
    return g_installed;
}
