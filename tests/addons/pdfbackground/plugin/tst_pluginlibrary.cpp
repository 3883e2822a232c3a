// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/kcommand.h"
#include "shell/kcommandfactory.h"
#include "shell/kxmainwindow.h"

#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QtTest>

// Loads the built plug-in the way the editor does and checks what loading and
// unloading hook into the host.
class TestPluginLibrary : public QObject
{
    Q_OBJECT
private slots:
    // Must start from a process that has not loaded the library yet, because its first checks
    // demand that neither the command nor the icons are there.
    void loadRegistersAndUnloadRemoves();
    void exportsNoFunctions();

private:
    static QStringList closeIcons()
    {
        return {QStringLiteral(":/abg/icons/16x16/close_normal.svg"),
                QStringLiteral(":/abg/icons/16x16/close_hover.svg"),
                QStringLiteral(":/abg/icons/16x16/close_click.svg")};
    }
    // True as soon as one icon is found, so the negated check after unloading demands that all
    // three are gone.
    static bool anyIconRegistered()
    {
        for (const QString &icon : closeIcons()) {
            if (QFile::exists(icon))
                return true;
        }
        return false;
    }
};

void TestPluginLibrary::loadRegistersAndUnloadRemoves()
{
    const QString key = QStringLiteral("KxPdfBackGroundCommand");
    QCOMPARE(key.size(), 22);
    // Without these two checks the ones after load() could pass although the library had done
    // nothing.
    QVERIFY(!KCommandFactory::find(key));
    QVERIFY(!anyIconRegistered());

    QLibrary library(QStringLiteral(PDFBG_PLUGIN_FILE));
    QVERIFY2(library.load(), qPrintable(library.errorString()));

    QVERIFY(KCommandFactory::find(key));
    // The key is matched with regard to case: the lower-case spelling finds nothing.
    QVERIFY(!KCommandFactory::find(QStringLiteral("kxpdfbackgroundcommand")));
    const QStringList fills = {QStringLiteral("fill=\"#36425A\" fill-opacity=\".6\""),
                               QStringLiteral("fill=\"#FB685F\""), QStringLiteral("fill=\"#E13C32\"")};
    // fills and closeIcons() are paired by index, so two icons whose contents were swapped fail
    // here.
    for (int i = 0; i < closeIcons().size(); ++i) {
        QFile icon(closeIcons().at(i));
        QVERIFY2(icon.open(QIODevice::ReadOnly), qPrintable(icon.fileName()));
        const QByteArray svg = icon.readAll();
        QVERIFY(svg.contains(fills.at(i).toUtf8()));
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 16, 16));
    }

    {
        // The inner block destroys the command, then the widget and the window, before unload()
        // below. A command that outlived the library would be left with its code unmapped.
        KxMainWindow window;
        QWidget plainWidget;
        std::unique_ptr<KCommand> command(KCommandFactory::create(key, &window, nullptr));
        QVERIFY(command);
        QVERIFY(command->inherits("KxPdfBackGroundCommand"));
        QVERIFY(!command->isEnabled());
        QCOMPARE(command->host(), &window);
        // A registered key is not enough: for a host that is no KxMainWindow, create() answers
        // null.
        QVERIFY(!KCommandFactory::create(key, &plainWidget, nullptr));
    }

    QVERIFY(library.unload());
    QVERIFY(!KCommandFactory::find(key));
    QVERIFY(!anyIconRegistered());
}

void TestPluginLibrary::exportsNoFunctions()
{
    const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
    if (nm.isEmpty())
        QSKIP("nm (binutils) is not installed");
    QProcess process;
    // With -D and --defined-only, nm prints only the dynamic symbols the library defines itself,
    // not those it imports. No output therefore means no exports, and any symbol found becomes the
    // failure text.
    process.start(nm, {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(PDFBG_PLUGIN_FILE)});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    const QString symbols = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    QVERIFY2(symbols.isEmpty(), qPrintable(symbols));
}

QTEST_MAIN(TestPluginLibrary)
#include "tst_pluginlibrary.moc"
