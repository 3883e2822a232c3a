// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/backgroundsettingscodec.h"

#include "record/backgroundparams.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Going through realText keeps exponents out of the number, which PDF syntax does not allow.
QPDFObjectHandle real(float value)
{
    return QPDFObjectHandle::newReal(BackgroundSettingsCodec::realText(double(value)));
}

QPDFObjectHandle integer(long long value)
{
    return QPDFObjectHandle::newInteger(value);
}

// A number as a float, when it is one a float can hold; a number beyond that range (a
// real of sixty digits, say) is refused rather than read as infinity.
bool toFloat(double v, float *out)
{
    // The range is tested before the conversion, because converting a double beyond float's range
    // is undefined behaviour.
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return false;
    *out = float(v);
    return true;
}

// A whole number as a T, when T can hold it.
template <class T>
bool toInt(double v, T *out)
{
    // Halves round upwards: 2.5 gives 3 and -2.5 gives -2. The limits apply to the rounded number,
    // so for an unsigned T -0.4 is accepted as 0 while -0.6 becomes -1 and is refused. The limits
    // of 32-bit types are exact as doubles; those of a 64-bit T would not be.
    const double rounded = std::floor(v + 0.5);
    if (!std::isfinite(v) || rounded < double(std::numeric_limits<T>::min())
        || rounded > double(std::numeric_limits<T>::max()))
        return false;
    *out = T(rounded);
    return true;
}

// *out is written only on success. fromPrivateDictionary relies on this: it ignores the result,
// and a missing or unusable entry leaves the default in place.
bool readFloat(QPDFObjectHandle dict, const char *key, float *out)
{
    double v = 0;
    return dict.getKey(key).getValueAsNumber(v) && toFloat(v, out);
}

template <class T>
bool readInt(QPDFObjectHandle dict, const char *key, T *out)
{
    QPDFObjectHandle value = dict.getKey(key);
    // Only a PDF integer is accepted here; a real such as 1.0 is refused, unlike in attrInt.
    if (!value.isInteger())
        return false;
    const long long v = value.getIntValue();
    // Compared as long long before narrowing, so that -1 for an unsigned field is refused instead
    // of wrapping round to a huge number.
    if (v < static_cast<long long>(std::numeric_limits<T>::min())
        || v > static_cast<long long>(std::numeric_limits<T>::max()))
        return false;
    *out = T(v);
    return true;
}

void readText(QPDFObjectHandle dict, const char *key, KWideString *out)
{
    QPDFObjectHandle value = dict.getKey(key);
    if (value.isString())
        *out = KWideString(QString::fromStdString(value.getUTF8Value()));
}

QString xmlNumber(double value)
{
    // At most six decimals and at least one: 0.5 gives "0.5" and 1 gives "1.0". realText differs
    // in writing 1 without a point.
    QString text = QString::number(value, 'f', 6);
    while (text.contains('.') && (text.endsWith('0')))
        text.chop(1);
    if (text.endsWith('.'))
        text.append('0');
    return text;
}

float attrFloat(const QXmlStreamAttributes &a, const char *name, float fallback)
{
    // A missing attribute reads as empty text, which does not parse, so it ends in the fallback
    // just as a malformed or oversized number does.
    bool ok = false;
    const double v = a.value(QLatin1String(name)).toDouble(&ok);
    float out = fallback;
    return ok && toFloat(v, &out) ? out : fallback;
}

template <class T>
T attrInt(const QXmlStreamAttributes &a, const char *name, T fallback)
{
    bool ok = false;
    // Some writers put "1.0" where an integer is meant.
    const double v = a.value(QLatin1String(name)).toDouble(&ok);
    // Rounded by toInt, so "1.0" gives 1; a number T cannot hold gives the fallback.
    T out = fallback;
    return ok && toInt(v, &out) ? out : fallback;
}

// Keep this list in step with BackgroundPlacement::pointsPerUnit: a unit missing here is replaced
// by the default in bringIntoRange before it can be used for placing.
bool isKnownUnit(uint32_t unit)
{
    switch (unit) {
    case OffsetUnitPoint:
    case OffsetUnitInch:
    case OffsetUnitMillimetre:
    case OffsetUnitCentimetre:
    case OffsetUnitPica:
    case OffsetUnitPercent:
        return true;
    default:
        return false;
    }
}

// `value` limited to low..high; a NaN gives `fallback`.
float limited(float value, float low, float high, float fallback)
{
    // NaN is tested first because clamp would pass it through, all its comparisons being false. An
    // infinity ends at the nearer limit.
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

} // namespace

std::string BackgroundSettingsCodec::realText(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0;
    QByteArray text = QByteArray::number(value, 'f', decimals);
    // Zeros are cut only after a decimal point; without this test, "100" written with no decimals
    // would shrink to "1". 2.500 becomes "2.5" and 3.000 becomes "3".
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    // A tiny negative value rounds to zero but keeps its sign: -0.0001 at three decimals is
    // "-0.000", trimmed to "-0".
    if (text == "-0")
        text = "0";
    return text.toStdString();
}

void BackgroundSettingsCodec::resetToDefaults(BackgroundParams *record)
{
    // Copied field by field, so a field not listed here keeps its value. A new setting has to be
    // added to the list, or both readers would leave the previous value in the record when the
    // input lacks it.
    const BackgroundParams d;
    record->sourceType = d.sourceType;
    record->auxText.clear();
    record->scale = d.scale;
    record->rotation = d.rotation;
    record->auxWord1 = d.auxWord1;
    record->opacity = d.opacity;
    record->auxWord2 = d.auxWord2;
    record->red = d.red;
    record->blue = d.blue;
    record->green = d.green;
    record->verticalAlign = d.verticalAlign;
    record->horizontalAlign = d.horizontalAlign;
    record->verticalOffset = d.verticalOffset;
    record->horizontalOffset = d.horizontalOffset;
    record->offsetUnit = d.offsetUnit;
    record->auxFlag1 = d.auxFlag1;
    record->auxFlag2 = d.auxFlag2;
    record->pageIndex1 = d.pageIndex1;
    record->pageIndex2 = d.pageIndex2;
    record->evenPages = d.evenPages;
    record->oddPages = d.oddPages;
    record->pageRangeText.clear();
}

void BackgroundSettingsCodec::bringIntoRange(BackgroundParams *r)
{
    // Source of the replacements below. Both readers finish with this method, so what they return
    // has passed these limits whatever the input held.
    const BackgroundParams d;
    // A kind this build does not know becomes a colour.
    if (r->sourceType > SourceTypePdfPage)
        r->sourceType = d.sourceType;
    // The size: finite and not zero, within 1 % and 1000 % of the page (or of the picture's
    // own size when positive), the range the dialog and the command line offer.
    if (!std::isfinite(r->scale) || r->scale == 0.0f)
        r->scale = d.scale;
    else if (r->scale < 0)
        r->scale = std::clamp(r->scale, -kScaleLimit, -kScaleMinimum);
    else
        r->scale = std::clamp(r->scale, kScaleMinimum, kScaleLimit);
    // Within -360..360 as the dialog keeps it; whole turns beyond change nothing.
    if (r->rotation < -360 || r->rotation > 360)
        r->rotation %= 360;
    r->opacity = limited(r->opacity, 0.0f, 1.0f, d.opacity);
    r->red = limited(r->red, 0.0f, 1.0f, d.red);
    r->green = limited(r->green, 0.0f, 1.0f, d.green);
    r->blue = limited(r->blue, 0.0f, 1.0f, d.blue);
    // 0 to 2 are the alignments in use; sourceToUser places 0 and 2 at the edges and anything else
    // in the centre.
    if (r->verticalAlign > 2)
        r->verticalAlign = d.verticalAlign;
    if (r->horizontalAlign > 2)
        r->horizontalAlign = d.horizontalAlign;
    if (!isKnownUnit(r->offsetUnit))
        r->offsetUnit = d.offsetUnit;
    // The limit applies to the bare number, whatever its unit, so the unit has no influence on it.
    r->verticalOffset = limited(r->verticalOffset, -kOffsetLimit, kOffsetLimit, d.verticalOffset);
    r->horizontalOffset = limited(r->horizontalOffset, -kOffsetLimit, kOffsetLimit, d.horizontalOffset);
    // Anything below -1 becomes -1. There is no upper limit, since the number of pages is not
    // known here.
    r->pageIndex1 = std::max(r->pageIndex1, -1);
    r->pageIndex2 = std::max(r->pageIndex2, -1);
    // Any non-zero flag becomes 1, so that the flags are written and compared in one form.
    r->evenPages = r->evenPages ? 1 : 0;
    r->oddPages = r->oddPages ? 1 : 0;
}

QPDFObjectHandle BackgroundSettingsCodec::toPrivateDictionary(const BackgroundParams &r)
{
    // A direct dictionary that belongs to no document yet; the caller has to put it somewhere. The
    // key names must match those in fromPrivateDictionary, where a key it does not find silently
    // leaves a default.
    QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
    // fromPrivateDictionary requires this key to be an integer but does not compare its value.
    d.replaceKey("/Version", integer(1));
    d.replaceKey("/SourceType", integer(r.sourceType));
    // toStdString gives UTF-8, the encoding newUnicodeString expects.
    d.replaceKey("/SourceName", QPDFObjectHandle::newUnicodeString(r.auxText.toQString().toStdString()));
    d.replaceKey("/Scale", real(r.scale));
    d.replaceKey("/Rotation", integer(r.rotation));
    // The aux fields get descriptive keys here. toXml uses matching attribute names, so the two
    // forms have to be changed together.
    d.replaceKey("/OnTop", integer(r.auxWord1));
    d.replaceKey("/Opacity", real(r.opacity));
    d.replaceKey("/TextAlign", integer(r.auxWord2));
    d.replaceKey("/Color", QPDFObjectHandle::newArray({real(r.red), real(r.green), real(r.blue)}));
    d.replaceKey("/VerticalAlign", integer(r.verticalAlign));
    d.replaceKey("/HorizontalAlign", integer(r.horizontalAlign));
    d.replaceKey("/VerticalOffset", real(r.verticalOffset));
    d.replaceKey("/HorizontalOffset", real(r.horizontalOffset));
    d.replaceKey("/Unit", integer(r.offsetUnit));
    d.replaceKey("/OnPrint", integer(r.auxFlag1));
    d.replaceKey("/OnScreen", integer(r.auxFlag2));
    d.replaceKey("/PageStart", integer(r.pageIndex1));
    d.replaceKey("/PageEnd", integer(r.pageIndex2));
    d.replaceKey("/EvenPages", integer(r.evenPages));
    d.replaceKey("/OddPages", integer(r.oddPages));
    d.replaceKey("/PageRange", QPDFObjectHandle::newUnicodeString(r.pageRangeText.toQString().toStdString()));
    return d;
}

bool BackgroundSettingsCodec::fromPrivateDictionary(QPDFObjectHandle d, BackgroundParams *r)
{
    // Tested before the reset, so a dictionary that is refused leaves *r as it was.
    if (!d.isDictionary() || !d.getKey("/Version").isInteger() || !d.getKey("/SourceType").isInteger())
        return false;
    // Defaults go in first because each read below overwrites its field only when the entry is
    // usable.
    resetToDefaults(r);
    readInt(d, "/SourceType", &r->sourceType);
    readText(d, "/SourceName", &r->auxText);
    readFloat(d, "/Scale", &r->scale);
    readInt(d, "/Rotation", &r->rotation);
    readInt(d, "/OnTop", &r->auxWord1);
    readFloat(d, "/Opacity", &r->opacity);
    readInt(d, "/TextAlign", &r->auxWord2);
    QPDFObjectHandle color = d.getKey("/Color");
    // The colour is taken whole or not at all: one bad component keeps all three defaults instead
    // of mixing them with what was read. Integers are accepted as well as reals.
    if (color.isArray() && color.getArrayNItems() == 3) {
        double v[3];
        float f[3];
        if (color.getArrayItem(0).getValueAsNumber(v[0]) && color.getArrayItem(1).getValueAsNumber(v[1])
            && color.getArrayItem(2).getValueAsNumber(v[2]) && toFloat(v[0], &f[0]) && toFloat(v[1], &f[1])
            && toFloat(v[2], &f[2])) {
            r->red = f[0];
            r->green = f[1];
            r->blue = f[2];
        }
    }
    readInt(d, "/VerticalAlign", &r->verticalAlign);
    readInt(d, "/HorizontalAlign", &r->horizontalAlign);
    readFloat(d, "/VerticalOffset", &r->verticalOffset);
    readFloat(d, "/HorizontalOffset", &r->horizontalOffset);
    readInt(d, "/Unit", &r->offsetUnit);
    readInt(d, "/OnPrint", &r->auxFlag1);
    readInt(d, "/OnScreen", &r->auxFlag2);
    readInt(d, "/PageStart", &r->pageIndex1);
    readInt(d, "/PageEnd", &r->pageIndex2);
    readInt(d, "/EvenPages", &r->evenPages);
    readInt(d, "/OddPages", &r->oddPages);
    readText(d, "/PageRange", &r->pageRangeText);
    // The reads above check only type and number range; a scale of 0 or an unknown unit gets
    // through them and is corrected here.
    bringIntoRange(r);
    return true;
}

QByteArray BackgroundSettingsCodec::toXml(const BackgroundParams &r, int sourcePage)
{
    // The convention keeps percent offsets as fractions of the page (-0.02 is -2 %).
    const double offsetFactor = r.offsetUnit == OffsetUnitPercent ? 0.01 : 1.0;
    // The writer appends straight to out. No document start is written, so the result is the bare
    // element without an XML declaration.
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartElement("BackgroundSettings");
    xml.writeAttribute("version", "8.0");
    if (r.sourceType == SourceTypePicture || r.sourceType == SourceTypePdfPage) {
        // Attributes written after writeEmptyElement belong to that element, until the next
        // element is started. Each group of attributes below therefore has to follow its own
        // element directly.
        xml.writeEmptyElement("SourceFile");
        xml.writeAttribute("type", "");
        xml.writeAttribute("name", r.auxText.toQString());
        // The page attribute is what tells a PDF page from a picture when fromXml reads this back,
        // so it is written for that kind alone. The number is at least 1.
        if (r.sourceType == SourceTypePdfPage)
            xml.writeAttribute("page", QString::number(std::max(sourcePage, 1)));
    }
    xml.writeEmptyElement("Scale");
    xml.writeAttribute("value", xmlNumber(r.scale));
    xml.writeEmptyElement("Rotation");
    xml.writeAttribute("value", QString::number(r.rotation));
    xml.writeEmptyElement("Opacity");
    xml.writeAttribute("value", xmlNumber(r.opacity));
    xml.writeEmptyElement("Location");
    xml.writeAttribute("ontop", QString::number(r.auxWord1));
    // Other kinds leave the colour out, and reading them back gives the default colour.
    if (r.sourceType == SourceTypeColour) {
        xml.writeEmptyElement("Color");
        xml.writeAttribute("r", xmlNumber(r.red));
        xml.writeAttribute("g", xmlNumber(r.green));
        xml.writeAttribute("b", xmlNumber(r.blue));
    }
    xml.writeEmptyElement("Alignment");
    xml.writeAttribute("vertalign", QString::number(r.verticalAlign));
    xml.writeAttribute("horizalign", QString::number(r.horizontalAlign));
    xml.writeAttribute("vertvalue", xmlNumber(r.verticalOffset * offsetFactor));
    xml.writeAttribute("horizvalue", xmlNumber(r.horizontalOffset * offsetFactor));
    xml.writeAttribute("unit", QString::number(r.offsetUnit));
    xml.writeAttribute("textalign", QString::number(r.auxWord2));
    xml.writeEmptyElement("Appearance");
    xml.writeAttribute("onprint", QString::number(r.auxFlag1));
    xml.writeAttribute("onscreen", QString::number(r.auxFlag2));
    // pageRangeText is not part of this form. After a round trip through XML it is empty; the
    // private dictionary does keep it.
    xml.writeEmptyElement("PageRange");
    xml.writeAttribute("start", QString::number(r.pageIndex1));
    xml.writeAttribute("end", QString::number(r.pageIndex2));
    xml.writeAttribute("even", QString::number(r.evenPages));
    xml.writeAttribute("odd", QString::number(r.oddPages));
    xml.writeEndElement();
    return out;
}

bool BackgroundSettingsCodec::fromXml(const QByteArray &bytes, BackgroundParams *r, bool *pictureSource)
{
    QXmlStreamReader xml(bytes);
    // The element is looked for at any depth, so a wrapper around it does no harm. atEnd() also
    // becomes true on a parse error, which ends the search.
    while (!xml.atEnd() && !(xml.isStartElement() && xml.name() == QLatin1String("BackgroundSettings")))
        xml.readNext();
    // Nothing has been written yet, so *r and *pictureSource stay as they were on failure.
    if (!xml.isStartElement())
        return false;
    resetToDefaults(r);
    bool picture = false;
    bool pdfPage = false;
    // Held apart from the record until the loop is done, since their meaning depends on the unit,
    // and it is known for certain only then.
    double vertValue = 0, horizValue = 0;
    // Visits the direct children in whatever order they come. A parse error ends the loop as well,
    // and the settings read up to that point are kept.
    while (xml.readNextStartElement()) {
        const QXmlStreamAttributes a = xml.attributes();
        const QString name = xml.name().toString();
        if (name == QLatin1String("SourceFile")) {
            // Set for both kinds of file, so *pictureSource is true for a PDF page too. Only the
            // presence of the page attribute separates them; its number is not handed back.
            picture = true;
            pdfPage = a.hasAttribute("page");
            r->auxText = KWideString(a.value("name").toString());
        } else if (name == QLatin1String("Scale")) {
            r->scale = attrFloat(a, "value", r->scale);
        } else if (name == QLatin1String("Rotation")) {
            r->rotation = attrInt<int32_t>(a, "value", r->rotation);
        } else if (name == QLatin1String("Opacity")) {
            r->opacity = attrFloat(a, "value", r->opacity);
        } else if (name == QLatin1String("Location")) {
            r->auxWord1 = attrInt<uint32_t>(a, "ontop", r->auxWord1);
        } else if (name == QLatin1String("Color")) {
            r->red = attrFloat(a, "r", r->red);
            r->green = attrFloat(a, "g", r->green);
            r->blue = attrFloat(a, "b", r->blue);
        } else if (name == QLatin1String("Alignment")) {
            r->verticalAlign = attrInt<uint32_t>(a, "vertalign", r->verticalAlign);
            r->horizontalAlign = attrInt<uint32_t>(a, "horizalign", r->horizontalAlign);
            vertValue = attrFloat(a, "vertvalue", 0);
            horizValue = attrFloat(a, "horizvalue", 0);
            r->offsetUnit = attrInt<uint32_t>(a, "unit", r->offsetUnit);
            r->auxWord2 = attrInt<uint32_t>(a, "textalign", r->auxWord2);
        } else if (name == QLatin1String("Appearance")) {
            r->auxFlag1 = attrInt<uint32_t>(a, "onprint", r->auxFlag1);
            r->auxFlag2 = attrInt<uint32_t>(a, "onscreen", r->auxFlag2);
        } else if (name == QLatin1String("PageRange")) {
            r->pageIndex1 = attrInt<int32_t>(a, "start", r->pageIndex1);
            r->pageIndex2 = attrInt<int32_t>(a, "end", r->pageIndex2);
            r->evenPages = attrInt<uint32_t>(a, "even", r->evenPages);
            r->oddPages = attrInt<uint32_t>(a, "odd", r->oddPages);
        }
        // Moves to the end of this child, unknown ones included. Without it the next call would
        // meet the child's own end tag, return false and end the loop early.
        xml.skipCurrentElement();
    }
    // Undoes the fraction toXml writes for percent: -0.02 becomes -2 again.
    const double offsetFactor = r->offsetUnit == OffsetUnitPercent ? 100.0 : 1.0;
    // Multiplied and limited as a double, because a huge percent value times 100 may no longer fit
    // a float.
    r->verticalOffset = float(std::clamp(vertValue * offsetFactor, -double(kOffsetLimit), double(kOffsetLimit)));
    r->horizontalOffset = float(std::clamp(horizValue * offsetFactor, -double(kOffsetLimit), double(kOffsetLimit)));
    // The kind follows from SourceFile alone: none means a colour, even when there is no Color
    // element, and a Color element beside a file does not change the kind.
    r->sourceType = pdfPage ? SourceTypePdfPage : picture ? SourceTypePicture : SourceTypeColour;
    bringIntoRange(r);
    // The caller may pass null when it does not need to know.
    if (pictureSource)
        *pictureSource = picture;
    return true;
}
