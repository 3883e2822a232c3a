#pragma once

#include "cliprogressbar.h"

#include <QString>

#include <vector>

class CliOptions;
class PdfDocument;
struct BackgroundParams;

// Runs one command of the command line on the PDF core: opens the input, finds or
// builds the record, changes the document and saves it atomically. Messages go to
// stderr with the program's prefix, `show`'s JSON to stdout.
class CliRunner
{
public:
    CliRunner(const CliOptions &options, bool showProgress); // borrows options
    // The exit code (CliExitCode).
    int run();

    static void printMessage(const QString &message);

private:
    int change(PdfDocument *document, bool update);
    int remove(PdfDocument *document);
    int show(PdfDocument *document);
    // The 0-based pages the operation applies to; empty: the record's page flags say.
    // False (a usage error, already reported) when the list names pages past the end.
    bool pagesFor(const BackgroundParams &record, int pageCount, std::vector<int32_t> *pages);
    int save(PdfDocument *document);
    int fail(int code, const QString &message);

    const CliOptions &m_options;
    CliProgressBar m_progress;
};
