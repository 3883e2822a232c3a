// SPDX-License-Identifier: GPL-3.0-or-later
#include "editorfixture.h"

#include <QFile>
#include <QtTest>

// Puts two kinds of host behind one set of calls, with m_kind choosing which is started, asked for
// its core and stopped. Windows are built on that core, so start() comes before any window.
bool EditorFixture::start(QString *error)
{
    if (!renewFolder()) {
        *error = QStringLiteral("no scratch folder: %1").arg(m_folder->errorString());
        return false;
    }
    if (m_kind == Host::WithPlugin)
        return m_pluginHost.start(error);
    m_windowHost.start();
    return true;
}

void EditorFixture::stop()
{
    // The window works on the host's core and has to go first.
    closeWindow();
    if (m_kind == Host::WithPlugin)
        m_pluginHost.stop();
    else
        m_windowHost.stop();
}

bool EditorFixture::renewFolder()
{
    // Paths taken from the old folder are dead after this.
    m_folder.reset();
    m_folder = std::make_unique<QTemporaryDir>();
    return m_folder->isValid();
}

PdfCoreApplication *EditorFixture::core() const
{
    return m_kind == Host::WithPlugin ? m_pluginHost.core() : m_windowHost.core();
}

bool EditorFixture::showNewWindow()
{
    closeWindow(); // its commands go before the new ones come
    m_window = std::make_unique<EditorWindow>(core());
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get());
}

bool EditorFixture::showWindowOn(const QString &path)
{
    return showNewWindow() && m_window->openFile(path);
}

void EditorFixture::closeWindow()
{
    m_window.reset();
}

QByteArray EditorFixture::fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty one look the same here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
