// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/paperblend.h"

#include <algorithm>
#include <vector>

namespace {

// The number of components of the colour space `space` names and whether white is their
// maximum (additive: gray, RGB) or their minimum (CMYK); 0 for any other space.
int components(QPDFObjectHandle space, bool *additive)
{
    if (space.isArray() && space.getArrayNItems() == 1)
        space = space.getArrayItem(0);
    std::string family;
    if (space.isName())
        family = space.getName();
    else if (space.isArray() && space.getArrayNItems() >= 2 && space.getArrayItem(0).isName())
        family = space.getArrayItem(0).getName();
    *additive = true;
    if (family == "/DeviceGray" || family == "/CalGray")
        return 1;
    if (family == "/DeviceRGB" || family == "/CalRGB")
        return 3;
    if (family == "/DeviceCMYK") {
        *additive = false;
        return 4;
    }
    if (family == "/ICCBased" && space.isArray()) {
        QPDFObjectHandle n =
            space.getArrayItem(1).isStream() ? space.getArrayItem(1).getDict().getKey("/N") : QPDFObjectHandle();
        const int count = n.isInteger() ? n.getIntValueAsInt() : 0;
        *additive = count != 4;
        return count == 1 || count == 3 || count == 4 ? count : 0;
    }
    return 0;
}

} // namespace

double PaperBlend::component(double value, double opacity)
{
    const double a = std::clamp(opacity, 0.0, 1.0);
    return a * std::clamp(value, 0.0, 1.0) + (1.0 - a);
}

bool PaperBlend::fade(QPDFObjectHandle image, double opacity)
{
    if (!image.isStream())
        return false;
    QPDFObjectHandle dict = image.getDict();
    if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue())
        return false;
    bool additive = true;
    const int n = components(dict.getKey("/ColorSpace"), &additive);
    if (n == 0)
        return false;
    std::vector<double> decode;
    QPDFObjectHandle before = dict.getKey("/Decode");
    if (before.isArray() && before.getArrayNItems() == 2 * n) {
        for (auto &item : before.aitems()) {
            double value = 0;
            if (!item.getValueAsNumber(value))
                return false;
            decode.push_back(value);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            decode.push_back(0);
            decode.push_back(1);
        }
    }
    // A sample decoded to d shows as d itself at full opacity: over white it shows as
    // a*d + (1 - a) where white is 1, a*d where white is 0 (CMYK's no ink).
    const double a = std::clamp(opacity, 0.0, 1.0);
    std::vector<QPDFObjectHandle> items;
    for (double d : decode)
        items.push_back(QPDFObjectHandle::newReal(additive ? a * d + (1.0 - a) : a * d, 6));
    dict.replaceKey("/Decode", QPDFObjectHandle::newArray(items));
    return true;
}
