// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagerenderqueue.h"

#include "pdfrender/pdfpagerenderer.h"

#include <QMetaObject>

namespace {
bool sameWish(const PageRenderQueue::Request &a, const PageRenderQueue::Request &b)
{
    return a.page == b.page && a.generation == b.generation && qFuzzyCompare(a.dpi, b.dpi);
}
} // namespace

PageRenderQueue::PageRenderQueue(PdfDocument *document, QObject *parent)
    : QObject(parent), m_renderer(new PdfPageRenderer(document)), m_thread([this] { run(); })
{
}

PageRenderQueue::~PageRenderQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_wanted[0].clear();
        m_wanted[1].clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void PageRenderQueue::setWanted(Client client, const QVector<Request> &requests)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::deque<Request> &wanted = m_wanted[client];
        wanted.clear();
        for (const Request &request : requests) {
            if (m_drawing[client] && m_current.client == client && sameWish(m_current.request, request))
                continue;
            wanted.push_back(request);
        }
    }
    m_wake.notify_all();
}

bool PageRenderQueue::isBusy(Client client) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_drawing[client] || !m_wanted[client].empty();
}

bool PageRenderQueue::takeNext(Job *job)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this] { return m_stop || !m_wanted[0].empty() || !m_wanted[1].empty(); });
    if (m_stop)
        return false;
    const Client client = m_wanted[0].empty() ? ThumbnailClient : PageViewClient;
    job->client = client;
    job->request = m_wanted[client].front();
    m_wanted[client].pop_front();
    m_current = *job;
    m_drawing[client] = true;
    return true;
}

void PageRenderQueue::run()
{
    Job job{};
    while (takeNext(&job)) {
        QString error;
        const QImage image = m_renderer->render(job.request.page, job.request.dpi, &error);
        // Done before the picture is handed over: a client that asks isBusy() on receiving
        // its last picture must hear no, or it never learns that it is idle.
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_drawing[job.client] = false;
        }
        // Handed over through the queue's own thread: a picture still on its way when the
        // queue goes is dropped with it, never delivered for a document that is gone.
        QMetaObject::invokeMethod(
            this,
            [this, job, image, error] {
                emit pageRendered(job.client, job.request.page, job.request.generation, job.request.dpi, image, error);
            },
            Qt::QueuedConnection);
    }
}
