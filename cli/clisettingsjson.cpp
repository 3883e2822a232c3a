// SPDX-License-Identifier: GPL-3.0-or-later
#include "clisettingsjson.h"

#include "clioptions.h"
#include "clioptiontable.h"

#include "record/backgroundconversion.h"
#include "record/backgroundparams.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

using namespace BackgroundConversion;

namespace {

using Id = CliOptionId;

// Keys that describe, but set nothing.
const char *const kInputKey = "input";
const char *const kSourceKey = "source";
const char *const kWidthKey = "imageWidth";
const char *const kHeightKey = "imageHeight";
const char *const kRelativeKey = "relativeScale";

// Taking the name from the option table keeps the written keys equal to those fromJson() looks up
// there.
QByteArray key(Id id)
{
    return QByteArray(CliOptionTable::entry(id).settingKey);
}

QByteArray quoted(const QString &text)
{
    // QJsonDocument holds an array or an object, not a bare string, so the text is wrapped in an
    // array of one and the two brackets are cut off. The text a"b becomes ["a\"b"] and then
    // "a\"b", with the escaping done by Qt.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QString pagesText(const BackgroundParams &record)
{
    switch (pageSelection(record)) {
    case ApplyCustomPages:
        return record.pageRangeText.toQString();
    case ApplyOddPages:
        return QStringLiteral("odd");
    case ApplyEvenPages:
        return QStringLiteral("even");
    case ApplyAllPages:
    default:
        return QStringLiteral("all");
    }
}

QString colorText(const BackgroundParams &record)
{
    int r = 0, g = 0, b = 0;
    color(record, &r, &g, &b);
    // Each part is padded to two hex digits, so 255, 128, 0 gives #FF8000 and a zero does not
    // shorten the text.
    return QStringLiteral("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// A JSON value as it would be written after its option.
bool optionText(const QJsonValue &value, QString *text)
{
    if (value.isString()) {
        *text = value.toString();
        return true;
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        // A whole number within qint64 is written as one; any other (1e39 too) as a real,
        // which the option then refuses with its range.
        const bool whole = std::fabs(number) < 9.0e18 && number == std::trunc(number);
        *text = whole ? QString::number(qint64(number)) : QString::number(number);
        return true;
    }
    // Booleans, null, arrays and objects have no option text.
    return false;
}

} // namespace

QByteArray CliSettingsJson::toJson(const BackgroundParams &record, const Source &source, const QString &input)
{
    // Written by hand to keep the keys in a reader's order rather than sorted.
    QList<QPair<QByteArray, QByteArray>> fields;
    // The test is for null, not empty: an empty but non-null input still gets its key and the
    // one-line form.
    if (!input.isNull())
        fields << qMakePair(QByteArray(kInputKey), quoted(input));
    const bool picture = record.sourceType == SourceTypePicture;
    // A PDF page whose file is not known sets neither flag and is therefore written as "color".
    const bool pdf = record.sourceType == SourceTypePdfPage && !source.pdfFile.isEmpty();
    fields << qMakePair(QByteArray(kSourceKey), quoted(pdf       ? QStringLiteral("pdf")
                                                       : picture ? QStringLiteral("image")
                                                                 : QStringLiteral("color")));
    if (pdf) {
        fields << qMakePair(key(Id::Pdf), quoted(source.pdfFile));
        // Mapping 0 writes a page number; the others are shifted by one, so mapping 1 takes the
        // first name in the list.
        if (source.pdfMapping == 0)
            fields << qMakePair(key(Id::PdfPage), QByteArray::number(source.pdfPage));
        else
            fields << qMakePair(key(Id::PdfPages), quoted(CliOptions::pdfMappingNames()[source.pdfMapping - 1]));
    }
    if (picture) {
        if (!record.auxText.isEmpty())
            fields << qMakePair(key(Id::Image), quoted(record.auxText.toQString()));
        // A default QSize is invalid, so a caller that knows no size gets no width and height
        // keys.
        if (source.pictureSize.isValid()) {
            fields << qMakePair(QByteArray(kWidthKey), QByteArray::number(source.pictureSize.width()));
            fields << qMakePair(QByteArray(kHeightKey), QByteArray::number(source.pictureSize.height()));
        }
    }
    // From here on the fields are written for each kind of source, so a picture's record shows its
    // colour too.
    fields << qMakePair(key(Id::Color), quoted(colorText(record)));
    fields << qMakePair(key(Id::Rotate), QByteArray::number(record.rotation));
    fields << qMakePair(key(Id::Opacity), QByteArray::number(percentFromOpacity(record.opacity)));
    fields << qMakePair(key(Id::Scale), QByteArray::number(percentFromScale(record.scale)));
    // Another tool may store an absolute size; then the percent is of the source's own size.
    fields << qMakePair(QByteArray(kRelativeKey), QByteArray(isRelativeScale(record.scale) ? "true" : "false"));
    // The stored alignment is turned into a list index, the reverse of what CliRecordFiller does
    // with alignFromItem().
    fields << qMakePair(key(Id::Valign), quoted(CliOptions::verticalAlignNames()[alignItem(record.verticalAlign)]));
    fields << qMakePair(key(Id::Halign), quoted(CliOptions::horizontalAlignNames()[alignItem(record.horizontalAlign)]));
    fields << qMakePair(key(Id::Voffset), QByteArray::number(valueFromOffset(record.verticalOffset)));
    fields << qMakePair(key(Id::Hoffset), QByteArray::number(valueFromOffset(record.horizontalOffset)));
    fields << qMakePair(key(Id::Unit), quoted(CliOptions::unitNames()[unitItem(record.offsetUnit)]));
    fields << qMakePair(key(Id::Pages), quoted(pagesText(record)));

    const bool oneLine = !input.isNull();
    QByteArray out = oneLine ? "{" : "{\n";
    for (int i = 0; i < fields.size(); ++i) {
        // The values are finished JSON by now, quotes included, so they are joined as they are;
        // quoting them again would break them. A field in the long form reads: two spaces,
        // "source": "image".
        out += (oneLine ? "\"" : "  \"") + fields[i].first + "\": " + fields[i].second;
        if (i + 1 < fields.size())
            out += oneLine ? ", " : ",\n";
    }
    out += oneLine ? "}\n" : "\n}\n";
    return out;
}

// Text that is not a JSON object leaves *settings untouched. An error found later, in a key or
// value, leaves it partly filled, so callers must not use it after false.
bool CliSettingsJson::fromJson(const QByteArray &json, Settings *settings, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                              : QStringLiteral("not a JSON object");
        return false;
    }
    const QJsonObject object = document.object();
    *settings = Settings();
    // QJsonObject iterates in sorted key order, whatever order the text had, and the values are
    // collected in that order.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString name = it.key();
        if (name == QLatin1String(kInputKey) || name == QLatin1String(kWidthKey) || name == QLatin1String(kHeightKey))
            continue;
        if (name == QLatin1String(kSourceKey)) {
            settings->picture = it.value().toString() == QLatin1String("image");
            settings->pdf = it.value().toString() == QLatin1String("pdf");
            // toString() gives an empty string for a value that is not text, so a number or null
            // here is refused as well.
            if (!settings->picture && !settings->pdf && it.value().toString() != QLatin1String("color")) {
                *error = QStringLiteral("\"%1\" is image, pdf or color").arg(name);
                return false;
            }
            continue;
        }
        if (name == QLatin1String(kRelativeKey)) {
            // toBool() would quietly turn 1 or "true" into false, hence the check of the type
            // first.
            if (!it.value().isBool()) {
                *error = QStringLiteral("\"%1\" is true or false").arg(name);
                return false;
            }
            settings->relativeScale = it.value().toBool();
            continue;
        }
        QString text;
        // The key is checked before its value, so a misspelt key is reported as unknown even when
        // its value has an unusable type.
        if (!CliOptionTable::findSettingKey(name)) {
            *error = QStringLiteral("unknown key \"%1\"").arg(name);
            return false;
        }
        if (!optionText(it.value(), &text)) {
            *error = QStringLiteral("\"%1\" is neither text nor a number").arg(name);
            return false;
        }
        // Only the form was checked; the text is passed on without a look at its range.
        settings->values << qMakePair(name, text);
    }
    return true;
}
