// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's keyboard shortcuts as its menus carry them: the platform's standard keys
// where Qt has one for an entry, one key shown the same on every desktop, no key on two
// entries (Qt fires neither then), and the README's table saying what the menus say.

#include "support/testhostconfig.h"
#include "support/windowtesthost.h"

#include "app/editorwindow.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QtTest>

namespace {

// "Save &As..." as the README writes it: "Save As".
QString plainText(QString text)
{
    // `text` is a copy, so the action keeps its mnemonic and its dots.
    text.remove(QLatin1Char('&'));
    text.remove(QStringLiteral("..."));
    // The ellipsis may also be the single character U+2026; trimming comes last, to drop a space
    // left before it.
    text.remove(QChar(0x2026));
    return text.trimmed();
}

// Every entry of `menu` and its submenus with keys: "File > Save As" to its actions.
void collect(const QMenu *menu, const QString &path, QMap<QString, QAction *> *entries)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        const QString name = path + QStringLiteral(" > ") + plainText(action->text());
        // An entry that opens a submenu is only a step in the path and is not recorded itself.
        // Entries without keys, separators among them, are left out.
        if (action->menu())
            collect(action->menu(), name, entries);
        else if (!action->shortcuts().isEmpty())
            entries->insert(name, action);
    }
}

// The portable form is spelled the same on every platform and in every language, which lets it be
// compared with fixed text.
QString keysText(const QKeySequence &keys)
{
    return keys.toString(QKeySequence::PortableText);
}

// The rows of the README's shortcut table: "File > Save = Ctrl+S".
QStringList readmeRows(QString *error)
{
    QFile file(QStringLiteral(PDFBG_README));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file.errorString();
        return {};
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The header must match this line exactly; a reworded heading is reported as a missing table.
    const int header = lines.indexOf(QStringLiteral("| Entry | Keys |"));
    if (header < 0) {
        *error = QStringLiteral("no table headed \"| Entry | Keys |\"");
        return {};
    }
    static const QRegularExpression row(QStringLiteral("^\\| (.+?) \\| (.+?) \\|$"));
    QStringList rows;
    // Starts two lines down to pass the header and the dashes under it. The first line that is not
    // a row ends the table.
    for (int i = header + 2; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = row.match(lines.at(i));
        if (!match.hasMatch())
            break;
        rows.append(match.captured(1) + QStringLiteral(" = ") + match.captured(2));
    }
    return rows;
}

} // namespace

// One window serves all the tests, which only read its menus. Each test collects the entries anew
// through menuEntries().
class TestShortcuts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readmeTableIsTheMenus();
    void noKeyOnTwoEntries();
    void standardKeys_data();
    void standardKeys();

private:
    QMap<QString, QAction *> menuEntries() const;

    // Declared before m_host, so it is constructed first and destroyed last.
    TestHostConfig m_config;
    WindowTestHost m_host;
};

void TestShortcuts::initTestCase()
{
    m_host.start();
    QVERIFY(m_host.showNewWindow());
}

void TestShortcuts::cleanupTestCase()
{
    m_host.stop();
}

// The map is a copy, but the actions in it still belong to the window and are valid only as long
// as it lives.
QMap<QString, QAction *> TestShortcuts::menuEntries() const
{
    QMap<QString, QAction *> entries;
    const QList<QAction *> menus = m_host.window()->menuBar()->actions();
    for (const QAction *menu : menus) {
        if (menu->menu())
            collect(menu->menu(), plainText(menu->text()), &entries);
    }
    return entries;
}

void TestShortcuts::readmeTableIsTheMenus()
{
    QStringList shown;
    const QMap<QString, QAction *> entries = menuEntries();
    // Only the first key is compared, the one a menu shows. Further keys from the desktop are not
    // expected in the README.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        shown.append(it.key() + QStringLiteral(" = ") + keysText(it.value()->shortcut()));
    QString error;
    QStringList readme = readmeRows(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Both lists are sorted so that the README may follow the order of the menus, while the map
    // goes by name.
    readme.sort();
    shown.sort();
    QCOMPARE(readme, shown);
}

void TestShortcuts::noKeyOnTwoEntries()
{
    // Maps each key to the entry first seen with it, so the failure message can name both.
    QMap<QString, QString> owner;
    const QMap<QString, QAction *> entries = menuEntries();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        // All keys count here, not just the one shown, because a hidden second key clashes just
        // the same. A key listed twice on one entry fails too.
        const QList<QKeySequence> keys = it.value()->shortcuts();
        for (const QKeySequence &key : keys) {
            const QString text = keysText(key);
            QVERIFY2(!owner.contains(text),
                     qPrintable(QStringLiteral("%1 on %2 and %3").arg(text, owner.value(text), it.key())));
            owner.insert(text, it.key());
        }
    }
}

void TestShortcuts::standardKeys_data()
{
    QTest::addColumn<QString>("entry");
    // Carried as a plain int and cast back to the enum in standardKeys().
    QTest::addColumn<int>("standardKey");
    QTest::addColumn<QString>("shown");
    QTest::newRow("open") << "File > Open" << int(QKeySequence::Open) << "Ctrl+O";
    QTest::newRow("save") << "File > Save" << int(QKeySequence::Save) << "Ctrl+S";
    QTest::newRow("save as") << "File > Save As" << int(QKeySequence::SaveAs) << "Ctrl+Shift+S";
    QTest::newRow("close") << "File > Close" << int(QKeySequence::Close) << "Ctrl+W";
    QTest::newRow("print") << "File > Print" << int(QKeySequence::Print) << "Ctrl+P";
    QTest::newRow("quit") << "File > Quit" << int(QKeySequence::Quit) << "Ctrl+Q";
    QTest::newRow("undo") << "Edit > Undo" << int(QKeySequence::Undo) << "Ctrl+Z";
    QTest::newRow("redo") << "Edit > Redo" << int(QKeySequence::Redo) << "Ctrl+Shift+Z";
    QTest::newRow("find") << "Edit > Find" << int(QKeySequence::Find) << "Ctrl+F";
    QTest::newRow("find next") << "Edit > Find Next" << int(QKeySequence::FindNext) << "F3";
    QTest::newRow("find previous") << "Edit > Find Previous" << int(QKeySequence::FindPrevious) << "Shift+F3";
    // "Ctrl++" is Ctrl with the plus key; the first plus only joins the two.
    QTest::newRow("zoom in") << "View > Zoom In" << int(QKeySequence::ZoomIn) << "Ctrl++";
    QTest::newRow("zoom out") << "View > Zoom Out" << int(QKeySequence::ZoomOut) << "Ctrl+-";
}

void TestShortcuts::standardKeys()
{
    QFETCH(QString, entry);
    QFETCH(int, standardKey);
    QFETCH(QString, shown);
    // value() gives a null pointer for a path no menu has, so a renamed entry fails on the next
    // line with its name.
    QAction *action = menuEntries().value(entry);
    QVERIFY2(action, qPrintable(entry));
    // The key the menu shows, whatever the desktop.
    QCOMPARE(keysText(action->shortcut()), shown);
    // The desktop's own keys for the entry work as well, but for one another entry has.
    const QList<QKeySequence> keys = action->shortcuts();
    // Some desktops bind Ctrl+G to Find Next. That binding is passed over in the loop, since
    // requiring it would clash with noKeyOnTwoEntries.
    const QKeySequence goToPage(QStringLiteral("Ctrl+G"));
    // The bindings depend on the platform the test runs on. Where the list is empty, the loop
    // checks nothing and the shown key alone decides.
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(QKeySequence::StandardKey(standardKey));
    for (const QKeySequence &binding : bindings) {
        if (binding != goToPage)
            QVERIFY2(keys.contains(binding), qPrintable(keysText(binding)));
    }
}

QTEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
