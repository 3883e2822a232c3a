// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kgallerymodel.h"

#include <QHash>
#include <QPointer>
#include <QVector>
#include <QWidget>

class KGalleryModelAbstractItem;

// Shows the visible groups of a gallery model from top to bottom (rows of text, titles,
// separators, grids of colour cells) and reports the item the user picks.
class KGalleryView : public QWidget
{
    Q_OBJECT
public:
    explicit KGalleryView(KGalleryModel *model, QWidget *parent = nullptr);

    KGalleryModel *model() const { return m_model; }
    // Access keys of the rows, by upper-case letter.
    void setShortcuts(const QHash<QChar, KGalleryModelAbstractItem *> &shortcuts) { m_shortcuts = shortcuts; }

    // Where each visible item lies, in view coordinates.
    struct Entry
    {
        QRect rect;
        KGalleryModelAbstractItem *item;
    };
    QVector<Entry> entries() const;
    KGalleryModelAbstractItem *itemAt(const QPoint &pos) const;

    QSize sizeHint() const override;

signals:
    void itemActivated(KGalleryModelAbstractItem *item);
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    int contentWidth() const;

    QPointer<KGalleryModel> m_model; // borrowed from the combobox
    QHash<QChar, KGalleryModelAbstractItem *> m_shortcuts;
    KGalleryModelAbstractItem *m_hovered = nullptr;
};
