// SPDX-License-Identifier: GPL-3.0-or-later
// The command line as a user may type it: one argument per line of the input, and after
// a NUL byte the JSON of a --settings file. An option set that parses must fill a record
// inside the record's rules, and the JSON `show` prints for that record, read back with
// --settings, must give the same record; one that does not parse must say why in one line.
#include "fuzzsupport.h"

#include "clioptions.h"
#include "clirecordfiller.h"
#include "clisettingsjson.h"

#include "record/backgroundparams.h"
#include "record/pagerangetext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

namespace {

bool whole(float value)
{
    return std::isfinite(value) && std::nearbyint(value) == value;
}

// What the record promises after a fill, as the dialog's controls would give it.
QString brokenRule(const BackgroundParams &r)
{
    const std::initializer_list<uint32_t> units{0, 1, 2, 3, 4, 10};
    if (!(r.scale >= -10.0f && r.scale <= -0.0099f))
        return QStringLiteral("scale %1").arg(r.scale);
    if (r.rotation < -360 || r.rotation > 360)
        return QStringLiteral("rotation %1").arg(r.rotation);
    if (!(r.opacity >= 0.0f && r.opacity <= 1.0f))
        return QStringLiteral("opacity %1").arg(r.opacity);
    for (float channel : {r.red, r.green, r.blue}) {
        if (!(channel >= 0.0f && channel <= 1.0f))
            return QStringLiteral("colour channel %1").arg(channel);
    }
    if (r.verticalAlign > 2 || r.horizontalAlign > 2)
        return QStringLiteral("alignment %1/%2").arg(r.verticalAlign).arg(r.horizontalAlign);
    for (float offset : {r.verticalOffset, r.horizontalOffset}) {
        if (!whole(offset) || std::fabs(offset) > 1000.0f)
            return QStringLiteral("offset %1").arg(offset);
    }
    if (std::find(units.begin(), units.end(), r.offsetUnit) == units.end())
        return QStringLiteral("unit %1").arg(r.offsetUnit);
    if (r.pageRangeText.toQString().isEmpty() && r.evenPages == 0 && r.oddPages == 0)
        return QStringLiteral("no pages");
    return QString();
}

QString g_settings; // the fuzzed --settings file
QString g_shown;    // show's JSON of the filled record

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        FuzzSupport::fault(QStringLiteral("cannot write %1").arg(path));
}

QString fieldsOf(const BackgroundParams &r)
{
    return QStringLiteral("scale %1 rotation %2 opacity %3 rgb %4/%5/%6 align %7/%8 offsets %9/%10 unit %11 "
                          "even %12 odd %13 pages \"%14\"")
        .arg(r.scale)
        .arg(r.rotation)
        .arg(r.opacity)
        .arg(r.red)
        .arg(r.green)
        .arg(r.blue)
        .arg(r.verticalAlign)
        .arg(r.horizontalAlign)
        .arg(r.verticalOffset)
        .arg(r.horizontalOffset)
        .arg(r.offsetUnit)
        .arg(r.evenPages)
        .arg(r.oddPages)
        .arg(r.pageRangeText.toQString());
}

// The settings show prints for `record`, given back to an add: the same record again.
void checkShownSettingsReadBack(const BackgroundParams &record, int pageCount, const QString &commandLine)
{
    writeFile(g_shown, CliSettingsJson::toJson(record, CliSettingsJson::Source()));
    CliOptions again;
    QString error;
    if (!again.parse({QStringLiteral("add"), QStringLiteral("in.pdf"), QStringLiteral("--settings"), g_shown}, &error))
        FuzzSupport::fault(QStringLiteral("show's settings of \"%1\" are refused: %2").arg(commandLine, error));
    BackgroundParams back;
    CliRecordFiller::apply(again, pageCount, back);
    if (fieldsOf(back) != fieldsOf(record))
        FuzzSupport::fault(QStringLiteral("\"%1\" gives %2, its shown settings %3")
                               .arg(commandLine, fieldsOf(record), fieldsOf(back)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::quietQt();
    static QCoreApplication app(*argc, *argv);
    g_settings = QDir(FuzzSupport::scratchFolder()).filePath(QStringLiteral("settings.json"));
    g_shown = QDir(FuzzSupport::scratchFolder()).filePath(QStringLiteral("shown.json"));
    const char *seeds[][2] = {
        {"add-color", "add\nin.pdf\n-o\nout.pdf\n--color\nff8800\n--opacity\n60\n--pages\nodd"},
        {"add-image", "add\nin.pdf\n--image\nlogo.png\n--scale\n50\n--rotate\n30\n--valign\ntop\n--voffset\n-2"},
        {"update", "update\nout.pdf\n--opacity\n30\n--unit\npercent\n--hoffset\n1000"},
        {"remove", "remove\nout.pdf\n--pages\n1-3,7,9-5"},
        {"show", "show\nout.pdf"},
        {"equals", "add\nin.pdf\n--color=0000ff\n--halign=right\n--pages=2\xEF\xBC\x8C"
                   "4"},
        {"edges", "add\nin.pdf\n--scale\n1000\n--rotate\n-360\n--opacity\n0\n--voffset\n-1000\n--unit\npoint"},
        {"help", "--help"},
    };
    BackgroundParams shown;
    shown.rotation = 45;
    shown.opacity = 0.35f;
    shown.offsetUnit = OffsetUnitPercent;
    shown.verticalOffset = -7;
    shown.pageRangeText = KWideString(QStringLiteral("2-4,1"));
    FuzzSupport::writeSeed("settings-shown", QByteArray("add\nin.pdf\n--opacity\n80") + '\0'
                                                 + CliSettingsJson::toJson(shown, CliSettingsJson::Source()));
    FuzzSupport::writeSeed("settings-odd",
                           QByteArray("update\nin.pdf") + '\0'
                               + "{\"opacity\": 1e39, \"rotation\": -0, \"pages\": \"1--2\", \"unit\": 7}");
    for (const auto &seed : seeds)
        FuzzSupport::writeSeed(seed[0], QByteArray(seed[1]));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytesOf(data, size);
    const int nul = input.indexOf('\0');
    QStringList arguments = QString::fromUtf8(nul < 0 ? input : input.left(nul)).split(QLatin1Char('\n'));
    if (nul >= 0) {
        writeFile(g_settings, input.mid(nul + 1));
        arguments << QStringLiteral("--settings") << g_settings;
    }
    const QString commandLine = arguments.join(QLatin1Char(' '));
    CliOptions options;
    QString error;
    if (!options.parse(arguments, &error)) {
        if (error.isEmpty() || error.contains(QLatin1Char('\n')))
            FuzzSupport::fault(QStringLiteral("a refused command line gives the message \"%1\"").arg(error));
        return 0;
    }
    if (options.command != CliOptions::Command::Add && options.command != CliOptions::Command::Update)
        return 0;
    // A document as long as the list asks for, but not so long that a range of a
    // million pages makes the fuzzer slow.
    const int lastPage = PageRangeText::highestPage(options.pageText);
    if (lastPage > 5000)
        return 0;
    const int pageCount = qMax(lastPage, 1 + int(size % 7));
    BackgroundParams record;
    CliRecordFiller::apply(options, pageCount, record);
    const QString broken = brokenRule(record);
    if (!broken.isEmpty())
        FuzzSupport::fault(QStringLiteral("\"%1\" fills a record with %2").arg(commandLine, broken));
    // The pages the command line hands the core: those of a text the document takes.
    PageIndexList pages;
    if (!options.pageText.isEmpty() && !PageRangeText::isValid(options.pageText, pageCount, &pages))
        return 0; // refused with a message once the document's page count is known
    for (int32_t index : pages) {
        if (index < 0 || index >= pageCount)
            FuzzSupport::fault(
                QStringLiteral("page index %1 of %2 pages from \"%3\"").arg(index).arg(pageCount).arg(commandLine));
    }
    // A picture or PDF source names a file the read-back would need; colours say it all.
    if (!options.image && !options.pdf && record.sourceType == SourceTypeColour)
        checkShownSettingsReadBack(record, pageCount, commandLine);
    return 0;
}
