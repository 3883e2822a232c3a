// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchinputs.h"
#include "benchpreview.h"
#include "support/letterheadfixture.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

// Runs one benchmark command for each start of the program: the first argument names it, and its
// argument count must match exactly before the rest are converted and passed on. The called
// function's result becomes the exit code, 0 for success and 1 for failure, while a wrong command
// line prints the usage text and gives 2.
int usage()
{
    std::fputs("usage: pdfbg_bench text OUT PAGES | document OUT CHAPTERS | repeat IN OUT TIMES\n"
               "       | photo OUT.jpg W H | screenshot OUT.png W H | bgpage OUT W H #RRGGBB|PICTURE | sharing PDF\n"
               "       | preview PAGE.pdf PHOTO PHOTOPAGE.pdf RUNS | letterhead OUT PAGES\n"
               "       | scanned OUT PAGES MEGABYTES DISTINCT\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts and QPdfWriter need a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    // The shortest command, sharing, needs three entries: the program, the command and a path.
    if (a.size() < 3)
        return usage();
    const QString what = a[1];
    bool ok = false;
    if (what == "text" && a.size() == 4) {
        // toInt() gives 0 for text that is not a number, so a mistyped count reaches the function
        // as 0.
        ok = BenchInputs::writeTextPdf(a[2], a[3].toInt());
    } else if (what == "document" && a.size() == 4) {
        const int pages = BenchInputs::writeDocument(a[2], a[3].toInt());
        // The page count goes to stdout alone on its line, where a script can read it; it is
        // printed even when it is 0.
        std::printf("%d\n", pages);
        ok = pages > 0;
    } else if (what == "repeat" && a.size() == 5) {
        ok = BenchInputs::writeRepeated(a[2], a[3], a[4].toInt());
    } else if (what == "photo" && a.size() == 5) {
        ok = BenchInputs::writePhoto(a[2], a[3].toInt(), a[4].toInt());
    } else if (what == "screenshot" && a.size() == 5) {
        ok = BenchInputs::writeScreenshot(a[2], a[3].toInt(), a[4].toInt());
    } else if (what == "bgpage" && a.size() == 6) {
        ok = BenchInputs::writeBackgroundPage(a[2], a[3].toDouble(), a[4].toDouble(), a[5]);
    } else if (what == "sharing" && a.size() == 3) {
        ok = BenchInputs::printSharing(a[2]);
    } else if (what == "scanned" && a.size() == 6) {
        ok = BenchInputs::writeScanned(a[2], a[3].toInt(), a[4].toInt(), a[5].toInt());
    } else if (what == "letterhead" && a.size() == 4) {
        ok = LetterheadFixture::write(a[2], a[3].toInt());
    } else if (what == "preview" && a.size() == 6) {
        ok = BenchPreview::run(a[2], a[3], a[4], a[5].toInt());
    } else {
        // A known command with the wrong number of arguments ends here too.
        return usage();
    }
    return ok ? 0 : 1;
}
