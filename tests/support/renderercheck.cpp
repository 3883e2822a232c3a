// SPDX-License-Identifier: GPL-3.0-or-later
#include "renderercheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace RendererCheck {

namespace {

// Builds a command line for the chosen renderer, runs it in a temporary folder and loads the PNG
// it writes there. mismatches() drives the rest: it calls render() once per renderer, picks each
// sample's pixel with colorAt() and judges it with near(). A renderer that gives no image adds its
// error to the report in place of sample lines, and the remaining renderers still run.
struct Command
{
    QString program;
    QStringList arguments;
};

// `page` serves as both first and last page where the tool takes a range, so a single page is
// drawn. `out` must end in a four-character suffix: for pdftoppm "/tmp/x/page.png" is cut to
// "/tmp/x/page", and the tool's own ".png" leads back to `out`.
Command commandFor(Renderer renderer, const QString &pdf, int page, double dpi, const QString &out)
{
    const QString resolution = QString::number(dpi);
    const QString number = QString::number(page);
    switch (renderer) {
    case Renderer::Poppler:
        // pdftoppm names the file itself: the prefix plus ".png".
        return {QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), resolution, QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                 QStringLiteral("-cropbox"), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf,
                 out.chopped(4)}};
    case Renderer::MuPdf:
        return {QStringLiteral("mutool"),
                {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"), resolution, QStringLiteral("-F"),
                 QStringLiteral("png"), QStringLiteral("-o"), out, pdf, number}};
    // Without -dNOPAUSE and -dBATCH gs would wait for a key after the page and then stay at its
    // prompt, until render() ran out of time.
    case Renderer::Ghostscript:
        return {QStringLiteral("gs"),
                {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                 QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r") + resolution,
                 QStringLiteral("-dUseCropBox"), QStringLiteral("-dFirstPage=") + number,
                 QStringLiteral("-dLastPage=") + number, QStringLiteral("-sOutputFile=") + out, pdf}};
    }
    // Reached only with a value outside the enumeration, since each case returns.
    return {};
}

} // namespace

QVector<Renderer> all()
{
    return {Renderer::Poppler, Renderer::MuPdf, Renderer::Ghostscript};
}

QString name(Renderer renderer)
{
    switch (renderer) {
    case Renderer::Poppler:
        return QStringLiteral("pdftoppm");
    case Renderer::MuPdf:
        return QStringLiteral("mutool draw");
    case Renderer::Ghostscript:
        return QStringLiteral("gs");
    }
    return QString();
}

QImage render(Renderer renderer, const QString &pdf, int page, double dpi, QString *error)
{
    // Removed with the PNG on return, so the image has to be loaded before then.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("page.png"));
    // QDir serves only to make the path absolute; `pdf` is a file. An absolute path also starts
    // with a slash, so a file name that begins with a dash is not taken for an option.
    const Command command = commandFor(renderer, QDir(pdf).absolutePath(), page, dpi, out);
    QProcess process;
    // Error output joins normal output, so `said` holds the tool's complaint wherever it was
    // printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.program, command.arguments);
    // False after 60 seconds, and also when the program could not be started.
    const bool finished = process.waitForFinished(60000);
    const QString said = QString::fromLocal8Bit(process.readAll()).trimmed();
    QImage image;
    // A file left by a run that failed or timed out is not loaded; the image stays null and the
    // error is filled in below.
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        image.load(out);
    if (image.isNull() && error) {
        *error = QStringLiteral("%1 drew nothing (%2)")
                     .arg(name(renderer), process.error() == QProcess::FailedToStart ? QStringLiteral("not installed")
                                                                                     : said.left(400));
    }
    // Drops any alpha channel, so the three renderers' pixels compare alike. A null image stays
    // null, which callers test for.
    return image.convertToFormat(QImage::Format_RGB32);
}

QColor colorAt(const QImage &image, QPointF where)
{
    // The image must not be null. At a width of 200, 0.5 gives column 100, while 1.0 gives 200 and
    // is clamped to 199, the last column.
    const int x = std::clamp(int(std::floor(where.x() * image.width())), 0, image.width() - 1);
    const int y = std::clamp(int(std::floor(where.y() * image.height())), 0, image.height() - 1);
    return image.pixelColor(x, y);
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    // Alpha is not compared. The limit is inclusive: with a tolerance of 28, a red of 200 matches
    // 228 but not 229.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QString mismatches(const QString &pdf, int page, const QVector<Sample> &samples, const QVector<Renderer> &renderers,
                   double dpi, int tolerance)
{
    QStringList lines;
    for (Renderer renderer : renderers) {
        QString error;
        const QImage image = render(renderer, pdf, page, dpi, &error);
        // colorAt() needs a real image, so the samples are passed over here.
        if (image.isNull()) {
            lines << error;
            continue;
        }
        for (const Sample &s : samples) {
            const QColor seen = colorAt(image, s.where);
            if (!near(seen, s.expected, tolerance)) {
                lines << QStringLiteral("%1, page %2, %3 at (%4, %5): %6 where %7 was expected")
                             .arg(name(renderer))
                             .arg(page)
                             .arg(s.what.isEmpty() ? QStringLiteral("sample") : s.what)
                             .arg(s.where.x())
                             .arg(s.where.y())
                             .arg(seen.name(), s.expected.name());
            }
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace RendererCheck
