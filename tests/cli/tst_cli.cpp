// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/backgroundpicture.h"
#include "pdfcore/pdfdocument.h"
#include "support/cliprocess.h"
#include "support/pdffixtures.h"

#include "record/backgroundparams.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

using CliProcess::cli;
using CliProcess::describe;
using CliProcess::Run;

// A file that cannot be opened gives an empty array, just like an empty file, so comparing two
// results proves something only when one side is known to have content.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Text that does not parse, or that holds something other than an object, gives an empty object. A
// show that failed thus turns up as a mismatch with the expected settings.
QJsonObject json(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    return error.error == QJsonParseError::NoError ? doc.object() : QJsonObject();
}

// The 1-based pages whose content begins with a background artifact.
QVector<int> backgroundPages(const QString &path)
{
    QVector<int> out;
    const QVector<QByteArray> contents = PdfFixtures::pageContents(path);
    for (int i = 0; i < contents.size(); ++i) {
        // Only the start of the content counts, since a background has to be painted before the
        // page's own content to lie beneath it. The index is moved by one: contents[0] is page 1.
        if (contents[i].trimmed().startsWith("/Artifact <</Subtype /Background"))
            out << i + 1;
    }
    return out;
}

// What show prints after an add without settings. The tests compare whole objects, so a key added
// to that output has to be added here as well.
QJsonObject defaults()
{
    return QJsonObject{{"source", "color"}, {"color", "#FFFFFF"},    {"rotation", 0},      {"opacity", 100},
                       {"scale", 100},      {"relativeScale", true}, {"valign", "center"}, {"halign", "center"},
                       {"voffset", 0},      {"hoffset", 0},          {"unit", "cm"},       {"pages", "all"}};
}

// A key in changes replaces the one in base or is added to it. base is a copy, so the caller's
// object stays as it is.
QJsonObject merged(QJsonObject base, const QJsonObject &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Puts a PNG chunk together as length, type, data and checksum. The length counts the data alone,
// while the checksum covers type and data, which is why body joins those two first.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray body = type + data;
    // The CRC-32 of the PNG format: it starts with all bits set, takes the low bit first and is
    // inverted at the end.
    quint32 crc = 0xFFFFFFFFu;
    for (char c : body) {
        crc ^= quint8(c);
        // The term in brackets is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only in the first case, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    char length[4];
    char check[4];
    // PNG numbers are big-endian whatever the machine's own order is.
    qToBigEndian(quint32(data.size()), length);
    qToBigEndian(~crc, check);
    return QByteArray(length, 4) + body + QByteArray(check, 4);
}

// A PNG whose header claims `width` x `height` pixels and holds no pixel data: a reader
// that trusts it before checking would try to allocate the whole buffer.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // The header data is 13 bytes: four for the width, four for the height and five single bytes
    // for depth, colour type, compression, filter and interlace.
    char header[13];
    qToBigEndian(width, header);
    qToBigEndian(height, header + 4);
    memcpy(header + 8, "\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", QByteArray(header, 13))
           + pngChunk("IDAT", QByteArray()) + pngChunk("IEND", QByteArray());
}

// A valid PNG of fully transparent grey pixels: decoded to 32-bit pixels (it has alpha,
// so it is never stored as its own bytes), width x height x 4 bytes.
QByteArray transparentGreyPng(quint32 width, quint32 height)
{
    char header[13];
    qToBigEndian(width, header);
    qToBigEndian(height, header + 4);
    memcpy(header + 8, "\x08\x04\x00\x00\x00", 5);                              // 8-bit grey and alpha, no interlace
    // Each row is one filter byte and two bytes per pixel. For 6000 x 6000 that makes 6000 * 12001
    // = 72,006,000 bytes. The product is formed in qsizetype, so it does not wrap at 32 bits on a
    // 64-bit system.
    const QByteArray raw(qsizetype(height) * (1 + 2 * qsizetype(width)), '\0'); // filter 0, clear pixels
    const QByteArray zlib = qCompress(raw, 1).mid(4);                           // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", QByteArray(header, 13)) + pngChunk("IDAT", zlib)
           + pngChunk("IEND", QByteArray());
}

} // namespace

// Drives the built command-line program as a user would: tests prepare files in a temporary
// folder, start the program through cli() and judge the exit status, the two output streams and
// the files left behind. Written PDFs are read back through show, whose JSON is compared with
// defaults() and merged(), through the page contents and through qpdf's check. Status 0 means
// done, 1 no background, 2 wrong arguments or settings and 3 a file that cannot be used or
// written. initTestCase() writes the shared inputs, which tests copy before changing them.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void helpListsEveryOption();
    void usageErrors_data();
    void usageErrors();
    void addThenShow_data();
    void addThenShow();
    void updateKeepsWhatIsNotGiven_data();
    void updateKeepsWhatIsNotGiven();
    void addReplacesTheBackground();
    void removeGivesBackTheOriginal();
    void nothingToUpdateOrRemove_data();
    void nothingToUpdateOrRemove();
    void outputTargets();
    void unusableInputs_data();
    void unusableInputs();
    void protectedInputWithOwnerPassword();
    void repairedInputIsChangedWithAWarning();
    void pictureBackground();
    void pictureOverQtsDefaultReaderBound();
    void unusablePictures_data();
    void unusablePictures();
    void batchKeepsGoingPastADamagedFile();
    void inPlaceWithAListOnStandardInput();
    void showOfSeveralInputs();
    void settingsRoundTrip_data();
    void settingsRoundTrip();
    void unusableSettings_data();
    void unusableSettings();
    void likeCopiesTheBackground();
    void parallelRecipe();

private:
    // Only forms the name: nothing is created, and a file of that name may be left from an earlier
    // row.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A fresh copy of the three-page input, so a test never sees another's changes.
    QString freshInput(const QString &name) const;
    // A folder of its own under the test's folder, made empty.
    QString freshDir(const QString &name) const;
    QString writeText(const QString &name, const QByteArray &text) const;
    QString writePicture(const QString &name) const;

    // Deletes the folder and what the tests left in it when the test object is destroyed.
    QTemporaryDir m_dir;
    // Written once in initTestCase() and the original for freshInput() and several comparisons, so
    // no test may have the program write back to it.
    QString m_threePages;
};

void TestCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_threePages = path("three.pdf");
    QVERIFY(PdfFixtures::writeSimple(m_threePages, 3));
    QVERIFY(PdfFixtures::writeSimple(path("one.pdf"), 1));
}

QString TestCli::freshInput(const QString &name) const
{
    const QString file = path(name);
    // QFile::copy() does not overwrite, so the file of an earlier row has to go first.
    QFile::remove(file);
    return QFile::copy(m_threePages, file) ? file : QString();
}

QString TestCli::freshDir(const QString &name) const
{
    QDir dir(path(name));
    dir.removeRecursively();
    // mkpath() also succeeds for a folder that is already there; it is the removal above that
    // makes it empty.
    return QDir().mkpath(dir.path()) ? dir.path() : QString();
}

QString TestCli::writeText(const QString &name, const QByteArray &text) const
{
    QFile file(path(name));
    // A short write counts as a failure. The file is closed when the function returns, so the text
    // is complete on disk before the program is started on it.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() ? file.fileName() : QString();
}

// A picture with transparency, so that its pixels come back only if kept losslessly.
QString TestCli::writePicture(const QString &name) const
{
    // The formulas stay within a byte over the whole 64 x 40 picture: red reaches 63 * 4 = 252,
    // green 39 * 6 = 234 and blue falls from 255 to 129. The top ten rows are half transparent.
    QImage picture(64, 40, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 4, y * 6, 255 - x * 2, y < 10 ? 128 : 255));
    return picture.save(path(name)) ? path(name) : QString();
}

void TestCli::helpListsEveryOption()
{
    const Run run = cli({"--help"});
    QCOMPARE(run.exitCode, 0);
    for (const char *word : {"add",
                             "update",
                             "remove",
                             "show",
                             "-o",
                             "--color",
                             "--image",
                             "--rotate",
                             "--opacity",
                             "--scale",
                             "--valign",
                             "--halign",
                             "--voffset",
                             "--hoffset",
                             "--unit",
                             "--pages",
                             "--password",
                             "top|center|bottom",
                             "left|center|right",
                             "cm|inch|percent|mm|pica|point",
                             "all|odd|even|LIST",
                             "--output-dir",
                             "--in-place",
                             "--incremental",
                             "--files-from",
                             "--jobs",
                             "--deterministic",
                             "--quiet",
                             "--verbose",
                             "--report",
                             "--settings",
                             "--like",
                             "--version",
                             "Exit status: 0 done; 1 no background",
                             "highest status"})
        QVERIFY2(run.out.contains(word), word);
    const Run version = cli({"--version"});
    QCOMPARE(version.exitCode, 0);
    // Exactly two dots: a version in three parts, with no further dot anywhere in the output.
    QVERIFY2(version.out.startsWith("pdfbackground ") && version.out.count('.') == 2, version.out.constData());
}

// IN, OUT, LIST, HUGE and NEWLINE stand for files that usageErrors() makes and fills in for each
// row. message is a part of the expected error text, not the whole of it.
void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString in = QStringLiteral("IN");
    QTest::newRow("nothing") << QStringList{} << "no command";
    QTest::newRow("unknown command") << QStringList{"paint", in} << "unknown command \"paint\"";
    QTest::newRow("no input") << QStringList{"add"} << "needs an input";
    QTest::newRow("two inputs, nowhere to write") << QStringList{"add", in, in} << "several inputs need --output-dir";
    QTest::newRow("-o with two inputs") << QStringList{"add", in, in, "-o", "OUT"} << "takes one input";
    // Written in place, the two results would replace each other, so the pair is refused before
    // either is written.
    QTest::newRow("the same input twice in place")
        << QStringList{"remove", in, in, "--in-place"} << "would both be written";
    QTest::newRow("two targets") << QStringList{"add", in, "-o", "OUT", "--in-place"} << "exclude each other";
    QTest::newRow("switch with a value") << QStringList{"add", in, "--in-place=yes"} << "takes no value";
    QTest::newRow("no jobs") << QStringList{"add", in, "--jobs", "0"} << "--jobs";
    QTest::newRow("quiet and verbose") << QStringList{"add", in, "-q", "-v"} << "exclude each other";
    QTest::newRow("like and settings") << QStringList{"add", in, "--like", in, "--settings", "x.json"}
                                       << "exclude each other";
    QTest::newRow("missing list") << QStringList{"add", in, "--files-from", "no-such-list"} << "cannot read the list";
    QTest::newRow("list names a file that is no text")
        << QStringList{"add", in, "--in-place", "--files-from", "LIST"} << "is not valid text";
    QTest::newRow("missing settings") << QStringList{"add", in, "--settings", "no-such.json"}
                                      << "cannot read the settings";
    // Found by fuzz_clioptions: the number was converted to a 64-bit integer it does not fit.
    QTest::newRow("settings with a number past any integer")
        << QStringList{"add", in, "--settings", "HUGE"} << "--opacity";
    // Found by fuzz_clioptions: a key with a line break broke the message in two.
    QTest::newRow("settings key with a line break")
        << QStringList{"add", in, "--settings", "NEWLINE"} << "unknown key \"hoffset\\nx\"";
    QTest::newRow("show in place") << QStringList{"show", in, "--in-place"} << "does not apply to show";
    QTest::newRow("show incrementally") << QStringList{"show", in, "--incremental"} << "does not apply to show";
    QTest::newRow("remove like another") << QStringList{"remove", in, "--like", in} << "does not apply to remove";
    QTest::newRow("unknown option") << QStringList{"add", in, "--colour", "ff0000"} << "unknown option \"--colour\"";
    QTest::newRow("missing value") << QStringList{"add", in, "--rotate"} << "--rotate needs a value";
    QTest::newRow("short colour") << QStringList{"add", in, "--color", "fff"} << "--color";
    QTest::newRow("colour not hex") << QStringList{"add", in, "--color", "12345g"} << "--color";
    QTest::newRow("colour and image") << QStringList{"add", in, "--color", "ff0000", "--image", "x.png"}
                                      << "exclude each other";
    // The rows from here to the offsets go one step past a limit or give something that is no
    // whole number. The limits themselves are valid: addThenShow_data() uses a rotation of -360,
    // an opacity of 0, scales of 1 and 1000 and offsets of 1000 and -1000.
    QTest::newRow("rotation too far") << QStringList{"add", in, "--rotate", "361"} << "--rotate";
    QTest::newRow("opacity above 100") << QStringList{"add", in, "--opacity", "101"} << "--opacity";
    QTest::newRow("opacity below 0") << QStringList{"add", in, "--opacity=-1"} << "--opacity";
    QTest::newRow("opacity not whole") << QStringList{"update", in, "--opacity", "50.5"} << "--opacity";
    QTest::newRow("scale 0") << QStringList{"add", in, "--scale", "0"} << "--scale";
    QTest::newRow("scale above 1000") << QStringList{"add", in, "--scale", "1001"} << "--scale";
    QTest::newRow("offset above 1000") << QStringList{"add", in, "--voffset", "1001"} << "--voffset";
    QTest::newRow("offset not a number") << QStringList{"add", in, "--hoffset", "left"} << "--hoffset";
    QTest::newRow("alignment") << QStringList{"add", in, "--valign", "middle"} << "--valign";
    QTest::newRow("unit") << QStringList{"add", in, "--unit", "furlong"} << "--unit";
    QTest::newRow("page 0") << QStringList{"add", in, "--pages", "0"} << "--pages";
    QTest::newRow("leading zero") << QStringList{"add", in, "--pages", "01"} << "--pages";
    QTest::newRow("range chain") << QStringList{"add", in, "--pages", "1-2-3"} << "--pages";
    QTest::newRow("trailing comma") << QStringList{"add", in, "--pages", "1,"} << "--pages";
    QTest::newRow("open range") << QStringList{"add", in, "--pages", "2-"} << "--pages";
    QTest::newRow("space") << QStringList{"add", in, "--pages", "1, 2"} << "--pages";
    // The input has three pages. That page 4 is missing can be known only after opening the
    // document, yet it counts as a wrong argument with status 2, not as an unusable file with
    // status 3.
    QTest::newRow("page past the end") << QStringList{"add", in, "--pages", "2,4"} << "names page 4";
    // The end of the range does not fit into 32 bits: cut down to that size it would be a
    // different page from the one the user wrote.
    QTest::newRow("range past the end") << QStringList{"remove", in, "--pages", "3-2000000000000"} << "--pages names";
    // Found by fuzz_clioptions: "1-" reads as page 0, which went to the core as index -1.
    QTest::newRow("range without its end")
        << QStringList{"add", in, "--pages", "2,1-,1"} << "names a page 0 or a range without its end";
    QTest::newRow("show with a setting") << QStringList{"show", in, "--opacity", "50"} << "does not apply to show";
    QTest::newRow("show with -o") << QStringList{"show", in, "-o", "OUT"} << "does not apply to show";
    QTest::newRow("remove with a setting")
        << QStringList{"remove", in, "--color", "ff0000"} << "does not apply to remove";
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Without -o a wrong program would write back to the input: it must stay as it is.
    const QString in = freshInput("usage.pdf");
    // The patterns are anchored, so only an argument that is exactly the placeholder is replaced,
    // never a part of a longer one.
    arguments.replaceInStrings(QRegularExpression("^IN$"), in);
    arguments.replaceInStrings(QRegularExpression("^OUT$"), path("x.pdf"));
    // The byte 0xFF does not occur in UTF-8, so the second name in the list cannot be read as
    // text.
    arguments.replaceInStrings(QRegularExpression("^LIST$"), writeText("list.txt", "a.pdf\nb\xff.pdf\n"));
    // 1e39 is valid JSON but far above 9.2e18, about the largest value of a signed 64-bit integer.
    arguments.replaceInStrings(QRegularExpression("^HUGE$"), writeText("huge.json", "{\"opacity\": 1e39}"));
    // The file holds a backslash and an n, which JSON reads as a line break within the key. The
    // message has to show it escaped again to stay on one line.
    arguments.replaceInStrings(QRegularExpression("^NEWLINE$"), writeText("newline.json", "{\"hoffset\\nx\": 1}"));
    const QByteArray before = bytesOf(in);

    const Run run = cli(arguments);
    // The check carries a description of the run, so a failing row shows more than two differing
    // numbers.
    QVERIFY2(run.exitCode == 2, qPrintable(describe(run)));
    QVERIFY2(run.err.startsWith("pdfbackground: ") && run.err.contains(message), qPrintable(run.err));
    // Every line is a message of its own: none is broken by what the user gave.
    for (const QString &line : run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith("pdfbackground: "), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // The input is compared byte by byte: a usage error has to be found before anything is
    // written, and no output may appear either.
    QCOMPARE(bytesOf(in), before);
    QVERIFY(!QFile::exists(path("x.pdf")));
}

// pages holds the pages that must carry the background afterwards, in rising order whatever the
// option says, because backgroundPages() walks through the document: "3,1" is expected as 1 and 3.
// A backwards range counts like a forward one, so 3 to 2 together with 1 covers all three pages.
void TestCli::addThenShow_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QJsonObject>("expected");
    QTest::addColumn<QVector<int>>("pages");

    QTest::newRow("defaults") << "three.pdf" << QStringList{} << defaults() << QVector<int>{1, 2, 3};
    QTest::newRow("every setting, custom pages")
        << "three.pdf" << QStringList{"--color",  "#3366cc", "--rotate", "-37",   "--opacity", "42",  "--scale",   "53",
                                      "--valign", "top",     "--halign", "right", "--voffset", "-12", "--hoffset", "7",
                                      "--unit",   "percent", "--pages",  "3,1"}
        << merged(defaults(), {{"color", "#3366CC"},
                               {"rotation", -37},
                               {"opacity", 42},
                               {"scale", 53},
                               {"valign", "top"},
                               {"halign", "right"},
                               {"voffset", -12},
                               {"hoffset", 7},
                               {"unit", "percent"},
                               {"pages", "3,1"}})
        << QVector<int>{1, 3};
    // Full-width comma and em dashes are the dialog's too; the text is kept as written.
    QTest::newRow("full-width list, backwards range")
        << "three.pdf" << QStringList{"--pages", QString::fromUtf8("3—2，1"), "--unit", "point", "--scale", "1000"}
        << merged(defaults(), {{"pages", QString::fromUtf8("3—2，1")}, {"unit", "point"}, {"scale", 1000}})
        << QVector<int>{1, 2, 3};
    // An opacity of 0 and a scale of 1 make a background that is hardly seen, yet it is stored and
    // found like any other. The colour may be given without its "#" and is shown with it.
    QTest::newRow("odd pages, preset rotation, edges")
        << "three.pdf"
        << QStringList{"--pages",   "odd",      "--rotate", "90",       "--opacity", "0",         "--scale",
                       "1",         "--valign", "bottom",   "--halign", "left",      "--voffset", "1000",
                       "--hoffset", "-1000",    "--unit",   "inch",     "--color",   "000000"}
        << merged(defaults(), {{"pages", "odd"},
                               {"rotation", 90},
                               {"opacity", 0},
                               {"scale", 1},
                               {"valign", "bottom"},
                               {"halign", "left"},
                               {"voffset", 1000},
                               {"hoffset", -1000},
                               {"unit", "inch"},
                               {"color", "#000000"}})
        << QVector<int>{1, 3};
    // -360 turns the background a full circle but is kept as written, not reduced to 0.
    QTest::newRow("even pages") << "three.pdf" << QStringList{"--pages", "even", "--unit", "mm", "--rotate", "-360"}
                                << merged(defaults(), {{"pages", "even"}, {"unit", "mm"}, {"rotation", -360}})
                                << QVector<int>{2};
    // As in the dialog: even pages of a one-page document still give that page a background.
    QTest::newRow("even pages of one page") << "one.pdf" << QStringList{"--pages", "even", "--unit", "pica"}
                                            << merged(defaults(), {{"unit", "pica"}}) << QVector<int>{1};
}

void TestCli::addThenShow()
{
    QFETCH(QString, input);
    QFETCH(QStringList, arguments);
    QFETCH(QJsonObject, expected);
    QFETCH(QVector<int>, pages);

    const QString in = path(input);
    const QByteArray before = bytesOf(in);
    const QString out = path("added.pdf");
    // The rows share this file name. A result left from the row before would hide a run that wrote
    // nothing.
    QFile::remove(out);
    const Run add = cli(QStringList{"add", in, "-o", out} + arguments);
    QVERIFY2(add.exitCode == 0, qPrintable(describe(add)));
    // A sound input gives no warning, so anything on standard error is a failure even with status
    // 0.
    QVERIFY2(add.err.isEmpty(), qPrintable(add.err));
    QCOMPARE(bytesOf(in), before);
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(out, &check), qPrintable(check));
    QCOMPARE(backgroundPages(out), pages);

    const Run show = cli({"show", out});
    QVERIFY2(show.exitCode == 0, qPrintable(describe(show)));
    // Compares all keys at once, so a setting that changed without being asked for fails too. For
    // "even" on a one-page file the expected text is "all", the default that the row leaves in
    // place.
    QCOMPARE(json(show.out), expected);
}

// changes holds what show must print differently after the update, in its own spelling: 00ff00
// comes back as #00FF00. What is not named there has to stay as the first add left it.
void TestCli::updateKeepsWhatIsNotGiven_data()
{
    QTest::addColumn<QStringList>("update");
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QVector<int>>("pages");

    QTest::newRow("opacity only") << QStringList{"--opacity", "30"} << QJsonObject{{"opacity", 30}}
                                  << QVector<int>{2, 3};
    // The values given here are the defaults. They must still replace the stored ones, so the
    // program has to tell a default that was given from an option that was not.
    QTest::newRow("placement") << QStringList{"--valign", "center", "--hoffset", "0", "--unit", "cm"}
                               << QJsonObject{{"valign", "center"}, {"hoffset", 0}, {"unit", "cm"}}
                               << QVector<int>{2, 3};
    // The background moves from pages 2 and 3 to 1 and 3: page 2 has to lose it and page 1 to gain
    // it.
    QTest::newRow("pages") << QStringList{"--pages", "odd"} << QJsonObject{{"pages", "odd"}} << QVector<int>{1, 3};
    QTest::newRow("colour") << QStringList{"--color", "00ff00", "--rotate", "0"}
                            << QJsonObject{{"color", "#00FF00"}, {"rotation", 0}} << QVector<int>{2, 3};
}

void TestCli::updateKeepsWhatIsNotGiven()
{
    QFETCH(QStringList, update);
    QFETCH(QJsonObject, changes);
    QFETCH(QVector<int>, pages);

    const QString in = freshInput("update.pdf");
    // Each value differs from defaults(), so an update that falls back to a default instead of
    // keeping the stored value is noticed.
    const QStringList first{"--color",   "ff0000",   "--rotate", "45",       "--opacity", "60",        "--scale",
                            "80",        "--valign", "top",      "--halign", "left",      "--voffset", "-3",
                            "--hoffset", "4",        "--unit",   "percent",  "--pages",   "2-3"};
    // Without -o the result goes back into the input, which the later calls then read.
    const Run add = cli(QStringList{"add", in} + first);
    QVERIFY2(add.exitCode == 0, qPrintable(describe(add)));
    const QJsonObject added = json(cli({"show", in}).out);
    // Makes sure that the starting point is right; otherwise the comparison after the update would
    // rest on a wrong base.
    QCOMPARE(added["pages"].toString(), QString("2-3"));

    const Run run = cli(QStringList{"update", in} + update);
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(json(cli({"show", in}).out), merged(added, changes));
    // The custom pages are applied again, not only remembered.
    QCOMPARE(backgroundPages(in), pages);
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(in, &check), qPrintable(check));
}

void TestCli::addReplacesTheBackground()
{
    // As the dialog does after its prompt: a second add replaces, it does not stack,
    // and what it does not give is the default again, not the old value.
    const QString in = freshInput("replace.pdf");
    QVERIFY(cli({"add", in, "--color", "ff0000", "--opacity", "40"}).exitCode == 0);
    // Opacity is left out, so it has to be back at 100, and pages 2 and 3 have to lose what the
    // first add gave them.
    const Run run = cli({"add", in, "--color", "0000ff", "--pages", "1"});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(json(cli({"show", in}).out), merged(defaults(), {{"color", "#0000FF"}, {"pages", "1"}}));
    const QVector<QByteArray> contents = PdfFixtures::pageContents(in);
    QCOMPARE(contents.size(), 3);
    // A count of 1 on the first page shows that the old artifact is gone. backgroundPages() could
    // not tell, since it looks only at the start of the content.
    QCOMPARE(contents[0].count("/Artifact"), 1);
    QCOMPARE(contents[1].count("/Artifact"), 0);
    QCOMPARE(contents[2].count("/Artifact"), 0);
}

void TestCli::removeGivesBackTheOriginal()
{
    const QString in = freshInput("remove.pdf");
    QVERIFY(cli({"add", in, "--color", "ff0000", "--pages", "1-2"}).exitCode == 0);
    QCOMPARE(backgroundPages(in), (QVector<int>{1, 2}));

    // Only the chosen pages lose it.
    Run run = cli({"remove", in, "--pages", "2"});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(backgroundPages(in), QVector<int>{1});
    // Page 2 has just lost its background and page 3 never had one, so there is nothing to do and
    // the status is 1, although page 1 still has its own.
    run = cli({"remove", in, "--pages", "2,3"});
    QVERIFY2(run.exitCode == 1, qPrintable(describe(run)));

    // Without --pages the command covers all pages, here the one that is left.
    run = cli({"remove", in});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    run = cli({"show", in});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith("pdfbackground: ") && run.err.contains("no background"), qPrintable(run.err));
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(in, &check), qPrintable(check));
    // Compares the contents of the pages, not the files: the PDF has been written several times,
    // and its bytes need not match the original's.
    QCOMPARE(PdfFixtures::pageContents(in), PdfFixtures::pageContents(m_threePages));
}

void TestCli::nothingToUpdateOrRemove_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("update") << QStringList{"update", "--opacity", "50"};
    QTest::newRow("remove") << QStringList{"remove"};
    QTest::newRow("show") << QStringList{"show"};
}

void TestCli::nothingToUpdateOrRemove()
{
    QFETCH(QStringList, arguments);
    const QString in = freshInput("nothing.pdf");
    const QString out = path("nothing-out.pdf");
    QFile::remove(out);
    const QByteArray before = bytesOf(in);
    // Puts the input right behind the command, before the options of the row.
    arguments.insert(1, in);
    // show takes no -o and would end with status 2 instead of the expected 1.
    if (arguments.first() != "show")
        arguments << "-o" << out;
    const Run run = cli(arguments);
    QVERIFY2(run.exitCode == 1, qPrintable(describe(run)));
    QVERIFY2(run.err.contains("no background"), qPrintable(run.err));
    QCOMPARE(bytesOf(in), before);
    // With nothing to do no output is made, not even a copy of the input.
    QVERIFY(!QFile::exists(out));
}

void TestCli::outputTargets()
{
    // -o naming the input replaces it once written, and leaves no temporary file.
    const QString in = freshInput("target.pdf");
    // Input and output are one file, so it has to be read completely before it is replaced.
    Run run = cli({"add", in, "-o", in, "--color", "0000ff"});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(backgroundPages(in), (QVector<int>{1, 2, 3}));
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(in, &check), qPrintable(check));
    // The pattern also matches names that go on after "target.pdf", which is where a temporary
    // file beside the output would show.
    const QStringList left = QDir(m_dir.path()).entryList({"target.pdf*"}, QDir::Files);
    QCOMPARE(left, QStringList{"target.pdf"});

    // Without -o the input is written back.
    run = cli({"update", in, "--color", "00ff00"});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(json(cli({"show", in}).out)["color"].toString(), QString("#00FF00"));

    // Another -o leaves the input as it was.
    const QByteArray before = bytesOf(in);
    const QString other = path("target-other.pdf");
    // --output is the long form of -o, and this is the call that tests it.
    run = cli({"remove", in, "--output", other});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(bytesOf(in), before);
    QVERIFY(backgroundPages(other).isEmpty());

    // An output that cannot be written is reported and the input survives.
    run = cli({"add", in, "-o", path("no/such/folder/out.pdf")});
    QVERIFY2(run.exitCode == 3 && run.err.contains("Cannot write"), qPrintable(describe(run)));
    QCOMPARE(bytesOf(in), before);
}

// kind names the file that unusableInputs() prepares. "missing" matches none of its branches, so
// no file is made for that row.
void TestCli::unusableInputs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing" << QStringList{"show"} << "Cannot open";
    QTest::newRow("not a PDF") << "text" << QStringList{"add"} << "is not a PDF";
    QTest::newRow("damaged beyond repair")
        << "damaged" << QStringList{"add", "--color", "ff0000"} << "cannot be repaired";
    // The locked file asks for a password to be read and allows no changes to the user. Without a
    // password or with a wrong one it does not open; with "user" it opens, and only then is the
    // change refused.
    QTest::newRow("password not given") << "locked" << QStringList{"show"} << "protected by a password";
    QTest::newRow("wrong password") << "locked" << QStringList{"add", "--password", "guess"} << "not correct";
    QTest::newRow("no right to change: add")
        << "locked" << QStringList{"add", "--password", "user"} << "protected against changes";
    QTest::newRow("no right to change: remove")
        << "locked" << QStringList{"remove", "--password", "user"} << "protected against changes";
}

void TestCli::unusableInputs()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QString in = path(kind + ".pdf");
    if (kind == "text")
        QVERIFY(PdfFixtures::writeNotPdf(in));
    else if (kind == "damaged")
        QVERIFY(PdfFixtures::writeUnrecoverable(in));
    else if (kind == "locked")
        QVERIFY(PdfFixtures::writeEncrypted(m_threePages, in, "user", "owner", false));
    const QByteArray before = bytesOf(in);
    arguments.insert(1, in);

    const Run run = cli(arguments);
    // Status 3 is for the file, as opposed to 2 for the arguments, which are correct in these
    // rows.
    QVERIFY2(run.exitCode == 3, qPrintable(describe(run)));
    QVERIFY2(run.err.startsWith("pdfbackground: ") && run.err.contains(message), qPrintable(run.err));
    // For "missing" both sides are empty, so the comparison fails only if the program put
    // something there.
    QCOMPARE(bytesOf(in), before);
}

void TestCli::protectedInputWithOwnerPassword()
{
    const QString in = path("owner.pdf");
    QVERIFY(PdfFixtures::writeEncrypted(m_threePages, in, "user", "owner", false));
    // Reading needs only the user password.
    Run run = cli({"show", in, "--password", "user"});
    // Status 1, not 3: the file was opened with the user password and simply has no background
    // yet.
    QVERIFY2(run.exitCode == 1, qPrintable(describe(run)));
    // The owner password lifts the ban on changes that the same command meets with "user" in
    // unusableInputs(). The result goes back into the same file.
    run = cli({"add", in, "--password", "owner", "--color", "ff0000"});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    // The user password still opens the file after it was written anew, so the password was
    // carried over.
    run = cli({"show", in, "--password", "user"});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(json(run.out)["color"].toString(), QString("#FF0000"));
    // The file stays encrypted.
    QVERIFY(cli({"show", in}).err.contains("protected by a password"));
}

void TestCli::repairedInputIsChangedWithAWarning()
{
    const QString in = path("broken.pdf");
    // The damage can be mended here, unlike that of writeUnrecoverable(): the program goes on with
    // status 0 and only warns.
    QVERIFY(PdfFixtures::writeBrokenXref(m_threePages, in));
    const QString out = path("repaired.pdf");
    const Run run = cli({"add", in, "-o", out});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    // With a single input the message does not name the file; the run with two inputs further down
    // does.
    QVERIFY2(run.err.startsWith("pdfbackground: warning: ") && run.err.contains("repaired"), qPrintable(run.err));
    QString check;
    QVERIFY2(PdfFixtures::qpdfCheck(out, &check), qPrintable(check));
    QCOMPARE(backgroundPages(out), (QVector<int>{1, 2, 3}));

    // --quiet keeps the warning back, --verbose adds a line for the file done; with two
    // inputs every line names its file.
    Run quiet = cli({"add", in, "-o", out, "--quiet"});
    QVERIFY2(quiet.exitCode == 0 && quiet.err.isEmpty(), qPrintable(describe(quiet)));
    const QString dir = freshDir("verbose");
    const Run verbose = cli({"add", in, m_threePages, "--output-dir", dir, "--verbose"});
    QVERIFY2(verbose.exitCode == 0, qPrintable(describe(verbose)));
    QStringList lines = verbose.err.split('\n', Qt::SkipEmptyParts);
    // Two lines are the reports of the files done, so more than two means that there is at least
    // one warning to check.
    QVERIFY2(lines.size() > 2, qPrintable(verbose.err));
    // The lines are taken from the end: the last belongs to the second input and the one before it
    // to the first. What then remains has to be warnings about the broken file alone.
    QVERIFY2(lines.takeLast().startsWith("pdfbackground: " + m_threePages + ": done in "), qPrintable(verbose.err));
    QVERIFY2(lines.takeLast().startsWith("pdfbackground: " + in + ": done in "), qPrintable(verbose.err));
    for (const QString &line : lines) // what qpdf repaired, a line each
        QVERIFY2(line.startsWith("pdfbackground: " + in + ": warning: "), qPrintable(line));
}

void TestCli::pictureBackground()
{
    // The same pattern as in writePicture(), but kept in memory, because the pixels read back from
    // the PDF are compared with it below.
    QImage picture(64, 40, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 4, y * 6, 255 - x * 2, y < 10 ? 128 : 255));
    const QString image = path("picture.png");
    QVERIFY(picture.save(image));

    const QString in = freshInput("picture.pdf");
    Run run = cli({"add", in, "--image", image, "--opacity", "70", "--pages", "2"});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    // A picture follows --pages just as a colour does.
    QCOMPARE(backgroundPages(in), QVector<int>{2});
    run = cli({"show", in});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    const QJsonObject shown = json(run.out);
    QCOMPARE(shown["source"].toString(), QString("image"));
    QCOMPARE(shown["imageWidth"].toInt(), 64);
    QCOMPARE(shown["imageHeight"].toInt(), 40);
    QCOMPARE(shown["opacity"].toInt(), 70);

    // The pixels in the file are the picture's, transparency included.
    {
        // Opened through the core itself, since show prints the size of the picture but not its
        // pixels.
        ComPtr<PdfDocument> doc = PdfDocument::open(in, QString(), nullptr, nullptr);
        QVERIFY(doc);
        BackgroundParams found;
        // Fills found and leaves a picture in it, which has to be given back to the document with
        // releasePicture().
        QVERIFY(doc->hasBackground(&found, nullptr));
        const BackgroundPicture *p = BackgroundPicture::fromHandle(found.imageData);
        QVERIFY(p);
        QCOMPARE(p->image(), picture);
        // Comes after the last use of p, which points to the picture given back here, and while
        // doc is still open.
        doc->releasePicture(&found);
    }

    // A JPEG goes into the file as its own bytes, never decoded and encoded again.
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(QColor(200, 120, 40));
    const QString jpeg = path("photo.jpg");
    QVERIFY(photo.save(jpeg, "JPEG", 90));
    const QString withPhoto = freshInput("photo.pdf");
    run = cli({"add", withPhoto, "--image", jpeg});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    // The whole JPEG has to turn up in the PDF without a gap. Encoding it again or packing it into
    // another compression would change the bytes.
    QVERIFY(bytesOf(withPhoto).contains(bytesOf(jpeg)));
    // The path is stored in absolute form, so the picture can be found again from another folder,
    // as when show's output is used with --settings.
    QCOMPARE(json(cli({"show", withPhoto}).out)["file"].toString(), QFileInfo(jpeg).absoluteFilePath());
    // Copied with --like to several files at once, it stays those bytes in each.
    const QString likeDir = freshDir("photo-like");
    for (const char *name : {"a.pdf", "b.pdf", "c.pdf"})
        QVERIFY(QFile::copy(m_threePages, likeDir + "/" + name));
    // Three jobs for three files, so that they can be written at the same time from one source
    // picture.
    run = cli({"add", likeDir + "/a.pdf", likeDir + "/b.pdf", likeDir + "/c.pdf", "--like", withPhoto, "--in-place",
               "--jobs", "3"});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    for (const char *name : {"a.pdf", "b.pdf", "c.pdf"})
        QVERIFY2(bytesOf(likeDir + "/" + name).contains(bytesOf(jpeg)), name);

    // An update that names no source keeps the picture; a colour replaces it.
    run = cli({"update", in, "--scale", "50"});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    // The size of the picture and its other settings have to be as before; only the scale may
    // differ.
    QCOMPARE(json(cli({"show", in}).out), merged(shown, {{"scale", 50}}));
    run = cli({"update", in, "--color", "ffff00"});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    const QJsonObject coloured = json(cli({"show", in}).out);
    QCOMPARE(coloured["source"].toString(), QString("color"));
    // The keys that describe a picture must disappear with it, not stay behind with old values.
    QVERIFY(!coloured.contains("imageWidth"));
    QCOMPARE(coloured["color"].toString(), QString("#FFFF00"));
}

void TestCli::pictureOverQtsDefaultReaderBound()
{
    // 6000 x 6000 needs 144 MB as 32-bit pixels: within the core's bound, over the 128 MB
    // Qt 6's readers take by default. The program raises Qt's bound at start-up.
    const QString image = path("large.png");
    {
        // The block closes the file before the program is started, so the program finds all bytes
        // on disk.
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = transparentGreyPng(6000, 6000);
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    const QString in = freshInput("large-picture.pdf");
    // Rows of equal bytes shrink well, so the PNG stays far below the 20 MiB limit for picture
    // files, and only the number of pixels is put to the test.
    Run run = cli({"add", in, "--image", image});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    run = cli({"show", in});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(json(run.out)["imageWidth"].toInt(), 6000);
}

void TestCli::unusablePictures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // MISSING is a mark for unusablePictures() to make no file. The next row needs that
    // difference, as its empty content does make a file, one without any bytes.
    QTest::newRow("missing") << QByteArray("MISSING") << "cannot read the picture";
    QTest::newRow("empty") << QByteArray() << "empty file";
    QTest::newRow("not a picture") << QByteArray("no pixels in here\n") << "cannot decode";
    // The header promises 20000 * 20000 * 4 bytes, or 1.6 GB, in a file of 57 bytes. The limit has
    // to be applied to the claimed size, before pixels are read.
    QTest::newRow("pixels beyond the limit") << pngClaiming(20000, 20000) << "too large";
    // The dialog's file limit: larger than 20 MiB.
    QTest::newRow("file over 20 MiB") << QByteArray(20 * 1024 * 1024 + 2, 'x') << "larger than 20 MiB";
}

void TestCli::unusablePictures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString image = path("unusable.png");
    // All rows use this name, so a picture left by another row would be found where none should
    // be.
    QFile::remove(image);
    if (content != "MISSING") {
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }
    const QString in = freshInput("unusable.pdf");
    const QByteArray before = bytesOf(in);
    const Run run = cli({"add", in, "--image", image});
    // Status 3, as for an unusable PDF: the option is right, and it is the file it names that
    // fails.
    QVERIFY2(run.exitCode == 3, qPrintable(describe(run)));
    QVERIFY2(run.err.startsWith("pdfbackground: ") && run.err.contains(message), qPrintable(run.err));
    QCOMPARE(bytesOf(in), before);
}

// Processes each good file on its own first, then all of them together with a damaged one in
// between, and demands the same results from both ways.
void TestCli::batchKeepsGoingPastADamagedFile()
{
    // Odd names on purpose: a space, letters beyond ASCII, a leading dash (after "--").
    const QStringList good{"plain.pdf", QString::fromUtf8("with space ü.pdf"), "-dash.pdf"};
    const QString inputs = freshDir("batch-in");
    for (const QString &name : good)
        QVERIFY(QFile::copy(m_threePages, inputs + "/" + name));
    const QString damaged = inputs + "/damaged.pdf";
    QVERIFY(PdfFixtures::writeUnrecoverable(damaged));
    // --deterministic makes the same input and settings give the same bytes; without it the
    // comparison of single and batch results could fail on correct files.
    const QStringList settings{"--color", "3366cc", "--opacity", "40", "--pages", "1,3", "--deterministic"};

    // One at a time first: the reference.
    const QString single = freshDir("batch-single");
    for (const QString &name : good) {
        const Run run =
            cli(QStringList{"add"} + settings + QStringList{"-o", single + "/" + name, "--", inputs + "/" + name});
        QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    }

    const QString out = path("batch-out/new"); // made by the program
    // Removes the parent too, so that the program has to make both levels of the output folder.
    QDir(path("batch-out")).removeRecursively();
    const QString report = path("batch-report.json");
    // The damaged file is the third of four. With three jobs, good files are handled before,
    // beside and after it.
    const Run run = cli(QStringList{"add"} + settings
                        + QStringList{"--jobs", "3", "--output-dir", out, "--report", report, "--",
                                      inputs + "/" + good[0], inputs + "/" + good[1], damaged, inputs + "/" + good[2]});
    // The batch ends with the highest status of its files: 0, 0, 3 and 0 give 3.
    QVERIFY2(run.exitCode == 3, qPrintable(describe(run)));
    const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
    // Files that succeed are silent, so the only line is that of the damaged one, and it names the
    // file.
    QVERIFY2(lines.size() == 1, qPrintable(run.err));
    QVERIFY2(lines[0].startsWith("pdfbackground: " + damaged + ": "), qPrintable(lines[0]));
    for (const QString &name : good) {
        QVERIFY2(QFile::exists(out + "/" + name), qPrintable(name));
        QVERIFY2(bytesOf(out + "/" + name) == bytesOf(single + "/" + name), qPrintable(name));
    }
    // As many files as good inputs: neither a half-written result of the damaged file nor a
    // temporary one is left.
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), good.size());
    // With --output-dir the inputs are only read.
    QCOMPARE(bytesOf(inputs + "/" + good[0]), bytesOf(m_threePages));

    // The report: one record per input, in input order, enough to retry what failed.
    const QJsonArray records = QJsonDocument::fromJson(bytesOf(report)).array();
    QCOMPARE(records.size(), 4);
    QVector<int> statuses;
    for (const QJsonValue &value : records)
        statuses << value.toObject()["status"].toInt();
    // The order is that of the command line, even though three jobs may finish in another one.
    QCOMPARE(statuses, (QVector<int>{0, 0, 3, 0}));
    const QJsonObject failed = records[2].toObject();
    QCOMPARE(failed["input"].toString(), damaged);
    // Null instead of the path that was planned, so a reader of the report does not look for a
    // file that was never made.
    QVERIFY(failed["output"].isNull());
    QVERIFY(!failed["message"].toString().isEmpty());
    QCOMPARE(records[1].toObject()["output"].toString(), out + "/" + good[1]);
    QVERIFY(records[1].toObject()["seconds"].toDouble() > 0);
}

// Gives the first of five files as an argument and the others through standard input. The first
// line is cut from the list, because a file named twice in place is refused as a usage error.
void TestCli::inPlaceWithAListOnStandardInput()
{
    const QString dir = freshDir("in-place");
    QStringList names;
    QByteArray list;
    for (int i = 0; i < 5; ++i) {
        // The names contain a space, which a list with one name per line can carry without quotes.
        names << dir + QStringLiteral("/file %1.pdf").arg(i);
        QVERIFY(QFile::copy(m_threePages, names.last()));
        // The third name is followed by CRLF and an empty line: the carriage return must not
        // become part of the name, nor the empty line an input of its own.
        list += QFile::encodeName(names.last()) + (i == 2 ? "\r\n\n" : "\n"); // a blank line and CRLF too
    }
    // The first from the command line, the rest from the list.
    const Run run = cli({"add", names[0], "--in-place", "--color", "00ff00", "--files-from", "-", "--quiet"},
                        list.mid(list.indexOf('\n') + 1));
    QVERIFY2(run.exitCode == 0 && run.err.isEmpty(), qPrintable(describe(run)));
    for (const QString &name : names)
        QCOMPARE(backgroundPages(name), (QVector<int>{1, 2, 3}));
    // Five files before and five after: writing in place leaves nothing else in the folder.
    QCOMPARE(QDir(dir).entryList(QDir::Files).size(), names.size());
}

// The middle one of three files has no background. The other two have to be shown all the same,
// with the missing one reported on standard error.
void TestCli::showOfSeveralInputs()
{
    const QString first = freshInput("show-a.pdf");
    QVERIFY(cli({"add", first, "--opacity", "20"}).exitCode == 0);
    const QString bare = freshInput("show-b.pdf");
    const QString third = freshInput("show-c.pdf");
    QVERIFY(cli({"add", third, "--pages", "even"}).exitCode == 0);

    const Run run = cli({"show", first, bare, third, "--jobs", "3"});
    // The highest of 0, 1 and 0.
    QVERIFY2(run.exitCode == 1, qPrintable(describe(run)));
    QVERIFY2(run.err.contains(bare + ": ") && run.err.contains("no background"), qPrintable(run.err));
    // One object per line, each ended by a line break, so splitting two lines gives three parts
    // with an empty one at the end.
    const QList<QByteArray> lines = run.out.split('\n');
    QCOMPARE(lines.size(), 3); // two objects and the end
    // With several inputs each object also names its file under "input", a key that is absent for
    // a single one. The order is that of the arguments in spite of three jobs.
    QCOMPARE(json(lines[0]), merged(defaults(), {{"input", first}, {"opacity", 20}}));
    QCOMPARE(json(lines[1]), merged(defaults(), {{"input", third}, {"pages", "even"}}));
    QVERIFY(lines[2].isEmpty());
}

void TestCli::settingsRoundTrip_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::newRow("colour, every setting")
        << QStringList{"--color",  "#3366cc", "--rotate",  "-37",      "--opacity",
                       "42",       "--scale", "53",        "--valign", "top",
                       "--halign", "right",   "--voffset", "-12",      "--hoffset",
                       "7",        "--unit",  "percent",   "--pages",  QString::fromUtf8("3—2，1")};
    // PICTURE is replaced by the path of a file made in settingsRoundTrip(), which show then
    // prints and --settings reads again.
    QTest::newRow("picture, odd pages") << QStringList{"--image", "PICTURE", "--pages", "odd", "--rotate", "90"};
}

// Takes one file's background to two others, through the JSON that show printed and through
// --like, and expects both to equal the source in settings, pages and page contents.
void TestCli::settingsRoundTrip()
{
    QFETCH(QStringList, settings);
    settings.replaceInStrings(QRegularExpression("^PICTURE$"), writePicture("settings.png"));
    const QString source = freshInput("settings-source.pdf");
    QVERIFY(cli(QStringList{"add", source} + settings).exitCode == 0);
    const Run shown = cli({"show", source});
    QVERIFY2(shown.exitCode == 0, qPrintable(describe(shown)));
    // The output of show is saved unchanged, so each key it prints has to be accepted by
    // --settings.
    const QString file = writeText("settings.json", shown.out);

    // From show's output alone, and through --like: the same settings, the same picture.
    const QString fromSettings = freshInput("settings-copy.pdf");
    const QString fromLike = freshInput("settings-like.pdf");
    // In both argument lists the element at index 1 is the file being changed, which the checks in
    // the loop read back.
    for (const QStringList &copy :
         {QStringList{"add", fromSettings, "--settings", file}, QStringList{"add", fromLike, "--like", source}}) {
        const Run run = cli(copy);
        QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
        QCOMPARE(json(cli({"show", copy[1]}).out), json(shown.out));
        QCOMPARE(backgroundPages(copy[1]), backgroundPages(source));
        // Stricter than the JSON: position, size and opacity have to be written in the same way,
        // not just remembered alike.
        QCOMPARE(PdfFixtures::pageContents(copy[1]), PdfFixtures::pageContents(source));
    }
    // The settings name a picture but do not hold its pixels, so these are compared through the
    // core.
    if (json(shown.out)["source"] == "image") {
        ComPtr<PdfDocument> a = PdfDocument::open(source, QString(), nullptr, nullptr);
        ComPtr<PdfDocument> b = PdfDocument::open(fromLike, QString(), nullptr, nullptr);
        BackgroundParams x, y;
        QVERIFY(a->hasBackground(&x, nullptr) && b->hasBackground(&y, nullptr));
        QCOMPARE(BackgroundPicture::fromHandle(y.imageData)->image(),
                 BackgroundPicture::fromHandle(x.imageData)->image());
        // Each picture goes back to the document it came from, after the comparison that still
        // needs both.
        a->releasePicture(&x);
        b->releasePicture(&y);
    }

    // What the command line gives as well wins over the file.
    const Run changed = cli({"add", fromSettings, "--settings", file, "--opacity", "5", "--pages", "2"});
    QVERIFY2(changed.exitCode == 0, qPrintable(describe(changed)));
    // fromSettings already has a background, which this add replaces: the two options given on the
    // command line count, and the rest comes from the file again.
    QCOMPARE(json(cli({"show", fromSettings}).out), merged(json(shown.out), {{"opacity", 5}, {"pages", "2"}}));
}

void TestCli::unusableSettings_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("opacity=5") << "cannot be used";
    QTest::newRow("an array") << QByteArray("[1]") << "not a JSON object";
    // A misspelt key is refused instead of skipped; otherwise the setting would be lost without a
    // word.
    QTest::newRow("unknown key") << QByteArray(R"({"opacty": 5})") << "unknown key \"opacty\"";
    // Values from the file are held to the same limits as the options, and the message names the
    // option: "rotation" in the file is reported as --rotate.
    QTest::newRow("out of range") << QByteArray(R"({"opacity": 101})") << "--opacity wants a whole number";
    QTest::newRow("not whole") << QByteArray(R"({"rotation": 1.5})") << "--rotate";
    QTest::newRow("bad choice") << QByteArray(R"({"unit": "furlong"})") << "--unit";
    QTest::newRow("bad pages") << QByteArray(R"({"pages": "1-2-3"})") << "--pages";
    QTest::newRow("unknown source") << QByteArray(R"({"source": "video"})") << "image, pdf or color";
    // A source of "image" is incomplete without the path of its picture, and no default takes its
    // place.
    QTest::newRow("picture without a file") << QByteArray(R"({"source": "image"})") << "name no picture file";
}

void TestCli::unusableSettings()
{
    // Within this function json is the text of the row and hides the helper of the same name.
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    const QString in = freshInput("bad-settings.pdf");
    const QByteArray before = bytesOf(in);
    const Run run = cli({"add", in, "--settings", writeText("bad.json", json)});
    // A bad settings file counts as a usage error with status 2, while a bad picture or PDF gives
    // 3.
    QVERIFY2(run.exitCode == 2 && run.err.contains(message), qPrintable(describe(run)));
    QCOMPARE(bytesOf(in), before);
}

void TestCli::likeCopiesTheBackground()
{
    // Custom pages counted on each file's own pages; a page the file lacks is skipped.
    const QString source = freshInput("like-source.pdf");
    QVERIFY(cli({"add", source, "--color", "aa0000", "--pages", "3,1", "--scale", "40"}).exitCode == 0);
    const QString dir = freshDir("like");
    QVERIFY(PdfFixtures::writeSimple(dir + "/one.pdf", 1));
    QVERIFY(QFile::copy(m_threePages, dir + "/three.pdf"));
    // Neither file has a background, so update has nothing to change even though --like supplies
    // all settings. The files stay bare for the add that follows.
    const Run run = cli({"update", dir + "/one.pdf", dir + "/three.pdf", "--like", source, "--in-place"});
    QVERIFY2(run.exitCode == 1 && run.err.contains("no background to update"), qPrintable(describe(run)));
    Run added = cli({"add", dir + "/one.pdf", dir + "/three.pdf", "--like", source, "--in-place"});
    QVERIFY2(added.exitCode == 0, qPrintable(describe(added)));
    // From "3,1" the one-page file can use only page 1, and the three-page file both.
    QCOMPARE(backgroundPages(dir + "/one.pdf"), QVector<int>{1});
    QCOMPARE(backgroundPages(dir + "/three.pdf"), (QVector<int>{1, 3}));
    // The list is copied as text: show prints "3,1" for the copy as well, not the pages that were
    // found.
    QCOMPARE(json(cli({"show", dir + "/three.pdf"}).out), json(cli({"show", source}).out));
    // A list that names none of a file's pages leaves it alone (no list would mean all pages).
    const QString third = freshInput("like-third.pdf");
    QVERIFY(cli({"add", third, "--pages", "3"}).exitCode == 0);
    const QByteArray one = bytesOf(dir + "/one.pdf");
    // A single input without an output option is written back, so the comparison below would
    // notice a change.
    added = cli({"add", dir + "/one.pdf", "--like", third});
    QVERIFY2(added.exitCode == 1 && added.err.contains("no page of"), qPrintable(describe(added)));
    QCOMPARE(bytesOf(dir + "/one.pdf"), one);

    // A source without a background is the batch's failure, before any file is touched.
    const QByteArray before = bytesOf(dir + "/three.pdf");
    const QString report = dir + "/report.json";
    // m_threePages serves as a source without a background. It is only read here, though the other
    // two files are open to changes in place.
    added =
        cli({"add", dir + "/three.pdf", dir + "/one.pdf", "--like", m_threePages, "--in-place", "--report", report});
    QVERIFY2(added.exitCode == 1 && added.err.contains("no background to copy"), qPrintable(describe(added)));
    QCOMPARE(bytesOf(dir + "/three.pdf"), before);
    // The report still has every input, each with that status, so a retry finds them all.
    const QJsonArray records = QJsonDocument::fromJson(bytesOf(report)).array();
    // Both inputs are recorded although work on neither of them began.
    QCOMPARE(records.size(), 2);
    for (const QJsonValue &record : records)
        QCOMPARE(record.toObject()["status"].toInt(), 1);
    // A report that cannot be written stops the batch before it touches a file.
    added = cli({"add", dir + "/three.pdf", "--color", "00ff00", "--report", dir + "/no/such/folder/r.json"});
    QVERIFY2(added.exitCode == 3 && added.err.contains("cannot write the report"), qPrintable(describe(added)));
    QCOMPARE(bytesOf(dir + "/three.pdf"), before);
}

// Runs four good files and one that is no PDF through GNU parallel, then mends the bad one and
// lets parallel repeat only that job. This rests on the program's exit status, from which parallel
// knows which jobs failed.
void TestCli::parallelRecipe()
{
    // The README's recipe for many machines, on this one (-S : is the local login).
    const QString parallel = QStandardPaths::findExecutable("parallel");
    // The tool is optional, so without it the test is skipped and does not fail.
    if (parallel.isEmpty())
        QSKIP("GNU parallel is not installed");
    const QString dir = freshDir("parallel");
    QStringList inputs;
    for (int i = 0; i < 4; ++i) {
        inputs << dir + QStringLiteral("/in %1.pdf").arg(i);
        QVERIFY(QFile::copy(m_threePages, inputs.last()));
    }
    QVERIFY(PdfFixtures::writeNotPdf(dir + "/in 4.pdf"));
    inputs << dir + "/in 4.pdf";
    const QString out = freshDir("parallel-out");
    const QString joblog = dir + "/jobs.log";
    // Starts the program once per input: parallel puts each name after ":::" in place of "{}". The
    // same call serves both runs, because --resume-failed has to find the same command and the
    // same log.
    const auto runParallel = [&](const QStringList &extra) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir); // parallel keeps its state under $HOME
        process.setProcessEnvironment(env);
        // extra stands before the program's name, where parallel reads its own options. Behind the
        // name it would be handed to the program.
        process.start(parallel, QStringList{"--will-cite", "-S", ":", "--joblog", joblog, "--jobs", "2"} + extra
                                    + QStringList{PDFBG_CLI_PROGRAM, "add", "--deterministic", "--color", "ff0000",
                                                  "--output-dir", out, "--", "{}", ":::"}
                                    + inputs);
        // -1 stands for a run that did not end within two minutes and matches neither of the
        // expected results, 0 and 1.
        return process.waitForFinished(120000) ? process.exitCode() : -1;
    };
    // parallel's status counts the failed jobs: the one that is no PDF.
    QCOMPARE(runParallel({}), 1);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(backgroundPages(out + QStringLiteral("/in %1.pdf").arg(i)), (QVector<int>{1, 2, 3}));
    QVERIFY(!QFile::exists(out + "/in 4.pdf"));
    const QString log = QString::fromUtf8(bytesOf(joblog));
    // One heading and five jobs. In the line of the bad file the exit status 3 is followed by 0 in
    // the column for the signal, which is what the pattern below looks for between tabs.
    QCOMPARE(log.count('\n'), 6); // the heading and one line per file
    // The joblog's exit column has the file's own status, which --resume-failed retries.
    QVERIFY2(QRegularExpression("\t3\t0\t[^\n]*in 4\\.pdf").match(log).hasMatch(), qPrintable(log));

    // Mended, the same line with --resume-failed runs that one file again, and only it.
    QFile::remove(inputs.last());
    QVERIFY(QFile::copy(m_threePages, inputs.last()));
    QCOMPARE(runParallel({"--resume-failed"}), 0);
    QCOMPARE(backgroundPages(out + "/in 4.pdf"), (QVector<int>{1, 2, 3}));
    // The log grows by a single line, from six to seven, which shows that the four files already
    // done were not run again.
    QCOMPARE(QString::fromUtf8(bytesOf(joblog)).count('\n'), 7);
}

// A QCoreApplication is enough: the tests use QImage but open no window, so they need no display.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
