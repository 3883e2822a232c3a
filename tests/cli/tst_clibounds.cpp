// SPDX-License-Identifier: GPL-3.0-or-later
// The command line on files made to cost it without bound: a page tree deeper than a
// stack holds, paths that are no files (a pipe, a device, a folder), page lists that
// name a document's pages thousands of times over, streams that inflate from a few KB
// to gigabytes, a cycle through thousands of source pages, and a file size limit. Each
// run ends with a clear message or its result, within a wide bound of memory.
#include "support/hostilefixtures.h"
#include "support/measuredrun.h"
#include "support/pdffixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <sys/stat.h>

namespace {

constexpr long kMiB = 1024;
// The address space a child may take, beyond what it needs by far: a fault that grows
// without bound ends in a refused allocation instead of the machine's memory. Address
// sanitizer reserves terabytes up front, so its builds run without.
// Its shadow memory and the freed blocks it holds back add a few hundred MiB to any
// peak, and its checks make a run several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr long long kAddressSpace = -1;
constexpr long kSanitizerPeakKiB = 512 * kMiB;
constexpr int kSanitizerSlowdown = 5;
#else
constexpr long long kAddressSpace = 4LL << 30;
constexpr long kSanitizerPeakKiB = 0;
constexpr int kSanitizerSlowdown = 1;
#endif

// The peak a run may reach where `kib` is what the program itself may take.
long peakBound(long kib)
{
    return kib + kSanitizerPeakKiB;
}

MeasuredRun::Result cli(const QStringList &arguments, MeasuredRun::Limits limits = MeasuredRun::Limits())
{
    if (limits.addressSpaceBytes < 0)
        limits.addressSpaceBytes = kAddressSpace;
    limits.seconds *= kSanitizerSlowdown;
    return MeasuredRun::run(QStringLiteral(PDFBG_CLI_PROGRAM), arguments, limits);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int pageCount(const QString &path)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        return int(pdf.getAllPages().size());
    } catch (const std::exception &) {
        return -1;
    }
}

} // namespace

class TestCliBounds : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString m_simple; // a two-page PDF

    // m_simple with a red background of ours whose stream on each page (the artifact
    // that paints it) goes on with spaces to `decodedBytes`, stored in a few KB.
    bool writeLongBackground(const QString &out, qint64 decodedBytes)
    {
        const QString plain = path(QStringLiteral("long-plain.pdf"));
        if (cli({QStringLiteral("add"), m_simple, QStringLiteral("--color"), QStringLiteral("ff0000"),
                 QStringLiteral("-o"), plain})
                .exitCode
            != 0)
            return false;
        QPDF pdf;
        pdf.processFile(QFile::encodeName(plain).constData());
        for (QPDFObjectHandle page : pdf.getAllPages()) {
            QPDFObjectHandle artifact = page.getKey("/Contents").getArrayItem(0);
            const std::shared_ptr<Buffer> data = artifact.getStreamData();
            const QByteArray start(reinterpret_cast<const char *>(data->getBuffer()), int(data->getSize()));
            artifact.replaceStreamData(HostileFixtures::nestedFlateBomb(start, decodedBytes).toStdString(),
                                       QPDFObjectHandle::parse("[/FlateDecode /FlateDecode]"),
                                       QPDFObjectHandle::newNull());
        }
        const QByteArray name = QFile::encodeName(out);
        QPDFWriter writer(pdf, name.constData());
        writer.setCompressStreams(false);
        writer.write();
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_simple = path(QStringLiteral("simple.pdf"));
        QVERIFY(PdfFixtures::writeSimple(m_simple, 2));
    }

    void refusesPageTreesTooDeep_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("input") << "input";
        QTest::newRow("--pdf source") << "--pdf";
        QTest::newRow("--like source") << "--like";
        // show walks the tree itself, only as far as it needs: the refusal comes when it gets there.
        QTest::newRow("show") << "show";
    }

    // qpdf walks a page tree by recursion: 21,000 levels, their box handed down, ran it
    // out of stack, and the run died without a word (or a report).
    void refusesPageTreesTooDeep()
    {
        QFETCH(QString, role);
        const QString deep = path(QStringLiteral("deep.pdf"));
        QVERIFY(writeBytes(deep, HostileFixtures::deepPageTree(21000, true)));
        const QByteArray before = bytesOf(deep);
        const QString out = path(QStringLiteral("deep-out.pdf"));
        QStringList arguments{QStringLiteral("add")};
        if (role == QLatin1String("input"))
            arguments << deep << QStringLiteral("--color") << QStringLiteral("ff0000");
        else
            arguments << m_simple << role << deep;
        arguments << QStringLiteral("-o") << out;
        if (role == QLatin1String("show"))
            arguments = QStringList{QStringLiteral("show"), deep};
        const MeasuredRun::Result run = cli(arguments);
        QVERIFY2(run.finished && run.signal == 0, qPrintable(MeasuredRun::describe(run)));
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains(QLatin1String("\"deep.pdf\" is refused: its pages are nested more than 5000 levels"))
                     && run.err.count(QLatin1Char('\n')) == 1,
                 qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(bytesOf(deep), before);
        QVERIFY2(run.peakKiB < peakBound(300 * kMiB), qPrintable(MeasuredRun::describe(run)));
    }

    void refusesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        const QStringList kinds{QStringLiteral("pipe"), QStringLiteral("device"), QStringLiteral("folder")};
        const QStringList words{QStringLiteral("named pipe"), QStringLiteral("device"), QStringLiteral("folder")};
        for (int k = 0; k < kinds.size(); ++k) {
            const QByteArray kind = kinds[k].toUtf8();
            QTest::newRow(kind + " as the input") << kinds[k] << "input" << 3 << words[k];
            QTest::newRow(kind + " as --pdf") << kinds[k] << "--pdf" << 3 << words[k];
            QTest::newRow(kind + " as --like") << kinds[k] << "--like" << 3 << words[k];
            QTest::newRow(kind + " as --settings") << kinds[k] << "--settings" << 2 << words[k];
            QTest::newRow(kind + " as --files-from") << kinds[k] << "--files-from" << 2 << words[k];
        }
    }

    // A pipe blocked the run for ever, /dev/zero was read to 2 GB or for ever: each is
    // refused before it is opened, in one line that says what it is.
    void refusesWhatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, role);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QString target;
        if (kind == QLatin1String("pipe")) {
            target = path(QStringLiteral("pipe-%1").arg(QString::number(qHash(QTest::currentDataTag()))));
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            target = QStringLiteral("/dev/zero");
        } else {
            target = path(QStringLiteral("a-folder"));
            QVERIFY(QDir().mkpath(target));
        }
        const QString out = path(QStringLiteral("nofile-out"));
        QStringList arguments;
        if (role == QLatin1String("input"))
            arguments << QStringLiteral("show") << target;
        else if (role == QLatin1String("--files-from"))
            arguments << QStringLiteral("add") << QStringLiteral("--color") << QStringLiteral("00ff00") << role
                      << target << QStringLiteral("--output-dir") << out;
        else
            arguments << QStringLiteral("add") << m_simple << role << target << QStringLiteral("-o") << out;
        const MeasuredRun::Result run = cli(arguments, MeasuredRun::Limits{30, -1, -1});
        QVERIFY2(run.finished, qPrintable(MeasuredRun::describe(run)));
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(says) && run.err.contains(QFileInfo(target).fileName()), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(out));
        QVERIFY2(run.peakKiB < peakBound(200 * kMiB), qPrintable(MeasuredRun::describe(run)));
    }

    void pageListsCostNoMoreThanThePages_data()
    {
        QTest::addColumn<bool>("fromSettings");
        QTest::addColumn<int>("repeats");
        QTest::newRow("--pages, every page ten thousand times") << false << 10000;
        QTest::newRow("--settings, every page a hundred thousand times") << true << 100000;
    }

    // Every range of the list was expanded page by page: 200 million entries for the first
    // row (1.6 GB), two billion for the second (an abort on an uncaught bad_alloc).
    void pageListsCostNoMoreThanThePages()
    {
        QFETCH(bool, fromSettings);
        QFETCH(int, repeats);
        // A sanitizer's checks of every allocation make an add on 20,000 pages take minutes
        // there; the same lists over 2,000 pages still expand to 20 and 200 million entries.
        const int pages = kSanitizerSlowdown > 1 ? 2000 : 20000;
        const QString input = path(QStringLiteral("pages%1.pdf").arg(pages));
        if (!QFileInfo::exists(input))
            QVERIFY(HostileFixtures::writeNumberedPages(input, pages, "page"));
        QStringList ranges;
        for (int i = 0; i < repeats; ++i)
            ranges << QStringLiteral("1-%1").arg(pages);
        const QString list = ranges.join(QLatin1Char(','));
        const QString out = path(QStringLiteral("pages-out.pdf"));
        QStringList arguments{QStringLiteral("add"), input, QStringLiteral("--color"), QStringLiteral("ff8800"),
                              QStringLiteral("-o"),  out};
        if (fromSettings) {
            const QString settings = path(QStringLiteral("pages.json"));
            QVERIFY(writeBytes(settings, "{\"pages\": \"" + list.toUtf8() + "\"}"));
            arguments << QStringLiteral("--settings") << settings;
        } else {
            arguments << QStringLiteral("--pages") << list;
        }
        const MeasuredRun::Result run = cli(arguments);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(MeasuredRun::describe(run)));
        QVERIFY2(run.peakKiB < peakBound(600 * kMiB), qPrintable(MeasuredRun::describe(run)));
        QCOMPARE(pageCount(out), pages);
        // Every page took the background once.
        const QVector<QByteArray> contents = PdfFixtures::pageContents(out);
        QCOMPARE(contents.size(), pages);
        for (int page : {0, pages / 2 - 1, pages - 1})
            QCOMPARE(contents[page].count("/Artifact <</Subtype /Background"), 1);
    }

    void streamsInflatingWithoutEnd_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("show, the background's stream") << "show" << 0 << "";
        QTest::newRow("remove, the background's stream") << "remove" << 3 << "has content too large to change";
        QTest::newRow("add --pdf, the source page's content")
            << "add --pdf" << 3 << "is too large to use as a background";
        // Written as stored, the stream reads back as it was read, as far as the read-back
        // decodes it on both sides: the background goes on.
        QTest::newRow("add --color, the input's content") << "add --color" << 0 << "";
    }

    // A stream of a few KB under two Flate filters inflates to 2 GiB: it was decoded whole
    // (show grew to whatever memory it was allowed). What needs its start reads the start;
    // what needs all of it stops at the bound and says so.
    void streamsInflatingWithoutEnd()
    {
        QFETCH(QString, command);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        const qint64 inflated = qint64(2) << 30;
        const QString bomb = path(QStringLiteral("bomb.pdf"));
        const QString out = path(QStringLiteral("bomb-out.pdf"));
        QStringList arguments;
        if (command == QLatin1String("add --color")) {
            // Three filters over 64 GiB: the writer decoded it to compress it once, for
            // minutes, before anything could be said of it.
            QVERIFY(writeBytes(bomb,
                               HostileFixtures::pageWithBombContent("0 0 1 rg 0 0 10 10 re f\n", qint64(64) << 30, 3)));
            arguments << QStringLiteral("add") << bomb << QStringLiteral("--color") << QStringLiteral("00ff00")
                      << QStringLiteral("-o") << out;
        } else if (command == QLatin1String("add --pdf")) {
            QVERIFY(writeBytes(bomb, HostileFixtures::pageWithBombContent("0 0 1 rg 0 0 10 10 re f\n", inflated)));
            arguments << QStringLiteral("add") << m_simple << QStringLiteral("--pdf") << bomb << QStringLiteral("-o")
                      << out;
        } else {
            // A background of ours whose stream on the page (the artifact that paints it)
            // goes on for gigabytes after it.
            QVERIFY(writeLongBackground(bomb, inflated));
            arguments << command << bomb;
            if (command != QLatin1String("show"))
                arguments << QStringLiteral("-o") << out;
        }
        QVERIFY2(QFileInfo(bomb).size() < 64 * 1024, qPrintable(QString::number(QFileInfo(bomb).size())));
        const QByteArray before = bytesOf(bomb);
        const MeasuredRun::Result run = cli(arguments);
        QVERIFY2(run.finished && run.signal == 0, qPrintable(MeasuredRun::describe(run)));
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(says), qPrintable(run.err));
        QVERIFY2(run.peakKiB < peakBound(1024 * kMiB), qPrintable(MeasuredRun::describe(run)));
        QCOMPARE(bytesOf(bomb), before);
        if (exitCode != 0)
            QVERIFY(!QFileInfo::exists(out));
    }

    void cycleIsLinearInPages_data()
    {
        QTest::addColumn<QString>("mapping");
        QTest::newRow("cycle") << "cycle";
        QTest::newRow("repeat-last") << "repeat-last";
    }

    // Every source page's form carried a list of all the source forms: 4,000 pages gave
    // 159 MB. The forms share one list and one copy of the settings.
    void cycleIsLinearInPages()
    {
        QFETCH(QString, mapping);
        // Fewer pages under a sanitizer, whose checks of every allocation are slow: a list
        // of all forms in each form still shows at a few hundred.
        const int pages = kSanitizerSlowdown > 1 ? 400 : 2000;
        const QString source = path(QStringLiteral("source%1.pdf").arg(pages));
        const QString target = path(QStringLiteral("target%1.pdf").arg(pages));
        if (!QFileInfo::exists(source)) {
            QVERIFY(HostileFixtures::writeNumberedPages(source, pages, "source"));
            QVERIFY(HostileFixtures::writeNumberedPages(target, pages, "target"));
        }
        const QString out = path(QStringLiteral("cycle-out.pdf"));
        const MeasuredRun::Result run = cli({QStringLiteral("add"), target, QStringLiteral("--pdf"), source,
                                             QStringLiteral("--pdf-pages"), mapping, QStringLiteral("-o"), out});
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(MeasuredRun::describe(run)));
        // What the background adds beyond its two inputs: a few hundred bytes a page (the
        // form of each source page, its place on each page), not a list of all of them.
        const qint64 added = QFileInfo(out).size() - QFileInfo(source).size() - QFileInfo(target).size();
        QVERIFY2(added < qint64(pages) * 1024, qPrintable(QStringLiteral("%1 bytes added").arg(added)));
        QString check;
        QVERIFY2(PdfFixtures::qpdfCheck(out, &check), qPrintable(check));
        const MeasuredRun::Result shown = cli({QStringLiteral("show"), out});
        QVERIFY2(shown.exitCode == 0 && shown.out.contains("\"pdfPages\": \"" + mapping.toUtf8() + "\""),
                 qPrintable(MeasuredRun::describe(shown)));
    }

    // A file that needs more memory than the run may have fails alone, with one line;
    // the files before and after it are done. Its background's stream decodes to 200
    // MiB, within the bound of what is read, which the run's address space cannot hold.
    void notEnoughMemoryFailsOneFile()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address space of a sanitized run cannot be bounded");
#endif
        const QString heavy = path(QStringLiteral("heavy.pdf"));
        QVERIFY(writeLongBackground(heavy, qint64(200) << 20));
        const QString light = path(QStringLiteral("light.pdf"));
        const QString lighter = path(QStringLiteral("lighter.pdf"));
        for (const QString &file : {light, lighter})
            QVERIFY(writeLongBackground(file, 4096));
        const QByteArray before = bytesOf(heavy);
        const QString out = path(QStringLiteral("memory-out"));
        MeasuredRun::Limits limits;
        limits.addressSpaceBytes = 400LL << 20;
        const MeasuredRun::Result run = cli({QStringLiteral("remove"), light, heavy, lighter, QStringLiteral("--jobs"),
                                             QStringLiteral("2"), QStringLiteral("--output-dir"), out},
                                            limits);
        QVERIFY2(run.finished && run.signal == 0 && run.exitCode == 3, qPrintable(MeasuredRun::describe(run)));
        QVERIFY2(run.err.contains(QLatin1String("heavy.pdf: there is not enough memory"))
                     && run.err.count(QLatin1Char('\n')) == 1,
                 qPrintable(run.err));
        QCOMPARE(bytesOf(heavy), before);
        QVERIFY(!QFileInfo::exists(QDir(out).filePath(QStringLiteral("heavy.pdf"))));
        for (const QString &name : {QStringLiteral("light.pdf"), QStringLiteral("lighter.pdf")}) {
            const QVector<QByteArray> contents = PdfFixtures::pageContents(QDir(out).filePath(name));
            QCOMPARE(contents.size(), 2);
            for (const QByteArray &content : contents)
                QVERIFY2(!content.contains("/Artifact"), content.left(200).constData());
        }
    }

    // Every job decoded a picture with transparency for itself: 8192 x 8192 pixels took
    // 256 MiB each, four jobs 2.1 GB, where one copy serves them all.
    void pictureSharedByJobs()
    {
        const QString picture = path(QStringLiteral("big.png"));
        {
            QImage image(8192, 8192, QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    row[x] = qRgba(x & 0xff, (y >> 5) & 0xff, 0x40, (x >> 5) & 0xff);
            }
            QImageWriter writer(picture, "png");
            QVERIFY2(writer.write(image), qPrintable(writer.errorString()));
        }
        QStringList arguments{QStringLiteral("add")};
        for (int i = 0; i < 4; ++i) {
            const QString input = path(QStringLiteral("shared-%1.pdf").arg(i));
            QVERIFY(PdfFixtures::writeSimple(input, 1));
            arguments << input;
        }
        const QString out = path(QStringLiteral("shared-out"));
        arguments << QStringLiteral("--image") << picture << QStringLiteral("--jobs") << QStringLiteral("4")
                  << QStringLiteral("--output-dir") << out << QStringLiteral("--verbose");
        const MeasuredRun::Result run = cli(arguments);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(MeasuredRun::describe(run)));
        QVERIFY2(run.err.contains(QStringLiteral("4 jobs share one copy of the picture \"%1\"").arg(picture)),
                 qPrintable(run.err));
        QVERIFY2(run.peakKiB < peakBound(900 * kMiB), qPrintable(MeasuredRun::describe(run)));
        for (int i = 0; i < 4; ++i) {
            QPDF pdf;
            pdf.processFile(QFile::encodeName(QDir(out).filePath(QStringLiteral("shared-%1.pdf").arg(i))).constData());
            int pictures = 0;
            for (QPDFObjectHandle object : pdf.getAllObjects()) {
                if (!object.isStream() || !object.getDict().getKey("/Subtype").isNameAndEquals("/Image")
                    || !object.getDict().getKey("/SMask").isStream())
                    continue;
                ++pictures;
                QCOMPARE(object.getDict().getKey("/Width").getIntValue(), 8192);
                QCOMPARE(object.getDict().getKey("/SMask").getDict().getKey("/Height").getIntValue(), 8192);
            }
            QCOMPARE(pictures, 1);
        }
    }

    // Past a file size limit the kernel sent SIGXFSZ, which ended the run without a word.
    void fileSizeLimitIsAFailedWrite()
    {
        const QString input = path(QStringLiteral("limit-in.pdf"));
        QVERIFY(HostileFixtures::writeNumberedPages(input, 500, "page"));
        const QByteArray before = bytesOf(input);
        const QString out = path(QStringLiteral("limit-out.pdf"));
        MeasuredRun::Limits limits;
        limits.fileSizeBytes = 16 * 1024;
        const MeasuredRun::Result run = cli({QStringLiteral("add"), input, QStringLiteral("--color"),
                                             QStringLiteral("ff0000"), QStringLiteral("-o"), out},
                                            limits);
        QVERIFY2(run.finished && run.signal == 0, qPrintable(MeasuredRun::describe(run)));
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains(QLatin1String("Cannot write")), qPrintable(run.err));
        QCOMPARE(bytesOf(input), before);
        QVERIFY(!QFileInfo::exists(out));
    }
};

QTEST_GUILESS_MAIN(TestCliBounds)
#include "tst_clibounds.moc"
