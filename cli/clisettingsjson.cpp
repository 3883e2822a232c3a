#include "clisettingsjson.h"

#include "clioptions.h"

#include "model/backgroundconversion.h"
#include "model/backgroundparams.h"
#include "pdfcore/backgroundpicture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

using namespace BackgroundConversion;

namespace {

QByteArray quoted(const QString &text)
{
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

} // namespace

QByteArray CliSettingsJson::toJson(const BackgroundParams &record)
{
    // Written by hand to keep the keys in a reader's order rather than sorted.
    QList<QPair<QByteArray, QByteArray>> fields;
    const bool picture = record.sourceType == 1;
    fields << qMakePair(QByteArray("source"), quoted(picture ? QStringLiteral("image") : QStringLiteral("color")));
    if (picture) {
        if (!record.auxText.isEmpty())
            fields << qMakePair(QByteArray("file"), quoted(record.auxText.toQString()));
        if (const BackgroundPicture *p = BackgroundPicture::fromHandle(record.imageData)) {
            fields << qMakePair(QByteArray("imageWidth"), QByteArray::number(p->image().width()));
            fields << qMakePair(QByteArray("imageHeight"), QByteArray::number(p->image().height()));
        }
    }
    int r = 0, g = 0, b = 0;
    color(record, &r, &g, &b);
    fields << qMakePair(QByteArray("color"),
                        quoted(QStringLiteral("#%1%2%3")
                                   .arg(r, 2, 16, QLatin1Char('0'))
                                   .arg(g, 2, 16, QLatin1Char('0'))
                                   .arg(b, 2, 16, QLatin1Char('0'))
                                   .toUpper()));
    fields << qMakePair(QByteArray("rotation"), QByteArray::number(record.rotation));
    fields << qMakePair(QByteArray("opacity"), QByteArray::number(percentFromOpacity(record.opacity)));
    fields << qMakePair(QByteArray("scale"), QByteArray::number(percentFromScale(record.scale)));
    // Another tool may store an absolute size; then the percent is of the source's own size.
    fields << qMakePair(QByteArray("relativeScale"),
                        QByteArray(isRelativeScale(record.scale) ? "true" : "false"));
    fields << qMakePair(QByteArray("valign"), quoted(CliOptions::verticalAlignNames()[alignItem(record.verticalAlign)]));
    fields << qMakePair(QByteArray("halign"),
                        quoted(CliOptions::horizontalAlignNames()[alignItem(record.horizontalAlign)]));
    fields << qMakePair(QByteArray("voffset"), QByteArray::number(valueFromOffset(record.verticalOffset)));
    fields << qMakePair(QByteArray("hoffset"), QByteArray::number(valueFromOffset(record.horizontalOffset)));
    fields << qMakePair(QByteArray("unit"), quoted(CliOptions::unitNames()[unitItem(record.offsetUnit)]));
    fields << qMakePair(QByteArray("pages"), quoted(pagesText(record)));

    QByteArray out = "{\n";
    for (int i = 0; i < fields.size(); ++i) {
        out += "  \"" + fields[i].first + "\": " + fields[i].second;
        out += i + 1 < fields.size() ? ",\n" : "\n";
    }
    out += "}\n";
    return out;
}
