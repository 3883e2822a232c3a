// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentprinter.h"

#include "printpagelist.h"

#include "pdfcore/atomicfilewriter.h"
#include "pdfcore/pdfdocument.h"
#include "pdfcore/pdfprintimposer.h"

#include <QCoreApplication>
#include <QDir>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DocumentPrinter", text);
}

// The page list the print dialog leaves with the printer, if any.
QString printersPageList(QPrinter *printer)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 keeps a typed list with the printer as ranges. They are joined into the text form that
    // jobFor() has parsed: ranges 1 to 3 and 5 to 5 become "1-3,5-5".
    if (printer->printRange() != QPrinter::PageRange)
        return QString();
    QStringList parts;
    for (const QPageRanges::Range &range : printer->pageRanges().toRangeList())
        parts << QStringLiteral("%1-%2").arg(range.from).arg(range.to);
    return parts.join(QLatin1Char(','));
#else
    // Qt 5's dialog hands a typed page list to CUPS as an option instead, and leaves the
    // range at all pages; the pages are picked here, so CUPS need not know.
    constexpr auto cupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    const QStringList options = printer->printEngine()->property(cupsOptions).toStringList();
    // The options lie as name, value, name, value, so the loop goes in steps of two; i + 1 < size
    // leaves out a last name without a value.
    for (int i = 0; i + 1 < options.size(); i += 2) {
        if (options.at(i) == QLatin1String("page-ranges"))
            return options.at(i + 1);
    }
    return QString();
#endif
}

QString sidesOf(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexNone:
        return QStringLiteral("one-sided");
    case QPrinter::DuplexLongSide:
        return QStringLiteral("two-sided-long-edge");
    case QPrinter::DuplexShortSide:
        return QStringLiteral("two-sided-short-edge");
    // Another mode, such as the automatic one, gives an empty name; submit() then passes no sides
    // option and leaves the choice to the printer.
    default:
        return QString();
    }
}

} // namespace

DocumentPrinter::DocumentPrinter(PdfDocument *document) : m_document(ComPtr<PdfDocument>::borrow(document)) {}

bool DocumentPrinter::jobFor(QPrinter *printer, const QString &pageList, Job *job, QString *errorMessage) const
{
    const int count = m_document ? m_document->pageCount() : 0;
    if (count <= 0) {
        *errorMessage = tr("There are no pages to print.");
        return false;
    }
    // A list given by the caller wins over the printer's own; one of blanks counts as none.
    const QString list = pageList.trimmed().isEmpty() ? printersPageList(printer) : pageList;
    if (!list.trimmed().isEmpty()) {
        if (!PrintPageList::parse(list, count, &job->pages, errorMessage))
            return false;
    } else if (printer->printRange() != QPrinter::AllPages && printer->fromPage() > 0) {
        // The printer counts pages from 1 and has 0 for unset: with 10 pages, from 3 and to 0
        // gives pages 3 to 10.
        job->pages =
            PrintPageList::range(printer->fromPage(), printer->toPage() > 0 ? printer->toPage() : count, count);
    } else {
        job->pages = PrintPageList::range(1, count, count);
    }
    if (job->pages.empty()) {
        *errorMessage = tr("No page is chosen to print.");
        return false;
    }
    const QPageLayout layout = printer->pageLayout();
    // In points: A4 is 595 by 842. With margins of 10 points a printer gets a printable area of
    // 575 by 822 starting at (10, 10), a file the full sheet.
    job->paper = layout.fullRectPoints().size();
    // An empty outputFile is what sends the job to the print system in run(), so a name is set
    // just for PDF output.
    job->outputFile = printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName() : QString();
    // A file has no edge a printer cannot reach: its pages may use the whole sheet.
    job->printable = job->outputFile.isEmpty() ? QRectF(layout.paintRectPoints()) : QRectF(QPointF(0, 0), job->paper);
    job->printerName = printer->printerName();
    job->title = printer->docName();
    job->copies = printer->copyCount();
    job->collate = printer->collateCopies();
    job->sides = sidesOf(printer->duplex());
    // Checked before the job is accepted: run() would take the empty name for a job on paper.
    if (printer->outputFormat() == QPrinter::PdfFormat && job->outputFile.isEmpty()) {
        *errorMessage = tr("No file name was given to print to.");
        return false;
    }
    return true;
}

bool DocumentPrinter::run(const Job &job, const Progress &progress, QString *errorMessage, bool *cancelled) const
{
    *cancelled = false;
    if (!m_document || job.pages.empty()) {
        *errorMessage = tr("There are no pages to print.");
        return false;
    }
    if (!job.outputFile.isEmpty())
        return writeFile(job, job.outputFile, progress, errorMessage, cancelled);
    return submit(job, progress, errorMessage, cancelled);
}

bool DocumentPrinter::print(QPrinter *printer, const Progress &progress, QString *errorMessage, bool *cancelled)
{
    *cancelled = false;
    Job job;
    // *cancelled is set above because a failure in jobFor() ends here, before run() could set it.
    return jobFor(printer, QString(), &job, errorMessage) && run(job, progress, errorMessage, cancelled);
}

bool DocumentPrinter::writeFile(const Job &job, const QString &path, const Progress &progress, QString *errorMessage,
                                bool *cancelled) const
{
    QString error;
    // The pages are laid out from this snapshot of the document in memory, not from its file on
    // disk.
    const QByteArray snapshot = m_document->renderSnapshot(&error);
    if (snapshot.isEmpty()) {
        *errorMessage = tr("The pages cannot be printed. %1").arg(error);
        return false;
    }
    // Opened before the pages are laid out, so a place that cannot be written fails before that
    // work is done.
    AtomicFileWriter writer(path);
    if (!writer.open(&error)) {
        *errorMessage = tr("Cannot print to \"%1\": %2").arg(QDir::toNativeSeparators(path), error);
        return false;
    }
    const PdfPrintImposer imposer(job.paper, job.printable);
    // Stopped or failed, the writer discards what it has.
    if (!imposer.write(snapshot, job.pages, writer.device(), progress, &error, cancelled)) {
        *errorMessage = *cancelled ? tr("Printing was stopped.") : tr("The pages cannot be printed. %1").arg(error);
        return false;
    }
    // The output appears under its name with this commit; the returns above leave the writer
    // uncommitted, so a file already there stays.
    if (!writer.commit(&error)) {
        *errorMessage = tr("Cannot print to \"%1\": %2").arg(QDir::toNativeSeparators(path), error);
        return false;
    }
    return true;
}

bool DocumentPrinter::submit(const Job &job, const Progress &progress, QString *errorMessage, bool *cancelled) const
{
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) {
        *errorMessage = tr("No print system was found: the command \"lp\" is missing.");
        return false;
    }
    // The file is removed when this object goes out of scope, which is after lp has ended or the
    // wait for it was given up.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("pdfeditor-print-XXXXXX.pdf")));
    if (!file.open()) {
        *errorMessage = tr("Cannot prepare the print job: %1").arg(file.errorString());
        return false;
    }
    const QString path = file.fileName();
    file.close();
    if (!writeFile(job, path, progress, errorMessage, cancelled))
        return false;
    QStringList arguments;
    if (!job.printerName.isEmpty())
        arguments << QStringLiteral("-d") << job.printerName;
    arguments << QStringLiteral("-n") << QString::number(std::max(job.copies, 1));
    arguments << QStringLiteral("-o")
              << (job.collate ? QStringLiteral("collate=true") : QStringLiteral("collate=false"));
    if (!job.sides.isEmpty())
        arguments << QStringLiteral("-o") << QStringLiteral("sides=") + job.sides;
    if (!job.title.isEmpty())
        arguments << QStringLiteral("-t") << job.title;
    // The "--" ends the options, so lp takes what follows as a file name.
    arguments << QStringLiteral("--") << path;
    QProcess process;
    process.start(lp, arguments);
    // Waits up to 60000 ms, one minute. A failed start, a timeout, a crash and an exit code other
    // than 0 all count as a refusal; the user sees what lp wrote to its error output, or
    // QProcess's own words when it wrote nothing.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        *errorMessage = tr("The print system refused the job. %1").arg(said.isEmpty() ? process.errorString() : said);
        return false;
    }
    return true;
}
