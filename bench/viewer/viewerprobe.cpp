// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's viewer measured from inside: how long the render queue takes for a page
// of the page view or of the thumbnails, and how long the user-interface thread is kept
// from its event loop while a long document is scrolled through. bench/viewer.sh runs it
// beside pdftoppm.
//
//   viewerprobe render FILE PAGES DPI   pages 1..PAGES through the render queue at DPI
//   viewerprobe scroll FILE             the editor window scrolled from the first page to
//                                       the last and back, thumbnails shown
//   viewerprobe open FILE               the editor window opening FILE: the time from the
//                                       program's start until the first page is drawn, and
//                                       the peak memory until then; ends at once after it
//   viewerprobe ready FILE              the same, then on until a long document's page
//                                       tree is read behind it and every page size is
//                                       known, with the longest the event loop waited

#include "app/editorwindow.h"
#include "app/pagerenderqueue.h"
#include "app/pageview.h"
#include "app/thumbnailpanel.h"

#include "pdfcore/pdfdocument.h"
#include "runtime/kcmc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Started first thing in main(), before the application object.
QElapsedTimer g_sinceStart;

double peakResidentMib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Opens `path` in the editor window and waits until page 1 shows its picture. The
// program then ends without tearing anything down: a user sees the page, not the exit.
int openUntilFirstPage(const QString &path)
{
    QTemporaryDir config;
    kcmc::setConfigFile(config.filePath(QStringLiteral("host.ini")));
    EditorWindow window(nullptr);
    window.resize(1100, 860);
    window.show();
    const qint64 shownMs = g_sinceStart.elapsed();
    if (!window.openFile(path))
        return 1;
    const qint64 openedMs = g_sinceStart.elapsed();
    PageView *view = window.pageView();
    // Looked at every few milliseconds: the view may have become idle inside the open.
    QEventLoop drawn;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &drawn, [&] {
        if (view->pageCount() > 0 && view->isRenderingIdle())
            drawn.quit();
    });
    poll.start(2);
    drawn.exec();
    const qint64 firstMs = g_sinceStart.elapsed();
    std::printf("open pages=%d window_ms=%lld opened_ms=%lld first_page_ms=%lld peak_rss_mib=%.1f\n", view->pageCount(),
                (long long)shownMs, (long long)openedMs, (long long)firstMs, peakResidentMib());
    std::fflush(stdout);
    std::_Exit(0);
}

int renderPages(const QString &path, int pages, double dpi)
{
    QString error;
    QStringList warnings;
    ComPtr<PdfDocument> document = PdfDocument::open(path, QString(), &error, &warnings);
    if (!document) {
        std::fprintf(stderr, "viewerprobe: %s\n", qPrintable(error));
        return 1;
    }
    pages = std::min(pages, int(document->pageCount()));
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    qint64 firstMs = 0;
    {
        PageRenderQueue queue(document.get());
        QEventLoop loop;
        QObject::connect(&queue, &PageRenderQueue::pageRendered, &loop,
                         [&](int, int, int, double, const QImage &image, const QString &) {
                             if (image.isNull())
                                 std::fprintf(stderr, "viewerprobe: a page was not drawn\n");
                             if (++done == 1)
                                 firstMs = clock.elapsed();
                             if (done == pages)
                                 loop.quit();
                         });
        QVector<PageRenderQueue::Request> wanted;
        for (int page = 0; page < pages; ++page)
            wanted.append({page, dpi, 0});
        queue.setWanted(PageRenderQueue::PageViewClient, wanted);
        loop.exec();
    }
    const qint64 totalMs = clock.elapsed();
    // The first page also pays for the copy poppler reads the document from.
    std::printf("render pages=%d dpi=%.2f total_ms=%lld first_ms=%lld per_page_ms=%.2f per_page_after_first_ms=%.2f\n",
                pages, dpi, (long long)totalMs, (long long)firstMs, double(totalMs) / pages,
                pages > 1 ? double(totalMs - firstMs) / (pages - 1) : 0.0);
    return 0;
}

// Times the gaps between the ticks of a fast timer: a gap much longer than its interval
// is time the event loop could not run, because something held the thread.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last > 0)
                m_gaps.push_back(double(now - m_last) / 1e6);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_gaps.clear();
        m_timer.start(2);
    }
    void stop() { m_timer.stop(); }
    void report(const char *what) const
    {
        std::vector<double> gaps = m_gaps;
        std::sort(gaps.begin(), gaps.end());
        const auto at = [&gaps](double q) { return gaps.empty() ? 0.0 : gaps[size_t(q * (gaps.size() - 1))]; };
        const long over = long(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 50; }));
        std::printf("%s ticks=%zu median_gap_ms=%.2f p99_gap_ms=%.2f max_gap_ms=%.2f gaps_over_50ms=%ld\n", what,
                    gaps.size(), at(0.5), at(0.99), gaps.empty() ? 0.0 : gaps.back(), over);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<double> m_gaps;
};

int scrollThrough(const QString &path)
{
    // The window remembers its state; the probe's is thrown away with this folder.
    QTemporaryDir config;
    kcmc::setConfigFile(config.filePath(QStringLiteral("host.ini")));
    EditorWindow window(nullptr);
    window.resize(1100, 860);
    window.show();
    QElapsedTimer clock;
    clock.start();
    if (!window.openFile(path))
        return 1;
    std::printf("open pages=%d open_ms=%lld\n", window.pageView()->pageCount(), (long long)clock.elapsed());
    PageView *view = window.pageView();
    QEventLoop settle;
    QTimer::singleShot(0, [&] {
        if (view->isRenderingIdle())
            settle.quit();
    });
    QObject::connect(view, &PageView::renderingIdle, &settle, &QEventLoop::quit);
    settle.exec();
    std::printf("first_pages_drawn_ms=%lld\n", (long long)clock.elapsed());

    // A step each 8 ms, one and a half views each: faster than anyone reads, slower
    // than a scroll bar thrown to the end; every page passes through the view.
    StallMeter meter;
    QScrollBar *bar = view->verticalScrollBar();
    const int step = view->viewport()->height() * 3 / 2;
    int direction = 1;
    int passes = 0;
    QEventLoop scrolling;
    QTimer stepper;
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        bar->setValue(bar->value() + direction * step);
        if ((direction > 0 && bar->value() >= bar->maximum()) || (direction < 0 && bar->value() <= 0)) {
            direction = -direction;
            if (++passes == 2)
                scrolling.quit();
        }
    });
    clock.restart();
    meter.start();
    stepper.start(8);
    scrolling.exec();
    stepper.stop();
    meter.stop();
    std::printf("scroll pixels=%d passes=2 scroll_ms=%lld\n", bar->maximum(), (long long)clock.elapsed());
    meter.report("scroll");

    // Jumps: the last page, the first, and every hundredth through the page field's road.
    meter.start();
    for (int page : {view->pageCount() - 1, 0}) {
        view->goToPage(page);
        QApplication::processEvents();
    }
    for (int page = 0; page < view->pageCount(); page += 100) {
        view->goToPage(page);
        window.thumbnailPanel()->setCurrentPage(page);
        QEventLoop pause;
        QTimer::singleShot(30, &pause, &QEventLoop::quit);
        pause.exec();
    }
    meter.stop();
    meter.report("jumps");
    std::printf("peak_rss_mib=%.1f\n", peakResidentMib());
    return 0;
}

// After page 1 of a long document shows, its page tree is read in another thread and the
// view learns the page sizes: the time until both are done, and how long the user-interface
// thread was kept from its event loop meanwhile.
int openUntilReady(const QString &path)
{
    QTemporaryDir config;
    kcmc::setConfigFile(config.filePath(QStringLiteral("host.ini")));
    EditorWindow window(nullptr);
    window.resize(1100, 860);
    window.show();
    if (!window.openFile(path))
        return 1;
    PageView *view = window.pageView();
    StallMeter meter;
    meter.start();
    QEventLoop drawn;
    QTimer poll;
    bool firstShown = false;
    QObject::connect(&poll, &QTimer::timeout, &drawn, [&] {
        if (!firstShown && view->pageCount() > 0 && view->isRenderingIdle()) {
            firstShown = true;
            std::printf("ready first_page_ms=%lld\n", (long long)g_sinceStart.elapsed());
        }
        if (firstShown && !window.document()->pageTreeDeferred() && view->pageSizesKnown())
            drawn.quit();
    });
    poll.start(2);
    drawn.exec();
    meter.stop();
    std::printf("ready pages=%d ready_ms=%lld peak_rss_mib=%.1f\n", view->pageCount(),
                (long long)g_sinceStart.elapsed(), peakResidentMib());
    meter.report("ready");
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    g_sinceStart.start();
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("render"))
        return renderPages(args.at(2), args.at(3).toInt(), args.at(4).toDouble());
    if (args.size() == 3 && args.at(1) == QLatin1String("scroll"))
        return scrollThrough(args.at(2));
    if (args.size() == 3 && args.at(1) == QLatin1String("open"))
        return openUntilFirstPage(args.at(2));
    if (args.size() == 3 && args.at(1) == QLatin1String("ready"))
        return openUntilReady(args.at(2));
    std::fputs("usage: viewerprobe render FILE PAGES DPI | scroll FILE | open FILE | ready FILE\n", stderr);
    return 2;
}
