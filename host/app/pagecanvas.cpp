// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagecanvas.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMargin = 16; // around the strip and between pages
constexpr int kMinimumWidth = 120;
const QColor kShadow(0, 0, 0, 60);
} // namespace

PageCanvas::PageCanvas(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("pageCanvas"));
}

QColor PageCanvas::backdrop()
{
    return QColor(0x9a, 0x9e, 0xa6);
}

void PageCanvas::setPages(const QVector<QSizeF> &pageSizes)
{
    m_pages.clear();
    m_pages.reserve(pageSizes.size());
    for (const QSizeF &size : pageSizes) {
        Page page;
        page.size = size.isValid() && !size.isEmpty() ? size : QSizeF(595, 842);
        m_pages.append(page);
    }
    relayout();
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
    for (const Page &page : m_pages)
        widest = std::max(widest, page.size.width());
    const int target = std::max(width - 2 * kMargin, kMinimumWidth);
    return widest > 0 ? target / widest : m_scale;
}

double PageCanvas::scaleToFitPage(const QSize &area) const
{
    double widest = 0;
    double tallest = 0;
    for (const Page &page : m_pages) {
        widest = std::max(widest, page.size.width());
        tallest = std::max(tallest, page.size.height());
    }
    if (widest <= 0 || tallest <= 0)
        return m_scale;
    const double byWidth = std::max(area.width() - 2 * kMargin, kMinimumWidth) / widest;
    const double byHeight = std::max(area.height() - 2 * kMargin, kMinimumWidth) / tallest;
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
    m_tops.resize(m_pages.size());
    int y = kMargin;
    m_width = 0;
    for (int i = 0; i < m_pages.size(); ++i) {
        m_tops[i] = y;
        const QSize size = pageRect(i).size();
        m_width = std::max(m_width, size.width());
        y += size.height() + kMargin;
    }
    m_height = m_pages.isEmpty() ? 0 : y;
    updateGeometry();
    resize(sizeHint());
    update();
}

QRect PageCanvas::pageRect(int page) const
{
    const QSizeF points = m_pages.at(page).size;
    const int w = int(std::lround(points.width() * m_scale));
    const int h = int(std::lround(points.height() * m_scale));
    // Narrower pages are centred on the widest one.
    const int stripWidth = std::max(m_width, w);
    const int x = kMargin + (stripWidth - w) / 2;
    return QRect(x, m_tops.value(page, kMargin), w, h);
}

int PageCanvas::pageAt(int y) const
{
    if (m_tops.isEmpty())
        return -1;
    // The last page whose top is above y: the gap under a page belongs to it.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return after == m_tops.cbegin() ? 0 : int(after - m_tops.cbegin()) - 1;
}

bool PageCanvas::needsPicture(int page) const
{
    const Page &p = m_pages.at(page);
    return p.stale || std::abs(p.imageScale - m_scale) > 1e-9;
}

void PageCanvas::setPicture(int page, int generation, const QImage &image, double scale, const QString &error)
{
    if (page < 0 || page >= m_pages.size() || m_pages.at(page).generation != generation)
        return;
    Page &p = m_pages[page];
    p.image = image;
    p.error = image.isNull() ? error : QString();
    p.imageScale = scale;
    p.stale = false;
    update(pageRect(page));
}

void PageCanvas::keepPicturesNear(int first, int last, qint64 budgetBytes)
{
    qint64 used = 0;
    for (int page = std::max(first, 0); page <= last && page < m_pages.size(); ++page)
        used += m_pages.at(page).image.sizeInBytes();
    // Outwards from the pages in view, one on each side in turn.
    for (int step = 1; first - step >= 0 || last + step < m_pages.size(); ++step) {
        for (int page : {first - step, last + step}) {
            if (page < 0 || page >= m_pages.size())
                continue;
            Page &p = m_pages[page];
            if (p.image.isNull())
                continue;
            used += p.image.sizeInBytes();
            if (used > budgetBytes) {
                p.image = QImage();
                p.imageScale = 0;
            }
        }
    }
}

void PageCanvas::markStale(int page)
{
    if (page < 0 || page >= m_pages.size())
        return;
    m_pages[page].stale = true;
    ++m_pages[page].generation;
}

void PageCanvas::markAllStale()
{
    for (Page &page : m_pages) {
        page.stale = true;
        ++page.generation;
    }
}

QSize PageCanvas::sizeHint() const
{
    return QSize(m_width + 2 * kMargin, m_height);
}

void PageCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), backdrop());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < m_pages.size(); ++i) {
        if (pageRect(i).adjusted(0, 0, 4, 4).intersects(event->rect()))
            paintPage(painter, i);
    }
}

void PageCanvas::paintPage(QPainter &painter, int page) const
{
    const QRect rect = pageRect(page);
    const Page &p = m_pages.at(page);
    painter.fillRect(rect.translated(3, 3), kShadow);
    painter.fillRect(rect, Qt::white);
    if (!p.image.isNull()) {
        painter.drawImage(rect, p.image);
    } else if (!p.error.isEmpty()) {
        painter.setPen(Qt::darkRed);
        painter.drawText(rect.adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, p.error);
    }
    painter.setPen(QColor(0x70, 0x70, 0x70));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}
