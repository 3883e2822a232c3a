// The PDF editor: opens a PDF, shows its pages and offers the background entries of the
// plug-in it loads at start-up.

#include "editorwindow.h"
#include "pluginloader.h"
#include "screenshottaker.h"

#include "pdfcore/pdfcoreapplication.h"
#include "runtime/kapptranslators.h"
#include "runtime/kcoreapplication.h"
#include "shell/kxapplication.h"

#include <QCommandLineParser>
#include <QTimer>

#include <memory>

namespace {

struct Options
{
    QString file;
    QString screenshot;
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
    parser.addPositionalArgument(QStringLiteral("document"), QStringLiteral("The PDF file to open."),
                                 QStringLiteral("[document]"));
    parser.process(app);
    Options options;
    options.screenshot = parser.value(screenshot);
    if (!parser.positionalArguments().isEmpty())
        options.file = parser.positionalArguments().constFirst();
    return options;
}

int runEditor(PdfCoreApplication *core, const PluginLoader &plugin, const Options &options)
{
    EditorWindow window(core, plugin.isLoaded() ? QString() : plugin.errorString());
    window.show();
    std::unique_ptr<ScreenshotTaker> screenshot;
    if (!options.screenshot.isEmpty()) {
        screenshot.reset(new ScreenshotTaker(&window, window.pageView(), options.screenshot));
        screenshot->start();
    }
    // Opened from the event loop, so that its messages (and the screenshot's quitting)
    // run inside exec().
    if (!options.file.isEmpty())
        QTimer::singleShot(0, &window, [&window, &options] { window.openFile(options.file); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    KxApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pdfeditor"));
    const Options options = parseOptions(app);

    std::unique_ptr<KAppTranslators> translators(new KAppTranslators);
    KCoreApplication::setTranslator(translators.get());
    ComPtr<PdfCoreApplication> core = ComPtr<PdfCoreApplication>::adopt(new PdfCoreApplication);
    KxApplication::setCoreApplication(core.get());
    // The common-dialog service is not part of the editor yet; the core answers none.

    // Declared before the window so it outlives the commands made from its library.
    PluginLoader plugin;
    plugin.load(PluginLoader::defaultFolder());

    const int result = runEditor(core.get(), plugin, options);

    plugin.unload();
    KxApplication::setCoreApplication(nullptr);
    KCoreApplication::setTranslator(nullptr);
    return result;
}
