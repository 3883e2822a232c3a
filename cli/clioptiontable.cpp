// SPDX-License-Identifier: GPL-3.0-or-later
#include "clioptiontable.h"

#include <QStringList>

namespace {

// Column at which the help strings begin. The defaults padded inside those strings sit 40
// characters in, and 22 + 40 = 62 is kDefaultColumn, so changing either constant alone puts the
// [default: ...] column out of line.
constexpr int kHelpColumn = 22;
// Where a default stands when it is all a line says.
constexpr int kDefaultColumn = 62;

using Id = CliOptionId;

// The order here is the order of the help text, and a heading opens a group that runs until the
// next heading, so moving a row that has one moves the start of its group. Each CliOptionId needs
// a row, because entry() has no answer for an id without one. The help strings are UTF-8 and carry
// their own line breaks and padding; nothing wraps them later.
const std::vector<CliOptionEntry> kOptions = {
    {Id::Output, "--output", "-o", "FILE",
     "write to FILE instead of back to IN.pdf, for one input (may\n"
     "name IN.pdf, which is replaced only once completely written)",
     nullptr, "Where the results go:"},
    {Id::OutputDir, "--output-dir", nullptr, "DIR",
     "write each result to DIR under its input's file name (DIR is\n"
     "made when missing)",
     nullptr, nullptr},
    {Id::InPlace, "--in-place", nullptr, nullptr,
     "replace each input once its result is completely written (what\n"
     "one input without -o does)",
     nullptr, nullptr},
    {Id::Incremental, "--incremental", nullptr, nullptr,
     "append the change to the input's own bytes as an incremental\n"
     "update: with --in-place it costs what is appended, not a rewrite,\n"
     "but the version before stays in the file (a removed background\n"
     "too). Signed inputs always are; without it others are rewritten",
     nullptr, nullptr},
    {Id::FilesFrom, "--files-from", nullptr, "FILE", "read further inputs from FILE, one path a line (\"-\": stdin)",
     nullptr, nullptr},
    {Id::Jobs, "--jobs", "-j", "N",
     "work on N files at a time, each with its own document\n"
     "[default: the number of cores]",
     nullptr, "Running:"},
    {Id::Deterministic, "--deterministic", nullptr, nullptr,
     "the same input and options give the same bytes: fixed dates\n"
     "($SOURCE_DATE_EPOCH, else 0) and an /ID from the content",
     nullptr, nullptr},
    {Id::Quiet, "--quiet", "-q", nullptr, "print failures only: no progress bar, no warnings", nullptr, nullptr},
    {Id::Verbose, "--verbose", "-v", nullptr, "also print a line for every file done", nullptr, nullptr},
    {Id::Report, "--report", nullptr, "FILE",
     "write FILE.json: one record per input with input, output,\n"
     "status (the exit status of that file), message and seconds",
     nullptr, nullptr},
    {Id::Password, "--password", nullptr, "PW", "a user or owner password of an encrypted input", nullptr, nullptr},
    {Id::Pages, "--pages", nullptr, "all|odd|even|LIST",
     "the pages that take the background, or whose background is\n"
     "removed; LIST like 1,3,5-9 (page numbers from 1; \"\xEF\xBC\x8C\" and\n"
     "\"\xE2\x80\x94\" are accepted as comma and dash)   [default: all]",
     "pages", "The background:"},
    {Id::Settings, "--settings", nullptr, "FILE",
     "take the settings from FILE.json as show prints them; options\n"
     "given as well take precedence",
     nullptr, nullptr},
    {Id::Like, "--like", nullptr, "OTHER.pdf",
     "take OTHER.pdf's background, picture included; options given\n"
     "as well take precedence",
     nullptr, nullptr},
    {Id::Color, "--color", nullptr, "RRGGBB", "a solid colour, e.g. ff8800 or #ff8800  [default: ffffff]", "color",
     nullptr},
    {Id::Image, "--image", nullptr, "FILE", "a picture (up to 20 MiB, any format Qt reads)", "file", nullptr},
    {Id::Pdf, "--pdf", nullptr, "FILE",
     "a page of another PDF (a letterhead, stationery), kept as vectors;\n"
     "FILE may be the input itself",
     "pdf", nullptr},
    {Id::PdfPage, "--pdf-page", nullptr, "N", "the page of --pdf that every page takes [default: 1]", "pdfPage",
     nullptr},
    {Id::PdfPages, "--pdf-pages", nullptr, "cycle|repeat-last",
     "page i takes page i of --pdf, from its first page again after\n"
     "its last (cycle), or its last page for all the rest (repeat-last)",
     "pdfPages", nullptr},
    {Id::Rotate, "--rotate", nullptr, "DEG", "-360..360, counter-clockwise            [default: 0]", "rotation",
     nullptr},
    {Id::Opacity, "--opacity", nullptr, "PCT", "0..100                                  [default: 100]", "opacity",
     nullptr},
    {Id::Scale, "--scale", nullptr, "PCT", "1..1000, size relative to the page      [default: 100]", "scale", nullptr},
    {Id::Valign, "--valign", nullptr, "top|center|bottom", "[default: center]", "valign", nullptr},
    {Id::Halign, "--halign", nullptr, "left|center|right", "[default: center]", "halign", nullptr},
    {Id::Voffset, "--voffset", nullptr, "N", "-1000..1000, upward                     [default: 0]", "voffset",
     nullptr},
    {Id::Hoffset, "--hoffset", nullptr, "N", "-1000..1000, rightward                  [default: 0]", "hoffset",
     nullptr},
    {Id::Unit, "--unit", nullptr, "cm|inch|percent|mm|pica|point",
     "unit of both offsets; percent is of the page's height\n"
     "(vertical) or width (horizontal)        [default: cm]",
     "unit", nullptr},
    {Id::Help, "--help", "-h", nullptr, "show this text", nullptr, "Other:"},
    {Id::Version, "--version", nullptr, nullptr, "show the program's version", nullptr, nullptr},
};

// Builds the part of a help line that names the option: "  -o, --output FILE" for a row with all
// three names (19 characters), "  --in-place" for a switch without a short name.
QString leftColumn(const CliOptionEntry &entry)
{
    QString left = QStringLiteral("  ");
    if (entry.shortName)
        left += QLatin1String(entry.shortName) + QStringLiteral(", ");
    left += QLatin1String(entry.name);
    if (entry.valueName)
        left += QLatin1Char(' ') + QLatin1String(entry.valueName);
    return left;
}

} // namespace

// The table is const and lives as long as the program, so references and pointers into it, from
// here or from the lookups below, stay valid.
const std::vector<CliOptionEntry> &CliOptionTable::all()
{
    return kOptions;
}

// Compares the whole name, case included: an abbreviation or a joined "--output=FILE" finds
// nothing, so a value has to be split off before the call.
const CliOptionEntry *CliOptionTable::find(const QString &name)
{
    for (const CliOptionEntry &entry : kOptions) {
        // The null check matters beyond the missing name: a QLatin1String made from null equals an
        // empty QString, so without it an empty `name` would match the first row that has no short
        // name.
        if (name == QLatin1String(entry.name) || (entry.shortName && name == QLatin1String(entry.shortName)))
            return &entry;
    }
    return nullptr;
}

// Looks up by the settings key, which can differ from the option's name: "rotation" finds --rotate
// and "file" finds --image. Rows with a null key, such as --jobs, cannot be reached this way.
const CliOptionEntry *CliOptionTable::findSettingKey(const QString &key)
{
    for (const CliOptionEntry &entry : kOptions) {
        if (entry.settingKey && key == QLatin1String(entry.settingKey))
            return &entry;
    }
    return nullptr;
}

const CliOptionEntry &CliOptionTable::entry(CliOptionId id)
{
    for (const CliOptionEntry &entry : kOptions) {
        if (entry.id == id)
            return entry;
    }
    // The compiler may assume this point is never reached, so an id added to CliOptionId without a
    // row in kOptions is undefined behaviour here, not a reported error.
    Q_UNREACHABLE();
}

// Lays out each row in one of three shapes: names and help side by side, names on a line of their
// own above the help, or names and a lone default pushed out to kDefaultColumn.
QString CliOptionTable::helpText()
{
    QString text;
    const QString indent(kHelpColumn, QLatin1Char(' '));
    for (const CliOptionEntry &entry : kOptions) {
        // A blank line separates the groups; the first heading gets none because the text is still
        // empty.
        if (entry.heading)
            text +=
                (text.isEmpty() ? QString() : QStringLiteral("\n")) + QLatin1String(entry.heading) + QLatin1Char('\n');
        QString left = leftColumn(entry);
        // Decoded as UTF-8, not Latin-1 like the names, because the help of --pages contains a
        // full-width comma and an em dash.
        const QStringList lines = QString::fromUtf8(entry.help).split(QLatin1Char('\n'));
        // True for --valign and --halign, whose value names already list the choices, so that one
        // line holds everything.
        const bool defaultOnly = lines.size() == 1 && lines[0].startsWith(QLatin1Char('['));
        if (defaultOnly) {
            text += left.leftJustified(kDefaultColumn, QLatin1Char(' ')) + lines[0] + QLatin1Char('\n');
            continue;
        }
        // At least two spaces must remain before the help. "  -o, --output FILE" has 19 characters
        // and fits the limit of 20; "  --pages all|odd|even|LIST" has 27, so it takes its own line
        // and the help starts below it.
        if (left.size() > kHelpColumn - 2) {
            text += left + QLatin1Char('\n');
            left = indent;
        }
        for (const QString &line : lines) {
            text += left.leftJustified(kHelpColumn, QLatin1Char(' ')) + line + QLatin1Char('\n');
            // Only the first help line stands beside the names; the lines after it get blanks of
            // the same width.
            left = indent;
        }
    }
    return text;
}
