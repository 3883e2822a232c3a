// The command line as a user may type it: one argument per line of the input. An
// option set that parses must fill a record inside the record's rules and give JSON
// that reads back; one that does not must say why in one line.
#include "fuzzsupport.h"

#include "clioptions.h"
#include "clirecordfiller.h"
#include "clisettingsjson.h"

#include "model/backgroundparams.h"

#include <QCoreApplication>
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::quietQt();
    static QCoreApplication app(*argc, *argv);
    const char *seeds[][2] = {
        {"add-color", "add\nin.pdf\n-o\nout.pdf\n--color\nff8800\n--opacity\n60\n--pages\nodd"},
        {"add-image", "add\nin.pdf\n--image\nlogo.png\n--scale\n50\n--rotate\n30\n--valign\ntop\n--voffset\n-2"},
        {"update", "update\nout.pdf\n--opacity\n30\n--unit\npercent\n--hoffset\n1000"},
        {"remove", "remove\nout.pdf\n--pages\n1-3,7,9-5"},
        {"show", "show\nout.pdf"},
        {"equals", "add\nin.pdf\n--color=0000ff\n--halign=right\n--pages=2\xEF\xBC\x8C" "4"},
        {"edges", "add\nin.pdf\n--scale\n1000\n--rotate\n-360\n--opacity\n0\n--voffset\n-1000\n--unit\npoint"},
        {"help", "--help"},
    };
    for (const auto &seed : seeds)
        FuzzSupport::writeSeed(seed[0], QByteArray(seed[1]));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList arguments = QString::fromUtf8(FuzzSupport::bytesOf(data, size)).split(QLatin1Char('\n'));
    CliOptions options;
    QString error;
    if (!options.parse(arguments, &error)) {
        if (error.isEmpty() || error.contains(QLatin1Char('\n')))
            FuzzSupport::fault(QStringLiteral("a refused command line gives the message \"%1\"").arg(error));
        return 0;
    }
    if (options.command == CliOptions::Command::Help || options.command == CliOptions::Command::Show)
        return 0;
    // A document as long as the list asks for, but not so long that a range of a
    // million pages makes the fuzzer slow.
    const int lastPage = options.pageList.lastPage();
    if (lastPage > 5000)
        return 0;
    const int pageCount = qMax(lastPage, 1 + int(size % 7));
    BackgroundParams record;
    CliRecordFiller::apply(options, pageCount, record);
    const QString broken = brokenRule(record);
    if (!broken.isEmpty())
        FuzzSupport::fault(QStringLiteral("\"%1\" fills a record with %2").arg(arguments.join(' '), broken));
    for (int32_t index : options.pageList.indices()) {
        if (index < 0 || index >= pageCount)
            FuzzSupport::fault(QStringLiteral("page index %1 of %2 pages from \"%3\"")
                                   .arg(index).arg(pageCount).arg(arguments.join(' ')));
    }
    QJsonParseError parsed;
    const QJsonDocument json = QJsonDocument::fromJson(CliSettingsJson::toJson(record), &parsed);
    if (parsed.error != QJsonParseError::NoError || !json.isObject())
        FuzzSupport::fault(QStringLiteral("the settings of \"%1\" give JSON that does not read back: %2")
                               .arg(arguments.join(' '), parsed.errorString()));
    return 0;
}
