#include "clioptions.h"

#include <QRegularExpression>
#include <QSet>

namespace {

struct IntRange
{
    int low;
    int high;
};

bool readInt(const QString &name, const QString &value, IntRange range, std::optional<int> *out, QString *error)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok || v < range.low || v > range.high) {
        *error = QStringLiteral("%1 wants a whole number from %2 to %3, not \"%4\"")
                     .arg(name)
                     .arg(range.low)
                     .arg(range.high)
                     .arg(value);
        return false;
    }
    *out = v;
    return true;
}

bool readChoice(const QString &name, const QString &value, const QStringList &choices, std::optional<int> *out,
                QString *error)
{
    const int item = choices.indexOf(value.toLower());
    if (item < 0) {
        *error = QStringLiteral("%1 wants one of %2, not \"%3\"").arg(name, choices.join(QLatin1Char('|')), value);
        return false;
    }
    *out = item;
    return true;
}

const QSet<QString> &settingOptions()
{
    static const QSet<QString> names = {
        QStringLiteral("--color"),   QStringLiteral("--image"),   QStringLiteral("--rotate"),
        QStringLiteral("--opacity"), QStringLiteral("--scale"),   QStringLiteral("--valign"),
        QStringLiteral("--halign"),  QStringLiteral("--voffset"), QStringLiteral("--hoffset"),
        QStringLiteral("--unit")};
    return names;
}

const QSet<QString> &valueOptions()
{
    static const QSet<QString> names = settingOptions()
                                       + QSet<QString>{QStringLiteral("--pages"), QStringLiteral("--password"),
                                                       QStringLiteral("-o"), QStringLiteral("--output")};
    return names;
}

} // namespace

const QStringList &CliOptions::unitNames()
{
    static const QStringList names = {QStringLiteral("cm"),   QStringLiteral("inch"), QStringLiteral("percent"),
                                      QStringLiteral("mm"),   QStringLiteral("pica"), QStringLiteral("point")};
    return names;
}

const QStringList &CliOptions::verticalAlignNames()
{
    static const QStringList names = {QStringLiteral("top"), QStringLiteral("center"), QStringLiteral("bottom")};
    return names;
}

const QStringList &CliOptions::horizontalAlignNames()
{
    static const QStringList names = {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")};
    return names;
}

QString CliOptions::usageLine()
{
    return QStringLiteral("usage: pdfbackground add|update|remove|show IN.pdf [-o OUT.pdf] [options]");
}

QString CliOptions::helpText()
{
    return usageLine() + QStringLiteral(R"(

Puts a background (a colour or a picture) under the content of PDF pages, replaces
it, removes it or shows its settings.

Commands:
  add      put a new background on the pages; a background the file already has
           is replaced, and every setting not given takes its default
  update   change the file's background; every setting not given keeps its
           current value (exit 1 when there is none)
  remove   take the background off the pages (exit 1 when there is none)
  show     print the background's settings as JSON (exit 1 when there is none)

Options:
  -o, --output FILE   write to FILE instead of back to IN.pdf (may name IN.pdf;
                      the file is replaced only once it is completely written)
  --password PW       a user or owner password of an encrypted input
  --pages all|odd|even|LIST
                      the pages that take the background, or whose background is
                      removed; LIST like 1,3,5-9 (page numbers from 1; "，" and
                      "—" are accepted as comma and dash)   [default: all]
  --color RRGGBB      a solid colour, e.g. ff8800 or #ff8800  [default: ffffff]
  --image FILE        a picture (up to 20 MiB, any format Qt reads)
  --rotate DEG        -360..360, counter-clockwise            [default: 0]
  --opacity PCT       0..100                                  [default: 100]
  --scale PCT         1..1000, size relative to the page      [default: 100]
  --valign top|center|bottom                                  [default: center]
  --halign left|center|right                                  [default: center]
  --voffset N         -1000..1000, upward                     [default: 0]
  --hoffset N         -1000..1000, rightward                  [default: 0]
  --unit cm|inch|percent|mm|pica|point
                      unit of both offsets; percent is of the page's height
                      (vertical) or width (horizontal)        [default: cm]
  -h, --help          show this text

Exit status: 0 done; 1 no background to show, update or remove; 2 usage error;
3 unreadable, damaged or protected input, unusable picture or unwritable output.
A progress bar is drawn on stderr when it is a terminal.
)");
}

bool CliOptions::parse(const QStringList &arguments, QString *error)
{
    QStringList positional;
    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            command = Command::Help;
            return true;
        }
        QString name = arg;
        QString value;
        bool hasValue = false;
        const int eq = arg.indexOf(QLatin1Char('='));
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
            hasValue = true;
        }
        if (!valueOptions().contains(name)) {
            *error = QStringLiteral("unknown option \"%1\"").arg(name);
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("%1 needs a value").arg(name);
                return false;
            }
            value = arguments[++i];
        }
        if (!takeOption(name, value, error))
            return false;
    }

    if (positional.isEmpty()) {
        *error = QStringLiteral("no command given");
        return false;
    }
    static const QStringList commands = {QStringLiteral("add"), QStringLiteral("update"), QStringLiteral("remove"),
                                         QStringLiteral("show")};
    const int c = commands.indexOf(positional[0]);
    if (c < 0) {
        *error = QStringLiteral("unknown command \"%1\" (add, update, remove or show)").arg(positional[0]);
        return false;
    }
    command = Command(c);
    if (positional.size() < 2) {
        *error = QStringLiteral("%1 needs an input PDF").arg(positional[0]);
        return false;
    }
    if (positional.size() > 2) {
        *error = QStringLiteral("unexpected argument \"%1\"").arg(positional[2]);
        return false;
    }
    input = positional[1];
    if (color && image) {
        *error = QStringLiteral("--color and --image exclude each other");
        return false;
    }
    return checkApplies(error);
}

bool CliOptions::takeOption(const QString &name, const QString &value, QString *error)
{
    if (settingOptions().contains(name) && !m_settingNames.contains(name))
        m_settingNames << name;
    if (name == QLatin1String("-o") || name == QLatin1String("--output")) {
        if (value.isEmpty()) {
            *error = QStringLiteral("%1 needs a file name").arg(name);
            return false;
        }
        output = value;
        m_outputGiven = true;
        return true;
    }
    if (name == QLatin1String("--password")) {
        password = value;
        return true;
    }
    if (name == QLatin1String("--color")) {
        static const QRegularExpression hex(QStringLiteral("^#?([0-9a-fA-F]{2})([0-9a-fA-F]{2})([0-9a-fA-F]{2})$"));
        const QRegularExpressionMatch m = hex.match(value);
        if (!m.hasMatch()) {
            *error = QStringLiteral("--color wants six hexadecimal digits RRGGBB, not \"%1\"").arg(value);
            return false;
        }
        color = Rgb{m.captured(1).toInt(nullptr, 16), m.captured(2).toInt(nullptr, 16),
                    m.captured(3).toInt(nullptr, 16)};
        return true;
    }
    if (name == QLatin1String("--image")) {
        if (value.isEmpty()) {
            *error = QStringLiteral("--image needs a file name");
            return false;
        }
        image = value;
        return true;
    }
    if (name == QLatin1String("--rotate"))
        return readInt(name, value, {-360, 360}, &rotation, error);
    if (name == QLatin1String("--opacity"))
        return readInt(name, value, {0, 100}, &opacityPercent, error);
    if (name == QLatin1String("--scale"))
        return readInt(name, value, {1, 1000}, &scalePercent, error);
    if (name == QLatin1String("--voffset"))
        return readInt(name, value, {-1000, 1000}, &verticalOffset, error);
    if (name == QLatin1String("--hoffset"))
        return readInt(name, value, {-1000, 1000}, &horizontalOffset, error);
    if (name == QLatin1String("--valign"))
        return readChoice(name, value, verticalAlignNames(), &verticalAlignItem, error);
    if (name == QLatin1String("--halign"))
        return readChoice(name, value, horizontalAlignNames(), &horizontalAlignItem, error);
    if (name == QLatin1String("--unit"))
        return readChoice(name, value, unitNames(), &unitItem, error);
    if (name == QLatin1String("--pages")) {
        const QString lower = value.toLower();
        if (lower == QLatin1String("all"))
            pageKind = ApplyAllPages;
        else if (lower == QLatin1String("odd"))
            pageKind = ApplyOddPages;
        else if (lower == QLatin1String("even"))
            pageKind = ApplyEvenPages;
        else if (pageList.parse(value, error))
            pageKind = ApplyCustomPages;
        else
            return false;
        return true;
    }
    *error = QStringLiteral("unknown option \"%1\"").arg(name);
    return false;
}

bool CliOptions::checkApplies(QString *error) const
{
    if (command == Command::Show) {
        if (m_outputGiven || pageKind || hasSettings()) {
            const QString given = m_outputGiven ? QStringLiteral("-o")
                                  : pageKind    ? QStringLiteral("--pages")
                                                : m_settingNames.first();
            *error = QStringLiteral("%1 does not apply to show, which changes nothing").arg(given);
            return false;
        }
    }
    if (command == Command::Remove && hasSettings()) {
        *error = QStringLiteral("%1 does not apply to remove").arg(m_settingNames.first());
        return false;
    }
    return true;
}
