// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recordingpdfcore.h"
#include "recordingpdfdocument.h"
#include "recordingpreviewdocument.h"

#include "base/comptr.h"

#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <condition_variable>
#include <mutex>
#include <vector>

// The preview side of a recording core for dialog tests: a private working folder, page
// extraction that writes a small file the way the core does (through QSaveFile), one
// recording preview document that every open hands out, and a gate that holds the
// preview worker inside its drawing until the test lets it go.
class PreviewRig
{
public:
    struct Extraction
    {
        std::vector<int32_t> pages;
        QString path;
    };
    // What the preview worker was asked to draw.
    struct Drawn
    {
        uint32_t sourceType;
        float opacity, red, green, blue;
        int32_t rotation;
        bool hasPicture;
    };

    PreviewRig(RecordingPdfCore &core, RecordingPdfDocument &document);
    ~PreviewRig();

    QString folderPath() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    RecordingPreviewDocument *preview() const { return m_preview.get(); }

    QVector<Extraction> extractions() const;
    QVector<Drawn> drawn() const;
    int renders() const { return m_preview->renders.load(); }

    // While held, a preview worker waits inside its drawing.
    void hold();
    void release();
    // True once a worker is waiting at the gate.
    bool isWorkerHeld() const;

private:
    QTemporaryDir m_folder;
    ComPtr<RecordingPreviewDocument> m_preview;
    RecordingPdfCore &m_core;
    RecordingPdfDocument &m_document;
    // Standard primitives: the sanitizer sees their hand-overs, unlike those of an
    // uninstrumented Qt.
    mutable std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_held = false;
    int m_waiting = 0;
    QVector<Extraction> m_extractions;
    QVector<Drawn> m_drawn;
};
