// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QVector>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class PdfDocument;
class PdfPageRenderer;

// Renders pages of one document on a thread of its own, so that the user-interface
// thread never waits for poppler. Each client (the page view, the thumbnails) says
// which pages it wants now, most wanted first; a new wish replaces the client's old one,
// so pages scrolled past are never drawn. The page view's wishes go before the
// thumbnails'. Pictures come back through pageRendered() on the thread that owns the
// queue. The destructor stops and joins the thread, so the document may go after it.
class PageRenderQueue : public QObject
{
    Q_OBJECT
public:
    enum Client { PageViewClient = 0, ThumbnailClient = 1 };
    struct Request
    {
        int page = 0;
        double dpi = 72;
        // The client's own count of changes to the page; handed back with the picture,
        // so that a picture of an older state can be told apart.
        int generation = 0;
    };

    explicit PageRenderQueue(PdfDocument *document, QObject *parent = nullptr); // holds a reference
    ~PageRenderQueue() override;

    // Replaces what `client` waits for. A page being drawn right now for the same wish
    // is not asked for again.
    void setWanted(Client client, const QVector<Request> &requests);
    // True while a picture for `client` is being drawn or waits to be.
    bool isBusy(Client client) const;

signals:
    // `image` is null when the page cannot be drawn; `error` then says why.
    void pageRendered(int client, int page, int generation, double dpi, const QImage &image, const QString &error);

private:
    struct Job
    {
        Client client;
        Request request;
    };

    void run();
    bool takeNext(Job *job);

    std::unique_ptr<PdfPageRenderer> m_renderer; // used by the worker only
    mutable std::mutex m_mutex;                  // guards everything below
    std::condition_variable m_wake;
    std::deque<Request> m_wanted[2];
    bool m_drawing[2] = {false, false};
    Job m_current{};
    bool m_stop = false;
    std::thread m_thread; // last: starts once the members above exist
};
