// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfrender/popplerlibrary.h"

#include <poppler-version.h>

// Names the poppler Qt binding in use: the version comes from poppler itself, the name from the Qt
// version compiled against.
QString PopplerLibrary::version()
{
    return Poppler::Version::string();
}

QString PopplerLibrary::name()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QStringLiteral("poppler-qt6");
#else
    return QStringLiteral("poppler-qt5");
#endif
}
