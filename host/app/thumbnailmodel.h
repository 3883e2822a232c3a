// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QSizeF>
#include <QVector>

class PdfDocument;

// The rows of the thumbnail panel: one per page, its number as text and its picture as
// decoration. Nothing is held per page: the pictures drawn are kept in a cache of bounded
// size and the page sizes read for the rows shown in another, so a document of any length
// costs the same. A row whose picture is not (or no longer) kept shows a blank page of its
// shape until the panel hands it one.
class ThumbnailModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ThumbnailModel(QObject *parent = nullptr);

    // The pages of `document` (borrowed), or none; every picture is dropped.
    void setDocument(PdfDocument *document);
    // Reads the page count again, dropping every picture, when it changed.
    bool syncPageCount();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The page's size in points as the reader sees it; A4 when it cannot be read.
    QSizeF pageSize(int page) const;
    // Whether the row shows the page's current content.
    bool isCurrent(int page) const;
    // Raised by every change of content; a picture is made for one generation.
    int generation() const { return m_generation; }
    // The picture of `page` drawn for `generation`; one of an older generation is dropped.
    void setPicture(int page, int generation, const QPixmap &picture);
    // The content of the pages changed: their pictures stay shown until they are redrawn.
    void markStale(const QVector<int> &pages);
    void markRangeStale(int first, int last);
    void markAllStale();

    // How much the kept pictures may take, in bytes.
    static qint64 pictureBudgetBytes();
    // How many pictures are kept now, however many pages there are.
    int keptPictureCount() const { return m_pictures.count(); }

private:
    struct Picture
    {
        QPixmap pixmap;
        bool current = true;
    };

    QPixmap blankPage(const QSizeF &points) const;

    PdfDocument *m_document = nullptr; // borrowed
    int m_pageCount = 0;
    int m_generation = 0;
    QCache<int, Picture> m_pictures;              // cost in KiB
    mutable QCache<int, QSizeF> m_sizes;          // points, of rows asked for lately
    mutable QHash<quint64, QPixmap> m_blankPages; // by page shape; a few shapes
};
