// SPDX-License-Identifier: GPL-3.0-or-later
#include "clioptions.h"

#include "clisettingsjson.h"

#include "record/pagerangetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cstdio>
#include <filesystem>

namespace {

using Id = CliOptionId;

// Turns the command line into a checked set of options, and builds the usage and help texts. The
// arguments are first split into options and plain words; the plain words give the command and the
// inputs, a list file adds further inputs, and checks of combinations follow. A settings file is
// merged after that, because it must see which values the command line has already set. Its values
// pass through the same takeOption as the arguments, so both obey the same ranges. The first step
// that fails puts its reason in *error and ends the parse, leaving the fields set so far as they
// are.
constexpr qint64 kSettingsReadLimit = qint64(64) << 20;

// What a path names when it is no regular file, in words for a message; empty for a
// regular file or a link to one, and for a path that does not exist (the open says so).
// Asked before a file is opened: a named pipe would block the open, a device never ends.
QString notARegularFile(const QString &path)
{
    namespace fs = std::filesystem;
    // With an error_code, status() reports a failure through its result instead of throwing. A
    // path that cannot be examined then comes back as `none` or `not_found` and gives an empty
    // answer, so the later open states the reason.
    std::error_code error;
    switch (fs::status(fs::path(QFile::encodeName(path).toStdString()), error).type()) {
    case fs::file_type::regular:
    case fs::file_type::not_found:
    case fs::file_type::none:
        return QString();
    case fs::file_type::directory:
        return QStringLiteral("is a folder, not a file");
    case fs::file_type::fifo:
        return QStringLiteral("is a named pipe, not a file");
    case fs::file_type::character:
    case fs::file_type::block:
        return QStringLiteral("is a device, not a file");
    default:
        return QStringLiteral("is not a regular file");
    }
}

// Both ends are allowed values: {1, 1024} accepts 1 and 1024 and refuses 0 and 1025.
struct IntRange
{
    int low;
    int high;
};

// Text that is no number, such as "12x" or an empty value, and a number too large for int both
// clear `ok` and get the same message as one out of range. *out is written on success alone, so a
// refused value leaves the earlier one in place.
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

// Stores the position of the word in `choices`, not the word: with the choices a, b and c, "B"
// gives 1. The value is lowered but the choices are not, so they have to be in lower case to
// match.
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

// Splits the value name in the option table at each bar. The order of the words there fixes the
// numbers readChoice stores, so reordering them changes what a stored item means.
QStringList choicesOf(Id id)
{
    return QString::fromLatin1(CliOptionTable::entry(id).valueName).split(QLatin1Char('|'));
}

// The page list has a settings key too but is left out here, since checkApplies refuses the names
// collected through this test for remove, and remove may be limited to some pages. Code that needs
// to know whether pages were given asks pageKind instead.
bool isSetting(const CliOptionEntry &entry)
{
    return entry.settingKey && entry.id != Id::Pages;
}

// An entry without a value name takes no value, so takeArguments must not consume the word after
// it.
bool isSwitch(const CliOptionEntry &entry)
{
    return !entry.valueName;
}

// Lines of a list file, each one path exactly as written; empty lines are skipped. A
// line that is not text in the system's encoding would name another file: refused.
bool pathLines(const QByteArray &bytes, QStringList *paths, QString *error)
{
    // The bytes "a.pdf\r\nb.pdf\n" split into "a.pdf\r", "b.pdf" and an empty piece: the first
    // loses its carriage return, the last is skipped, and two paths remain.
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QString path = QFile::decodeName(line);
        // Bytes that are invalid in the encoding do not survive decoding, so encoding the result
        // again gives different bytes. Comparing the two finds such a line before a wrong name is
        // opened. Paths from earlier lines have been appended by then, but the parse fails as a
        // whole.
        if (QFile::encodeName(path) != line) {
            *error = QStringLiteral("\"%1\" is not valid text in this system's encoding; rename the file").arg(path);
            return false;
        }
        *paths << path;
    }
    return true;
}

} // namespace

// The position of a name in this list is the number takeOption stores in unitItem; the two
// alignment lists below work the same way.
QStringList CliOptions::unitNames()
{
    return choicesOf(Id::Unit);
}

QStringList CliOptions::verticalAlignNames()
{
    return choicesOf(Id::Valign);
}

QStringList CliOptions::horizontalAlignNames()
{
    return choicesOf(Id::Halign);
}

// Unlike the other lists, the stored number is the position plus one: takeOption puts 1 in
// pdfMapping for the first name.
QStringList CliOptions::pdfMappingNames()
{
    return choicesOf(Id::PdfPages);
}

QString CliOptions::usageLine()
{
    return QStringLiteral("usage: pdfbackground add|update|remove|show IN.pdf... [options]");
}

// The options part comes from the option table and stands between two fixed texts, the commands
// before it and the exit statuses after it. The raw strings keep their line breaks as typed, so
// the layout here is the layout printed.
QString CliOptions::helpText()
{
    return usageLine() + QStringLiteral(R"(

Puts a background (a colour, a picture or a page of another PDF) under the content
of PDF pages, replaces it, removes it or shows its settings. Several inputs are worked
on at once, each on its own; one that fails is reported and the others go on.

Commands:
  add      put a new background on the pages; a background the file already has
           is replaced, and every setting not given takes its default
  update   change the file's background; every setting not given keeps its
           current value (exit 1 when there is none)
  remove   take the background off the pages (exit 1 when there is none)
  show     print the background's settings as JSON (exit 1 when there is none);
           with several inputs one JSON object a line, with its "input"

)") + CliOptionTable::helpText()
           + QStringLiteral(R"(
Exit status: 0 done; 1 no background to show, update or remove; 2 usage error;
3 unreadable, damaged or protected input, unusable picture or PDF source, or
unwritable output: one that is no regular file (a device, a FIFO, a socket, a
folder), is write-protected, or is an input locked by another run or changed by
another program meanwhile; nothing is written then. A link as a target is written
through: the file it names is replaced, the link stays.
With several inputs, the highest status of any file. A progress bar is drawn on
stderr when it is a terminal.
SIGTERM, SIGINT or SIGHUP: the files being written are finished, no other is
changed, the report is written (status 128+N for the files left as they were),
and the program ends by that signal; a second one ends it at once.
)");
}

// The order of the tests decides: a single output file, then the output folder with the input's
// own file name, else the input itself. With the folder "out", "a/x.pdf" goes to "out/x.pdf", and
// so would "b/x.pdf"; checkTargets refuses such a pair. inPlace is not asked, since writing back
// is what remains when neither target is set.
QString CliOptions::targetFor(const QString &input) const
{
    if (!output.isEmpty())
        return output;
    if (!outputDir.isEmpty())
        return QDir(outputDir).filePath(QFileInfo(input).fileName());
    return input;
}

namespace {

// A message is one line: the control characters a file name or a settings key may hold
// are shown escaped, as JSON writes them.
QString oneLine(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

// Escaping the message here, at the one way out, lets the steps below put file names and values
// into their messages unchanged.
bool CliOptions::parse(const QStringList &arguments, QString *error)
{
    if (parseArguments(arguments, error))
        return true;
    *error = oneLine(*error);
    return false;
}

bool CliOptions::parseArguments(const QStringList &arguments, QString *error)
{
    QStringList positional;
    bool answered = false; // --help or --version
    if (!takeArguments(arguments, &positional, &answered, error))
        return false;
    // Help and version need neither a command nor an input, so they leave before those are asked
    // for.
    if (answered)
        return true;
    // takeCommand assigns `inputs` and readFilesFrom appends to it. In the other order the listed
    // files would be overwritten.
    if (!takeCommand(positional, error) || !readFilesFrom(error))
        return false;
    // Tested after the list was read, so that a list file alone can supply the inputs.
    // positional[0] exists, because takeCommand has refused an empty list.
    if (inputs.isEmpty()) {
        *error = QStringLiteral("%1 needs an input PDF").arg(positional[0]);
        return false;
    }
    if (!checkApplies(error))
        return false;
    // Counts the sources given on the command line. The settings file has not been read yet, so a
    // source named there does not count as a conflict; readSettingsFile lets the command line win
    // instead.
    if (int(bool(color)) + int(bool(image)) + int(bool(pdf)) > 1) {
        *error =
            QStringLiteral("%1, %2 and %3 exclude each other")
                .arg(CliOptionTable::name(Id::Color), CliOptionTable::name(Id::Image), CliOptionTable::name(Id::Pdf));
        return false;
    }
    if (!checkPdfOptions(error))
        return false;
    if (!m_settingsPath.isEmpty() && !readSettingsFile(error))
        return false;
    return checkTargets(error);
}

bool CliOptions::takeArguments(const QStringList &arguments, QStringList *positional, bool *answered, QString *error)
{
    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // A lone "-" counts as a plain word, and after "--" so does everything else, which allows
        // inputs whose names begin with a dash.
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            *positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = arg;
        QString value;
        bool hasValue = false;
        const int eq = arg.indexOf(QLatin1Char('='));
        // Long options alone are split, and at the first equals sign: "--name=a=b" gives the value
        // "a=b". A short option written with an equals sign is looked up as a whole. hasValue
        // keeps "--name=" apart from "--name", so an empty value is not replaced by the next
        // argument.
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
            hasValue = true;
        }
        const CliOptionEntry *entry = CliOptionTable::find(name);
        if (!entry) {
            *error = QStringLiteral("unknown option \"%1\"").arg(name);
            return false;
        }
        if (isSwitch(*entry)) {
            if (hasValue) {
                *error = QStringLiteral("%1 takes no value").arg(name);
                return false;
            }
            // Once help or version is met, the arguments after it are not looked at, so a mistake
            // there is not reported. One before it has already ended the parse.
            if (takeSwitch(*entry)) {
                *answered = true; // nothing else matters
                return true;
            }
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("%1 needs a value").arg(name);
                return false;
            }
            // The next argument is taken whatever it looks like, even with a leading dash;
            // otherwise a negative offset such as -5 would be read as an option.
            value = arguments[++i];
        }
        if (!takeOption(*entry, value, error))
            return false;
    }
    return true;
}

// Returns true when the switch answers the whole call, as help and version do. The others set
// their flag and return false, so that takeArguments goes on.
bool CliOptions::takeSwitch(const CliOptionEntry &entry)
{
    switch (entry.id) {
    case Id::Help:
        command = Command::Help;
        return true;
    case Id::Version:
        command = Command::Version;
        return true;
    case Id::InPlace:
        inPlace = true;
        break;
    case Id::Incremental:
        incremental = true;
        break;
    case Id::Deterministic:
        deterministic = true;
        break;
    case Id::Quiet:
        quiet = true;
        break;
    case Id::Verbose:
        verbose = true;
        break;
    default:
        break;
    }
    return false;
}

bool CliOptions::takeCommand(const QStringList &positional, QString *error)
{
    if (positional.isEmpty()) {
        *error = QStringLiteral("no command given");
        return false;
    }
    // The order must match the first values of Command, because the position found here is cast to
    // it below. The comparison is exact, so "Add" is not a command.
    static const QStringList commands = {QStringLiteral("add"), QStringLiteral("update"), QStringLiteral("remove"),
                                         QStringLiteral("show")};
    const int c = commands.indexOf(positional[0]);
    if (c < 0) {
        *error = QStringLiteral("unknown command \"%1\" (add, update, remove or show)").arg(positional[0]);
        return false;
    }
    command = Command(c);
    inputs = positional.mid(1);
    return true;
}

bool CliOptions::readFilesFrom(QString *error)
{
    if (m_filesFrom.isEmpty())
        return true;
    QFile file;
    // Standard input is exempt from the file type test, since it is often a pipe. A list file that
    // is really called "-" can be given as "./-".
    const bool fromStdin = m_filesFrom == QLatin1String("-");
    const QString notAFile = fromStdin ? QString() : notARegularFile(m_filesFrom);
    if (!notAFile.isEmpty()) {
        *error = QStringLiteral("cannot read the list \"%1\": it %2").arg(m_filesFrom, notAFile);
        return false;
    }
    // The comma expression sets the file name first and then yields the result of open, so both
    // branches give a bool.
    const bool opened = fromStdin ? file.open(stdin, QIODevice::ReadOnly)
                                  : (file.setFileName(m_filesFrom), file.open(QIODevice::ReadOnly));
    if (!opened) {
        *error = QStringLiteral("cannot read the list \"%1\": %2").arg(m_filesFrom, file.errorString());
        return false;
    }
    return pathLines(file.readAll(), &inputs, error);
}

bool CliOptions::readSettingsFile(QString *error)
{
    QString why = notARegularFile(m_settingsPath);
    if (!why.isEmpty()) {
        *error = QStringLiteral("cannot read the settings \"%1\": it %2").arg(m_settingsPath, why);
        return false;
    }
    QFile file(m_settingsPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the settings \"%1\": %2").arg(m_settingsPath, file.errorString());
        return false;
    }
    // Settings are a few hundred bytes; a page list of a million ranges is still far
    // below this. Whatever is larger is no settings file.
    const QByteArray json = file.read(kSettingsReadLimit + 1);
    // One byte more than the limit was asked for: a file of exactly 67108864 bytes passes, and a
    // larger one is noticed without being read to its end. The shift in the message turns the
    // limit back into 64.
    if (json.size() > kSettingsReadLimit) {
        *error = QStringLiteral("the settings \"%1\" cannot be used: the file is larger than %2 MiB")
                     .arg(m_settingsPath)
                     .arg(kSettingsReadLimit >> 20);
        return false;
    }
    CliSettingsJson::Settings settings;
    if (!CliSettingsJson::fromJson(json, &settings, &why)) {
        *error = QStringLiteral("the settings \"%1\" cannot be used: %2").arg(m_settingsPath, why);
        return false;
    }
    // What the command line gives wins, the source as a whole.
    const bool sourceGiven = color || image || pdf;
    // Relative picture and PDF names in the settings are resolved against the folder of the
    // settings file, not the working directory. filePath returns an absolute name unchanged.
    const QString folder = QFileInfo(m_settingsPath).absolutePath();
    for (const auto &[key, value] : settings.values) {
        const CliOptionEntry *entry = CliOptionTable::findSettingKey(key);
        const bool pdfKey = entry->id == Id::Pdf || entry->id == Id::PdfPage || entry->id == Id::PdfPages;
        const bool sourceKey = entry->id == Id::Color || entry->id == Id::Image || pdfKey;
        // A source key counts only when it fits the kind of source the settings describe: the
        // image key for a picture, the PDF keys for a PDF, and the colour key when it is neither.
        // A colour stored beside a picture is therefore skipped and does not become a second
        // source.
        const bool keyOfTheSource = entry->id == Id::Image ? settings.picture
                                    : pdfKey               ? settings.pdf
                                                           : !settings.picture && !settings.pdf;
        // Skips source keys when the command line named a source or the key belongs to another
        // kind, and any setting or page list already given. sourceGiven was fixed before the loop,
        // so the file's own source does not shut out its remaining keys. takeOption adds to
        // m_settingNames as the loop runs, so of a key that came twice the first value would stay.
        if ((sourceKey && (sourceGiven || !keyOfTheSource)) || m_settingNames.contains(QLatin1String(entry->name))
            || (entry->id == Id::Pages && pageKind))
            continue;
        const bool namesAFile = entry->id == Id::Image || entry->id == Id::Pdf;
        const QString given = namesAFile ? QDir(folder).filePath(value) : value;
        if (!takeOption(*entry, given, &why)) {
            *error = QStringLiteral("the settings \"%1\" cannot be used: %2").arg(m_settingsPath, why);
            return false;
        }
        // takeOption has just set relativeScale to true, as it does for a scale on the command
        // line. The settings carry their own value, which must be put back afterwards. A scale
        // given on the command line was skipped above and keeps its own.
        if (entry->id == Id::Scale)
            relativeScale = settings.relativeScale;
    }
    // Settings can describe a PDF source without naming its file. That is accepted when the
    // command line gives a source, and refused here otherwise, as there would be nothing to draw.
    // The picture test below follows the same rule.
    if (settings.pdf && !sourceGiven && !pdf) {
        *error = QStringLiteral("the settings \"%1\" name no PDF file; give %2")
                     .arg(m_settingsPath, CliOptionTable::name(Id::Pdf));
        return false;
    }
    if (settings.picture && !sourceGiven && !image) {
        *error = QStringLiteral("the settings \"%1\" name no picture file; give %2")
                     .arg(m_settingsPath, CliOptionTable::name(Id::Image));
        return false;
    }
    return true;
}

// Reads one value for both the command line and the settings file. An option given twice on the
// command line is simply stored again, so the later value holds.
bool CliOptions::takeOption(const CliOptionEntry &entry, const QString &value, QString *error)
{
    const QString name = QLatin1String(entry.name);
    // Names are kept once and in the order given, because checkApplies shows the first of them in
    // its message.
    if (isSetting(entry) && !m_settingNames.contains(name))
        m_settingNames << name;
    // An empty name must be refused here: the other checks treat an empty path as "not given", so
    // the option would otherwise be ignored without a word.
    const auto needsName = [&](QString *target) {
        if (value.isEmpty()) {
            *error = QStringLiteral("%1 needs a file name").arg(name);
            return false;
        }
        *target = value;
        return true;
    };
    switch (entry.id) {
    case Id::Output:
        return needsName(&output);
    case Id::OutputDir:
        return needsName(&outputDir);
    case Id::FilesFrom:
        return needsName(&m_filesFrom);
    case Id::Report:
        return needsName(&reportPath);
    case Id::Settings:
        return needsName(&m_settingsPath);
    case Id::Like:
        return needsName(&likePath);
    // readInt fills an optional, so the number passes through a local and `jobs` changes only
    // after the range test.
    case Id::Jobs: {
        std::optional<int> n;
        if (!readInt(name, value, {1, 1024}, &n, error))
            return false;
        jobs = *n;
        return true;
    }
    case Id::Password:
        password = value;
        return true;
    case Id::Color: {
        // The pattern is built once and shared by later calls. It wants exactly six digits after
        // an optional #: "#FF8000" is captured as FF, 80 and 00 and stored as 255, 128 and 0.
        static const QRegularExpression hex(QStringLiteral("^#?([0-9a-fA-F]{2})([0-9a-fA-F]{2})([0-9a-fA-F]{2})$"));
        const QRegularExpressionMatch m = hex.match(value);
        if (!m.hasMatch()) {
            *error = QStringLiteral("%1 wants six hexadecimal digits RRGGBB, not \"%2\"").arg(name, value);
            return false;
        }
        color =
            Rgb{m.captured(1).toInt(nullptr, 16), m.captured(2).toInt(nullptr, 16), m.captured(3).toInt(nullptr, 16)};
        return true;
    }
    case Id::Image: {
        QString path;
        if (!needsName(&path))
            return false;
        image = path;
        return true;
    }
    case Id::Pdf: {
        QString path;
        if (!needsName(&path))
            return false;
        pdf = path;
        return true;
    }
    case Id::PdfPage:
        return readInt(name, value, {1, 1000000}, &pdfPage, error);
    case Id::PdfPages: {
        std::optional<int> item;
        if (!readChoice(name, value, pdfMappingNames(), &item, error))
            return false;
        pdfMapping = *item + 1;
        return true;
    }
    case Id::Rotate:
        return readInt(name, value, {-360, 360}, &rotation, error);
    case Id::Opacity:
        return readInt(name, value, {0, 100}, &opacityPercent, error);
    case Id::Scale:
        relativeScale = true;
        return readInt(name, value, {1, 1000}, &scalePercent, error);
    case Id::Voffset:
        return readInt(name, value, {-1000, 1000}, &verticalOffset, error);
    case Id::Hoffset:
        return readInt(name, value, {-1000, 1000}, &horizontalOffset, error);
    case Id::Valign:
        return readChoice(name, value, verticalAlignNames(), &verticalAlignItem, error);
    case Id::Halign:
        return readChoice(name, value, horizontalAlignNames(), &horizontalAlignItem, error);
    case Id::Unit:
        return readChoice(name, value, unitNames(), &unitItem, error);
    // The three words are matched in any case; other text has to fit the page list grammar. The
    // page count of the inputs is not known at this point, so a list that runs past the end of a
    // file is found when the job runs.
    case Id::Pages: {
        const QString lower = value.toLower();
        if (lower == QLatin1String("all"))
            pageKind = ApplyAllPages;
        else if (lower == QLatin1String("odd"))
            pageKind = ApplyOddPages;
        else if (lower == QLatin1String("even"))
            pageKind = ApplyEvenPages;
        else if (PageRangeText::matchesGrammar(value))
            pageKind = ApplyCustomPages;
        else {
            *error = QStringLiteral("%1: \"%2\" is not a page list (write pages like 1,3,5-9)").arg(name, value);
            return false;
        }
        // Clears the text when a word replaces an earlier list: "1,3" followed by "odd" leaves the
        // odd pages and no list behind.
        pageText = pageKind == ApplyCustomPages ? value : QString();
        return true;
    }
    default:
        break;
    }
    *error = QStringLiteral("unknown option \"%1\"").arg(name);
    return false;
}

bool CliOptions::checkPdfOptions(QString *error) const
{
    const QString page = CliOptionTable::name(Id::PdfPage);
    const QString pages = CliOptionTable::name(Id::PdfPages);
    if (pdfPage && pdfMapping) {
        *error = QStringLiteral("%1 and %2 exclude each other").arg(page, pages);
        return false;
    }
    // An update may change the page of the PDF the background already shows, --like and
    // --settings that of the PDF they name.
    const bool pdfElsewhere = command == Command::Update || !likePath.isEmpty() || !m_settingsPath.isEmpty();
    // So "update --pdf-page 2" passes without a PDF, while the same option with add and no other
    // source of settings is refused.
    if ((pdfPage || pdfMapping) && !pdf && !pdfElsewhere) {
        *error = QStringLiteral("%1 needs %2").arg(pdfPage ? page : pages, CliOptionTable::name(Id::Pdf));
        return false;
    }
    // Still needed after the test above, which lets a page option through without a PDF for an
    // update, --like or --settings. A colour or picture given beside it would leave that page
    // without a PDF to belong to.
    if ((pdfPage || pdfMapping) && (color || image)) {
        *error = QStringLiteral("%1 goes with %2, not with %3")
                     .arg(pdfPage ? page : pages, CliOptionTable::name(Id::Pdf),
                          CliOptionTable::name(color ? Id::Color : Id::Image));
        return false;
    }
    return true;
}

bool CliOptions::checkTargets(QString *error) const
{
    const QString o = CliOptionTable::name(Id::Output);
    const QString dir = CliOptionTable::name(Id::OutputDir);
    const QString inPlaceName = CliOptionTable::name(Id::InPlace);
    if (int(!output.isEmpty()) + int(!outputDir.isEmpty()) + int(inPlace) > 1) {
        *error = QStringLiteral("%1, %2 and %3 exclude each other").arg(o, dir, inPlaceName);
        return false;
    }
    if (quiet && verbose) {
        *error = QStringLiteral("%1 and %2 exclude each other")
                     .arg(CliOptionTable::name(Id::Quiet), CliOptionTable::name(Id::Verbose));
        return false;
    }
    // The rules below concern written files. A command that writes none may take several inputs
    // without naming a target.
    if (!changesFiles())
        return true;
    if (inputs.size() > 1 && !output.isEmpty()) {
        *error = QStringLiteral("%1 takes one input; give %2 or %3 for several").arg(o, dir, inPlaceName);
        return false;
    }
    // One input without a target is written back to itself, as targetFor shows. For several, that
    // has to be asked for, so that a forgotten option does not overwrite them all.
    if (inputs.size() > 1 && outputDir.isEmpty() && !inPlace) {
        *error = QStringLiteral("several inputs need %1 or %2").arg(dir, inPlaceName);
        return false;
    }
    // Two jobs must never write the same file.
    QHash<QString, QString> inputOf;
    for (const QString &input : inputs) {
        // A path that ends in a slash, such as "dir/", has no file name, and the output folder
        // would be left without a name to write to.
        if (QFileInfo(input).fileName().isEmpty()) {
            *error = QStringLiteral("\"%1\" names no file").arg(input);
            return false;
        }
        // Made absolute so that a relative and a full spelling of one path meet: in the folder /d,
        // "x.pdf" and "/d/x.pdf" give the same key. An input listed twice is caught in this way
        // too. The message shows the target as targetFor spells it.
        const QString target = QFileInfo(targetFor(input)).absoluteFilePath();
        const auto clash = inputOf.constFind(target);
        if (clash != inputOf.constEnd()) {
            *error = QStringLiteral("\"%1\" and \"%2\" would both be written to \"%3\"")
                         .arg(*clash, input, targetFor(input));
            return false;
        }
        inputOf.insert(target, input);
    }
    return true;
}

bool CliOptions::checkApplies(QString *error) const
{
    // Picks one option to name in the message, the first in this fixed order. value(0) gives an
    // empty string when the list is empty, so an empty result means that nothing here was given.
    const QString given = !output.isEmpty()           ? CliOptionTable::name(Id::Output)
                          : !outputDir.isEmpty()      ? CliOptionTable::name(Id::OutputDir)
                          : inPlace                   ? CliOptionTable::name(Id::InPlace)
                          : incremental               ? CliOptionTable::name(Id::Incremental)
                          : pageKind                  ? CliOptionTable::name(Id::Pages)
                          : !likePath.isEmpty()       ? CliOptionTable::name(Id::Like)
                          : !m_settingsPath.isEmpty() ? CliOptionTable::name(Id::Settings)
                                                      : m_settingNames.value(0);
    if (command == Command::Show && !given.isEmpty()) {
        *error = QStringLiteral("%1 does not apply to show, which changes nothing").arg(given);
        return false;
    }
    // A shorter list than the one for show: remove writes files and works on chosen pages, so
    // targets and page lists stay allowed, while options that describe a background are refused.
    const QString setting = !likePath.isEmpty()         ? CliOptionTable::name(Id::Like)
                            : !m_settingsPath.isEmpty() ? CliOptionTable::name(Id::Settings)
                                                        : m_settingNames.value(0);
    if (command == Command::Remove && !setting.isEmpty()) {
        *error = QStringLiteral("%1 does not apply to remove").arg(setting);
        return false;
    }
    // Each of the two supplies a whole set of settings, and nothing here ranks one above the
    // other.
    if (!likePath.isEmpty() && !m_settingsPath.isEmpty()) {
        *error = QStringLiteral("%1 and %2 exclude each other")
                     .arg(CliOptionTable::name(Id::Like), CliOptionTable::name(Id::Settings));
        return false;
    }
    return true;
}
