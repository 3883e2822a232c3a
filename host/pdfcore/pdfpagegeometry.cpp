// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/pdfpagegeometry.h"

#include <algorithm>
#include <cmath>

namespace {

struct Box
{
    double x0, y0, x1, y1;
};

bool readBox(QPDFObjectHandle value, Box *box)
{
    if (!value.isArray() || value.getArrayNItems() != 4)
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        if (!value.getArrayItem(i).getValueAsNumber(v[i]) || !std::isfinite(v[i]))
            return false;
    }
    // Boxes may be written with any two opposite corners. One without area, or wider than
    // a number holds, is no box: readers draw such a page at their default size.
    const Box read{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
    const double w = read.x1 - read.x0;
    const double h = read.y1 - read.y0;
    if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)))
        return false;
    *box = read;
    return true;
}

} // namespace

PdfPageGeometry PdfPageGeometry::of(QPDFObjectHandle page)
{
    PdfPageGeometry g;
    if (!page.isDictionary())
        return g;
    // US Letter, as poppler and MuPDF draw a page without a usable MediaBox.
    Box media{0, 0, 612, 792};
    g.m_ownBox = readBox(page.getKey("/MediaBox"), &media);
    Box visible = media;
    Box crop;
    if (readBox(page.getKey("/CropBox"), &crop)) {
        const Box cut{std::max(crop.x0, media.x0), std::max(crop.y0, media.y0), std::min(crop.x1, media.x1),
                      std::min(crop.y1, media.y1)};
        // A CropBox outside the MediaBox is an error readers answer with the MediaBox.
        if (cut.x1 > cut.x0 && cut.y1 > cut.y0)
            visible = cut;
    }
    g.m_x0 = visible.x0;
    g.m_y0 = visible.y0;
    g.m_w = visible.x1 - visible.x0;
    g.m_h = visible.y1 - visible.y0;

    QPDFObjectHandle rotate = page.getKey("/Rotate");
    if (rotate.isInteger()) {
        const long long r = rotate.getIntValue();
        // Only multiples of 90 are meaningful; readers ignore anything else.
        if (r % 90 == 0)
            g.m_rotate = int(((r % 360) + 360) % 360);
    }
    return g;
}

void PdfPageGeometry::viewToUser(double m[6]) const
{
    // A reader turns the page clockwise by /Rotate; this undoes that turn and moves the
    // view's origin to the visible box's corner that ends up bottom-left on screen.
    switch (m_rotate) {
    case 90:
        m[0] = 0, m[1] = 1, m[2] = -1, m[3] = 0, m[4] = m_x0 + m_w, m[5] = m_y0;
        break;
    case 180:
        m[0] = -1, m[1] = 0, m[2] = 0, m[3] = -1, m[4] = m_x0 + m_w, m[5] = m_y0 + m_h;
        break;
    case 270:
        m[0] = 0, m[1] = -1, m[2] = 1, m[3] = 0, m[4] = m_x0, m[5] = m_y0 + m_h;
        break;
    default:
        m[0] = 1, m[1] = 0, m[2] = 0, m[3] = 1, m[4] = m_x0, m[5] = m_y0;
        break;
    }
}
