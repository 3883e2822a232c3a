// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line writes to when -o, --output-dir, --in-place or --report names
// something that is not a plain file: a device, a FIFO, a socket, a folder, a link, a
// write-protected file; two runs changing one file at once; and a batch that a signal
// stops. Nothing given is replaced by a file, a link is written through, no change is
// lost, and a stopped batch still says what it did.
#include "support/cliprocess.h"
#include "support/filenodes.h"
#include "support/fileprobe.h"
#include "support/pdffixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using CliProcess::cli;
using CliProcess::describe;

// Gives the permission bits in octal without a leading zero: a regular file with st_mode 0100640
// gives "640". stat follows links, so for a link this is the mode of the file it names.
QString modeOf(const QString &path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("missing");
    return QString::number(info.st_mode & 07777, 8);
}

// Tells a replaced file from an untouched one: a new file renamed over the old name brings its own
// inode, even if the bytes were equal. 0 stands for a failed stat.
ino_t inodeOf(const QString &path)
{
    struct stat info
    {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Looks at the first page only, and expects the background as the very first thing in its content,
// so that the rest of the page is drawn over it. A file whose pages cannot be read counts as
// having none.
bool hasBackground(const QString &path)
{
    const QVector<QByteArray> contents = PdfFixtures::pageContents(path);
    return !contents.isEmpty() && contents.first().trimmed().startsWith("/Artifact <</Subtype /Background");
}

// Output that is not a JSON object gives an empty one, whose missing values read as 0 through
// toInt(). A comparison with an expected 0 therefore proves little without a second value that is
// not 0.
QJsonObject shown(const QString &path)
{
    const CliProcess::Run run = cli({QStringLiteral("show"), path});
    return QJsonDocument::fromJson(run.out).object();
}

// A missing or broken report gives an empty array, so callers compare the number of records before
// they look into them.
QJsonArray reportAt(const QString &path)
{
    return QJsonDocument::fromJson(FileProbe::bytes(path)).array();
}

} // namespace

// The two PDFs are made once and kept as bytes; the tests write their own copies into their own
// folders. That lets them compare whole folder listings, where a single leftover file makes a test
// fail.
class TestCliTargets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void notAFile_data();
    void notAFile();
    void throughLink_data();
    void throughLink();
    void writeProtected_data();
    void writeProtected();
    void concurrentInPlace();
    void stoppedBatch_data();
    void stoppedBatch();

private:
    QString folderFor(const QString &group) const;

    QTemporaryDir m_dir;
    QByteArray m_original; // one page
    QByteArray m_big;      // 300 pages: a change takes long enough for two runs to meet
};

void TestCliTargets::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString one = m_dir.filePath(QStringLiteral("one.pdf"));
    const QString big = m_dir.filePath(QStringLiteral("big.pdf"));
    QVERIFY(PdfFixtures::writeSimple(one, 1));
    QVERIFY(PdfFixtures::writeSimple(big, 300));
    // Kept in memory, so that the tests can restore or compare the contents without depending on a
    // file that a run might have changed.
    m_original = FileProbe::bytes(one);
    m_big = FileProbe::bytes(big);
    // A shell without job control starts its background jobs with SIGINT ignored, and an
    // ignored signal stays ignored in our children: the stop test needs it as usual.
    std::signal(SIGINT, SIG_DFL);
    // The same holds for SIGHUP, which nohup, for one, sets to ignored for what it starts.
    std::signal(SIGHUP, SIG_DFL);
}

// Makes a folder for the current data row: "node" with the row "-o link to fifo" gives
// node-o-link-to-fifo. Runs of other characters become one dash, so tags that differ only in
// punctuation would share a folder. An empty result means that it could not be made.
QString TestCliTargets::folderFor(const QString &group) const
{
    QString name = group + QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag());
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    const QString folder = m_dir.filePath(name);
    return QDir().mkpath(folder) ? folder : QString();
}

void TestCliTargets::notAFile_data()
{
    QTest::addColumn<QString>("option");
    // A kind FileNodes makes, or a link to one. The system's own /dev/null and /dev/full
    // are left alone: a fault would replace them for every program on the machine, and a
    // node made here with the same numbers is the same to the program.
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("reason");
    // Each pair holds the node and the word the error message must contain. The order matters: the
    // first four are the nodes themselves, and the --output-dir rows below take just those.
    const QList<QPair<QString, QString>> nodes{
        {"fifo", "FIFO"},         {"socket", "socket"},         {"folder", "folder"},         {"device", "device"},
        {"link to fifo", "FIFO"}, {"link to device", "device"}, {"link to folder", "folder"},
    };
    for (const QString option : {"-o", "--report"}) {
        for (const auto &[node, reason] : nodes)
            QTest::addRow("%s %s", qPrintable(option), qPrintable(node)) << option << node << reason;
    }
    for (const auto &[node, reason] : nodes.mid(0, 4))
        QTest::addRow("--output-dir %s", qPrintable(node)) << QStringLiteral("--output-dir") << node << reason;
}

// Puts a node where the output would go, runs add, and expects a refusal with the node, its link
// and both folders as they were.
void TestCliTargets::notAFile()
{
    QFETCH(QString, option);
    QFETCH(QString, node);
    QFETCH(QString, reason);
    const QString folder = folderFor(QStringLiteral("node"));
    QVERIFY(!folder.isEmpty());
    const QString input = QDir(folder).filePath(QStringLiteral("in.pdf"));
    QVERIFY(FileProbe::write(input, m_original));
    const QString outDir = QDir(folder).filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(outDir));

    // With --output-dir the program names the output after the input, so the node has to wait at
    // out/in.pdf to be in its way.
    const QString target = option == QLatin1String("--output-dir") ? QDir(outDir).filePath(QStringLiteral("in.pdf"))
                                                                   : QDir(folder).filePath(QStringLiteral("target"));
    // "link to " has 8 characters, so "link to fifo" leaves "fifo". That is both the kind to make
    // and the name of the node, and "target" becomes the link to it.
    const QString linked = node.startsWith(QLatin1String("link to ")) ? node.mid(8) : QString();
    const QString nodePath = linked.isEmpty() ? target : QDir(folder).filePath(linked);
    const QString kind = linked.isEmpty() ? node : linked;
    QString why;
    // Making a device node needs privileges an ordinary user lacks, so that row is skipped; for
    // the other kinds a failure here is a real one.
    if (!FileNodes::make(kind, nodePath, &why)) {
        if (kind == QLatin1String("device"))
            QSKIP(qPrintable(QStringLiteral("making a device node needs root: %1").arg(why)));
        QFAIL(qPrintable(why));
    }
    // The link's text is the bare name, which is resolved from the folder the link is in, and the
    // node lies there too.
    if (!linked.isEmpty())
        QVERIFY(QFile::link(linked, target));
    const QString kindBefore = FileNodes::describe(nodePath);
    // Taken after the node and the link are made and before the run, so that any difference later
    // comes from the program.
    const QList<QByteArray> before = FileProbe::rawEntries(folder);
    const QList<QByteArray> outBefore = FileProbe::rawEntries(outDir);

    QStringList arguments{QStringLiteral("add"), input, QStringLiteral("--color"), QStringLiteral("ff0000")};
    // The PDF itself gets a place where it could be written. If the folder out is still empty
    // afterwards, the report's target was refused before any output was made.
    if (option == QLatin1String("--report"))
        arguments << QStringLiteral("-o") << QDir(outDir).filePath(QStringLiteral("written.pdf"));
    arguments << option << (option == QLatin1String("--output-dir") ? outDir : target);
    const CliProcess::Run run = cli(arguments);

    QVERIFY2(run.exitCode == 3, qPrintable(describe(run)));
    // The message must name the path as it was given, thus the link and not the node behind it,
    // while the reason tells what the link leads to.
    QVERIFY2(run.err.contains(target) && run.err.contains(reason) && run.err.contains(QLatin1String("nothing")),
             qPrintable(run.err));
    QCOMPARE(FileNodes::describe(nodePath), kindBefore);
    // symLinkTarget gives an absolute path even for a relative link, so it is compared with the
    // node's absolute path.
    if (!linked.isEmpty())
        QCOMPARE(QFile::symLinkTarget(target), QFileInfo(nodePath).absoluteFilePath());
    // Nothing beside it, and with a report that cannot be written no file is touched.
    QCOMPARE(FileProbe::rawEntries(folder), before);
    QCOMPARE(FileProbe::rawEntries(outDir), outBefore);
    QCOMPARE(FileProbe::bytes(input), m_original);
}

void TestCliTargets::throughLink_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("absolute"); // else the link's text is relative to its folder
    QTest::addColumn<bool>("dangling"); // the file it names does not exist yet
    QTest::newRow("-o, relative link") << "-o" << false << false;
    QTest::newRow("-o, absolute link") << "-o" << true << false;
    QTest::newRow("-o, link to no file yet") << "-o" << false << true;
    QTest::newRow("--in-place, relative link") << "--in-place" << false << false;
    QTest::newRow("--in-place, absolute link") << "--in-place" << true << false;
    QTest::newRow("--report, relative link") << "--report" << false << false;
}

void TestCliTargets::throughLink()
{
    // The link stays a link, the file it names gets the new version with its permissions,
    // and neither folder holds anything else afterwards.
    QFETCH(QString, option);
    QFETCH(bool, absolute);
    QFETCH(bool, dangling);
    const QString folder = folderFor(QStringLiteral("link"));
    QVERIFY(!folder.isEmpty());
    const QString links = QDir(folder).filePath(QStringLiteral("links"));
    const QString real = QDir(folder).filePath(QStringLiteral("real"));
    QVERIFY(QDir().mkpath(links) && QDir().mkpath(real));
    const bool report = option == QLatin1String("--report");
    const QString realName = report ? QStringLiteral("report.json") : QStringLiteral("real.pdf");
    const QString realFile = QDir(real).filePath(realName);
    const QString link = QDir(links).filePath(report ? QStringLiteral("report-link.json") : QStringLiteral("link.pdf"));
    // The relative text, such as ../real/real.pdf, counts from the folder links. Resolved from the
    // working directory of the program it would lead elsewhere.
    const QString linkText = absolute ? realFile : QStringLiteral("../real/") + realName;
    QVERIFY(QFile::link(linkText, link));
    // A dangling link has its folder but no file, so the run has to create the file at the far end
    // of the link.
    if (!dangling) {
        // The old report is not JSON, so the single record read back later can only come from a
        // new report.
        QVERIFY(FileProbe::write(realFile, report ? QByteArray("old report") : m_original));
        // 0640 differs from the 0644 that a new file gets under the common umask 022, so
        // permissions that were not carried over would show.
        QCOMPARE(::chmod(QFile::encodeName(realFile).constData(), 0640), 0);
    }
    const QString input = QDir(folder).filePath(QStringLiteral("in.pdf"));
    QVERIFY(FileProbe::write(input, m_original));

    QStringList arguments{QStringLiteral("add")};
    // Here the link itself is the input, and in.pdf plays no part in the run.
    if (option == QLatin1String("--in-place"))
        arguments << link << QStringLiteral("--in-place");
    else if (report)
        arguments << input << QStringLiteral("-o") << QDir(folder).filePath(QStringLiteral("out.pdf"))
                  << QStringLiteral("--report") << link;
    else
        arguments << input << QStringLiteral("-o") << link;
    arguments << QStringLiteral("--color") << QStringLiteral("ff0000");
    const CliProcess::Run run = cli(arguments);

    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(QFile::symLinkTarget(link), QFileInfo(realFile).absoluteFilePath());
    // Had the program renamed its result over the link, a regular file would stand here.
    QCOMPARE(FileNodes::describe(link), QStringLiteral("link"));
    if (report) {
        QCOMPARE(reportAt(realFile).size(), 1);
    } else {
        QVERIFY(hasBackground(realFile));
        QVERIFY(PdfFixtures::qpdfCheck(realFile));
    }
    // A file created through a dangling link has no earlier permissions to keep; its mode depends
    // on the umask.
    if (!dangling)
        QCOMPARE(modeOf(realFile), QStringLiteral("640"));
    // The exact listings also catch a temporary file left beside the link or beside the real file.
    QCOMPARE(FileProbe::rawEntries(links), QList<QByteArray>{QFile::encodeName(QFileInfo(link).fileName())});
    QCOMPARE(FileProbe::rawEntries(real), QList<QByteArray>{QFile::encodeName(realName)});
}

void TestCliTargets::writeProtected_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("-o") << "-o";
    QTest::newRow("--in-place") << "--in-place";
    QTest::newRow("--output-dir") << "--output-dir";
    QTest::newRow("--report") << "--report";
}

void TestCliTargets::writeProtected()
{
    // Mode 0444 says "do not change me", to root as well: refused, left as it was.
    QFETCH(QString, option);
    const QString folder = folderFor(QStringLiteral("protected"));
    QVERIFY(!folder.isEmpty());
    const QString outDir = QDir(folder).filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(outDir));
    const QString input = QDir(folder).filePath(QStringLiteral("in.pdf"));
    QVERIFY(FileProbe::write(input, m_original));
    // The protected file is the one the option would write: the input itself, the file named after
    // it in out, or a file of its own for -o and --report.
    const QString protectedFile = option == QLatin1String("--in-place")     ? input
                                  : option == QLatin1String("--output-dir") ? QDir(outDir).filePath("in.pdf")
                                                                            : QDir(folder).filePath("protected");
    // An empty but valid report, so that its contents give no cause for a refusal and only the
    // mode does.
    const QByteArray protectedBytes = option == QLatin1String("--report") ? QByteArray("[]\n") : m_original;
    QVERIFY(FileProbe::write(protectedFile, protectedBytes));
    // The mode is set after the contents are written, since an ordinary user could not open the
    // file for writing afterwards.
    QCOMPARE(::chmod(QFile::encodeName(protectedFile).constData(), 0444), 0);
    const QList<QByteArray> before = FileProbe::rawEntries(folder);

    QStringList arguments{QStringLiteral("add"), input, QStringLiteral("--color"), QStringLiteral("ff0000")};
    if (option == QLatin1String("--in-place"))
        arguments << option;
    else if (option == QLatin1String("--output-dir"))
        arguments << option << outDir;
    else if (option == QLatin1String("--report"))
        arguments << QStringLiteral("-o") << QDir(outDir).filePath("written.pdf") << option << protectedFile;
    else
        arguments << option << protectedFile;
    const CliProcess::Run run = cli(arguments);

    QVERIFY2(run.exitCode == 3, qPrintable(describe(run)));
    // Root may write to a file of mode 0444, so a failing open cannot be relied on; the message
    // has to name the mode as the reason.
    QVERIFY2(run.err.contains(protectedFile) && run.err.contains(QLatin1String("write-protected (mode 0444)")),
             qPrintable(run.err));
    QCOMPARE(FileProbe::bytes(protectedFile), protectedBytes);
    QCOMPARE(modeOf(protectedFile), QStringLiteral("444"));
    QCOMPARE(FileProbe::rawEntries(folder), before);
    // With --output-dir the protected file itself lies in out and is the one entry. Otherwise out
    // stays empty, which for --report means that written.pdf was not made.
    QCOMPARE(FileProbe::rawEntries(outDir).size(), option == QLatin1String("--output-dir") ? 1 : 0);
}

void TestCliTargets::concurrentInPlace()
{
    // Two runs change one file at once, each a different setting of its background: both
    // changes are there afterwards, or one run was refused and its change alone is
    // missing. A change reported as done and then lost is the fault.
    const QString folder = m_dir.filePath(QStringLiteral("concurrent"));
    QVERIFY(QDir().mkpath(folder));
    const QString shared = QDir(folder).filePath(QStringLiteral("shared.pdf"));
    QVERIFY(FileProbe::write(shared, m_big));
    int bothDone = 0;
    for (int round = 0; round < 12; ++round) {
        // Each round starts from a new background with the defaults, opacity 100 and rotation 0.
        // Without this, the 30 or 45 of an earlier round could pass for a change that was lost in
        // this one.
        const CliProcess::Run reset =
            cli({QStringLiteral("add"), shared, QStringLiteral("--in-place"), QStringLiteral("--color"), "00ff00"});
        QVERIFY2(reset.exitCode == 0, qPrintable(describe(reset)));
        QProcess opacity;
        QProcess rotation;
        // Both processes are started before either is waited for, so that they overlap. The helper
        // cli gives back a finished run and would put them one after the other.
        opacity.start(QStringLiteral(PDFBG_CLI_PROGRAM),
                      {QStringLiteral("update"), shared, QStringLiteral("--in-place"), "--opacity", "30"});
        rotation.start(QStringLiteral(PDFBG_CLI_PROGRAM),
                       {QStringLiteral("update"), shared, QStringLiteral("--in-place"), "--rotate", "45"});
        QVERIFY(opacity.waitForFinished(120000) && rotation.waitForFinished(120000));
        const QString opacityErr = QString::fromUtf8(opacity.readAllStandardError());
        const QString rotationErr = QString::fromUtf8(rotation.readAllStandardError());
        for (const QProcess *run : {&opacity, &rotation}) {
            const QString &err = run == &opacity ? opacityErr : rotationErr;
            // Being refused because of the other run is the one failure allowed; another reason
            // with the same exit code 3 fails the test.
            QVERIFY2(run->exitCode() == 0 || (run->exitCode() == 3 && err.contains(QLatin1String("another run"))),
                     qPrintable(QStringLiteral("exit %1: %2").arg(run->exitCode()).arg(err)));
        }
        // One run may give way to the other, but not both: somebody has to get the work done.
        QVERIFY(opacity.exitCode() == 0 || rotation.exitCode() == 0);
        const QJsonObject now = shown(shared);
        // What the exit codes claim must be in the file. Both 0 means opacity 30 and rotation 45;
        // with the opacity run refused it is 100 and 45.
        QCOMPARE(now.value("opacity").toInt(), opacity.exitCode() == 0 ? 30 : 100);
        QCOMPARE(now.value("rotation").toInt(), rotation.exitCode() == 0 ? 45 : 0);
        bothDone += opacity.exitCode() == 0 && rotation.exitCode() == 0 ? 1 : 0;
    }
    QVERIFY(PdfFixtures::qpdfCheck(shared));
    // Whatever the runs used to keep out of each other's way, nothing of it may stay beside the
    // file.
    QCOMPARE(FileProbe::rawEntries(folder), QList<QByteArray>{"shared.pdf"});
    // Only told, not checked: how often the two runs really meet depends on the machine.
    qInfo("both runs done in %d of 12 rounds (the others: one refused)", bothDone);
}

void TestCliTargets::stoppedBatch_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("SIGTERM") << SIGTERM << "SIGTERM";
    QTest::newRow("SIGINT") << SIGINT << "SIGINT";
    QTest::newRow("SIGHUP") << SIGHUP << "SIGHUP";
}

void TestCliTargets::stoppedBatch()
{
    // A batch replacing its inputs is stopped once the first is replaced: the files it
    // was writing are finished, the others left as they were, and the report says which
    // is which. The program then ends by the signal, as a script expects.
    QFETCH(int, signal);
    const QString folder = folderFor(QStringLiteral("stopped"));
    QVERIFY(!folder.isEmpty());
    QStringList inputs;
    QVector<ino_t> inodes;
    // Sixty large files keep two jobs busy long enough for the signal to arrive in the middle. The
    // names run from input-00.pdf to input-59.pdf.
    for (int i = 0; i < 60; ++i) {
        inputs << QDir(folder).filePath(QStringLiteral("input-%1.pdf").arg(i, 2, 10, QLatin1Char('0')));
        QVERIFY(FileProbe::write(inputs.last(), m_big));
        inodes << inodeOf(inputs.last());
    }
    // The report lies outside the batch's folder, so that the last check can expect exactly one
    // entry for each input there. The signal's number keeps the rows' reports apart.
    const QString report = m_dir.filePath(QStringLiteral("report-%1.json").arg(signal));
    QProcess process;
    process.start(QStringLiteral(PDFBG_CLI_PROGRAM),
                  QStringList{QStringLiteral("add"), QStringLiteral("--in-place"), QStringLiteral("--jobs"), "2",
                              QStringLiteral("--color"), "0000ff", QStringLiteral("--report"), report, "--"}
                      + inputs);
    // The process id is valid only once the process has started; kill below needs it.
    QVERIFY(process.waitForStarted());
    const pid_t pid = pid_t(process.processId());
    QElapsedTimer waited;
    waited.start();
    // Polls until the first input has a new inode, which means it was replaced. From then on at
    // least one file is done and, with luck in timing, many are not.
    while (inodeOf(inputs.first()) == inodes.first() && waited.elapsed() < 60000
           && process.state() == QProcess::Running)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QVERIFY2(process.state() == QProcess::Running, "the batch ended before it could be stopped");
    QCOMPARE(::kill(pid, signal), 0);
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // QProcess reports death by a signal as CrashExit with the signal's number as the code. A
    // program that caught SIGTERM and returned 143 would count as a normal exit and fail here.
    QVERIFY2(process.exitStatus() == QProcess::CrashExit && process.exitCode() == signal,
             qPrintable(
                 QStringLiteral("status %1, code %2: %3").arg(process.exitStatus()).arg(process.exitCode()).arg(err)));
    QFETCH(QString, name);
    QVERIFY2(err.contains(QStringLiteral("stopped by %1").arg(name)), qPrintable(err));

    const QJsonArray records = reportAt(report);
    // Each input has its record, also those not begun, and the records follow the order of the
    // command line although two jobs work at once.
    QCOMPARE(records.size(), inputs.size());
    int replaced = 0;
    for (int i = 0; i < inputs.size(); ++i) {
        const QJsonObject record = records[i].toObject();
        QCOMPARE(record.value("input").toString(), inputs[i]);
        const int status = record.value("status").toInt();
        // Report and disk are compared both ways: status 0 needs a new inode, and any other status
        // needs the old one.
        const bool changed = inodeOf(inputs[i]) != inodes[i];
        if (status == 0) {
            QVERIFY2(changed && record.value("output").toString() == inputs[i], qPrintable(inputs[i]));
            ++replaced;
        } else {
            // The shell's convention for an end by signal: 128 + 15 = 143 for SIGTERM, 130 for
            // SIGINT, 129 for SIGHUP.
            QCOMPARE(status, 128 + signal);
            QVERIFY2(!changed && record.value("output").isNull(), qPrintable(inputs[i]));
            QVERIFY2(record.value("message").toString().contains(QStringLiteral("stopped by %1").arg(name)),
                     qPrintable(record.value("message").toString()));
            QCOMPARE(FileProbe::bytes(inputs[i]), m_big);
        }
    }
    // Both kinds must occur, or the run would not show what happens to a batch that is stopped
    // halfway.
    QVERIFY(replaced >= 1 && replaced < inputs.size());
    // The first input is the one the loop above saw replaced, so it has to be a complete PDF with
    // its background.
    QVERIFY(hasBackground(inputs.first()) && PdfFixtures::qpdfCheck(inputs.first()));
    // A temporary file of a job that was cut short would raise this count.
    QCOMPARE(FileProbe::rawEntries(folder).size(), inputs.size());
}

QTEST_GUILESS_MAIN(TestCliTargets)
#include "tst_clitargets.moc"
