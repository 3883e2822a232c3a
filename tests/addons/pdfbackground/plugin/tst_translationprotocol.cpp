// SPDX-License-Identifier: GPL-3.0-or-later
#include "command/kxpdfbackgroundcommand.h"
#include "command/kxpdfbackgroundtranslation.h"
#include "runtime/kcoreapplication.h"
#include "shell/kxmainwindow.h"

#include "recordingtranslators.h"
#include "testhostconfig.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

// The first live command installs the catalogue, the last one removes it.
class TestTranslationProtocol : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void installedWhileAnyCommandLives_data();
    void installedWhileAnyCommandLives();
    void installsAgainAfterAllAreGone();
    void noTranslatorServiceInstallsNothing();
    void pluginFolder_data();
    void pluginFolder();
    void layoutFolderByDefault_data();
    void layoutFolderByDefault();

private:
    // The caller is the sole owner, so a test decides by reset() or by scope exactly when a
    // command dies and the live count drops.
    std::unique_ptr<KxPdfBackGroundCommand> makeCommand()
    {
        return std::make_unique<KxPdfBackGroundCommand>(&m_window, nullptr);
    }

    std::unique_ptr<TestHostConfig> m_config;
    RecordingTranslators m_translators;
    KxMainWindow m_window;
};

// Runs before each test function and each data row. m_translators outlives them all, so its lists
// are cleared here; otherwise a check for one install would also count those of earlier rows.
void TestTranslationProtocol::init()
{
    m_config = std::make_unique<TestHostConfig>();
    m_config->set(QStringLiteral("Paths"), QStringLiteral("PluginRoot"), QStringLiteral("/opt/editor/plugins"));
    m_translators.installs.clear();
    m_translators.uninstalls.clear();
    KCoreApplication::setTranslator(&m_translators);
}

// The locals of the test are gone by now, so a command still counted here was leaked. The count
// belongs to no object and would carry over into the next test.
void TestTranslationProtocol::cleanup()
{
    KCoreApplication::setTranslator(nullptr);
    m_config.reset();
    QCOMPARE(KxPdfBackGroundTranslation::liveCommandCount(), 0);
    QVERIFY(!KxPdfBackGroundTranslation::isInstalled());
}

void TestTranslationProtocol::installedWhileAnyCommandLives_data()
{
    QTest::addColumn<std::vector<int>>("destroyOrder");
    // Has to start sorted: next_permutation() returns false once it wraps round to the sorted
    // order, so starting from 0 1 2 the loop yields all six orders.
    std::vector<int> order = {0, 1, 2};
    do {
        QTest::newRow(qPrintable(QStringLiteral("destroy %1 %2 %3").arg(order[0]).arg(order[1]).arg(order[2])))
            << order;
    } while (std::next_permutation(order.begin(), order.end()));
}

void TestTranslationProtocol::installedWhileAnyCommandLives()
{
    QFETCH(std::vector<int>, destroyOrder);
    // The recorder writes an install as folder, bar and file name. The folder follows from the
    // PluginRoot set in init(), since no PluginResourceRoot is set.
    const QString expectedInstall = QStringLiteral("/opt/editor/plugins/pdfbackground/mui/|pdfbackground.qm");

    std::vector<std::unique_ptr<KxPdfBackGroundCommand>> commands;
    for (int i = 0; i < 3; ++i)
        commands.push_back(makeCommand());
    QCOMPARE(m_translators.installs, QStringList{expectedInstall});
    QCOMPARE(KxPdfBackGroundTranslation::liveCommandCount(), 3);

    // For the order 2 0 1 nothing is uninstalled after the first two steps and one uninstall
    // follows the third. Which command goes last makes no difference.
    for (size_t step = 0; step < destroyOrder.size(); ++step) {
        commands[size_t(destroyOrder[step])].reset();
        const bool last = step + 1 == destroyOrder.size();
        QCOMPARE(m_translators.uninstalls.size(), last ? 1 : 0);
    }
    QCOMPARE(m_translators.uninstalls, QStringList{QStringLiteral("/opt/editor/plugins/pdfbackground/mui/")});
    QCOMPARE(m_translators.installs.size(), 1);
}

void TestTranslationProtocol::installsAgainAfterAllAreGone()
{
    // The command dies within this line, so the count goes to one and back to zero before the next
    // command is made.
    makeCommand().reset();
    auto again = makeCommand();
    QCOMPARE(m_translators.installs.size(), 2);
    QCOMPARE(m_translators.uninstalls.size(), 1);
    again.reset();
    QCOMPARE(m_translators.uninstalls.size(), 2);
}

// isInstalled() is true here although no service took the catalogue: it tells that the first
// command has done its part, not that a translator was reached.
void TestTranslationProtocol::noTranslatorServiceInstallsNothing()
{
    KCoreApplication::setTranslator(nullptr);
    auto first = makeCommand();
    QVERIFY(KxPdfBackGroundTranslation::isInstalled());
    // A service that appears while a command lives is not tried again.
    KCoreApplication::setTranslator(&m_translators);
    auto second = makeCommand();
    QVERIFY(m_translators.installs.isEmpty());
    first.reset();
    second.reset();
    // Removal goes to the service set when the last command dies, so the recorder sees an
    // uninstall without an install before it.
    QCOMPARE(m_translators.uninstalls.size(), 1);
}

// A key missing from paths stays unset, which differs from one set to an empty string: an unset
// PluginResourceRoot follows PluginRoot, while an empty one leads to FrameworksRoot.
void TestTranslationProtocol::pluginFolder_data()
{
    QTest::addColumn<QVariantMap>("paths");
    QTest::addColumn<bool>("pluginPathSupported");
    QTest::addColumn<QString>("folder");
    QTest::newRow("resource folder by default")
        << QVariantMap{{"PluginRoot", "/opt/p"}, {"PluginResourceRoot", "/opt/res"}} << false
        << QStringLiteral("/opt/res/pdfbackground");
    QTest::newRow("a plug-in root of its own keeps the resources with it")
        << QVariantMap{{"PluginRoot", "/opt/p"}} << false << QStringLiteral("/opt/p/pdfbackground");
    QTest::newRow("PDFPluginPath picks the plug-in folder")
        << QVariantMap{{"PluginRoot", "/opt/p"}, {"PluginResourceRoot", "/opt/res"}} << true
        << QStringLiteral("/opt/p/pdfbackground");
    QTest::newRow("an empty plug-in path falls back to the framework folder")
        << QVariantMap{{"PluginRoot", ""}, {"PluginResourceRoot", "/opt/res"}, {"FrameworksRoot", "/opt/fw"}} << true
        << QStringLiteral("/opt/fw/pdfbackground");
    QTest::newRow("an empty resource path falls back too")
        << QVariantMap{{"PluginRoot", "/opt/p"}, {"PluginResourceRoot", ""}, {"FrameworksRoot", "/opt/fw"}} << false
        << QStringLiteral("/opt/fw/pdfbackground");
    QTest::newRow("every lookup empty") << QVariantMap{{"PluginRoot", ""},
                                                       {"PluginResourceRoot", ""},
                                                       {"FrameworksRoot", ""}}
                                        << false << QString();
}

void TestTranslationProtocol::pluginFolder()
{
    QFETCH(QVariantMap, paths);
    QFETCH(bool, pluginPathSupported);
    QFETCH(QString, folder);
    // Only the keys of the row may be set, because the rows tell unset from empty.
    m_config->clear();
    for (auto it = paths.cbegin(); it != paths.cend(); ++it)
        m_config->set(QStringLiteral("Paths"), it.key(), it.value());
    m_config->set(QStringLiteral("Support"), QStringLiteral("PDFPluginPath"), pluginPathSupported);

    QCOMPARE(KxPdfBackGroundTranslation::pluginFolder(), folder);
    // With every lookup empty the folder is an empty string, so the catalogue folder is just
    // "/mui/", and the install below is still expected with that path.
    QCOMPARE(KxPdfBackGroundTranslation::catalogueFolder(), folder + QStringLiteral("/mui/"));
    auto command = makeCommand();
    QCOMPARE(m_translators.installs, QStringList{folder + QStringLiteral("/mui/|pdfbackground.qm")});
}

void TestTranslationProtocol::layoutFolderByDefault_data()
{
    QTest::addColumn<bool>("pluginPathSupported");
    QTest::addColumn<QString>("folder");
    // Where the build put them, from this program's folder as from the editor's.
    QTest::newRow("the resource folder") << false << QStringLiteral(PDFBG_PLUGIN_CATALOGUE_DIR "/..");
    QTest::newRow("PDFPluginPath: the plug-in's own folder") << true << QStringLiteral(PDFBG_PLUGIN_DIR);
}

void TestTranslationProtocol::layoutFolderByDefault()
{
    QFETCH(bool, pluginPathSupported);
    QFETCH(QString, folder);
    // Drops the PluginRoot from init(), so that the folder has to come from where the program
    // lies.
    m_config->clear();
    m_config->set(QStringLiteral("Support"), QStringLiteral("PDFPluginPath"), pluginPathSupported);
    // canonicalPath() resolves the ".." of the first row and is empty for a folder that does not
    // exist. Without the check below, two missing folders would compare as equal.
    const QString expected = QDir(folder).canonicalPath();
    QVERIFY2(!expected.isEmpty(), qPrintable(folder + " was not built"));

    QCOMPARE(QDir(KxPdfBackGroundTranslation::pluginFolder()).canonicalPath(), expected);
    // The catalogues are in the resource folder; the plug-in's own has them only when the
    // layout keeps them together.
    if (!pluginPathSupported)
        QVERIFY(QFile::exists(KxPdfBackGroundTranslation::catalogueFolder() + QStringLiteral("de/pdfbackground.qm")));
}

QTEST_MAIN(TestTranslationProtocol)
#include "tst_translationprotocol.moc"
