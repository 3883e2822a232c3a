// SPDX-License-Identifier: GPL-3.0-or-later
// What loading the library hooks into the host, and what unloading takes out again.
// Static objects of one translation unit are built in the order they are defined and
// destroyed in reverse, so the factory entry is registered before the icons and
// unregistered after them.

#include "command/kxpdfbackgroundcommand.h"
#include "shell/kcommandfactory.h"
#include "shell/kcommandfactoryitem.h"
#include "shell/kxmainwindow.h"

#include <QtGlobal>

namespace {

class FactoryRegistration
{
public:
    FactoryRegistration() { KCommandFactory::registerCommand(&m_item); }
    ~FactoryRegistration() { KCommandFactory::unregisterCommand(&m_item); }

private:
    KCommandFactoryItem<KxPdfBackGroundCommand, KxMainWindow> m_item{u"KxPdfBackGroundCommand"};
};

const FactoryRegistration g_factoryRegistration;

} // namespace

// The icon resources (format version 2, uncompressed) with the resource compiler's own
// register/unregister object, defined after the factory entry on purpose.
#include "qrc_pdfbackground.cpp"
