// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

// The part of a page a reader sees: the CropBox clipped to the MediaBox, in default
// user space, and the page's /Rotate normalised to 0, 90, 180 or 270. A MediaBox that is
// missing, has no area (zero or one-sided) or is not finite gives US Letter, as readers
// draw it; corners in any order are read as the box they span.
class PdfPageGeometry
{
public:
    PdfPageGeometry() = default;
    // Reads the boxes of a page whose inherited attributes have been pushed down to it.
    static PdfPageGeometry of(QPDFObjectHandle page);

    double left() const { return m_x0; }
    double bottom() const { return m_y0; }
    double boxWidth() const { return m_w; }
    double boxHeight() const { return m_h; }
    int rotation() const { return m_rotate; }
    bool isQuarterTurned() const { return m_rotate == 90 || m_rotate == 270; }
    // Whether the size is the page's own, not the default taken for a box without area.
    bool hasOwnBox() const { return m_ownBox; }

    // The size as the reader sees it, after /Rotate.
    double viewWidth() const { return isQuarterTurned() ? m_h : m_w; }
    double viewHeight() const { return isQuarterTurned() ? m_w : m_h; }

    // The matrix [a b c d e f] that maps the reader's view (origin bottom-left of the
    // shown page, x right, y up, viewWidth x viewHeight) into default user space.
    void viewToUser(double m[6]) const;

private:
    double m_x0 = 0;
    double m_y0 = 0;
    double m_w = 612;
    double m_h = 792;
    int m_rotate = 0;
    bool m_ownBox = false;
};
