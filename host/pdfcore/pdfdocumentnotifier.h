// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QVector>

// Change notices of one document for the editor. The signals are emitted on whatever
// thread made the change (often a worker), so receivers connect them queued.
class PdfDocumentNotifier : public QObject
{
    Q_OBJECT
public:
    explicit PdfDocumentNotifier(QObject *parent = nullptr);

signals:
    // useList true: only `pages` (0-based) changed; otherwise first..last, where -1
    // for both means every page.
    void pagesChanged(int first, int last, QVector<int> pages, bool useList);
    void modifiedChanged(bool modified);
    // A change was asked for that the document does not allow (a certified one); the
    // message says why, for the user.
    void editRefused(const QString &message);
};
