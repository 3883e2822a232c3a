// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF editor: opens a PDF, shows its pages and offers the background entries of the
// plug-in it loads at start-up.

#include "editorwindow.h"
#include "findbar.h"
#include "pageview.h"
#include "pluginloader.h"
#include "screenshottaker.h"

#include "dialogs/kdialogservice.h"
#include "picture/pictureacceptance.h"
#include "pdfrender/pdfcoreapplication.h"
#include "runtime/kaccountsdk.h"
#include "runtime/kapptranslators.h"
#include "runtime/kcoreapplication.h"
#include "runtime/kdcinfoc.h"
#include "shell/kxapplication.h"

#include "pdfbglayout.h"

#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QLineEdit>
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
    QString zoom;     // "width", "page", a percentage, or empty to keep the remembered zoom
    QString find;     // text to find once the document is open
    QString password; // typed into the first password question of a screenshot
    int page = 0;     // 1-based; 0 keeps the first page
    bool hideThumbnails = false;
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
                                 QStringLiteral("With --screenshot: run the ribbon entry or menu action <entry> (such "
                                                "as AddBackGround_Insert or printAction) and picture the first window "
                                                "it brings up instead (the editor when it brings up none)."),
                                 QStringLiteral("entry"));
    parser.addOption(run);
    const QCommandLineOption zoom(QStringLiteral("zoom"),
                                  QStringLiteral("Show the pages at <zoom>: width or page (fitted), or a percentage "
                                                 "of their real size such as 150."),
                                  QStringLiteral("zoom"));
    parser.addOption(zoom);
    const QCommandLineOption page(QStringLiteral("page"),
                                  QStringLiteral("Go to page <number> once the document is open."),
                                  QStringLiteral("number"));
    parser.addOption(page);
    const QCommandLineOption noThumbnails(QStringLiteral("no-thumbnails"),
                                          QStringLiteral("Hide the thumbnails panel."));
    parser.addOption(noThumbnails);
    const QCommandLineOption find(QStringLiteral("find"),
                                  QStringLiteral("Open the find bar and find <text> once the document is open."),
                                  QStringLiteral("text"));
    parser.addOption(find);
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("With --screenshot: type <word> into the document's password "
                                                     "question and picture the question that follows when it is "
                                                     "wrong."),
                                      QStringLiteral("word"));
    parser.addOption(password);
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
    options.zoom = parser.value(zoom);
    bool percent = false;
    const int zoomPercent = options.zoom.toInt(&percent);
    if (!options.zoom.isEmpty() && options.zoom != QLatin1String("width") && options.zoom != QLatin1String("page")
        && (!percent || zoomPercent <= 0)) {
        std::fprintf(stderr, "pdfeditor: --zoom takes \"width\", \"page\" or a percentage, not \"%s\"\n",
                     qPrintable(options.zoom));
        std::exit(2);
    }
    if (parser.isSet(page)) {
        bool number = false;
        options.page = parser.value(page).toInt(&number);
        if (!number || options.page < 1) {
            std::fprintf(stderr, "pdfeditor: --page takes a page number from 1, not \"%s\"\n",
                         qPrintable(parser.value(page)));
            std::exit(2);
        }
    }
    options.hideThumbnails = parser.isSet(noThumbnails);
    options.find = parser.value(find);
    options.password = parser.value(password);
    if (!options.password.isEmpty() && options.screenshot.isEmpty()) {
        std::fprintf(stderr, "pdfeditor: --password needs --screenshot\n");
        std::exit(2);
    }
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
    if (options.zoom == QLatin1String("width"))
        window.pageView()->setZoom(PageView::Zoom::FitWidth);
    else if (options.zoom == QLatin1String("page"))
        window.pageView()->setZoom(PageView::Zoom::FitPage);
    else if (!options.zoom.isEmpty())
        window.pageView()->setZoomFactor(options.zoom.toInt() / 100.0);
    if (options.hideThumbnails)
        window.setThumbnailsShown(false);
    window.show();
    std::unique_ptr<ScreenshotTaker> screenshot;
    if (!options.screenshot.isEmpty()) {
        screenshot.reset(new ScreenshotTaker(&window, window.pageView(), options.screenshot));
        screenshot->setEntryToRun(options.entry);
        screenshot->setPasswordToType(options.password);
        screenshot->start();
    }
    // Opened from the event loop, so that its messages (and the screenshot's quitting)
    // run inside exec().
    if (!options.file.isEmpty())
        QTimer::singleShot(0, &window, [&window, &options] {
            if (!window.openFile(options.file))
                return;
            if (options.page > 0)
                window.pageView()->goToPage(options.page - 1);
            if (!options.find.isEmpty()) {
                window.findBar()->openBar();
                window.findBar()->textEdit()->setText(options.find);
            }
        });
    const int result = QApplication::exec();
    core->setDialogService(nullptr);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    KxApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pdfeditor"));
    // Before the plug-in or the core reads any picture.
    PictureAcceptance::setReaderAllocationLimit();
    const Options options = parseOptions(app);

    std::unique_ptr<KAppTranslators> translators(new KAppTranslators);
    KCoreApplication::setTranslator(translators.get());
    // The editor's own texts and the host libraries', from the layout's catalogue folder
    // ("mui" beside the program, or share/pdfbackground/mui) as the plug-in's are from its
    // resource folder; Qt's for the buttons of its standard dialogs.
    translators->installTranslation(QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                                    + QLatin1String(pdfbglayout::kCatalogueFolder))
                                        + QLatin1Char('/'),
                                    EditorWindow::catalogueFiles());
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(KAppTranslators::uiLocaleName()), QStringLiteral("qtbase"), QStringLiteral("_"),
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
#else
                     QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
#endif
        QCoreApplication::installTranslator(&qtTexts);
    // Prompts and window titles carry this name rather than the program file's.
    QGuiApplication::setApplicationDisplayName(EditorWindow::displayName());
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
