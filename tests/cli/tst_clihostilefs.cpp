// SPDX-License-Identifier: GPL-3.0-or-later
// The command line against the file system: an output disk that fills up, a read-only
// output folder, names that are not UTF-8, and a run that a signal ends while it writes.
// In every case a clear message, the original file as it was and nothing beside it.
#include "support/fileprobe.h"
#include "support/pdffixtures.h"
#include "support/scratchmount.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <csignal>
#include <thread>

namespace {

struct Run
{
    int exitCode = -1;
    QString err;
};

Run finish(QProcess &process)
{
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("the program did not finish");
        return run;
    }
    run.exitCode = process.exitCode();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Runs the program through the shell, so that an argument may hold any bytes
// (`script` names the program "$0" and the folder's files by their bytes).
// A PDF over the size the program reads into memory (64 MiB): qpdf reads it as it needs
// it, from its open file, to the end of the run.
bool writeReadLazily(const QString &path)
{
    const QString small = path + QStringLiteral(".small.pdf");
    if (!PdfFixtures::writeSimple(small, 2))
        return false;
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(small).constData());
        QPDFObjectHandle padding = pdf.newStream(std::string(size_t(65) << 20, ' '));
        QPDFObjectHandle info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        info.replaceKey("/Padding", padding);
        pdf.getTrailer().replaceKey("/Info", info);
        // The writer keeps the name it is given until it writes.
        const QByteArray encodedPath = QFile::encodeName(path);
        QPDFWriter writer(pdf, encodedPath.constData());
        writer.setCompressStreams(false);
        writer.write();
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
        return false;
    }
    return QFile::remove(small);
}

// How many descriptors process `pid` holds open on `path`.
int timesOpen(pid_t pid, const QString &path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    int count = 0;
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fds.filePath(fd)) == wanted)
            ++count;
    }
    return count;
}

// Whether process `pid` holds a file without a name in `folder` (O_TMPFILE): it writes
// the new version there.
bool writesUnnamedIn(pid_t pid, const QString &folder)
{
    const QString prefix = QFileInfo(folder).canonicalFilePath() + QLatin1String("/#");
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(prefix) && target.endsWith(QLatin1String(" (deleted)")))
            return true;
    }
    return false;
}

// Waits until process `pid` has stopped itself; false when it ends or a minute passes first.
bool waitUntilStopped(pid_t pid, QProcess &process)
{
    QElapsedTimer waited;
    waited.start();
    while (process.state() == QProcess::Running && waited.elapsed() < 60000) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly)) {
            // "pid (name) state ...": the state follows the last parenthesis.
            const QByteArray line = stat.readAll();
            const int close = line.lastIndexOf(')');
            if (close > 0 && line.mid(close + 2, 1) == "T")
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

Run cliInShell(const QString &folder, const QByteArray &script)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QString::fromLatin1(script), QStringLiteral(PDFBG_CLI_PROGRAM)});
    return finish(process);
}

} // namespace

class TestCliHostileFs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void outputRefused_data();
    void outputRefused();
    void nameNotUtf8_data();
    void nameNotUtf8();
    void interruptedRun_data();
    void interruptedRun();
    void inputChangedWhileWorkedOn_data();
    void inputChangedWhileWorkedOn();

private:
    QTemporaryDir m_dir;
    QString m_big;         // 300 pages: writing it takes long enough to be hit by a signal
    QByteArray m_original; // the one-page file every case tries to replace
};

void TestCliHostileFs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_big = m_dir.filePath(QStringLiteral("big.pdf"));
    QVERIFY(PdfFixtures::writeSimple(m_big, 300));
    const QString original = m_dir.filePath(QStringLiteral("original.pdf"));
    QVERIFY(PdfFixtures::writeSimple(original, 1));
    m_original = FileProbe::bytes(original);
}

void TestCliHostileFs::outputRefused_data()
{
    ScratchMount::addRefusalRows();
}

void TestCliHostileFs::outputRefused()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    const QString folder = m_dir.filePath(QStringLiteral("mount-%1").arg(readOnly ? "ro" : "full"));
    ScratchMount mount;
    if (!mount.holdOnly(folder, QStringLiteral("target.pdf"), m_original, readOnly))
        return;
    const QString target = QDir(folder).filePath(QStringLiteral("target.pdf"));

    // The program starts in this thread's mount namespace, so it sees the mount.
    QProcess process;
    process.start(QStringLiteral(PDFBG_CLI_PROGRAM), {QStringLiteral("add"), m_big, QStringLiteral("-o"), target,
                                                      QStringLiteral("--color"), QStringLiteral("ff0000")});
    const Run run = finish(process);
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.err.contains(QLatin1String("target.pdf")) && run.err.contains(reason), qPrintable(run.err));
    QCOMPARE(FileProbe::bytes(target), m_original);
    QVERIFY2(FileProbe::rawEntries(folder) == QList<QByteArray>{"target.pdf"},
             FileProbe::rawEntries(folder).join(' ').constData());
}

void TestCliHostileFs::nameNotUtf8_data()
{
    // The script's arguments: "in" a file of that name holds the original.
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("input") << QByteArray("exec \"$0\" add \"$(printf 'caf\\351.pdf')\" -o out.pdf");
    QTest::newRow("output") << QByteArray("exec \"$0\" add plain.pdf -o \"$(printf 'caf\\351-out.pdf')\"");
    QTest::newRow("picture") << QByteArray("exec \"$0\" add plain.pdf -o out.pdf --image \"$(printf 'caf\\351.png')\"");
}

void TestCliHostileFs::nameNotUtf8()
{
    QFETCH(QByteArray, script);
    const QString folder = m_dir.filePath(QStringLiteral("latin1-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(FileProbe::write(QDir(folder).filePath(QStringLiteral("plain.pdf")), m_original));
    const QByteArray raw = QFile::encodeName(folder) + "/caf\xe9.pdf";
    QVERIFY(QFile::copy(QDir(folder).filePath(QStringLiteral("plain.pdf")), m_dir.filePath("copy.pdf")));
    QCOMPARE(::rename(QFile::encodeName(m_dir.filePath("copy.pdf")).constData(), raw.constData()), 0);
    const QList<QByteArray> before = FileProbe::rawEntries(folder);

    const Run run = cliInShell(folder, script);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QLatin1String("is not valid text")), qPrintable(run.err));
    QCOMPARE(FileProbe::rawEntries(folder), before);
    QCOMPARE(FileProbe::bytes(QDir(folder).filePath(QStringLiteral("plain.pdf"))), m_original);
    ::unlink(raw.constData()); // QTemporaryDir cannot name it
}

void TestCliHostileFs::interruptedRun_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGKILL") << SIGKILL;
}

void TestCliHostileFs::interruptedRun()
{
    QFETCH(int, signal);
    const QString folder = m_dir.filePath(QStringLiteral("signal-%1").arg(signal));
    QVERIFY(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("target.pdf"));
    QVERIFY(FileProbe::write(target, m_original));

    const QStringList arguments{QStringLiteral("add"),   m_big, QStringLiteral("-o"), target, QStringLiteral("--color"),
                                QStringLiteral("00ff00")};
    // A whole run, timed, to spread the signals over its reading, adding and writing.
    QElapsedTimer clock;
    clock.start();
    QProcess whole;
    whole.start(QStringLiteral(PDFBG_CLI_PROGRAM), arguments);
    QCOMPARE(finish(whole).exitCode, 0);
    const qint64 runMs = qMax<qint64>(clock.elapsed(), 10);
    QVERIFY(FileProbe::write(target, m_original));

    for (int eighth = 1; eighth < 8; ++eighth) {
        const int delayMs = int(runMs * eighth / 8);
        QProcess process;
        process.start(QStringLiteral(PDFBG_CLI_PROGRAM), arguments);
        QVERIFY(process.waitForStarted());
        const pid_t pid = pid_t(process.processId());
        QVERIFY(pid > 0);
        // Not reaped before waitForFinished, so the id still names our child.
        if (!process.waitForFinished(delayMs)) {
            QCOMPARE(::kill(pid, signal), 0);
            QVERIFY(process.waitForFinished(60000));
        }

        // The original or a complete file, never one cut short, and nothing else but,
        // for SIGKILL in the instant between naming and renaming, the complete file.
        const QString instant = FileProbe::killedInTheRenameInstant(folder, QStringLiteral("target.pdf"));
        if (signal == SIGKILL && !instant.isEmpty()) {
            QVERIFY(PdfFixtures::qpdfCheck(instant));
            QVERIFY(QFile::remove(instant));
        }
        QVERIFY2(FileProbe::rawEntries(folder) == QList<QByteArray>{"target.pdf"},
                 FileProbe::rawEntries(folder).join(' ').constData());
        const QByteArray now = FileProbe::bytes(target);
        if (now != m_original) {
            QVERIFY2(PdfFixtures::qpdfCheck(target), qPrintable(QStringLiteral("after %1 ms").arg(delayMs)));
            QVERIFY(FileProbe::write(target, m_original));
        }
    }
}

void TestCliHostileFs::inputChangedWhileWorkedOn_data()
{
    QTest::addColumn<bool>("writtenBack");
    QTest::addColumn<bool>("whileWritten"); // else while the input is read
    QTest::newRow("read, written back") << true << false;
    QTest::newRow("read, written elsewhere") << false << false;
    QTest::newRow("written back") << true << true;
    QTest::newRow("written elsewhere") << false << true;
}

void TestCliHostileFs::inputChangedWhileWorkedOn()
{
    // Another program saves its own version of the input (or of the target) while the run
    // reads the input or writes its result: the run writes nothing, neither over their
    // version nor a copy read half from each.
    QFETCH(bool, writtenBack);
    QFETCH(bool, whileWritten);
    const QString folder = m_dir.filePath(QStringLiteral("changed-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    QVERIFY(QDir().mkpath(folder));
    const QString input = QDir(folder).filePath(QStringLiteral("input.pdf"));
    const QString output = QDir(folder).filePath(QStringLiteral("output.pdf"));
    QVERIFY(writeReadLazily(input));
    const QByteArray inputBytes = FileProbe::bytes(input);
    QStringList arguments{QStringLiteral("add"), input, QStringLiteral("--color"), QStringLiteral("00ff00")};
    if (!writtenBack)
        arguments << QStringLiteral("-o") << output;

    // The run stops itself at the moment: as the core first reads the input as it goes (it
    // has taken the file's stamp and holds it open), or as it first writes the new version
    // into its unnamed file. The change below then always falls at that moment.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PDFBG_STOP_AT_FILE_LIBRARY));
    if (whileWritten)
        environment.insert(QStringLiteral("PDFBG_STOP_AT_FIRST_WRITE_IN"), QFileInfo(folder).canonicalFilePath());
    else
        environment.insert(QStringLiteral("PDFBG_STOP_AT_FIRST_READ"), input);
    // A sanitizer's runtime would otherwise refuse to start behind the preloaded library.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PDFBG_CLI_PROGRAM), arguments);
    QVERIFY(process.waitForStarted());
    const pid_t pid = pid_t(process.processId());
    QVERIFY2(waitUntilStopped(pid, process), "the run never came to that moment");
    QVERIFY(whileWritten ? writesUnnamedIn(pid, folder) : timesOpen(pid, input) >= 1);
    // The other program's save: a new file renamed over the input, or over the target
    // when that is another file.
    const QString changed = whileWritten && !writtenBack ? output : input;
    const QString theirs = QDir(folder).filePath(QStringLiteral("theirs.tmp"));
    QVERIFY(FileProbe::write(theirs, m_original));
    QVERIFY(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(changed).constData()) == 0);
    QCOMPARE(::kill(pid, SIGCONT), 0);

    const Run run = finish(process);
    QList<QByteArray> left{"input.pdf"};
    // A copy elsewhere that was already being written when stopped is made of the version
    // qpdf opened, whole (qpdf reads on from the file it opened): no loss. Anything else
    // is refused.
    if (run.exitCode == 0 && !writtenBack && !whileWritten) {
        QCOMPARE(PdfFixtures::pageContents(output).size(), 2);
        left << "output.pdf";
    } else {
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains(QLatin1String("changed")) && run.err.contains(QLatin1String("another program"))
                     && run.err.contains(changed),
                 qPrintable(run.err));
        if (changed == output)
            left << "output.pdf";
    }
    QCOMPARE(FileProbe::bytes(changed), m_original);
    if (changed != input)
        QCOMPARE(FileProbe::bytes(input), inputBytes);
    QCOMPARE(FileProbe::rawEntries(folder), left);
}

QTEST_GUILESS_MAIN(TestCliHostileFs)
#include "tst_clihostilefs.moc"
