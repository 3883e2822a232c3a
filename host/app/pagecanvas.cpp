// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagecanvas.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr int kMargin = 16; // around the strip and between pages
// Floor for the space a fit aims at, heights included, so a tiny view cannot give a zero or
// negative scale.
constexpr int kMinimumWidth = 120;
const QColor kShadow(0, 0, 0, 60);
// What a kept error message counts against the pictures' budget.
constexpr qint64 kErrorBytes = 1024;
} // namespace

PageCanvas::PageCanvas(QWidget *parent) : QWidget(parent)
{
    // Qt then clears nothing before a paint, so paintEvent must fill its whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("pageCanvas"));
}

QColor PageCanvas::backdrop()
{
    return QColor(0x9a, 0x9e, 0xa6);
}

void PageCanvas::setPages(const QVector<QSizeF> &pageSizes)
{
    PageSizeList sizes;
    for (const QSizeF &size : pageSizes)
        sizes.append(size);
    setPages(sizes, pageSizes.size());
}

void PageCanvas::setPages(const PageSizeList &sizes, int pageCount)
{
    m_pictures.clear();
    // Page numbers may repeat among the new pages, so the raised count makes setPicture refuse
    // pictures still being drawn for the old ones.
    ++m_generation;
    m_sizes = sizes;
    m_pageCount = pageCount;
    relayout();
}

void PageCanvas::updateSizes(const PageSizeList &sizes)
{
    // The generation stays as it is: the content has not changed, so pictures on their way are
    // still accepted.
    m_sizes = sizes;
    relayout();
}

QSizeF PageCanvas::pageSizePoints(int page) const
{
    return page < m_sizes.count() ? m_sizes.at(page) : m_sizes.last();
}

int PageCanvas::margin()
{
    return kMargin;
}

void PageCanvas::fitWidth(int width)
{
    setScale(scaleToFitWidth(width));
}

void PageCanvas::fitPage(const QSize &area)
{
    setScale(scaleToFitPage(area));
}

double PageCanvas::scaleToFitWidth(int width) const
{
    double widest = 0;
    for (const Band &band : m_bands)
        widest = std::max(widest, band.points.width());
    // A width of 627 leaves 595 after both margins, so a widest page of 595 points gets scale 1.
    const int target = std::max(width - 2 * kMargin, kMinimumWidth);
    return widest > 0 ? target / widest : m_scale;
}

double PageCanvas::scaleToFitPage(const QSize &area) const
{
    double widest = 0;
    double tallest = 0;
    for (const Band &band : m_bands) {
        widest = std::max(widest, band.points.width());
        tallest = std::max(tallest, band.points.height());
    }
    if (widest <= 0 || tallest <= 0)
        return m_scale;
    const double byWidth = std::max(area.width() - 2 * kMargin, kMinimumWidth) / widest;
    const double byHeight = std::max(area.height() - 2 * kMargin, kMinimumWidth) / tallest;
    // Widest and tallest may be different pages; the smaller ratio suits both. For A4 pages, 595
    // by 842 points, an area of 627 by 453 gives 1.0 by width and 421 / 842 = 0.5 by height, so
    // 0.5 is returned.
    return std::min(byWidth, byHeight);
}

void PageCanvas::setScale(double scale)
{
    if (std::abs(scale - m_scale) < 1e-9)
        return;
    m_scale = scale;
    relayout();
}

void PageCanvas::relayout()
{
    m_bands.clear();
    auto addBand = [this](int first, int count, const QSizeF &points) {
        if (count <= 0)
            return;
        // Unread pages take the last known size and so join the last band: 2000 A4 sizes known of
        // 10000 pages make one band of 10000.
        if (!m_bands.isEmpty() && m_bands.last().points == points) {
            m_bands.last().count += count;
            return;
        }
        Band band{first, count, points,
                  QSize(int(std::lround(points.width() * m_scale)), int(std::lround(points.height() * m_scale))), 0};
        m_bands.append(band);
    };
    for (const PageSizeList::Run &run : m_sizes.runs())
        addBand(run.first, std::min(run.count, m_pageCount - run.first), run.size);
    addBand(m_sizes.count(), m_pageCount - m_sizes.count(), m_sizes.last());

    // A strip taller than a scroll bar can count is cut at its end.
    qint64 y = kMargin;
    m_width = 0;
    for (Band &band : m_bands) {
        band.top = int(std::min<qint64>(y, INT_MAX / 2));
        m_width = std::max(m_width, band.pixels.width());
        // Three A4 pages at scale 1 start at 16 and add 3 * (842 + 16), so the strip is 2590 high,
        // bottom margin included. The sum is kept in 64 bits because a long document can exceed an
        // int.
        y += qint64(band.count) * (band.pixels.height() + kMargin);
    }
    m_height = m_bands.isEmpty() ? 0 : int(std::min<qint64>(y, INT_MAX / 2));
    update();
}

int PageCanvas::bandOf(int page) const
{
    const auto after = std::upper_bound(m_bands.cbegin(), m_bands.cend(), page,
                                        [](int p, const Band &band) { return p < band.first; });
    return after == m_bands.cbegin() ? 0 : int(after - m_bands.cbegin()) - 1;
}

QRect PageCanvas::pageRect(int page) const
{
    if (m_bands.isEmpty())
        return QRect();
    const Band &band = m_bands.at(bandOf(page));
    const qint64 top = band.top + qint64(page - band.first) * (band.pixels.height() + kMargin);
    // Narrower pages are centred on the widest one.
    const int x = kMargin + (m_width - band.pixels.width()) / 2;
    return QRect(QPoint(x, int(std::min<qint64>(top, INT_MAX / 2))), band.pixels);
}

int PageCanvas::pageAt(int y) const
{
    if (m_bands.isEmpty())
        return -1;
    // The last page whose top is above y: the gap under a page belongs to it.
    const auto after =
        std::upper_bound(m_bands.cbegin(), m_bands.cend(), y, [](int v, const Band &band) { return v < band.top; });
    const Band &band = after == m_bands.cbegin() ? m_bands.first() : *(after - 1);
    const int step = band.pixels.height() + kMargin;
    const qint64 within = step > 0 ? std::max<qint64>(0, qint64(y) - band.top) / step : 0;
    // With A4 pages at scale 1, y = 873 gives 857 / 858 = 0, still the first page's gap, and 874
    // gives the second page. Heights beyond the strip end at the last page.
    return band.first + int(std::min<qint64>(within, band.count - 1));
}

void PageCanvas::setOrigin(const QPoint &origin)
{
    if (origin == m_origin)
        return;
    m_origin = origin;
    update();
}

bool PageCanvas::needsPicture(int page) const
{
    const auto found = m_pictures.constFind(page);
    // A stored error counts as a picture, so a page that failed is not asked for again until it
    // goes stale or the scale changes.
    return found == m_pictures.constEnd() || found->stale || std::abs(found->imageScale - m_scale) > 1e-9;
}

int PageCanvas::generation(int page) const
{
    Q_UNUSED(page);
    // One count serves all pages: marking a single page stale also outdates pictures being drawn
    // for the others, which then have to be requested again.
    return m_generation;
}

void PageCanvas::setPicture(int page, int generation, const QImage &image, double scale, const QString &error)
{
    if (page < 0 || page >= m_pageCount || generation != m_generation)
        return;
    Picture &picture = m_pictures[page];
    picture.image = image;
    picture.error = image.isNull() ? error : QString();
    // If the zoom changed during drawing this differs from m_scale, and needsPicture goes on
    // asking for a new one.
    picture.imageScale = scale;
    picture.stale = false;
    update(pageRect(page).translated(m_origin));
}

void PageCanvas::keepPicturesNear(int first, int last, qint64 budgetBytes)
{
    // Nearest to the pages in view first; those in view are kept whatever they cost.
    auto distance = [first, last](int page) { return page < first ? first - page : page > last ? page - last : 0; };
    QVector<int> pages = m_pictures.keys().toVector();
    // Above before below at the same distance, one on each side in turn.
    std::sort(pages.begin(), pages.end(),
              [&](int a, int b) { return distance(a) != distance(b) ? distance(a) < distance(b) : a < b; });
    qint64 used = 0;
    for (int page : pages) {
        const Picture &picture = m_pictures[page];
        // Dropped pictures stay in the sum, so once the budget is passed everything farther out
        // goes too. With 40 each, pages 5 and 6 in view and a budget of 100, page 4 brings 120 and
        // goes, then page 7.
        used += picture.image.isNull() ? kErrorBytes : picture.image.sizeInBytes();
        if (distance(page) > 0 && used > budgetBytes)
            m_pictures.remove(page);
    }
}

void PageCanvas::markStale(int page)
{
    // Raised even if the page has no picture yet: one being drawn now may show the old content and
    // must not be accepted.
    ++m_generation;
    const auto found = m_pictures.find(page);
    if (found != m_pictures.end())
        found->stale = true;
}

void PageCanvas::markAllStale()
{
    ++m_generation;
    for (Picture &picture : m_pictures)
        picture.stale = true;
}

void PageCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), backdrop());
    if (m_bands.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(m_origin);
    const QRect strip = event->rect().translated(-m_origin);
    // The shadow reaches a few pixels below the page above.
    const int last = pageAt(strip.bottom());
    for (int page = pageAt(strip.top() - 8); page >= 0 && page <= last; ++page) {
        // pageAt gives the nearest page even where only margin is exposed, so each is tested, with
        // room for its shadow.
        if (pageRect(page).adjusted(0, 0, 4, 4).intersects(strip))
            paintPage(painter, page);
    }
}

void PageCanvas::paintPage(QPainter &painter, int page) const
{
    const QRect rect = pageRect(page);
    painter.fillRect(rect.translated(3, 3), kShadow);
    painter.fillRect(rect, Qt::white);
    const auto found = m_pictures.constFind(page);
    if (found != m_pictures.constEnd() && !found->image.isNull()) {
        painter.drawImage(rect, found->image);
    } else if (found != m_pictures.constEnd() && !found->error.isEmpty()) {
        painter.setPen(Qt::darkRed);
        painter.drawText(rect.adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, found->error);
    }
    painter.setPen(QColor(0x70, 0x70, 0x70));
    // A one-pixel pen draws a rectangle one pixel wider and higher than given; the -1 keeps the
    // border on the page.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}
