// SPDX-License-Identifier: GPL-3.0-or-later
#include "previewrig.h"

#include "record/backgroundparams.h"

#include <QSaveFile>

// Connects a recording core and document to a temporary folder and one shared preview document, so
// that a dialog's preview leaves a trace a test can read. The constructor installs callbacks that
// log extractions and drawings under one mutex; the destructor removes those set on the core and
// the document. hold() and release() switch the flag on which the drawing callback waits.
PreviewRig::PreviewRig(RecordingPdfCore &core, RecordingPdfDocument &document)
    : m_preview(ComPtr<RecordingPreviewDocument>::adopt(new RecordingPreviewDocument)), m_core(core),
      m_document(document)
{
    m_core.folder = m_folder.path();
    m_core.onOpenDocument = [this](IPreviewDocument **out, const QString &path) -> HRESULT {
        if (!QFile::exists(path))
            return E_FAIL;
        // The caller gets a reference of its own; the rig keeps the one it adopted.
        m_preview->AddRef();
        *out = m_preview.get();
        return S_OK;
    };
    m_document.onExtractPages = [this](const std::vector<int32_t> &pages, const QString &path) -> HRESULT {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_extractions.append({pages, path});
        }
        // QSaveFile puts the file at `path` only on commit(), so a reader never meets a
        // half-written one. The log's lock is already released here.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return E_FAIL;
        file.write("%PDF-1.7 page " + QByteArray::number(pages.empty() ? 0 : pages.front()) + "\n");
        return file.commit() ? S_OK : E_FAIL;
    };
    m_preview->pdf.onAddBackgroundPreview = [this](BackgroundParams *record) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_drawn.append({record->sourceType, record->opacity, record->red, record->green, record->blue, record->rotation,
                        record->imageData != nullptr});
        ++m_waiting;
        m_opened.notify_all();
        // With the gate open, wait() returns without unlocking, so isWorkerHeld() sees a count
        // above 0 only for a worker that is really blocked.
        m_opened.wait(lock, [this] { return !m_held; });
        --m_waiting;
    };
}

PreviewRig::~PreviewRig()
{
    // A worker still at the gate would otherwise stay blocked.
    release();
    m_core.onOpenDocument = nullptr;
    m_core.folder.clear();
    m_document.onExtractPages = nullptr;
}

QVector<PreviewRig::Extraction> PreviewRig::extractions() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_extractions;
}

QVector<PreviewRig::Drawn> PreviewRig::drawn() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_drawn;
}

void PreviewRig::hold()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_held = true;
}

void PreviewRig::release()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_held = false;
    m_opened.notify_all();
}

bool PreviewRig::isWorkerHeld() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_waiting > 0;
}
