// SPDX-License-Identifier: GPL-3.0-or-later
#include "kgalleryview.h"

#include "kautocoloritem.h"
#include "kcoloritem.h"
#include "kgallerygroup.h"
#include "kgallerymodel.h"
#include "kvexastyle.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
// Cuts off fractions, so the code scales each part before adding; scaling a sum instead could put
// painting and layout a pixel apart.
int px(qreal value)
{
    return int(KVEXAStyle::dpiScaled(value));
}
constexpr int kPadding = 6;
constexpr int kTitleHeight = 24;
constexpr int kRowHeight = 26;
constexpr int kSeparatorHeight = 9;
constexpr int kCell = 14;
constexpr int kCellGap = 4;
constexpr int kMinWidth = 200;
} // namespace

KGalleryView::KGalleryView(KGalleryModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    if (m_model) {
        // The hovered item may have been deleted, so the pointer is dropped before the next paint.
        // The size hint depends on the items too and has to be asked for again.
        connect(m_model, &KGalleryModel::changed, this, [this] {
            m_hovered = nullptr;
            updateGeometry();
            update();
        });
    }
}

int KGalleryView::contentWidth() const
{
    int widest = 0;
    if (m_model) {
        for (KGalleryGroup *group : m_model->groups()) {
            // The last column has no gap after it: at scale 1, 12 columns take 12 * 18 - 4 = 212
            // pixels, 224 with padding. Hidden groups count as well, so showing or hiding one
            // leaves the width alone.
            if (group->columns() > 0)
                widest = qMax(widest, group->columns() * (px(kCell) + px(kCellGap)) - px(kCellGap));
        }
    }
    return qMax(px(kMinWidth), widest + 2 * px(kPadding));
}

// The one source of the view's geometry: painting, hit testing and the size hint all go through
// it, so what is drawn and what is clicked agree. It is worked out anew on each call, and no
// cached layout can go stale.
QVector<KGalleryView::Entry> KGalleryView::entries() const
{
    QVector<Entry> out;
    if (!m_model)
        return out;
    // Rows fill a view stretched beyond its content, but are never narrower than the content.
    const int width = qMax(contentWidth(), this->width());
    const int pad = px(kPadding);
    int y = pad / 2;
    for (KGalleryGroup *group : m_model->groups()) {
        if (!group->isVisible() || group->items().isEmpty())
            continue;
        if (group->columns() > 0) {
            const int step = px(kCell) + px(kCellGap);
            // Half a gap above the grid, and another below it, leaves room for the ring drawn
            // around a hovered or checked cell.
            y += px(kCellGap) / 2;
            const auto &cells = group->items();
            for (int i = 0; i < cells.size(); ++i) {
                // Cells fill row by row: with 10 columns, cell 23 lies in row 2, column 3, which
                // at scale 1 is 60 pixels from the left and 36 below the first row.
                const int row = i / group->columns(), column = i % group->columns();
                out.append({QRect(pad + column * step, y + row * step, px(kCell), px(kCell)), cells.at(i)});
            }
            // Rounds up, so a part-filled last row gets its full height: 23 cells in 10 columns
            // make (23 + 9) / 10 = 3 rows.
            const int rows = (cells.size() + group->columns() - 1) / group->columns();
            y += rows * step + px(kCellGap) / 2;
            continue;
        }
        for (KGalleryModelAbstractItem *item : group->items()) {
            int height = kRowHeight;
            if (item->kind() == KGalleryModelAbstractItem::TitleKind)
                height = kTitleHeight;
            else if (item->kind() == KGalleryModelAbstractItem::SeparatorKind)
                height = kSeparatorHeight;
            out.append({QRect(0, y, width, px(height)), item});
            y += px(height);
        }
    }
    return out;
}

KGalleryModelAbstractItem *KGalleryView::itemAt(const QPoint &pos) const
{
    for (const Entry &entry : entries()) {
        if (entry.rect.contains(pos))
            return entry.item;
    }
    return nullptr;
}

QSize KGalleryView::sizeHint() const
{
    const auto all = entries();
    int bottom = 0;
    // QRect::bottom() is the last pixel inside the rectangle, hence the 1 added to get the height.
    for (const Entry &entry : all)
        bottom = qMax(bottom, entry.rect.bottom() + 1);
    return QSize(contentWidth(), bottom + px(kPadding) / 2);
}

void KGalleryView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(px(12));
    painter.setFont(font);
    for (const Entry &entry : entries()) {
        KGalleryModelAbstractItem *item = entry.item;
        const QRect r = entry.rect;
        switch (item->kind()) {
        case KGalleryModelAbstractItem::TitleKind:
            painter.fillRect(r, QColor(0xF5, 0xF5, 0xF5));
            painter.setPen(QColor(0x33, 0x33, 0x33));
            painter.drawText(r.adjusted(px(kPadding), 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic,
                             item->text());
            break;
        case KGalleryModelAbstractItem::SeparatorKind:
            painter.setPen(QColor(0xE0, 0xE0, 0xE0));
            painter.drawLine(r.left() + px(kPadding), r.center().y(), r.right() - px(kPadding), r.center().y());
            break;
        case KGalleryModelAbstractItem::CommandKind: {
            if (item == m_hovered)
                painter.fillRect(r, QColor(0xF2, 0xF2, 0xF2));
            // Rows without a swatch leave its space empty, so the texts of all command rows line
            // up, at 28 pixels when the scale is 1.
            int textLeft = px(kPadding) + px(kCell) + px(8);
            if (auto *automatic = qobject_cast<KAutoColorItem *>(item)) {
                const QRect swatch(px(kPadding), r.center().y() - px(kCell) / 2, px(kCell), px(kCell));
                painter.setPen(QColor(150, 150, 150));
                painter.setBrush(automatic->color().toQColor());
                // A 1-pixel pen draws one pixel beyond the rectangle's width and height; taking
                // one off keeps the frame inside the swatch.
                painter.drawRect(swatch.adjusted(0, 0, -1, -1));
                painter.setBrush(Qt::NoBrush);
                if (item->isChecked()) {
                    painter.setPen(QColor(0x33, 0x33, 0x33));
                    painter.drawRect(swatch.adjusted(-2, -2, 1, 1));
                }
            }
            painter.setPen(QColor(0x33, 0x33, 0x33));
            painter.drawText(r.adjusted(textLeft, 0, -px(kPadding), 0),
                             Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, item->text());
            break;
        }
        case KGalleryModelAbstractItem::ColorKind: {
            // The cast is unchecked, so a class that reports ColorKind must derive from
            // KColorItem.
            auto *cell = static_cast<KColorItem *>(item);
            painter.setPen(QColor(0xD0, 0xD0, 0xD0));
            painter.setBrush(cell->color().toQColor());
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            painter.setBrush(Qt::NoBrush);
            // The ring lies two pixels outside the cell, in the gap. A checked cell keeps its dark
            // ring under the mouse as well.
            if (item == m_hovered || item->isChecked()) {
                painter.setPen(item->isChecked() ? QColor(0x33, 0x33, 0x33) : QColor(0xF2, 0x9B, 0x30));
                painter.drawRect(r.adjusted(-2, -2, 1, 1));
            }
            break;
        }
        }
    }
}

void KGalleryView::mouseMoveEvent(QMouseEvent *event)
{
    KGalleryModelAbstractItem *item = itemAt(event->pos());
    // Titles and separators count as empty space here, so moving onto one clears the highlight.
    if (item && !item->isClickable())
        item = nullptr;
    if (item != m_hovered) {
        m_hovered = item;
        update();
    }
}

void KGalleryView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The item under the pointer at release is the one picked, wherever the press began.
    KGalleryModelAbstractItem *item = itemAt(event->pos());
    if (item && item->isClickable())
        emit itemActivated(item);
}

void KGalleryView::leaveEvent(QEvent *)
{
    // Without this the last row would stay highlighted after the pointer has gone.
    m_hovered = nullptr;
    update();
}

void KGalleryView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        return;
    }
    const QString text = event->text();
    // Keys that type no single character, such as the arrows, cannot be access keys and go on to
    // QWidget. The letter is put in upper case because shortcutKey() returns it that way.
    if (text.size() == 1) {
        if (KGalleryModelAbstractItem *item = m_shortcuts.value(text.at(0).toUpper(), nullptr)) {
            emit itemActivated(item);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool KGalleryView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        KGalleryModelAbstractItem *item = itemAt(help->pos());
        // A colour cell is drawn without its text, so the tool tip is where the text can be read;
        // rows already show theirs.
        if (item && item->kind() == KGalleryModelAbstractItem::ColorKind)
            QToolTip::showText(help->globalPos(), item->text(), this);
        else
            QToolTip::hideText();
        // Handled in both cases, so QWidget does not go on to show a tip of its own.
        return true;
    }
    return QWidget::event(event);
}
