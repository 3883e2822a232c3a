// The PDF editor: opens a PDF, shows its pages and offers the background entries of the
// plug-in it loads at start-up.

#include "editorwindow.h"
#include "pageview.h"
#include "pluginloader.h"
#include "screenshottaker.h"

#include "dialogs/kdialogservice.h"
#include "pdfrender/pdfcoreapplication.h"
#include "runtime/kaccountsdk.h"
#include "runtime/kapptranslators.h"
#include "runtime/kcoreapplication.h"
#include "runtime/kdcinfoc.h"
#include "shell/kxapplication.h"

#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Options
{
    QString file;
    QString screenshot;
    QString entry;
    bool fitPage = false;
};

Options parseOptions(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("PDF editor with page backgrounds"));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the window to <file> once the pages are "
                                                       "drawn, then quit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    const QCommandLineOption run(QStringLiteral("run"),
                                 QStringLiteral("With --screenshot: click the ribbon entry <entry> (such as "
                                                "AddBackGround_Insert) and picture the dialog it opens instead."),
                                 QStringLiteral("entry"));
    parser.addOption(run);
    const QCommandLineOption zoom(QStringLiteral("zoom"), QStringLiteral("Fit the pages by <mode>: width or page."),
                                  QStringLiteral("mode"), QStringLiteral("width"));
    parser.addOption(zoom);
    parser.addPositionalArgument(QStringLiteral("document"), QStringLiteral("The PDF file to open."),
                                 QStringLiteral("[document]"));
    parser.process(app);
    Options options;
    options.screenshot = parser.value(screenshot);
    options.entry = parser.value(run);
    if (!options.entry.isEmpty() && options.screenshot.isEmpty()) {
        std::fprintf(stderr, "pdfeditor: --run needs --screenshot\n");
        std::exit(2);
    }
    const QString mode = parser.value(zoom);
    if (mode != QLatin1String("width") && mode != QLatin1String("page")) {
        std::fprintf(stderr, "pdfeditor: --zoom takes \"width\" or \"page\", not \"%s\"\n", qPrintable(mode));
        std::exit(2);
    }
    options.fitPage = mode == QLatin1String("page");
    if (!parser.positionalArguments().isEmpty())
        options.file = parser.positionalArguments().constFirst();
    return options;
}

int runEditor(PdfCoreApplication *core, const PluginLoader &plugin, const Options &options)
{
    EditorWindow window(core, plugin.isLoaded() ? QString() : plugin.errorString());
    // Prompts and progress windows of the plug-in are placed over the editor.
    ComPtr<KDialogService> dialogs = ComPtr<KDialogService>::adopt(new KDialogService(&window));
    core->setDialogService(dialogs.get());
    if (options.fitPage)
        window.pageView()->setZoom(PageView::Zoom::FitPage);
    window.show();
    std::unique_ptr<ScreenshotTaker> screenshot;
    if (!options.screenshot.isEmpty()) {
        screenshot.reset(new ScreenshotTaker(&window, window.pageView(), options.screenshot));
        screenshot->setEntryToRun(options.entry);
        screenshot->start();
    }
    // Opened from the event loop, so that its messages (and the screenshot's quitting)
    // run inside exec().
    if (!options.file.isEmpty())
        QTimer::singleShot(0, &window, [&window, &options] { window.openFile(options.file); });
    const int result = QApplication::exec();
    core->setDialogService(nullptr);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    KxApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pdfeditor"));
    const Options options = parseOptions(app);

    std::unique_ptr<KAppTranslators> translators(new KAppTranslators);
    KCoreApplication::setTranslator(translators.get());
    // The editor's own texts, from "mui" beside the program as the plug-in's are from
    // its folder; Qt's for the buttons of its standard dialogs.
    translators->installTranslation(QCoreApplication::applicationDirPath() + QStringLiteral("/mui/"),
                                    {QStringLiteral("pdfeditor.qm")});
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(KAppTranslators::uiLocaleName()), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    // Usage statistics stay on this machine and are off unless the host configuration turns them on.
    KDcInfoC statistics;
    KCoreApplication::setDcInfo(&statistics);
    KAccountSDK accounts;
    KCoreApplication::setAccountSDK(&accounts);
    ComPtr<PdfCoreApplication> core = ComPtr<PdfCoreApplication>::adopt(new PdfCoreApplication);
    KxApplication::setCoreApplication(core.get());

    // Declared before the window so it outlives the commands made from its library.
    PluginLoader plugin;
    // Said on the terminal as well as in the status bar, for whoever starts it from one.
    if (!plugin.load(PluginLoader::defaultFolder()))
        std::fprintf(stderr, "pdfeditor: %s\n", qPrintable(plugin.errorString()));

    const int result = runEditor(core.get(), plugin, options);

    plugin.unload();
    KxApplication::setCoreApplication(nullptr);
    KCoreApplication::setTranslator(nullptr);
    KCoreApplication::setDcInfo(nullptr);
    KCoreApplication::setAccountSDK(nullptr);
    return result;
}
